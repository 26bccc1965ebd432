/*
 * Turns a press on a grid button into its window, and a press on back into the return to the
 * running game. A press first passes the refusals in AZ_OnClick_Link; only then is closing_ set
 * and a sequence started that plays the grid out, deactivates it and lets OpenFor open what
 * belongs to the button. closing_ is shared with the back path, so one showing of the grid has one
 * exit. FirstTemplate serves both the check before the exit and the opening after it.
 */
#include "hud/ui_menu_link.h"

#include <map>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/achievements.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "hud/hud_util.h"
#include "hud/ui_main_menu.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group_side.h"

namespace {

constexpr float kAppearWait = 0.4f;
constexpr float kDisappearWait = 1.15f;
constexpr float kBackWait = 0.5f;
// Lowest quest id that opens training and explore. The refusal names a different quest, the one
// with the lower id kTrainingQuestName.
constexpr int kTrainingQuest = 10021400;
constexpr int kTrainingQuestName = 10021300;

bool TrainingOpen() {
  // A quest at or above the threshold is enough: a list whose highest id is 10021300 is refused,
  // one holding 10021400 or 10030000 passes. An empty list is refused.
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    if (q.QuestID >= kTrainingQuest) return true;
  return false;
}

std::string TrainingRefusal() {
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* q = quests ? quests->Item(kTrainingQuestName) : nullptr;
  return qv::Format(hud_util::Text(72132), q ? Texts::Of(q->name) : std::string());
}

// The first window a button opens (its template decides whether the button can act).
std::string FirstTemplate(const std::string& button) {
  // Btn_Guild is not in the map because its window depends on membership at the moment of the
  // call, and a static map is filled just once.
  static const std::map<std::string, std::string, std::less<>> first{
      {"Btn_Inventory", "Wnd_Inventory"},
      {"Btn_Costume", "Wnd_Costume"},
      {"Btn_Skill", "Wnd_SkillActive"},
      {"Btn_SkillChange", "Wnd_SkillRigister"},
      {"Btn_Trinium", "Wnd_Trinium"},
      {"Btn_Stat", "Wnd_Stat"},
      {"Btn_TrainingCenter", "Wnd_TrainingCenter"},
      {"Btn_Explore", "Wnd_Adventure"},
      {"Btn_CashShop", "Wnd_Shop_N"},
      {"Btn_Quest", "Wnd_Quest"},
      {"Btn_Combine", "Wnd_Combine"},
      {"Btn_Split", "Wnd_Split"},
      {"Btn_Achievement", "Wnd_Achievement"},
      {"Btn_ItemWikiBook", "Wnd_Infomation_Guide"},
  };
  auto it = first.find(button);
  if (it != first.end()) return it->second;
  if (button == "Btn_Guild") return PlayerInfo::GuildInfo ? "Wnd_Guild_Lobby" : "Wnd_Guild_Main";
  return {};
}

qv::Object* Open(const std::string& templ, const std::string& name = {}) {
  return hud_util::OpenWindow(templ, name.empty() ? templ : name);
}

// The tab's toggle moves with the listing, so the first tap on another tab switches to it.
void Inventory(const std::string& tab) {
  qv::Send(Open("Wnd_Inventory"), "Az_SetTapType", tab);
}

}  // namespace

void UI_MenuLink::Methods(qv::MethodTable<UI_MenuLink>& m) {
  m.Add<&UI_MenuLink::SetNewIcons>("SetNewIcons");
  m.Add<&UI_MenuLink::AZ_OnClick_Link>("AZ_OnClick_Link");
  m.Add<&UI_MenuLink::AZ_OnClick_LinkObject>("AZ_OnClick_Link");
  m.Add<&UI_MenuLink::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&UI_MenuLink::AZ_OnClick_EmptyBack>("AZ_OnClick_EmptyBack");
  m.Add<&UI_MenuLink::AZ_OnClick_TrainingSchool>("AZ_OnClick_TrainingSchool");
  m.Add<&UI_MenuLink::AZ_OnClick_WatchGameStory>("AZ_OnClick_WatchGameStory");
}

UI_MenuLink* UI_MenuLink::Find() {
  return qv::screen::InGameComponent<UI_MenuLink>("MenuLink");
}

UI_MenuLink::Badges UI_MenuLink::ComputeBadges() {
  Badges b;
  b.inventory = UI_MainMenu::HasBetterItem();
  b.stat = PlayerInfo::GetRemainStatPoint() > 0;
  b.combine = PlayerInfo::combineItem && qv::WallClock::NowLocal() < PlayerInfo::combineItem->finishTime;
  // Points spent on skills and passives are set against those bought plus those granted by each
  // level reached. With rows granting 1, 1 and 2 for levels 1 to 3 and one point bought, 5 are
  // available: 4 spent lights the badge, 5 does not.
  long long used = 0;
  for (const MySkillInfo& s : PlayerInfo::SkillList)
    for (int p : s.Points) used += p;
  for (int p : PlayerInfo::passiveSkills) used += p;
  long long available = PlayerInfo::BuySkillPoints;
  if (const Table_Level* levels = TableInfo::Level())
    for (int l = 1; l <= PlayerInfo::Level; ++l)
      if (const LevelInfo* record = levels->Item(l)) available += record->skillPoint;
  b.skill = used < available;
  bool anyTraining = false;
  // The first letter of a record's id sorts it: A and B belong to explore, C to training, and a
  // count of 0 lights the badge. An empty id matches neither.
  for (const auto& [key, c] : PlayerInfo::conquestInfo) {
    (void)key;
    const char first = c.id.empty() ? '\0' : c.id[0];
    if ((first == 'A' || first == 'B') && c.count == 0) b.explore = true;
    if (first == 'C') {
      anyTraining = true;
      if (c.count == 0) b.training = true;
    }
  }
  // With no C record the training badge is lit too. Explore has no such rule, so an empty
  // conquestInfo lights training and leaves explore dark.
  if (!anyTraining) b.training = true;
  b.achievement = achievements::AnyClaimable();
  return b;
}

void UI_MenuLink::SetNewIcons() {
  const Badges b = ComputeBadges();
  const std::pair<const char*, bool> marks[] = {
      {"Btn_Inventory/Icon_New", b.inventory},     {"Btn_Stat/Icon_New", b.stat},
      {"Btn_Combine/Icon_New", b.combine},         {"Btn_Skill/Icon_New", b.skill},
      {"Btn_Explore/Icon_New", b.explore},         {"Btn_TrainingCenter/Icon_New", b.training},
      {"Btn_Achievement/Icon_New", b.achievement},
  };
  for (const auto& [path, on] : marks) notice_util::SetActive(object(), path, on);
  notice_util::SetActive(qv::screen::InGame(), "MainMenu/Menu/Btn_Quick_MainMenu/Icon_New", b.any());
  if (b.achievement)
    if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find())
      side->AZ_OnSideNotice(30, "Achievement", hud_util::Text(80645));
}

void UI_MenuLink::OnEnable() {
  // Cleared here because neither exit resets it: without this the grid would ignore its buttons
  // when it is shown a second time.
  closing_ = false;
  line_.Shown(qv::screen::Kind::Window, "MenuLink", qv::screen::ShownTexts(object()));
  SetNewIcons();
  StartSequence(AZ_AppearMenuLink(), "AZ_AppearMenuLink");
}

void UI_MenuLink::OnDisable() {
  line_.Hidden();
}

qv::Sequence<> UI_MenuLink::AZ_AppearMenuLink() {
  hud_util::HideInGameUI(true);
  if (auto* gem = object()->FindChild("Btn_FreeGem")) {
    if (auto* button = gem->GetComponent<qv::Button>()) button->SetInteractable(false);
  }
  co_await qv::Seconds(kAppearWait);
  notice_util::SetActive(qv::screen::InGame(), "Wnd_Panel", true);
  notice_util::SetActive(qv::screen::InGame(), "Wnd_MyGoods", true);
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_WaitingMenuLinkQuest", qv::Ref<qv::Object>(object()));
}

void UI_MenuLink::AZ_OnClick_LinkObject(const qv::Ref<qv::Object>& ObjectBtn) {
  const qv::Object* button = ObjectBtn.get();
  // A dead reference becomes an empty name, which has no template and so ends in AZ_OnClick_Link
  // without opening anything.
  AZ_OnClick_Link(button ? button->name() : std::string());
}

// The refusals come before closing_ is set, so a refused press leaves the grid open and usable.
// The blocker is removed even when the press is then refused.
void UI_MenuLink::AZ_OnClick_Link(const std::string& ButtonName) {
  if (closing_) return;
  hud_util::DestroyBlocker();
  if (ButtonName == "Btn_Trade" || ButtonName == "Btn_Story") {
    hud_util::Notice(72079);
    return;
  }
  if ((ButtonName == "Btn_Skill" || ButtonName == "Btn_SkillChange") && PlayerInfo::TransformId != 0) {
    hud_util::Notice(72085);
    return;
  }
  if (ButtonName == "Btn_FreeGem") return;
  if ((ButtonName == "Btn_TrainingCenter" || ButtonName == "Btn_Explore") && !TrainingOpen()) {
    hud_util::NoticeText(TrainingRefusal());
    return;
  }
  // A window that is not there yet opens nothing and leaves the grid and the screen as they are.
  if (const std::string templ = FirstTemplate(ButtonName); !templ.empty() && !hud_util::CanOpen(templ))
    return;
  if (FirstTemplate(ButtonName).empty() && ButtonName != "Btn_Community") return;
  closing_ = true;
  qv::Object* canvas = qv::screen::InGame();
  // The canvas carries the sequence because it deactivates the grid halfway and still has the
  // window to open. The grid itself is the host only when there is no canvas.
  StartSequenceOn(canvas ? canvas : object(), AZ_AppearWindow(ButtonName), "AZ_AppearWindow");
}

// The name is taken by value: the sequence reads it after the wait, when the caller's string may
// be gone.
qv::Sequence<> UI_MenuLink::AZ_AppearWindow(std::string ButtonName) {
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kDisappearWait);
  object()->SetActive(false);
  OpenFor(ButtonName);
  hud_util::NoticesOnTop();
}

// Returns false only when the training check fails; a window that could not be opened still gives
// true, and AZ_AppearWindow ignores the result.
bool UI_MenuLink::OpenFor(const std::string& b) {
  qv::Object* canvas = qv::screen::InGame();
  if (b == "Btn_Inventory") {
    Inventory("Armor");
    Open("Wnd_Equipment");
  } else if (b == "Btn_Trinium") {
    // The inventory is opened second, so the trinium window is moved behind it in sibling order at
    // the end to stay the last one. Combine does the same.
    qv::Object* trinium = Open("Wnd_Trinium");
    Inventory("Trinium");
    if (qv::Object* quests = qv::Object::Find("QuestSystem")) {
      qv::Json args = qv::Json::object();
      args["eventKey"] = "OpenTriniumWnd";
      quests->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(args));
    }
    if (trinium) trinium->SetAsLastSibling();
  } else if (b == "Btn_TrainingCenter" || b == "Btn_Explore") {
    if (!TrainingOpen()) {
      notice_util::SetText(canvas, "DialogBox/Normal/Message", TrainingRefusal());
      return false;
    }
    Open(FirstTemplate(b));
  } else if (b == "Btn_CashShop") {
    qv::Send(Open("Wnd_Shop_N", "Wnd_Shop"), "AZ_SetIsFromMenu", true);
  } else if (b == "Btn_Combine") {
    qv::Object* combine = Open("Wnd_Combine");
    Inventory("Consumable");
    if (combine) combine->SetAsLastSibling();
  } else if (b == "Btn_Split") {
    qv::Send(Open("Wnd_Split"), "AZ_SetItemInfo");
    Inventory("Weapon");
  } else if (b == "Btn_Community") {
    boxes::OpenPage(boxes::CommunityPageUrl());
    notice_util::SetActive(canvas, "Wnd_Panel", false);
    hud_util::ShowInGameUI(true);
  } else if (b == "Btn_Guild") {
    const bool member = PlayerInfo::GuildInfo.has_value();
    Open(member ? "Wnd_Guild_Lobby" : "Wnd_Guild_Main");
    if (!member) notice_util::SetActive(canvas, "Wnd_MyGoods", false);
    notice_util::SetActive(canvas, "Wnd_Panel", false);
  } else {
    Open(FirstTemplate(b));
  }
  return true;
}

void UI_MenuLink::AZ_OnClick_Back() {
  if (closing_) return;
  closing_ = true;
  qv::Object* canvas = qv::screen::InGame();
  StartSequenceOn(canvas ? canvas : object(), AZ_DisappearMenuLink(), "AZ_DisappearMenuLink");
}

void UI_MenuLink::AZ_OnClick_EmptyBack() {
  if (!hud_util::BlockerExists()) AZ_OnClick_Back();
}

qv::Sequence<> UI_MenuLink::AZ_DisappearMenuLink() {
  qv::Object* canvas = qv::screen::InGame();
  // The goods bar goes at once, while the panel stays until the grid has had half a second to play
  // out. The in-game UI returns only after the grid is inactive.
  notice_util::SetActive(canvas, "Wnd_MyGoods", false);
  hud_util::Trigger(object(), "Disappear");
  co_await qv::Seconds(kBackWait);
  notice_util::SetActive(canvas, "Wnd_Panel", false);
  object()->SetActive(false);
  hud_util::ShowInGameUI(true);
  hud_util::DestroyBlocker();
}
