// A character's items as the demo world keeps them: the new kit, the moves "itemmove" takes and
// refuses, a use, and the store as the accounts file keeps it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "standin/demo_tables.h"
#include "standin/item_store.h"

namespace {

using Json = nlohmann::ordered_json;
using standin::ItemStore;
using standin::StoreItem;

// Loaded by the first test that asks and kept for the whole run. The reference is const, so a test
// cannot change the tables under another one.
const standin::DemoTables& Tables() {
  static const standin::DemoTables tables = standin::DemoTables::Load("");
  return tables;
}

// Keeps the order of the list, so a comparison of ids also checks where each item stands.
std::vector<int> Ids(const std::vector<StoreItem>& list) {
  std::vector<int> ids;
  for (const StoreItem& i : list) ids.push_back(i.id);
  return ids;
}

// Null stands for an empty slot and for a word SlotOf does not know alike. The pointer leads into
// the store itself, so after a move it no longer speaks for the item seen before; a key needed
// later has to be copied out first.
const StoreItem* Worn(const ItemStore& s, const char* slot) {
  const auto pos = standin::SlotOf(slot);
  return pos && s.equipment[static_cast<std::size_t>(*pos)] ? &*s.equipment[static_cast<std::size_t>(*pos)]
                                                            : nullptr;
}

// Gives the first item of that table id. A new class 1 kit carries 201030010 three times, and this
// finds the level 1 piece, which stands ahead of the level 20 pair. An empty string means the list
// has no such item, and the tests below check for exactly that.
std::string KeyOf(const std::vector<StoreItem>& list, int id) {
  for (const StoreItem& i : list) {
    if (i.id == id) return i.keyId;
  }
  return "";
}

TEST(ItemStoreTest, ANewKitIsTheClassesOwn) {
  struct Case {
    int cls;
    int weapon;
    std::vector<int> armour;  // chest, gloves, shoulders
    int setChest;             // grade 3
  };
  const Case cases[] = {{1, 101000010, {201030010, 201060010, 201070010}, 201020300},
                        {2, 103000010, {202030020, 202060020, 202070020}, 202020300},
                        {3, 104000010, {203030010, 203060010, 203070010}, 203020300}};
  for (const Case& c : cases) {
    const ItemStore s = standin::NewItemStore(Tables(), c.cls, "2027-01-28 10:00:00");
    ASSERT_NE(Worn(s, "weapon"), nullptr) << c.cls;
    EXPECT_EQ(Worn(s, "weapon")->id, c.weapon);
    ASSERT_NE(Worn(s, "potion"), nullptr);
    EXPECT_EQ(Worn(s, "potion")->id, 300110010);
    EXPECT_EQ(Worn(s, "potion")->count, 10);
    // The index checks below lean on this order: armour at 0 to 2, the six common items at 3 to 8,
    // the growth share at 9 to 13. An item put into the middle of the kit shifts every number
    // after it.
    std::vector<int> carried = c.armour;
    carried.insert(carried.end(), {301000010, 401000010, 402000010, 406000010, 404000020, 404000030});
    // The growth windows' share: two level-20 chests, the coupons, the set chest.
    carried.insert(carried.end(), {c.armour[0], c.armour[0], 600010010, 601010010, c.setChest});
    EXPECT_EQ(Ids(s.inventory), carried) << c.cls;
    EXPECT_EQ(s.inventory[4].count, 5);
    EXPECT_EQ(s.inventory[5].count, 2);
    EXPECT_EQ(s.inventory[7].count, 6);
    EXPECT_EQ(s.inventory[0].level, 1);
    EXPECT_EQ(s.inventory[9].level, 20);
    EXPECT_EQ(s.inventory[10].level, 20);
    EXPECT_EQ(s.inventory[10].grade, 2);
    EXPECT_EQ(s.inventory[11].count, 1);
    EXPECT_EQ(s.inventory[12].count, 3);
    EXPECT_EQ(s.inventory[13].grade, 3);
    EXPECT_EQ(s.inventory[13].options, (std::vector<std::pair<int, double>>{{6, 4.0}, {7, 3.0}}));
    EXPECT_EQ(Ids(s.trinium), (std::vector<int>{405010020, 405010030}));
    EXPECT_EQ(s.trinium[0].count, 12);
    EXPECT_EQ(s.trinium[1].count, 10);
    EXPECT_EQ(Ids(s.costumes), (std::vector<int>{205000010, 208000010}));
    ASSERT_EQ(s.pets.size(), 1u);
    EXPECT_EQ(s.pets[0].item.id, 204000010);
    EXPECT_EQ(s.pets[0].expire, "2027-01-28 10:00:00");
    EXPECT_EQ(s.maxInventory, 60);
    // The slot starts empty although the inventory holds four chests, at 0, 9, 10 and 13.
    EXPECT_EQ(Worn(s, "chest"), nullptr);
    // Every key is the character's own once, with the table's grade and power.
    EXPECT_EQ(s.nextKey, 22);
    EXPECT_EQ(Worn(s, "weapon")->grade, 1);
    EXPECT_DOUBLE_EQ(Worn(s, "weapon")->point, 40.0);
  }
}

TEST(ItemStoreTest, MovesFollowTheSlotAndClassRules) {
  struct Case {
    const char* what;
    int id;  // the item moved, by table id (0: an unknown key)
    const char* from;
    const char* to;
    bool moved;
  };
  const Case cases[] = {
      {"the chest to its slot", 201030010, "inventory", "chest", true},
      {"shoulders by the answers' name", 201070010, "inventory", "shoulder", true},
      {"shoulders by the other name", 201070010, "inventory", "shoulders", true},
      {"gloves to the chest slot", 201060010, "inventory", "chest", false},
      {"a whetstone to the weapon slot", 401000010, "inventory", "weapon", false},
      {"another class's weapon", 103000010, "inventory", "weapon", false},
      {"another class's armour", 202030020, "inventory", "chest", false},
      {"a class-0 helmet", 201080010, "inventory", "helmet", true},
      {"an accessory of every class", 301000010, "inventory", "ring", true},
      {"a key the character does not have", 0, "inventory", "chest", false},
      {"to a word that is no slot", 201030010, "inventory", "bag", false},
      {"within the inventory", 201030010, "inventory", "inventory", false},
      {"a costume from its list", 205000010, "costumeInven", "vehicle", true},
      {"a costume from the wrong list", 205000010, "inventory", "vehicle", false},
      {"the worn weapon off", 101000010, "weapon", "inventory", true},
      {"the worn weapon from another slot", 101000010, "chest", "inventory", false},
      {"from a word that is no slot", 101000010, "bag", "inventory", false},
      {"the pet", 204000010, "pets", "pet", true},
      {"the pet to another slot", 204000010, "pets", "back", false},
  };
  for (const Case& c : cases) {
    ItemStore s = standin::NewItemStore(Tables(), 1, "2027-01-28 10:00:00");
    // Added to the class 1 kit for the cases above: 103000010 and 202030020 are the weapon and
    // chest of class 2's kit, there to be refused, and 201080010 is the helmet that class 1 may
    // wear.
    s.inventory.push_back(standin::MakeItem(Tables(), s, 103000010, 1));
    s.inventory.push_back(standin::MakeItem(Tables(), s, 202030020, 1));
    s.inventory.push_back(standin::MakeItem(Tables(), s, 201080010, 1));
    // The key is looked up wherever the item really is, not in the list the case names as its
    // source. That way "a costume from the wrong list" sends a valid key and is refused for its
    // source. A new case whose item is in none of these places would send an empty key and test
    // nothing about slots.
    std::string key = KeyOf(s.inventory, c.id);
    if (key.empty()) key = KeyOf(s.costumes, c.id);
    if (key.empty() && !s.pets.empty() && s.pets[0].item.id == c.id) key = s.pets[0].item.keyId;
    if (key.empty() && Worn(s, "weapon")->id == c.id) key = Worn(s, "weapon")->keyId;
    if (c.id == 0) key = "i999";
    // Taken after the extra items and just before the move. Comparing the whole store as JSON also
    // catches a half-done move, such as an item taken out of its list before the slot was refused.
    const Json before = standin::ItemStoreJson(s);
    EXPECT_EQ(standin::MoveItem(Tables(), 1, s, key, c.from, c.to), c.moved) << c.what;
    if (!c.moved) {
      EXPECT_EQ(standin::ItemStoreJson(s), before) << c.what << ": a refusal changes nothing";
    }
  }
}

TEST(ItemStoreTest, AMoveSwapsPutsBackAndKeepsThePetListWhole) {
  ItemStore s = standin::NewItemStore(Tables(), 1, "2027-01-28 10:00:00");
  // Copied before the move, because afterwards the weapon slot holds the stronger piece and this
  // key could no longer be read from it.
  const std::string training = Worn(s, "weapon")->keyId;
  const StoreItem stronger = standin::MakeItem(Tables(), s, standin::ClassWeapon(Tables(), 1, 4), 1);
  s.inventory.push_back(stronger);
  ASSERT_TRUE(standin::MoveItem(Tables(), 1, s, stronger.keyId, "inventory", "weapon"));
  EXPECT_EQ(Worn(s, "weapon")->id, 101000210);
  EXPECT_EQ(s.inventory.back().keyId, training) << "the worn piece goes back to the inventory";

  const std::string bike = KeyOf(s.costumes, 205000010);
  ASSERT_TRUE(standin::MoveItem(Tables(), 1, s, bike, "costumeInven", "vehicle"));
  EXPECT_EQ(Ids(s.costumes), (std::vector<int>{208000010}));
  // The request says "inventory", yet the item's kind decides where it lands. The bike was first
  // in the costume list and returns at its end, which is why the expected order is turned round.
  ASSERT_TRUE(standin::MoveItem(Tables(), 1, s, bike, "vehicle", "inventory"));
  EXPECT_EQ(Ids(s.costumes), (std::vector<int>{208000010, 205000010})) << "a costume goes back to its list";
  EXPECT_EQ(Worn(s, "vehicle"), nullptr);

  const std::string pet = s.pets[0].item.keyId;
  ASSERT_TRUE(standin::MoveItem(Tables(), 1, s, pet, "pets", "pet"));
  ASSERT_TRUE(standin::MoveItem(Tables(), 1, s, pet, "pet", "pets"));
  EXPECT_EQ(Worn(s, "pet"), nullptr);
  // The round trip must neither lose the pet's entry nor add a second one.
  EXPECT_EQ(s.pets.size(), 1u);
  EXPECT_EQ(KeyOf(s.inventory, 204000010), "") << "a pet is never put in two lists";

  // A full inventory takes nothing off.
  while (static_cast<int>(s.inventory.size()) < s.maxInventory)
    s.inventory.push_back(standin::MakeItem(Tables(), s, 404000010, 1));
  // The inventory now holds 60 of 60, and taking the weapon off would need a 61st place. The check
  // after it makes sure the refused weapon is still in hand.
  EXPECT_FALSE(standin::MoveItem(Tables(), 1, s, Worn(s, "weapon")->keyId, "weapon", "inventory"));
  EXPECT_NE(Worn(s, "weapon"), nullptr);
}

TEST(ItemStoreTest, AUseLowersAConsumablesStack) {
  ItemStore s = standin::NewItemStore(Tables(), 2, "2027-01-28 10:00:00");
  const std::string potion = Worn(s, "potion")->keyId;
  auto used = standin::UseItem(Tables(), s, potion);
  ASSERT_TRUE(used);
  // The result reports the stack after the use: 10 potions less one. The worn stack is checked
  // too, so the result cannot be right while the store is unchanged.
  EXPECT_EQ(used->count, 9);
  EXPECT_EQ(Worn(s, "potion")->count, 9);

  const std::string jewel = KeyOf(s.inventory, 404000030);
  used = standin::UseItem(Tables(), s, jewel);
  ASSERT_TRUE(used);
  // This stack held a single item, so the use returns a count of 0 and the entry leaves the
  // inventory. The same key is refused from then on.
  EXPECT_EQ(used->count, 0);
  EXPECT_EQ(KeyOf(s.inventory, 404000030), "") << "the last of a stack is gone";
  EXPECT_FALSE(standin::UseItem(Tables(), s, jewel));

  for (const std::string& key :
       {KeyOf(s.inventory, 202030020), Worn(s, "weapon")->keyId, std::string("i999")})
    EXPECT_FALSE(standin::UseItem(Tables(), s, key)) << key << ": not a consumable the character has";
}

TEST(ItemStoreTest, TheStoredStoreReadsBackOrNotAtAll) {
  ItemStore s = standin::NewItemStore(Tables(), 3, "2027-01-28 10:00:00");
  // These fields are given values a new kit does not have, so that a field lost on the way out or
  // back shows up as a difference.
  s.inventory[0].lock = true;
  s.inventory[0].options = {{1, 2.5}, {3, 4}};
  s.wolfWeapon = true;
  const Json stored = standin::ItemStoreJson(s);
  const auto back = standin::ItemStoreFrom(stored);
  ASSERT_TRUE(back);
  // ordered_json compares members in their order, so the stored field order has to survive as
  // well.
  EXPECT_EQ(standin::ItemStoreJson(*back), stored);

  // Each copy carries one defect, to show that a single bad entry refuses the whole store instead
  // of loading the rest without it.
  Json noKey = stored;
  noKey["inventory"][0].erase("keyId");
  Json badPet = stored;
  badPet["pets"][0].erase("expire");
  Json badSlot = stored;
  badSlot["equipment"]["weapon"] = Json{{"id", "sword"}};
  Json noSize = stored;
  noSize.erase("maxinventory");
  for (const Json& damaged : {Json("items"), Json::object(), noKey, badPet, badSlot, noSize})
    EXPECT_FALSE(standin::ItemStoreFrom(damaged)) << damaged.dump();
}

}  // namespace
