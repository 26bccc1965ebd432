/*
 * Checks the record of calls that the platform services leave in CallRecord: the text of each
 * entry, the masking of secrets and the limit on its size. The first three tests call services
 * through Platform and read the record back, while the last one adds entries directly. Operations
 * that finish later, such as Authenticate, leave one entry for the call and another marked "done",
 * so the queue has to be drained before the record is read. The record is static and shared by all
 * tests and threads.
 */
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform_fixture.h"

namespace qv::platform::testing {
namespace {

using RecordTest = PlatformTest;

// A whole sign-in and purchase road with distinctive secrets: every call shows up, no secret does.
TEST_F(RecordTest, EveryCallIsRecordedAndSecretsAreMasked) {
  // The configured secrets all contain the word SECRET, so one search per entry is enough to find
  // a leak. The receipt is made by the store at run time and needs a search of its own.
  Settings s;
  s.device.uniqueId = "SECRET-DEVICE";
  s.gameService.playerId = "gSECRET-PLAYER";
  s.social.userId = "SECRET-USER";
  s.push.token = "SECRET-TOKEN";
  s.store.products = {{"tk_char", "1,100"}};
  Platform::Configure(s);
  std::vector<std::string> observed;
  CallRecord::SetObserver([&](const CallEntry& e) { observed.push_back(e.Text()); });

  IDevice& d = Platform::Device();
  d.UniqueId();
  d.SetClipboard("SECRET-DEVICE");
  d.Clipboard();
  IGameService& g = Platform::GameService();
  g.Initialize();
  g.SetDebugLog(true);
  g.Activate();
  g.Authenticate();
  Platform::Push().AddTokenHandler([](const std::string&) {});
  Platform::Social().Initialize();
  Platform::Store().Initialize({"tk_char"});
  // The sign-in and both initialisations have to finish here. The player id, the score report, the
  // login and the purchase below all depend on them.
  MainThread::Drain();
  g.LocalPlayerId();
  g.ReportScore("battle", 4321);
  Platform::Social().LogInWithReadPermissions({"public_profile", "email"});
  Async<PurchaseResult> bought = Platform::Store().Purchase("tk_char", "expandcharslot");
  // The second drain completes the login and the purchase. Only then are the user id and the
  // transaction id to confirm available.
  MainThread::Drain();
  Platform::Social().AccessTokenUserId();
  Platform::Store().ConfirmPurchase(bought.Result().transactionId);
  Platform::Analytics().LogSignUp("facebook");

  ASSERT_TRUE(bought.Result().success);
  // The opening characters are enough to catch a receipt written in full or cut short. The ASSERT
  // above matters, because an empty fragment would be found in every entry.
  std::string receiptFragment = bought.Result().receipt.substr(0, 20);
  std::vector<CallEntry> entries = CallRecord::Entries();
  // The counts agree only if the observer was told of every entry, the record was empty when the
  // observer was set, and no entry has been dropped since.
  ASSERT_EQ(observed.size(), entries.size());
  for (const CallEntry& e : entries) {
    EXPECT_EQ(e.Text().find("SECRET"), std::string::npos) << e.Text();
    EXPECT_EQ(e.Text().find(receiptFragment), std::string::npos) << e.Text();
  }
  // Masked() builds the expected text, so a change of mask needs no edit here. Product ids and the
  // purchase payload stay readable; only the receipt is hidden. Each string is looked up on its
  // own, so the order of the entries is not checked.
  const std::string expected[] = {
      "device.UniqueId() -> " + Masked("SECRET-DEVICE"),
      "device.SetClipboard(" + Masked("SECRET-DEVICE") + ")",
      "device.Clipboard() -> " + Masked("SECRET-DEVICE"),
      "gameService.Initialize()",
      "gameService.SetDebugLog(true)",
      "gameService.Activate()",
      "gameService.Authenticate()",
      "gameService.Authenticate done -> success",
      "push.Token() -> " + Masked("SECRET-TOKEN"),
      "social.Initialize done -> initialised",
      "store.Initialize done -> success",
      "gameService.LocalPlayerId() -> " + Masked("gSECRET-PLAYER"),
      "gameService.ReportScore(\"battle\", 4321)",
      "social.LogInWithReadPermissions(\"public_profile\", \"email\")",
      "social.LogInWithReadPermissions done -> success user_id=" + Masked("SECRET-USER"),
      "store.Purchase(\"tk_char\", \"expandcharslot\")",
      "receipt=" + Masked(bought.Result().receipt),
      "social.AccessTokenUserId() -> " + Masked("SECRET-USER"),
      "store.ConfirmPurchase(\"standin-1\") -> confirmed",
      "analytics.LogSignUp(\"sign_up\", sign_up_method=\"facebook\")",
  };
  for (const std::string& fragment : expected) EXPECT_TRUE(CallRecord::Contains(fragment)) << fragment;
}

TEST_F(RecordTest, EmptySecretsStayVisibleAsEmpty) {
  // Nobody is signed in, so the id is empty. The entry then ends after the brackets with no arrow
  // or mask, which keeps a missing id distinct from a hidden one.
  EXPECT_EQ(Platform::GameService().LocalPlayerId(), "");
  EXPECT_EQ(CallRecord::Find("gameService", "LocalPlayerId").at(0).Text(), "gameService.LocalPlayerId()");
}

TEST_F(RecordTest, AnalyticsValuesAreWrittenByType) {
  IAnalytics& a = Platform::Analytics();
  a.LogEvent("StartGame");
  // Text values are written in quotes even when they hold only digits, and numbers without them,
  // so "40009" and 3 can be told apart by type.
  a.LogEvent("InvenShop", EventParam{std::string(analytics::kParamValue), std::string("40009")});
  a.LogEvent("TriniumPromote", EventParam{std::string(analytics::kParamValue), 3});
  a.LogEvent("TriniumRefine", EventParam{std::string(analytics::kParamValue), 2.5});
  a.SetCurrentScreen("Main", "MainLogo");
  a.LogLogin();
  a.LogLevelUp(12);
  // Total is passed first but Name is written first: the parameters come out in key order, not in
  // the order given.
  a.LogCustomEvent("Buy Skill", {{"Total", 4}, {"Name", std::string("x")}});
  std::vector<std::string> lines;
  for (const auto& e : CallRecord::Find("analytics")) lines.push_back(e.Text());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "analytics.LogEvent(\"StartGame\")",
                       "analytics.LogEvent(\"InvenShop\", value=\"40009\")",
                       "analytics.LogEvent(\"TriniumPromote\", value=3)",
                       "analytics.LogEvent(\"TriniumRefine\", value=2.5)",
                       "analytics.SetCurrentScreen(\"Main\", \"MainLogo\")",
                       "analytics.LogLogin(\"login\")",
                       "analytics.LogLevelUp(\"level_up\", level=12)",
                       "analytics.LogCustomEvent(\"Buy Skill\", {Name=\"x\", Total=4})",
                   }));
}

TEST(CallRecordAlone, BoundedAndSafeFromSeveralThreads) {
  // This test does not use the fixture, so it clears the shared record itself, both before
  // counting and at the end.
  CallRecord::Clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 100; ++i) CallRecord::Add({"test", "Call", std::to_string(i), "", CallKind::Call});
    });
  }
  for (auto& th : threads) th.join();
  // Four threads with 100 entries each make 400. The count is exact only if no Add is lost and the
  // capacity is at least 400.
  EXPECT_EQ(CallRecord::Count("test", "Call"), 400u);
  // Adding exactly kCapacity further entries must push out all the earlier ones. The size then
  // stands at the limit and none of the "test" entries remain.
  for (std::size_t i = 0; i < CallRecord::kCapacity; ++i)
    CallRecord::Add({"fill", "Call", "", "", CallKind::Call});
  EXPECT_EQ(CallRecord::Entries().size(), CallRecord::kCapacity);
  EXPECT_EQ(CallRecord::Count("test"), 0u);
  CallRecord::Clear();
}

}  // namespace
}  // namespace qv::platform::testing
