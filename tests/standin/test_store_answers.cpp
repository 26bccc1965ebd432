// The demo world's answer to store receipts: the product credited once per transaction with what a
// purchase of it sends, the account slot, and the refusals; and the purse that every purchase, sale
// and fare leaves, which the next zone entry starts from.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "buyer";
// A package sold for store money: 300 gems, 50,000 gold, two potions and the fox pet.
constexpr int kPackageEntry = 70000;
// A receipt for the package must name this product and carry the entry's id as its payload; one
// without the other is refused.
constexpr const char* kPackageProduct = "quoravel.pack.starter";

// Builds the data of a "storeiap" request. The payload is text: the id of a store entry, or a word
// such as "expandcharslot". Only a test of a foreign store needs to pass the last argument.
Json Receipt(const std::string& tx, const std::string& product, const std::string& payload,
             const std::string& store = "standin") {
  return {
      {"receipt", {{"store", store}, {"transactionId", tx}, {"productId", product}, {"payload", payload}}}};
}

class StoreAnswersTest : public ::testing::Test {
 protected:
  // Leaves the character in the zone with its inventory received, so a test can buy at once. The
  // test of a receipt before the zone replaces this link with one that has not entered.
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Mira", 1, 1, 1, 1, 1, 1));
    });
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    c->Next("initchar");
    c->Next("initinventory");
  }
  // The types that came with the "storeiap" answer, up to it, and the answer.
  Json Buy(const Json& data, std::vector<std::string>& seen) {
    // The loop below reads the link directly and does not look at messages that an earlier Next
    // set aside, so they are dropped here.
    c->unread.clear();
    c->Send("storeiap", data);
    for (;;) {
      std::optional<std::string> line = c->link.ReadLine();
      // With no line to read the result is null. The callers then fail, since value() throws on
      // JSON that is not an object.
      if (!line) return nullptr;
      // With exceptions turned off, a line that does not parse gives a discarded value, which the
      // next check skips.
      Json m = Json::parse(*line, nullptr, false);
      if (!m.is_object()) continue;
      const std::string t = m.value("type", "");
      if (t == "storeiap") return m["data"];
      // Other messages may come in between; they are passed over so that the order in seen depends
      // on the purchase alone.
      if (t == "itemadd" || t == "invenshop" || t == "explandcharslot") {
        seen.push_back(t);
        if (t == "invenshop") last = m["data"];
      }
    }
  }

  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> c;
  // Data of the latest "invenshop" that Buy met. A Buy without one leaves the old value, so check
  // seen before relying on it.
  Json last;
};

// The transaction id decides whether a receipt is credited; the same product under a new id is a
// new purchase.
TEST_F(StoreAnswersTest, APackageIsCreditedOncePerTransactionAsItsPurchaseWouldBe) {
  std::vector<std::string> seen;
  Json answer = Buy(Receipt("t-1", kPackageProduct, std::to_string(kPackageEntry)), seen);
  EXPECT_EQ(answer, (Json{{"result", true}, {"transactionId", "t-1"}}));
  // The items come before the message with the new totals, and the "storeiap" answer ends the
  // list.
  EXPECT_EQ(seen, (std::vector<std::string>{"itemadd", "itemadd", "invenshop"}));
  EXPECT_EQ(last.value("shopId", 0), kPackageEntry);
  EXPECT_EQ(last.value("characterGem", 0), standin::kDemoGems + 300);
  EXPECT_EQ(last.value("characterGold", 0), standin::kDemoStartGold + 50000);

  seen.clear();
  answer = Buy(Receipt("t-1", kPackageProduct, std::to_string(kPackageEntry)), seen);
  EXPECT_EQ(answer.value("result", false), true);  // accepted again, so the store can finish it
  EXPECT_TRUE(seen.empty());

  seen.clear();
  // 300 gems from t-1 and 300 from t-2 make 600. Had the repeated t-1 been credited as well, the
  // total would be 900 over the start.
  Buy(Receipt("t-2", kPackageProduct, std::to_string(kPackageEntry)), seen);
  EXPECT_EQ(last.value("characterGem", 0), standin::kDemoGems + 600);
}

TEST_F(StoreAnswersTest, TheCharacterSlotProductAddsASlotToTheAccount) {
  const int before = server->Inspect([](standin::World& w) { return w.demo.Slots(kAccount); });
  std::vector<std::string> seen;
  // The payload here is a word and not an entry id, and the credit goes to the account's slot
  // count instead of the purse.
  Json answer = Buy(Receipt("t-9", "tk_char", "expandcharslot"), seen);
  EXPECT_EQ(answer.value("result", false), true);
  // The message type is spelled this way on the wire; Buy has to look for the same spelling.
  EXPECT_EQ(seen, std::vector<std::string>{"explandcharslot"});
  EXPECT_EQ(server->Inspect([](standin::World& w) { return w.demo.Slots(kAccount); }), before + 1);
}

TEST_F(StoreAnswersTest, ReceiptsThatDoNotMatchAStoreEntryAreRefused) {
  struct Case {
    const char* name;
    Json data;
  };
  // Most cases change one part of a receipt that would be accepted, so the refusal can be traced
  // to that part. "70000x" shows that a payload must be a number as a whole, not just begin with
  // one. The last two have no receipt to read at all.
  const Case cases[] = {
      {"another store's receipt", Receipt("t-3", kPackageProduct, "70000", "elsewhere")},
      {"product of another entry", Receipt("t-4", "quoravel.gems.1200", "70000")},
      {"entry not sold for store money", Receipt("t-5", kPackageProduct, "70001")},
      {"payload not an id", Receipt("t-6", kPackageProduct, "70000x")},
      {"no transaction", Receipt("", kPackageProduct, "70000")},
      {"no receipt", Json{{"other", 1}}},
      {"null", Json()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::string> seen;
    Json answer = Buy(k.data, seen);
    // The default is true, so an answer without "result" fails the check instead of passing as a
    // refusal.
    EXPECT_EQ(answer.value("result", true), false);
    EXPECT_EQ(answer.value("message", ""), "InvalidReceipt") << "refused for good";
    EXPECT_TRUE(seen.empty());
  }
}

TEST_F(StoreAnswersTest, AReceiptBeforeTheZoneIsRefusedForNowAndCreditedFromTheZone) {
  // A link signed in but with no character in a zone yet, as after "login".
  c = std::make_unique<Client>(server->mainPort());
  std::vector<std::string> seen;
  Json answer = Buy(Receipt("t-7", kPackageProduct, std::to_string(kPackageEntry)), seen);
  // The message differs from "InvalidReceipt" because this receipt is good and may be sent again
  // later. The transaction id comes back with it.
  EXPECT_EQ(answer, (Json{{"result", false}, {"transactionId", "t-7"}, {"message", "NotInZone"}}));
  EXPECT_TRUE(seen.empty());

  c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
  c->Next("initinventory");
  // The same transaction is credited now, so the earlier refusal must not have recorded it as
  // used.
  answer = Buy(Receipt("t-7", kPackageProduct, std::to_string(kPackageEntry)), seen);
  EXPECT_EQ(answer, (Json{{"result", true}, {"transactionId", "t-7"}}));
  EXPECT_EQ(seen, (std::vector<std::string>{"itemadd", "itemadd", "invenshop"}));
}

TEST_F(StoreAnswersTest, CouponsExpansionAndMassSaleAnswerByTheirRules) {
  // Drops what is left unread before asking, so an older message of the same type cannot be taken
  // for this answer. The coupon requests, all of one type, depend on that.
  auto ask = [&](const std::string& type, const Json& data) {
    c->unread.clear();
    c->Send(type, data);
    return c->Next(type);
  };
  EXPECT_EQ(ask("coupon", {{"coupon", "QUORAVEL"}}), (Json{{"result", true}}));
  // The same code a second time: a coupon counts once.
  EXPECT_EQ(ask("coupon", {{"coupon", "QUORAVEL"}}).value("message", ""), "CouponUsed");
  EXPECT_EQ(ask("coupon", {{"coupon", "OLDCODE"}}).value("message", ""), "CouponExpired");
  // A leading space is not trimmed, so the code matches nothing.
  EXPECT_EQ(ask("coupon", {{"coupon", " QUORAVEL"}}).value("message", ""), "CouponNotMatched");

  Json grown = ask("inventoryexpand", {{"count", 5}});
  EXPECT_EQ(grown.value("result", false), true);
  // Five more slots on top of 60.
  EXPECT_EQ(grown.value("maxInven", 0), 65);
  EXPECT_EQ(grown.value("gem", 0), standin::kDemoGems - 50);
  // Ten gems a slot: one slot more than the rest of the purse pays for.
  const int beyond = (standin::kDemoGems - 50) / 10 + 1;
  // With a purse of 200 gems, 150 are left after the first expansion, so beyond is 150 / 10 + 1 =
  // 16 slots, which would cost 160.
  EXPECT_EQ(ask("inventoryexpand", {{"count", beyond}}).value("message", ""), "NotEnoughGem");
  EXPECT_EQ(ask("inventoryexpand", {{"count", 0}}).value("result", true), false);

  // Armour of grades 1 and 2 at level 1: the kit's recruit pieces go, its level-20 chests stay.
  c->unread.clear();
  // "Grade" is a list of flags with the grade as its index: the true values at 1 and 2 choose
  // those grades.
  c->Send("massitemsell", {{"Weapon", false},
                           {"Armor", true},
                           {"Accessory", false},
                           {"Element", false},
                           {"Grade", {false, true, true, false, false, false, false}},
                           {"ExceptUpgrade", true}});
  int removed = 0;
  Json sold;
  // Reads the link line by line instead of using Next, because the removals have to be counted up
  // to the answer. The assertion on the line ends the test if the answer does not come.
  for (;;) {
    std::optional<std::string> line = c->link.ReadLine();
    ASSERT_TRUE(line);
    Json m = Json::parse(*line, nullptr, false);
    if (!m.is_object()) continue;
    if (m.value("type", "") == "itemremove") ++removed;
    if (m.value("type", "") == "massitemsell") {
      sold = m["data"];
      break;
    }
  }
  EXPECT_EQ(removed, 3) << "the recruit chest, gloves and shoulders, each before the answer";
  EXPECT_EQ(sold.value("result", false), true);
  // The expansion above was paid in gems, so the gold was still the starting amount and any sale
  // raises it.
  EXPECT_GT(sold.value("characterGold", 0), standin::kDemoStartGold) << "paid at their sale prices";
  EXPECT_EQ(ask("massitemsell", {{"Weapon", true}}).value("result", true), false);  // no grades
}

// Each step enters over a new link, compares the purse sent at entry with the one the last step
// left, then changes it again. A kind of spending that is not kept shows up at the entry after it.
TEST_F(StoreAnswersTest, WhatEveryPurchaseSaleAndFareLeavesInThePurseIsTheNextZoneEntrys) {
  struct Case {
    const char* what;
    std::string type;
    Json data;
  };
  const std::vector<Case> cases = {
      {"a store purchase", "storeiap", Receipt("t-purse", kPackageProduct, std::to_string(kPackageEntry))},
      {"slots bought for gems", "inventoryexpand", {{"count", 3}}},
      {"a mass sale",
       "massitemsell",
       {{"Weapon", false},
        {"Armor", true},
        {"Accessory", false},
        {"Element", false},
        {"Grade", {false, true, true, false, false, false, false}},
        {"ExceptUpgrade", true}}},
      {"potions from the merchant", "itembuy", {{"id", 300110010}, {"count", 2}}},
      {"a portal's fare", "portal", {{"gold", 300}, {"portalId", 5}}},
  };
  // Takes just the three currencies, in the same key order as held and before, because ordered
  // JSON objects compare by order too.
  const auto purseOf = [](const Json& character) {
    return Json{{"gold", character["gold"]}, {"gem", character["gem"]}, {"trinium", character["trinium"]}};
  };
  // Reads the wallet on the server for one session, as the answers of the steps do not share one
  // form for the purse.
  const auto held = [&](int session) {
    return server->Inspect([&](standin::World& w) {
      const standin::Wallet wallet = standin::WalletOf(*w.zone, session);
      return Json{{"gold", wallet.gold}, {"gem", wallet.gem}, {"trinium", wallet.trinium}};
    });
  };
  Json before = {
      {"gold", standin::kDemoStartGold}, {"gem", standin::kDemoGems}, {"trinium", standin::kDemoTrinium}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new link's zone entry, as every zone change makes one.
    const int sessions = server->acceptedSessions();
    c = std::make_unique<Client>(server->mainPort());
    // Without this wait lastSession could still name the link before, and held would read the
    // wrong wallet.
    ASSERT_TRUE(server->WaitUntil([&] { return server->acceptedSessions() > sessions; }, 3));
    const int session = server->lastSession();
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    const Json entered = c->Next("initchar");
    c->Next("initinventory");
    EXPECT_EQ(purseOf(entered["character"]), before) << "the zone entry starts from the last purse";
    c->unread.clear();
    c->Send(k.type, k.data);
    // A refused step would leave the purse as it was and prove nothing, so the test stops here.
    ASSERT_EQ(c->Next(k.type, 3.0).value("result", false), true);
    const Json after = held(session);
    EXPECT_NE(after, before) << "the step changed the purse";
    // The purse after this step is what the next entry must start from.
    before = after;
  }
  // And the purse stays the character's: the next link finds it as the last step left it.
  c = std::make_unique<Client>(server->mainPort());
  c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
  EXPECT_EQ(purseOf(c->Next("initchar")["character"]), before);
}

}  // namespace
