// The update screen over real HTTP on loopback: which bundles download, in which order, when each
// counts as current, what a failure shows, the bundles opened at the end, and the story slides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launch/intro_update_and_story.h"
#include "launch_fixture.h"

namespace {

using namespace launch_road_testing;

// 1024 * 1024 bytes, 64-bit so that products such as 60 * kMiB keep the type of the byte totals.
constexpr std::int64_t kMiB = 1048576;

// The helpers look objects up by name at each call and keep no pointers, because tests replace the
// world and boxes come and go while a test runs. Most return null or false when the object is not
// there, so they can serve as wait conditions from the first frame on.
class UpdateScreenTest : public LaunchTest {
 protected:
  void TearDown() override {
    // An observer set by a test may capture the fixture, so it is removed before the base class
    // takes the rest down.
    qv::Log::SetObserver({});
    LaunchTest::TearDown();
  }

  qv::Object* Screen() const { return InLogin("Intro_UpdateAndStory"); }
  Intro_UpdateAndStory* Update() const {
    qv::Object* s = Screen();
    return s ? s->GetComponent<Intro_UpdateAndStory>() : nullptr;
  }
  qv::Object* ErrorBox() const {
    qv::Object* canvas = qv::Object::Find("Canvas_Login");
    return canvas ? canvas->FindChild("Wnd_Popup_Error") : nullptr;
  }
  // ErrorBox() gives one box at most and cannot reveal a second. This counts the canvas's children
  // by name, and gives 0 when there is no canvas.
  int ErrorBoxes() const {
    qv::Object* canvas = qv::Object::Find("Canvas_Login");
    int n = 0;
    for (qv::Object* child : canvas ? canvas->children() : std::vector<qv::Object*>{})
      n += child->name() == "Wnd_Popup_Error" ? 1 : 0;
    return n;
  }
  // One missing bundle is enough for false. An empty list would count as opened.
  bool AllOpened() const {
    for (const auto& b : List())
      if (!Global::FindAssetBundle(b.AssetBundleName)) return false;
    return true;
  }
  // The connection step began: its notice is up.
  bool Connecting() const {
    qv::Object* channel = InLogin("NoticeGroup/Noticetype_Normal");
    // The notice object may exist while hidden or carry another message, so both its visibility
    // and its text are compared.
    return channel && channel->activeInHierarchy() && TextOf(channel, "Message") == Texts::Get(72012);
  }

  // The terms were accepted on an earlier run; the login scene runs its bundle check at 1 s, and
  // the player accepts the download when asked.
  void OpenUpdateScreen() {
    AgreedBefore();
    LoadLogin();
    // Frame by frame, so the test sees the screen before its first frame. The stored bundles are
    // hashed on a worker first, so the wait is bounded by real time, not by a count of frames.
    StepUntil([&] { return InLogin("Wnd_Popup_Download") || SignIn::IsShown("Intro_UpdateAndStory"); }, 30.0);
    // The box comes up only when something has to be downloaded. With all bundles current the
    // update screen opens directly and there is nothing to press.
    if (qv::Object* box = InLogin("Wnd_Popup_Download")) {
      ASSERT_TRUE(Press(box, "Btn_Ok"));
    }
    ASSERT_TRUE(SignIn::IsShown("Intro_UpdateAndStory"));
  }
};

TEST_F(UpdateScreenTest, NothingPendingOpensTheBundlesInTheFirstFrame) {
  StoreAllBundles();
  OpenUpdateScreen();
  EXPECT_EQ(InLogin("Wnd_Popup_Download"), nullptr) << "every bundle is current: nothing to ask";
  // Checked before the first step: the bundles are opened by the screen's own first frame, not
  // while it is being shown.
  EXPECT_FALSE(AllOpened());
  world->Step(kFrame);
  EXPECT_TRUE(AllOpened());
  EXPECT_TRUE(Update()->m_isLoading);
  EXPECT_TRUE(Connecting()) << "AZ_CompleteDownload ran in the same frame";
  EXPECT_EQ(TextOf(Screen(), "Story/Message"), "") << "no slides";
  EXPECT_EQ(SpriteOf(Screen(), "Story/BG1"), "");
  EXPECT_EQ(SpriteOf(Screen(), "Story/BG2"), "");
  // The notice alone does not prove a connection; the server has to receive the version question
  // too.
  ASSERT_TRUE(StepUntil([&] { return server_->Count("checkversion") == 1; }));
  EXPECT_TRUE(BundleGets().empty());
}

TEST_F(UpdateScreenTest, PendingBundlesDownloadOneAtATimeInListOrderEachRecordedBeforeTheNext) {
  OpenUpdateScreen();
  std::vector<std::string> names;
  for (const auto& b : List()) names.push_back(b.AssetBundleName);
  // Pins the list order, because the checks below use positions in names as the required order.
  ASSERT_EQ(names, (std::vector<std::string>{"character", "sound", "ui"}));

  // After every frame: a bundle is asked for only once every bundle before it is recorded, and at
  // most one past the recorded ones is under way.
  std::vector<std::string> problems;
  // Recorded counts the unbroken run of finished bundles from the start of the list. With only
  // "character" recorded it is 1, so two requests are allowed; a third would mean that "ui" was
  // asked for before "sound" was recorded.
  auto check = [&] {
    const auto gets = BundleGets();
    std::size_t recorded = 0;
    while (recorded < names.size() && StoredHash(names[recorded]) == Hash(names[recorded])) ++recorded;
    // Past the first unfinished bundle no record may exist at all, not even one with a wrong hash.
    for (std::size_t i = recorded; i < names.size(); ++i)
      if (StoredHash(names[i])) problems.push_back(names[i] + " recorded out of order");
    if (gets.size() > recorded + 1)
      problems.push_back("request " + std::to_string(gets.size()) + " before record " +
                         std::to_string(recorded + 1));
  };
  ASSERT_TRUE(StepUntil([&] { return AllOpened(); }, 10, check));
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(BundleGets(), names) << "exactly one download each, in list order";
  // The record, the file on the device and the log line are checked separately, since a correct
  // hash in the preferences says nothing about the bytes on disk.
  for (const auto& name : names) {
    EXPECT_EQ(StoredHash(name), Hash(name));
    EXPECT_EQ(ReadBytes(device_ / name), ReadBytes(Packed().served / name)) << name;
    EXPECT_TRUE(qv::Log::Contains("Download: " + folder_.baseUrl() + "1.0.0/" + name));
  }
  EXPECT_TRUE(Update()->m_NeedDownloadBundles.empty());
  EXPECT_TRUE(Connecting());
  EXPECT_EQ(ErrorBox(), nullptr);
}

TEST_F(UpdateScreenTest, TheProgressTextCountsWholeMebibytes) {
  LoadLogin();
  Intro_UpdateAndStory* update = Update();
  ASSERT_NE(update, nullptr);
  // The fields are filled by hand and UpdateProgress() is called directly, so no download or frame
  // can change the numbers. The first pending entry supplies the name in the text; its size of 8
  // MiB does not appear there.
  update->m_NeedDownloadBundles = {{"ui", "", 8 * kMiB}};
  update->m_totalDownloadBytes = 60 * kMiB;
  update->m_downloadedBytes = 12 * kMiB;
  update->m_DownloadProgressBytes = static_cast<std::uint32_t>(4.5 * kMiB);
  update->m_isDownloading = true;
  update->UpdateProgress();
  // 12 finished plus 4.5 under way make 16.5 MiB. The text cuts this to 16MB and the bundle's own
  // part to 4MB, while the bar below keeps the fraction: 16.5 / 60 = 0.275.
  EXPECT_EQ(TextOf(Screen(), "Download_Bar/NowLoading"), "16MB/60MB - ui(4MB)");
  qv::Object* bar = Screen()->FindChild("Download_Bar/LoadingBar");
  EXPECT_FLOAT_EQ(bar->GetComponent<qv::Slider>()->value(), 16.5f / 60.0f);

  // Pending bundles that add up to nothing leave the bar empty instead of dividing by zero.
  update->m_totalDownloadBytes = 0;
  update->m_downloadedBytes = 0;
  update->m_DownloadProgressBytes = 0;
  update->UpdateProgress();
  EXPECT_EQ(TextOf(Screen(), "Download_Bar/NowLoading"), "0MB/0MB - ui(0MB)");
  EXPECT_FLOAT_EQ(bar->GetComponent<qv::Slider>()->value(), 0.0f);
}

TEST_F(UpdateScreenTest, AFailedDownloadOpensTheErrorBoxOnceAndStops) {
  // A content folder that has the first two bundles only.
  const fs::path partial = home_ / "partial";
  fs::create_directories(partial);
  for (const char* name : {"character", "sound"}) fs::copy_file(Packed().served / name, partial / name);
  standin::ContentFolder other;
  ASSERT_TRUE(other.Start({partial.string(), "1.0.0"}));
  // Set before the screen opens, so that the first request already goes to the partial folder.
  qv::platform::BuildSettings::Mutable().contentBaseUrl = other.baseUrl();

  OpenUpdateScreen();
  ASSERT_TRUE(StepUntil([&] { return ErrorBox() != nullptr; }));
  // Half a second more gives a second box or a further request the chance to appear before they
  // are counted.
  Settle(0.5);
  EXPECT_EQ(ErrorBoxes(), 1);
  std::vector<std::string> gets;
  for (const std::string& r : other.Requests()) gets.push_back(r);
  // The missing "ui" is asked for just once. Unlike a file that arrives but does not match the
  // list, a failed request is not repeated.
  EXPECT_EQ(gets, (std::vector<std::string>{"GET /1.0.0/character", "GET /1.0.0/sound", "GET /1.0.0/ui"}))
      << "nothing more is asked after the failure";
  EXPECT_EQ(StoredHash("character"), Hash("character")) << "what finished before the failure stays recorded";
  EXPECT_EQ(StoredHash("sound"), Hash("sound"));
  EXPECT_FALSE(StoredHash("ui"));
  EXPECT_FALSE(AllOpened());
  EXPECT_FALSE(Connecting());
  EXPECT_EQ(TextOf(ErrorBox(), "Contents/Text"), Texts::Get(80986));

  // The box alone does not quit; its button does.
  EXPECT_FALSE(QuitAsked());
  ASSERT_TRUE(Press(ErrorBox(), "Btn_Ok"));
  EXPECT_TRUE(QuitAsked());
  other.Stop();
}

TEST_F(UpdateScreenTest, AFileThatDoesNotMatchTheListIsNeverRecorded) {
  const std::string good = ReadBytes(Packed().served / "character");
  // Guards the two damaged copies below: cutting 7 bytes must leave a file that still has content,
  // and there must be a middle byte to change.
  ASSERT_GT(good.size(), 16u);
  std::string corrupted = good;
  // XOR with a nonzero value is sure to change the byte and keeps the length, so this copy passes
  // a size check and only the hash gives it away. The truncated copy fails on size.
  corrupted[corrupted.size() / 2] ^= 0x5A;
  struct Case {
    const char* name;
    std::string served;
  };
  const Case cases[] = {{"truncated", good.substr(0, good.size() - 7)}, {"corrupted", corrupted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round starts with a new world, no records and no open bundles, so nothing left by the
    // previous case can satisfy its checks.
    NewWorld();
    qv::Preferences::DeleteAll();
    Global::CloseAssetBundles();
    // The folder keeps its request log over both rounds, so only the requests after this point
    // belong to the present case.
    const std::size_t before = BundleGets().size();
    folder_.PutFile("1.0.0/character", c.served);
    OpenUpdateScreen();
    ASSERT_TRUE(StepUntil([&] { return ErrorBox() != nullptr; }));
    Settle(0.3);
    const auto all = BundleGets();
    const auto gets = std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
    // The first download plus kMaxRedownloads repeats, all for "character": the bundles after it
    // are not reached.
    EXPECT_EQ(gets, std::vector<std::string>(1 + Intro_UpdateAndStory::kMaxRedownloads, "character"))
        << "fetched again a limited number of times, then the error box";
    EXPECT_FALSE(StoredHash("character"));
    EXPECT_FALSE(fs::exists(device_ / "character")) << "the wrong file is deleted";
    EXPECT_EQ(ErrorBoxes(), 1);
    EXPECT_FALSE(Connecting());
  }
}

TEST_F(UpdateScreenTest, ABadFileIsFetchedAgainAndCountsOnceItMatches) {
  std::string corrupted = ReadBytes(Packed().served / "sound");
  corrupted[0] ^= 0x01;
  folder_.PutFile("1.0.0/sound", corrupted);
  // The folder mends its file as soon as the client has rejected the first copy, before it asks
  // again.
  qv::Log::SetObserver([this](const qv::LogEntry& e) {
    // The observer runs while the rejection is being logged, which is before the next request.
    // Removing the replaced file makes the folder serve the packed one again.
    if (e.text.find("bundle sound: the downloaded file does not match") != std::string::npos)
      folder_.RemoveFile("1.0.0/sound");
  });
  OpenUpdateScreen();
  ASSERT_TRUE(StepUntil([&] { return AllOpened(); }));
  // Only the rejected bundle is fetched twice, and the list goes on with "ui" afterwards.
  EXPECT_EQ(BundleGets(), (std::vector<std::string>{"character", "sound", "sound", "ui"}));
  EXPECT_EQ(StoredHash("sound"), Hash("sound"));
  EXPECT_EQ(ReadBytes(device_ / "sound"), ReadBytes(Packed().served / "sound"));
  EXPECT_EQ(ErrorBox(), nullptr);
  EXPECT_TRUE(Connecting());
}

TEST_F(UpdateScreenTest, AStoredBundleThatCannotBeOpenedIsForgottenAndTheErrorBoxOpens) {
  StoreAllBundles();
  OpenUpdateScreen();
  // Damaged after the start's check found it whole.
  testsupport::WriteFile(device_ / "sound", "not a bundle");
  // This is the frame that opens the bundles. The damage has to lie between the start's check and
  // this step; any earlier and the check would find it and the file would be downloaded again.
  world->Step(kFrame);
  EXPECT_EQ(ErrorBoxes(), 1);
  EXPECT_FALSE(fs::exists(device_ / "sound"));
  EXPECT_FALSE(StoredHash("sound")) << "the next launch fetches it again";
  // Only the bundle that failed loses its file and record; the others stay valid.
  EXPECT_EQ(StoredHash("ui"), Hash("ui"));
  // Long enough to show that the failure ends the road here: no connection step follows and no
  // second box opens.
  Settle(2.0);
  EXPECT_FALSE(Connecting());
  EXPECT_EQ(server_->Count("checkversion"), 0u);
  EXPECT_EQ(ErrorBoxes(), 1);
}

TEST_F(UpdateScreenTest, AStoredBundleChangedOrLostSinceItsDownloadIsFetchedAgain) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
    // Start of the reason that the warning gives in brackets; the text after it is left open.
    const char* why;
  };
  const Case cases[] = {
      {"changed in place",
       [](const fs::path& file) {
         std::string bytes = ReadBytes(file);
         // With the size unchanged, only hashing the stored file can find this damage.
         bytes[bytes.size() / 2] ^= 0x20;  // same size
         testsupport::WriteFile(file, bytes);
       },
       "hash mismatch"},
      {"cut short", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
       "size mismatch"},
      {"deleted", [](const fs::path& file) { fs::remove(file); }, "no file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewWorld();
    qv::Preferences::DeleteAll();
    // Bundles left open by the previous round would make AllOpened() true at once and end the wait
    // before anything was downloaded.
    Global::CloseAssetBundles();
    qv::Log::Clear();
    StoreAllBundles();
    // The damage comes after the records are written and before the screen opens, so the start's
    // check meets a valid record next to a wrong or missing file.
    c.damage(device_ / "ui");
    const std::size_t before = BundleGets().size();
    OpenUpdateScreen();  // the download box asks again, for the one bundle
    ASSERT_TRUE(StepUntil([&] { return AllOpened(); }));
    const auto all = BundleGets();
    // The two undamaged bundles are not fetched again, so the list of requests holds "ui" alone.
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              std::vector<std::string>{"ui"});
    EXPECT_EQ(ReadBytes(device_ / "ui"), ReadBytes(Packed().served / "ui"));
    EXPECT_EQ(StoredHash("ui"), Hash("ui"));
    EXPECT_EQ(
        qv::Log::Count("bundle ui: the stored file does not match the bundle list (" + std::string(c.why),
                       qv::LogLevel::Warning),
        1u);
    EXPECT_EQ(ErrorBox(), nullptr);
    EXPECT_TRUE(StepUntil([&] { return Connecting(); }));
  }
}

TEST_F(UpdateScreenTest, TheErrorBoxKeepsItsTextWhileTheTranscriptAndLogNameTheCause) {
  const std::string good = ReadBytes(Packed().served / "character");
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x5A;
  SilentServer silent;
  standin::ContentFolder empty;  // a content folder without the bundles
  fs::create_directories(home_ / "empty");
  ASSERT_TRUE(empty.Start({(home_ / "empty").string(), "1.0.0"}));
  // The stall case changes the HTTP settings, which later rounds share, so the original ones are
  // kept to be put back.
  const qv::HttpSettings saved = qv::Http::Settings();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string cause;  // the start of it
  };
  const Case cases[] = {
      {"HTTP status", [&] { qv::platform::BuildSettings::Mutable().contentBaseUrl = empty.baseUrl(); },
       "HTTP status 404"},
      {"size", [&] { folder_.PutFile("1.0.0/character", good.substr(1)); }, "size mismatch: "},
      {"hash", [&] { folder_.PutFile("1.0.0/character", flipped); }, "hash mismatch: "},
      {"stall",
       [&] {
         qv::HttpSettings quick = saved;
         // One second keeps the wait short; the expected cause names the same number.
         quick.stallTimeoutSeconds = 1;
         qv::Http::Configure(quick);
         qv::platform::BuildSettings::Mutable().contentBaseUrl = silent.baseUrl();
       },
       "stalled: nothing arrived for 1 s"},
      {"write", [&] { fs::create_directories(device_ / "character.part"); }, "cannot write "},
  };
  for (const Case& c : cases) {
    // The player sees one fixed text for all five causes, so the transcript and the log are the
    // places where the cases can be told apart.
    SCOPED_TRACE(c.what);
    NewWorld();
    qv::Preferences::DeleteAll();
    Global::CloseAssetBundles();
    // Runs after the resets and before the screen opens, so the fault is in place for the first
    // request. The write case works by putting a directory where the partial file has to go.
    c.arrange();
    qv::Log::Clear();
    qv::Transcript::Clear();
    OpenUpdateScreen();
    ASSERT_TRUE(StepUntil([&] { return ErrorBox() != nullptr; }));
    world->Step(kFrame);
    EXPECT_EQ(TextOf(ErrorBox(), "Contents/Text"), Texts::Get(80986)) << "the box says what it always says";
    std::size_t named = 0;
    for (const std::string& line : qv::Transcript::Lines())
      named += line.find("download character failed: " + c.cause) != std::string::npos ? 1 : 0;
    EXPECT_EQ(named, 1u);
    EXPECT_EQ(qv::Log::Count("bundle character: the download failed: " + c.cause, qv::LogLevel::Warning), 1u);

    // Everything a case may have arranged is undone here without asking which case ran. remove_all
    // accepts a path that does not exist, so the rounds that made no directory pass through it as
    // well.
    folder_.RemoveFile("1.0.0/character");
    qv::Http::Configure(saved);
    qv::platform::BuildSettings::Mutable().contentBaseUrl = folder_.baseUrl();
    fs::remove_all(device_ / "character.part");
  }
}

// The server that never answers keeps the screen in its download state, so the slides can run
// through all the texts without the bundles being opened.
TEST_F(UpdateScreenTest, StorySlidesCycleSixteenTextsOverSixPictures) {
  SilentServer silent;  // the download stays under way for the whole test
  ASSERT_GT(silent.port(), 0);
  qv::platform::BuildSettings::Mutable().contentBaseUrl = silent.baseUrl();
  OpenUpdateScreen();
  world->Step(kFrame);  // the screen starts: the first slide
  qv::Object* screen = Screen();
  Intro_UpdateAndStory* update = Update();

  // The picture in front once the fade is over, and the text.
  auto front = [&] { return SpriteOf(screen, update->m_StoryBGNo == 1 ? "Story/BG1" : "Story/BG2"); };
  auto text = [&] { return TextOf(screen, "Story/Message"); };
  // 0.9 s of game time outlasts the fade, at whose end the text and the buttons are shown again.
  auto afterFade = [&] {
    StepGame(0.9);
    EXPECT_TRUE(Shown(screen, "Story/Message"));
    EXPECT_TRUE(Shown(screen, "Story/Btn_Next"));
  };

  EXPECT_FALSE(Shown(screen, "Story/Message")) << "hidden during the fade";
  EXPECT_FALSE(Shown(screen, "Download_Bar"));
  afterFade();
  EXPECT_TRUE(Shown(screen, "Download_Bar")) << "the progress bar shows after the first fade";
  EXPECT_EQ(text(), Texts::Get(50001));
  EXPECT_EQ(front(), "UI/Art/Art_001");

  // The picture follows from the text's number: i = 5 gives picture 6, i = 6 starts again at 1,
  // and i = 15 gives 15 % 6 + 1 = 4.
  for (int i = 1; i <= 15; ++i) {
    ASSERT_TRUE(Press(screen, "Story/Btn_Next")) << i;
    EXPECT_FALSE(Shown(screen, "Story/Btn_Next")) << "the buttons hide during the fade";
    afterFade();
    EXPECT_EQ(text(), Texts::Get(50001 + i)) << i;
    EXPECT_EQ(front(), Intro_UpdateAndStory::PicturePath(i % 6 + 1)) << i;
  }
  EXPECT_EQ(text(), Texts::Get(50016));
  ASSERT_TRUE(Press(screen, "Story/Btn_Next"));
  afterFade();
  EXPECT_EQ(text(), Texts::Get(50001)) << "Next on the last text shows the first";
  // From picture 4 the wrap goes to 1 and not on to 5, because the picture is worked out from the
  // text number and not counted separately.
  EXPECT_EQ(front(), "UI/Art/Art_001");
  ASSERT_TRUE(Press(screen, "Story/Btn_Prev"));
  afterFade();
  EXPECT_EQ(text(), Texts::Get(50016)) << "Prev on the first text shows the last";
  EXPECT_EQ(front(), "UI/Art/Art_004");

  // Each text stays 15 s from the start of its change.
  ASSERT_TRUE(Press(screen, "Story/Btn_Next"));
  // 14.8 s is still inside the 15 s, and 0.3 s more makes 15.1 s. The press must restart the
  // count: measured from the previous change, 0.9 s earlier, the text would already have moved on
  // by the first check.
  StepGame(14.8);
  EXPECT_EQ(text(), Texts::Get(50001));
  StepGame(0.3);
  EXPECT_EQ(text(), Texts::Get(50002));
  EXPECT_TRUE(update->m_isDownloading);

  StepGame(1.0);  // past the fade, which shows the text and buttons again at its end
  // Stopped only after the fade, since the end of a fade would show the text and buttons again and
  // blur the result.
  update->AZ_StopStoryScroll();
  StepGame(1.0);
  EXPECT_FALSE(Shown(screen, "Story/Btn_Next"));
  EXPECT_FALSE(Shown(screen, "Story/Message"));
  // Stopping hides the text and Btn_Next but leaves Btn_Prev showing.
  EXPECT_TRUE(Shown(screen, "Story/Btn_Prev"));
}

}  // namespace
