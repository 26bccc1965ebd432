// Navigation to quest targets, position warps, phases and the guidance on controls.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>
#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"

#include "engine/nav/nav_agent.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_dialog.h"
#include "world/quest/ui_quest_trace.h"

using namespace quest_common;

namespace {

constexpr int kTextOtherMap = 72005;
constexpr int kTriniumWarMap = 200100;

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Shifts a target id so that each alliance gets its own: with target 1001, alliance 1 keeps 1001
// and alliance 2 gets 1002. The option is compared exactly, so the spelling here has to match the
// table's. AZ_FindQuestCodinate applies the shift to start and complete targets, not to progress
// targets.
int AllianceOffset(const QuestInfo& q) {
  return q.phaseoption == "Allience" ? PlayerInfo::Alliance - 1 : 0;
}

// Conditions whose target can be searched for on the map. The match is on the whole word, so
// "MoveMapDirect" and "Talk" are not covered by "MoveMap" or by this list; AZ_FindQuestCodinate
// deals with both before it asks here.
bool Navigable(std::string_view condition) {
  static constexpr std::string_view kNavigable[] = {
      "Meet",       "Hunt",    "ProgressBar", "Annihilation", "MoveMap",
      "Mining",     "Guard",   "MoveRegion",  "HitNPC",       "FindRandomItem",
      "ArrivalNPC", "GetItem", "FindingItem", "ItemBuy",      "OpenNPCMenu"};
  return std::find(std::begin(kNavigable), std::end(kNavigable), condition) != std::end(kNavigable);
}

// 0 stands for no map loaded.
int CurrentMap() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

// The closest monster's table id; 0 when there is none or no NPC manager.
int ClosestMonster() {
  qv::Object* character = LocalCharObject();
  if (!character) return 0;
  int best = 0;
  float bestDistance = 0;
  for (qv::Object* npc : qv::Object::FindAllWithTag("Object")) {
    // The tag alone is too wide, so the object's name and then the record's type narrow the search
    // to monsters. An NPC whose id has no record is passed over.
    if (npc->name() != "NPC") continue;
    const int id = ZoneHooks::NpcId(npc);
    const Table_NPC* table = TableInfo::NPC();
    const NPCInfo* record = table ? table->Item(id) : nullptr;
    if (!record || record->type != "Monster") continue;
    const float d = qv::Vec3::Distance(npc->position(), character->position());
    // The distance counts only once a first candidate is held, since bestDistance starts at 0 and
    // nothing could be nearer than that. Of two equally near monsters the first one found stays.
    if (best == 0 || d < bestDistance) {
      best = id;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// Picks target, condition, talk and map from the quest's current state and then settles on one way
// to lead the player there: a portal, a dialog, the focus effects or a search request to the
// server. The return value is true only for the search request. The state sequences call it with
// FromQuestTrace false, which leaves out the dialog and the focus effects. A quest that holds no
// slot gives false at once.
bool Quest_System::AZ_FindQuestCodinate(int QuestID, bool FromQuestTrace) {
  const int slot = AZ_GetSlotNoFromQuestID(QuestID);
  if (slot < 0) return false;
  const QuestInfo* q = Quest(QuestID);
  if (!q) return false;
  const int state = m_QuestState[slot];
  int target = 0;
  int subTarget = 0;
  int talk = 0;
  int map = 0;
  std::string condition;
  if (state == 2) {
    target = q->completetargetid + AllianceOffset(*q);
    condition = q->completecondition;
    talk = q->completetalk;
    map = q->completemap;
  } else if (state == 1) {
    target = q->progresstargetid;
    condition = q->progresscondition;
    // The sub-target is kept for MoveMap alone. It is what later lets the search go on although
    // the player is still on another map.
    if (condition == "MoveMap") subTarget = q->progresssubtargetid;
    map = q->progressmap;
  } else if (state == 0) {
    target = q->starttargetid + AllianceOffset(*q);
    condition = q->startcondition;
    talk = q->starttalk;
    map = q->startmap;
  }
  // This condition needs no walking: the portal is used directly, and false tells the caller that
  // no search was started.
  if (condition == "MoveMapDirect" && target > 0) {
    ZoneHooks::UsePortal(target);
    return false;
  }
  const int current = CurrentMap();
  // A quest without a map (0) gives no notice. A map id missing from the table still gives one,
  // with an empty name in it.
  if (map > 0 && map != current) {
    const Table_Map* maps = TableInfo::Map();
    const MapInfo* record = maps ? maps->Item(map, 0) : nullptr;
    Notice(UI_NoticeGroup::kNormal, 3,
           qv::Format(Texts::Get(kTextOtherMap), record ? Texts::Of(record->name) : std::string()), 3.5f);
  }
  // When either end of the way is kTriniumWarMap, the way there or back is a menu button, so that
  // button is highlighted for 10 seconds. It is skipped while a UIBlocker exists and for
  // conditions that ask nothing of the player.
  if (!qv::screen::InGame("UIBlocker") && !condition.empty() && condition != "ImmediateCommit" &&
      map != current && (map == kTriniumWarMap || current == kTriniumWarMap)) {
    const char* button = current == kTriniumWarMap ? "MainMenu/Menu/Btn_Quick_TriniumWar_Exit"
                                                   : "MainMenu/Menu/Btn_Quick_TriniumWar";
    if (qv::Object* b = qv::screen::InGame(button))
      StartSequence(AZ_InstantiateFXFocus(b, 10), "AZ_InstantiateFXFocus");
  }
  qv::Object* character = LocalCharObject();
  // The target is not on this map, so the character is told to stand. Only a MoveMap quest in
  // progress with a sub-target above 0 goes on from here. A record with map 0 also differs from a
  // loaded map and ends here.
  if (map != current) {
    if (character) character->SendMessage("AZ_SetQuestStandStart", true);
    if (subTarget <= 0) return false;
  }
  if (condition == "Talk") {
    // A dialog opens here only when asked for from the trace; the sequences for start and
    // completion open theirs through AZ_WaitingOpenTalkingTime.
    if (FromQuestTrace) {
      if (UI_Dialog* box = UI_Dialog::Find()) {
        box->AZ_ShowDialogBox();
        box->AZ_SetQuestDialog(QuestID, state, talk);
      }
    }
    return false;
  }
  // What cannot be searched for on the map is done in a window, so the trace leads to the user
  // interface instead. A uievent containing "null" means there is nothing to point at.
  if (!Navigable(condition)) {
    if (FromQuestTrace && !Contains(q->uievent, "null")) {
      if (Contains(q->uievent, "MenuLink")) {
        qv::Object* menu = qv::screen::InGame("MenuLink");
        if (menu && !menu->activeInHierarchy()) {
          if (qv::Object* panel = qv::screen::InGame("Wnd_Panel")) panel->SetActive(true);
          menu->SetActive(true);
        }
      }
      // Window guidance starts over at step 0, otherwise a chain the player left halfway would
      // wait for an event in its middle.
      m_FocusEftIndex = 0;
      AZ_ShowFxFocusInGameScreen(slot);
    }
    return false;
  }
  // Target 0 on these conditions leaves the choice of monster open, so the nearest one is taken.
  // The id stays 0 when no monster is found, and the request goes out with it.
  if (target == 0 && (condition == "Hunt" || condition == "Annihilation" || condition == "HitNPC" ||
                      condition == "FindRandomItem"))
    target = ClosestMonster();
  // Lifts the standing order before the search is requested, so that the character is free to move
  // when the answer arrives.
  if (character) character->SendMessage("AZ_SetQuestStandStart", false);
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqFindNpc(QuestID, condition, target, subTarget);
  return true;
}

// Puts the character on a marker in the scene and turns both character and camera to it. Waits for
// the character first, since the sequences may ask for this before it exists. A missing marker
// leaves everything as it is, so a quest without one needs no flag.
qv::Sequence<> Quest_System::AZ_QuestSettingPosition(std::string SettingName, std::string phaseoption) {
  while (!LocalCharObject()) co_await qv::EndOfFrame{};
  // Each alliance has its own marker: "QuestInfo/101/StartPosition" becomes
  // "QuestInfo/101/StartPosition_2" for alliance 2.
  if (phaseoption == "Allience") SettingName += "_" + std::to_string(PlayerInfo::Alliance);
  qv::Object* marker = qv::Object::Find(SettingName);
  qv::Object* character = LocalCharObject();
  if (!marker || !character) co_return;
  // An enabled agent keeps its own position on the navigation mesh, so it is warped rather than
  // having the object moved underneath it.
  if (auto* agent = character->GetComponent<qv::NavMeshAgent>(); agent && agent->enabled()) {
    agent->Warp(marker->position());
  } else {
    character->SetPosition(marker->position());
  }
  const qv::Vec3 angles = marker->eulerAngles();
  // Only the yaw is taken over, so a tilted marker does not tilt the character. The same rotation
  // goes into m_YawRotation to keep the character's own record in step with the object.
  const qv::Quat facing = qv::Quat::Euler(0, angles.y, 0);
  character->SetRotation(facing);
  if (Character_Object* c = character->GetComponent<Character_Object>()) c->m_YawRotation = facing;
  // The camera's yaw is the marker's turned by half a circle: a marker at 90 gives 270.
  Global::CameraAngle.y = angles.y + 180;
  // Angles come back in 0..360: a pitch above the horizon is below 180.
  if (angles.x > 0 && angles.x < 180) Global::CameraAngle.x = angles.x;
  ZoneHooks::SetCameraMovingPlayEft(false);
}

// Asks the server for a phase and returns true only when the phase changes. The quest sequences
// wait half a second on true and go straight on when it is false. The unnamed slot parameter has
// no effect.
bool Quest_System::AZ_EnterQuestPhase(int QuestID, int /*SlotNo*/, int PhaseNo,
                                      const std::string& PhaseOption) {
  // On these maps a quest changes neither the phase nor the stored quest id.
  static constexpr int kNoPhaseMaps[] = {403010, 500100, 500200, 500300};
  const int current = CurrentMap();
  if (std::find(std::begin(kNoPhaseMaps), std::end(kNoPhaseMaps), current) != std::end(kNoPhaseMaps))
    return false;
  Global::PhaseQuestID = QuestID;
  // Phases above 1 are shifted by alliance: phase 3 becomes 4 for alliance 2, while 0 and 1 are
  // shared. The shift comes before the comparison, because PhaseIndex holds the shifted number.
  if (PhaseNo > 1 && PhaseOption == "Allience") PhaseNo += PlayerInfo::Alliance - 1;
  if (PhaseNo == Global::PhaseIndex) return false;
  Global::PhaseIndex = PhaseNo;
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqEnterPhase(PhaseNo, "");
  return true;
}

// Starts the guidance for a quest that is not yet complete. Empty slots, slot numbers out of range
// and states above 1 are turned away, so callers may pass a slot without checking it.
void Quest_System::AZ_ShowFxFocusInGameScreen(int SlotNo) {
  if (SlotNo < 0 || SlotNo >= kSlots || m_QuestID[SlotNo] == 0 || m_QuestState[SlotNo] > 1) return;
  const QuestInfo* q = Quest(m_QuestID[SlotNo]);
  if (!q) return;
  if (Contains(q->uievent, "InGame")) {
    StartSequence(AZ_CloseOpenWindowForCondition("CloseAllWindow"), "AZ_CloseOpenWindowForCondition");
    if (qv::Object* canvas = qv::screen::InGame()) {
      canvas->SendMessage("AZ_ShowInGameUI", true);
      // At most one blocker is wanted under the canvas, so the old one goes before the new one is
      // opened under the same name. It is then put last among its siblings so that it lies over
      // the rest.
      if (qv::Object* old = canvas->FindChild("UIBlocker")) qv::Object::Destroy(old);
      if (qv::Object* blocker =
              qv::screen::OpenObject({"ui", "Prefab/UIBlocker_InGame", ""}, canvas, "UIBlocker")) {
        blocker->SetAsLastSibling();
        blocker->SendMessage("AZ_SetBlockerInfoInGame", q->id);
      }
    }
  }
  if (q->progresscondition == "QuestTrace") {
    qv::screen::CallInGame("QuestAndParty", "AZ_OnClick_Quest");
    if (qv::Object* tab = qv::screen::InGame("QuestAndParty/Btn_Tab_Quest"))
      if (auto* toggle = tab->GetComponent<qv::Toggle>()) toggle->SetIsOn(true);
    // Showing the quest tab is itself what this condition asks for, so it is counted as done once
    // here.
    AZ_QuestProgressCheck("QuestTrace", 0, 0, 1);
  }
}

// Waits up to 3 seconds of game time for the main quest in slot 0 to be in progress, then starts
// the menu guidance. The state is tested before the time, so a quest that is already in progress
// needs no wait.
qv::Sequence<> Quest_System::AZ_WaitingMenuLinkQuest() {
  float left = 3.0f;
  while (true) {
    if (m_QuestID[0] > 0 && m_QuestState[0] == 1) {
      StartSequence(AZ_ShowFxFocusInMenuLink(), "AZ_ShowFxFocusInMenuLink");
      co_return;
    }
    if (left <= 0) co_return;
    co_await qv::EndOfFrame{};
    left -= qv::Time::deltaTime();
  }
}

qv::Sequence<> Quest_System::AZ_ShowFxFocusInMenuLink() {
  // The state is tested again, as this sequence does not depend on who started it.
  if (m_QuestID[0] <= 0 || m_QuestState[0] != 1) co_return;
  const QuestInfo* q = Quest(m_QuestID[0]);
  if (!q || !Contains(q->uievent, "MenuLink")) co_return;
  co_await qv::EndOfFrame{};
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) co_return;
  if (qv::Object* old = canvas->FindChild("UIBlocker")) qv::Object::Destroy(old);
  // Windows that would lie between the menu and its guidance are removed before the blocker opens.
  for (const char* name : {"Wnd_Popup_AD", "Wnd_ItemDetail_Inventory", "Wnd_ItemDetail_Equipment",
                           "Wnd_Inventory", "Wnd_Equipment"})
    if (qv::Object* window = canvas->FindChild(name)) qv::Object::Destroy(window);
  if (qv::Object* blocker =
          qv::screen::OpenObject({"ui", "Prefab/UIBlocker_MenuLink", ""}, canvas, "UIBlocker")) {
    blocker->SetAsLastSibling();
    blocker->SendMessage("AZ_SetBlockerInfoMenuLink", m_QuestID[0]);
  }
  co_await qv::EndOfFrame{};
}

namespace {

// One row of the window guidance: the quest's guiding condition, the window's event, the step it
// needs (-1 any) and the one it sets, the window under the canvas and what it is asked.
struct FocusRow {
  std::string_view condition;  // empty: any of kEnterConditions
  std::string_view event;      // empty: any event
  int step;
  int next;
  std::string_view window;
  std::string_view method;
  enum class Arg { None, Text, Condition, Target, Inventory } arg = Arg::None;
  std::string_view text = {};
  std::array<int, 4> inventory = {};  // class (-1: the player's), grade, level, item id
};

using A = FocusRow::Arg;

// Searched from the top, and the first matching row wins. Rows with steps form a chain: for
// ItemGrowth, OpenInventory moves step 0 to 1, OpenItemDetail 1 to 2, AfterUpgradeItemSort 2 to 3
// and AddItemInGearSlot 3 to 4. An event out of turn matches nothing. Rows with -1 answer their
// event each time and leave the step alone.
constexpr FocusRow kFocusRows[] = {
    {"RigisterSkill", "OpenSkillContainer", 0, 1, "Wnd_SkillRigister", "AZ_FocusForSkillList"},
    {"RigisterSkill", "SkillListBtn", 1, 2, "Wnd_SkillRigister", "AZ_FocusForSkillContainer"},
    {"RigisterSkill", "SkillRigsterSlot", 2, 3, "Wnd_SkillRigister", "AZ_FocusForSaveSkillContainer"},
    {"UsingSkillPoint", "OpenSkillWnd", 0, 1, "Wnd_SkillActive", "AZ_FocusForSkillPoint", A::None},
    {"CharacterState", "OpenCharacterStat", -1, -1, "Wnd_Stat", "AZ_FocusForStatBtn"},
    {"CharacterState", "CharacterStatPlus", -1, -1, "Wnd_Stat", "AZ_FocusForSaveStat"},
    {"EquipPet", "OpenCostume", 0, 1, "Wnd_Costume", "AZ_FocusForCostumePet", A::Text,
     "Costume_Inven/PetGroup/Contents/Pet_Entry_2/Btn_Group/Btn_Equip"},
    {"EquipVehicle", "OpenCostume", 0, 1, "Wnd_Costume", "AZ_FocusForCostumeTab", A::Text,
     "Costume_Inven/Btn_Tabs/Btn_Tab_Vehicle"},
    {"EquipVehicle",
     "TabVehicle",
     1,
     2,
     "Wnd_Costume",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "Vehicle",
     {0, 0, 0, 0}},
    {"EquipVehicle", "OpenItemDetail", 2, 3, "Wnd_ItemDetail_Inventory", "AZ_FocusForEquipBtn"},
    {"ItemGrowth",
     "OpenInventory",
     0,
     1,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "None",
     {-1, 1, 1, 0}},
    {"ItemGrowth", "OpenItemDetail", 1, 2, "Wnd_ItemDetail_Inventory", "AZ_FocusForItemDetailBtn", A::Text,
     "BtnGroup/SubMenu/Btn_Upgrade"},
    {"ItemGrowth",
     "AfterUpgradeItemSort",
     2,
     3,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "Abrasive",
     {0, 0, 0, 0}},
    {"ItemGrowth", "AddItemInGearSlot", 3, 4, "Wnd_Upgrade", "AZ_FocusForItemGearActive"},
    {"ItemCombine",
     "OpenInventory",
     0,
     1,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "None",
     {-1, 1, 20, 0}},
    {"ItemCombine", "OpenItemDetail", 1, 2, "Wnd_ItemDetail_Inventory", "AZ_FocusForItemDetailBtn", A::Text,
     "BtnGroup/SubMenu/Btn_Fusion"},
    {"ItemCombine",
     "AfterUpgradeItemSort",
     2,
     3,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "None",
     {0, 0, 0, 0}},
    {"ItemCombine", "SetFusionItem2", 3, 4, "Wnd_Fusion", "AZ_FocusForItemFusionActive"},
    {"ItemIntension",
     "OpenInventory",
     0,
     1,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "None",
     {-1, 1, 1, 0}},
    {"ItemIntension", "OpenItemDetail", 1, 2, "Wnd_ItemDetail_Inventory", "AZ_FocusForItemDetailBtn", A::Text,
     "BtnGroup/SubMenu/Btn_Intension"},
    {"ItemIntension", "OpenItemIntension", 2, 3, "Wnd_Intension", "AZ_FocusForItemIntension", A::None},
    {"ItemSplit",
     "OpenInventory",
     0,
     1,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "None",
     {-1, 1, 1, 0}},
    {"ItemSplit", "OpenItemDetail", 1, 2, "Wnd_ItemDetail_Inventory", "AZ_FocusForItemDetailBtn", A::Text,
     "BtnGroup/SubMenu/Btn_Split"},
    {"ItemSplit", "OpenItemSplit", 2, 3, "Wnd_Split", "AZ_FocusForItemSplit", A::None},
    {"ItemCraft",
     "OpenInventory",
     0,
     1,
     "Wnd_Inventory",
     "AZ_FoucsInventoryItem",
     A::Inventory,
     "Recipe",
     {0, 0, 0, 520403000}},
    {"ItemCraft", "ClickRecipeItem", 1, 2, "Wnd_Combine", "AZ_FocusForItemCombine", A::Text,
     "Combine/Btn_Combine"},
    {"ItemCraft", "BtnReceive", 2, 3, "Wnd_Combine", "AZ_FocusForItemCombine", A::Text,
     "Combine/Btn_Receive"},
    {"OpenAdamRaidRewardWnd", "OpenTWStatWindow", 0, 1, "Wnd_TWStat", "AZ_FocusForQuestTab"},
    {"OpenSubQuest", "OpenQuestWindow", 0, 1, "Wnd_Quest", "AZ_FocusForQuestTab", A::Text,
     "Quest/Left_Toggle/Btn_Tab_Sub"},
    {"TriniumExtraction", "OpenTriniumWnd", -1, -1, "Wnd_Trinium", "AZ_FocusForTriniumExtraction"},
    {"EnterBattleGround", "OpenTrainingCenter", -1, -1, "Wnd_TrainingCenter", "AZ_FocusForTrainingCenter"},
    {"EnterBattleGround", "OpenBattleWnd", -1, -1, "Wnd_Battle", "AZ_FocusForBattleMap"},
    {"", "OpenAdventure", -1, -1, "Wnd_Adventure", "AZ_FocusForAdventure", A::Condition},
    {"", "OpenEventMap", -1, -1, "Wnd_EventMap", "AZ_FocusForEventMap", A::Condition},
    {"OpenCatacomb", "OpenAdventure", -1, -1, "Wnd_Adventure", "AZ_FocusForAdventure", A::Text,
     "OpenCatacomb"},
    {"SummonEquip", "OpenCashShop", -1, -1, "Wnd_Shop", "AZ_FocusForShopItem", A::Target},
    {"OpenExplorePointShop", "OpenCashShop", -1, -1, "Wnd_Shop", "AZ_FocusForItemCategoriBtn", A::Text,
     "Shop/Menu_Tab/Btn_Tab_Menu_5"},
    {"OpenBattlePointShop", "OpenCashShop", -1, -1, "Wnd_Shop", "AZ_FocusForItemCategoriBtn", A::Text,
     "Shop/Menu_Tab/Btn_Tab_Menu_6"},
    {"MoveMapTrinium", "", -1, -1, "Wnd_EnterTriniumMine", "AZ_FocusForEnterTriniumMine"},
    {"OpenInfoBook", "", -1, -1, "Wnd_Infomation_Guide", "AZ_FocusForInfoBook"},
};

// The conditions that rows with an empty condition stand for. Those rows pass the condition itself
// on to the window, so one row serves all three.
bool IsEnterCondition(std::string_view c) {
  return c == "EnterBossfight" || c == "EnterResourcesDungeon" || c == "EnterGoldDungeon";
}

}  // namespace

void Quest_System::AZ_ShowFxFocusInDetail(const std::string& eventIn) {
  std::string event = eventIn;
  // "Auto" means the caller does not know which window is open. The first one found in this order
  // supplies the event. With none open the event stays "Auto", which only rows with an empty event
  // accept.
  if (event == "Auto") {
    static constexpr std::pair<const char*, const char*> kOpen[] = {
        {"Wnd_SkillRigister", "OpenSkillContainer"},
        {"Wnd_Stat", "OpenCharacterStat"},
        {"Wnd_Costume", "OpenCostume"},
        {"Wnd_TWStat", "OpenTWStatWindow"}};
    for (const auto& [window, opened] : kOpen) {
      if (qv::screen::InGame(window)) {
        event = opened;
        break;
      }
    }
  }
  // Window guidance follows the main quest in slot 0 alone, and only until it is complete.
  if (m_QuestID[0] == 0 || m_QuestState[0] > 1) return;
  const QuestInfo* q = Quest(m_QuestID[0]);
  if (!q) return;
  // A progress step that asks nothing has no condition to guide by, so the start condition is used
  // in its place.
  const std::string condition = (q->progresscondition == "ImmediateCommit" || q->progresscondition == "null")
                                    ? q->startcondition
                                    : q->progresscondition;
  for (const FocusRow& row : kFocusRows) {
    if (row.condition.empty() ? !IsEnterCondition(condition) : row.condition != condition) continue;
    if (!row.event.empty() && row.event != event) continue;
    if (row.step >= 0 && row.step != m_FocusEftIndex) continue;
    if (row.next >= 0) m_FocusEftIndex = row.next;
    qv::Object* window = qv::screen::InGame(row.window);
    if (!window) return;
    qv::Value arg;
    switch (row.arg) {
      case A::None:
        break;
      case A::Text:
        arg = std::string(row.text);
        break;
      case A::Condition:
        arg = condition;
        break;
      case A::Target:
        arg = q->progresstargetid;
        break;
      case A::Inventory: {
        qv::Json args = {{"SubType", row.text},
                         {"Class", row.inventory[0] < 0 ? PlayerInfo::Class : row.inventory[0]},
                         {"Grade", row.inventory[1]},
                         {"Level", row.inventory[2]},
                         {"ItemID", row.inventory[3]}};
        arg = qv::ShareJson(args);
        break;
      }
    }
    // A window's sequence runs on the window's own host: it ends with the window.
    window->SendMessage(row.method, arg);
    return;
  }
}

// Puts a focus effect over a control after half a second and removes it after ShowTime. The target
// is read and checked after the wait, because it can disappear in the meantime. An effect already
// under the same parent is left alone, so repeated calls do not stack.
qv::Sequence<> Quest_System::AZ_InstantiateFXFocus(qv::Ref<qv::Object> TargetObj, float ShowTime) {
  co_await qv::Seconds(0.5f);
  qv::Object* target = TargetObj.get();
  if (!target || !target->parent() || target->parent()->FindChild("FXFocus")) co_return;
  qv::Object* fx = qv::screen::OpenObject({"ui", "Prefab/FX_Focus_1", ""}, target->parent(), "FXFocus");
  if (!fx) co_return;
  fx->SetPosition(target->position());
  fx->SetAsLastSibling();
  qv::Object::Destroy(fx, ShowTime);
}
