/*
 * Carries out the presses of the quick menu and keeps its badge and trinium-war buttons in step
 * with the player's state. Handlers are reached by name through the method table; several remove
 * the tutorial blocker first, and those that open a window themselves ask hud_util::CanOpen
 * beforehand. Leaving a zone and giving up a quest are not done by the press: it only opens a
 * popup box with the matching type. AZ_ExitEventZone is a timed sequence that ends by destroying
 * the menu.
 */
#include "hud/ui_main_menu.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "hud/hud_util.h"
#include "hud/wnd_exit_menu.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_type01.h"
#include "world/quest/ui_quest_trace.h"

namespace {

constexpr int kTriniumOpenFlag = 101000;

// Without map information the id counts as 0, which is not a war map.
bool OnWarMap() {
  const int id = Global::mapInfo ? Global::mapInfo->id : 0;
  return id == 200100 || id == 200200;
}

const QuestInfo* QuestOf(int id) {
  const Table_Quest* q = TableInfo::Quest();
  return q ? q->Item(id) : nullptr;
}

}  // namespace

void UI_MainMenu::Methods(qv::MethodTable<UI_MainMenu>& m) {
  m.Add<&UI_MainMenu::AZ_ShowMainMenu>("AZ_ShowMainMenu");
  m.Add<&UI_MainMenu::AZ_ShowTriniumBtn>("AZ_ShowTriniumBtn");
  m.Add<&UI_MainMenu::AZ_OnClick_FoldMainMenu>("AZ_OnClick_FoldMainMenu");
  m.Add<&UI_MainMenu::AZ_OnClick_MenuLink>("AZ_OnClick_MenuLink");
  m.Add<&UI_MainMenu::AZ_OnClick_Inventory>("AZ_OnClick_Inventory");
  m.Add<&UI_MainMenu::AZ_OnClick_Shop>("AZ_OnClick_Shop");
  m.Add<&UI_MainMenu::AZ_OnClick_Mail>("AZ_OnClick_Mail");
  m.Add<&UI_MainMenu::AZ_OnClick_ExitMenu>("AZ_OnClick_ExitMenu");
  m.Add<&UI_MainMenu::AZ_OnClick_TriniumWar>("AZ_OnClick_TriniumWar");
  // One name is bound twice, for a button passed as an object and for a button passed by its name;
  // the object form forwards to the other.
  m.Add<&UI_MainMenu::AZ_OnClick_TriniumWarObject>("AZ_OnClick_TriniumWar");
  m.Add<&UI_MainMenu::AZ_OnClick_ExitPhase>("AZ_OnClick_ExitPhase");
  m.Add<&UI_MainMenu::AZ_NetRev_TriniumRaid>("AZ_NetRev_TriniumRaid", {"RaidOn", "RaidTime"});
  m.Add<&UI_MainMenu::AZ_ExitEventZone>("AZ_ExitEventZone");
}

UI_MainMenu* UI_MainMenu::Find() {
  return qv::screen::InGameComponent<UI_MainMenu>("MainMenu");
}

// The comparison is strict: with 120 worn, an item of 120 raises no badge and one of 121 does. For
// an empty position any power above 0 is enough. Class 0 on an item passes for every player class.
bool UI_MainMenu::HasBetterItem() {
  std::array<float, Global::kEquipPosCount> power{};
  for (std::size_t p = 0; p < power.size(); ++p)
    if (const MyItemInfoPtr& worn = PlayerInfo::Equipments[p]) power[p] = worn->GetPoint(0);
  const Table_Item* items = TableInfo::Item();
  if (!items) return false;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory) {
    const ItemInfo* info = item ? items->Item(item->ID) : nullptr;
    if (!info) continue;
    if (info->itemType != "Armor" && info->itemType != "Weapon" && info->itemType != "Accessory") continue;
    if (info->cls != 0 && info->cls != PlayerInfo::Class) continue;
    // The position comes from the item table and indexes the array below, so a value outside it
    // has to be skipped here.
    if (info->equipPos < 0 || info->equipPos >= Global::kEquipPosCount) continue;
    if (item->GetPoint(0) > power[static_cast<std::size_t>(info->equipPos)]) return true;
  }
  return false;
}

void UI_MainMenu::AZ_ShowMainMenu() {
  notice_util::SetActive(object(), "Menu/Btn_Quick_Inven/Icon_New", HasBetterItem());
  // With no map information yet, the two buttons stay as they are; a direct call of
  // AZ_ShowTriniumBtn would hide both.
  if (Global::mapInfo) AZ_ShowTriniumBtn();
}

// At most one of the two buttons shows. On map 200100 with subtype "General" and an OpenFlag of
// 101000 it is the exit button; with 100999, or with another subtype, neither shows.
void UI_MainMenu::AZ_ShowTriniumBtn() {
  const bool open =
      Global::mapInfo && Global::mapInfo->subtype == "General" && PlayerInfo::OpenFlag >= kTriniumOpenFlag;
  notice_util::SetActive(object(), "Menu/Btn_Quick_TriniumWar_Exit", open && OnWarMap());
  notice_util::SetActive(object(), "Menu/Btn_Quick_TriniumWar", open && !OnWarMap());
}

void UI_MainMenu::AZ_OnClick_FoldMainMenu() {
  qv::Object* button = object()->FindChild("Menu/Btn_Quick_MainMenu");
  // Whether the panel is open is read from the quick button, not from a field. If the button is
  // missing, the panel counts as folded and is triggered open.
  hud_util::Trigger(object(), "Menu", button && button->activeSelf() ? "Shut" : "Open");
}

void UI_MainMenu::AZ_OnClick_MenuLink() {
  hud_util::DestroyBlocker();
  if (qv::Object* grid = qv::screen::InGame("MenuLink")) grid->SetActive(true);
}

void UI_MainMenu::AZ_OnClick_Inventory() {
  hud_util::DestroyBlocker();
  // Asked before the HUD is hidden, so that a refusal leaves the HUD on screen.
  if (!hud_util::CanOpen("Wnd_Inventory")) return;
  hud_util::HideInGameUI(true);
  notice_util::SetActive(qv::screen::InGame(), "Wnd_MyGoods", true);
  if (qv::Object* inventory = hud_util::OpenWindow("Wnd_Inventory", "Wnd_Inventory"))
    inventory->SendMessage("AZ_SetTapInfo", std::string("Armor"));
  hud_util::OpenWindow("Wnd_Equipment", "Wnd_Equipment");
}

void UI_MainMenu::AZ_OnClick_Shop() {
  hud_util::DestroyBlocker();
  hud_util::OpenShop({});
}

void UI_MainMenu::AZ_OnClick_Mail() {
  if (!hud_util::CanOpen("Wnd_Mail")) return;
  if (qv::Object* mail = hud_util::OpenWindow("Wnd_Mail", "Wnd_Mail")) mail->SetAsLastSibling();
}

void UI_MainMenu::AZ_OnClick_ExitMenu() {
  Wnd_ExitMenu::Open();
}

void UI_MainMenu::AZ_OnClick_TriniumWarObject(const qv::Ref<qv::Object>& ObjectBtn) {
  const qv::Object* button = ObjectBtn.get();
  // A button that no longer exists gives an empty name, which takes the entering path because it
  // lacks "Exit".
  AZ_OnClick_TriniumWar(button ? button->name() : std::string());
}

void UI_MainMenu::AZ_OnClick_TriniumWar(const std::string& ButtonName) {
  hud_util::DestroyBlocker();
  if (qv::Object* focus = object()->FindChild("FXFocus")) {
    qv::Object::Destroy(focus);
  } else if (qv::Object* inner = object()->FindChild("Menu/FXFocus")) {
    qv::Object::Destroy(inner);
  }
  // During a phase both entering and leaving are refused, unless the phase quest's condition is
  // "MoveMap" or "OpenTriniumGate". A phase quest missing from the table does not block.
  if (Global::PhaseIndex != 0) {
    const QuestInfo* phase = QuestOf(Global::PhaseQuestID);
    if (phase && phase->progresscondition != "MoveMap" && phase->progresscondition != "OpenTriniumGate") {
      hud_util::Notice(72083);
      return;
    }
  }
  // The button's name decides: "Btn_Quick_TriniumWar_Exit" opens the leave box,
  // "Btn_Quick_TriniumWar" the entry window. Renaming the exit button without "Exit" in it would
  // turn it into an enter button.
  if (ButtonName.find("Exit") != std::string::npos) {
    Wnd_Popup_Type01::Open(static_cast<int>(PopupType::LeaveZone), hud_util::Text(72102),
                           hud_util::Text(72118), 0);
    return;
  }
  if (!hud_util::CanOpen("Wnd_TR_Enter")) return;
  hud_util::OpenWindow("Wnd_TR_Enter", "Wnd_EnterTriniumMine");
}

void UI_MainMenu::AZ_OnClick_ExitPhase() {
  const UI_QuestTrace* trace = UI_QuestTrace::Find();
  // Taken afresh from the quest trace at each press; 0, also when there is no trace, leads to
  // leaving the zone instead of giving up a quest.
  m_ExitQuestID = trace ? trace->m_ExitQuestID : 0;
  if (m_ExitQuestID != 0) {
    const QuestInfo* tracked = QuestOf(m_ExitQuestID);
    // A group above 2 is used as the id of another quest. If quest 5012 had group 5010, quest 5010
    // would be checked and named in the box, while the box still receives 5012 as its value.
    const int named = tracked && tracked->group > 2 ? tracked->group : m_ExitQuestID;
    const QuestInfo* quest = QuestOf(named);
    // A quest the table lacks cannot be named in the box: the fixed notice, as for an id below 1.
    if (named < 1 || !quest) {
      hud_util::NoticeText("음! 왜 포기가 안되죠? 꼭! 개발팀에 문의해주세요");
      return;
    }
    // Tests the quest that would be named, which need not be the tracked one.
    if (quest->group == 2) {
      hud_util::Notice(72084);
      return;
    }
    Wnd_Popup_Type01::Open(static_cast<int>(PopupType::GiveUpMainQuest), hud_util::Text(72101),
                           qv::Format(hud_util::Text(72120), Texts::Of(quest->name)), m_ExitQuestID);
    return;
  }
  // Automatic combat and questing stop as soon as the box is opened, whatever the answer to it
  // will be.
  hud_util::CancelAutoCombat();
  hud_util::CancelAutoQuest();
  std::string first, second;
  if (Global::mapInfo) {
    first = Global::mapInfo->name[0];
    second = Global::mapInfo->name[1];
  }
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::LeaveZone), hud_util::Text(72102),
                         qv::Format(hud_util::Text(72119), first, second), 0);
}

void UI_MainMenu::AZ_NetRev_TriniumRaid(bool RaidOn, float RaidTime) {
  // Only map 200100 reacts, although OnWarMap also counts 200200.
  if (!Global::mapInfo || Global::mapInfo->id != 200100) return;
  if (GeneratorSound* sound = GeneratorSound::Find())
    sound->AZ_vPlayBGM(RaidOn ? std::string("Theme/Cinematic_Bats") : Global::mapInfo->bgm, true);
  qv::Object* raid = qv::screen::InGame("Trinium_Accrue");
  // The panel is told only while it is visible; the music changes either way.
  if (raid && raid->activeInHierarchy()) {
    qv::Json args = qv::Json::object();
    args["TriniumRaid"] = RaidOn;
    args["RaidTime"] = RaidTime;
    raid->SendMessage("AZ_ShowKeeperInfo", qv::ShareJson(args));
  }
}

// The fade begins after half a second and has one second before the zone changes. The destruction
// stays last, since this component belongs to the destroyed object.
qv::Sequence<> UI_MainMenu::AZ_ExitEventZone() {
  co_await qv::Seconds(0.5f);
  boxes::BeginLeaveZoneFade(qv::screen::InGame());
  co_await qv::Seconds(1);
  boxes::ReturnToLastZone();
  qv::Object::Destroy(object());
}
