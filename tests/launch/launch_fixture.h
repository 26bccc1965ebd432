#pragma once
// The launch road as the client plays it: the first scene and "Scene_Login" from the shipped scene
// files, the built-in resources, the stand-in content folder on loopback serving three packed
// bundles ("character", "sound" and the shipped "ui") with their bundle list, the platform
// stand-ins with a device data folder in a temp dir and a stand-in game server that answers
// nothing, on the screen harness.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/asset_bundles.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/background.h"
#include "engine/display.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "launch/character_list.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "standin/content_folder.h"
#include "standin/server.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace launch_road_testing {

using namespace testsupport;

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Three bundle files and their list, packed once per test binary.
struct PackedBundles {
  testsupport::TempDir dir;
  fs::path served;     // <dir>/served/<name>
  fs::path resources;  // <dir>/resources/AssetBundles.json
  std::vector<qv::AssetBundleInfo> list;
};

inline const PackedBundles& Packed() {
  static PackedBundles p;
  static const bool packed = [] {
    const fs::path src = p.dir / "src";
    testsupport::WriteFile(src / "character/Prefab/Stone.prefab.json", R"({"name": "Stone"})");
    testsupport::WriteFile(src / "sound/Effect/Beep.wav.json", R"({"length": 0.25})");
    std::error_code ec;
    fs::copy(qv::build_paths::DataDir() + "/bundles/ui", src / "ui", fs::copy_options::recursive, ec);
    p.served = p.dir / "served";
    p.resources = p.dir / "resources";
    fs::create_directories(p.served, ec);
    fs::create_directories(p.resources, ec);
    auto records = qv::PackAllBundles(src.string(), p.served.string(), p.resources.string());
    if (records) p.list = *records;
    return records.has_value();
  }();
  (void)packed;
  return p;
}

// A listening socket that accepts connections into its backlog and never answers: a download from
// it stays under way.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback port nothing listens on.
inline int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

// The object at a path below "Canvas_Login" (hidden or not); nullptr without it.
inline qv::Object* InLogin(std::string_view path) {
  return SignIn::Screen(path);
}

class LaunchTest : public testsupport::ScreenHarness {
 protected:
  // The bundles come from the content folder; the scenes bring their own canvases.
  Screen Build() const override { return {false, {}, false}; }

  void SetUp() override {
    ASSERT_FALSE(Packed().list.empty()) << "the test bundles did not pack";
    ScreenHarness::SetUp();
    qv::platform::BuildSettings::Mutable().version = "1.0.0";
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources", Packed().resources.string()});
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    device_ = home_ / "device";
    fs::create_directories(device_);
    Configure([](qv::platform::Settings&) {});

    ASSERT_TRUE(folder_.Start({Packed().served.string(), "1.0.0"}));
    qv::platform::BuildSettings::Mutable().contentBaseUrl = folder_.baseUrl();
    StartServer();
  }

  void TearDown() override {
    world.reset();
    qv::Http::Shutdown();  // no download still running when the folder stops
    qv::Background::Shutdown();
    ScreenHarness::TearDown();
    folder_.Stop();
  }

  // Fresh platform stand-ins with these settings changed, the device's data folder in the temp dir;
  // Global back to its defaults with the language of the device.
  void Configure(const std::function<void(qv::platform::Settings&)>& change) {
    qv::platform::Settings s;
    change(s);
    qv::platform::Platform::Configure(s, device_.string());
    Global::Reset();
  }

  static const std::vector<qv::AssetBundleInfo>& List() { return Packed().list; }
  static std::string Hash(std::string_view name) {
    for (const auto& b : List())
      if (b.AssetBundleName == name) return b.Hash;
    return {};
  }
  static std::optional<std::string> StoredHash(std::string_view name) {
    const std::string key = "Bundle_" + std::string(name);
    if (!qv::Preferences::HasKey(key)) return std::nullopt;
    return qv::Preferences::GetString(key);
  }
  // The device already holds every bundle of the list, with its preference.
  void StoreAllBundles() {
    for (const auto& b : List()) {
      std::error_code ec;
      fs::copy_file(Packed().served / b.AssetBundleName, device_ / b.AssetBundleName,
                    fs::copy_options::overwrite_existing, ec);
      qv::Preferences::SetString("Bundle_" + b.AssetBundleName, b.Hash);
    }
    qv::Preferences::Save();
  }
  void AgreedBefore() {
    qv::Preferences::SetInt("TOC_Agree", 1);
    qv::Preferences::Save();
  }

  // Requests the content folder saw for bundle files, as bundle names, in arrival order.
  std::vector<std::string> BundleGets() const {
    std::vector<std::string> out;
    const std::string prefix = "GET /1.0.0/";
    for (const std::string& r : folder_.Requests())
      if (r.rfind(prefix, 0) == 0) out.push_back(r.substr(prefix.size()));
    return out;
  }

  // A fresh world for the next case of a table.
  void NewWorld() {
    qv::Input::Reset();
    world.reset();
    qv::MainThread::Clear();
    world = std::make_unique<qv::World>();
    qv::Input::Install(*world);
  }

  // Loads the login scene and steps to the end of the frame that builds it.
  void LoadLogin() {
    world->LoadScene("Scene_Login");
    world->Step(kFrame);
    ASSERT_NE(qv::Object::Find("Canvas_Login"), nullptr);
  }
  static bool QuitAsked() { return qv::platform::Platform::Device().IsQuitRequested(); }

  testsupport::TempDir home_;
  fs::path device_;
  standin::ContentFolder folder_;
};

}  // namespace launch_road_testing
