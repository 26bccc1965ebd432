/*
 * Turns buy, sell and inventory-shop requests into changes of a character's item store and wallet.
 * The constructor registers the three handlers; they check a request against the demo tables and
 * pass a rule to Run, which hands it to ChangeItems. Inside a rule, gold and gems move through Pay
 * and Earn on the zone state, while items, points and the free-draw record live in the item store.
 * In a purchase, payment is the last step that can refuse, so goods are made after the money is
 * taken.
 */
#include "standin/shop_answers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/item_push.h"
#include "standin/item_store.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr int kMaxCount = 100;  // the count box's limit
// Matched against the value of a "Gacha" entry; just these two draws can be free. The basic one
// uses slot 0 of the purse's draws, the advanced one slot 1.
constexpr int kBasicDraw = 20001;
constexpr int kAdvancedDraw = 20002;
constexpr int kBasicLimit = 3;
constexpr std::int64_t kBasicPeriodMillis = 600 * 1000;
// Caps the items of one draw, whatever the row's itemCount says.
constexpr std::size_t kMaxCards = 10;
// The share of the sale price by the stack's grade, as the client shows it.
constexpr std::array<float, 10> kSellRatio{1, 1, 2, 4.5f, 8, 12, 27, 54, 54, 54};

Json Answer(bool ok) {
  Json r = Json::object();
  r["result"] = ok;
  return r;
}

Json Refused(const char* word) {
  Json r = Answer(false);
  r["error"] = word;
  return r;
}

// Free draws are stored in this form, so ReadLocal must be able to parse it back. Fractions of a
// second are lost.
std::string LocalText(const qv::DateTime& at) {
  return qv::FormatDateTime(at, "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
}

// Unreadable text becomes 1 January of year 1. That is another day than today, so FreeDrawDue
// treats such a draw as due.
qv::DateTime ReadLocal(std::string_view text) {
  return qv::ParseDateTime(text, qv::Culture::EnUs()).value_or(qv::DateTime{1, 1, 1, 0, 0, 0, 0});
}

Json Added(const StoreItem& item) {
  Json push = Answer(true);
  push["item"] = ItemJson(item);
  return push;
}

// Empty both for a missing count and for one outside 1 to 100, so a caller has a single test to
// make before it dereferences the result.
std::optional<int> Count(const Json& data) {
  const auto count = qv::GetInt(data, "count");
  if (!count || *count < 1 || *count > kMaxCount) return std::nullopt;
  return count;
}

}  // namespace

// Keeps references to the item world and the zone, and a pointer to the tables inside World, so
// those objects must outlive it.
struct ShopWorld {
  ShopWorld(World& w, ItemWorld& i, ZoneState& z);

  ItemWorld& items;
  ZoneState& zone;
  const DemoTables* tables;

  // Runs the rule on the store of the link's character; the answer goes after its pushes. A link
  // without a character in a zone hears `fallback`.
  template <class F>
  void Run(Session& s, const char* key, const Json& fallback, F&& rule) {
    // The rule starts with a copy of `fallback` as its answer, so returning false without touching
    // `answer` refuses with that text. The rule's return value goes on to ChangeItems.
    const bool ran =
        ChangeItems(items, s.id(), key, [&](int cls, ItemStore& store, std::vector<ItemPushOut>& out) {
          Json answer = fallback;
          std::vector<ItemPushOut> after;
          const bool keep = rule(cls, store, out, answer, after);
          // The answer is queued behind the rule's own pushes, and `after` behind the answer. A
          // draw therefore goes out as "itemadd", "invenshop", "gacha".
          out.push_back({key, std::move(answer)});
          for (ItemPushOut& o : after) out.push_back(std::move(o));
          return keep;
        });
    if (!ran) s.Send(key, fallback);
  }

  bool Sold(int itemId) const {
    // The request names no shop, so being in one NPC's list is enough.
    for (const auto& [id, list] : tables->npcShops)
      if (std::ranges::find(list, itemId) != list.end()) return true;
    return false;
  }

  void Buy(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    const auto count = Count(data);
    const ItemRow* row = id ? tables->Item(*id) : nullptr;
    // The order matters: `row` is null when the id is missing, so Sold dereferences the id only
    // when there is one.
    if (!row || !count || !Sold(*id)) {
      qv::Log::Warning("standin: itembuy of an item no shop sells, or a count outside 1..100; refused");
      s.Send("itembuy", Answer(false));
      return;
    }
    Run(s, "itembuy", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer, auto&) {
          // Widened to 64 bits before the product: a price of 50,000,000 times 100 is
          // 5,000,000,000, more than a 32-bit int holds.
          const std::int64_t gold = std::int64_t{row->price} * *count;
          // Paying comes before MakeItem, so a character short of gold gets the fallback and no
          // item is made.
          const auto paid = Pay(zone, s.id(), gold, 0, 0);
          if (!paid) return false;
          StoreItem item = MakeItem(*tables, store, row->id, *count);
          store.inventory.push_back(item);
          out.push_back({"itemadd", Added(item)});
          answer = Answer(true);
          answer["itemId"] = row->id;
          answer["characterGold"] = paid->gold;
          answer["characterBindGold"] = 0;
          return true;
        });
  }

  // The count has no upper limit of 100 here; the size of the stack bounds it inside the rule.
  void Sell(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto count = qv::GetInt(data, "count");
    if (!key || !count || *count < 1) {
      qv::Log::Warning("standin: itemsell without a key and a count of 1 or more; refused");
      s.Send("itemsell", Answer(false));
      return;
    }
    Run(s, "itemsell", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer, auto&) {
          auto it =
              std::ranges::find_if(store.inventory, [&](const StoreItem& i) { return i.keyId == *key; });
          // The end() test must stay first, because the other two dereference `it`. A locked stack
          // is refused even when it holds enough.
          if (it == store.inventory.end() || it->lock || it->count < *count) return false;
          // Needs the stack's id and grade, so it is worked out before the stack can be erased.
          const std::int64_t gold = SaleGold(tables->Item(it->id), it->grade, *count);
          it->count -= *count;
          // Selling 3 of 10 leaves 7 and sends "itemupdate"; selling 10 of 10 removes the stack
          // and sends "itemremove". The key is copied into that push before the erase, which
          // invalidates `it`.
          if (it->count > 0) {
            Json push = Answer(true);
            push["item"] = ItemJson(*it);
            out.push_back({"itemupdate", std::move(push)});
          } else {
            Json push = Answer(true);
            push["keyId"] = it->keyId;
            store.inventory.erase(it);
            out.push_back({"itemremove", std::move(push)});
          }
          const Json earned = Earn(zone, s.id(), 0, gold);
          answer = Answer(true);
          answer["characterGold"] = qv::GetInt64(earned, "gold").value_or(0);
          return true;
        });
  }

  // The cards of a draw: items of its type that the class can use, of a grade in its range, picked
  // in turn from the item keys handed out so far.
  std::vector<int> Cards(int cls, const GachaRow& gacha, const ItemStore& store) const {
    std::vector<int> pool;
    // Both grade bounds are inclusive, and a row of class 0 suits every class.
    for (const auto& [id, row] : tables->items)
      if (row.itemType == gacha.itemType && row.grade >= gacha.minGrade && row.grade <= gacha.maxGrade &&
          (row.cls == 0 || row.cls == cls))
        pool.push_back(id);
    std::vector<int> cards;
    if (pool.empty()) return cards;
    // A negative itemCount is raised to 0 before the cast, since as an unsigned number it would be
    // huge and give the full ten cards.
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(gacha.itemCount, 0)), kMaxCards);
    // With nextKey 12 and a pool of 5, the indexes run 2, 4, 1, 3, 0 and then repeat, so a draw
    // larger than its pool hands out duplicates.
    for (std::size_t k = 0; k < n; ++k)
      cards.push_back(pool[(static_cast<std::size_t>(store.nextKey) + k * 7) % pool.size()]);
    return cards;
  }

  void InvenShop(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    const auto count = Count(data);
    auto entryIt = id ? tables->shopEntries.find(*id) : tables->shopEntries.end();
    if (entryIt == tables->shopEntries.end() || !count) {
      qv::Log::Warning("standin: invenshop of an entry the shop lacks, or a count outside 1..100; refused");
      s.Send("invenshop", Refused("PaymentFailed"));
      return;
    }
    const int shopId = *id;
    const ShopEntryRow& entry = entryIt->second;
    Run(s, "invenshop", Refused("PaymentFailed"),
        [&](int cls, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer,
            std::vector<ItemPushOut>& after) {
          const bool draw = entry.type == "Gacha";
          // A draw runs once whatever the count. An "Item" entry with count 5 is priced five times
          // and gives one stack of 5.
          const int times = draw || entry.type == "Package" ? 1 : *count;
          const qv::DateTime now = qv::WallClock::NowLocal();
          const std::string nowText = LocalText(now);
          // Stays -1 for a paid draw. A value of 0 or more makes the price 0 and later selects the
          // record to update.
          int drawSlot = -1;
          if (draw && (entry.value == kBasicDraw || entry.value == kAdvancedDraw)) {
            const int slot = entry.value == kBasicDraw ? 0 : 1;
            if (FreeDrawDue(store.shop.draws[static_cast<std::size_t>(slot)], slot == 0, nowText))
              drawSlot = slot;
          }
          const std::int64_t price = drawSlot >= 0 ? 0 : std::int64_t{entry.price} * times;
          // A reference into the store, so the points taken and the draw recorded below change the
          // store itself and not a copy.
          ShopPurse& purse = store.shop;
          std::int64_t gold = 0;
          int gem = 0;
          if (entry.currency == "cash") {
            answer = Refused("PaymentFailed");
            return false;
          } else if (entry.currency == "gold") {
            gold = price;
          } else if (entry.currency == "gem") {
            // Capped before the narrowing cast, so a product beyond the int range stays a large
            // positive price and does not wrap.
            gem = static_cast<int>(std::min<std::int64_t>(price, std::numeric_limits<int>::max()));
          } else {
            int* points = entry.currency == "honor"     ? &purse.battlePoint
                          : entry.currency == "mark"    ? &purse.explorePoint
                          : entry.currency == "mileage" ? &purse.mileage
                                                        : nullptr;
            // An unknown currency is refused with the "PaymentFailed" fallback.
            if (!points) return false;
            // Past this test the price is no larger than an int balance, so the cast in the
            // subtraction fits.
            if (*points < price) {
              answer = Refused(entry.currency == "honor"  ? "NotEnough_honor"
                               : entry.currency == "mark" ? "NotEnough_mark"
                                                          : "NotEnough_mileage");
              return false;
            }
            *points -= static_cast<int>(price);
          }
          const GachaRow* gacha = nullptr;
          if (draw) {
            auto g = tables->gachas.find(entry.value);
            if (g == tables->gachas.end()) return false;
            gacha = &g->second;
          } else if (entry.type == "Item" && !tables->Item(entry.value)) {
            return false;
          } else if (entry.type != "Item") {
            return false;
          }
          // Read ahead of Pay so the refusal can name the currency that falls short; an empty
          // result from Pay would not tell which it was.
          const Wallet have = WalletOf(zone, s.id());
          if (have.gold < gold) {
            answer = Refused("NotEnough_gold");
            return false;
          }
          if (have.gem < gem) {
            answer = Refused("NotEnough_gem");
            return false;
          }
          const auto paid = Pay(zone, s.id(), gold, gem, 0);
          if (!paid) return false;
          Json cards = Json::array();
          if (gacha) {
            // Cards runs once, before the loop body, so the picks follow from nextKey as it stood
            // before MakeItem was called for this draw.
            for (int itemId : Cards(cls, *gacha, store)) {
              StoreItem item = MakeItem(*tables, store, itemId, 1);
              store.inventory.push_back(item);
              out.push_back({"itemadd", Added(item)});
              cards.push_back(ItemJson(item));
            }
          } else {
            StoreItem item = MakeItem(*tables, store, entry.value, times);
            store.inventory.push_back(item);
            out.push_back({"itemadd", Added(item)});
          }
          if (drawSlot >= 0) {
            FreeDraw& last = purse.draws[static_cast<std::size_t>(drawSlot)];
            // Must read the old time before it is overwritten. A second free draw on the same day
            // makes the count 2; the first on another day sets it to 1.
            const bool sameDay = ReadLocal(last.time).Date() == now.Date();
            last.count = sameDay ? last.count + 1 : 1;
            last.time = nowText;
          }
          answer = Answer(true);
          answer["shopId"] = shopId;
          answer["characterGold"] = paid->gold;
          answer["characterBindGold"] = 0;
          answer["characterGem"] = paid->gem;
          answer["characterBindGem"] = 0;
          answer["characterTrinium"] = paid->trinium;
          answer["characterBindTrinium"] = 0;
          answer["supportPoint"] = 0;
          answer["mileage"] = purse.mileage;
          answer["battlepoint"] = purse.battlePoint;
          answer["explorepoint"] = purse.explorePoint;
          if (gacha) {
            Json message = Answer(true);
            message["items"] = std::move(cards);
            message["shopId"] = shopId;
            // Taken after the draw was recorded, so the client sees the updated free-draw state.
            message["freeGacha"] = ShopPurseJson(purse)["freeGacha"];
            after.push_back({"gacha", std::move(message)});
          }
          return true;
        });
  }
};

ShopWorld::ShopWorld(World& w, ItemWorld& i, ZoneState& z) : items(i), zone(z), tables(&w.tables) {
  w.demo.Add(
      *this,
      {{"itembuy", &ShopWorld::Buy}, {"itemsell", &ShopWorld::Sell}, {"invenshop", &ShopWorld::InvenShop}});
}

bool FreeDrawDue(const FreeDraw& last, bool basic, std::string_view nowLocal) {
  const qv::DateTime then = ReadLocal(last.time);
  const qv::DateTime now = ReadLocal(nowLocal);
  if (then.Date() != now.Date()) return true;
  // The wait must be longer than 600 s: after a basic draw at 10:00:00, 10:10:00 is too early and
  // 10:10:01 is due, as long as fewer than three are counted that day.
  return basic && qv::MillisBetween(then, now) > kBasicPeriodMillis && last.count < kBasicLimit;
}

std::int64_t SaleGold(const ItemRow* row, int grade, int count) {
  // The grade is an index into the ratios, so the negative test has to come before the cast to an
  // unsigned type.
  if (!row || grade < 0 || static_cast<std::size_t>(grade) >= kSellRatio.size()) return 0;
  const float ratio = kSellRatio[static_cast<std::size_t>(grade)];
  // A price of 15, a count of 3 and grade 3 give 45 × 4.5 = 202.5, so 202 gold.
  return static_cast<std::int64_t>(
      std::floor(static_cast<float>(std::int64_t{row->sellPrice} * count) * ratio));
}

Part<ShopWorld> MakeShopAnswers(World& world, ItemWorld& items, ZoneState& zone) {
  return MakePart<ShopWorld>(world, items, zone);
}

}  // namespace standin
