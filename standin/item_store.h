#pragma once
// A character's items as the demo world keeps them, and the rules by which they move: the lists
// ("inventory", "costumeInven", "triniumInven", the pets), the 18 equipment slots by wire name, a
// new character's kit, the moves "itemmove" takes, a use, a lock and a gain. Items are read from
// the shipped item table (DemoTables). No state of its own beyond the store it is handed; the
// caller serialises access.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

using Json = nlohmann::ordered_json;
struct DemoTables;

// The equipment slots on the wire, by position (5 is "shoulder").
inline constexpr std::array<const char*, 18> kSlotNames = {
    "belt",        "chest", "gloves",   "legs",          "pants",  "shoulder",
    "weapon",      "ring",  "necklace", "earring",       "potion", "vehicle",
    "suitcostume", "back",  "helmet",   "weaponcostume", "pet",    "energypack"};
inline constexpr int kPetSlot = 16;
// The trinium crystal of grade g is kCrystalBaseId + 10 g.
inline constexpr int kCrystalBaseId = 405010010;
inline constexpr int kPromotionCouponId = 600010010;
inline constexpr int kOptionCouponId = 601010010;
inline constexpr int kOptionFixCouponId = 602010010;
// A slot's position by wire name; "shoulders" names position 5 too. Nullopt for any other word.
std::optional<int> SlotOf(std::string_view name);

struct StoreItem {
  std::string keyId;
  int id = 0;
  int level = 1;
  int grade = 1;
  int exp = 0;
  double point = 0;
  int count = 1;
  int intension = 0;
  bool lock = false;
  std::vector<std::pair<int, double>> options;  // at most three
};

struct StorePet {
  StoreItem item;
  std::string expire;  // local time, "yyyy-MM-dd HH:mm:ss"
};

// What the shops keep of a character: the mileage and points it spends there, and its two free
// draws (basic, advanced) as the last one's local time ("yyyy-MM-dd HH:mm:ss") and the count taken.
struct FreeDraw {
  std::string time = "2000-01-01 00:00:00";
  int count = 0;
};
struct ShopPurse {
  int mileage = 0;
  int battlePoint = 0;
  int explorePoint = 0;
  std::array<FreeDraw, 2> draws;
};
// As the character carries it into "initchar": {"mileage", "battlepoint", "explorepoint",
// "freeGacha": {"basic", "advance"}}; members that do not read keep their defaults.
Json ShopPurseJson(const ShopPurse& purse);
ShopPurse ShopPurseFrom(const Json& stored);

struct ItemStore {
  std::vector<StoreItem> inventory;
  std::vector<StoreItem> costumes;
  std::vector<StoreItem> trinium;
  std::array<std::optional<StoreItem>, kSlotNames.size()> equipment;
  std::vector<StorePet> pets;
  int maxInventory = 60;
  int nextKey = 1;                   // the next item key handed out
  bool wolfWeapon = false;           // the first wolf's weapon was given
  int craftId = 0;                   // the recipe being crafted; 0 none
  std::int64_t craftDoneMillis = 0;  // when it is done, Unix milliseconds
  ShopPurse shop;
};

// A new character's kit for class `cls` (1..3): its training weapon worn, 10 potions in the potion
// slot, its recruit chest, gloves and shoulders with rings, materials and a recipe in the
// inventory, two costumes, a pet until `petExpire`; 60 slots. Then, for the growth windows: two
// level-20 grade-2 chests, 12 grade-1 and 10 grade-2 crystals, a promotion coupon, 3 option coupons
// and a grade-3 set chest with two options.
ItemStore NewItemStore(const DemoTables& tables, int cls, const std::string& petExpire);

// The lowest table id of a weapon of that class and grade; 0 when the table has none.
int ClassWeapon(const DemoTables& tables, int cls, int grade);

// An item of table id `id` as a gain makes it: a new key, the table's grade and level-1 power.
StoreItem MakeItem(const DemoTables& tables, ItemStore& store, int id, int count);

// The store as the accounts file keeps it, and back; a stored store that does not read is nullopt
// (one warning).
Json ItemStoreJson(const ItemStore& store);
std::optional<ItemStore> ItemStoreFrom(const Json& stored);

// An item as the wire carries it: {"keyId", "id", "level", "grade", "exp", "point", "count",
// "intension", "lock", "options"}; a pet as {"item", "expire"}.
Json ItemJson(const StoreItem& item);
Json PetJson(const StorePet& pet);
// The equipment object: every slot by wire name, an item or null; the first `slots` positions.
Json EquipmentJson(const ItemStore& store, std::size_t slots = kSlotNames.size());

// "itemmove" {keyId, from, to}: from "inventory" or "costumeInven" into the slot its table row
// names (a weapon or armour piece only of class 0 or the character's), the slot's item going back
// to that list; from "pets" into "pet"; from a slot into "costumeInven" (a costume) or the
// inventory (when it has room); a pet leaves its slot only. False, changing nothing, otherwise.
bool MoveItem(const DemoTables& tables, int cls, ItemStore& store, const std::string& keyId,
              const std::string& from, const std::string& to);

// The item of that key in the inventory or a slot; nullptr when none.
StoreItem* FindUsable(ItemStore& store, std::string_view keyId);
// The item of that key in any list or slot; nullptr when none.
StoreItem* FindAny(ItemStore& store, std::string_view keyId);

// One of a stack used: the item as it stands after it (count 0: it is gone from its list or
// slot). Nullopt, changing nothing, for an unknown key or an item that is not a consumable.
std::optional<StoreItem> UseItem(const DemoTables& tables, ItemStore& store, std::string_view keyId);

}  // namespace standin
