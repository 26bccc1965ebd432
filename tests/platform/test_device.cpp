#include <string>
#include <vector>

#include "platform_fixture.h"

namespace qv::platform::testing {
namespace {

using DeviceTest = PlatformTest;

TEST_F(DeviceTest, QuitKeepsTheFirstExitCode) {
  IDevice& d = Platform::Device();
  EXPECT_FALSE(d.IsQuitRequested());
  d.Quit(3);
  d.Quit(0);
  EXPECT_TRUE(d.IsQuitRequested());
  EXPECT_EQ(d.ExitCode(), 3);
  // The second call is recorded although it leaves the exit code at 3.
  EXPECT_EQ(CallRecord::Count("device", "Quit"), 2u);
}

TEST_F(DeviceTest, LowMemoryReachesRegisteredHandlersOnly) {
  IDevice& d = Platform::Device();
  int a = 0, b = 0;
  int idA = d.AddLowMemoryHandler([&] { ++a; });
  // Declared apart from its assignment so that the remover below can capture it by reference.
  int idB = 0;
  idB = d.AddLowMemoryHandler([&] { ++b; });
  // A handler that removes a later one during the notice: the removed one is not called.
  d.AddLowMemoryHandler([&] { d.RemoveLowMemoryHandler(idB); });
  Platform::StandIn().device.RaiseLowMemory();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);  // called before the remover ran
  d.RemoveLowMemoryHandler(idA);
  // Now just the remover is registered, and it passes an id that is already gone. Neither counter
  // may move.
  Platform::StandIn().device.RaiseLowMemory();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  // The record counts notices raised, not handlers called.
  EXPECT_EQ(CallRecord::Count("device", "LowMemory"), 2u);
}

TEST_F(DeviceTest, ClipboardPagesAndChangingFacts) {
  IDevice& d = Platform::Device();
  EXPECT_EQ(d.Clipboard(), "");
  d.SetClipboard("ACCOUNT-1");
  EXPECT_EQ(d.Clipboard(), "ACCOUNT-1");
  d.OpenUrl("https://community.example/");
  EXPECT_EQ(Platform::StandIn().device.OpenedUrls(), std::vector<std::string>{"https://community.example/"});
  EXPECT_TRUE(CallRecord::Contains("device.OpenUrl(\"https://community.example/\")"));

  // An empty optional never equals a value, so this also proves that a level is present.
  EXPECT_EQ(d.BatteryLevel(), 0.85f);
  Platform::StandIn().device.SetBatteryLevel(std::nullopt);
  Platform::StandIn().device.SetNetwork(NetworkState::None);
  EXPECT_FALSE(d.BatteryLevel().has_value());
  EXPECT_EQ(d.Network(), NetworkState::None);
  EXPECT_EQ(d.SupportedResolutions().size(), 3u);
  EXPECT_EQ(d.DataFolder(), ".");
}

TEST_F(DeviceTest, PushTokenReachesHandlersOnALaterFrame) {
  IPush& push = Platform::Push();
  push.SubscribeTopic("/topics/Quoravel");
  EXPECT_EQ(Platform::StandIn().push.Topics(), std::vector<std::string>{"/topics/Quoravel"});
  std::vector<std::string> a, b;
  push.AddTokenHandler([&](const std::string& t) { a.push_back(t); });
  int idB = push.AddTokenHandler([&](const std::string& t) { b.push_back(t); });
  // Adding a handler is enough to have the current token delivered; one drain serves both
  // handlers, once each.
  MainThread::Drain();
  EXPECT_EQ(a, std::vector<std::string>{"standin-push-token-0001"});
  EXPECT_EQ(b, std::vector<std::string>{"standin-push-token-0001"});

  Platform::StandIn().push.RaiseToken("fresh");
  // The token is already queued, yet removing the handler before the drain still keeps it from b.
  push.RemoveTokenHandler(idB);
  EXPECT_EQ(a.size(), 1u);
  MainThread::Drain();
  EXPECT_EQ(a.back(), "fresh");
  EXPECT_EQ(b.size(), 1u);
}

TEST_F(DeviceTest, NotificationsScheduleReplaceAndRemoveAll) {
  INotifications& n = Platform::Notifications();
  n.Schedule(1, "Energy", "Full", 3600);
  n.Schedule(2, "Mail", "New", 60);
  n.Schedule(1, "Energy", "Full again", 7200);
  const auto& scheduled = Platform::StandIn().notifications.Scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  // Scheduling id 1 again drops the old entry and adds the new one at the end, so the order is now
  // 2, 1.
  EXPECT_EQ(scheduled[1].text, "Full again");
  n.RemoveAll();
  EXPECT_TRUE(Platform::StandIn().notifications.Scheduled().empty());
}

class FakeGameService : public IGameService {
 public:
  bool IsAvailable() const override { return false; }
  void Initialize() override {}
  void SetDebugLog(bool) override {}
  bool IsDebugLog() const override { return false; }
  void Activate() override {}
  bool IsActivated() const override { return false; }
  Async<AuthResult> Authenticate(std::function<void(const AuthResult&)>) override {
    Async<AuthResult> h;
    // The handle is completed before it is returned, so its result can be read without a drain.
    // The callback is not called.
    h.Complete({false, "fake"});
    return h;
  }
  bool IsAuthenticated() const override { return false; }
  std::string LocalPlayerId() const override { return ""; }
  // An empty handle stays not done; the test below doesn't use these calls.
  Async<AchievementList> LoadAchievements(std::function<void(const AchievementList&)>) override { return {}; }
  Async<bool> ReportProgress(std::string_view, double, std::function<void(bool)>) override { return {}; }
  Async<bool> ReportScore(std::string_view, std::int64_t, std::function<void(bool)>) override { return {}; }
  void ShowAchievementsUI() override {}
  void ShowLeaderboardUI() override {}
};

TEST_F(DeviceTest, InstalledImplementationReplacesTheStandInUntilReset) {
  Platform::Install(std::make_shared<FakeGameService>());
  EXPECT_FALSE(Platform::GameService().IsAvailable());
  EXPECT_EQ(Platform::GameService().Authenticate().Result().error, "fake");
  Platform::Install(std::shared_ptr<IGameService>());
  EXPECT_TRUE(Platform::GameService().IsAvailable());
  Platform::Install(std::make_shared<FakeGameService>());
  Platform::Reset();
  EXPECT_TRUE(Platform::GameService().IsAvailable());
}

class CutsceneTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Settings s;
    s.cutscenes.defaultSeconds = 2;
    // Three lengths are covered: 5 s, zero, and the default of 2 s for names not listed.
    s.cutscenes.seconds = {{"CutScene_Start", 5}, {"CutScene_Flash", 0}};
    Platform::Configure(s);
  }
};

TEST_F(CutsceneTest, FinishesAfterItsLengthInGameSeconds) {
  ICutscenes& c = Platform::Cutscenes();
  std::vector<std::string> finished;
  c.AddFinishedHandler("CutScene_Start", [&](const std::string& n) { finished.push_back(n); });
  // A finish reported under the wrong name would add a "wrong " entry to the list and fail the
  // comparison below.
  c.AddFinishedHandler("Other", [&](const std::string& n) { finished.push_back("wrong " + n); });
  c.Bind("CutScene_Start", "Player", "MainCharacter");
  EXPECT_EQ(Platform::StandIn().cutscenes.Binding("CutScene_Start", "Player"), "MainCharacter");
  auto h = c.Play("CutScene_Start");
  EXPECT_TRUE(c.IsPlaying("CutScene_Start"));
  for (int i = 0; i < 4; ++i) Platform::Tick(1.0f);
  // 4 x 1.0 + 0.9 = 4.9 s, just short of the 5 s length; the next 0.1 s completes it.
  Platform::Tick(0.9f);
  EXPECT_FALSE(h.IsDone());
  EXPECT_TRUE(finished.empty());
  Platform::Tick(0.1f);
  EXPECT_TRUE(h.IsDone());
  EXPECT_TRUE(h.Result());
  EXPECT_EQ(finished, std::vector<std::string>{"CutScene_Start"});
  EXPECT_FALSE(c.IsPlaying("CutScene_Start"));
  Platform::Tick(10);
  EXPECT_EQ(finished.size(), 1u);
}

TEST_F(CutsceneTest, StopEndsWithoutTheFinishedEvent) {
  ICutscenes& c = Platform::Cutscenes();
  int finished = 0;
  c.AddFinishedHandler("Any", [&](const std::string&) { ++finished; });
  auto h = c.Play("Any");  // default length 2 s
  Platform::Tick(1);
  c.Stop("Any");
  // 1 + 5 s is well past the 2 s length, so a cutscene that kept running would have raised its
  // event here.
  Platform::Tick(5);
  EXPECT_TRUE(h.IsDone());
  EXPECT_FALSE(h.Result());
  EXPECT_EQ(finished, 0);
}

TEST_F(CutsceneTest, ZeroLengthFinishesAtTheNextTickAndHandlersMayPlayAgain) {
  ICutscenes& c = Platform::Cutscenes();
  int flashes = 0;
  Async<bool> next;
  c.AddFinishedHandler("CutScene_Flash", [&](const std::string&) {
    // Plays again after the first finish only; without the condition each finish would start
    // another run.
    if (++flashes == 1) next = c.Play("CutScene_Flash");
  });
  auto h = c.Play("CutScene_Flash");
  EXPECT_FALSE(h.IsDone());
  Platform::Tick(0);
  EXPECT_TRUE(h.IsDone());
  EXPECT_EQ(flashes, 1);
  EXPECT_FALSE(next.IsDone());  // started by the handler, not advanced in the same tick
  Platform::Tick(0);
  EXPECT_TRUE(next.IsDone());
  EXPECT_EQ(flashes, 2);
}

TEST_F(CutsceneTest, PlayingAgainRestartsAndBadStepsAreIgnored) {
  ICutscenes& c = Platform::Cutscenes();
  auto first = c.Play("Any");
  Platform::Tick(1.5f);
  // Playing the same name again ends the first run with a false result and starts again from zero.
  auto second = c.Play("Any");
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(first.Result());
  // A negative step would push the finish far off, and NaN would spoil the elapsed time for good,
  // since comparisons with it are false.
  Platform::Tick(-100);
  Platform::Tick(std::numeric_limits<float>::quiet_NaN());
  // 1.5 s is short of 2 s; had the first run's 1.5 s been kept, the total of 3 s would have
  // finished it. The last 0.5 s makes exactly 2.
  Platform::Tick(1.5f);
  EXPECT_FALSE(second.IsDone());
  Platform::Tick(0.5f);
  EXPECT_TRUE(second.Result());
}

}  // namespace
}  // namespace qv::platform::testing
