/*
 * Lets the player place the class's skills in three sets of four slots, and closes the plain
 * passive window. The slot window edits a working copy, m_RigisterSkillID, taken from
 * PlayerInfo::SkillSlot at start; PlayerInfo takes the edits when a save goes out. In both, -1
 * marks a closed slot, 0 an empty one and a positive number a skill id. A tapped list row stores
 * its id in m_SelectSkillID, and a tapped slot then writes that id into the working copy and
 * redraws. There, 0 means "clear the next slot" and -1 means nothing is selected.
 */
#include "growth_social/growth/wnd_skill_rigister.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/ui/controls.h"
#include "growth_social/growth/skill_save.h"
#include "growth_social/growth/wnd_skill_active.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "screen/wnd_popup_confirm.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kRows = "SkillList/Contents";
constexpr int kTextRegistered = 80196;
constexpr int kTextUnregistered = 80197;
constexpr int kTextKeepFirst = 72099;
constexpr int kSlotPrice = 150;  // shown only; the server charges

// Gives null when the skill table is missing, so every caller has to check before reading the row.
const SkillInfo* SkillRow(int id) {
  const Table_Skill* table = TableInfo::Skill();
  return table ? table->Item(id) : nullptr;
}

// A missing root, child or Button component is skipped silently, so a mistyped path shows only as
// a button that does not change.
void Enable(qv::Object* root, const char* path, bool on) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

// Collects rows from the window's children on each call instead of caching them, so no pointer
// outlives a destroyed row. The result follows child order, and a missing container gives an empty
// list.
std::vector<UI_SkillIconRigisterList*> Rows(qv::Object* window) {
  std::vector<UI_SkillIconRigisterList*> out;
  if (qv::Object* container = window->FindChild(kRows))
    for (qv::Object* child : container->children())
      if (auto* row = child->GetComponent<UI_SkillIconRigisterList>()) out.push_back(row);
  return out;
}

}  // namespace

// ---- The list row --------------------------------------------------------------------------

void UI_SkillIconRigisterList::Methods(qv::MethodTable<UI_SkillIconRigisterList>& m) {
  m.Add<&UI_SkillIconRigisterList::AZ_SetSkillInfo>("AZ_SetSkillInfo");
  m.Add<&UI_SkillIconRigisterList::AZ_OnClick_Btn>("AZ_OnClick_Btn");
}

// The id is stored even when the table has no such skill; the row then keeps its prefab texts.
// Lock_Bg is set from the player's level at this moment and later serves as the row's lock state.
void UI_SkillIconRigisterList::AZ_SetSkillInfo(int SkillID) {
  m_SkillID = SkillID;
  const SkillInfo* row = SkillRow(SkillID);
  if (!row) return;
  qv::Object* self = object();
  notice_util::SetPicture(self, "Icon", "Icon/Skill/" + row->icon + ".png");
  notice_util::SetText(self, "Skill_Name", Texts::Of(row->name) + "(Lv." + std::to_string(row->level) + ")");
  notice_util::SetText(self, "Skill_Text", Texts::Of(row->desc));
  notice_util::SetActive(self, "Lock_Bg", PlayerInfo::Level < row->level);
}

// A locked row ignores the tap, though the guide blocker is gone by then. Picking a skill also
// ends clearing, so Btn_Clear, which AZ_OnClick_Delete turned off, is enabled again.
void UI_SkillIconRigisterList::AZ_OnClick_Btn() {
  growth_kit::RemoveBlocker();
  const qv::Object* lock = object()->FindChild("Lock_Bg");
  if (lock && lock->activeSelf()) return;
  auto* window = qv::screen::InGameComponent<Wnd_SkillRigister>("Wnd_SkillRigister");
  if (!window) return;
  Enable(window->object(), "Btn_Clear", true);
  window->AZ_SelectSkillList(qv::Ref<qv::Object>(object()));
  growth_kit::GuideEvent("SkillListBtn");
}

// ---- The window ----------------------------------------------------------------------------

void Wnd_SkillRigister::Methods(qv::MethodTable<Wnd_SkillRigister>& m) {
  BaseMethods(m);
  m.Add<&Wnd_SkillRigister::AZ_OnClick_RegisterBtn_1>("AZ_OnClick_RegisterBtn_1");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_RegisterBtn_2>("AZ_OnClick_RegisterBtn_2");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_RegisterBtn_3>("AZ_OnClick_RegisterBtn_3");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_Delete>("AZ_OnClick_Delete");
  m.Add<&Wnd_SkillRigister::AZ_OnCkick_Init>("AZ_OnCkick_Init");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_Save>("AZ_OnClick_Save");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_Skill>("AZ_OnClick_Skill");
  m.Add<&Wnd_SkillRigister::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_SkillRigister::AZ_SetRigisterSkillInfo>("AZ_SetRigisterSkillInfo");
  m.Add<&Wnd_SkillRigister::AZ_SelectSkillList>("AZ_SelectSkillList");
  // The argument named "slot" fills the set number, 1 to 3, while "index" is the slot inside that
  // set, 0 to 3.
  m.Add<&Wnd_SkillRigister::AZ_OnOpenSkillSlot>("AZ_OnOpenSkillSlot", {"slot", "index"});
  m.Add<&Wnd_SkillRigister::AZ_OnSaveRefused>("AZ_OnSaveRefused");
  m.Add<&Wnd_SkillRigister::AZ_FocusForSkillList>("AZ_FocusForSkillList");
  m.Add<&Wnd_SkillRigister::AZ_FocusForSkillContainer>("AZ_FocusForSkillContainer");
  m.Add<&Wnd_SkillRigister::AZ_FocusForSaveSkillContainer>("AZ_FocusForSaveSkillContainer");
}

// Both numbers count from 1, unlike the array indexes: SlotPath(1, 2) gives
// "SkillContainer/Container_1/Btn_Skill_2", which shows m_RigisterSkillID[0][1].
std::string Wnd_SkillRigister::SlotPath(int set, int slot) {
  return "SkillContainer/Container_" + std::to_string(set) + "/Btn_Skill_" + std::to_string(slot);
}

// Builds the list before the first draw, then copies the saved layout and draws slots and row
// labels from it. The order matters, because the labels need both the rows and the copied layout.
void Wnd_SkillRigister::Started() {
  qv::Object* self = object();
  self->SetLocalScale({1, 1, 1});
  std::vector<const SkillInfo*> kept;
  if (const Table_Skill* table = TableInfo::Skill())
    for (const SkillInfo& row : table->Skills)
      if (row.cls != 0 && row.cls == PlayerInfo::Class && row.type == "General" && row.enable)
        kept.push_back(&row);
  // Lowest level first; the stable sort leaves skills of equal level in table order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const SkillInfo* a, const SkillInfo* b) { return a->level < b->level; });
  qv::Object* container = self->FindChild(kRows);
  const qv::Asset templ = Global::LoadPrefab("ui", "Prefab/Btn/Btn_SkillIconRigisterList");
  int n = 0;
  for (const SkillInfo* row : kept) {
    // Remembers the level-1 skill that AZ_OnCkick_Init puts in the first slots. With several, the
    // last in table order wins; with none, the field is not touched.
    if (row->level == 1) m_MinLevelSkillID = row->id;
    qv::Object* made = container && templ ? qv::Assets::Instantiate(templ, container, "SkillList") : nullptr;
    if (!made) continue;
    // Rows sit 138 units apart starting at -64, so y runs -64, -202, -340. The counter grows only
    // for rows that were made, so a failed one leaves no gap.
    made->SetLocalPosition({0, -138.0f * static_cast<float>(n++) - 64.0f, 0});
    made->SetLocalScale({1, 1, 1});
    if (auto* list = made->GetComponent<UI_SkillIconRigisterList>()) list->AZ_SetSkillInfo(row->id);
  }
  m_RigisterSkillID = PlayerInfo::SkillSlot.slots;
  AZ_SetRigisterSkillInfo();
  AZ_CheckRegisterSkillListBtn();
  growth_kit::GuideEvent("OpenSkillContainer");
  growth_kit::QuestCheck("OpenSkillContainer");
}

void Wnd_SkillRigister::Destroyed() {
  if (auto* side = qv::screen::InGameComponent<UI_NoticeGroupSide>("NoticeGroupBeforeMenu/Noticetype_Side"))
    side->AZ_RemoveNoticeSide("Skill");
}

// Checked on each update, so the save button comes back by itself once the pending save is settled
// and the window is not locked.
void Wnd_SkillRigister::Update() {
  Enable(object(), "Btn_Save", !locked() && !skill_save::SlotPending());
}

// Redraws all twelve slots from the working copy. The level test comes first, so a slot above the
// player's level shows its lock whatever it holds: at level 9 with a need of 10 it reads "Lv.10".
// Only then does -1 show the price, and any other value lifts the lock.
void Wnd_SkillRigister::AZ_SetRigisterSkillInfo() {
  qv::Object* self = object();
  for (int s = 0; s < 3; ++s) {
    for (int c = 0; c < 4; ++c) {
      const int v = m_RigisterSkillID[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)];
      const int need = NeedLevelForSlot[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)];
      const std::string slot = SlotPath(s + 1, c + 1);
      const SkillInfo* row = v > 0 ? SkillRow(v) : nullptr;
      // Empty and closed slots, and ids the table does not know, all get the plain button picture,
      // so row is never read when null.
      notice_util::SetPicture(
          self, slot, v < 1 || !row ? "Btn/InGame/Btn_Skill.png" : "Icon/Skill/" + row->icon + ".png");
      const std::string level = slot + "/Skill_Lock/Center/GemAndLevel/Level";
      if (PlayerInfo::Level < need) {
        notice_util::SetActive(self, slot + "/Skill_Lock", true);
        notice_util::SetText(self, level, "Lv." + std::to_string(need));
        notice_util::SetActive(self, slot + "/Skill_Lock/Center/GemAndLevel/Icon_Gem", false);
      } else if (v == -1) {
        notice_util::SetActive(self, slot + "/Skill_Lock", true);
        notice_util::SetText(self, level, std::to_string(kSlotPrice));
      } else {
        notice_util::SetActive(self, slot + "/Skill_Lock", false);
        notice_util::SetActive(self, slot + "/FX_Clear", v == 0);
      }
    }
  }
  Redrawn();
}

// Marks a row as registered if any of the twelve slots holds its id. It runs at start, after a
// save goes out and after a refusal, but not after each placement, so labels can trail unsaved
// edits.
void Wnd_SkillRigister::AZ_CheckRegisterSkillListBtn() {
  for (UI_SkillIconRigisterList* row : Rows(object())) {
    bool registered = false;
    for (const auto& set : m_RigisterSkillID)
      for (int id : set) registered = registered || (id > 0 && id == row->m_SkillID);
    qv::Object* o = row->object();
    notice_util::SetActive(o, "UnRegister", !registered);
    notice_util::SetActive(o, "Register", registered);
    if (registered) {
      notice_util::SetText(o, "Register/Skill_Register_Text", Texts::Get(kTextRegistered));
    } else {
      notice_util::SetText(o, "UnRegister/Skill_Register_Text", Texts::Get(kTextUnregistered));
    }
  }
}

// Clears the mark on every row first, so at most one stays selected. A null reference only removes
// the marks and leaves m_SelectSkillID as it was.
void Wnd_SkillRigister::AZ_SelectSkillList(qv::Ref<qv::Object> ListBtn) {
  growth_kit::RemoveBlocker();
  qv::Object* chosen = ListBtn.get();
  for (UI_SkillIconRigisterList* row : Rows(object())) notice_util::SetActive(row->object(), "Select", false);
  if (!chosen) return;
  notice_util::SetActive(chosen, "Select", true);
  if (const auto* row = chosen->GetComponent<UI_SkillIconRigisterList>()) m_SelectSkillID = row->m_SkillID;
}

// Starts clearing: the id 0 makes the next slot tap write an empty slot. The button stays off
// until that tap is handled or a skill is picked.
void Wnd_SkillRigister::AZ_OnClick_Delete() {
  for (UI_SkillIconRigisterList* row : Rows(object())) notice_util::SetActive(row->object(), "Select", false);
  Enable(object(), "Btn_Clear", false);
  m_SelectSkillID = 0;
}

// The set counts from 0 and the slot from 1. Button 3 of the second set arrives as (1, 3) and goes
// on as indexes 1 and 2.
void Wnd_SkillRigister::Register(int set, int slot) {
  if (slot < 1 || slot > 4) return;  // the template passes the slot number
  StartSequence(AZ_RegisterSkillID(set, slot - 1, m_SelectSkillID), "AZ_RegisterSkillID");
}

void Wnd_SkillRigister::AZ_OnClick_RegisterBtn_1(int ContainerNo) {
  Register(0, ContainerNo);
}
void Wnd_SkillRigister::AZ_OnClick_RegisterBtn_2(int ContainerNo) {
  Register(1, ContainerNo);
}
void Wnd_SkillRigister::AZ_OnClick_RegisterBtn_3(int ContainerNo) {
  Register(2, ContainerNo);
}

// Handles a slot tap by state: a closed slot offers the purchase, no selection does nothing, and
// otherwise the skill or 0 is written. The change stays in the working copy until AZ_OnClick_Save.
qv::Sequence<> Wnd_SkillRigister::AZ_RegisterSkillID(int BtnNo, int ContainerNo, int SkillID) {
  growth_kit::RemoveBlocker();
  if (BtnNo < 0 || BtnNo > 2 || ContainerNo < 0 || ContainerNo > 3) co_return;
  // A reference into the window's own array, so it must not be used after the wait below, when the
  // window may be gone.
  int& v = m_RigisterSkillID[static_cast<std::size_t>(BtnNo)][static_cast<std::size_t>(ContainerNo)];
  const int need = NeedLevelForSlot[static_cast<std::size_t>(BtnNo)][static_cast<std::size_t>(ContainerNo)];
  if (v == -1) {
    if (PlayerInfo::Level >= need) {
      const int set = BtnNo + 1;
      // Confirming only sends the request; the slot stays -1 until AZ_OnOpenSkillSlot sets it to
      // 0. The set is sent counting from 1 and the slot from 0, the same numbering that method
      // takes.
      Wnd_Popup_Submit::Open(Wnd_Popup_Submit::Handler::Call([set, ContainerNo] {
                               ClientSocket::GetInstance()->ReqOpenSkillSlot(set, ContainerNo);
                             }),
                             {});
    }
    co_return;
  }
  if (m_SelectSkillID == -1) co_return;
  // The first slot of each set cannot be cleared, only replaced by another skill. The refusal
  // shows a notice and ends clearing, so the player has to press Btn_Clear again.
  if (m_SelectSkillID == 0 && ContainerNo == 0) {
    if (UI_NoticeGroup* group = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
      group->AZ_SetNoticeInfo(3, Texts::Get(kTextKeepFirst), "", 0, 0, 3.5f, "");
    Enable(object(), "Btn_Clear", true);
    m_SelectSkillID = -1;
    co_return;
  }
  if (PlayerInfo::Level < need) co_return;
  v = SkillID;
  AZ_SetRigisterSkillInfo();
  // One press of Btn_Clear empties one slot. A chosen skill stays selected instead and can be
  // placed in further slots.
  if (m_SelectSkillID == 0) {
    Enable(object(), "Btn_Clear", true);
    m_SelectSkillID = -1;
  }
  qv::Ref<qv::Object> self(object());
  const std::string fx = SlotPath(BtnNo + 1, ContainerNo + 1) + "/FX_Skill_Container";
  notice_util::SetActive(object(), fx, true);
  co_await qv::Seconds{0.5f};
  // The window may be closed during the half second, so the reference is tested before anything of
  // it is touched.
  if (!self) co_return;
  notice_util::SetActive(self.get(), fx, false);
  growth_kit::GuideEvent("SkillRigsterSlot");
}

// Empties the open slots and puts the level-1 skill first in each set. With that skill as 101,
// {205, -1, 210, 0} becomes {101, -1, 0, 0}. Nothing is sent until the player saves.
void Wnd_SkillRigister::AZ_OnCkick_Init() {
  for (auto& set : m_RigisterSkillID) {
    for (std::size_t c = 0; c < set.size(); ++c) {
      // Without a level-1 skill of the class the first slot stays as it is.
      if (c == 0 && m_MinLevelSkillID == 0) continue;
      if (set[c] != -1) set[c] = 0;
    }
    if (m_MinLevelSkillID != 0 && set[0] != -1) set[0] = m_MinLevelSkillID;  // a closed slot stays closed
  }
  AZ_SetRigisterSkillInfo();
}

void Wnd_SkillRigister::AZ_OnClick_Save() {
  if (skill_save::SlotPending()) return;
  Json payload = Json::object();
  // Sends "slot1" to "slot3", each an array of four values, with closed slots included as -1.
  for (std::size_t s = 0; s < 3; ++s) payload["slot" + std::to_string(s + 1)] = m_RigisterSkillID[s];
  // A save that cannot go keeps the window's layout as it is, unsaved.
  if (!ClientSocket::GetInstance()->ReqSaveSkill(payload)) return;
  growth_kit::RemoveBlocker();
  // Must run before the next line, because it hands over the layout PlayerInfo held before this
  // save; afterwards that layout is overwritten.
  skill_save::BeginSlots({PlayerInfo::SkillSlot});
  PlayerInfo::SkillSlot.slots = m_RigisterSkillID;
  growth_kit::QuestCheck("RigisterSkill");
  if (qv::Object* focus = object()->FindChild("FXFocus")) qv::Object::Destroy(focus);
  AZ_CheckRegisterSkillListBtn();
  // Turns the save button off at once instead of at the next update.
  Update();
}

// Drops the window's edits and reads the layout back from PlayerInfo, which must therefore hold
// the restored slots before this is called.
void Wnd_SkillRigister::AZ_OnSaveRefused() {
  m_RigisterSkillID = PlayerInfo::SkillSlot.slots;
  AZ_SetRigisterSkillInfo();
  AZ_CheckRegisterSkillListBtn();
}

// Writes 0 to both the working copy and PlayerInfo, so the opened slot does not count as an
// unsaved edit and survives a later reload from PlayerInfo. Edits in other slots are kept. Numbers
// out of range are ignored.
void Wnd_SkillRigister::AZ_OnOpenSkillSlot(int set, int index) {
  if (set < 1 || set > 3 || index < 0 || index > 3) return;
  m_RigisterSkillID[static_cast<std::size_t>(set - 1)][static_cast<std::size_t>(index)] = 0;
  PlayerInfo::SkillSlot.slots[static_cast<std::size_t>(set - 1)][static_cast<std::size_t>(index)] = 0;
  if (qv::Object* lock = object()->FindChild(SlotPath(set, index + 1) + "/Skill_Lock"))
    if (auto* animator = lock->GetComponent<qv::Animator>()) animator->SetTrigger("Unlock");
  // Redrawing now would hide Skill_Lock and cut off the unlock animation just triggered, so the
  // redraw waits one second.
  StartSequence(RedrawLater(), "AZ_SetRigisterSkillInfo");
}

qv::Sequence<> Wnd_SkillRigister::RedrawLater() {
  qv::Ref<qv::Object> self(object());
  co_await qv::Seconds{1.0f};
  if (!self) co_return;
  AZ_SetRigisterSkillInfo();
}

// TakePress has to succeed first, so a refused press neither opens the other window nor closes
// this one.
void Wnd_SkillRigister::AZ_OnClick_Skill() {
  if (!TakePress()) return;
  qv::screen::Open<Wnd_SkillActive>(qv::screen::Source::Wnd("Wnd_SkillActive"), nullptr, "Wnd_SkillActive");
  Close();
}

void Wnd_SkillRigister::AZ_OnClick_Back() {
  if (!TakePress()) return;
  screen_calls::ShowMenuGrid();
  Close();
}

// Places the guide blocker with its hole at the target's position plus the offset. A missing
// target places nothing.
void Wnd_SkillRigister::Focus(qv::Object* target, qv::Vec3 offset, qv::Vec2 hole) {
  if (!target) return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target->position() + offset, hole);
}

// Points the guide at the first unlocked row whose skill is in no slot of the working copy. When
// every usable skill is placed, it points at the save button instead.
void Wnd_SkillRigister::AZ_FocusForSkillList() {
  for (UI_SkillIconRigisterList* row : Rows(object())) {
    const qv::Object* lock = row->object()->FindChild("Lock_Bg");
    if (lock && lock->activeSelf()) continue;
    bool placed = false;
    for (const auto& set : m_RigisterSkillID)
      for (int id : set) placed = placed || (id > 0 && id == row->m_SkillID);
    if (placed) continue;
    Focus(row->object(), {0, 19, 0}, {750, 135});
    return;
  }
  AZ_FocusForSaveSkillContainer();
}

// The guide uses the second slot of the first set, not the first slot, which cannot be left empty
// by clearing.
void Wnd_SkillRigister::AZ_FocusForSkillContainer() {
  Focus(object()->FindChild(SlotPath(1, 2)), {}, {160, 160});
}

void Wnd_SkillRigister::AZ_FocusForSaveSkillContainer() {
  Focus(object()->FindChild("Btn_Save"), {}, {230, 100});
}

// ---- The passive window ----------------------------------------------------------------------

void Wnd_SkillPassive::Methods(qv::MethodTable<Wnd_SkillPassive>& m) {
  BaseMethods(m);
  m.Add<&Wnd_SkillPassive::AZ_OnClick_Back>("AZ_OnClick_Back");
}

void Wnd_SkillPassive::Started() {
  object()->SetLocalScale({1, 1, 1});
}

// Brings the menu grid back before closing, and only for a press that TakePress accepts.
void Wnd_SkillPassive::AZ_OnClick_Back() {
  if (!TakePress()) return;
  screen_calls::ShowMenuGrid();
  Close();
}
