#pragma once
// Records of the item, item-rule and shop tables, fields in stored order. Read-only data: the
// client makes records only as search keys and never changes a loaded one.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/table_search.h"
#include "engine/math.h"

// Table "Item", key id.
struct ItemInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::string prefab;  // model in the "items" bundle (pets: "Pet/" + this)
  std::string icon;    // "Icon/Item/" + icon + ".png"; a pattern for class-and-sex items
  int cls = 0;         // 1-3, 0 any class
  int grade = 0;
  int price = 0;
  int sellPrice = 0;
  std::string itemType;  // Weapon, Armor, Accessory, Consumable, Costume, Trinium
  std::string subType;   // None, Abrasive, Recipe, Potion, ...
  int equipPos = 0;      // a Global::EquipPos value (0 Belt ... 17 EnergyPack)
  int setId = 0;
  int splitId = 0;
  float cooltime = 0;
  std::array<float, 10> points{};  // per grade, grade - 1 indexes it
  std::array<qv::Color, 10> colors{};
  std::array<int, 2> optionId{};
  std::array<float, 2> optionValue{};
  int tipId = 0;

  int Key() const { return id; }
  // The icon pattern filled with {0} = "H" + "M"/"W" by sex + "W"/"G"/"E" by class (nothing for
  // any other class) and {1} = grade.
  std::string GetIconName(int sex, int shownGrade) const;
};

struct Table_Item {
  std::vector<ItemInfo> ItemInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ItemInfoes); }
  const ItemInfo* Item(int id) const { return keyIndex.Find(ItemInfoes, id); }
};

// Table "ItemOption", key id = an ItemOptions value.
struct Table_ItemOptionInfo {
  int id = 0;
  TextPair name;
  TextPair desc;  // pattern showing an amount as {0}
  std::string icon;
  std::string debuffIcon;
  std::string innateIcon;  // "Icon/Innate_Options/" + this + ".png"
  int optionType = 0;
  std::string type;
  float minValue = 0;
  float maxValue = 0;
  float snap = 0;
  float passive = 0;  // per passive skill level, added to the option total

  int Key() const { return id; }
};

struct Table_ItemOption {
  std::vector<Table_ItemOptionInfo> ItemOptionInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ItemOptionInfoes); }
  const Table_ItemOptionInfo* Item(int id) const { return keyIndex.Find(ItemOptionInfoes, id); }
};

// Table "ItemGrade". The row of an item is found by MakeKey, not by the grade alone.
struct ItemGradeInfo {
  int id = 0;
  std::string name;
  int levelupExp = 0;
  int feedExp = 0;
  float increaseExp = 0;
  int feedGold = 0;
  int feedTrinium = 0;
  int promoteGold = 0;
  int promoteCrystal = 0;
  int promoteCoupon = 0;
  int fusionGold = 0;
  int fusionTrinium = 0;
  int fusionGem = 0;
  int optionCount = 0;
  int optionCoupon = 0;
  int fixCouponCount = 0;
  int optionGold = 0;
  float intensionRatio = 0;

  int Key() const { return id; }
  // grade, + 10 for an "Armor" item, + 100 for a subType other than "None".
  static int MakeKey(int grade, std::string_view itemType, std::string_view subType);
  static int MakeKey(const ItemInfo& item, int grade) { return MakeKey(grade, item.itemType, item.subType); }
  // Experience an item of this row and level feeds: feedExp + increaseExp * (level - 1), rounded down.
  int GetFeedExp(int level) const;
};

struct Table_ItemGrade {
  std::vector<ItemGradeInfo> ItemGradeInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ItemGradeInfoes); }
  const ItemGradeInfo* Item(int id) const { return keyIndex.Find(ItemGradeInfoes, id); }
};

// Table "ItemIntension", key id = the current reinforcement step.
struct ItemIntensionInfo {
  int id = 0;
  int weaponRate = 0;
  int weaponRisk = 0;
  int weaponSubPoint = 0;
  int armorRate = 0;
  int armorRisk = 0;
  int armorSubPoint = 0;
  int trinium = 0;
  int gold = 0;
  int luckyGold = 0;

  int Key() const { return id; }
};

struct Table_ItemIntension {
  std::vector<ItemIntensionInfo> ItemIntensionInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ItemIntensionInfoes); }
  const ItemIntensionInfo* Item(int id) const { return keyIndex.Find(ItemIntensionInfoes, id); }
};

// Table "SetItem", key id.
struct SetItemInfo {
  struct Option {
    int optionId = 0;
    std::array<float, 8> value{};  // for item grade 3 + index

    // The amount for an item grade (3 to 10); 0 outside that range.
    float ValueForGrade(int grade) const;
  };

  int id = 0;
  std::string desc;  // one text, not a pair
  std::array<Option, 3> options{};

  int Key() const { return id; }
};

struct Table_SetItem {
  std::vector<SetItemInfo> SetItemInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(SetItemInfoes); }
  const SetItemInfo* Item(int id) const { return keyIndex.Find(SetItemInfoes, id); }
};

struct ItemSplitInfo {
  int id = 0;
  int grade = 0;
  int price = 0;                        // gold per dismantled item
  std::array<int, 10> materials{};      // item ids returned, 0 none
  std::array<int, 10> materialcount{};  // their counts
};

// Table "ItemSplit", key id = ItemInfo::splitId.
struct ItemSplitGroup {
  int id = 0;
  std::array<ItemSplitInfo, 6> splitInfoes{};  // grade - 1 indexes it

  int Key() const { return id; }
};

struct Table_ItemSplit {
  std::vector<ItemSplitGroup> itemSplitGroups;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(itemSplitGroups); }
  const ItemSplitGroup* Item(int id) const { return keyIndex.Find(itemSplitGroups, id); }
};

// Table "Recipe", key id.
struct RecipeInfo {
  struct Material {
    int id = 0;  // item id
    int count = 0;
    std::string getpoint;  // Field, Npcshop, Bossraid, InshopAccsplit
  };

  int id = 0;
  TextPair name;
  TextPair desc;
  std::array<Material, 9> materials{};
  int resultId = 0;
  int resultGrade = 0;
  int resultCount = 0;
  int gold = 0;
  int trinium = 0;
  int time = 0;  // crafting seconds
  bool showinfobook = false;

  int Key() const { return id; }
};

struct Table_Recipe {
  std::vector<RecipeInfo> RecipeInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(RecipeInfoes); }
  const RecipeInfo* Item(int id) const { return keyIndex.Find(RecipeInfoes, id); }
};

// Table "InvenShop", key id.
struct InvenShopItem {
  int id = 0;
  int shopid = 0;
  TextPair name;
  TextPair desc;
  std::string type;      // Item, Package, Gacha
  int value = 0;         // item, package or draw id by type
  std::string currency;  // gold, gem, honor, mark, cash
  int price = 0;
  std::string icon;
  int maxlevel = 0;
  std::string inappid;
  std::string storeinappid;
  bool newItem = false;
  bool hotItem = false;
  int tipId = 0;

  int Key() const { return id; }
};

// One tab of the inventory shop with its own entries.
struct InvenShopCategory {
  int id = -1;
  std::string name;
  std::vector<InvenShopItem> items;
};

struct Table_InvenShop {
  std::vector<InvenShopCategory> InvenShops;
  std::vector<InvenShopItem> Items;  // every entry, sorted by id; the array Item searches
  table_search::KeyIndex keyIndex;   // built by the loader
  int Count() const { return table_search::CountOf(Items); }
  const InvenShopItem* Item(int id) const { return keyIndex.Find(Items, id); }
};

// Table "Shop", key id: the shops of non-player characters.
struct ShopInfo {
  int id = 0;
  std::string name;
  std::string dialogimage;
  std::array<int, 51> item{};  // item ids on sale; 0 or less is an empty place

  int Key() const { return id; }
};

struct Table_Shop {
  std::vector<ShopInfo> ShopInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ShopInfos); }
  const ShopInfo* Item(int id) const { return keyIndex.Find(ShopInfos, id); }
};

// Table "CashPackage", key id.
struct CashPackageInfo {
  int id = 0;
  TextPair name;
  int price = 0;
  std::array<std::string, 7> types;  // Gem, Gold, Item, or "null" for an empty place
  std::array<int, 7> values{};       // amount, or the item id for Item
  std::array<int, 7> grades{};

  int Key() const { return id; }
};

struct Table_CashPackage {
  std::vector<CashPackageInfo> CashPackageInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(CashPackageInfoes); }
  const CashPackageInfo* Item(int id) const { return keyIndex.Find(CashPackageInfoes, id); }
};

// Table "Gacha", key id.
struct GachaInfo {
  int id = 0;
  std::string titie;  // title
  int minGrade = 0;
  int maxGrade = 0;
  std::string itemType;
  int itemCount = 0;
  std::string currency;
  int price = 0;

  int Key() const { return id; }
};

struct Table_Gacha {
  std::vector<GachaInfo> GachaInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(GachaInfoes); }
  const GachaInfo* Item(int id) const { return keyIndex.Find(GachaInfoes, id); }
};

// Table "LevelUpBox", key level.
struct LevelUpBoxInfo {
  struct Reward {
    int itemId = 0;
    int count = 0;
    int grade = 0;
  };

  int level = 0;
  std::array<Reward, 12> rewards{};

  int Key() const { return level; }
};

struct Table_LevelUpBox {
  std::vector<LevelUpBoxInfo> LevelUpBoxInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(LevelUpBoxInfoes); }
  const LevelUpBoxInfo* Item(int level) const { return keyIndex.Find(LevelUpBoxInfoes, level); }
};
