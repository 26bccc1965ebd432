/*
 * Builds the zone once in Start and polls the keys in Update. Bootstrap settles player, map and
 * server address first, then creates the roots and the screen, and connects at the end. A back
 * press is used up by the first thing that applies: system menu, tutorial overlay, dialogue,
 * kBackList from top to bottom, alliance choice, menu grid, and a new system menu when nothing
 * else was open. Windows are looked up by name below the in-game screen, so a renamed window also
 * needs its entry changed.
 */
#include "world/game_system.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "world/map_props.h"
#include "world/quest/quest_system.h"
#include "world/zone_entry.h"

namespace {

// How a back-key entry applies and what it does.
enum class When { Present, Shown };
// A name alone describes a window that is destroyed as soon as it exists. Shown suits windows that
// may stay on the screen while hidden: with Present, a hidden one would swallow the key and
// nothing visible would happen.
struct BackEntry {
  constexpr BackEntry(std::string_view n, When w = When::Present, std::string_view m = {})
      : name(n), when(w), method(m) {}
  // Both views point at string literals in kBackList, so they stay valid for the whole run.
  std::string_view name;
  When when;
  std::string_view method;  // empty: the window is destroyed
};

// Entries after the three special ones at the top (system menu, tutorial overlay, dialogue) and
// before the alliance choice and the menu grid at the end.
constexpr BackEntry kBackList[] = {
    {"Wnd_Popup_Reward_Item", When::Shown, "AZ_OnClick_Confirm"},
    {"Wnd_Chat", When::Shown, "OnClickClose"},
    {"Wnd_Auto_Options", When::Present, "AZ_OnClickClose"},
    {"Wnd_Popup_JumpLv", When::Present, "AZ_OnClockClose"},
    {"Wnd_Popup_AD", When::Present, "AZ_OnClockClose"},
    {"Wnd_Popup_N"},
    {"Wnd_Popup_Submit"},
    {"Wnd_Popup_Confirm"},
    {"Wnd_Popup_Skill_Stat_Reset"},
    {"Wnd_Popup_Buy_SkillPoint"},
    {"Wnd_Popup_Buy_Sale_Count"},
    {"Wnd_Popup_Buy_Question"},
    {"Wnd_Popup_Inventory_Expand"},
    {"Wnd_Event_RollBook"},
    {"Wnd_Package_Item", When::Present, "AZ_OnClickOK"},
    {"Wnd_ResultItem_Trinium", When::Present, "AZ_OnClick_Confirm"},
    {"Wnd_ResultItem_Upgrade", When::Present, "AZ_OnClick_Confirm"},
    {"Wnd_Sale_Filter"},
    {"Wnd_Popup_Support", When::Present, "AZ_OnClickClose"},
    {"Wnd_Fusion", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Intension", When::Present, "AZ_OnClickClose"},
    {"Wnd_Split", When::Present, "AZ_OnClickClose"},
    {"Wnd_Combine", When::Present, "AZ_OnClickClose"},
    {"Wnd_Map"},
    {"Wnd_Channel"},
    {"Wnd_EnterTriniumMine"},
    {"Wnd_Mail"},
    {"Wnd_TW_Raid_RewardList"},
    {"Wnd_TWStat"},
    {"Wnd_OnShop"},
    {"Wnd_Shop", When::Present, "AZ_OnClick_Back"},
    {"Wnd_OnMain"},
    {"Wnd_SelectLanguage"},
    {"Wnd_Coupon"},
    {"Wnd_Options"},
    {"NPCShop", When::Present, "AZ_OnClick_Close"},
    {"Wnd_ItemDetail_Inventory", When::Present, "AZ_OnClick_Close"},
    {"Wnd_ItemDetail_Equipment", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Promotion", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Upgrade", When::Present, "AZ_OnClick_Close"},
    {"Wnd_OptionChange", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Equipment", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Achievement", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Trinium", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Quest", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Stat", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Infomation_Guide", When::Present, "AZ_OnClick_Back"},
    {"Wnd_SkillActive", When::Present, "AZ_OnClick_Back"},
    {"Wnd_SkillRigister", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Clear", When::Present, "AZ_OnClick_OK"},
    {"Wnd_EventMap", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Adventure", When::Present, "AZ_OnClick_Back"},
    {"VS_Result", When::Present, "AZ_OnClick_Exit"},
    {"UI_PVPResult", When::Present, "AZ_OnClick_Exit"},
    {"Wnd_Battle", When::Present, "AZ_OnClick_Close"},
    {"Wnd_TrainingCenter", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Catacomb", When::Present, "AZ_OnClick_Close"},
    {"Wnd_Guild_Join", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Guild_Create", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Guild_Main", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Guild_Lobby", When::Present, "AZ_OnClick_Back"},
    {"Wnd_Costume", When::Present, "AZ_OnClickClose"},
};

constexpr float kHeldFadeSpeed = 1.5f;
// The long delay of the "In" fade is what keeps the screen black while the zone is being filled.
constexpr float kHeldFadeDelay = 100.0f;

// A manager's component by its type name, when the part of the game that owns it is built in.
void AddIfRegistered(qv::Object* obj, std::string_view type) {
  // An unregistered type is passed over silently; the object stays without that component.
  if (qv::ComponentRegistry::Has(type)) obj->AddComponentByType(type);
}

// The root is created even when its component is not registered, so a search by name still finds
// it.
qv::Object* MakeRoot(std::string_view name, std::string_view component = {}) {
  qv::Object* obj = qv::Object::Create(std::string(name));
  if (!component.empty()) AddIfRegistered(obj, component);
  return obj;
}

// The message is dropped when there is no side notice group.
void SideNotice(int priority, const std::string& type, const std::string& message) {
  if (UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find()) side->AZ_OnSideNotice(priority, type, message);
}

}  // namespace

void GameSystem::Methods(qv::MethodTable<GameSystem>& m) {
  m.Add<&GameSystem::AZ_BackBtnFunctionExceptions>("AZ_BackBtnFunctionExceptions");
  m.Add<&GameSystem::LoadLoadingSceneTest>("LoadLoadingSceneTest");
  m.Add<&GameSystem::LoadCutscene>("LoadCutscene");
}

void GameSystem::Start() {
  Bootstrap();
}

// The order matters: the player record supplies MapID for the map lookup, the screen must exist
// before its fade can begin, and the connection comes after everything that may have to receive
// data.
void GameSystem::Bootstrap() {
  ClientSocket* socket = ClientSocket::GetInstance();
  // Read once, because both the player record and the address depend on it. A live connection
  // means the values in memory are current, and the stored record must not replace them.
  const bool linked = socket->isConnected();
  if (!linked) {
    if (auto record = PlayerInfo::FetchSettingsRecord()) PlayerInfo::PlayerInfoLoad(*record);
    // The socket gets the user id from the record just loaded, before Connect is called.
    socket->m_UserId = PlayerInfo::UserID;
  }
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* map = maps ? maps->Item(PlayerInfo::MapID, 0) : nullptr;
  // Cleared when the table or the row is missing, so no map record of an earlier zone stays
  // current.
  Global::mapInfo = map ? std::optional<MapInfo>(*map) : std::nullopt;
  // An address that is already set is kept; the main server is the fallback for a start without
  // one.
  if (!linked && Global::address.empty()) {
    Global::address = ClientSocket::MainServerHost();
    Global::port = ClientSocket::MainServerPort();
  }

  Global::IsOnAir = false;
  MakeRoot("QuestSystem", "Quest_System");
  MakeRoot(GeneratorSound::kObjectName, GeneratorSound::kTypeName);

  qv::Object* canvas = qv::screen::InGame();
  // A screen that already exists is reused. Without the template the zone still starts, and canvas
  // stays null for the steps below.
  if (!canvas) {
    if (qv::Asset screen = Global::LoadPrefab("ui", "Prefab/Canvas_InGame")) {
      canvas = qv::Assets::Instantiate(screen, nullptr, std::string(qv::screen::kInGame));
    } else {
      qv::Log::Warning("zone: no template Prefab/Canvas_InGame in the ui bundle; the zone has no screen");
    }
  }
  // Needs a screen that carries the fade object; its loading bar and caption are each optional.
  if (qv::Object* fade = canvas ? canvas->FindChild(FX_FadeOut::kObjectName) : nullptr) {
    FX_FadeOut::Begin(canvas, "In", kHeldFadeSpeed, kHeldFadeDelay, {0, 0, 0, 1}, true);
    if (qv::Object* bar = fade->FindChild("LoadingBar")) bar->SetActive(true);
    if (qv::Object* caption = fade->FindChild("NowLoading")) {
      if (auto* text = caption->GetComponent<qv::Text>()) text->SetText("Start Game System");
    }
  }

  MakeRoot("ItemManager", "Item_Manager");
  MakeRoot("ObjectGroup");
  MakeRoot("PetGroup");
  MakeRoot(ZoneEntry::kCharacterManager, "Character_Manager");
  MakeRoot("NPCManager", "NPC_Manager");
  MakeRoot("InteractionTouchWorld", "Interaction_TouchWorld");

  // By now the managers and the groups exist, so what the server sends can find them.
  socket->Connect(Global::address, Global::port);
}

void GameSystem::Update() {
  if (qv::Input::BackPressed()) {
    AZ_BackBtnFunctionExceptions();
    // A back press ends the frame's key handling, so a debug key released in the same frame is not
    // looked at.
    return;
  }
  if (Global::IsTestServer()) DebugKeys();
}

// The keys form one chain, so at most one acts per frame, F5 before F6 and so on.
void GameSystem::DebugKeys() {
  using qv::KeyCode;
  if (qv::Input::GetKeyUp(KeyCode::F5)) {
    SideNotice(50, "NewItem", "새로운 아이템을 획득했습니다.");
  } else if (qv::Input::GetKeyUp(KeyCode::F6)) {
    SideNotice(10, "Skill", Texts::Get(80643));
  } else if (qv::Input::GetKeyUp(KeyCode::F7)) {
    if (UI_NoticeGroup* reward = UI_NoticeGroup::Find(UI_NoticeGroup::kReward)) {
      reward->AZ_SetNoticeShowTime(0);
      reward->AZ_SetNoticeInfo(1, "AdReward", Texts::Get(80728), 0, 0, 1.75f, "Icon/Mark/Icon_Gem.png");
    }
    // Moved to the end of its siblings so that it draws over them, whether or not the reward group
    // was found.
    if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
  } else if (qv::Input::GetKeyUp(KeyCode::F8)) {
    SideNotice(20, "Mail", Texts::Get(80642));
  } else if (qv::Input::GetKeyUp(KeyCode::F9)) {
    // Unlike the other four keys, this one sends a request to the server instead of showing a
    // sample notice.
    ClientSocket::GetInstance()->ReqJoinPartyDungeon(200300, 4);
  }
}

// Handles one step per press: each branch returns after acting, so stacked windows close one after
// another.
void GameSystem::AZ_BackBtnFunctionExceptions() {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  // Tested first, so that a second press closes the menu the first one opened.
  if (qv::Object* menu = canvas->FindChild("Wnd_System_Menu")) {
    qv::Object::Destroy(menu);
    return;
  }
  // While the tutorial overlay exists the key does nothing, so a step cannot be left by closing
  // the window under it.
  if (canvas->FindChild("UIBlocker")) return;
  // The box may exist without being in use, so both the object and the dialogue state are asked.
  if (qv::Object* dialog = canvas->FindChild("DialogBox"); dialog && ZoneHooks::IsShowDialogBox()) {
    // Cancel goes before skip when both are visible. With neither, the key is still used up, so no
    // window behind the dialogue closes.
    if (qv::Object* cancel = dialog->FindChild("Normal/Btn_Cancel"); cancel && cancel->activeInHierarchy()) {
      dialog->SendMessage("AZ_OnClick_Cancel");
    } else if (qv::Object* skip = dialog->FindChild("Normal/Btn_Skip"); skip && skip->activeInHierarchy()) {
      dialog->SendMessage("AZ_OnClick_Next");
    }
    return;
  }
  // The order of the list is the priority. With both "Wnd_Popup_Confirm" and "Wnd_Shop" open, the
  // pop-up goes first and the shop needs another press.
  for (const BackEntry& entry : kBackList) {
    qv::Object* window = canvas->FindChild(entry.name);
    if (!window || (entry.when == When::Shown && !window->activeInHierarchy())) continue;
    if (entry.method.empty()) {
      // Entries without a method have no closing step of their own to run.
      qv::Object::Destroy(window);
    } else if (!window->SendMessage(entry.method)) {
      qv::Log::Warning("back key: nothing on \"" + std::string(entry.name) + "\" answers " +
                       std::string(entry.method) + "; the window is destroyed");
      qv::Object::Destroy(window);
    }
    return;
  }
  if (qv::Object* alliance = canvas->FindChild("Wnd_Select_Alliance")) {
    // The pop-up over the choice is only hidden, and the choice itself stays; giving up the quest
    // takes another press.
    if (qv::Object* popup = alliance->FindChild("Wnd_Popup_Alliance"); popup && popup->activeSelf()) {
      popup->SetActive(false);
      return;
    }
    // The alliance quest in the quest system's first slot is given up with the window; without a
    // quest system there is none to give up.
    if (Quest_System* quests = Quest_System::Find(); quests && quests->m_QuestID[0] > 0)
      ClientSocket::GetInstance()->ReqQuestRelease(quests->m_QuestID[0], false);
    qv::Object::Destroy(alliance);
    return;
  }
  if (qv::Object* menuLink = canvas->FindChild("MenuLink"); menuLink && menuLink->activeSelf()) {
    // The menu grid is switched off directly when nothing on it answers.
    if (!menuLink->SendMessage("AZ_OnClick_Back")) menuLink->SetActive(false);
    return;
  }
  // Nothing was open, so the press opens the system menu, with the button sound if the sound
  // object exists.
  if (qv::Object* sound = qv::Object::Find(GeneratorSound::kObjectName))
    sound->SendMessage("AZ_vPlayEffectSound", std::string("Effect/Button_Bolt"));
  const qv::screen::Source source{"ui", "Prefab/Wnd/Wnd_System_Menu", {}};
  if (qv::Object* menu = qv::screen::OpenObject(source, canvas, "Wnd_System_Menu")) {
    menu->SetPosition({0, 0, 0});
    // Last among its siblings, so the menu draws over the rest of the screen.
    menu->SetAsLastSibling();
  }
}

// PortalID is taken by value because the sequence still reads it after the wait.
qv::Sequence<> GameSystem::LoadLoadingSceneTest(int PortalID) {
  // Both loading texts are filled before the fade begins, so they are ready when it covers the
  // screen.
  Global::LoadingMsg = Global::GetGameTip();
  Global::LoadingTip = Global::GetGameImageTip();
  FX_FadeOut::Begin(qv::screen::InGame(), "Out", 1.5f, 3.0f, {0, 0, 0, 0}, true);
  co_await qv::Seconds(1.0f);
  const Table_Portal* portals = TableInfo::Portal();
  const auto* portal = portals ? portals->Item(PortalID) : nullptr;
  // An unknown portal ends the sequence before the player's map or portal is changed.
  if (!portal) {
    qv::Log::Warning("LoadLoadingSceneTest: no portal " + std::to_string(PortalID));
    co_return;
  }
  PlayerInfo::PortalId = PortalID;
  // Must be set before the request below, which sends this map id.
  PlayerInfo::MapID = portal->mapid;
  ClientSocket::GetInstance()->ReqSave("Test", PlayerInfo::MapID, 0);
}

qv::Sequence<> GameSystem::LoadCutscene() {
  // Additive loading keeps the zone and its character alive under the cutscene.
  qv::AsyncOp load = qv::World::Current()->LoadSceneAsync(kStartCutscene, qv::LoadMode::Additive);
  // An empty operation cannot be waited for, so the wait is skipped and the binding is still
  // tried.
  if (load) co_await load;
  // Comes after the wait, since the cutscene's objects do not exist before the scene is loaded.
  // Without a local character null is passed.
  CutscenePlay::BindPlayer(kStartCutscene, Global::MainCharObject.get());
}
