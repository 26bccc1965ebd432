// Completions of every asynchronous call arrive on a later frame, never inside the call or the drain
// that made it, and each exactly once.
#include <functional>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "platform_fixture.h"

namespace qv::platform::testing {
namespace {

class AsyncTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Settings s;
    s.store.products = {{"tk_char", "1,100"}};
    s.gameService.achievements = {{"ach1", 0, false}};
    Platform::Configure(s);
  }
};

struct AsyncCase {
  const char* name;
  // Runs whatever set-up must have completed first, then makes the call; `hit` counts completions.
  // Returns a probe for the handle's IsDone().
  std::function<std::function<bool()>(int& hit)> start;
};

void Settle() {
  MainThread::Drain();
}

void SignIn() {
  Platform::GameService().Activate();
  Platform::GameService().Authenticate();
  Settle();
}
void SocialReady() {
  Platform::Social().Initialize();
  Settle();
}
void StoreReady() {
  Platform::Store().Initialize({"tk_char"});
  Settle();
}

const AsyncCase kCases[] = {
    {"Authenticate",
     [](int& hit) {
       Platform::GameService().Activate();
       auto h = Platform::GameService().Authenticate([&hit](const AuthResult&) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"LoadAchievements",
     [](int& hit) {
       SignIn();
       auto h = Platform::GameService().LoadAchievements([&hit](const AchievementList&) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"ReportProgress",
     [](int& hit) {
       SignIn();
       auto h = Platform::GameService().ReportProgress("ach1", 50, [&hit](bool) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"ReportScore",
     [](int& hit) {
       SignIn();
       auto h = Platform::GameService().ReportScore("board", 1234, [&hit](bool) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"SocialInitialize",
     [](int& hit) {
       auto h = Platform::Social().Initialize([&hit] { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"LogIn",
     [](int& hit) {
       SocialReady();
       auto h = Platform::Social().LogInWithReadPermissions({"public_profile", "email"},
                                                            [&hit](const LoginResult&) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"StoreInitialize",
     [](int& hit) {
       auto h = Platform::Store().Initialize({"tk_char"}, [&hit](const StoreInitResult&) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"Purchase",
     [](int& hit) {
       StoreReady();
       auto h =
           Platform::Store().Purchase("tk_char", "expandcharslot", [&hit](const PurchaseResult&) { ++hit; });
       return std::function<bool()>([h] { return h.IsDone(); });
     }},
    {"PushToken",
     [](int& hit) {
       Platform::Push().AddTokenHandler([&hit](const std::string&) { ++hit; });
       return std::function<bool()>([&hit] { return hit > 0; });
     }},
};

TEST_F(AsyncTest, CompletionArrivesAtTheNextDrainExactlyOnce) {
  for (const AsyncCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Clean();
    SetUp();
    int hit = 0;
    auto done = c.start(hit);
    EXPECT_FALSE(done());
    EXPECT_EQ(hit, 0);
    Settle();
    EXPECT_TRUE(done());
    EXPECT_EQ(hit, 1);
    Settle();
    Settle();
    EXPECT_EQ(hit, 1);
  }
}

// A call made by a completion (inside a drain) is not answered in that same drain.
TEST_F(AsyncTest, CallMadeInsideACompletionWaitsForTheFollowingDrain) {
  Platform::GameService().Activate();
  Async<bool> report;
  bool reported = false;
  Platform::GameService().Authenticate([&](const AuthResult& r) {
    ASSERT_TRUE(r.success);
    report = Platform::GameService().ReportScore("board", 7, [&](bool ok) { reported = ok; });
  });
  Settle();
  EXPECT_FALSE(report.IsDone());
  EXPECT_FALSE(reported);
  Settle();
  EXPECT_TRUE(report.IsDone());
  EXPECT_TRUE(reported);
}

// State that a completion announces changes with the completion, not at the call.
TEST_F(AsyncTest, StateChangesWithTheCompletion) {
  ISocial& social = Platform::Social();
  social.Initialize();
  EXPECT_FALSE(social.IsInitialized());
  Settle();
  EXPECT_TRUE(social.IsInitialized());

  social.LogInWithReadPermissions({"public_profile", "email"});
  EXPECT_FALSE(social.IsLoggedIn());
  EXPECT_EQ(social.AccessTokenUserId(), "");
  Settle();
  EXPECT_TRUE(social.IsLoggedIn());
  EXPECT_EQ(social.AccessTokenUserId(), "100000000000001");

  auto out = social.LogOut();
  EXPECT_TRUE(social.IsLoggedIn());  // sign-out takes effect only on a later frame
  Settle();
  EXPECT_TRUE(out.IsDone());
  EXPECT_FALSE(social.IsLoggedIn());
  EXPECT_EQ(social.AccessTokenUserId(), "");

  IGameService& games = Platform::GameService();
  games.Activate();
  games.Authenticate();
  EXPECT_FALSE(games.IsAuthenticated());
  EXPECT_EQ(games.LocalPlayerId(), "");
  Settle();
  EXPECT_TRUE(games.IsAuthenticated());
  EXPECT_EQ(games.LocalPlayerId(), "g0123456789");
}

// Completions queued for stand-ins that Reset replaced are dropped, not delivered to freed objects.
TEST_F(AsyncTest, ResetDropsQueuedCompletions) {
  int hit = 0;
  Platform::GameService().Activate();
  auto h = Platform::GameService().Authenticate([&](const AuthResult&) { ++hit; });
  Platform::Social().LogOut();
  Platform::Reset();
  Settle();
  EXPECT_EQ(hit, 0);
  EXPECT_FALSE(h.IsDone());
  EXPECT_FALSE(Platform::GameService().IsAuthenticated());
}

// Sequences wait on any shared handle with IsDone(); a platform handle is one.
static_assert(detail::DoneHandle<Async<bool>>);
static_assert(detail::DoneHandle<Async<PurchaseResult>>);

TEST(AsyncHandle, CopiesShareOneOutcomeAndOnlyTheFirstCompletionCounts) {
  Async<int> a;
  Async<int> b = a;
  EXPECT_FALSE(b.IsDone());
  EXPECT_EQ(b.Result(), 0);
  EXPECT_TRUE(a.Complete(5));
  EXPECT_FALSE(a.Complete(6));
  EXPECT_TRUE(b.IsDone());
  EXPECT_EQ(b.Result(), 5);
}

}  // namespace
}  // namespace qv::platform::testing
