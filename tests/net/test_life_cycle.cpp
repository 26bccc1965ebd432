// The client socket's own life: one instance across scenes, a fresh one after a destroy, the link
// closed with it, and the low-memory release it registers for.
#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "net_fixture.h"
#include "platform/standins.h"
#include "support/temp_dir.h"

namespace net_test {
namespace {

class LifeCycle : public NetTest {
 protected:
  int SocketObjects() const { return WindowCount("ClientSocket"); }
};

TEST_F(LifeCycle, OneInstanceOutlivesSceneLoadsWithItsLink) {
  qv::SceneRegistry::Register("LifeCycle_Next", [](std::string_view) { qv::Object::Create("NextThing"); });
  qv::Object::Create("FirstThing");
  ASSERT_TRUE(ConnectMain());
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    world_->LoadScene("LifeCycle_Next");
    Step(2);
    EXPECT_EQ(qv::Object::Find("FirstThing"), nullptr);  // the scene did change
    EXPECT_NE(qv::Object::Find("NextThing"), nullptr);
    EXPECT_EQ(ClientSocket::Instance(), socket_);
    EXPECT_EQ(ClientSocket::GetInstance(), socket_);
    EXPECT_EQ(SocketObjects(), 1);
    EXPECT_TRUE(socket_->isConnected());
  }
  EXPECT_EQ(socket_->linkGeneration(), 1u);
}

TEST_F(LifeCycle, DestroyClosesTheLinkQuietlyAndTheNextAskMakesAFreshInstance) {
  ASSERT_TRUE(ConnectMain());
  ASSERT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 1; }, 3));
  qv::Object::Destroy(socket_->object());
  EXPECT_EQ(ClientSocket::Instance(), nullptr);
  EXPECT_TRUE(server_->WaitUntil([&] { return server_->openSessions() == 0; }, 3));
  Step(3);

  ClientSocket* fresh = ClientSocket::GetInstance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(ClientSocket::Instance(), fresh);
  EXPECT_EQ(SocketObjects(), 1);
  EXPECT_EQ(fresh->linkGeneration(), 0u);
  EXPECT_FALSE(fresh->isConnected());
  EXPECT_EQ(fresh->m_UserId, "1234");
  Step(3);
  EXPECT_EQ(LostLinkWindows(false), 0);  // a closed link is no lost one
}

TEST_F(LifeCycle, LowMemoryReleasesUnusedResourcesWhileTheInstanceLives) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Tables");
  std::ofstream(dir.path() / "Tables" / "Probe.json") << R"({"n": 1})";
  qv::Resources::SetRoots({dir.path().string()});
  auto& device = qv::platform::Platform::StandIn().device;
  auto cachedAfterNotice = [&] {
    std::weak_ptr<const qv::AssetData> cached = qv::Resources::Load("Tables/Probe");
    EXPECT_FALSE(cached.expired());  // held by the cache alone
    device.RaiseLowMemory();
    return !cached.expired();
  };
  EXPECT_FALSE(cachedAfterNotice());

  // Gone with the instance: the notice releases nothing any more.
  qv::Object::Destroy(socket_->object());
  Step();
  EXPECT_TRUE(cachedAfterNotice());
}

}  // namespace
}  // namespace net_test
