/*
 * Answers the messages that raise, split, craft and reroll items. The handlers read their message
 * first, then give Run a rule that works on the character's item store, fills the answer and
 * collects the item pushes in the order they go out. Rules that cost money make their checks, pay
 * through Pay and only then change the store; after a successful payment none of them refuses.
 * Crafting is the one process spread over messages: "combine" starts it in the store, and
 * "receivecombine" or "instantcombine" ends it. Pointers into the store's lists go stale when a
 * list grows or shrinks, which sets the order of many steps.
 */
#include "standin/growth_answers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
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

// Feeding stops at this level, while promotion and fusion ask for it and start the next grade at
// level 1.
constexpr int kMaxLevel = 20;
constexpr int kMaxGrade = 6;
constexpr int kCrystalsPerGrade = 5;  // a promotion takes 5 x the item's grade
constexpr int kTriniumPerCrystal = 100;
constexpr int kGoldPerTrinium = 20;
// Crystals of one grade that make a single crystal of the next in "promotetrinium"; separate from
// kCrystalsPerGrade, which prices the promotion of an item.
constexpr int kCrystalsPerPromotion = 5;
constexpr std::size_t kMaxFeeds = 10;
constexpr int kSafeIntension = 5;  // every attempt below it succeeds
// A fixed seed: after a restart the same calls in the same order draw the same luck and options.
constexpr std::uint32_t kLuckSeed = 20261229;
// How many "fixed" flags are read and how many options of an item can be rolled again; an option
// beyond them keeps its value.
constexpr std::size_t kOptionSlots = 3;

Json Answer(bool ok) {
  Json r = Json::object();
  r["result"] = ok;
  return r;
}

// The member differs by message: item promotion and option change give the word in "code", the
// other answers in "message".
Json Refusal(const char* member, const char* word) {
  Json r = Answer(false);
  r[member] = word;
  return r;
}

std::string LocalText(qv::DateTime at) {
  return qv::FormatDateTime(at, "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
}

Json Item(const char* member, const StoreItem& item) {
  Json push = Answer(true);
  push[member] = ItemJson(item);
  return push;
}

Json Gone(const std::string& keyId) {
  Json push = Answer(true);
  push["keyId"] = keyId;
  return push;
}

// The pointer leads into the vector and goes stale with the next insertion or removal in that
// list.
StoreItem* InList(std::vector<StoreItem>& list, std::string_view keyId) {
  for (StoreItem& i : list)
    if (i.keyId == keyId) return &i;
  return nullptr;
}

// Lowers a stack of a list by count: "…update" while some is left, else "…remove".
void Lower(std::vector<StoreItem>& list, StoreItem& item, int count, const char* kind,
           std::vector<ItemPushOut>& out) {
  // `item` must be an element of `list`, and the caller has made sure that it holds at least
  // `count`. When the stack runs out, the reference is dead after this call.
  item.count -= count;
  const std::string base = kind;
  if (item.count > 0) {
    out.push_back({base + "update", Item(kind == std::string("trinium") ? "trinium" : "item", item)});
    return;
  }
  // Copied first, because the erase destroys or overwrites the item that holds the key, and both
  // the comparison and the push still need it.
  const std::string key = item.keyId;
  std::erase_if(list, [&](const StoreItem& i) { return i.keyId == key; });
  out.push_back({base + "remove", Gone(key)});
}

// Adds count of table id `id` to a list: onto a stack of it when there is one, else a new item.
void Gain(const DemoTables& tables, ItemStore& store, std::vector<StoreItem>& list, int id, int count,
          const char* kind, std::vector<ItemPushOut>& out) {
  const std::string base = kind;
  const char* member = base == "trinium" ? "trinium" : "item";
  const ItemRow* row = tables.Item(id);
  // Only these two types share a stack. An id without a table row counts as not stacking.
  const bool stacks = row && (row->itemType == "Consumable" || row->itemType == "Trinium");
  if (stacks) {
    for (StoreItem& i : list) {
      if (i.id != id) continue;
      i.count += count;
      out.push_back({base + "update", Item(member, i)});
      return;
    }
  }
  // A stacking id gets one new item with the full count. Otherwise each piece is an item and a
  // push of its own: a count of 3 makes one here and two in the loop below, which therefore starts
  // at 1. Adding can move the whole list, so callers must be done with their pointers into it.
  StoreItem item = MakeItem(tables, store, id, stacks ? count : 1);
  list.push_back(item);
  out.push_back({base + "add", Item(member, item)});
  for (int i = 1; !stacks && i < count; ++i) {
    StoreItem more = MakeItem(tables, store, id, 1);
    list.push_back(more);
    out.push_back({base + "add", Item(member, more)});
  }
}

// Counts over all carried stacks of the id; worn items are not included.
int Owned(const ItemStore& store, int id) {
  int n = 0;
  for (const StoreItem& i : store.inventory)
    if (i.id == id) n += i.count;
  return n;
}

// Takes count of table id `id` from the inventory's stacks, in list order.
void TakeOwned(ItemStore& store, int id, int count, std::vector<ItemPushOut>& out) {
  // Searches again on each pass, because Lower may have removed the stack just used. Taking 4 from
  // stacks of 3 and 5 removes the first and leaves 4 in the second. It ends quietly when the
  // stacks run out, so callers compare with Owned beforehand.
  while (count > 0) {
    auto it = std::ranges::find_if(store.inventory, [id](const StoreItem& i) { return i.id == id; });
    if (it == store.inventory.end()) return;
    const int taken = std::min(count, it->count);
    Lower(store.inventory, *it, taken, "item", out);
    count -= taken;
  }
}

// The worn or carried item of that key and where it is.
StoreItem* Target(ItemStore& store, std::string_view keyId) {
  // Carried items are looked at before worn ones. A pointer to a carried item is subject to the
  // same rule as one from InList.
  if (StoreItem* i = InList(store.inventory, keyId)) return i;
  for (auto& slot : store.equipment)
    if (slot && slot->keyId == keyId) return &*slot;
  return nullptr;
}

double PowerAt(const DemoTables& tables, int id, int grade) {
  const ItemRow* row = tables.Item(id);
  // Grades count from 1, so grade 2 reads points[1]; an unknown item or a grade outside the row's
  // list has power 0.
  if (!row || grade < 1 || grade > static_cast<int>(row->points.size())) return 0;
  return row->points[static_cast<std::size_t>(grade - 1)];
}

// A table price at a grade's ratio in percent, in single precision and rounded half to even, as
// the client shows it.
std::int64_t Scaled(int base, float ratio) {
  // The order of the products and the float type are part of the result, since a change in either
  // can move a price by one. 5 at 50 percent gives 2.5 and becomes 2, while 7 gives 3.5 and
  // becomes 4.
  const float p = static_cast<float>(base) * ratio * 0.01f;
  if (!std::isfinite(p) || p <= 0) return 0;
  // The upper bound keeps the value within what the integer type can hold before it is converted.
  return static_cast<std::int64_t>(std::nearbyint(std::min(static_cast<double>(p), 1e15)));
}

// A null row is no protection, so a key that names nothing can be passed straight through the
// lookup.
bool IsProtection(const ItemRow* row) {
  return row && (row->subType == "DowngradeProtect" || row->subType == "CrashProtect");
}

// What a fusion or promotion answers of the raised item.
Json RaisedAnswer(const StoreItem& item, int prevPoint) {
  Json answer = Answer(true);
  answer["keyId"] = item.keyId;
  answer["itemId"] = item.id;
  answer["itemGrade"] = item.grade;
  answer["prevPoint"] = prevPoint;
  answer["itemPoint"] = static_cast<int>(item.point);
  return answer;
}

void PutMoney(Json& answer, const Wallet& w, const char* gold, const char* bindGold, const char* trinium,
              const char* bindTrinium, const char* gem, const char* bindGem) {
  // The messages name the same amounts differently, so the caller passes the member names, and a
  // null name leaves that amount out. The wallet holds no bound amounts here; their members are
  // answered as 0.
  if (gold) answer[gold] = w.gold;
  if (bindGold) answer[bindGold] = 0;
  if (trinium) answer[trinium] = w.trinium;
  if (bindTrinium) answer[bindTrinium] = 0;
  if (gem) answer[gem] = w.gem;
  if (bindGem) answer[bindGem] = 0;
}

// Fusion and promotion: the next grade at level 1 with that grade's power; the power before.
int RaiseGrade(const DemoTables& tables, StoreItem& item) {
  // Read before the grade changes, since the new grade's power replaces it. An item of grade 2 at
  // level 20 becomes grade 3 at level 1 with points[2]; its options and intension stay.
  const int prevPoint = static_cast<int>(item.point);
  ++item.grade;
  item.level = 1;
  item.exp = 0;
  item.point = PowerAt(tables, item.id, item.grade);
  return prevPoint;
}

}  // namespace

struct GrowthWorld {
  GrowthWorld(World& w, ItemWorld& i, ZoneState& z, std::function<bool(int)> l);

  ItemWorld& items;
  ZoneState& zone;
  const DemoTables* tables;
  std::function<bool(int)> luck;  // empty: `seeded`
  // Option rolls draw from this even when `luck` is given; the hook replaces only the success roll
  // in Lucky.
  std::mt19937 seeded{kLuckSeed};

  // Runs the rule on the store of the link's character; the answer goes after the item pushes, or
  // before them with `answerFirst`. A link without a character in a zone hears `fallback`.
  template <class F>
  void Run(Session& s, const char* key, const Json& fallback, F&& rule, bool answerFirst = false) {
    const bool ran =
        ChangeItems(items, s.id(), key, [&](int cls, ItemStore& store, std::vector<ItemPushOut>& out) {
          Json answer;
          // The rule fills `answer` whether it accepts or refuses, and its return value says
          // whether the store was changed and is to be kept.
          const bool keep = rule(cls, store, out, answer);
          // The answer travels in the same list as the item pushes, so its place in the list
          // decides the order in which the client hears of them.
          out.insert(answerFirst ? out.begin() : out.end(), ItemPushOut{key, std::move(answer)});
          return keep;
        });
    if (!ran) s.Send(key, fallback);
  }

  bool Lucky(int chance) {
    if (luck) return luck(chance);
    // Draws 0 to 99, so a chance of 30 wins on 0 to 29, 0 never wins and 100 always does.
    return std::uniform_int_distribution<int>(0, 99)(seeded) < chance;
  }

  // A new option: a row of the option table, its value in the row's range on the row's steps.
  std::pair<int, double> RollOption() {
    const std::vector<OptionRow>& rows = tables->options;
    // With an empty table the option becomes id 0 with value 0; the check also keeps rows.size() -
    // 1 from wrapping around.
    if (rows.empty()) return {0, 0};
    const OptionRow& o = rows[std::uniform_int_distribution<std::size_t>(0, rows.size() - 1)(seeded)];
    double value = std::uniform_real_distribution<double>(o.minValue, o.maxValue)(seeded);
    // Steps count from the minimum, not from 0. With a range of 1 to 10 and steps of 5, a draw of
    // 9 is 1.6 steps up, rounds to 2 and would give 11, so the maximum caps it at 10. A step of 0
    // leaves the draw as it is.
    if (o.snap > 0)
      value = std::min(o.maxValue, o.minValue + std::round((value - o.minValue) / o.snap) * o.snap);
    return {o.id, value};
  }

  // Feeds carried items to a worn or carried one: one level for each feed, whatever the feed is,
  // for the grade's price per feed.
  void Upgrade(Session& s, const Json& data) {
    const auto target = qv::GetString(data, "targetItem");
    const Json* sources = qv::GetArray(data, "sourceItems");
    if (!target || !sources || sources->empty() || sources->size() > kMaxFeeds) {
      qv::Log::Warning("standin: itemupgrade without a target key and 1 to 10 feed keys; refused");
      s.Send("itemupgrade", Answer(false));
      return;
    }
    Run(s, "itemupgrade", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          StoreItem* item = Target(store, *target);
          const ItemRow* row = item ? tables->Item(item->id) : nullptr;
          if (!row) return false;
          std::vector<std::string> feeds;
          // All feeds are checked before anything is paid. A key listed twice would count as two
          // levels for one item, and the target as its own feed would be gone before it could be
          // raised.
          for (const Json& k : *sources) {
            const auto key = qv::AsString(k);
            if (!key || *key == *target || !InList(store.inventory, *key) ||
                std::ranges::find(feeds, *key) != feeds.end())
              return false;
            feeds.push_back(*key);
          }
          const GradeRow* grade = tables->Grade(item->grade, *row);
          const std::int64_t n = static_cast<std::int64_t>(feeds.size());
          // The price is the grade row's amount times the number of feeds; without a grade row the
          // upgrade costs nothing.
          const std::int64_t gold = grade ? grade->feedGold * n : 0;
          const int trinium = grade ? grade->feedTrinium * static_cast<int>(n) : 0;
          const Wallet have = WalletOf(zone, s.id());
          if (have.gold < gold) {
            answer = Refusal("message", "NotEnoughGold");
            return false;
          }
          if (have.trinium < trinium) {
            answer = Refusal("message", "NotEnoughTrinium");
            return false;
          }
          // The last step that can refuse. From here on the rule has to finish, because the money
          // is already taken.
          const auto paid = Pay(zone, s.id(), gold, 0, trinium);
          if (!paid) return false;
          for (const std::string& key : feeds) {
            std::erase_if(store.inventory, [&](const StoreItem& i) { return i.keyId == key; });
            out.push_back({"itemremove", Gone(key)});
          }
          // `item` may have moved with the erasing: find it again.
          item = Target(store, *target);
          const int prev = item->level;
          // Held at the top level: an item at level 18 given 5 feeds ends at 20.
          item->level = std::min(kMaxLevel, item->level + static_cast<int>(n));
          item->exp = 0;
          out.push_back({"itemupdate", Item("item", *item)});
          answer = Answer(true);
          answer["keyId"] = item->keyId;
          answer["itemId"] = item->id;
          answer["prevLevel"] = prev;
          answer["itemLevel"] = item->level;
          answer["itemPoint"] = static_cast<int>(item->point);
          answer["itemGrade"] = item->grade;
          answer["itemExp"] = item->exp;
          PutMoney(answer, *paid, "characterGold", "characterBindGold", "characterTrinium",
                   "characterBindTrinium", nullptr, nullptr);
          return true;
        });
  }

  void Promote(Session& s, const Json& data) {
    const auto target = qv::GetString(data, "targetItem");
    const auto sub = qv::GetString(data, "subItem");
    const auto crystal = qv::GetBool(data, "isCrystal");
    // All three members are needed, since "isCrystal" decides which list `sub` is looked up in.
    if (!target || !sub || !crystal) {
      qv::Log::Warning("standin: itempromotion without targetItem, subItem and isCrystal; refused");
      s.Send("itempromotion", Refusal("code", "NoSubItem"));
      return;
    }
    Run(s, "itempromotion", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          StoreItem* item = Target(store, *target);
          const ItemRow* row = item ? tables->Item(item->id) : nullptr;
          if (!row) {
            answer = Refusal("code", "NoItem");
            return false;
          }
          if (item->level < kMaxLevel) {
            answer = Refusal("code", "NotEnoughLevel");
            return false;
          }
          if (item->grade >= kMaxGrade) {
            answer = Refusal("code", "FullGrade");
            return false;
          }
          // Crystals lie in a list of their own, while the coupon is an ordinary inventory item.
          std::vector<StoreItem>& list = *crystal ? store.trinium : store.inventory;
          StoreItem* material = InList(list, *sub);
          if (!material) {
            answer = Refusal("code", "NoSubItem");
            return false;
          }
          // Worked out while the item still has its old grade. An item of grade 3 takes 15
          // crystals of id kCrystalBaseId + 30, or a single coupon in their place.
          const int need = *crystal ? kCrystalsPerGrade * item->grade : 1;
          if (*crystal && material->id != kCrystalBaseId + 10 * item->grade) {
            answer = Refusal("code", "GradeNotMatch");
            return false;
          }
          if (!*crystal && material->id != kPromotionCouponId) {
            answer = Refusal("code", "NoSubItem");
            return false;
          }
          if (material->count < need) {
            answer = Refusal("code", *crystal ? "NotEnoughSubItem" : "NotEnoughCoupon");
            return false;
          }
          const GradeRow* grade = tables->Grade(item->grade, *row);
          const std::int64_t gold = grade ? grade->promoteGold : 0;
          // The gold is compared first, and both a short wallet and a payment that fails end in
          // the same refusal below.
          const auto paid =
              WalletOf(zone, s.id()).gold >= gold ? Pay(zone, s.id(), gold, 0, 0) : std::nullopt;
          if (!paid) {
            answer = Refusal("code", "NotEnoughGold");
            return false;
          }
          const int prevPoint = RaiseGrade(*tables, *item);
          // A copy for the push and the answer: a coupon shares the inventory with a carried item,
          // so using up the last one can shift `item` to another place.
          const StoreItem promoted = *item;
          Lower(list, *material, need, *crystal ? "trinium" : "item", out);
          out.push_back({"itemupdate", Item("item", promoted)});
          answer = RaisedAnswer(promoted, prevPoint);
          PutMoney(answer, *paid, "characterGold", "characterBindGold", nullptr, nullptr, nullptr, nullptr);
          return true;
        });
  }

  void Split(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto count = qv::GetInt(data, "count");
    const bool ui = qv::GetBool(data, "ui").value_or(false);
    // The base of all refusals of a split, so that each of them carries the "ui" flag back as the
    // request sent it.
    Json refused = Refusal("message", "ItemNotFount");
    refused["ui"] = ui;
    if (!key || !count || *count < 1) {
      qv::Log::Warning("standin: itemsplit without a key and a count of at least 1; refused");
      s.Send("itemsplit", refused);
      return;
    }
    Run(s, "itemsplit", refused, [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
      answer = refused;
      StoreItem* item = InList(store.inventory, *key);
      const ItemRow* row = item ? tables->Item(item->id) : nullptr;
      if (!row || item->count < *count) return false;
      // The split rule depends on the item's grade as well as on its row; an item without one
      // cannot be split.
      const SplitRow* rule = tables->Split(*row, item->grade);
      if (!rule) {
        answer["message"] = "ItemCantSplit";
        return false;
      }
      // Widened before the product, so that a high price times a large count does not overflow an
      // int.
      const std::int64_t gold = static_cast<std::int64_t>(rule->price) * *count;
      const auto paid = WalletOf(zone, s.id()).gold >= gold ? Pay(zone, s.id(), gold, 0, 0) : std::nullopt;
      if (!paid) {
        answer["message"] = "NotEnoughGold";
        return false;
      }
      const std::vector<std::pair<int, int>> materials = rule->materials;
      // Must come before the materials are added, since a new item can move the inventory and
      // leave `item` pointing nowhere.
      Lower(store.inventory, *item, *count, "item", out);
      Json received = Json::array();
      // The answer has one entry for each material with its total, while Gain may push several
      // items for it. Splitting 2 pieces with 3 of a material each answers a count of 6.
      for (const auto& [id, each] : materials) {
        Gain(*tables, store, store.inventory, id, each * *count, "item", out);
        Json entry = Json::object();
        entry["id"] = id;
        entry["count"] = each * *count;
        received.push_back(std::move(entry));
      }
      answer = Answer(true);
      answer["ui"] = ui;
      answer["items"] = std::move(received);
      PutMoney(answer, *paid, "gold", "bindgold", nullptr, nullptr, nullptr, nullptr);
      return true;
    });
  }

  void Combine(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    Run(s, "combine", Answer(false), [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
      const RecipeRow* recipe = id ? tables->Recipe(*id) : nullptr;
      if (!recipe) {
        answer = Refusal("message", "MaterialNotFound");
        return false;
      }
      // One craft at a time for each store; 0 means that none is running.
      if (store.craftId != 0) {
        answer = Refusal("message", "AlreadyRunning");
        return false;
      }
      // All materials are checked before the payment, so a craft never starts with part of them
      // taken. Owning none of a material and owning too few are answered with different words.
      for (const auto& [material, need] : recipe->materials) {
        const int owned = Owned(store, material);
        if (owned < need) {
          answer = Refusal("message", owned == 0 ? "MaterialNotFound" : "NotEnoughMaterial");
          return false;
        }
      }
      const auto paid =
          WalletOf(zone, s.id()).gold >= recipe->gold ? Pay(zone, s.id(), recipe->gold, 0, 0) : std::nullopt;
      if (!paid) {
        answer = Refusal("message", "NotEnoughGold");
        return false;
      }
      // The materials go when the craft starts; delivery only adds the result.
      for (const auto& [material, need] : recipe->materials) TakeOwned(store, material, need, out);
      // The recipe's time is in seconds, so 90 gives an end 90000 ms from now. The store keeps
      // this moment as Unix time, and only the answer turns it into local text.
      const std::int64_t done = qv::WallClock::UnixMillis() + static_cast<std::int64_t>(recipe->time) * 1000;
      store.craftId = *id;
      store.craftDoneMillis = done;
      answer = Answer(true);
      answer["id"] = *id;
      answer["time"] = LocalText(qv::WallClock::LocalFromUnixMillis(done));
      PutMoney(answer, *paid, "gold", "bindgold", nullptr, nullptr, nullptr, nullptr);
      return true;
    });
  }

  // The finished craft's result into the inventory.
  void Deliver(ItemStore& store, std::vector<ItemPushOut>& out) const {
    // If the tables no longer have the recipe nothing is added, but the craft is still cleared
    // below so that a new one can start. A result count below 1 delivers one piece.
    if (const RecipeRow* recipe = tables->Recipe(store.craftId))
      Gain(*tables, store, store.inventory, recipe->resultId, std::max(1, recipe->resultCount), "item", out);
    store.craftId = 0;
    store.craftDoneMillis = 0;
  }

  void Receive(Session& s, const Json&) {
    Run(s, "receivecombine", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          if (store.craftId == 0) {
            answer = Refusal("message", "NotRunning");
            return false;
          }
          // Ready from the very millisecond stored: at the exact end this passes, and Instant
          // below refuses at the same moment as complete.
          if (qv::WallClock::UnixMillis() < store.craftDoneMillis) {
            answer = Refusal("message", "NotComplete");
            return false;
          }
          Deliver(store, out);
          answer = Answer(true);
          return true;
        });
  }

  void Instant(Session& s, const Json&) {
    Run(s, "instantcombine", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          if (store.craftId == 0) {
            answer = Refusal("message", "NotRunning");
            return false;
          }
          const std::int64_t left = store.craftDoneMillis - qv::WallClock::UnixMillis();
          // A finished craft is refused here so that no gems are paid for it; it is collected with
          // "receivecombine".
          if (left <= 0) {
            answer = Refusal("message", "AlreadyComplete");
            return false;
          }
          // The price follows from the time left at this moment by the server's clock, not from
          // anything the client sent.
          const int gems = FinishNowGems(static_cast<double>(left) / 1000.0);
          const auto paid = WalletOf(zone, s.id()).gem >= gems ? Pay(zone, s.id(), 0, gems, 0) : std::nullopt;
          if (!paid) {
            answer = Refusal("message", "NotEnoughGem");
            return false;
          }
          Deliver(store, out);
          answer = Answer(true);
          PutMoney(answer, *paid, nullptr, nullptr, nullptr, nullptr, "gem", "bindgem");
          return true;
        });
  }

  void Refine(Session& s, const Json& data) {
    const auto count = qv::GetInt(data, "count");
    Run(s, "refinetrinium", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          // Only whole crystals are made: 300 trinium give 3 crystals for 6000 gold, while 250 or
          // 50 are refused without a reason word.
          if (!count || *count < kTriniumPerCrystal || *count % kTriniumPerCrystal != 0) return false;
          const std::int64_t gold = static_cast<std::int64_t>(*count) * kGoldPerTrinium;
          const Wallet have = WalletOf(zone, s.id());
          if (have.trinium < *count || have.gold < gold) return false;
          const auto paid = Pay(zone, s.id(), gold, 0, *count);
          if (!paid) return false;
          const int made = *count / kTriniumPerCrystal;
          // The trinium paid comes out of the wallet; the crystals made are items of the lowest
          // crystal id in the store's own list.
          Gain(*tables, store, store.trinium, kCrystalBaseId + 10, made, "trinium", out);
          answer = Answer(true);
          answer["id"] = kCrystalBaseId + 10;
          answer["count"] = made;
          PutMoney(answer, *paid, "charGold", "charBindGold", "charTrinium", "charBindTrinium", nullptr,
                   nullptr);
          return true;
        });
  }

  void PromoteCrystals(Session& s, const Json& data) {
    const auto id = qv::GetInt(data, "id");
    const auto count = qv::GetInt(data, "count");
    Run(s, "promotetrinium", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          if (!id || !count || *count < 1) return false;
          // Crystal ids rise by 10 with each grade. Where the table has no "Trinium" row at the
          // next id there is nothing to promote to.
          const ItemRow* next = tables->Item(*id + 10);
          auto source = std::ranges::find_if(store.trinium, [&](const StoreItem& i) { return i.id == *id; });
          if (!next || next->itemType != "Trinium" || source == store.trinium.end() ||
              source->count < *count * kCrystalsPerPromotion)
            return false;
          const std::int64_t gold = static_cast<std::int64_t>(next->price) * *count;
          const auto paid =
              WalletOf(zone, s.id()).gold >= gold ? Pay(zone, s.id(), gold, 0, 0) : std::nullopt;
          if (!paid) return false;
          // Two crystals of the next grade take 10 of this one and cost twice the next grade's
          // table price. The source is lowered first, because adding the new crystals can move the
          // list it lies in.
          Lower(store.trinium, *source, *count * kCrystalsPerPromotion, "trinium", out);
          Gain(*tables, store, store.trinium, *id + 10, *count, "trinium", out);
          answer = Answer(true);
          answer["id"] = *id + 10;
          answer["count"] = *count;
          PutMoney(answer, *paid, "charGold", "charBindGold", nullptr, nullptr, nullptr, nullptr);
          return true;
        });
  }

  void Intension(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    // Tells a missing or null protection key, which means none is used, from one that is present
    // but not text, which is refused.
    const Json* asked = data.is_object() ? qv::FindMember(data, "protectKeyId") : nullptr;
    const auto protect = qv::GetString(data, "protectKeyId");
    const bool lucky = qv::GetBool(data, "lucky").value_or(false);
    if (!key || (asked && !asked->is_null() && !protect)) {
      qv::Log::Warning("standin: itemintension without a text keyId and protectKeyId; refused");
      s.Send("itemintension", Answer(false));
      return;
    }
    // The closing `true` puts the answer ahead of the item pushes, unlike in the other rules.
    Run(
        s, "itemintension", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          StoreItem* item = Target(store, *key);
          const ItemRow* row = item ? tables->Item(item->id) : nullptr;
          if (!row) return false;
          // The steps are looked up by the current intension, so an item beyond the last row is
          // answered as full.
          const IntensionRow* step = tables->Intension(item->intension);
          if (!step) {
            answer = Refusal("message", "IntensionFull");
            return false;
          }
          const GradeRow* grade = tables->Grade(item->grade, *row);
          // A protection item must be carried and cannot be the item being raised.
          StoreItem* ward = protect && *protect != *key ? InList(store.inventory, *protect) : nullptr;
          // A key that names no protection item refuses the attempt before anything is paid, so
          // nobody loses a level while believing the item was covered.
          if (!grade || (protect && !IsProtection(ward ? tables->Item(ward->id) : nullptr))) {
            qv::Log::Warning(
                "standin: itemintension of an item without a grade row or with a protection key "
                "that names no protection item; refused");
            return false;
          }
          const std::int64_t gold = Scaled(lucky ? step->luckyGold : step->gold, grade->intensionRatio);
          // Limited before the conversion, because a scaled price can be larger than an int.
          const int trinium = static_cast<int>(std::min<std::int64_t>(
              Scaled(step->trinium, grade->intensionRatio), std::numeric_limits<int>::max()));
          const Wallet have = WalletOf(zone, s.id());
          if (have.gold < gold || have.trinium < trinium) {
            answer = Refusal("message", have.gold < gold ? "NotEnoughGold" : "NotEnoughTrinium");
            return false;
          }
          const auto paid = Pay(zone, s.id(), gold, 0, trinium);
          if (!paid) return false;
          const int prev = item->intension;
          // Below the threshold the roll is skipped, so such attempts draw no number and do not
          // shift the later luck.
          const bool success =
              prev < kSafeIntension || Lucky(row->itemType == "Weapon" ? step->weaponRate : step->armorRate);
          if (success) {
            ++item->intension;
          } else if (!ward) {
            // A failure without protection costs one step: 7 falls to 6. With protection the item
            // stays at 7.
            item->intension = std::max(0, item->intension - 1);
          }
          answer = Answer(true);
          answer["itemKeyId"] = item->keyId;
          answer["prevIntension"] = prev;
          answer["curIntension"] = item->intension;
          answer["upgrade"] = success;
          PutMoney(answer, *paid, "charGold", "charBindGold", "charTrinium", "charBindTrinium", nullptr,
                   nullptr);
          // The push is built before the protection item is used up, since removing it can shift
          // `item` within the same inventory.
          out.push_back({"itemupdate", Item("item", *item)});
          // Protection is spent only on a failure; after a success it stays in the inventory.
          if (!success && ward) Lower(store.inventory, *ward, 1, "item", out);
          return true;
        },
        true);
  }

  void Fusion(Session& s, const Json& data) {
    const auto target = qv::GetString(data, "targetItem");
    const auto source = qv::GetString(data, "sourceItem");
    const bool gem = qv::GetBool(data, "gemfusion").value_or(false);
    // The keys must differ, or the item would be used up as its own material.
    if (!target || !source || *target == *source) {
      qv::Log::Warning("standin: itemfusion without two different item keys; refused");
      s.Send("itemfusion", Answer(false));
      return;
    }
    Run(s, "itemfusion", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          StoreItem* item = Target(store, *target);
          // The material has to be carried, while the target may also be worn.
          const StoreItem* material = InList(store.inventory, *source);
          const ItemRow* row = item ? tables->Item(item->id) : nullptr;
          const GradeRow* grade = row ? tables->Grade(item->grade, *row) : nullptr;
          // Both items must be at the top level and of the same grade, and that grade below the
          // highest.
          if (!grade || !material || item->level < kMaxLevel || material->level < kMaxLevel ||
              material->grade != item->grade || item->grade >= kMaxGrade)
            return false;
          // Paying with gems replaces the trinium part of the price; the gold is due either way.
          const int trinium = gem ? 0 : grade->fusionTrinium;
          const int gems = gem ? grade->fusionGem : 0;
          const Wallet have = WalletOf(zone, s.id());
          const char* shortage = have.gold < grade->fusionGold ? "NotEnoughGold"
                                 : have.trinium < trinium      ? "NotEnoughTrinium"
                                 : have.gem < gems             ? "NotEnoughGem"
                                                               : nullptr;
          const auto paid = shortage ? std::nullopt : Pay(zone, s.id(), grade->fusionGold, gems, trinium);
          if (!paid) {
            // A payment that fails without a known shortage leaves the plain refusal set at the
            // top.
            if (shortage) answer = Refusal("message", shortage);
            return false;
          }
          // The key and the raised item are copied, because erasing the material ends `material`
          // and can move `item`.
          const std::string gone = material->keyId;
          const int prevPoint = RaiseGrade(*tables, *item);
          const StoreItem fused = *item;
          std::erase_if(store.inventory, [&](const StoreItem& i) { return i.keyId == gone; });
          out.push_back({"itemremove", Gone(gone)});
          out.push_back({"itemupdate", Item("item", fused)});
          answer = RaisedAnswer(fused, prevPoint);
          PutMoney(answer, *paid, "characterGold", "characterBindGold", "characterTrinium",
                   "characterBindTrinium", "characterGem", "characterBindGem");
          return true;
        });
  }

  void ChangeOption(Session& s, const Json& data) {
    const auto key = qv::GetString(data, "keyId");
    const auto normal = qv::GetBool(data, "isNormal");
    // Flags that are missing, unreadable or beyond the list's end count as not fixed, so a request
    // without "fixed" rolls the options afresh.
    std::array<bool, kOptionSlots> fixed{};
    if (const Json* list = qv::GetArray(data, "fixed"))
      for (std::size_t i = 0; i < fixed.size() && i < list->size(); ++i)
        fixed[i] = qv::AsBool((*list)[i]).value_or(false);
    if (!key || !normal) {
      qv::Log::Warning("standin: itemchangeoption without a text keyId and isNormal; refused");
      s.Send("itemchangeoption", Answer(false));
      return;
    }
    Run(s, "itemchangeoption", Answer(false),
        [&](int, ItemStore& store, std::vector<ItemPushOut>& out, Json& answer) {
          answer = Answer(false);
          const StoreItem* item = Target(store, *key);
          const ItemRow* row = item ? tables->Item(item->id) : nullptr;
          const GradeRow* grade = row ? tables->Grade(item->grade, *row) : nullptr;
          const int kept = static_cast<int>(std::ranges::count(fixed, true));
          // At least one option has to be left to roll: a grade with 3 options allows 2 to be
          // kept, and a grade with 1 allows none.
          if (!grade || item->options.empty() || kept > std::max(0, grade->optionCount - 1)) {
            qv::Log::Warning(
                "standin: itemchangeoption of an item without options or a grade row, or keeping "
                "more options than its grade allows; refused");
            return false;
          }
          // Keeping options is paid in fix coupons for each one kept: 2 kept at 3 coupons each
          // take 6, on top of the crystal or option coupons.
          const std::int64_t fixCost = static_cast<std::int64_t>(kept) * grade->fixCouponCount;
          const int crystalId = kCrystalBaseId + 10 * item->grade;
          StoreItem* crystal = nullptr;
          // There is no break, so with several stacks of the id the last one in the list is used.
          for (StoreItem& c : store.trinium)
            if (c.id == crystalId && c.count > 0) crystal = &c;
          const Wallet have = WalletOf(zone, s.id());
          const char* shortage = nullptr;
          // The first shortage found is the one answered, gold before material. A normal change
          // takes one crystal of the item's grade, any other takes the grade's option coupons.
          if (have.gold < grade->optionGold) {
            shortage = "NotEnoughGold";
          } else if (*normal && !crystal) {
            shortage = "NotEnoughTrinium";
          } else if ((!*normal && Owned(store, kOptionCouponId) < grade->optionCoupon) ||
                     Owned(store, kOptionFixCouponId) < fixCost) {
            shortage = "NotEnoughCoupon";
          }
          const auto paid = shortage ? std::nullopt : Pay(zone, s.id(), grade->optionGold, 0, 0);
          if (!paid) {
            if (shortage) answer = Refusal("code", shortage);
            return false;
          }
          if (*normal) {
            Lower(store.trinium, *crystal, 1, "trinium", out);
          } else {
            TakeOwned(store, kOptionCouponId, grade->optionCoupon, out);
          }
          TakeOwned(store, kOptionFixCouponId, static_cast<int>(fixCost), out);
          StoreItem* changed = Target(store, *key);  // the lists changed under `item`
          // Flag and option go by position, so a kept option stays in its place with both its id
          // and its value.
          for (std::size_t i = 0; i < changed->options.size() && i < fixed.size(); ++i)
            if (!fixed[i]) changed->options[i] = RollOption();
          out.push_back({"itemupdate", Item("item", *changed)});
          answer = Answer(true);
          PutMoney(answer, *paid, "gold", "bindgold", nullptr, nullptr, nullptr, nullptr);
          return true;
        });
  }
};

int FinishNowGems(double secondsLeft) {
  // Ten gems for each half minute begun, with one more at each full one: 29 seconds cost 10, 30
  // seconds cost 20 and 45 seconds also 20.
  return static_cast<int>(std::floor(static_cast<float>(secondsLeft) / 30.0f + 1.0f)) * 10;
}

GrowthWorld::GrowthWorld(World& w, ItemWorld& i, ZoneState& z, std::function<bool(int)> l)
    : items(i), zone(z), tables(&w.tables), luck(std::move(l)) {
  // The handlers registered here hold a reference to this object, so it must neither move nor end
  // while the demo world can still call them.
  w.demo.Add(*this, {{"itemupgrade", &GrowthWorld::Upgrade},
                     {"itempromotion", &GrowthWorld::Promote},
                     {"itemsplit", &GrowthWorld::Split},
                     {"combine", &GrowthWorld::Combine},
                     {"receivecombine", &GrowthWorld::Receive},
                     {"instantcombine", &GrowthWorld::Instant},
                     {"refinetrinium", &GrowthWorld::Refine},
                     {"promotetrinium", &GrowthWorld::PromoteCrystals},
                     {"itemintension", &GrowthWorld::Intension},
                     {"itemfusion", &GrowthWorld::Fusion},
                     {"itemchangeoption", &GrowthWorld::ChangeOption}});
}

Part<GrowthWorld> MakeGrowthAnswers(World& world, ItemWorld& items, ZoneState& zone,
                                    std::function<bool(int chance)> luck) {
  return MakePart<GrowthWorld>(world, items, zone, std::move(luck));
}

}  // namespace standin
