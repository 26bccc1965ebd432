/*
 * Shows the character's name, level, health and experience from PlayerInfo and plays level-ups one
 * after another. BeginLevelUp starts a sequence that refreshes the numbers first; for a level-up
 * it also draws a ticket, waits for its turn and for a quiet screen, and only then writes the new
 * level and shows the banner. The banner sets the stats of the previous level beside those of the
 * new one and hides itself on its own timer.
 */
#include "hud/ui_player_info.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/class_emblems.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "hud/local_character.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"

namespace {

constexpr float kLowHp = 0.3f;
constexpr float kQuietCheck = 0.25f;

void SetFill(qv::Object* root, std::string_view path, float fill) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetFillAmount(fill);
}

// A fraction whose whole is not positive is 0.
float Fraction(double part, double whole) {
  return whole > 0 ? static_cast<float>(part / whole) : 0.0f;
}

bool ShownOnCanvas(std::string_view path) {
  qv::Object* o = qv::screen::InGame(path);
  return o && o->activeInHierarchy();
}

// Advances the queue of level-up sequences when a sequence ends, also when it is stopped.
struct Turn {
  // The pointer below leads into this component, so the counter may be touched only while the
  // reference still finds it.
  qv::Ref<UI_PlayerInfo> frame;
  int* serving = nullptr;
  ~Turn() {
    if (frame.get() && serving) ++*serving;
  }
};

}  // namespace

// ---- Frame ---------------------------------------------------------------------------------

void UI_PlayerInfo::Methods(qv::MethodTable<UI_PlayerInfo>& m) {
  m.Add<&UI_PlayerInfo::AZ_SetPlayerInfo>("AZ_SetPlayerInfo");
  m.Add<&UI_PlayerInfo::AZ_ShowHP>("AZ_ShowHP");
  m.Add<&UI_PlayerInfo::BeginLevelUp>("AZ_RevNet_PlayerInfo", {"Level", "Exp", "Gold", "isLevelup"});
  m.Add<&UI_PlayerInfo::AZ_ShowLevel>("AZ_ShowLevel");
  m.Add<&UI_PlayerInfo::AZ_ShowExp>("AZ_ShowExp");
}

UI_PlayerInfo* UI_PlayerInfo::Find() {
  return qv::screen::InGameComponent<UI_PlayerInfo>("PlayerInfo");
}

void UI_PlayerInfo::AZ_SetPlayerInfo() {
  qv::Object* me = object();
  const TransformTableInfo* form = hud_util::CurrentForm();
  // A form other than a vehicle replaces the character's name and icon with its own, blanks the
  // level and leaves the battle level as it was. In a vehicle or without a form the character's
  // own data show.
  if (form && form->type != "vehicle") {
    notice_util::SetText(me, "CharName", Texts::Of(form->name));
    notice_util::SetText(me, "CharLevel", "");
    notice_util::SetPicture(me, "CharClass", "Icon/Logo/" + form->icon + ".png");
  } else {
    notice_util::SetText(me, "CharName", PlayerInfo::CharName);
    notice_util::SetText(me, "CharLevel", std::to_string(PlayerInfo::Level));
    if (const char* emblem = class_emblems::Picture(PlayerInfo::Class))
      notice_util::SetPicture(me, "CharClass", emblem);
    const int power = PlayerInfo::GetBattleLevel();
    if (Global::m_FirstPower < 0) Global::m_FirstPower = static_cast<float>(power);
    notice_util::SetText(me, "BattleLevel/Value", hud_util::N0(power));
  }
  const int alliance = PlayerInfo::Alliance;
  // The picture's file is named after the number, so values outside 1 to 3 hide the mark instead
  // of asking for a picture.
  const bool allied = alliance >= 1 && alliance <= 3;
  notice_util::SetActive(me, "Alliance", allied);
  if (allied)
    notice_util::SetPicture(me, "Alliance", "Icon/Logo/Alliance_" + std::to_string(alliance) + ".png");
  AZ_ShowHP();
  if (UI_ExpInfo* exp = UI_ExpInfo::Find()) exp->AZ_ShowExp();
}

void UI_PlayerInfo::AZ_ShowHP() {
  // While the frame is visible, 30 of 100 switches the screen effect on and 31 of 100 switches it
  // off.
  const float fill = Fraction(PlayerInfo::CurHP, PlayerInfo::MaxHP);
  SetFill(object(), "Bar_HP", fill);
  notice_util::SetText(object(), "Bar_HP/Value", qv::Format("{0}/{1}", PlayerInfo::CurHP, PlayerInfo::MaxHP));
  WriteLine();
  // Without a whole to measure against the effect keeps its state.
  if (object()->activeInHierarchy() && PlayerInfo::MaxHP > 0)
    hud_util::ShowHide(qv::screen::InGame("FX_Screen_Effect"), fill <= kLowHp);
}

void UI_PlayerInfo::WriteLine() {
  line_.Drawn("PlayerInfo", object());
}

void UI_PlayerInfo::AZ_ShowLevel() {
  if (PlayerInfo::TransformId == 0)
    notice_util::SetText(object(), "CharLevel", std::to_string(PlayerInfo::Level));
  WriteLine();
  const Table_LevelUpBox* boxes = TableInfo::LevelUpBox();
  const LevelUpBoxInfo* next = nullptr;
  // Takes the first row above LevelUPBox in table order, so the rows have to rise by level for
  // this to be the next box. With LevelUPBox at 10 and rows 5, 10, 15 and 20, the button reads
  // Lv.15 and can be pressed from level 15.
  if (boxes)
    for (const LevelUpBoxInfo& b : boxes->LevelUpBoxInfoes)
      if (b.level > PlayerInfo::LevelUPBox) {
        next = &b;
        break;
      }
  if (!next || next->level == 0) return;
  notice_util::SetText(qv::screen::InGame(), "Event/Btn_Level_Box/Text", "Lv." + std::to_string(next->level));
  if (auto* button = qv::screen::InGameComponent<qv::Button>("Event/Btn_Level_Box"))
    button->SetInteractable(PlayerInfo::Level >= next->level);
}

void UI_PlayerInfo::BeginLevelUp(int Level, int Exp, std::int64_t Gold, bool isLevelup) {
  qv::Object* canvas = qv::screen::InGame();
  // The waits in the sequence have no upper limit, so the canvas carries it rather than the frame,
  // which is the host only when there is no canvas.
  StartSequenceOn(canvas ? canvas : object(), AZ_RevNet_PlayerInfo(Level, Exp, Gold, isLevelup),
                  "AZ_RevNet_PlayerInfo");
}

qv::Sequence<> UI_PlayerInfo::AZ_RevNet_PlayerInfo(int Level, int Exp, std::int64_t Gold, bool isLevelup) {
  (void)Exp;
  (void)Gold;
  if (UI_ExpInfo* exp = UI_ExpInfo::Find()) exp->AZ_ShowExp();
  notice_util::SetText(object(), "BattleLevel/Value", hud_util::N0(PlayerInfo::GetBattleLevel()));
  WriteLine();
  // An update without a level-up ends before a ticket is drawn, so it neither waits nor delays
  // others.
  if (!isLevelup) co_return;

  // Tickets are served in the order drawn. With tickets 4 and 5 and serving_ at 4, the first plays
  // while the second looks again every quarter second until serving_ is 5.
  const int ticket = nextTicket_++;
  // Declared before the first wait, so a sequence stopped while waiting still moves the counter;
  // otherwise later tickets would wait for ever.
  Turn turn{qv::Ref<UI_PlayerInfo>(this), &serving_};
  while (serving_ != ticket) co_await qv::Seconds(kQuietCheck);
  while (!LocalCharacter::Exists() || ShownOnCanvas("Wnd_Popup_Reward_Item") ||
         ShownOnCanvas("Wnd_MyGoods") || LocalCharacter::SkillRunning())
    co_await qv::Seconds(kQuietCheck);

  LocalCharacter::Halt();
  const TransformTableInfo* form = hud_util::CurrentForm();
  // An id without a form row is treated like no form. Forms that are not vehicles skip both steps
  // and go straight on to the new level and its banner.
  if (PlayerInfo::TransformId == 0 || !form) {
    LocalCharacter::DelayAutoSkill(3);
    hud_util::CallOnMainCharacter("OnSkillStart", kLevelUpSkill);
    co_await qv::Seconds(1.5f);
  } else if (form->type == "vehicle") {
    hud_util::CallOnMainCharacter("SetVehicleRun", false);
  }
  // Set before AZ_ShowLevel, which reads it for the label and for the box button.
  PlayerInfo::Level = Level;
  if (qv::Object* banner = qv::screen::InGame("LevelUp")) {
    hud_util::ShowHide(banner, true);
    if (auto* levelUp = banner->GetComponent<UI_LevelUp>()) levelUp->AZ_NetRev_LevelUp(Level);
  }
  LocalCharacter::LockMove(2);
  qv::screen::CallInGame("QuestAndParty/QuestInfo", "AZ_CheckQuestLevel");
  AZ_ShowLevel();
}

// ---- Experience bar -------------------------------------------------------------------------

void UI_ExpInfo::Methods(qv::MethodTable<UI_ExpInfo>& m) {
  m.Add<&UI_ExpInfo::AZ_ShowExp>("AZ_ShowExp");
}

UI_ExpInfo* UI_ExpInfo::Find() {
  return qv::screen::InGameComponent<UI_ExpInfo>("ExpInfo");
}

void UI_ExpInfo::AZ_ShowExp() {
  notice_util::SetText(object(), "Title", "EXP");
  const Table_Level* levels = TableInfo::Level();
  const LevelInfo* level = levels ? levels->Item(PlayerInfo::Level) : nullptr;
  // Experience is measured against the need of the current level: 250 of 1000 fills a quarter. A
  // level without a row leaves the bar empty.
  SetFill(object(), "Bar",
          level ? Fraction(PlayerInfo::Exp, static_cast<double>(level->expfornextlevel)) : 0.0f);
  const auto* bar = object()->FindChild("Bar");
  const auto* image = bar ? bar->GetComponent<qv::Image>() : nullptr;
  line_.Drawn("ExpInfo", "EXP " + qv::Format("{0:0.###}", image ? image->fillAmount() : 0.0f));
}

// ---- Banner ---------------------------------------------------------------------------------

void UI_LevelUp::Methods(qv::MethodTable<UI_LevelUp>& m) {
  m.Add<&UI_LevelUp::AZ_NetRev_LevelUp>("AZ_NetRev_LevelUp");
}

void UI_LevelUp::OnEnable() {
  hud_util::Trigger(object(), "LevelUP_Appear");
}

void UI_LevelUp::AZ_NetRev_LevelUp(int Level) {
  if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
    sound->SendMessage("AZ_vPlayEffectSound", std::string("Effect/Effect_LevelUp"));
  qv::Object* me = object();
  notice_util::SetText(me, "LevelUp_Center/Level", std::to_string(Level));
  const BattleStats before = PlayerInfo::GetPlayerStats(0, 0, 0, 0, Level - 1);
  const BattleStats after = PlayerInfo::GetPlayerStats(0, 0, 0, 0, Level);
  const Table_Level* levels = TableInfo::Level();
  const LevelInfo* record = levels ? levels->Item(Level) : nullptr;
  qv::Object* detail = me->FindChild("Wnd_LvDetail");
  notice_util::SetText(detail, "Icon_Ability_SkillPoint/After_SkillPoint",
                       std::to_string(record ? record->skillPoint : 0));
  notice_util::SetText(detail, "Icon_Ability_StatlPoint/After_SkillPoint",
                       std::to_string(record ? record->statPoint : 0));
  // Attack is the sum of entries 0 and 2, defence that of 1 and 3, and health is entry 4. Before
  // and after must use the same entries, or the two columns cannot be compared.
  notice_util::SetText(detail, "Icon_Ability_Attack/Before_Attack", std::to_string(before[0] + before[2]));
  notice_util::SetText(detail, "Icon_Ability_Attack/After_Attack", std::to_string(after[0] + after[2]));
  notice_util::SetText(detail, "Icon_Ability_Defence/Before_Defence", std::to_string(before[1] + before[3]));
  notice_util::SetText(detail, "Icon_Ability_Defence/After_Defence", std::to_string(after[1] + after[3]));
  notice_util::SetText(detail, "Icon_Ability_HP/Before_HP", std::to_string(before[4]));
  notice_util::SetText(detail, "Icon_Ability_HP/After_HP", std::to_string(after[4]));
  line_.Forget();
  line_.Drawn("LevelUp", me);
  // Ends the timer of an earlier banner. Without this, a second level-up within 3.75 seconds would
  // be hidden by the first one's timer.
  StopSequence("AZ_ShowLevelUpInfo");
  StartSequence(AZ_ShowLevelUpInfo(), "AZ_ShowLevelUpInfo");
}

qv::Sequence<> UI_LevelUp::AZ_ShowLevelUpInfo() {
  co_await qv::Seconds(3);
  hud_util::Trigger(object(), "LevelUP_Disappear");
  co_await qv::Seconds(0.5f);
  qv::screen::CallInGame("ActionBtn", "AZ_ActionBtnLockUnlock");
  co_await qv::Seconds(0.25f);
  if (PlayerInfo::OpenFlag > 0) {
    UI_NoticeGroup* reward = UI_NoticeGroup::Find("NoticeGroup/Noticetype_Reward");
    UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find();
    if (const Table_Skill* skills = TableInfo::Skill())
      for (const SkillInfo& s : skills->Skills) {
        if (s.cls != PlayerInfo::Class || s.level != PlayerInfo::Level) continue;
        if (reward)
          reward->AZ_SetNoticeInfo(3, "Skill", qv::Format(hud_util::Text(72002), Texts::Of(s.name)), 0, 0,
                                   1.75f, "Icon/Skill/" + s.icon + ".png");
        if (side) side->AZ_OnSideNotice(10, "Skill", hud_util::Text(80643));
      }
  }
  // Comes last, as the sequence runs on the very object it hides.
  hud_util::ShowHide(object(), false);
}
