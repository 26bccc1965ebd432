// The loading scene and the zone bootstrap: the stored record, the next scene for map 0 and for a
// map the table lacks, the battle characters, the order of the zone's objects, the held fade and
// the connect, and the back key over the windows present.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/camera/camera.h"
#include "engine/input.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/base64.h"
#include "engine/ui/controls.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "screen/fx_fade_out.h"
#include "world/game_system.h"
#include "world/map_props.h"
#include "world/system_temp_scene.h"
#include "zone_fixture.h"

namespace {

using Json = nlohmann::ordered_json;

// Runs the loading scene, which stores the player's record and then asks for the scene of
// PlayerInfo::MapID. Visit collects the names of the scenes loaded on the way and keeps the stored
// record as it was in the middle of the visit. Global::mapInfo is the map being left and
// PlayerInfo::MapID the one being entered, so tests set them separately.
class LoadingSceneTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }

  // Loads the loading scene and steps until it asked for the next one; the names of the scenes
  // loaded meanwhile.
  std::vector<std::string> Visit() {
    std::vector<std::string> scenes;
    // Set before the load, so the loading scene itself is the first name and the scene it leads to
    // is the second.
    world->SetSceneObserver([&](std::string_view name) { scenes.emplace_back(name); });
    world->LoadScene("CutScene_Loading");
    Step(2);
    // Read after two frames, before the following scene has had time to store a record of its own.
    storedAtVisit = qv::Preferences::GetString(std::string(PlayerInfo::kSettingsKey));
    Step(4);
    // The observer refers to the local vector and must be gone before Visit returns.
    world->SetSceneObserver({});
    return scenes;
  }
  std::string storedAtVisit;
};

TEST_F(LoadingSceneTest, StoresTheRecordAndLoadsTheMapsScene) {
  PlayerInfo::MapID = 102000;
  PlayerInfo::ChannelID = 2;
  PlayerInfo::UserID = "guest-7";
  // Built before the visit from the same values the scene will store: the record in wire form,
  // then in Base64.
  const std::string expected = qv::Base64Encode(qv::WireWrite(PlayerInfo::PlayerInfoSave()));
  EXPECT_EQ(Visit(), (std::vector<std::string>{"CutScene_Loading", "Zone_WhisperingField"}));
  EXPECT_EQ(storedAtVisit, expected);
  EXPECT_EQ(PlayerInfo::ChannelID, 2);
}

TEST_F(LoadingSceneTest, MapZeroAndUnknownMapsGoToTheLoginSceneWithTheResets) {
  for (const int map : {0, 999999}) {
    // Rebuilds the whole harness inside one test, so that no value set for the first map reaches
    // the second. The framework's own TearDown then ends the last round.
    TearDown();
    testsupport::FreshStart();
    SetUp();
    // Map 0 is the ordinary way to the login scene; 999999 is an id the table lacks. Both end in
    // the same resets, but only the second is logged.
    PlayerInfo::MapID = map;
    PlayerInfo::ChannelID = 3;
    PlayerInfo::PortalId = 7;
    Global::PhaseIndex = 2;
    Global::PhaseQuestID = 5;
    qv::Log::Clear();
    const std::vector<std::string> scenes = Visit();
    // Guards the access to the second name below.
    ASSERT_GE(scenes.size(), 2u) << map;
    EXPECT_EQ(scenes[1], "Scene_Login") << map;
    EXPECT_EQ(PlayerInfo::ChannelID, 1) << map;
    EXPECT_EQ(PlayerInfo::PortalId, 0) << map;
    EXPECT_EQ(PlayerInfo::MapID, 0) << map;
    EXPECT_EQ(Global::PhaseIndex, 0) << map;
    EXPECT_EQ(Global::PhaseQuestID, 0) << map;
    EXPECT_EQ(qv::Log::Count("has no scene in the map table"), map == 0 ? 0u : 1u) << map;
    // The record stored in the same visit still holds the channel of the zone left behind.
    PlayerInfo::PlayerInfoLoad(*qv::ParseJson(*qv::Base64Decode(storedAtVisit)));
    EXPECT_EQ(PlayerInfo::ChannelID, 1) << "the channel is not part of the stored record";
  }
}

TEST_F(LoadingSceneTest, LeavingABattleMapEmptiesTheBattleCharacters) {
  struct Case {
    std::optional<int> left;
    bool emptied;
  };
  // The map left behind decides, not the one entered, which is 101000 in all cases. With no map
  // record at all the list is kept.
  for (const Case c : {Case{500200, true}, Case{500300, true}, Case{500100, true}, Case{101000, false},
                       Case{std::nullopt, false}}) {
    TearDown();
    testsupport::FreshStart();
    SetUp();
    if (c.left) Global::mapInfo = *TableInfo::Map()->Item(*c.left, 0);
    // Two empty entries are enough to see whether the list is cleared.
    Global::BattleCharList.resize(2);
    PlayerInfo::MapID = 101000;
    Visit();
    EXPECT_EQ(Global::BattleCharList.empty(), c.emptied) << (c.left ? *c.left : 0);
  }
}

TEST_F(LoadingSceneTest, WithoutATipTheBarStillRuns) {
  // With no tips to choose from, the tip line must be hidden and the rest of the screen must go
  // on.
  Global::LoadingTip.clear();
  PlayerInfo::MapID = 101000;
  // Stretches the load over six frames, so that after three the loading screen is still there with
  // its bar part way.
  world->SetAsyncLoadFrames(6);
  world->LoadScene("CutScene_Loading");
  Step(3);
  qv::Object* fade = qv::Object::Find("Canvas_TempScene/FX_FadeEffect");
  ASSERT_TRUE(fade);
  EXPECT_TRUE(fade->activeSelf());
  EXPECT_FALSE(fade->FindChild("Tip")->activeSelf());
  EXPECT_FALSE(fade->FindChild("NowLoading")->activeSelf());
  EXPECT_GT(fade->FindChild("LoadingBar")->GetComponent<qv::Slider>()->value(), 0.0f);
  // The text is kept up to date even while its object is hidden.
  EXPECT_NE(testsupport::TextOf(fade, "NowLoading").find("Now Loading... "), std::string::npos);
}

// Loads a zone scene and checks what GameSystem sets up: the objects it creates, the map record,
// the stored player record and the connection. Without a link the stored record is read back and
// replaces the live values. With a link already up the live values and the chosen server stay,
// though the client connects again in both cases. The listener number on a received message tells
// which of the test server's ports was used.
class BootstrapTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }
};

TEST_F(BootstrapTest, CreatesTheZoneInOrderHoldsTheScreenBlackAndConnects) {
  PlayerInfo::MapID = 101000;
  PlayerInfo::UserID = "guest-9";
  // The name is stored and then wiped, so "guest-9" can come back only from the stored record.
  PlayerInfo::StoreSettingsRecord();
  PlayerInfo::UserID.clear();
  EnterZone(101000, false);
  std::vector<std::string> created;
  // Walks the roots in scene order and keeps the names GameSystem lists. The comparison then fails
  // on a wrong order as well as on a missing or doubled object.
  for (const std::string& name : RootNames()) {
    for (std::string_view n : GameSystem::kCreated) {
      if (name == n) created.push_back(name);
    }
  }
  EXPECT_EQ(created,
            std::vector<std::string>(std::begin(GameSystem::kCreated), std::end(GameSystem::kCreated)));
  EXPECT_EQ(PlayerInfo::UserID, "guest-9") << "the stored record is read back";
  EXPECT_EQ(ClientSocket::GetInstance()->m_UserId, "guest-9");
  ASSERT_TRUE(Global::mapInfo);
  EXPECT_EQ(Global::mapInfo->id, 101000);
  qv::Object* fade = qv::Object::Find("Canvas_InGame/FX_FadeEffect");
  ASSERT_TRUE(fade);
  EXPECT_TRUE(fade->activeSelf());
  // The fade is in place but has not run yet; its text is still that of the start.
  EXPECT_EQ(fade->GetComponent<FX_FadeOut>()->m_EffectType, "In");
  EXPECT_EQ(testsupport::TextOf(fade, "NowLoading"), "Start Game System");
  // The message comes over a real connection, so it is awaited for up to five seconds.
  ASSERT_TRUE(server_->WaitForCount("initchar", 1, 5));
  EXPECT_EQ(server_->Received("initchar").front().listener, 1);
  EXPECT_TRUE(qv::Object::Find("CharacterManager")->GetComponent<Character_Manager>());
}

TEST_F(BootstrapTest, AMapTheTableLacksHasNoMapRecord) {
  // Starts from a valid record, so an empty one at the end shows it was cleared and not left over
  // from the start.
  Global::mapInfo = *TableInfo::Map()->Item(101000, 0);
  EnterZone(101000);
  qv::Object::Find("GameSystem");
  PlayerInfo::MapID = 424242;
  // Live value and stored record now carry the same unknown id, so it does not matter which of
  // them the bootstrap uses.
  PlayerInfo::StoreSettingsRecord();
  world->LoadScene("Zone_Dawnmere");
  Step(2);
  EXPECT_FALSE(Global::mapInfo);
}

TEST_F(BootstrapTest, WithALinkUpTheRecordAndServerStay) {
  StartServer(true);
  // The link must be up before the zone loads, since that is what makes the bootstrap keep the
  // live values.
  ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
  PlayerInfo::UserID = "stored";
  PlayerInfo::StoreSettingsRecord();
  // Differs from the stored name on purpose: reading the record back would turn it into "stored"
  // again.
  PlayerInfo::UserID = "live";
  ClientSocket::GetInstance()->m_UserId = "live-socket";
  Global::address = "127.0.0.1";
  // A different port from the main one the link was opened on; the message must arrive at the
  // listener behind it.
  Global::port = server_->channelPorts().at(1);
  PlayerInfo::MapID = 101000;
  world->LoadScene("Zone_Dawnmere");
  Step(2);
  EXPECT_EQ(PlayerInfo::UserID, "live");
  EXPECT_EQ(ClientSocket::GetInstance()->m_UserId, "live-socket");
  EXPECT_EQ(Global::port, server_->channelPorts().at(1));
  ASSERT_TRUE(server_->WaitForCount("initchar", 1, 5));
  EXPECT_EQ(server_->Received("initchar").front().listener, 2) << "it reconnects all the same";
}

// The test step loads the opening cutscene over the zone with the local character as its player;
// the scene plays under its own fog and takes itself away at the end, leaving the zone.
TEST_F(BootstrapTest, TheOpeningCutsceneBindsTheLocalCharacterAndEndsByItself) {
  EnterZone(101000);
  // A value unlike the cutscene's own 90, so both the change and the return can be seen.
  qv::RenderSettings::fogEndDistance = 300;
  // Must exist before the sequence starts, as the scene binds this object to its "Player" track.
  Global::MainCharObject = qv::Object::Create("MainCharacter");
  GameSystem* system = qv::Object::Find("GameSystem")->GetComponent<GameSystem>();
  system->StartSequence(system->LoadCutscene(), "LoadCutscene");
  Step(4);
  const std::string name(GameSystem::kStartCutscene);
  // The cutscene is added to the zone and does not replace it, so both names are listed.
  EXPECT_EQ(world->loadedSceneNames(), (std::vector<std::string>{"Zone_Dawnmere", name}));
  auto& cutscenes = qv::platform::Platform::StandIn().cutscenes;
  EXPECT_EQ(cutscenes.Binding(name, "Player"), "MainCharacter");
  EXPECT_TRUE(cutscenes.IsPlaying(name));
  EXPECT_EQ(qv::RenderSettings::fogEndDistance, 90.0f);

  // Moves the cutscene's clock just past its length; the frames after it let the scene notice the
  // end and unload.
  qv::platform::Platform::Tick(cutscenes.LengthOf(name) + 0.1f);
  Step(2);
  EXPECT_FALSE(cutscenes.IsPlaying(name));
  EXPECT_EQ(world->loadedSceneNames(), std::vector<std::string>{"Zone_Dawnmere"});
  EXPECT_FALSE(qv::Object::Find("Cutscene"));
  EXPECT_EQ(qv::RenderSettings::fogEndDistance, 300.0f) << "the zone's fog is back";
  ASSERT_TRUE(qv::Object::Find("GameSystem")) << "the zone stays";

  // Without the track nothing is bound, with one warning.
  qv::Log::Clear();
  // The zone scene has no cutscene object, so the call returns false and leaves the character
  // unbound.
  EXPECT_FALSE(CutscenePlay::BindPlayer("Zone_Dawnmere", Global::MainCharObject.get()));
  EXPECT_EQ(qv::Log::Count("no \"Cutscene\" with a \"Player\" track"), 1u);
}

// ---- Back key ----

class BackKeyTest : public testsupport::ZoneHarness {
 protected:
  // Adds a bare prefab for the system menu, which the back key loads when no other window takes
  // it.
  Screen Build() const override {
    return ZoneScreen({{"Prefab/Wnd/Wnd_System_Menu.prefab.json",
                        R"({"name": "Wnd_System_Menu", "components": [{"type": "RectTransform"}]})"}});
  }
  // If the canvas is missing, the fatal check here keeps the test body from running with a null
  // pointer.
  void SetUp() override {
    ZoneHarness::SetUp();
    EnterZone(101000);
    canvas = qv::Object::Find("Canvas_InGame");
    ASSERT_TRUE(canvas);
  }
  void Back() {
    // The key is read on the next frame; the second frame lets a destroyed window leave the
    // canvas.
    qv::Input::PressBack();
    Step(2);
  }
  // A bare object with the right name. Nothing on it answers a close message, so the back key has
  // to destroy it itself.
  qv::Object* Window(const std::string& name) { return qv::Object::Create(name, canvas); }
  bool Present(const std::string& name) { return canvas->FindChild(name) != nullptr; }
  qv::Object* canvas = nullptr;
};

// The menu acts as a switch: the third press opens it again after the second removed it.
TEST_F(BackKeyTest, SystemMenuOpensAndCloses) {
  Back();
  EXPECT_TRUE(Present("Wnd_System_Menu"));
  EXPECT_EQ(canvas->children().back()->name(), "Wnd_System_Menu");
  Back();
  EXPECT_FALSE(Present("Wnd_System_Menu"));
  Back();
  EXPECT_TRUE(Present("Wnd_System_Menu"));
}

TEST_F(BackKeyTest, TheFirstEntryOfTheListActs) {
  struct Case {
    const char* what;
    std::vector<std::string> open;
    std::vector<std::string> gone;
    std::vector<std::string> stay;
  };
  // The fixed order of the back key's list decides, not the order of opening: Wnd_Map is created
  // after the message box and still stays. One press acts on one window, and UIBlocker takes the
  // press without closing anything.
  const std::vector<Case> cases = {
      {"the message box before the map, whatever came last",
       {"Wnd_Popup_N", "Wnd_Map"},
       {"Wnd_Popup_N"},
       {"Wnd_Map"}},
      {"the tutorial overlay swallows the key",
       {"UIBlocker", "Wnd_Popup_N"},
       {},
       {"UIBlocker", "Wnd_Popup_N"}},
      {"the coupon window is destroyed", {"Wnd_Coupon", "Wnd_Costume"}, {"Wnd_Coupon"}, {"Wnd_Costume"}},
      {"a close nothing answers destroys the window", {"Wnd_Shop"}, {"Wnd_Shop"}, {}},
      {"the shop window of the store is destroyed", {"Wnd_OnShop", "Wnd_Shop"}, {"Wnd_OnShop"}, {"Wnd_Shop"}},
  };
  for (const Case& c : cases) {
    TearDown();
    testsupport::FreshStart();
    SetUp();
    for (const std::string& name : c.open) Window(name);
    Back();
    for (const std::string& name : c.gone) EXPECT_FALSE(Present(name)) << c.what << ": " << name;
    for (const std::string& name : c.stay) EXPECT_TRUE(Present(name)) << c.what << ": " << name;
    // The menu must not open as long as the list found something to act on, even when that was the
    // overlay.
    EXPECT_FALSE(Present("Wnd_System_Menu")) << c.what;
  }
}

TEST_F(BackKeyTest, TheAllianceChoiceHidesItsPopUpFirst) {
  qv::Object* alliance = Window("Wnd_Select_Alliance");
  qv::Object* popup = qv::Object::Create("Wnd_Popup_Alliance", alliance);
  Back();
  EXPECT_TRUE(Present("Wnd_Select_Alliance"));
  // The pop-up is only hidden, so the pointer is still valid; the window around it goes with the
  // second press.
  EXPECT_FALSE(popup->activeSelf());
  Back();
  EXPECT_FALSE(Present("Wnd_Select_Alliance"));
}

TEST_F(BackKeyTest, ADialogueWithOnlySkipShownAdvancesAndWithNeitherDoesNothing) {
  bool showing = true;
  // The hook reads the local flag by reference, so changing it later switches the dialogue off for
  // the back key.
  ZoneHooks::Get().AZ_IsShowDialobBox = [&] { return showing; };
  qv::Object* dialog = canvas->FindChild("DialogBox");
  testsupport::CallProbe* probe =
      testsupport::CallProbe::On(dialog, {"AZ_OnClick_Next", "AZ_OnClick_Cancel"});
  Window("Wnd_Popup_N");
  Back();
  // Neither button is shown yet, so the press calls nothing. It does not pass on to the message
  // box either.
  EXPECT_TRUE(probe->calls.empty());
  EXPECT_TRUE(Present("Wnd_Popup_N")) << "the dialogue holds the key";
  dialog->FindChild("Normal")->SetActive(true);
  // The parent "Normal" is switched on as well, since an object counts as shown only with its
  // parents. Skip alone leads to Next and not to Cancel.
  dialog->FindChild("Normal/Btn_Skip")->SetActive(true);
  Back();
  EXPECT_EQ(probe->calls, std::vector<std::string>{"AZ_OnClick_Next"});
  // With the dialogue gone, the same key reaches the window list and closes the message box.
  showing = false;
  Back();
  EXPECT_FALSE(Present("Wnd_Popup_N"));
}

TEST_F(BackKeyTest, DebugKeysOnlyInTheTestBuild) {
  qv::Input::PressKey(qv::KeyCode::F9);
  Step(2);
  // Waits until the client is connected, so a missing dungeon message cannot be blamed on a
  // missing link.
  ASSERT_TRUE(server_->WaitForCount("initchar", 1, 5));
  // The result is not used, because in a build that is not the test build this wait is meant to
  // run out.
  server_->WaitUntil([&] { return server_->Count("joinpartydungeon") > 0; }, 0.5);
  // Compares both ways: the message has to come in the test build and must not come in another.
  EXPECT_EQ(server_->Count("joinpartydungeon") > 0, Global::IsTestServer());
}

}  // namespace
