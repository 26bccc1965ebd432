/*
 * Answers four requests: store receipts, coupons, inventory expansion and mass sale. One
 * StoreWorld registers a handler for each in world.demo and works on the shared item store and on
 * the purse held with the zone. A receipt goes through OnStoreIAP, which either expands the
 * account's slots or has CreditEntry deliver a shop entry, and records the transaction id only on
 * success. Expansion and mass sale make their changes inside a ChangeItems callback, so items and
 * purse are handled together. The sets of used transactions and coupons live in memory, in
 * StoreWorld.
 */
#include "standin/store_answers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/demo_tables.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/item_push.h"
#include "standin/item_store.h"
#include "standin/server.h"
#include "standin/shop_answers.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {
namespace {

constexpr const char* kSlotProduct = "tk_char";
constexpr const char* kCoupon = "QUORAVEL";
constexpr const char* kExpiredCoupon = "OLDCODE";
constexpr int kMaxInventory = 300;
constexpr int kGemsPerSlot = 10;
// Each string serves twice: as an item's itemType in the tables and as the name of the boolean in
// the "massitemsell" request that selects that type.
constexpr std::array<const char*, 4> kSaleTypes{"Weapon", "Armor", "Accessory", "Element"};
// Far more purchases than a demo run makes; a full record credits nothing more.
constexpr std::size_t kMaxTransactions = 4096;
// The refusals of "storeiap": the receipt is no good, for good; or the link has no character in a
// zone yet to credit, for now.
constexpr std::string_view kBadReceipt = "InvalidReceipt";
// Both refusals are non-empty because an empty string_view stands for success in CreditEntry and
// OnStoreIAP.
constexpr std::string_view kNotInZone = "NotInZone";

// A payload of decimal digits only (the entry id the client sent).
std::optional<int> EntryId(const std::string& payload) {
  // from_chars stops at the first character it cannot use, so ptr must reach the end: "12" gives
  // 12, while "12a" is refused. It accepts a minus sign, which the id <= 0 test catches, and a
  // number too large for int comes back as an error in ec.
  int id = 0;
  const char* end = payload.data() + payload.size();
  const auto [ptr, ec] = std::from_chars(payload.data(), end, id);
  if (payload.empty() || ec != std::errc() || ptr != end || id <= 0) return std::nullopt;
  return id;
}

}  // namespace

// Holds references to the world, items and zone and a pointer into the world's tables, so all of
// these must outlive it.
struct StoreWorld {
  StoreWorld(World& w, ItemWorld& i, ZoneState& z);

  World& world;
  ItemWorld& items;
  ZoneState& zone;
  const DemoTables* tables;
  // Holds only purchases that went through; a refused id stays out and can be sent again.
  std::set<std::string> credited;  // transaction ids
  std::set<std::string> coupons;   // characters that used the coupon

  static Json Refused(const char* member, const char* word) {
    Json r = Json::object();
    r["result"] = false;
    r[member] = word;
    return r;
  }

  // The code is judged before the character is looked up, so a wrong or expired code gets its own
  // answer even on a link that has no character in a zone.
  void OnCoupon(Session& s, const Json& data) {
    const std::string code = data.is_object() ? qv::GetString(data, "coupon").value_or("") : "";
    const std::optional<ZonePlayer> player = PlayerOf(zone, s.id());
    if (code == kExpiredCoupon) {
      s.Send("coupon", Refused("message", "CouponExpired"));
    } else if (code != kCoupon) {
      s.Send("coupon", Refused("message", "CouponNotMatched"));
    } else if (!player) {
      qv::Log::Warning("standin: coupon on a link without a character in a zone; refused");
      s.Send("coupon", Refused("message", "Error"));
    } else {
      // insert reports false in second when the key is already there, so one call both tests and
      // marks the coupon as used by this character.
      const bool fresh = coupons.insert(player->keyId).second;
      s.Send("coupon", fresh ? Reply(true, "") : Refused("message", "CouponUsed"));
    }
  }

  void OnExpand(Session& s, const Json& data) {
    const std::optional<int> count = data.is_object() ? qv::GetInt(data, "count") : std::nullopt;
    const Json refused = Refused("message", "Error");
    // The upper bound also keeps the arithmetic below small: at most 300 slots, thus 3,000 gems.
    if (!count || *count < 1 || *count > kMaxInventory) {
      qv::Log::Warning("standin: inventoryexpand without a count of 1 to 300; refused");
      s.Send("inventoryexpand", refused);
      return;
    }
    Json answer = refused;
    const bool ran =
        ChangeItems(items, s.id(), "inventoryexpand", [&](int, ItemStore& store, std::vector<ItemPushOut>&) {
          // Room is checked before Pay so that a refusal costs nothing: with 290 slots, asking for
          // 20 more stops here, while 10 more cost 100 gems and end at exactly 300.
          if (store.maxInventory + *count > kMaxInventory) return false;
          const auto paid = Pay(zone, s.id(), 0, *count * kGemsPerSlot, 0);
          if (!paid) {
            answer = Refused("message", "NotEnoughGem");
            return false;
          }
          store.maxInventory += *count;
          answer = Reply(true, "");
          answer["maxInven"] = store.maxInventory;
          answer["gold"] = paid->gold;
          answer["bindgold"] = 0;
          answer["gem"] = paid->gem;
          answer["bindgem"] = 0;
          return true;
        });
    s.Send("inventoryexpand", ran ? answer : refused);
  }

  // Sells each inventory item whose grade and type are both chosen, then credits the total once.
  // The removals and the answer go out through the callback's push list; the direct reply at the
  // end serves only when the change did not run.
  void OnMassSell(Session& s, const Json& data) {
    const Json* grades = data.is_object() ? qv::GetArray(data, "Grade") : nullptr;
    if (!grades) {
      qv::Log::Warning("standin: massitemsell without its \"Grade\" array; refused");
      s.Send("massitemsell", Reply(false, ""));
      return;
    }
    // The array is indexed by the grade itself, so element 0 is never used: [false, true, false]
    // chooses grade 1 only. A grade beyond the array, or an element that is not a boolean, counts
    // as not chosen.
    auto chosenGrade = [&](int grade) {
      const auto at = static_cast<std::size_t>(grade);
      return grade >= 1 && at < grades->size() && (*grades)[at].is_boolean() && (*grades)[at].get<bool>();
    };
    const bool keepUpgraded = qv::GetBool(data, "ExceptUpgrade").value_or(false);
    std::int64_t earned = 0;
    const bool ran =
        ChangeItems(items, s.id(), "massitemsell", [&](int, ItemStore& store, std::vector<ItemPushOut>& out) {
          std::vector<std::string> sold;
          for (const StoreItem& item : store.inventory) {
            const ItemRow* row = tables->Item(item.id);
            // An item without a table row, a locked one or one of subtype "Abrasive" is kept
            // whatever the request chooses.
            if (!row || item.lock || row->subType == "Abrasive" || !chosenGrade(item.grade)) continue;
            bool typeChosen = false;
            for (const char* type : kSaleTypes)
              if (row->itemType == type) typeChosen = qv::GetBool(data, type).value_or(false);
            // With "ExceptUpgrade" set, only items still at level 1 with no experience are sold.
            if (!typeChosen || (keepUpgraded && (item.level != 1 || item.exp != 0))) continue;
            earned += SaleGold(row, item.grade, item.count);
            // Only the keys are collected here; erasing from the inventory inside this loop would
            // invalidate its iterators.
            sold.push_back(item.keyId);
          }
          for (const std::string& key : sold) {
            std::erase_if(store.inventory, [&](const StoreItem& i) { return i.keyId == key; });
            Json gone = Reply(true, "");
            gone["keyId"] = key;
            out.push_back({"itemremove", std::move(gone)});
          }
          // The answer follows the removals, as every item answer does.
          Json answer = Reply(true, "");
          // Credit also runs when nothing was sold, with 0 gold, because the purse it returns
          // supplies the gold total for the answer.
          answer["characterGold"] = Credit(zone, s.id(), earned, 0, 0).gold;
          out.push_back({"massitemsell", std::move(answer)});
          return true;
        });
    if (!ran) s.Send("massitemsell", Reply(false, ""));
  }

  // An empty transactionId leaves that field out, which lets the coupon, expansion and sale
  // answers share this builder. A refusal word is written only when ok is false.
  static Json Reply(bool ok, const std::string& transactionId, std::string_view refusal = {}) {
    Json r = Json::object();
    r["result"] = ok;
    if (!transactionId.empty()) r["transactionId"] = transactionId;
    if (!ok && !refusal.empty()) r["message"] = std::string(refusal);
    return r;
  }

  // The "invenshop" answer of an entry bought: the ten amounts of the purse.
  static Json Purchased(int shopId, const Wallet& w) {
    Json r = Json::object();
    r["result"] = true;
    r["shopId"] = shopId;
    r["characterGold"] = w.gold;
    r["characterBindGold"] = 0;
    r["characterGem"] = w.gem;
    r["characterBindGem"] = 0;
    r["characterTrinium"] = w.trinium;
    r["characterBindTrinium"] = 0;
    r["supportPoint"] = 0;
    r["mileage"] = 0;
    r["battlepoint"] = 0;
    r["explorepoint"] = 0;
    return r;
  }

  // Credits the entry's package to the link's character; else (nothing credited) the refusal:
  // kBadReceipt when the entry is not sold for store money under that product, for good;
  // kNotInZone when the link has no character in a zone, for now.
  std::string_view CreditEntry(Session& s, int shopId, const std::string& productId) {
    // The entry is checked before the character, so a receipt that can never match gets the final
    // refusal even outside a zone. The product id must equal the entry's own, which stops a
    // receipt for one product from claiming another entry.
    const auto entry = tables->shopEntries.find(shopId);
    if (entry == tables->shopEntries.end() || entry->second.currency != "cash" ||
        entry->second.storeinappid != productId) {
      qv::Log::Warning("standin: storeiap for entry " + std::to_string(shopId) + " under " + productId +
                       " matches no store entry; refused");
      return kBadReceipt;
    }
    if (!PlayerOf(zone, s.id())) {
      qv::Log::Info("standin: storeiap on a link without a character in a zone; not now");
      return kNotInZone;
    }
    std::int64_t gold = 0;
    int gem = 0, trinium = 0;
    std::vector<std::pair<int, int>> gifts;  // (item id, count)
    if (entry->second.type == "Package") {
      const auto package = tables->packages.find(entry->second.value);
      if (package != tables->packages.end()) {
        const PackageRow& row = package->second;
        // types, values and grades are read as parallel lists, one position per gift. Currencies
        // are summed over the package, so two "Gem" rows of 50 and 30 credit 80 at once.
        for (std::size_t i = 0; i < row.types.size(); ++i) {
          const std::string& type = row.types[i];
          const int value = row.values[i];
          if (type == "Gem") gem += value;
          if (type == "Gold") gold += value;
          if (type == "Trinium") trinium += value;
          if (type == "Item" && value != 0) {
            const ItemRow* item = tables->Item(value);
            // For a "Consumable" the grade column carries the count, at least 1: a grade of 20
            // gives 20 pieces, a grade of 0 gives one. Other items come singly.
            const bool stack = item && item->itemType == "Consumable";
            gifts.emplace_back(value, stack ? std::max(1, row.grades[i]) : 1);
          }
        }
      }
    } else if (entry->second.type == "Item" && entry->second.value != 0) {
      gifts.emplace_back(entry->second.value, 1);
    }
    // The items are pushed before "invenshop", and "storeiap" follows once this returns.
    for (const auto& [id, count] : gifts)
      if (auto push = GiveItem(items, s.id(), id, count)) s.Send("itemadd", *push);
    s.Send("invenshop", Purchased(shopId, Credit(zone, s.id(), gold, gem, trinium)));
    return {};
  }

  // Handles a receipt so that sending it again is harmless: a known transaction id is accepted
  // without a second credit. That test comes before the limit on records, so earlier purchases are
  // still confirmed when the record is full.
  void OnStoreIAP(Session& s, const Json& data) {
    const Json* receipt = data.is_object() ? qv::GetObject(data, "receipt") : nullptr;
    const std::string transactionId = receipt ? qv::GetString(*receipt, "transactionId").value_or("") : "";
    const std::string productId = receipt ? qv::GetString(*receipt, "productId").value_or("") : "";
    const std::string payload = receipt ? qv::GetString(*receipt, "payload").value_or("") : "";
    if (!receipt || qv::GetString(*receipt, "store").value_or("") != "standin" || transactionId.empty() ||
        productId.empty()) {
      qv::Log::Warning("standin: storeiap without a receipt of the stand-in store; refused");
      s.Send("storeiap", Reply(false, transactionId, kBadReceipt));
      return;
    }
    if (credited.count(transactionId)) {
      s.Send("storeiap", Reply(true, transactionId));  // credited before: accepted, not again
      return;
    }
    if (credited.size() >= kMaxTransactions) {
      s.Send("storeiap", Reply(false, transactionId, kBadReceipt));
      return;
    }
    std::string_view refusal;
    // Slots belong to the account, so this product needs no character in a zone and ignores the
    // payload.
    if (productId == kSlotProduct) {
      Json slot = world.demo.ExpandSlots(s.account());
      if (!slot.value("result", false)) refusal = kBadReceipt;
      s.Send("explandcharslot", slot);
    } else {
      const std::optional<int> shopId = EntryId(payload);
      if (!shopId) qv::Log::Warning("standin: storeiap whose payload is not a shop entry id; refused");
      refusal = shopId ? CreditEntry(s, *shopId, productId) : kBadReceipt;
    }
    // Recording only after success matters for kNotInZone: the same receipt can be sent again once
    // the character is in a zone, and is then credited.
    if (refusal.empty()) {
      credited.insert(transactionId);
    }
    s.Send("storeiap", Reply(refusal.empty(), transactionId, refusal));
  }
};

// The handlers capture this, so the object must keep its address and stay alive as long as
// world.demo may call them.
StoreWorld::StoreWorld(World& w, ItemWorld& i, ZoneState& z)
    : world(w), items(i), zone(z), tables(&w.tables) {
  world.demo.Add("storeiap", [this](DemoWorld&, Session& s, const Json& data) { OnStoreIAP(s, data); });
  world.demo.Add("coupon", [this](DemoWorld&, Session& s, const Json& data) { OnCoupon(s, data); });
  world.demo.Add("inventoryexpand", [this](DemoWorld&, Session& s, const Json& data) { OnExpand(s, data); });
  world.demo.Add("massitemsell", [this](DemoWorld&, Session& s, const Json& data) { OnMassSell(s, data); });
}

Part<StoreWorld> MakeStoreAnswers(World& world, ItemWorld& items, ZoneState& zone) {
  return MakePart<StoreWorld>(world, items, zone);
}

}  // namespace standin
