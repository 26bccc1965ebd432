#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/http.h"
#include "engine/main_thread.h"
#include "standin/content_folder.h"

using namespace qv;

namespace {

struct ContentFolderTest : ::testing::Test {
  std::string dir;
  standin::ContentFolder folder;
  void SetUp() override {
    dir = (std::filesystem::temp_directory_path() / ("qv_content_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(dir + "/bundles");
    std::ofstream(dir + "/bundles/ui", std::ios::binary) << "bundle-bytes";
    std::ofstream(dir + "/secret.txt") << "not served";
    ASSERT_TRUE(folder.Start({dir + "/bundles", "1.0.0", false}));
  }
  void TearDown() override {
    folder.Stop();
    std::filesystem::remove_all(dir);
  }
  int Status(const std::string& path) { return Http::HeadBlocking(folder.baseUrl() + path, 5).status; }
};

TEST_F(ContentFolderTest, ServesBundlesUnderTheVersionFolderOnly) {
  EXPECT_EQ(Status("1.0.0/ui"), 200);
  EXPECT_EQ(Status("ui"), 404);
  EXPECT_EQ(Status("0.9.0/ui"), 404);
  EXPECT_EQ(Status("1.0.0/missing"), 404);
  EXPECT_EQ(Status("1.0.0/../secret.txt"), 404);
  EXPECT_EQ(Status("1.0.0/%2e%2e%2fsecret.txt"), 404);
  auto body = Http::Get(folder.baseUrl() + "1.0.0/ui");
  while (!body->IsDone()) MainThread::Drain();
  EXPECT_EQ(body->Result().body, "bundle-bytes");
}

TEST_F(ContentFolderTest, MaintenancePictureOnlyWhileAnnounced) {
  EXPECT_EQ(Status("Notice/OnCheck.jpg"), 404);
  folder.SetMaintenance(true);
  EXPECT_EQ(Status("Notice/OnCheck.jpg"), 200);
  folder.PutFile("Notice/OnCreate_1.jpg", "picture");
  EXPECT_EQ(Status("Notice/OnCreate_1.jpg"), 200);
  folder.RemoveFile("Notice/OnCreate_1.jpg");
  EXPECT_EQ(Status("Notice/OnCreate_1.jpg"), 404);
  auto requests = folder.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front(), "HEAD /Notice/OnCheck.jpg");
}

}  // namespace
