#pragma once
// A zone's screen ("Canvas_InGame", tagged "Canvas") with the boxes' templates from the "ui" bundle
// packed from data/bundles/ui, the game state reset around every test, and on request a stand-in
// game server whose link lets the test read what the boxes sent (the transcript's "send" lines).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/register.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/anim/register.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "screen/register_boxes.h"
#include "screen/register_notices.h"
#include "standin/server.h"
#include "support/temp_dir.h"

namespace boxes_testing {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using Scratch = testsupport::TempDir;
using testsupport::WriteFile;

// A folder removed when the test binary ends.
inline Scratch& ScratchDir() {
  static Scratch dir;
  return dir;
}

// Records the calls by name that the boxes make on the windows of other parts of the game.
class CallProbe : public qv::Component {
  QV_COMPONENT(CallProbe)
 public:
  static void Methods(qv::MethodTable<CallProbe>& m) {
    m.Add<&CallProbe::Plain<0>>("AZ_CancelAutoCombat");
    m.Add<&CallProbe::Plain<1>>("AZ_CancelAutoQuest");
    m.Add<&CallProbe::Plain<2>>("AZ_OnClick_Close");
    m.Add<&CallProbe::Plain<3>>("AZ_DestroySubQuestList");
    m.Add<&CallProbe::Plain<4>>("AZ_Network_ReqCreateGuild");
    m.Add<&CallProbe::Plain<5>>("AZ_Confirm_MoveGoldPortal");
    m.Add<&CallProbe::WithText>("AZ_Netwrok_ReqGuildJoin");
    m.Add<&CallProbe::WithBool>("AZ_SetIsFromMenu");
    m.Add<&CallProbe::WithJson<0>>("AZ_SetSubQuestInfo");
    m.Add<&CallProbe::WithJson<1>>("PurchaseProduct");
  }
  static constexpr const char* kNames[] = {"AZ_CancelAutoCombat",       "AZ_CancelAutoQuest",
                                           "AZ_OnClick_Close",          "AZ_DestroySubQuestList",
                                           "AZ_Network_ReqCreateGuild", "AZ_Confirm_MoveGoldPortal"};
  template <int N>
  void Plain() {
    calls.push_back(kNames[N]);
  }
  void WithText(std::string text) { calls.push_back("AZ_Netwrok_ReqGuildJoin " + text); }
  void WithBool(bool on) { calls.push_back(std::string("AZ_SetIsFromMenu ") + (on ? "true" : "false")); }
  template <int N>
  void WithJson(qv::JsonPtr args) {
    calls.push_back(std::string(N == 0 ? "AZ_SetSubQuestInfo " : "PurchaseProduct ") +
                    (args ? args->dump() : "null"));
  }
  std::vector<std::string> calls;
};

// The shipped "ui" sources plus a stand-in shop window that records its calls, packed once per run.
inline const std::string& PackedUi() {
  static const std::string file = [] {
    const fs::path src = ScratchDir().path() / "ui_src";
    std::error_code ec;
    fs::copy(qv::build_paths::DataDir() + "/bundles/ui", src, fs::copy_options::recursive, ec);
    if (ec) return std::string();
    WriteFile(src / "Prefab/Wnd/Wnd_Shop_N.prefab.json", R"({"name": "Wnd_Shop_N",
      "components": [{"type": "CallProbe"}], "children": [
      {"name": "Shop", "children": [{"name": "Top_Tab", "children": [
        {"name": "Btn_Tab_Normal", "components": [{"type": "Toggle", "isOn": true}]},
        {"name": "Btn_Tab_PackageShop", "components": [{"type": "Toggle"}]}]}]}]})");
    // Windows of the kit's own tests: a box on the shared controller, one whose closing clip has no
    // end event, one whose end event nobody answers, one without any animation, one lacking the
    // child its class binds, and a window.
    const std::string shared = R"({"type": "Animator", "controllerPath": "Assets/Data/ui/Anim/UI_Window.controller"})";
    auto inlineController = [](const std::string& disappear) {
      return R"({"type": "Animator", "controller": {"parameters": [{"name": "Appear", "type": "trigger"},
        {"name": "Disappear", "type": "trigger"}], "states": [{"name": "Idle", "length": 1, "loop": true},
        {"name": "Appear", "length": 0.2}, )" + disappear + R"(], "transitions": [
        {"to": "Appear", "conditions": ["Appear"]}, {"to": "Disappear", "conditions": ["Disappear"]}]}})";
    };
    const std::string body = R"("children": [{"name": "Contents", "children": [{"name": "Text",
      "components": [{"type": "Text", "text": "asks"}]}]}, {"name": "Btn_Ok", "components": [{"type": "Button",
      "onClick": [{"target": "..", "method": "AZ_OnOk"}]}], "children": [{"name": "Text",
      "components": [{"type": "Text", "text": "OK"}]}]}])";
    auto kitTemplate = [&](const std::string& name, const std::string& components, const std::string& children) {
      WriteFile(src / "Prefab/Wnd" / (name + ".prefab.json"),
                R"({"name": ")" + name + R"(", "position": [5, 6, 0], "scale": [2, 2, 2], "components": [)" +
                    components + "], " + children + "}");
    };
    kitTemplate("Kit_Box", shared + R"(, {"type": "KitBox"})", body);
    kitTemplate("Kit_Timed", inlineController(R"({"name": "Disappear", "length": 0.4})") + R"(, {"type": "KitBox"})",
                body);
    kitTemplate("Kit_Deaf",
                inlineController(R"({"name": "Disappear", "length": 0.3,
                  "events": [{"time": 0.3, "method": "Kit_NobodyHome"}]})") + R"(, {"type": "KitBox"})",
                body);
    kitTemplate("Kit_Plain", R"({"type": "KitBox"})", body);
    kitTemplate("Kit_Unbound", R"({"type": "KitBox"})", R"("children": [])");
    kitTemplate("Kit_Window", R"({"type": "KitWindow"})",
                R"("children": [{"name": "Contents", "children": [{"name": "Text",
                  "components": [{"type": "Text", "text": "shows"}]}]}])");
    const fs::path out = ScratchDir().path() / "ui";
    if (!qv::PackBundle(src.string(), "ui", out.string())) return std::string();
    return out.string();
  }();
  return file;
}

// Game time reached by stepping 60 frames a second.
inline void StepTo(qv::World& world, double gameTime) {
  while (qv::Time::time() < gameTime - 1e-6) world.Step(1.0f / 60.0f);
}

inline std::string TextOf(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  const auto* t = o ? o->GetComponent<qv::Text>() : nullptr;
  return t ? t->text() : "<no text>";
}

inline bool Shown(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o && o->activeInHierarchy();
}

// A press on the button at path, as the player makes it: false when it did not reach the button.
inline bool Press(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  auto* b = o ? o->GetComponent<qv::Button>() : nullptr;
  return b && b->Click();
}

inline bool Pressable(qv::Object* root, std::string_view path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  auto* b = o ? o->GetComponent<qv::Button>() : nullptr;
  return b && b->IsPressable();
}

inline std::string StateOf(qv::Object* box) {
  auto* animator = box ? box->GetComponent<qv::Animator>() : nullptr;
  return animator ? animator->GetCurrentState().name : "<no animator>";
}

inline qv::platform::StandInDevice& Device() {
  return qv::platform::Platform::StandIn().device;
}

class BoxesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& build = qv::platform::BuildSettings::Mutable();
    build.storePageUrl = "https://store.test/app";
    build.secondStorePageUrl = "https://second-store.test/app";
    build.communityPageUrl = "https://community.test/";
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::WallClock::SetLocalOffsetMinutes(540);
    qv::WallClock::SetFixed(*qv::DateTime::Make(2024, 2, 9, 3, 0, 0));  // 12:00 in Korea
    qv::Transcript::SetSink([](const std::string&) {});
    ClientSocket::hooks() = {};
    qv::RegisterUiComponents();
    qv::RegisterAnimAudioComponents();
    qv::InstallAssetResolvers();
    RegisterCoreComponents();
    RegisterBoxComponents();
    RegisterScreenComponents();
    qv::ComponentRegistry::Register<CallProbe>();
    ClientSocket::SetHeartbeatInterval(3600);  // no heartbeat in the way of long countdowns
    ClientSocket::SetConnectTimeout(2);

    const std::string& bundle = PackedUi();
    ASSERT_FALSE(bundle.empty());
    ASSERT_TRUE(Global::RegisterAssetBundle("ui", bundle));

    canvas_ = qv::Object::Create("Canvas_InGame");
    canvas_->SetTag("Canvas");
    canvas_->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
  }

  void TearDown() override {
    world.reset();  // closes the link without running game code
    server_.reset();
  }

  // A stand-in server that answers nothing; the socket connects to it as its main server.
  void StartServer() {
    standin::Options o;
    o.demoWorld = false;
    server_ = standin::Server::Start(o);
    ASSERT_NE(server_, nullptr);
    server_->On("*", [](standin::Session&, const Json&) {});
    ClientSocket::SetMainServer("127.0.0.1", server_->mainPort());
  }
  // The link through which the boxes' requests go out.
  void Link() {
    StartServer();
    ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
  }

  // Messages sent since the link opened, as {"type", "data"}, without the link's own.
  static std::vector<Json> Sent() {
    std::vector<Json> out;
    for (const std::string& line : qv::Transcript::Lines()) {
      const auto at = line.find(" send ");
      if (at == std::string::npos) continue;
      Json m = Json::parse(line.substr(at + 6), nullptr, false);
      if (!m.is_object()) continue;
      const std::string type = m.value("type", "");
      if (type == "initchar" || type == "checkversion" || type == "alive") continue;
      out.push_back(std::move(m));
    }
    return out;
  }
  static std::vector<std::string> SentTypes() {
    std::vector<std::string> out;
    for (const Json& m : Sent()) out.push_back(m.value("type", ""));
    return out;
  }

  std::vector<std::string> BoxLines() const {
    std::vector<std::string> out;
    for (const std::string& line : qv::Transcript::Lines()) {
      const auto at = line.find(" box ");
      if (at != std::string::npos) out.push_back(line.substr(at + 5));
    }
    return out;
  }

  // Steps frames (sleeping a little between them) until pred holds or `seconds` of real time
  // passed: for what the network or the content folder does on their own threads.
  bool StepUntil(const std::function<bool()>& pred, double seconds = 5.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
      world->Step(1.0f / 60.0f);
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  std::unique_ptr<qv::World> world = std::make_unique<qv::World>();
  std::unique_ptr<standin::Server> server_;
  qv::Object* canvas_ = nullptr;

 private:
};

}  // namespace boxes_testing
