// Settings decide what the services answer.
#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace qv::platform::testing {
namespace {

class OutcomeTest : public PlatformTest {
 protected:
  // Runs the queued main-thread work once and then reads the handle, so a call that needs more
  // than one Drain to finish fails here. EXPECT does not stop the function, so Result() is read
  // even after that failure. The value is returned by copy because h is usually a temporary that
  // dies with the caller's statement.
  template <typename T>
  static T Await(const Async<T>& h) {
    MainThread::Drain();
    EXPECT_TRUE(h.IsDone());
    return h.Result();
  }
};

// The first row is the success, and each later row turns off exactly one of its three switches.
// Rows three and four keep authenticateSucceeds true and still fail, so activation and
// availability are decided before the configured outcome.
TEST_F(OutcomeTest, AuthenticationOutcomes) {
  struct Case {
    const char* name;
    bool available, activate, succeeds;
    bool expectSuccess;
    const char* error;
  };
  const Case cases[] = {
      {"signs in", true, true, true, true, ""},
      {"refused by settings", true, true, false, false, "no account here"},
      {"before activation", true, false, true, false, "game service not activated"},
      {"service unavailable", false, true, true, false, "game service not available"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows run inside one test, so SetUp does not run between them. The reset has to come
    // before Configure, or a sign-in from one row could reach the next.
    Clean();
    Settings s;
    s.gameService.available = c.available;
    s.gameService.authenticateSucceeds = c.succeeds;
    // Set for every row but expected only in the second. The other failing rows must answer with
    // their own fixed messages, and the success row with an empty one.
    s.gameService.authenticateError = "no account here";
    Platform::Configure(s);
    IGameService& g = Platform::GameService();
    g.Initialize();
    if (c.activate) g.Activate();
    AuthResult seen;
    // The result is delivered twice, through the callback and through the handle, and both are
    // checked. The lambda holds seen by reference, which is fine because Await drains the queue
    // within this statement.
    AuthResult r = Await(g.Authenticate([&](const AuthResult& a) { seen = a; }));
    EXPECT_EQ(r.success, c.expectSuccess);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(seen.success, c.expectSuccess);
    EXPECT_EQ(g.IsAuthenticated(), c.expectSuccess);
    // No playerId is configured, so the id expected after a sign-in is the default one. Without a
    // sign-in the id is empty, even though the settings hold one.
    EXPECT_EQ(g.LocalPlayerId(), c.expectSuccess ? "g0123456789" : "");
  }
}

TEST_F(OutcomeTest, AchievementsAndReportsNeedASignedInPlayer) {
  Settings s;
  // The values are id, percent and the completed flag, as the checks on the loaded list below
  // show.
  s.gameService.achievements = {{"ach1", 20, false}, {"ach2", 100, true}};
  Platform::Configure(s);
  IGameService& g = Platform::GameService();

  // Without a signed-in player the handles still complete: the list is empty although two
  // achievements are configured, and both reports give false.
  EXPECT_TRUE(Await(g.LoadAchievements()).empty());
  EXPECT_FALSE(Await(g.ReportProgress("ach1", 50)));
  EXPECT_FALSE(Await(g.ReportScore("board", 10)));

  g.Activate();
  Await(g.Authenticate());
  AchievementList list = Await(g.LoadAchievements());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, "ach1");
  EXPECT_DOUBLE_EQ(list[0].percentCompleted, 20);
  EXPECT_TRUE(list[1].completed);

  // Reporting 100 takes ach1 from 20 percent to completed. An id that is not in the configured
  // list is refused, and so is a value that is not finite.
  EXPECT_TRUE(Await(g.ReportProgress("ach1", 100)));
  EXPECT_FALSE(Await(g.ReportProgress("unknown", 10)));
  EXPECT_FALSE(Await(g.ReportProgress("ach1", std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(Await(g.ReportScore("board", 10)));
  // Loading again shows the stored state. The last report for ach1 was the infinite one, so
  // finding 100 here also proves that the refused value left the earlier progress alone.
  list = Await(g.LoadAchievements());
  EXPECT_TRUE(list[0].completed);
  EXPECT_DOUBLE_EQ(list[0].percentCompleted, 100);
}

TEST_F(OutcomeTest, ReportsFailWhenTheSettingsSaySo) {
  Settings s;
  // signedIn gives an authenticated player with no Initialize, Activate or Authenticate. With a
  // known id and a finite value, reportsSucceed is then the one reason left for the reports to
  // fail.
  s.gameService.signedIn = true;
  s.gameService.reportsSucceed = false;
  s.gameService.achievements = {{"ach1", 0, false}};
  Platform::Configure(s);
  EXPECT_TRUE(Platform::GameService().IsAuthenticated());
  EXPECT_FALSE(Await(Platform::GameService().ReportProgress("ach1", 10)));
  EXPECT_FALSE(Await(Platform::GameService().ReportScore("board", 10)));
}

// A cancelled login is neither a success nor an error: its error stays empty although loginError
// is set for every row. The last row is configured to succeed but skips Initialize, and must fail
// with its own message.
TEST_F(OutcomeTest, SocialLoginOutcomes) {
  struct Case {
    LoginOutcome outcome;
    bool initialise;
    bool succeeded, cancelled;
    const char* error;
  };
  const Case cases[] = {
      {LoginOutcome::Success, true, true, false, ""},
      {LoginOutcome::Cancelled, true, false, true, ""},
      {LoginOutcome::Error, true, false, false, "network down"},
      {LoginOutcome::Success, false, false, false, "not initialised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    Clean();
    Settings s;
    s.social.loginResult = c.outcome;
    s.social.loginError = "network down";
    s.social.userId = "777";
    Platform::Configure(s);
    ISocial& social = Platform::Social();
    if (c.initialise) Await(social.Initialize());
    LoginResult r = Await(social.LogInWithReadPermissions({"public_profile", "email"}));
    EXPECT_EQ(r.Succeeded(), c.succeeded);
    EXPECT_EQ(r.cancelled, c.cancelled);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.UserId(), c.succeeded ? "777" : "");
    // The user_id field must be absent after a failed login, not present with an empty value, so
    // the count is checked as well as UserId().
    EXPECT_EQ(r.fields.count("user_id"), c.succeeded ? 1u : 0u);
    EXPECT_EQ(social.IsLoggedIn(), c.succeeded);
  }
}

// The loggedIn setting has no effect until Initialize completes. The second Initialize, after
// LogOut, must not bring the session back from the same setting.
TEST_F(OutcomeTest, AnEarlierSessionIsLoggedInOnceInitialisedAndLogOutEndsIt) {
  Settings s;
  s.social.loggedIn = true;
  Platform::Configure(s);
  ISocial& social = Platform::Social();
  EXPECT_FALSE(social.IsLoggedIn());
  Await(social.Initialize());
  EXPECT_TRUE(social.IsLoggedIn());
  Await(social.LogOut());
  Await(social.Initialize());
  EXPECT_FALSE(social.IsLoggedIn());
}

class StoreTest : public OutcomeTest {
 protected:
  // Offers two products, each given as id and price, and fixes how every purchase ends. It
  // replaces the whole configuration, so a test calls it before it initialises the store.
  void Use(PurchaseOutcome outcome) {
    Settings s;
    s.store.products = {{"tk_char", "1,100"}, {"gem_10", "5,500"}};
    s.store.purchaseResult = outcome;
    Platform::Configure(s);
  }
};

TEST_F(StoreTest, PaidPurchaseCarriesAReceiptAndStaysPendingUntilConfirmed) {
  Use(PurchaseOutcome::Success);
  IStore& store = Platform::Store();
  // The products are already configured, but the catalogue stays empty until Initialize has
  // completed.
  EXPECT_TRUE(store.Catalogue().empty());
  EXPECT_TRUE(Await(store.Initialize({"tk_char", "gem_10"})).success);
  ASSERT_EQ(store.Catalogue().size(), 2u);

  PurchaseResult seen;
  PurchaseResult r = Await(store.Purchase("gem_10", "40009", [&](const PurchaseResult& p) { seen = p; }));
  ASSERT_TRUE(r.success);
  EXPECT_EQ(r.productId, "gem_10");
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.transactionId.empty());
  EXPECT_EQ(seen.transactionId, r.transactionId);
  // With exceptions turned off, unreadable text yields a discarded value, which is not an object.
  // A bad receipt therefore fails the next ASSERT instead of throwing.
  auto receipt = nlohmann::json::parse(r.receipt, nullptr, false);
  ASSERT_TRUE(receipt.is_object());
  EXPECT_EQ(receipt.value("payload", ""), "40009");
  EXPECT_EQ(receipt.value("productId", ""), "gem_10");
  EXPECT_EQ(receipt.value("transactionId", ""), r.transactionId);

  ASSERT_EQ(store.PendingPurchases().size(), 1u);
  // Confirming works once per transaction: the first call removes the purchase from the pending
  // list, and the second finds nothing and returns false.
  EXPECT_TRUE(store.ConfirmPurchase(r.transactionId));
  EXPECT_FALSE(store.ConfirmPurchase(r.transactionId));
  EXPECT_TRUE(store.PendingPurchases().empty());

  // Confirming the first purchase must not free its transaction id for reuse.
  PurchaseResult second = Await(store.Purchase("tk_char", "expandcharslot"));
  EXPECT_NE(second.transactionId, r.transactionId);
}

TEST_F(StoreTest, FailedPurchasesCarryAnErrorAndNoReceipt) {
  struct Case {
    const char* name;
    PurchaseOutcome outcome;
    bool initialise;
    const char* product;
    const char* error;
  };
  // The last two rows are configured to succeed, so their errors show that the catalogue and the
  // initialisation are checked before the configured outcome. Use sets no purchaseError, so the
  // text for the declined row is the default.
  const Case cases[] = {
      {"cancelled", PurchaseOutcome::Cancelled, true, "tk_char", "cancelled"},
      {"declined", PurchaseOutcome::Failed, true, "tk_char", "payment declined"},
      {"not in the catalogue", PurchaseOutcome::Success, true, "nope", "product unavailable"},
      {"before initialisation", PurchaseOutcome::Success, false, "tk_char", "store not initialised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    Use(c.outcome);
    if (c.initialise) Await(Platform::Store().Initialize({"tk_char", "gem_10"}));
    PurchaseResult r = Await(Platform::Store().Purchase(c.product, "1"));
    EXPECT_FALSE(r.success);
    // The product id comes back even when the store does not know the product, so a caller can
    // tell which request failed.
    EXPECT_EQ(r.productId, c.product);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.receipt, "");
    EXPECT_EQ(r.transactionId, "");
    EXPECT_TRUE(Platform::Store().PendingPurchases().empty());
  }
}

TEST_F(StoreTest, SellsTheCatalogueUnlessTheSettingsNarrowIt) {
  struct Case {
    const char* name;
    std::vector<Product> configured;
    std::vector<std::string> sold;
  };
  // With nothing configured, all the ids passed to Initialize are sold. Otherwise only ids found
  // in both lists are: {jump.5, elsewhere} against the three requested leaves jump.5.
  const Case cases[] = {
      {"nothing configured: the whole catalogue", {}, {"pack.daily", "jump.5", "tk_char"}},
      {"configured: only those of the catalogue", {{"jump.5", "$ 5"}, {"elsewhere", ""}}, {"jump.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    Settings s;
    s.store.products = c.configured;
    Platform::Configure(s);
    // jump.5 is requested twice but expected once, at its first position. The vector comparison
    // below checks the order too.
    ASSERT_TRUE(Await(Platform::Store().Initialize({"pack.daily", "jump.5", "tk_char", "jump.5"})).success);
    std::vector<std::string> sold;
    for (const Product& p : Platform::Store().Catalogue()) sold.push_back(p.id);
    EXPECT_EQ(sold, c.sold);
    // Purchases must agree with the catalogue: pack.daily can be bought in the first row only,
    // jump.5 in both, and elsewhere in neither, although the second row configures it.
    for (const char* id : {"pack.daily", "jump.5", "elsewhere"}) {
      const bool inList = std::find(c.sold.begin(), c.sold.end(), id) != c.sold.end();
      EXPECT_EQ(Await(Platform::Store().Purchase(id, "1")).success, inList) << id;
    }
  }
}

TEST_F(StoreTest, StoreThatFailsToInitialiseSellsNothing) {
  Settings s;
  s.store.initSucceeds = false;
  s.store.products = {{"tk_char", "1,100"}};
  // A pending purchase is given as product id and payload. The payload has to reappear inside the
  // receipt that the store builds for it, which the last check reads.
  s.store.pending = {{"tk_char", "expandcharslot"}};
  Platform::Configure(s);
  StoreInitResult init = Await(Platform::Store().Initialize({"tk_char", "gem_10"}));
  EXPECT_FALSE(init.success);
  EXPECT_FALSE(init.error.empty());
  EXPECT_FALSE(Platform::Store().IsInitialized());
  EXPECT_EQ(Await(Platform::Store().Purchase("tk_char", "x")).error, "store not initialised");
  // A purchase paid in an earlier run is still waiting for its confirmation.
  auto pending = Platform::Store().PendingPurchases();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(pending[0].receipt).value("payload", ""), "expandcharslot");
}

TEST_F(OutcomeTest, ServicesCheckAndStorePage) {
  Settings s;
  s.services.resultCode = 2;
  Platform::Configure(s);
  // The configured code is passed through unchanged.
  EXPECT_EQ(Platform::Services().CheckAvailability(), 2);
  Platform::Services().OpenStorePage("https://store.example/store/apps/details?id=x");
  EXPECT_EQ(Platform::StandIn().services.OpenedPages(),
            std::vector<std::string>{"https://store.example/store/apps/details?id=x"});
}

}  // namespace
}  // namespace qv::platform::testing
