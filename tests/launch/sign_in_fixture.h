#pragma once
// A login canvas with the sign-in panel and the screens the sign-in switches, a controller on
// "LoginSystem" that forwards to the sign-in road, the screens' call probes, and the stand-in game
// server with its demo world on loopback, on the screen harness.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "engine/world.h"
#include "launch/character_list.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "standin/content_folder.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace launch_testing {

using namespace testsupport;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The login controller's sign-in operations, as the real controller forwards them.
class ControllerProbe : public qv::Component {
  QV_COMPONENT(ControllerProbe)
 public:
  static void Methods(qv::MethodTable<ControllerProbe>& m) {
    m.Add<&ControllerProbe::AZ_CompleteVersionCheck>("AZ_CompleteVersionCheck");
    m.Add<&ControllerProbe::OnLogin>("OnLogin");
    m.Add<&ControllerProbe::AZ_NetRevCharList>("AZ_NetRevCharList");
    m.Add<&ControllerProbe::AZ_HideTitleScreen>("AZ_HideTitleScreen");
  }
  void AZ_CompleteVersionCheck() {
    ++versionAccepted;
    SignIn::CompleteVersionCheck(*this);
  }
  void OnLogin(bool result) { SignIn::OnLogin(result); }
  void AZ_NetRevCharList(qv::JsonPtr reply) {
    if (reply) SignIn::NetRevCharList(*this, *reply);
  }
  qv::Sequence<> AZ_HideTitleScreen(float burn) { return SignIn::HideTitleScreen(burn); }
  int versionAccepted = 0;
};

// The call probe on the screens the sign-in talks to.
inline Json ScreenProbe() {
  return {{"type", "CallProbe"},
          {"answers",
           Json::array({"BurnOut", "AZ_StopStoryScroll", "AZ_SuccessCreateCharacter", "AZ_OnAccountMove"})}};
}

inline Json Screen(std::string_view name, Json children = Json::array(), bool active = false) {
  Json s = {{"name", std::string(name)},
            {"active", active},
            {"components", Json::array({{{"type", "RectTransform"}}})}};
  s["children"] = std::move(children);
  return s;
}

inline Json Leaf(std::string_view name, Json components = Json::array(), bool active = true) {
  return {{"name", std::string(name)}, {"active", active}, {"components", std::move(components)}};
}

inline Json Label(std::string_view name, std::string_view text) {
  return Leaf(name, Json::array({{{"type", "Text"}, {"text", std::string(text)}}}));
}

inline Json PanelButton(std::string_view name, std::string_view method, std::string_view label) {
  Json b = Leaf(
      name, Json::array({{{"type", "Button"},
                          {"onClick", Json::array({{{"target", ".."}, {"method", std::string(method)}}})}}}));
  b["children"] = Json::array({Label("Text", label)});
  return b;
}

// "Canvas_Login" as far as the sign-in uses it.
inline Json LoginCanvas() {
  Json title = Screen("Intro_Title",
                      Json::array({Leaf("BG", Json::array({ScreenProbe()})), Label("Logo_Tolmex", "Tolmex"),
                                   Label("Version", "v1.0.0"), Label("Logo_Quoravel", "Quoravel"),
                                   Label("Copyright", "(c) Tolmex Games")}),
                      true);
  Json story = Leaf("Story", Json::array(), true);
  story["children"] = Json::array({Leaf("BG1", Json::array({ScreenProbe()})),
                                   Leaf("BG2", Json::array({ScreenProbe()}), false),
                                   Label("Message", "story"), Leaf("Btn_Next"), Leaf("Btn_Prev")});
  Json update = Screen("Intro_UpdateAndStory", Json::array({story, Leaf("Download"), Leaf("Download_Bar")}));
  update["components"].push_back(ScreenProbe());
  Json panel = Screen("Intro_SelectID",
                      Json::array({PanelButton("Btn_GoogleID", "AZ_OnClick_GoogleID", "Google"),
                                   PanelButton("Btn_FacebookID", "AZ_OnClick_FacebookID", "Facebook"),
                                   PanelButton("Btn_Direct", "AZ_OnClick_Direct", "Direct"),
                                   PanelButton("Btn_GuestID", "AZ_OnClick_InputID", "Guest")}));
  panel["components"].push_back({{"type", "Intro_SelectID"}});
  Json create = Leaf("Btn_CharacterCreate", Json::array({{{"type", "Button"}, {"interactable", false}}}));
  Json right = Leaf("Right_Info");
  right["children"] = Json::array({create});
  Json customize = Screen("Intro_Customize", Json::array({right}));
  customize["components"].push_back(ScreenProbe());
  Json channel = Leaf("Noticetype_Normal",
                      Json::array({{{"type", "UI_NoticeGroup"}, {"m_NoticeType", "Normal"}}}), false);
  channel["children"] = Json::array({Label("Message", "")});
  Json notices = Leaf("NoticeGroup");
  notices["children"] = Json::array({channel});
  Json canvas = {{"name", "Canvas_Login"},
                 {"tag", "Canvas"},
                 {"components", Json::array({{{"type", "RectTransform"}}})}};
  canvas["children"] = Json::array({title, update, panel, Screen("Intro_SelectCharacter"),
                                    Screen("Intro_SelectClass"), customize, notices});
  return canvas;
}

inline bool Shown(std::string_view screen) {
  return SignIn::IsShown(screen);
}

inline bool Pressable(std::string_view path) {
  qv::Object* o = SignIn::Screen(path);
  auto* b = o ? o->GetComponent<qv::Button>() : nullptr;
  return b && b->IsPressable();
}

class SignInTest : public testsupport::ScreenHarness {
 protected:
  // The login canvas is built by the test (BuildScene).
  Screen Build() const override { return {true, {}, false}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    ASSERT_TRUE(qv::Preferences::Open((home_ / "prefs.sqlite").string()));
    qv::ComponentRegistry::Register<ControllerProbe>();
    Configure([](qv::platform::Settings&) {});
    // Notice pictures ask the content folder; it has none of them.
    ASSERT_TRUE(content.Start({(home_ / "no-bundles").string(), qv::platform::BuildSettings::Get().version}));
    qv::platform::BuildSettings::Mutable().contentBaseUrl = content.baseUrl();
    StartServer(true);
  }

  void TearDown() override {
    ScreenHarness::TearDown();  // closes the link
    content.Stop();
    qv::Preferences::Close();  // before the home folder goes
  }

  // Fresh stand-ins with these settings changed.
  void Configure(const std::function<void(qv::platform::Settings&)>& change) {
    qv::platform::Settings s;
    change(s);
    qv::platform::Platform::Configure(s, home_.path().string());
  }

  void TestBuild() {
    auto& b = qv::platform::BuildSettings::Mutable();
    b.applicationIdentifier = b.testApplicationIdentifier;
  }

  // The login scene's objects: the canvas and the controller, and the game service made the
  // platform's social service as the controller's start does.
  void BuildScene() {
    auto& games = qv::platform::Platform::GameService();
    games.Initialize();
    games.Activate();
    canvas = qv::Assets::Instantiate(LoginCanvas());
    ASSERT_NE(canvas, nullptr);
    qv::Object* c = qv::Object::Create("LoginSystem");
    controller = c->AddComponent<ControllerProbe>();
  }

  // What the connection step does once the update is over.
  void Connect() { ClientSocket::GetInstance()->InitSocket(); }

  // A stored guest account, as the record of an earlier run left it.
  void StoreGuest(const std::string& id) {
    PlayerInfo::UserID = id;
    PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Guest;
  }

  std::size_t Sent(std::string_view type) const { return server->Count(type); }
  bool WaitSent(std::string_view type, std::size_t n = 1) {
    return StepUntil([&] { return server->Count(type) >= n; });
  }
  Json LastReceived(std::string_view type) const {
    auto lines = server->Received(type);
    if (lines.empty()) return Json();
    return Json::parse(lines.back().text, nullptr, false);
  }
  testsupport::TempDir home_;
  std::unique_ptr<standin::Server>& server = server_;  // with the demo world
  standin::ContentFolder content;
  qv::Object* canvas = nullptr;
  ControllerProbe* controller = nullptr;
};

}  // namespace launch_testing
