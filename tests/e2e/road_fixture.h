#pragma once
// The client as the executable sets it up, in a world the test steps: the game's components and
// scenes, the shipped data, the stand-in content folder serving this build's packed bundles over
// HTTP on loopback, the stand-in game server with its demo world, the platform stand-ins and the
// preference store in a fresh home folder. Helpers find objects wherever the scene templates put
// them, press them as the player does, and read the transcript.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/game_registry.h"
#include "app/script.h"
#include "app/script_actions.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/camera/camera.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/nav/nav_agent.h"
#include "engine/prefs.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/raycaster.h"
#include "engine/world.h"
#include "items/detail/wnd_item_detail.h"
#include "items/inventory/ui_item_inven.h"
#include "launch/character_list.h"
#include "launch/register.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "screen/fx_fade_out.h"
#include "screen/window_kit.h"
#include "standin/content_folder.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"
#include "support/allowed_drops.h"
#include "support/temp_dir.h"
#include "support/test_main.h"
#include "world/npc/npc_manager.h"
#include "world/npc/npc_object.h"

namespace e2e {

using Json = nlohmann::ordered_json;

class RoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartClient();
    ASSERT_TRUE(content.Start({qv::build_paths::BundlesDir(), qv::platform::BuildSettings::Get().version}));
    qv::platform::BuildSettings::Mutable().contentBaseUrl = content.baseUrl();
    server = standin::Server::Start({});
    ASSERT_NE(server, nullptr);
    ClientSocket::SetMainServer("127.0.0.1", server->mainPort());
    Configure([](qv::platform::Settings&) {});
    ASSERT_TRUE(qv::Preferences::Open((home / "prefs.sqlite").string()));
  }

  // The next run of the client on the same phone, against the same server and content folder: every
  // piece of process-wide state starts again, as in a new process, with the platform stand-ins of
  // `change`; the home folder (the preference store, the stored sign-in) stays.
  void Relaunch(const std::function<void(qv::platform::Settings&)>& change = [](qv::platform::Settings&) {}) {
    for (const std::string& drop : testsupport::UnexpectedDrops()) ADD_FAILURE() << "call dropped: " << drop;
    world.reset();
    testsupport::FreshStart();
    StartClient();
    qv::platform::BuildSettings::Mutable().contentBaseUrl = content.baseUrl();
    ClientSocket::SetMainServer("127.0.0.1", server->mainPort());
    Configure(change);
    ASSERT_TRUE(qv::Preferences::Open((home / "prefs.sqlite").string()));
  }

  void TearDown() override {
    // Every call by name made along the road reached its receiver, or is an expected miss.
    for (const std::string& drop : testsupport::UnexpectedDrops()) ADD_FAILURE() << "call dropped: " << drop;
    world.reset();
    server.reset();
    content.Stop();
    qv::Http::Shutdown();
    qv::Preferences::Close();  // before the home folder goes
  }

  // The client's own start, as the executable's: its world, registrations, settings and resources.
  void StartClient() {
    qv::Transcript::SetSink([](const std::string&) {});
    world = std::make_unique<qv::World>();
    qv::Input::Install(*world);
    // Scene data first: the registry's stand-in first scene is made only when none exists.
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    qv::app::RegisterEverything();
    RegisterLaunch();
    ASSERT_TRUE(qv::platform::BuildSettings::Load(qv::build_paths::DataDir()));
    ClientSocket::SetHeartbeatInterval(3600);
    ClientSocket::SetConnectTimeout(2);
    qv::Resources::SetRoots(qv::build_paths::ResourceRoots());
    qv::InstallAssetResolvers();
    world->SetSceneObserver([](std::string_view name) { qv::Transcript::Emit("scene", std::string(name)); });
  }

  // Fresh platform stand-ins with these settings changed (before the first scene loads).
  void Configure(const std::function<void(qv::platform::Settings&)>& change) {
    qv::platform::Settings s;
    change(s);
    qv::platform::Platform::Configure(s, home.path().string());
    Global::Reset();  // the first launch's language follows the device
  }

  // An earlier run's state: a stored guest account, the terms accepted.
  void StoreGuest(const std::string& id) {
    PlayerInfo::UserID = id;
    PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Guest;
    PlayerInfo::StoreSettingsRecord();
    PlayerInfo::Reset();
  }
  void AgreedBefore() {
    qv::Preferences::SetInt("TOC_Agree", 1);
    qv::Preferences::Save();
  }

  // ---- Driving ----

  // Steps frames (sleeping a little between them) until pred holds or `seconds` of real time passed.
  bool StepUntil(const std::function<bool()>& pred, double seconds = 20.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
      world->Step(1.0f / 60.0f);
      if (pred()) return true;
      if (qv::platform::Platform::Device().IsQuitRequested()) return pred();
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Settle(double seconds = 0.5) {
    StepUntil([] { return false; }, seconds);
  }
  // The character stands two metres before the NPC, seen by the camera, and taps the button of the
  // NPC's menu ("Guide_Talk" or "Guide_Function").
  void Visit(const std::string& key, const char* guide) {
    qv::Object* npc = Npc(key);
    ASSERT_NE(npc, nullptr) << key;
    const qv::Camera* camera = qv::Camera::main();
    qv::Vec3 back = camera ? camera->object()->forward() : qv::Vec3{0, 0, 1};
    back.y = 0;
    if (back.Length() < 1e-3f) back = {0, 0, 1};
    const qv::Vec3 at = npc->position() - back.Normalized() * 2.0f;
    auto* me =
        Global::MainCharObject.get() ? Global::MainCharObject->GetComponent<Character_Object>() : nullptr;
    ASSERT_NE(me, nullptr);
    if (qv::NavMeshAgent* agent = me->m_NavMeshAgent.get()) {
      agent->Warp(at);
    } else {
      me->object()->SetPosition(at);
    }
    auto* placed = npc->GetComponent<NPC_Object>();
    ASSERT_NE(placed, nullptr);
    const std::string button = std::string(guide) + "/Button";
    ASSERT_TRUE(StepUntil(
        [&] {
          qv::Object* menu = placed->m_PopupMenu.get();
          qv::Object* b = menu ? menu->FindChild(button) : nullptr;
          return b && b->activeInHierarchy();
        },
        5))
        << key << " shows no " << guide;
    ASSERT_TRUE(Tap(placed->m_PopupMenu->FindChild(button)));
  }

  // The live NPC of that key; nullptr before it appeared or once it died.
  static qv::Object* Npc(const std::string& key) {
    NPC_Manager* npcs = NPC_Manager::Instance();
    return npcs ? npcs->AZ_GetNPCGameObjectFromKeyID(key) : nullptr;
  }
  // The basic attack at a wolf, three hits at most, then its death awaited.
  void KillWolf(const std::string& key) {
    ASSERT_NE(Npc(key), nullptr) << key;
    for (int i = 0; i < 3 && Npc(key); ++i) {
      ClientSocket::GetInstance()->ReqSkill(PlayerInfo::keyId, key, 1101, i == 0);
      Settle(0.2);
    }
    ASSERT_TRUE(StepUntil([&] { return Npc(key) == nullptr; }, 5)) << key << " dies";
  }
  // The day's attendance book opens by itself at zone entry and takes the taps on the screen
  // beneath it: closed as the player closes it, for a road that goes on past it.
  void CloseTheDaysBook() {
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Event_RollBook/Contents/Btn_Close") != nullptr; }, 10))
        << "the day's book at zone entry";
    Settle(0.3);
    ASSERT_TRUE(Tap(Canvas("Wnd_Event_RollBook/Contents/Btn_Close")));
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Event_RollBook") == nullptr; }, 3));
  }
  // The box of received items covers the screen until its OK, as a player taps it.
  void TakeReceived() {
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Package_Item/Btn_OK") != nullptr; }, 3))
        << "the received box";
    Settle(0.3);
    ASSERT_TRUE(Tap(Canvas("Wnd_Package_Item/Btn_OK")));
  }
  // The first active object of that name anywhere below the roots of the scene.
  static qv::Object* Active(std::string_view name) {
    for (qv::Object* root : qv::World::Current()->Roots()) {
      if (!root->activeInHierarchy()) continue;
      if (root->name() == name) return root;
      if (qv::Object* o = root->FindDeep(name); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  static bool IsActive(std::string_view name) { return Active(name) != nullptr; }
  // Active `name` somewhere below the active object `under`.
  static qv::Object* ActiveIn(std::string_view under, std::string_view name) {
    qv::Object* parent = Active(under);
    qv::Object* o = parent ? parent->FindDeep(name) : nullptr;
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  // A backdrop on its way out: the screen's fade, or a window or box playing its closing.
  static bool Passing(const qv::Object* cover) {
    for (const qv::Object* a = cover; a; a = a->parent()) {
      if (a->name() == FX_FadeOut::kObjectName) return true;
      if (const auto* w = a->GetComponent<qv::screen::Window>(); w && w->closing()) return true;
    }
    return false;
  }
  // A tap on the object as the player makes it: one who waits while a backdrop on its way out
  // still takes every tap.
  bool Tap(qv::Object* o) {
    if (!o) return false;
    const std::string path = o->Path();
    StepUntil(
        [&] {
          const qv::Object* now = qv::Object::Find(path);
          const qv::Object* cover = now ? qv::GraphicRaycaster::CoveredBy(now) : nullptr;
          return !cover || !Passing(cover);
        },
        5);
    const qv::InputResult r = qv::Input::TapNow(path);
    EXPECT_TRUE(r.ok) << path << ": " << r.message;
    return r.ok;
  }

  // Plays an input script strictly, with the executable's bindings, until it ends or `seconds`
  // pass; its error lines (the first failed step ends it). The transcript gets its other lines.
  std::vector<std::string> PlayScript(const std::string& text, double seconds) {
    std::vector<std::string> errors;
    const qv::app::ScriptParse parsed = qv::app::ParseScript(text);
    EXPECT_TRUE(parsed.error.empty()) << parsed.error;
    qv::app::ScriptActions a = qv::app::GameScriptActions();
    a.report = [&](const std::string& line) {
      if (line.rfind("error", 0) == 0) errors.push_back(line);
      const auto space = line.find(' ');
      qv::Transcript::Emit(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
    };
    qv::app::ScriptRunner runner(parsed.commands, a, true);
    qv::Input::SetResultObserver([&runner](const qv::InputResult& r) {
      if (!r.ok) runner.InputFailed(r.message);
    });
    EXPECT_TRUE(StepUntil([&] { return !runner.Tick(qv::Time::time()) || runner.finished(); }, seconds));
    qv::Input::SetResultObserver(nullptr);
    return errors;
  }

  // The login scene up to the sign-in link: the download box answered, the bundles downloaded.
  void ReachSignIn() {
    world->LoadScene("Scene_Login");
    ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_Download"); }));
    ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_Download", "Btn_Ok")));
    ASSERT_TRUE(StepUntil([&] { return server->Count("checkversion") >= 1; }));
  }

  // A stored guest who agreed before, with `character` (standin::DemoWorld::NewCharacter) on the
  // server, signed in and started; the zone loads from here.
  void SignInAndStart(const std::string& guest, Json character) {
    StoreGuest(guest);
    AgreedBefore();
    server->Inspect([&](standin::World& w) { w.demo.AddCharacter(guest, std::move(character)); });
    ReachSignIn();
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
    Settle(0.3);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  }

  // The route breaks: the lost-link box opens and its button, once pressable, reconnects to the
  // main server.
  void BreakRouteAndReconnect() {
    server->ResetSessions();
    ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_Disconnect"); }));
    ASSERT_TRUE(StepUntil([] {
      qv::Object* b = ActiveIn("Wnd_Popup_Disconnect", "Btn_Connect");
      auto* button = b ? b->GetComponent<qv::Button>() : nullptr;
      return button && button->IsPressable();
    }));
    ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_Disconnect", "Btn_Connect")));
  }

  // After a relaunch: the login scene signs the stored guest in by itself (the bundles are the
  // device's already) and the latest played character starts.
  void SignInAndStartAgain() {
    world->LoadScene("Scene_Login");
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }, 60));
    Settle(0.3);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
  }

  // The popup of an item of the inventory's shown tab, opened by a tap on its slot.
  Wnd_ItemDetail* OpenDetail(const MyItemInfoPtr& item) {
    qv::Object* slot = SlotOf(item);
    EXPECT_NE(slot, nullptr) << (item ? item->ID : 0);
    if (!slot || !Tap(slot)) return nullptr;
    EXPECT_TRUE(StepUntil([] { return Canvas(Wnd_ItemDetail::kInventoryName) != nullptr; }, 3));
    qv::Object* detail = Canvas(Wnd_ItemDetail::kInventoryName);
    Settle(0.2);
    return detail ? detail->GetComponent<Wnd_ItemDetail>() : nullptr;
  }

  // ---- Reading ----

  // That path under the in-game canvas; nullptr without it.
  static qv::Object* Canvas(std::string_view path) {
    qv::Object* canvas = qv::Object::Find("Canvas_InGame");
    return canvas ? canvas->FindChild(path) : nullptr;
  }
  // The first inventory item of that table id; nullptr without one.
  static MyItemInfoPtr Carried(int id) {
    for (const MyItemInfoPtr& i : PlayerInfo::Inventory)
      if (i && i->ID == id) return i;
    return nullptr;
  }
  // The inventory grid's slot showing that item on the shown tab; nullptr when none does.
  static qv::Object* SlotOf(const MyItemInfoPtr& item) {
    qv::Object* content = Canvas("Wnd_Inventory/ItemGroup/Contents");
    if (!content || !item) return nullptr;
    for (qv::Object* slot : content->children()) {
      auto* w = slot->activeInHierarchy() ? slot->GetComponent<UI_ItemInven>() : nullptr;
      if (w && w->m_MyItemInfo == item) return slot;
    }
    return nullptr;
  }

  Json LastReceived(std::string_view type) const {
    auto lines = server->Received(type);
    return lines.empty() ? Json() : Json::parse(lines.back().text, nullptr, false);
  }
  // Transcript lines of one kind, without their time stamps.
  static std::vector<std::string> Lines(std::string_view kind) {
    std::vector<std::string> out;
    const std::string marker = " " + std::string(kind) + " ";
    for (const std::string& line : qv::Transcript::Lines()) {
      const auto at = line.find(marker);
      if (at != std::string::npos && at < 10) out.push_back(line.substr(at + marker.size()));
    }
    return out;
  }
  static bool HasLine(std::string_view kind, std::string_view fragment) {
    for (const std::string& l : Lines(kind)) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  // Transcript "npc" lines of the key that end so.
  static int NpcLines(const std::string& key, const std::string& ending) {
    int n = 0;
    for (const std::string& l : Lines("npc")) {
      if (l.rfind(key + " ", 0) == 0 && l.size() >= ending.size() &&
          l.compare(l.size() - ending.size(), ending.size(), ending) == 0)
        ++n;
    }
    return n;
  }

  // Index of the first whole transcript line from `from` on containing the fragment; -1 when none.
  static int IndexOf(std::string_view fragment, int from = 0) {
    const auto lines = qv::Transcript::Lines();
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < lines.size(); ++i) {
      if (lines[i].find(fragment) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }

  testsupport::TempDir home;
  std::unique_ptr<qv::World> world;
  standin::ContentFolder content;
  std::unique_ptr<standin::Server> server;
};

}  // namespace e2e
