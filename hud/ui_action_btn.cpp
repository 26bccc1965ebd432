/*
 * Runs the basic attack, the special and three skill buttons. A press passes ActionGate, then the
 * character's own check, then the cooldown; when all agree, the use is stamped and OnSkillStart is
 * called on the character. Each skill button has four cells and shows one: AZ_SetSkillChange turns
 * it to the first ready cell after a use, and Update does so again as cooldowns end. Uses are
 * timed twice, per skill in PlayerInfo::SkillList and per cell in m_GeneralSkillStartCoolTime,
 * where 0 means ready.
 */
#include "hud/ui_action_btn.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/nav/nav_mesh.h"
#include "engine/world.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr float kRotationShow = 0.45f;
constexpr float kCheckPeriod = 0.25f;
constexpr float kHoldRetry = 0.1f;

float Now() {
  return static_cast<float>(qv::Time::time());
}

const SkillInfo* SkillOf(int id) {
  const Table_Skill* t = TableInfo::Skill();
  return t ? t->Item(id) : nullptr;
}

MySkillInfo* RecordOf(int id) {
  for (MySkillInfo& s : PlayerInfo::SkillList)
    if (s.SkillID == id) return &s;
  return nullptr;
}

// Fills the first {0} with a and the first {1} with b: "Skill_{0}" with 2 gives "Skill_2". Without
// {1} in the pattern, b goes unused.
std::string Path(std::string_view pattern, int a, int b = 0) {
  std::string s(pattern);
  if (auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(a));
  if (auto at = s.find("{1}"); at != std::string::npos) s.replace(at, 3, std::to_string(b));
  return s;
}

}  // namespace

void UI_ActionBtn::Methods(qv::MethodTable<UI_ActionBtn>& m) {
  m.Add<&UI_ActionBtn::AZ_OnPointerDown_BasicAttack>("AZ_OnPointerDown_BasicAttack");
  m.Add<&UI_ActionBtn::AZ_OnPointerUp_BasicAttack>("AZ_OnPointerUp_BasicAttack");
  m.Add<&UI_ActionBtn::AZ_OnClick_Special>("AZ_OnClick_Special");
  m.Add<&UI_ActionBtn::AZ_OnClick_Skill>("AZ_OnClick_Skill");
  m.Add<&UI_ActionBtn::AZ_OnClick_TransformClear>("AZ_OnClick_TransformClear");
  m.Add<&UI_ActionBtn::AZ_OnClick_Jump>("AZ_OnClick_Jump");
  m.Add<&UI_ActionBtn::AZ_EquipSkillIcon>("AZ_EquipSkillIcon");
  m.Add<&UI_ActionBtn::AZ_EquipGeneralSkill>("AZ_EquipGeneralSkill");
  m.Add<&UI_ActionBtn::AZ_ActionBtnLockUnlock>("AZ_ActionBtnLockUnlock");
  m.Add<&UI_ActionBtn::AZ_InitReservedSkill>("AZ_InitReservedSkill");
}

void SkillButtonEffect::Methods(qv::MethodTable<SkillButtonEffect>& m) {
  m.Add<&SkillButtonEffect::SetCooldown>("SetCooldown");
  m.Add<&SkillButtonEffect::StopCooldown>("StopCooldown");
  m.Add<&SkillButtonEffect::OnChangeIcon>("OnChangeIcon");
}

UI_ActionBtn* UI_ActionBtn::Find() {
  return qv::screen::InGameComponent<UI_ActionBtn>("ActionBtn");
}

float UI_ActionBtn::CoolDownOf(int skillId) {
  const SkillInfo* s = SkillOf(skillId);
  if (!s) return 0;
  const float reduce = PlayerInfo::options[Global::Index(Global::ItemOptions::CoolTimeReduce)];
  // The percentage cuts the base time alone, and the skill's points come off afterwards: base 10,
  // reduction 20, decrease 0.5 and 2 points give 10 * 0.8 - 0.5 * 2 = 7 seconds.
  float cd = s->cooltime * (1 - reduce * 0.01f);
  if (const MySkillInfo* r = RecordOf(skillId))
    cd = cd - s->cooltimeDecrease * static_cast<float>(r->Points[1]);
  return cd;
}

// True when the skill is ready. With IsSetCoolTimeUpdate it also stamps the use, so pass true only
// as the last check before the skill starts; otherwise a skill refused afterwards would still
// begin its cooldown. A skill without a record has no stamp and counts as ready.
bool UI_ActionBtn::AZ_CheckCoolTime(int SkillID, bool IsSetCoolTimeUpdate) {
  MySkillInfo* r = RecordOf(SkillID);
  if (!r) return true;
  const float now = Now();
  if (now - r->CoolTime < CoolDownOf(SkillID)) return false;
  if (IsSetCoolTimeUpdate) r->CoolTime = now;
  return true;
}

qv::Object* UI_ActionBtn::SkillButton(int btnNo) const {
  return object()->FindChild(Path("Skill_{0}", btnNo));
}

bool UI_ActionBtn::Locked(int btnNo) const {
  qv::Object* b = SkillButton(btnNo);
  qv::Object* lock = b ? b->FindChild("Skill_Lock") : nullptr;
  return lock && lock->activeSelf();
}

bool UI_ActionBtn::ActionGate() {
  // Only the missing weapon is told to the player, and it matters only in the own form; the move
  // lock and the vehicle refuse silently.
  if (PlayerInfo::TransformId == 0 && !PlayerInfo::Equipments[Global::Index(Global::EquipPos::Weapon)]) {
    hud_util::Notice(80656);
    return false;
  }
  if (LocalCharacter::MoveLocked()) return false;
  return !hud_util::OnVehicle();
}

void UI_ActionBtn::AZ_InitReservedSkill() {
  // The skill id alone tells whether there is a reservation, because slot 0 stands both for none
  // and for Btn_Special.
  if (m_ReservedSkillID <= 0) return;
  const std::string button =
      m_ReservedSkillSlotNo == 0 ? "Btn_Special" : Path("Skill_{0}", m_ReservedSkillSlotNo);
  notice_util::SetActive(object(), button + "/Reserve", false);
  notice_util::SetActive(object(), button + "/FX_Reserve", false);
  m_ReservedSkillID = 0;
  m_ReservedSkillSlotNo = 0;
}

void UI_ActionBtn::Reserve(int skillId, int slotNo) {
  // Saved first, since the clearing sets the member to 0. Choosing the reserved skill again
  // therefore just cancels it.
  const int previous = m_ReservedSkillID;
  AZ_InitReservedSkill();
  if (previous == skillId) return;
  m_ReservedSkillID = skillId;
  m_ReservedSkillSlotNo = slotNo;
  const std::string button = slotNo == 0 ? "Btn_Special" : Path("Skill_{0}", slotNo);
  notice_util::SetActive(object(), button + "/Reserve", true);
  notice_util::SetActive(object(), button + "/FX_Reserve", true);
  hud_util::Trigger(object(), button + "/FX_Reserve", "Reserve");
}

void UI_ActionBtn::AZ_OnClick_Skill(int BtnNo) {
  if (BtnNo < 1 || BtnNo > 3) return;
  if (!ActionGate()) return;
  const int id = m_NowGeneralSkillID[BtnNo - 1];
  if (!LocalCharacter::CanUseSkill(id)) {
    // A skill that the character cannot use right now is kept for later only under automatic play
    // and with its cooldown over. The check passes false, as reserving is not a use and must not
    // stamp one.
    if ((Global::IsAutoCombat || Global::IsAutoQuest) && AZ_CheckCoolTime(id, false)) Reserve(id, BtnNo);
    return;
  }
  if (!AZ_CheckCoolTime(id, true)) return;
  AZ_InitReservedSkill();
  const float now = Now();
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) {
      // The skill may sit in cells of several buttons. Each such cell is stamped and each unlocked
      // button showing the skill starts its cooldown display, but only the pressed button plays
      // the start and casts.
      if (m_GeneralSkillID[i - 1][j - 1] != id) continue;
      m_GeneralSkillStartCoolTime[i - 1][j - 1] = now;
      if (id != m_NowGeneralSkillID[i - 1] || Locked(i)) continue;
      qv::Object* button = SkillButton(i);
      if (!button) continue;
      button->SendMessage("SetCooldown", CoolDownOf(id));
      if (i == BtnNo) {
        hud_util::Trigger(button, "SkillStart");
        hud_util::CallOnMainCharacter("OnSkillStart", id);
      }
    }
  }
  // Has to follow the stamping, since stamped cells are passed over: with skills 10 and 11 in
  // cells 1 and 2, using 10 leaves cell 2 as the first ready one, and the button turns to 11.
  StartSequence(AZ_SetSkillChange(kRotationShow), "AZ_SetSkillChange");
}

void UI_ActionBtn::AZ_OnClick_Special() {
  if (!ActionGate()) return;
  const int id = PlayerInfo::SkillSlot.special;
  if (!LocalCharacter::CanUseSkill(id)) {
    if ((Global::IsAutoCombat || Global::IsAutoQuest) && AZ_CheckCoolTime(id, false)) Reserve(id, 0);
    return;
  }
  if (!AZ_CheckCoolTime(id, true)) return;
  AZ_InitReservedSkill();
  qv::Object* special = object()->FindChild("Btn_Special");
  hud_util::Trigger(special, "SkillStart");
  if (special) special->SendMessage("SetCooldown", CoolDownOf(id));
  hud_util::CallOnMainCharacter("OnSkillStart", id);
}

void UI_ActionBtn::AZ_OnPointerDown_BasicAttack(bool FromUI) {
  if (!ActionGate()) return;
  if (!LocalCharacter::CanUseSkill(m_BasicSkillID) || !AZ_CheckCoolTime(m_BasicSkillID, true)) return;
  hud_util::CallOnMainCharacter("OnSkillStart", m_BasicSkillID);
  if (FromUI) {
    // Reached only when the press itself cast, so a refused press starts no hold. The next attempt
    // waits for the skill's own time.
    m_IsBasicSkillBtnPress = true;
    const SkillInfo* s = SkillOf(m_BasicSkillID);
    m_BasicSkillCheckPressTime = s ? s->time : kHoldRetry;
  }
}

void UI_ActionBtn::UpdateBasicSkill() {
  m_BasicSkillCheckPressTime -= qv::Time::deltaTime();
  if (m_BasicSkillCheckPressTime > 0) return;
  // Set before the refusals below, so that they are retried after 0.1 s and not in every frame; a
  // successful cast replaces it with the skill's time.
  m_BasicSkillCheckPressTime = kHoldRetry;
  if (hud_util::OnVehicle()) return;
  // Holding the button takes over from automatic play, even when the move lock then prevents the
  // attack.
  if (Global::IsAutoQuest || LocalCharacter::AutoMove()) hud_util::CancelAutoQuest();
  if (Global::IsAutoCombat) hud_util::CancelAutoCombat();
  if (LocalCharacter::MoveLocked()) return;
  if (LocalCharacter::CanUseSkill(m_BasicSkillID) && AZ_CheckCoolTime(m_BasicSkillID, true)) {
    hud_util::CallOnMainCharacter("OnSkillStart", m_BasicSkillID);
    const SkillInfo* s = SkillOf(m_BasicSkillID);
    m_BasicSkillCheckPressTime = s ? s->time : kHoldRetry;
  }
}

qv::Sequence<> UI_ActionBtn::AZ_SetSkillChange(float ShowTime) {
  for (int i = 1; i <= 3; ++i) {
    int slot = 0;
    for (int j = 1; j <= 4 && !slot; ++j)
      if (m_GeneralSkillID[i - 1][j - 1] > 0 && m_GeneralSkillStartCoolTime[i - 1][j - 1] == 0) slot = j;
    // With no ready cell the button stays on its present skill.
    if (!slot) continue;
    const int skill = m_GeneralSkillID[i - 1][slot - 1];
    if (skill == m_NowGeneralSkillID[i - 1]) continue;
    // Holds UpdateSkillChange back until just after the wait below: 0.45 + 0.05 = 0.5 s.
    if (ShowTime > 0) m_ChangeSkillCheckTime = ShowTime + 0.05f;
    // Changed before the wait, so a press during it already means the new skill while the old icon
    // still shows. The wait is inside the loop, so buttons that change together do so one after
    // another.
    m_NowGeneralSkillID[i - 1] = skill;
    qv::Send(SkillButton(i), "StopCooldown");
    if (ShowTime > 0) {
      co_await qv::Seconds(ShowTime);
    } else {
      co_await qv::NextFrame{};
    }
    qv::Object* button = SkillButton(i);
    hud_util::Trigger(button, "SkillChange");
    SetIcon(button, "Btn_Action", skill);
    AZ_ChangeContainerMark(i, slot);
  }
}

void UI_ActionBtn::AZ_ChangeContainerMark(int BtnNo, int SlotNo) {
  qv::Object* button = SkillButton(BtnNo);
  if (!button) return;
  for (int j = 1; j <= 4; ++j)
    notice_util::SetActive(button, Path("Skill_Container/Count_{0}", j), j == SlotNo);
}

void UI_ActionBtn::UpdateSkillChange() {
  m_ChangeSkillCheckTime -= qv::Time::deltaTime();
  if (m_ChangeSkillCheckTime > 0) return;
  m_ChangeSkillCheckTime = kCheckPeriod;
  const float now = Now();
  for (int i = 1; i <= 3; ++i) {
    // The reserved button's start times are left alone, so a cooldown ending in one of its cells
    // does not turn it away from the skill that is waiting.
    if (Locked(i) || m_ReservedSkillSlotNo == i) continue;
    for (int j = 1; j <= 4; ++j) {
      float& start = m_GeneralSkillStartCoolTime[i - 1][j - 1];
      const int id = m_GeneralSkillID[i - 1][j - 1];
      if (start <= 0 || !SkillOf(id)) continue;
      if (now - start > CoolDownOf(id)) {
        start = 0;
        hud_util::Trigger(SkillButton(i), "SkillCoolTimeEnd");
        StartSequence(AZ_SetSkillChange(0), "AZ_SetSkillChange");
      }
    }
  }
}

void UI_ActionBtn::Update() {
  if (m_IsBasicSkillBtnPress) UpdateBasicSkill();
  UpdateSkillChange();
}

bool UI_ActionBtn::AZ_IsSkillCooldown(int BtnNo) const {
  qv::Object* b = BtnNo >= 1 && BtnNo <= 3 ? SkillButton(BtnNo) : nullptr;
  // A button that is out of range, absent or locked answers true, as if cooling down; otherwise
  // the shade drawn over it decides, not the stored times.
  if (!b || Locked(BtnNo)) return true;
  qv::Object* shade = b->FindChild("Black");
  return shade && shade->activeSelf();
}

void UI_ActionBtn::SetIcon(qv::Object* root, std::string_view path, int skillId, std::string_view suffix) {
  const SkillInfo* s = SkillOf(skillId);
  if (!root || !s) return;
  notice_util::SetPicture(root, path, "Icon/Skill/" + s->icon + std::string(suffix) + ".png");
}

void UI_ActionBtn::Redraw() {
  // Skill slots saved, or a level reached, while the buttons were hidden.
  if (m_GeneralSkillID != PlayerInfo::SkillSlot.slots) {
    AZ_EquipSkillIcon();
  } else {
    AZ_ActionBtnLockUnlock();
  }
}

void UI_ActionBtn::AZ_EquipSkillIcon() {
  const MySkillSlot& slot = PlayerInfo::SkillSlot;
  if (slot.basicAttack <= 0) {
    notice_util::SetActive(object(), "Btn_BasicAttack/Press", false);
  } else {
    m_BasicSkillID = slot.basicAttack;
    SetIcon(object(), "Btn_BasicAttack", slot.basicAttack);
    SetIcon(object(), "Btn_BasicAttack/Press", slot.basicAttack, "_1");
  }
  if (slot.special <= 0) {
    notice_util::SetActive(object(), "Btn_Special", false);
  } else {
    notice_util::SetActive(object(), "Btn_Special", true);
    SetIcon(object(), "Btn_Special/Btn_Action", slot.special);
  }
  const bool transformed = PlayerInfo::TransformId > 0;
  // Has to come after the special slot's own choice above, which would show the button again.
  if (transformed) notice_util::SetActive(object(), "Btn_Special", false);
  notice_util::SetActive(object(), "Btn_TransformClear", transformed);
  // The order matters: this sets m_NowGeneralSkillID and locks by skill alone, then the next call
  // reads those ids and applies the level.
  AZ_EquipGeneralSkill();
  AZ_ActionBtnLockUnlock();
}

void UI_ActionBtn::AZ_EquipGeneralSkill() {
  m_GeneralSkillID = PlayerInfo::SkillSlot.slots;
  for (int i = 1; i <= 3; ++i) {
    qv::Object* button = SkillButton(i);
    for (int j = 1; j <= 4; ++j) notice_util::SetActive(button, Path("Skill_Container/Count_{0}", j), false);
    // Each button starts again from its first cell; when that holds no known skill, the button is
    // locked without a level text.
    m_NowGeneralSkillID[i - 1] = m_GeneralSkillID[i - 1][0];
    if (!button) continue;
    const int now = m_NowGeneralSkillID[i - 1];
    if (SkillOf(now)) {
      notice_util::SetActive(button, "Skill_Lock", false);
      SetIcon(button, "Btn_Action", now);
      notice_util::SetActive(button, "Skill_Container/Count_1", true);
    } else {
      notice_util::SetActive(button, "Skill_Lock", true);
      notice_util::SetText(button, "Skill_Lock/Center/Level", "");
    }
  }
  WriteLine();
}

void UI_ActionBtn::AZ_ActionBtnLockUnlock() {
  const bool transformed = PlayerInfo::TransformId > 0;
  const bool mechanic = transformed && !hud_util::OnVehicle();
  for (int i = 1; i <= 3; ++i) {
    qv::Object* button = SkillButton(i);
    if (!button || !button->activeSelf()) continue;
    const int level = kLockLevels[static_cast<std::size_t>(i - 1)];
    // A form other than a vehicle opens the buttons at any level, though not one without a skill.
    // On a vehicle the level counts as in the own form.
    const bool open = (PlayerInfo::Level >= level || mechanic) && m_NowGeneralSkillID[i - 1] > 0;
    notice_util::SetActive(button, "Skill_Lock", !open);
    if (!open)
      notice_util::SetText(button, "Skill_Lock/Center/Level",
                           transformed ? "" : "Lv." + std::to_string(level));
  }
  WriteLine();
}

void UI_ActionBtn::WriteLine() {
  line_.Drawn("ActionBtn", object());
}

void UI_ActionBtn::AZ_OnClick_TransformClear() {
  hud_util::DestroyBlocker();
  qv::Object* me = LocalCharacter::Get();
  if (!me) return;
  qv::NavMeshHit hit;
  // The flight height is taken off to reach the ground below: at y 12 with height 10, walkable
  // ground is sought within 2 of y 2. Without any, the form is kept.
  const qv::Vec3 feet = me->position() - qv::Vec3{0, LocalCharacter::FlightHeight(), 0};
  if (!qv::NavMesh::SamplePosition(feet, &hit, 2, qv::NavMesh::kAllAreas)) {
    hud_util::Notice(72086);
    return;
  }
  const Table_Quest* quests = TableInfo::Quest();
  for (const MyQuestInfo& q : PlayerInfo::QuestList) {
    if (q.QuestState == 3) continue;
    const QuestInfo* record = quests ? quests->Item(q.QuestID) : nullptr;
    // One quest outside state 3 whose record has a transform is enough to refuse, unless its
    // progress condition is "Transform".
    if (record && record->transform > 0 && record->progresscondition != "Transform") {
      hud_util::Notice(72074);
      return;
    }
  }
  StartSequence(AZ_TransformClear(), "AZ_TransformClear");
}

qv::Sequence<> UI_ActionBtn::AZ_TransformClear() {
  // In the own form there is nothing to undo; otherwise form 0, the own one, is requested after a
  // quarter of a second.
  if (PlayerInfo::TransformId <= 0) co_return;
  co_await qv::Seconds(0.25f);
  ClientSocket::GetInstance()->ReqTransform(0);
}
