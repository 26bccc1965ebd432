#pragma once
// A world with the client socket and a stand-in server on loopback, a lost-link hook that records
// which window the protocol asked for, and helpers that drive frames while the network works.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "standin/server.h"

namespace net_test {

using Json = nlohmann::ordered_json;

// Stands in for the windows and screens that the protocol calls by name.
class PopupProbe : public qv::Component {
  QV_COMPONENT(PopupProbe)
 public:
  static void Methods(qv::MethodTable<PopupProbe>& m) {
    m.Add<&PopupProbe::AZ_OnConnected>("AZ_OnConnected");
    m.Add<&PopupProbe::AZ_RemoveAll>("AZ_RemoveAll");
  }
  void AZ_OnConnected() { ++connectedCalls; }
  void AZ_RemoveAll() { ++removeAllCalls; }
  int connectedCalls = 0;
  int removeAllCalls = 0;
};

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerInfo::UserID = "stored-account";  // no sign-in panel unless a test asks for it
    ClientSocket::hooks().openLostLinkWindow = [this](bool shutDown) {
      lostLinkWindows_.push_back(shutDown);
    };
    qv::ComponentRegistry::Register<PopupProbe>();
    world_ = std::make_unique<qv::World>();
    server_ = standin::Server::Start(ServerOptions());
    ASSERT_NE(server_, nullptr);
    server_->On("*", [](standin::Session&, const Json&) {});  // requests go unanswered, quietly
    ClientSocket::SetMainServer("127.0.0.1", server_->mainPort());
    socket_ = ClientSocket::GetInstance();
  }

  void TearDown() override {
    world_.reset();  // closes the link
    server_.reset();
  }

  // The demo world stays out of the way: only scripted answers and "alive" come back.
  virtual standin::Options ServerOptions() {
    standin::Options o;
    o.demoWorld = false;
    return o;
  }

  // A handler for `key` that only this test uses.
  void Handle(const std::string& key, MessageHandler fn) {
    ASSERT_TRUE(MessageCatalog::Register(key, std::move(fn)));
  }
  // Collects the payloads of `key` in arrival order.
  std::shared_ptr<std::vector<Json>> Collect(const std::string& key) {
    auto list = std::make_shared<std::vector<Json>>();
    Handle(key, [list](ClientSocket&, const Json& data) { list->push_back(data); });
    return list;
  }

  bool ConnectMain() { return socket_->Connect("127.0.0.1", server_->mainPort()); }

  // Real-time wait for something the network does.
  static bool WaitFor(const std::function<bool()>& pred, double seconds = 3.0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool WaitQueued(std::size_t n, double seconds = 3.0) {
    return WaitFor([&] { return socket_->queuedMessages() >= n; }, seconds);
  }
  // Waits until the client noticed the server closed the link.
  bool WaitLinkDown(double seconds = 3.0) {
    return WaitFor([&] { return !socket_->isConnected(); }, seconds);
  }

  void Step(int frames = 1, float seconds = 1.0f / 60.0f) { world_->StepFrames(frames, seconds); }
  // Steps frames (sleeping a little between them) until pred holds or `seconds` of real time passed.
  bool StepUntil(const std::function<bool()>& pred, double seconds = 3.0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
      Step();
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Live objects of that name in the world.
  int WindowCount(const std::string& name) const {
    int n = 0;
    for (qv::Object* root : world_->Roots()) {
      std::function<void(qv::Object*)> visit = [&](qv::Object* o) {
        if (o->name() == name && !o->destroyed()) ++n;
        for (qv::Object* c : o->children()) visit(c);
      };
      visit(root);
    }
    return n;
  }
  // How often the protocol asked for the lost-link pop-up (false) or the maintenance box (true).
  int LostLinkWindows(bool shutDown) const {
    int n = 0;
    for (bool asked : lostLinkWindows_) n += asked == shutDown ? 1 : 0;
    return n;
  }

  std::unique_ptr<qv::World> world_;
  std::unique_ptr<standin::Server> server_;
  ClientSocket* socket_ = nullptr;
  std::vector<bool> lostLinkWindows_;
};

inline std::string Envelope(std::string_view type, const Json& data) {
  Json env = Json::object();
  env["type"] = std::string(type);
  env["data"] = data;
  return env.dump();
}

}  // namespace net_test
