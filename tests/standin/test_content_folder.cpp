/*
 * Serves a temporary folder over HTTP and checks which paths answer and which give 404. The
 * fixture writes one bundle and one file outside the bundles, starts the folder and removes
 * everything afterwards. Status asks for the headers alone, while the tests that compare contents
 * make a full request and drain the main thread until it is done. The last test stops the folder
 * and starts it again with two more file folders, searched in order.
 */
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
    // The process id keeps test processes running at the same time out of each other's files.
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
  // The file exists one level above the bundles; this path tries the climb in plain form, the next
  // one percent-encoded.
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
  // The first request was answered 404, yet it heads the list: refused requests are recorded too,
  // oldest first.
  EXPECT_EQ(requests.front(), "HEAD /Notice/OnCheck.jpg");
}

TEST_F(ContentFolderTest, FileFoldersServeTheirFilesAtTheirPaths) {
  folder.Stop();
  namespace fs = std::filesystem;
  const std::string home = dir + "/home/content", demo = dir + "/demo";
  fs::create_directories(home + "/Notice");
  fs::create_directories(demo + "/Notice");
  std::ofstream(home + "/Notice/OnCreate_1.jpg", std::ios::binary) << "the tester's";
  std::ofstream(demo + "/Notice/OnCreate_1.jpg", std::ios::binary) << "the demo's";
  std::ofstream(demo + "/Notice/OnMain.jpg", std::ios::binary) << "main";
  // The link leads to `dir`, where secret.txt does exist, so a 404 below it is a refusal and not a
  // missing file.
  fs::create_directory_symlink(dir, home + "/outside");
  ASSERT_TRUE(folder.Start({dir + "/bundles", "1.0.0", false, {home, demo}}));

  auto get = [&](const std::string& path) {
    auto r = Http::Get(folder.baseUrl() + path);
    while (!r->IsDone()) MainThread::Drain();
    // A failed request becomes "status 404" and the like, which lets one table hold both contents
    // and refusals.
    return r->Result().ok ? r->Result().body : "status " + std::to_string(r->Result().status);
  };
  struct Case {
    const char* path;
    const char* served;
  };
  // The climbing paths have a real target: from the demo folder, Notice/../../secret.txt is
  // `dir`/secret.txt.
  const Case cases[] = {
      {"Notice/OnCreate_1.jpg", "the tester's"},  // the first folder wins
      {"Notice/OnMain.jpg", "main"},
      {"1.0.0/ui", "bundle-bytes"},  // the bundles stay
      {"Notice/OnCheck.jpg", "status 404"},
      {"Notice/../../secret.txt", "status 404"},
      {"Notice/%2e%2e/%2e%2e/secret.txt", "status 404"},
      {"outside/secret.txt", "status 404"},  // a link out of the folder
      {"Notice", "status 404"},              // a folder is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(get(c.path), c.served);
  }

  // A maintenance picture in a file folder announces maintenance.
  std::ofstream(home + "/Notice/OnCheck.jpg", std::ios::binary) << "closed today";
  // The picture was written after Start and SetMaintenance was not called, so the folder has to
  // look at the disk on request.
  EXPECT_EQ(Status("Notice/OnCheck.jpg"), 200);
  EXPECT_EQ(get("Notice/OnCheck.jpg"), "closed today");
}

}  // namespace
