// Store purchases: started only once the store is ready, reported to the server once per link, and
// finished only after the server accepted the receipt.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/log.h"
#include "items/shop/iap_manager.h"
#include "net/client_socket.h"
#include "platform/platform.h"
#include "platform/settings.h"
#include "support/screen_harness.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::platform::Platform;

// Runs the purchase manager against a store set up through Settings and a link to the test server.
// Buying makes the store record a transaction, and the manager sends its receipt over the link. An
// observer on the socket's writes gathers those receipts, while replies and sign-ins are put
// straight into the receive queue and handled in the next step. Pending() asks the store which
// transactions are still unfinished, so each test can compare what was sent with what was
// finished.
class StorePurchases : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override { return {false, {}, false}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    ClientSocket::SetWriteObserver([this](std::string_view line) {
      // The last argument turns parse exceptions off. A line that isn't JSON gives a value that is
      // no object and is skipped.
      Json m = Json::parse(line.begin(), line.end(), nullptr, false);
      if (m.is_object() && m.value("type", "") == "storeiap") receipts.push_back(m["data"]["receipt"]);
    });
  }
  void TearDown() override {
    // The observer holds a pointer to this fixture, so it is taken off before the harness shuts
    // down and before the fixture dies.
    ClientSocket::SetWriteObserver({});
    ScreenHarness::TearDown();
  }

  // The store as platform.json sets it, then the listener, ready after the store's answer.
  IAPManager* Start(qv::platform::Settings::Store store = {}) {
    qv::platform::Settings s;
    s.store = std::move(store);
    // The settings go in before the manager is created, because creating it is what asks the store
    // to start.
    Platform::Configure(s);
    IAPManager* iap = IAPManager::CreateObject();
    Step(2);
    return iap;
  }
  void Buy(IAPManager* iap, const std::string& product, const std::string& payload) {
    iap->PurchaseProduct(product, payload);
    Step(2);
  }
  // Data may be null or an empty object; it is passed on as it is, so tests can send incomplete
  // replies.
  void Reply(Json data) {
    Json m = {{"type", "storeiap"}, {"data", std::move(data)}};
    ClientSocket::GetInstance()->QueueReceived(std::move(m));
    Step();
  }
  // Both "login" and "initchar" are used as sign-in answers.
  void SignIn(const char* key = "login") {
    ClientSocket::GetInstance()->QueueReceived(Json{{"type", key}, {"data", {{"result", true}}}});
    Step();
  }
  // The assertion only leaves this helper, as it does in any void function; the calling test is
  // marked failed but runs on.
  void NewLink() { ASSERT_TRUE(ClientSocket::GetInstance()->Connect("127.0.0.1", server_->mainPort())); }
  // Keeps the store's order, which matters because the tests compare whole lists.
  static std::vector<std::string> Pending() {
    std::vector<std::string> out;
    for (const auto& p : Platform::Store().PendingPurchases()) out.push_back(p.transactionId);
    return out;
  }
  static std::string Tx(const Json& receipt) { return receipt.value("transactionId", ""); }

  std::vector<Json> receipts;
};

TEST_F(StorePurchases, TheCatalogueHoldsEveryStoreProductTheGameAsksFor) {
  const std::vector<std::string> catalog = IAPManager::LoadCatalog();
  auto listed = [&](const std::string& id) {
    return std::find(catalog.begin(), catalog.end(), id) != catalog.end();
  };
  EXPECT_TRUE(listed("tk_char"));
  const Table_InvenShop* shop = TableInfo::InvenShop();
  ASSERT_NE(shop, nullptr);
  int cash = 0;
  for (const InvenShopItem& e : shop->Items) {
    if (e.currency != "cash") continue;
    ++cash;
    EXPECT_TRUE(listed(e.storeinappid)) << e.id << " " << e.storeinappid;
  }
  // Without a single cash row the loop would check nothing and still pass.
  EXPECT_GT(cash, 0);
}

TEST_F(StorePurchases, NothingIsBoughtBeforeTheStoreIsReady) {
  Link();
  qv::platform::Settings s;
  Platform::Configure(s);
  IAPManager* iap = IAPManager::CreateObject();
  // No step lies between creation and this call, so the store can't have answered. The purchase is
  // dropped, not queued: nothing is sent even after the store becomes ready.
  iap->PurchaseProduct("quoravel.pack.daily", "40009");  // the store's answer is still on its way
  Step(3);
  EXPECT_TRUE(iap->ready());
  EXPECT_TRUE(receipts.empty());
  EXPECT_TRUE(Pending().empty());

  qv::platform::Settings::Store failing;
  failing.initSucceeds = false;
  // The first manager has to be gone before another starts with the failing store.
  qv::Object::Destroy(iap->object());
  Step();
  iap = Start(failing);
  Buy(iap, "quoravel.pack.daily", "40009");
  EXPECT_FALSE(iap->ready());
  EXPECT_TRUE(receipts.empty());
}

TEST_F(StorePurchases, APurchaseIsFinishedOnlyAfterTheServerAcceptedItsReceipt) {
  Link();
  IAPManager* iap = Start();
  Buy(iap, "quoravel.pack.daily", "40009");
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].value("productId", ""), "quoravel.pack.daily");
  EXPECT_EQ(receipts[0].value("payload", ""), "40009");
  const std::string tx = Tx(receipts[0]);
  // Sending the receipt doesn't finish the purchase; the store keeps it pending until the server
  // accepts it.
  EXPECT_EQ(Pending(), std::vector<std::string>{tx});

  // A reply that names an unknown transaction must not fall back to the oldest receipt, even
  // though one is waiting.
  Reply({{"result", true}, {"transactionId", "standin-elsewhere"}});  // names no receipt of ours
  EXPECT_EQ(Pending(), std::vector<std::string>{tx});
  Reply({{"result", true}, {"transactionId", tx}});
  EXPECT_TRUE(Pending().empty());
  EXPECT_EQ(iap->unfinished(), 0u);
  EXPECT_EQ(receipts.size(), 1u);
}

// Only an explicit false refuses a receipt. A missing result or null data counts as accepted.
TEST_F(StorePurchases, AReplyWithoutItsTransactionAnswersTheLinksOldestReceipt) {
  struct Case {
    const char* name;
    Json reply;
    bool finished;
  };
  const Case cases[] = {
      {"true", {{"result", true}}, true},
      {"no result", Json::object(), true},
      {"null data", Json(), true},
      {"false", {{"result", false}}, false},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      // Each case needs a fresh store and link, so the fixture is taken down and set up again by
      // hand. The first case uses the SetUp that gtest ran, and gtest tears down the last. The
      // receipts are cleared because the fixture object itself stays the same.
      TearDown();
      testsupport::FreshStart();
      receipts.clear();
      SetUp();
    }
    first = false;
    Link();
    IAPManager* iap = Start();
    Buy(iap, "quoravel.jump.5", "40011");
    Buy(iap, "quoravel.jump.10", "40012");
    ASSERT_EQ(receipts.size(), 2u);
    Reply(c.reply);
    const std::vector<std::string> left = c.finished
                                              ? std::vector<std::string>{Tx(receipts[1])}
                                              : std::vector<std::string>{Tx(receipts[0]), Tx(receipts[1])};
    EXPECT_EQ(Pending(), left);
    // The next reply answers the next receipt still waiting on this link.
    Reply({{"result", true}});
    // A refusal uses up the receipt's turn as well. After "false" the second reply finishes
    // receipt 1, and receipt 0 stays pending in the store.
    EXPECT_EQ(Pending(), c.finished ? std::vector<std::string>{} : std::vector<std::string>{Tx(receipts[0])});
  }
}

TEST_F(StorePurchases, UnansweredReceiptsGoOutOnceMoreOnEachNewLinkAfterItsSignIn) {
  qv::platform::Settings::Store store;
  store.pending = {{"quoravel.pack.levelup", "40010"}};  // paid in an earlier run, never finished
  // The store hands over the old purchase at the start, but without a link its receipt has to
  // wait.
  IAPManager* iap = Start(store);
  EXPECT_TRUE(receipts.empty());  // no link yet
  Link();
  SignIn();
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0].value("payload", ""), "40010");
  SignIn("initchar");  // the same link: nothing again
  EXPECT_EQ(receipts.size(), 1u);

  Buy(iap, "quoravel.jump.15", "40013");
  Buy(iap, "quoravel.jump.5", "40011");
  // From here on, receipt 0 is the earlier run's purchase, 1 is jump.15 and 2 is jump.5.
  ASSERT_EQ(receipts.size(), 3u);
  Reply({{"result", false}, {"transactionId", Tx(receipts[2])}});  // refused: never sent again this run

  NewLink();
  Step();
  EXPECT_EQ(receipts.size(), 3u);  // only after the sign-in answer
  SignIn("initchar");
  // Three receipts went out before and two are repeated, which makes five. Receipt 2 was refused
  // and is left out, and the other two keep their order.
  ASSERT_EQ(receipts.size(), 5u);
  EXPECT_EQ(Tx(receipts[3]), Tx(receipts[0]));
  EXPECT_EQ(Tx(receipts[4]), Tx(receipts[1]));
  // Naming receipt 1 finishes it out of turn, so the reply without a name that follows falls to
  // receipt 0. The refused receipt 2 remains pending in the store.
  Reply({{"result", true}, {"transactionId", Tx(receipts[1])}});
  Reply({{"result", true}});  // the oldest of this link: the earlier run's
  EXPECT_EQ(Pending(), std::vector<std::string>{Tx(receipts[2])});
}

TEST_F(StorePurchases, AreAskedForByNameAndStaySilentWhenTheStoreRefuses) {
  Link();
  qv::platform::Settings::Store store;
  // The store is ready but ends each purchase as cancelled, so no receipt may be sent and nothing
  // may be left to finish.
  store.purchaseResult = qv::platform::PurchaseOutcome::Cancelled;
  IAPManager* iap = Start(store);
  qv::Object::Find("IAPManager")
      ->SendMessage("PurchaseProduct",
                    qv::ShareJson(qv::Json{{"productId", "tk_char"}, {"payload", "expandcharslot"}}));
  Step(2);
  EXPECT_TRUE(receipts.empty());
  EXPECT_EQ(iap->unfinished(), 0u);
  // Empties the log so that the count below covers only the message without a productId, which
  // must give one warning.
  qv::Log::Clear();
  qv::Object::Find("IAPManager")->SendMessage("PurchaseProduct", qv::ShareJson(qv::Json{{"payload", "x"}}));
  EXPECT_EQ(qv::Log::Count("no string parameter \"productId\"", qv::LogLevel::Warning), 1u);
}

}  // namespace
