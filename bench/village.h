#pragma once
// The client as the executable runs it, for the benches that play in the village: its components,
// scenes and data, the stand-in content folder serving this build's packed bundles, the stand-in
// game server with its demo world, the platform stand-ins and the preferences in a scratch home
// folder. Enter signs a stored guest in (the terms agreed before) and starts the given character
// into its zone, as a returning player does.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include <unistd.h>

#include "app/game_registry.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resets.h"
#include "engine/world.h"
#include "launch/register.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "standin/content_folder.h"
#include "standin/server.h"
#include "standin/world.h"
#include "world/npc/npc_manager.h"

namespace bench_village {

class Village {
 public:
  Village() {
    home_ = std::filesystem::temp_directory_path() / ("qv_bench_village_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
  }
  ~Village() {
    world_.reset();
    server_.reset();
    content_.Stop();
    qv::Http::Shutdown();
    qv::Preferences::Close();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  Village(const Village&) = delete;
  Village& operator=(const Village&) = delete;

  qv::World& world() { return *world_; }

  // Signs in and enters the zone of `character` (a stand-in character record); false with the reason.
  bool Enter(nlohmann::ordered_json character, std::string& why) {
    qv::Resets::RunAll();
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    world_ = std::make_unique<qv::World>();
    qv::Input::Install(*world_);
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    qv::app::RegisterEverything();
    RegisterLaunch();
    if (!qv::platform::BuildSettings::Load(qv::build_paths::DataDir())) return Fail(why, "no build settings");
    if (!content_.Start({qv::build_paths::BundlesDir(), qv::platform::BuildSettings::Get().version}))
      return Fail(why, "the content folder did not start");
    qv::platform::BuildSettings::Mutable().contentBaseUrl = content_.baseUrl();
    server_ = standin::Server::Start({});
    if (!server_) return Fail(why, "the stand-in server did not start");
    ClientSocket::SetMainServer("127.0.0.1", server_->mainPort());
    ClientSocket::SetHeartbeatInterval(3600);
    qv::platform::Platform::Configure(qv::platform::Settings{}, home_.string());
    Global::Reset();
    qv::Resources::SetRoots(qv::build_paths::ResourceRoots());
    qv::InstallAssetResolvers();
    if (!qv::Preferences::Open((home_ / "prefs.sqlite").string())) return Fail(why, "no preference store");

    // A stored guest who agreed before, with the character on the server.
    PlayerInfo::UserID = "guest-bench";
    PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Guest;
    PlayerInfo::StoreSettingsRecord();
    PlayerInfo::Reset();
    qv::Preferences::SetInt("TOC_Agree", 1);
    qv::Preferences::Save();
    server_->Inspect([&](standin::World& w) { w.demo.AddCharacter("guest-bench", std::move(character)); });

    world_->LoadScene("Scene_Login");
    if (!StepUntil([] { return Active("Wnd_Popup_Download") != nullptr; }, 30) ||
        !Tap(Under("Wnd_Popup_Download", "Btn_Ok")))
      return Fail(why, "no download box");
    if (!StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }, 60))
      return Fail(why, "no character list");
    StepFor(0.3);
    if (!Tap(Under("Intro_SelectCharacter", "Btn_StartGame"))) return Fail(why, "no start button");
    if (!StepUntil(
            [] {
              return Global::MainCharObject.get() && qv::Object::Find("Canvas_InGame/Joypad") &&
                     qv::Object::Find("Canvas_InGame/ActionBtn") && NPC_Manager::Instance();
            },
            60))
      return Fail(why, "the zone did not load");
    StepFor(2);  // the arrival's notices and boxes
    CloseWindows();
    return true;
  }

  // Frames of 1/60 s until `done` holds or `seconds` of real time passed; a little sleep between
  // frames while the stand-in has to answer (the link and the content folder are threads of their
  // own).
  bool StepUntil(const std::function<bool()>& done, double seconds, bool sleep = true) {
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
      world_->Step(1.0f / 60);
      if (done()) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      if (sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void StepFor(double seconds) {
    StepUntil([] { return false; }, seconds);
  }
  void Step() { world_->Step(1.0f / 60); }

  // The first active object of that name below the scene's roots.
  static qv::Object* Active(std::string_view name) {
    for (qv::Object* root : qv::World::Current()->Roots()) {
      if (!root->activeInHierarchy()) continue;
      if (root->name() == name) return root;
      if (qv::Object* o = root->FindDeep(name); o && o->activeInHierarchy()) return o;
    }
    return nullptr;
  }
  static qv::Object* Under(std::string_view parent, std::string_view name) {
    qv::Object* p = Active(parent);
    qv::Object* o = p ? p->FindDeep(name) : nullptr;
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  static bool Tap(qv::Object* o) { return o && qv::Input::TapNow(o->Path()).ok; }

 private:
  static bool Fail(std::string& why, std::string what) {
    why = std::move(what);
    return false;
  }
  // The boxes the arrival opens by itself (the attendance book and the like), closed as a player
  // closes them.
  void CloseWindows() {
    for (int round = 0; round < 5; ++round) {
      qv::Object* book = qv::Object::Find("Canvas_InGame/Wnd_Event_RollBook");
      if (!book || !book->activeInHierarchy()) break;
      Tap(book);
      StepFor(0.5);
      Tap(qv::Object::Find("Canvas_InGame/Wnd_Event_RollBook/Contents/Btn_Close"));
      StepFor(0.5);
    }
  }

  std::filesystem::path home_;
  std::unique_ptr<qv::World> world_;
  standin::ContentFolder content_;
  std::unique_ptr<standin::Server> server_;
};

}  // namespace bench_village
