// The demo world's answers to the growth windows over the wire: each rule, its price in the
// currencies the answer carries, the item pushes before the answer, and the refusals' words.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "line_client.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/growth_answers.h"
#include "standin/item_store.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

constexpr const char* kAccount = "smith";
constexpr int kCoat = 203030010;  // class 3, grade 2, chest
// The crystals are numbered by grade: a grade-2 chest is promoted with kCrystal2, and the grade-3
// piece rolls its options with kCrystal3.
constexpr int kCrystal1 = 405010020;
constexpr int kCrystal2 = 405010030;
constexpr int kCoupon = 600010010;
constexpr int kWhetstone = 401000010;
constexpr int kIronOre = 404000010;
constexpr int kRecipe = 406000010;
constexpr int kCrystal3 = 405010040;
constexpr int kDowngradeWard = 402000020;
constexpr int kFixCoupon = 602010010;
// The place in the store's equipment that the zone entry's answer calls "weapon".
constexpr std::size_t kWeaponSlot = 6;

// Loaded on first use and kept for the whole run, so the items made by Add and the option ranges
// checked later come from the same rows.
const standin::DemoTables& Tables() {
  static const standin::DemoTables tables = standin::DemoTables::Load("");
  return tables;
}

// The key of the nth item with this id, counted from 0, or "" when there are fewer. nth goes down
// only on a matching id, because && stops before it otherwise: with nth 1 the first match turns it
// to 0 and the second is returned.
std::string KeyOf(const Json& list, int id, int nth = 0) {
  for (const Json& i : list)
    if (i.value("id", 0) == id && nth-- == 0) return i.value("keyId", "");
  return "";
}

// Gives -1 for a key not in the list, so a lost item differs from one without a level, which gives
// 0.
int LevelOf(const Json& list, const std::string& key) {
  for (const Json& i : list)
    if (i.value("keyId", "") == key) return i.value("level", 0);
  return -1;
}

// Each test gets its own server, one character and a link already in the zone. A test takes item
// keys from the lists that Enter stored, sends requests through Ask, and calls Enter again to see
// what the demo world kept. Ask does not refresh those lists, so the key of a used-up item can
// still be looked up and sent in a refusal case.
class GrowthAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Options options;
    // Replaces chance by a fixed outcome and writes down each chance asked about. The lock and the
    // atomic flag allow the call to come from another thread than the test's.
    options.luck = [this](int chance) {
      std::lock_guard lock(chancesMutex);
      chances.push_back(chance);
      return lucky.load();
    };
    server = standin::Server::Start(options);
    ASSERT_NE(server, nullptr);
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(kAccount, standin::DemoWorld::NewCharacter("Luna", 3, 2, 1, 1, 1, 1));
    });
    Enter();
  }
  // The clock is shared by the whole process, and a failed ASSERT leaves a test early, so the
  // craft tests' fixed time is undone here and not at their end.
  void TearDown() override { qv::WallClock::UseSystem(); }

  // Enters on a fresh link and replaces both snapshots. The former link is closed only once the
  // new one exists, by the assignment to `c`.
  void Enter() {
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    character = c->Next("initchar")["character"];
    inventory = c->Next("initinventory");
  }
  // Changes the character's kept items, then enters again (with a new purse).
  void Stock(const std::function<void(standin::ItemStore&)>& change) {
    // The items are read, changed as a copy and written back whole. The Enter at the end makes
    // `inventory` show the change, so keys are best looked up after Stock or taken inside
    // `change`.
    auto store = standin::ItemStoreFrom(
        server->Inspect([](standin::World& w) { return w.demo.CharacterState(kAccount, 0, "items"); }));
    ASSERT_TRUE(store);
    change(*store);
    server->Inspect([&](standin::World& w) {
      w.demo.SetCharacterState(kAccount, 0, "items", standin::ItemStoreJson(*store));
    });
    Enter();
  }
  // The reference points into `list` and holds only until the next item is added there; callers
  // copy the key at once.
  static standin::StoreItem& Add(standin::ItemStore& s, std::vector<standin::StoreItem>& list, int id,
                                 int count) {
    list.push_back(standin::MakeItem(Tables(), s, id, count));
    return list.back();
  }
  // The answer `type`; the item pushes that came before it go to `before`.
  Json Ask(const std::string& type, const Json& data, std::vector<std::string>* before = nullptr) {
    // Drops what earlier Next calls set aside, so an old message of the same type cannot be taken
    // for this answer. From here lines are read straight from the link, and what follows the
    // answer stays there for a later Next.
    c->unread.clear();
    pushes.clear();
    c->Send(type, data);
    for (;;) {
      std::optional<std::string> line = c->link.ReadLine();
      if (!line) return nullptr;
      // Parsing without exceptions turns a broken line into a value that is no object, which the
      // next check skips.
      Json m = Json::parse(*line, nullptr, false);
      if (!m.is_object()) continue;
      const std::string t = m.value("type", "");
      // Tested before the filter on pushes, because many answers, such as "itemupgrade", begin
      // with "item" too.
      if (t == type) return m["data"];
      // The zone's own pushes (quests, characters around) are not the answer's.
      if (!t.starts_with("item") && !t.starts_with("trinium")) continue;
      // `before` gets only the types, for comparing the order; `pushes` keeps the whole messages
      // for tests that look inside them.
      if (before) before->push_back(t);
      pushes.push_back(m);
    }
  }

  // These three are declared before `server` and so destroyed after it: the luck function uses
  // them for as long as the server can call it.
  std::atomic<bool> lucky{false};
  std::mutex chancesMutex;
  std::vector<int> chances;  // the chance of each attempt the luck was asked about
  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> c;
  std::vector<Json> pushes;  // the item pushes before the last answer
  Json character;
  Json inventory;
};

TEST_F(GrowthAnswersTest, ALevelUpGainsALevelPerFeedUpToTwentyAndRemovesTheFeeds) {
  const std::string coat = KeyOf(inventory["inventory"], kCoat);
  const std::string stone = KeyOf(inventory["inventory"], kWhetstone);
  const std::string ring = KeyOf(inventory["inventory"], 301000010);
  std::vector<std::string> before;
  // Two feeds raise the chest from level 1 to 3, and the price is per feed: 2 × 100 gold and 2 × 2
  // trinium. The ring shows that a feed need not be a material.
  const Json a = Ask("itemupgrade", {{"targetItem", coat}, {"sourceItems", {stone, ring}}}, &before);
  ASSERT_TRUE(a.value("result", false)) << a.dump();
  EXPECT_EQ(a["keyId"], coat);
  EXPECT_EQ(a["prevLevel"], 1);
  EXPECT_EQ(a["itemLevel"], 3);
  // Grade-2 armour row: 100 gold and 2 trinium a feed.
  EXPECT_EQ(a["characterGold"], 50000 - 200);
  EXPECT_EQ(a["characterTrinium"], 250 - 4);
  EXPECT_EQ(a["characterBindGold"], 0);
  // Both feeds are gone before the chest's new state is told.
  EXPECT_EQ(before, (std::vector<std::string>{"itemremove", "itemremove", "itemupdate"}));

  // A level-20 chest stays at 20.
  const std::string top = KeyOf(inventory["inventory"], kCoat, 1);
  const std::string ore = KeyOf(inventory["inventory"], 402000010);
  EXPECT_EQ(Ask("itemupgrade", {{"targetItem", top}, {"sourceItems", {ore}}})["itemLevel"], 20);

  struct Refused {
    const char* what;
    Json ask;
  };
  const Refused refused[] = {
      {"a feed already used", {{"targetItem", coat}, {"sourceItems", {stone}}}},
      {"the target as its own feed", {{"targetItem", coat}, {"sourceItems", {coat}}}},
      {"no feeds", {{"targetItem", coat}, {"sourceItems", Json::array()}}},
      {"an unknown target", {{"targetItem", "nobody"}, {"sourceItems", {ore}}}},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    // The default is true, so an answer without "result" fails the test and does not pass as a
    // refusal.
    EXPECT_EQ(Ask("itemupgrade", r.ask).value("result", true), false);
  }
  // The answers alone don't show that anything was kept; a new entry reads the items back.
  Enter();
  EXPECT_EQ(LevelOf(inventory["inventory"], coat), 3) << "the store kept the level";
  EXPECT_EQ(KeyOf(inventory["inventory"], kWhetstone), "");
}

TEST_F(GrowthAnswersTest, APromotionTakesCrystalsOfTheGradeOrACouponAndGold) {
  // The chests are told apart by their order in the kit: the first is at level 1, the second and
  // third at level 20.
  const std::string fresh = KeyOf(inventory["inventory"], kCoat);
  const std::string top = KeyOf(inventory["inventory"], kCoat, 1);
  const std::string second = KeyOf(inventory["inventory"], kCoat, 2);
  const std::string ones = KeyOf(inventory["triniumInven"], kCrystal1);
  const std::string twos = KeyOf(inventory["triniumInven"], kCrystal2);
  const std::string coupon = KeyOf(inventory["inventory"], kCoupon);
  struct Case {
    const char* what;
    std::string target, sub;
    bool crystal;
    const char* code;  // nullptr: promoted
  };
  // The cases run in order on the same items. The one promotion with crystals uses up the whole
  // stack, so the next case finds none, and the coupon then puts the third chest at grade 3 and
  // level 1, too low for another promotion.
  const Case cases[] = {
      {"below level 20", fresh, twos, true, "NotEnoughLevel"},
      {"crystals of another grade", top, ones, true, "GradeNotMatch"},
      {"a coupon asked as crystals", top, coupon, true, "NoSubItem"},
      {"10 crystals of grade 2", top, twos, true, nullptr},
      {"the crystals used up", second, twos, true, "NoSubItem"},
      {"a coupon", second, coupon, false, nullptr},
      {"the promoted chest, at level 1 again", second, coupon, false, "NotEnoughLevel"},
  };
  Json gold;  // what the purse held after the last promotion
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> before;
    const Json a = Ask("itempromotion",
                       {{"targetItem", k.target}, {"subItem", k.sub}, {"isCrystal", k.crystal}}, &before);
    if (k.code) {
      EXPECT_EQ(a.value("result", true), false);
      // Promotions and option changes give the reason as "code"; the other windows give it as
      // "message".
      EXPECT_EQ(a.value("code", ""), k.code);
      continue;
    }
    ASSERT_TRUE(a.value("result", false)) << a.dump();
    EXPECT_EQ(a["itemGrade"], 3);
    EXPECT_EQ(a["itemPoint"], 20) << "the grade-3 power of the coat";
    ASSERT_TRUE(a.contains("characterGold"));
    gold = a["characterGold"];
    EXPECT_EQ(before.back(), "itemupdate");
    // Crystals lie in the trinium list, which has its own pushes; a coupon is an ordinary item.
    EXPECT_EQ(before.front(), k.crystal ? "triniumremove" : "itemremove");
  }
  // Without this the check after Enter would prove little: a purse filled up again would match one
  // that had never paid.
  ASSERT_LT(gold.get<std::int64_t>(), 50000) << "the promotions cost gold";
  Enter();
  EXPECT_EQ(character["gold"], gold) << "the purse outlasts the zone entry";
}

TEST_F(GrowthAnswersTest, ADismantlingGivesTheSplitTablesMaterialsPerItem) {
  const std::string coat = KeyOf(inventory["inventory"], kCoat);
  std::vector<std::string> before;
  const Json a = Ask("itemsplit", {{"keyId", coat}, {"count", 1}, {"ui", true}}, &before);
  ASSERT_TRUE(a.value("result", false)) << a.dump();
  // Split group 2 at grade 2.
  EXPECT_EQ(a["ui"], true);
  // The dismantling itself costs 400 gold.
  EXPECT_EQ(a["gold"], 50000 - 400);
  ASSERT_TRUE(a["items"].is_array());
  EXPECT_FALSE(a["items"].empty());
  EXPECT_EQ(before.front(), "itemremove");
  struct Refused {
    const char* what;
    Json ask;
    const char* word;
  };
  // The coat's key is from the list read before it was dismantled, so the first case asks for an
  // item that no longer exists.
  const Refused refused[] = {
      {"gone already", {{"keyId", coat}, {"count", 1}, {"ui", true}}, "ItemNotFount"},
      {"no split group",
       {{"keyId", KeyOf(inventory["inventory"], kCoupon)}, {"count", 1}, {"ui", true}},
       "ItemCantSplit"},
      {"more than the stack",
       {{"keyId", KeyOf(inventory["inventory"], kWhetstone)}, {"count", 99}, {"ui", false}},
       "ItemNotFount"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const Json no = Ask("itemsplit", r.ask);
    EXPECT_EQ(no.value("result", true), false);
    EXPECT_EQ(no.value("message", ""), r.word);
    // The flag comes back in a refusal as well, true or false as it was sent.
    EXPECT_EQ(no["ui"], r.ask["ui"]);
  }
}

TEST_F(GrowthAnswersTest, ACraftRunsOnTheClockAndFinishesForGemsOrWhenDue) {
  // Stops the clock that the server in this process reads too, so only Advance brings the craft
  // nearer its end.
  qv::WallClock::SetFixed(qv::WallClock::NowUtc());
  const Json started = Ask("combine", {{"id", kRecipe}});
  ASSERT_TRUE(started.value("result", false)) << started.dump();
  EXPECT_EQ(started["id"], kRecipe);
  EXPECT_TRUE(started["time"].is_string());
  EXPECT_EQ(Ask("combine", {{"id", kRecipe}}).value("message", ""), "AlreadyRunning");
  EXPECT_EQ(Ask("receivecombine", Json::object()).value("message", ""), "NotComplete");
  Enter();
  ASSERT_TRUE(character["combine"].is_object()) << "zone entry carries the running craft";
  EXPECT_EQ(character["combine"]["id"], kRecipe);
  // The recipe takes 60 s: 40 gems with 61 s to go would be wrong; 20 with 59 s left.
  qv::WallClock::Advance(1);
  std::vector<std::string> before;
  const Json instant = Ask("instantcombine", Json::object(), &before);
  ASSERT_TRUE(instant.value("result", false)) << instant.dump();
  // With 59 s left the price is 10 and 10 more for one full half minute. With the whole 60 s left
  // it would be 30, so the second that passed matters.
  EXPECT_EQ(instant["gem"], standin::kDemoGems - 20);
  EXPECT_EQ(before, std::vector<std::string>{"itemadd"});
  EXPECT_EQ(Ask("instantcombine", Json::object()).value("message", ""), "NotRunning");
}

TEST_F(GrowthAnswersTest, ACollectedCraftGivesItsResultOnce) {
  qv::WallClock::SetFixed(qv::WallClock::NowUtc());
  ASSERT_TRUE(Ask("combine", {{"id", kRecipe}}).value("result", false));
  // Exactly the recipe's time: a craft counts as complete at the moment it is due, and can then no
  // longer be finished for gems.
  qv::WallClock::Advance(60);
  EXPECT_EQ(Ask("instantcombine", Json::object()).value("message", ""), "AlreadyComplete");
  std::vector<std::string> before;
  EXPECT_TRUE(Ask("receivecombine", Json::object(), &before).value("result", false));
  EXPECT_EQ(before, std::vector<std::string>{"itemadd"});
  // Collecting ends the craft, so its result can't be taken twice.
  EXPECT_EQ(Ask("receivecombine", Json::object()).value("message", ""), "NotRunning");
  // Five of the six mana dusts went with the first craft.
  EXPECT_EQ(Ask("combine", {{"id", kRecipe}}).value("message", ""), "NotEnoughMaterial");
}

TEST_F(GrowthAnswersTest, TriniumRefinesInHundredsAndCrystalsPromoteFiveToOne) {
  std::vector<std::string> before;
  // 200 trinium make 200 / 100 = 2 crystals at 2,000 gold each, and 250 - 200 = 50 trinium stay.
  // The kit already has a stack of these crystals, so the push is an update and not a new item.
  const Json refined = Ask("refinetrinium", {{"count", 200}}, &before);
  ASSERT_TRUE(refined.value("result", false)) << refined.dump();
  EXPECT_EQ(refined["id"], kCrystal1);
  EXPECT_EQ(refined["count"], 2);
  EXPECT_EQ(refined["charTrinium"], 50);
  EXPECT_EQ(refined["charGold"], 50000 - 4000);
  EXPECT_EQ(before, std::vector<std::string>{"triniumupdate"});
  // 50 and 150 are no full hundreds; 100 is one, but only 50 trinium are left.
  for (int count : {50, 150, 100}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(Ask("refinetrinium", {{"count", count}}).value("result", true), false)
        << "not a hundred, or more than the 50 left";
  }
  before.clear();
  // The count is of crystals wanted, not given: 2 of grade 2 take 10 of the 14 of grade 1. Four
  // stay, one short of the five that the last request needs. Both stacks go on existing, hence two
  // updates.
  const Json promoted = Ask("promotetrinium", {{"id", kCrystal1}, {"count", 2}}, &before);
  ASSERT_TRUE(promoted.value("result", false)) << promoted.dump();
  EXPECT_EQ(promoted["id"], kCrystal2);
  EXPECT_EQ(promoted["count"], 2);
  EXPECT_EQ(before, (std::vector<std::string>{"triniumupdate", "triniumupdate"}));
  EXPECT_EQ(Ask("promotetrinium", {{"id", kCrystal1}, {"count", 1}}).value("result", true), false)
      << "4 crystals of grade 1 are left";
}

TEST_F(GrowthAnswersTest, AnEnhancementSucceedsBelowFiveElseByLuckOrLosesALevelUnlessWarded) {
  std::string weapon, ward;
  Stock([&](standin::ItemStore& s) {
    // Starting at +4 puts the first step just below the point from which luck decides.
    s.equipment[kWeaponSlot]->intension = 4;
    weapon = s.equipment[kWeaponSlot]->keyId;
    ward = Add(s, s.inventory, kDowngradeWard, 1).keyId;
  });
  struct Step {
    const char* what;
    // `luckyAsk` is the lucky attempt the player asks for, `luck` the outcome the server's draw
    // will give.
    bool warded, luckyAsk, luck;
    int prev, cur;
    std::int64_t gold;
    int trinium;                     // left after it
    std::vector<std::string> after;  // the pushes after the answer
  };
  // A grade-1 weapon pays 110 % of each step's price; 27.5 and 38.5 trinium round to the even 28, 38.
  const Step steps[] = {
      {"below +5, unlucky", false, false, false, 4, 5, 44500, 222, {"itemupdate"}},
      {"+5, unlucky: a level lost", false, false, false, 5, 4, 37900, 189, {"itemupdate"}},
      {"+4 again", false, false, false, 4, 5, 32400, 161, {"itemupdate"}},
      {"+5, a lucky attempt in luck", false, true, true, 5, 6, 12600, 128, {"itemupdate"}},
      {"+6, unlucky but warded", true, false, false, 6, 6, 4900, 90, {"itemupdate", "itemremove"}},
  };
  for (const Step& k : steps) {
    SCOPED_TRACE(k.what);
    lucky = k.luck;
    Json ask = {{"keyId", weapon}, {"lucky", k.luckyAsk}};
    // Without a ward the member is left out altogether, not sent empty.
    if (k.warded) ask["protectKeyId"] = ward;
    std::vector<std::string> before;
    const Json a = Ask("itemintension", ask, &before);
    ASSERT_TRUE(a.value("result", false)) << a.dump();
    EXPECT_EQ(a["itemKeyId"], weapon);
    EXPECT_EQ(a["prevIntension"], k.prev);
    EXPECT_EQ(a["curIntension"], k.cur);
    // A warded failure stays at +6, which is not an upgrade either.
    EXPECT_EQ(a["upgrade"], k.cur > k.prev);
    EXPECT_EQ(a["charGold"], k.gold);
    EXPECT_EQ(a["charTrinium"], k.trinium);
    EXPECT_EQ(a["charBindTrinium"], 0);
    // Other growth windows push the item changes first; here they follow the answer, so Ask
    // collects none and they are fetched with Next.
    EXPECT_TRUE(before.empty()) << "the answer goes before the item's update";
    const Json update = c->Next("itemupdate");
    EXPECT_EQ(update["item"]["intension"], k.cur);
    if (k.after.size() > 1) {
      // The ward goes when the attempt fails, in place of the level.
      EXPECT_EQ(c->Next("itemremove")["keyId"], ward);
    }
  }
  EXPECT_EQ(Ask("itemintension", {{"keyId", weapon}, {"lucky", false}}).value("message", ""), "NotEnoughGold")
      << "7,700 gold for +6 with 4,900 left";
  {
    std::lock_guard lock(chancesMutex);
    // Five attempts, three draws: the two from +4 succeed without one. The two from +5 ask for 70,
    // the lucky one included, and the one from +6 asks for 64.
    EXPECT_EQ(chances, (std::vector<int>{70, 70, 64}))
        << "the luck is asked from +5 on, at the weapon's rate";
  }
  Enter();
  EXPECT_EQ(character["equipment"]["weapon"]["intension"], 6);
  EXPECT_EQ(KeyOf(inventory["inventory"], kDowngradeWard), "") << "the ward was used up";
}

TEST_F(GrowthAnswersTest, AnEnhancementRefusedPaysNothing) {
  std::string weapon, chest, fresh, coupon;
  Stock([&](standin::ItemStore& s) {
    // The weapon has one step left, the chest added below is already at the last.
    s.equipment[kWeaponSlot]->intension = 14;
    weapon = s.equipment[kWeaponSlot]->keyId;
    Add(s, s.inventory, kCoat, 1).intension = 15;
    chest = s.inventory.back().keyId;
  });
  fresh = KeyOf(inventory["inventory"], kCoat);
  coupon = KeyOf(inventory["inventory"], kCoupon);
  // Sets the purse between the prices of the cases: 46,000 gold covers the plain +14 step at
  // 16,500 but not the lucky one at three times that, and 50 trinium covers neither.
  ASSERT_TRUE(Ask("refinetrinium", {{"count", 200}}).value("result", false))
      << "50 trinium and 46,000 gold left";
  struct Refused {
    const char* what;
    Json ask;
    const char* word;  // "": none
  };
  // The lucky attempt is short of both gold and trinium and is refused for the gold, so gold is
  // looked at first.
  const Refused refused[] = {
      {"past the last step", {{"keyId", chest}, {"lucky", false}}, "IntensionFull"},
      {"a lucky +14 for 49,500 gold", {{"keyId", weapon}, {"lucky", true}}, "NotEnoughGold"},
      {"+14 for 82 trinium", {{"keyId", weapon}, {"lucky", false}}, "NotEnoughTrinium"},
      {"an unknown item", {{"keyId", "nobody"}, {"lucky", false}}, ""},
      {"a coupon as protection", {{"keyId", fresh}, {"protectKeyId", coupon}, {"lucky", false}}, ""},
      {"the item as its own protection", {{"keyId", fresh}, {"protectKeyId", fresh}, {"lucky", false}}, ""},
      {"a protection key that is no text", {{"keyId", fresh}, {"protectKeyId", 7}, {"lucky", false}}, ""},
      {"a key that is no text", {{"keyId", 7}, {"lucky", false}}, ""},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.what);
    const Json no = Ask("itemintension", r.ask);
    EXPECT_EQ(no.value("result", true), false);
    // An answer without "message" reads as "" too, which is what the cases without a word expect.
    EXPECT_EQ(no.value("message", ""), r.word);
  }
  // A grade-2 chest at +0 pays 140 %: 1,400 gold and 7 trinium.
  const Json a = Ask("itemintension", {{"keyId", fresh}, {"lucky", false}});
  ASSERT_TRUE(a.value("result", false)) << a.dump();
  // Counted from the purse before the refusals, so these sums also show that none of the eight
  // took anything.
  EXPECT_EQ(a["charGold"], 46000 - 1400);
  EXPECT_EQ(a["charTrinium"], 50 - 7);
}

TEST_F(GrowthAnswersTest, AFusionRaisesTheTargetAGradeAndTakesTheMaterial) {
  std::string fifthA, fifthB;
  Stock([&](standin::ItemStore& s) {
    // The two grade-5 chests go to the end of the inventory, so the kit's own three keep the
    // places 0 to 2 used below.
    for (std::string* key : {&fifthA, &fifthB}) {
      standin::StoreItem& i = Add(s, s.inventory, kCoat, 1);
      i.grade = 5;
      i.level = 20;
      *key = i.keyId;
    }
  });
  const std::string fresh = KeyOf(inventory["inventory"], kCoat);
  const std::string top = KeyOf(inventory["inventory"], kCoat, 1);
  const std::string second = KeyOf(inventory["inventory"], kCoat, 2);
  struct Case {
    const char* what;
    std::string target, material;
    bool gem;
    const char* word;  // nullptr: fused; "": refused without one
    std::int64_t gold;
    int trinium, gems;  // left after a fusion
  };
  // The purse runs through the cases. The first fusion costs 6,000 gold and 20 trinium, leaving
  // 44,000 and 230. Refining 200 trinium takes 4,000 gold and leaves 30, too few for the 50 that
  // grade 5 asks. Paid in gems, that fusion takes 25 gems and 15,000 gold, 40,000 - 15,000 =
  // 25,000, and leaves the trinium alone.
  const Case cases[] = {
      {"a material below level 20", top, fresh, false, "", 0, 0, 0},
      {"the target as its own material", top, top, false, "", 0, 0, 0},
      {"a material of another grade", top, fifthA, false, "", 0, 0, 0},
      {"two level-20 chests of grade 2 for trinium", top, second, false, nullptr, 44000, 230,
       standin::kDemoGems},
      {"the material used up", top, second, false, "", 0, 0, 0},
      {"200 trinium refined: 30 left", "", "", false, "", 0, 0, 0},
      {"grade 5 for 50 trinium with 30", fifthA, fifthB, false, "NotEnoughTrinium", 0, 0, 0},
      {"grade 5 for gems", fifthA, fifthB, true, nullptr, 25000, 30, standin::kDemoGems - 25},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // An empty target marks the refining step between the fusions.
    if (k.target.empty()) {
      ASSERT_TRUE(Ask("refinetrinium", {{"count", 200}}).value("result", false));
      continue;
    }
    std::vector<std::string> before;
    const Json a = Ask("itemfusion",
                       {{"targetItem", k.target}, {"sourceItem", k.material}, {"gemfusion", k.gem}}, &before);
    if (k.word) {
      EXPECT_EQ(a.value("result", true), false);
      EXPECT_EQ(a.value("message", ""), k.word);
      EXPECT_TRUE(before.empty());
      continue;
    }
    ASSERT_TRUE(a.value("result", false)) << a.dump();
    EXPECT_EQ(a["keyId"], k.target);
    EXPECT_EQ(a["itemId"], kCoat);
    // The material is removed before the target is updated, and a refusal pushes nothing.
    EXPECT_EQ(before, (std::vector<std::string>{"itemremove", "itemupdate"}));
    EXPECT_EQ(a["characterGold"], k.gold);
    EXPECT_EQ(a["characterTrinium"], k.trinium);
    EXPECT_EQ(a["characterGem"], k.gems);
    EXPECT_EQ(a["characterBindGem"], 0);
  }
  Enter();
  const Json& list = inventory["inventory"];
  EXPECT_EQ(KeyOf(list, kCoat, 4), "") << "two of the five chests went as materials";
  // Both targets went up one grade, 2 to 3 and 5 to 6, and back to level 1.
  for (const auto& [key, grade] : {std::pair{top, 3}, std::pair{fifthA, 6}}) {
    for (const Json& i : list) {
      if (i.value("keyId", "") != key) continue;
      EXPECT_EQ(i["grade"], grade) << key;
      EXPECT_EQ(i["level"], 1) << key;
    }
  }
}

TEST_F(GrowthAnswersTest, AnOptionChangeRollsTheOptionsNotKept) {
  std::string piece;
  Stock([&](standin::ItemStore& s) {
    for (const standin::StoreItem& i : s.inventory)
      if (i.options.size() == 2) piece = i.keyId;
    // Two fix coupons pay for one kept option, and one crystal pays for one roll, so the cases run
    // out of each after a single use.
    Add(s, s.inventory, kFixCoupon, 2);
    Add(s, s.trinium, kCrystal3, 1);
  });
  ASSERT_NE(piece, "") << "the kit's set piece with two options";
  const auto optionsOf = [&](const Json& list) {
    // The piece is found by key, since a roll changes its options but not its key; null when it is
    // not in the list.
    for (const Json& i : list)
      if (i.value("keyId", "") == piece) return i["options"];
    return Json();
  };
  Json options = optionsOf(inventory["inventory"]);
  struct Case {
    const char* what;
    bool normal;
    // Three toggles are sent though the piece has two options. The third is priced like the
    // others, so with the fix coupons gone it is refused.
    std::vector<bool> fixed;
    const char* code;  // nullptr: rolled; "": refused without one
    std::int64_t gold;
    std::vector<std::string> before;
  };
  // A grade-3 chest: two options of which one may be kept, 3,000 gold, 1 coupon, 2 fix coupons a kept option.
  const Case cases[] = {
      {"a crystal of the grade, nothing kept",
       true,
       {false, false, false},
       nullptr,
       47000,
       {"triniumremove", "itemupdate"}},
      {"no crystal of the grade left", true, {false, false, false}, "NotEnoughTrinium", 0, {}},
      {"a coupon, the first option kept",
       false,
       {true, false, false},
       nullptr,
       44000,
       {"itemupdate", "itemremove", "itemupdate"}},
      {"a kept option without fix coupons", false, {true, false, false}, "NotEnoughCoupon", 0, {}},
      {"the third toggle is counted too", false, {false, false, true}, "NotEnoughCoupon", 0, {}},
      {"both options kept of a grade of two", false, {true, true, false}, "", 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<std::string> before;
    const Json a =
        Ask("itemchangeoption", {{"keyId", piece}, {"isNormal", k.normal}, {"fixed", k.fixed}}, &before);
    if (k.code) {
      EXPECT_EQ(a.value("result", true), false);
      EXPECT_EQ(a.value("code", ""), k.code);
      EXPECT_TRUE(before.empty());
      continue;
    }
    ASSERT_TRUE(a.value("result", false)) << a.dump();
    EXPECT_EQ(a["gold"], k.gold);
    EXPECT_EQ(a["bindgold"], 0);
    // With a coupon, the first update is the coupon stack, the removal the two fix coupons, and
    // the last update the piece.
    EXPECT_EQ(before, k.before);
    ASSERT_FALSE(pushes.empty());
    // The answer carries only the purse; the new options are in the piece's update, the last push
    // before it.
    const Json rolled = pushes.back()["data"]["item"]["options"];
    ASSERT_TRUE(rolled.is_array());
    ASSERT_EQ(rolled.size(), 2u);
    for (std::size_t i = 0; i < rolled.size(); ++i) {
      SCOPED_TRACE(i);
      if (k.fixed[i]) {
        EXPECT_EQ(rolled[i], options[i]) << "a kept option stays";
        continue;
      }
      // A roll is random, so a free option is held only to its row's range, and may even come out
      // as before.
      const int id = rolled[i].value("id", 0);
      const double value = rolled[i].value("value", -1.0);
      const auto row = std::ranges::find(Tables().options, id, &standin::OptionRow::id);
      // Must end the test here, as the next lines read through `row`.
      ASSERT_NE(row, Tables().options.end()) << "a row of the option table";
      EXPECT_GE(value, row->minValue);
      EXPECT_LE(value, row->maxValue);
    }
    // The next kept option is compared with this roll, not with the options the piece started
    // with.
    options = rolled;
  }
  Enter();
  EXPECT_EQ(optionsOf(inventory["inventory"]), options) << "the store kept the new options";
  EXPECT_EQ(KeyOf(inventory["inventory"], kFixCoupon), "");
}

TEST(FinishNowGemsTest, TenAndTenMorePerFullHalfMinute) {
  // Only full half minutes count, and 30 s is already one: 29 s cost 10, 30 s cost 20. An hour has
  // 120 of them, 10 + 120 × 10 = 1,210.
  const std::pair<double, int> cases[] = {{29, 10}, {30, 20}, {59, 20}, {60, 30}, {3600, 1210}};
  for (const auto& [seconds, gems] : cases) EXPECT_EQ(standin::FinishNowGems(seconds), gems) << seconds;
}

}  // namespace
