/*
 * Switches the in-game interface between its play state and its hidden state, and opens windows on
 * top of it. Showing works in layers: play groups go on, menus off, then the current map's kind
 * and id take groups away or add overlays, timers and buttons. Hiding switches a fixed list off
 * and removes leftover pop-ups; the quest failure path starts with that hide before it opens a
 * window. A child that should exist but does not is logged once and skipped, so it stops neither
 * path.
 */
#include "world/canvas_in_game.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "world/quest/ui_quest_trace.h"

namespace {

// The groups the show switches on, before the map kind takes some away again.
constexpr std::string_view kPlayGroups[] = {
    "RotateCamera", "NpcPanel",      "Joypad_Panel", "Joypad",   "ActionBtn",      "PlayerInfo",
    "Event",        "ExpInfo",       "Minimap",      "MainMenu", "MechanicInfo",   "Viewpoint_Change",
    "Btn_Support",  "QuestAndParty", "Chatting",     "Buff",     "Trinium_Accrue", "Phone_Info",
};
constexpr std::string_view kMenuGroups[] = {"Wnd_Panel", "MenuLink", "Wnd_MyGoods", "Wnd_Chat"};
// Hidden on the three mode maps.
constexpr std::string_view kModeHidden[] = {
    "Joypad", "PlayerInfo", "Chatting",     "ExpInfo",          "Phone_Info",  "MainMenu",
    "Event",  "Minimap",    "MechanicInfo", "Viewpoint_Change", "Btn_Support", "Btn_PackageLevelUp",
};
// Hidden by a hide (besides the joystick pad and the two menu groups).
constexpr std::string_view kHideGroups[] = {
    "Joypad",         "PlayerInfo",    "Event",        "ExpInfo",
    "Minimap",        "MainMenu",      "MechanicInfo", "Viewpoint_Change",
    "Btn_Support",    "QuestAndParty", "Chatting",     "Buff",
    "Trinium_Accrue", "Phone_Info",    "Wnd_Chat",     "Btn_PackageLevelUp",
};

// The limit is exclusive: level 15 still shows the package button, level 16 does not.
constexpr int kPackageLevelLimit = 16;
constexpr float kAutoCombatDelay = 1.5f;

const InstantDungeonInfo* InstantDungeonOf(const MapInfo& map) {
  const Table_InstantDungeon* table = TableInfo::InstantDungeon();
  return table ? table->Item(map.instantdungeonid) : nullptr;
}

}  // namespace

// Callers reach these methods by text, so the strings must stay in step with the names they send.
void Canvas_InGame::Methods(qv::MethodTable<Canvas_InGame>& m) {
  m.Add<&Canvas_InGame::AZ_ShowInGameUI>("AZ_ShowInGameUI");
  m.Add<&Canvas_InGame::AZ_HideInGameUI>("AZ_HideInGameUI");
  m.Add<&Canvas_InGame::AZ_ActiveAutCombat>("AZ_ActiveAutCombat");
  m.Add<&Canvas_InGame::AZ_OnClickBtnSupport>("AZ_OnClickBtnSupport");
  m.Add<&Canvas_InGame::AZ_QuestFaildEvent>("AZ_QuestFaildEvent");
}

// Returns null for a missing child. warned_ remembers the path, so repeated shows and hides log it
// once; code that expects an absence uses FindChild directly.
qv::Object* Canvas_InGame::Child(std::string_view path) {
  qv::Object* child = object()->FindChild(path);
  if (!child && warned_.insert(std::string(path)).second)
    qv::Log::Warning("Canvas_InGame: no child \"" + std::string(path) + "\"; skipped");
  return child;
}

void Canvas_InGame::Show(std::string_view path, bool shown) {
  if (qv::Object* child = Child(path)) child->SetActive(shown);
}

qv::Object* Canvas_InGame::OpenWindow(std::string_view templatePath, std::string_view name, bool ownPlace) {
  const qv::screen::Source source{"ui", std::string(templatePath), {}};
  qv::Object* window = qv::screen::OpenObject(source, object(), name, qv::screen::Policy::New,
                                              ownPlace ? qv::screen::Place::Own : qv::screen::Place::Origin);
  if (window) window->SetAsLastSibling();
  return window;
}

void Canvas_InGame::MakeDwellTime(int seconds) {
  qv::Object* display = OpenWindow("Prefab/Mechanic_DwellTime", "UIMechani_DwellTime", true);
  if (!display) return;
  if (qv::Object* title = display->FindChild("Title")) {
    if (auto* text = title->GetComponent<qv::Text>()) text->SetText("TimeLimit");
  }
  nlohmann::ordered_json fields = nlohmann::ordered_json::object();
  fields["m_TimeAttackType"] = "TimeLimit";
  fields["m_TransfomrTime"] = seconds;
  // The component is found by its type name and filled through its fields, so its class need not
  // be known here.
  for (qv::Component* c : display->components()) {
    if (c->TypeName() == "UI_MachanicTime") c->LoadFields(fields);
  }
}

// The order matters: the play groups are switched on first, so one hidden for an earlier map comes
// back, and the map's own rules must run after that or they would be undone.
void Canvas_InGame::AZ_ShowInGameUI(bool IsHideDialogWnd) {
  for (std::string_view group : kPlayGroups) Show(group, true);
  for (std::string_view group : kMenuGroups) Show(group, false);
  Show("Btn_PackageLevelUp", PlayerInfo::Level < kPackageLevelLimit);
  if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find(object()->name());
      side && !side->m_NoticeSideList.empty())
    side->object()->SetActive(true);
  qv::screen::CallInGame("MainMenu", "AZ_ShowMainMenu");

  // An absent map record reads as a "General" map of id 0.
  MapInfo map;
  map.subtype = "General";
  if (Global::mapInfo) map = *Global::mapInfo;
  if (map.subtype == "Conquest" || map.subtype == "Duel") {
    Show("QuestAndParty", false);
    Show("Trinium_Accrue", false);
    // Mode maps get their own overlay; the other maps of these two kinds start auto combat after a
    // delay instead.
    if (IsModeMap(map.id)) {
      for (std::string_view group : kModeHidden) Show(group, false);
      const bool ranking = map.id == 500300;
      const std::string_view name = ranking ? "UI_PVP_Ranking" : "VS_Mode";
      // An overlay from an earlier show is replaced, not stacked.
      if (qv::Object* old = object()->FindChild(name)) qv::Object::Destroy(old);
      OpenWindow(ranking ? "Prefab/UI_PVP_Ranking" : "Prefab/VS_Mode", name, true);
    } else {
      StartSequence(AZ_ActiveAutCombat(), "AZ_ActiveAutCombat");
    }
    // FindChild, not Child, because a missing timer is normal and deserves no warning. One already
    // there is kept, so a second show does not restart it.
    if (map.instantdungeonid > 0 && !object()->FindChild("UIMechani_DwellTime")) {
      if (const InstantDungeonInfo* dungeon = InstantDungeonOf(map); dungeon && dungeon->timelimit > 0)
        MakeDwellTime(dungeon->timelimit);
    }
    Show("MainMenu/Menu/Btn_IM_Exit", true);
    if (UI_QuestTrace* trace = UI_QuestTrace::Find()) trace->m_ExitQuestID = 0;
  } else {
    if (qv::Object* raid = Child("Trinium_Accrue"); raid && raid->activeSelf())
      raid->SendMessage("AZ_ShowTriniumRaidUI");
    if (map.id == 200100) {
      qv::Object* chatting = Child("Chatting");
      // Added once: later shows find the button and leave it.
      if (chatting && !chatting->FindChild("TW_StatBtn")) {
        const qv::screen::Source source{"ui", "Prefab/Btn/Btn_TW_Stat", {}};
        if (qv::Object* button = qv::screen::OpenObject(source, chatting, "TW_StatBtn",
                                                        qv::screen::Policy::New, qv::screen::Place::Own))
          button->SetAsLastSibling();
      }
    }
    if ((map.id == 401030 || map.id == 401031 || map.id == 401032) &&
        !object()->FindChild("UIMechani_DwellTime")) {
      const InstantDungeonInfo* dungeon = InstantDungeonOf(map);
      // Unlike the branch above, the timer is made even without a dungeon record, then with 0
      // seconds.
      MakeDwellTime(dungeon ? dungeon->timelimit : 0);
    }
  }
  if (IsHideDialogWnd) {
    if (qv::Object* dialog = Child("DialogBox")) {
      dialog->SetActive(true);
      dialog->SendMessage("AZ_HideDialogWnd");
    }
  }
  qv::screen::CallInGame("MenuLink", "SetNewIcons");
}

// With IsShowMenu the action buttons and the menu panel stay in view while the rest goes.
// RotateCamera and NpcPanel are in no hide list and keep their state.
void Canvas_InGame::AZ_HideInGameUI(bool IsShowMenu) {
  Show("Joypad_Panel", false);
  // The release is sent while the pad is still active, before the loop below hides it; otherwise a
  // held stick could stay pressed.
  if (qv::Object* pad = Child("Joypad"); pad && pad->activeSelf()) pad->BroadcastMessage("OnPointerUp");
  for (std::string_view group : kHideGroups) Show(group, false);
  Show("ActionBtn", IsShowMenu);
  Show("Wnd_Panel", IsShowMenu);
  if (qv::Object* popup = object()->FindChild("Popup_Google")) qv::Object::Destroy(popup);
  if (qv::Object* quickChat = qv::Object::Find("Wnd_Quick_Chat")) qv::Object::Destroy(quickChat);
  if (qv::Object* toasts = Child("NoticeGroupBeforeMenu")) {
    // Collected first and destroyed afterwards, so that the child list does not change while it is
    // walked.
    std::vector<qv::Object*> gone;
    for (qv::Object* c : toasts->children()) {
      if (c->name() == "Popup_Get_Item") gone.push_back(c);
    }
    for (qv::Object* c : gone) qv::Object::Destroy(c);
  }
  Show(UI_NoticeGroupSide::kPath, false);
}

qv::Sequence<> Canvas_InGame::AZ_ActiveAutCombat() {
  co_await qv::Seconds(kAutoCombatDelay);
  // The flag is read after the wait, so auto combat switched on during the 1.5 seconds is left
  // alone.
  if (Global::IsAutoCombat) co_return;
  qv::screen::CallInGame("Chatting", "AZ_OnAutoCombat");
}

void Canvas_InGame::AZ_OnClickBtnSupport() {
  // A second press while the pop-up is open would stack a second one over it.
  if (object()->FindChild("Wnd_Popup_Support")) return;
  OpenWindow("Prefab/Wnd/Wnd_Popup_Support", "Wnd_Popup_Support", false);
}

// The interface is hidden even when no event is set; an empty event opens no window and logs
// nothing. Wnd_MyGoods is switched on separately because the hide does not touch it.
void Canvas_InGame::AZ_QuestFaildEvent() {
  AZ_HideInGameUI(true);
  Show("Wnd_MyGoods", true);
  const std::string event = Global::QuestFaildEvent;
  if (event == "OpenInventory") {
    if (qv::Object* inventory = OpenWindow("Prefab/Wnd/Wnd_Inventory", "Wnd_Inventory", false))
      inventory->SendMessage("AZ_SetTapInfo", std::string("Armor"));
    // Opened second, so it comes after the inventory among the siblings.
    OpenWindow("Prefab/Wnd/Wnd_Equipment", "Wnd_Equipment", false);
  } else if (event == "OpenSkillChange") {
    OpenWindow("Prefab/Wnd/Wnd_SkillActive", "Wnd_SkillActive", false);
  } else if (event == "OpenCashShop") {
    // The template is Wnd_Shop_N, but the object and the component looked for below are both named
    // Wnd_Shop.
    if (qv::Object* shop = OpenWindow("Prefab/Wnd/Wnd_Shop_N", "Wnd_Shop", true)) {
      nlohmann::ordered_json fields = nlohmann::ordered_json::object();
      fields["m_IsFromMenu"] = true;
      for (qv::Component* c : shop->components()) {
        if (c->TypeName() == "Wnd_Shop") c->LoadFields(fields);
      }
    }
  } else if (!event.empty()) {
    qv::Log::Warning("Canvas_InGame: no window for the quest failure \"" + event + "\"; cleared");
  }
  // Cleared after every branch, so the same failure is not handled again at the next call.
  Global::QuestFaildEvent.clear();
}
