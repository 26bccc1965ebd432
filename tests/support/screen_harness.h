#pragma once
// What a window's test needs, on the shared test main (which resets and registers everything before
// each test): a world with injected input, the built-in resources, the "ui" bundle packed once from
// data/bundles/ui with the test's extra templates, a zone's screen "Canvas_InGame", a stand-in game
// server on request, the lines sent and the transcript lines by kind, and stepping to a game time
// or until a condition holds. A new window's test:
//
//   class MyWindowTest : public testsupport::ScreenHarness {};
//   TEST_F(MyWindowTest, Opens) {
//     auto* w = Wnd_My::Open();
//     Step();
//     EXPECT_EQ(Lines("box"), std::vector<std::string>{"Wnd_My: ..."});
//   }
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "standin/server.h"
#include "support/call_probe.h"
#include "support/temp_dir.h"

namespace testsupport {

// ---- Widgets by path, as the player sees them ----------------------------------------------

inline std::string TextOf(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  const auto* t = o ? o->GetComponent<qv::Text>() : nullptr;
  return t ? t->text() : "<no text>";
}

inline std::string SpriteOf(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  const auto* i = o ? o->GetComponent<qv::Image>() : nullptr;
  return i ? i->sprite() : "<no image>";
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

inline void SetToggle(qv::Object* root, std::string_view path, bool on) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* t = o ? o->GetComponent<qv::Toggle>() : nullptr) t->SetIsOn(on);
}

// The current state of the object's animator.
inline std::string StateOf(qv::Object* obj) {
  auto* animator = obj ? obj->GetComponent<qv::Animator>() : nullptr;
  return animator ? animator->GetCurrentState().name : "<no animator>";
}

inline qv::platform::StandInDevice& Device() {
  return qv::platform::Platform::StandIn().device;
}

// ---- The transcript ---------------------------------------------------------------------------

// The texts of the transcript lines of one kind ("box", "window", "notice", "send"...), in order.
inline std::vector<std::string> Lines(std::string_view kind) {
  std::vector<std::string> out;
  const std::string mark = " " + std::string(kind) + " ";
  for (const std::string& line : qv::Transcript::Lines())
    if (const auto at = line.find(mark); at != std::string::npos)
      out.push_back(line.substr(at + mark.size()));
  return out;
}

// The messages sent, as {"type", "data"}, without the link's own ("checkversion", "initchar",
// "alive").
inline std::vector<nlohmann::ordered_json> Sent() {
  std::vector<nlohmann::ordered_json> out;
  for (const std::string& line : Lines("send")) {
    auto m = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!m.is_object()) continue;
    const std::string type = m.value("type", "");
    if (type == "initchar" || type == "checkversion" || type == "alive") continue;
    out.push_back(std::move(m));
  }
  return out;
}

inline std::vector<std::string> SentTypes() {
  std::vector<std::string> out;
  for (const auto& m : Sent()) out.push_back(m.value("type", ""));
  return out;
}

// ---- The "ui" bundle --------------------------------------------------------------------------

// Files added to the bundle's sources: path below the bundle folder, and the file's text; an empty
// text takes the shipped file away.
using UiFiles = std::vector<std::pair<std::string, std::string>>;

// The shipped "ui" sources plus `extra`, packed once per set of extra files in a test binary; the
// file's path, empty when it did not pack.
inline const std::string& PackedUi(const UiFiles& extra = {}) {
  static TempDir dir;
  static std::map<UiFiles, std::string> packed;
  if (auto it = packed.find(extra); it != packed.end()) return it->second;
  namespace fs = std::filesystem;
  const fs::path src = dir / ("src" + std::to_string(packed.size()));
  std::error_code ec;
  fs::copy(qv::build_paths::DataDir() + "/bundles/ui", src, fs::copy_options::recursive, ec);
  for (const auto& [path, text] : extra) {
    if (text.empty()) {
      std::error_code gone;
      fs::remove(src / path, gone);
    } else {
      WriteFile(src / path, text);
    }
  }
  const std::string out = (dir / ("ui" + std::to_string(packed.size()))).string();
  const bool ok = !ec && qv::PackBundle(src.string(), "ui", out);
  return packed[extra] = ok ? out : std::string();
}

// ---- The harness ------------------------------------------------------------------------------

class ScreenHarness : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  // What the harness builds for a fixture.
  struct Screen {
    bool ui = true;            // the "ui" bundle open
    UiFiles uiFiles;           // added to its shipped sources
    bool inGameCanvas = true;  // a zone's screen "Canvas_InGame", tagged "Canvas"
  };
  virtual Screen Build() const { return {}; }

  void SetUp() override {
    const Screen screen = Build();
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::InstallAssetResolvers();
    CallProbe::Register();
    // The sent and received lines are written only while the transcript has a sink.
    qv::Transcript::SetSink([](const std::string&) {});
    ClientSocket::SetHeartbeatInterval(3600);  // no heartbeat in the way of long waits
    ClientSocket::SetConnectTimeout(2);
    if (screen.ui) {
      const std::string& bundle = PackedUi(screen.uiFiles);
      ASSERT_FALSE(bundle.empty()) << "the ui bundle did not pack";
      ASSERT_TRUE(Global::RegisterAssetBundle("ui", bundle));
    }
    world = std::make_unique<qv::World>();
    qv::Input::Install(*world);
    if (screen.inGameCanvas) {
      canvas_ = qv::Object::Create("Canvas_InGame");
      canvas_->SetTag("Canvas");
      canvas_->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    }
  }

  void TearDown() override {
    world.reset();  // closes the link without running game code
    server_.reset();
  }

  // A stand-in game server as the main server: the demo world, or one that answers nothing.
  void StartServer(bool demoWorld = false) {
    standin::Options o;
    o.demoWorld = demoWorld;
    server_ = standin::Server::Start(o);
    ASSERT_NE(server_, nullptr);
    if (!demoWorld) server_->On("*", [](standin::Session&, const nlohmann::ordered_json&) {});
    ClientSocket::SetMainServer("127.0.0.1", server_->mainPort());
  }
  // The link through which the windows' requests go out. It returns once the server holds the
  // link too: a push sent before its accept reaches nobody.
  void Link() {
    StartServer();
    ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort()));
    ASSERT_TRUE(server_->WaitUntil([&] { return server_->openSessions() > 0; }, 5)) << "the server's accept";
  }

  void Step(int frames = 1) { world->StepFrames(frames, kFrame); }
  // Game time reached, 60 frames a second.
  void StepTo(double gameTime) {
    while (qv::Time::time() < gameTime - 1e-6) world->Step(kFrame);
  }
  // Game time moves on by `seconds`.
  void StepGame(double seconds) { StepTo(qv::Time::time() + seconds); }
  // Frames, with a short sleep between them, until pred holds or `seconds` of real time passed: for
  // what the network or the content folder does on their own threads. `each` runs after every frame.
  bool StepUntil(const std::function<bool()>& pred, double seconds = 10.0,
                 const std::function<void()>& each = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    for (;;) {
      world->Step(kFrame);
      if (each) each();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Frames for a short real time, for "nothing more happens" checks.
  void Settle(double seconds = 0.3) {
    StepUntil([] { return false; }, seconds);
  }

  std::unique_ptr<qv::World> world;
  qv::Object* canvas_ = nullptr;
  std::unique_ptr<standin::Server> server_;
};

}  // namespace testsupport
