/*
 * Makes, reads, writes and changes a character's item store, working only on the store and tables
 * passed in. ItemStoreJson and ItemStoreFrom are a pair and must agree on member names, while a
 * store that fails to read is rejected whole. Items are addressed by key, and keys come from the
 * store's own counter, so the counter has to be kept with the items. The moves and the use check
 * everything first and change the store only once they can succeed.
 */
#include "standin/item_store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "standin/demo_tables.h"

namespace standin {
namespace {

// More entries than any list holds; a stored list is read no further.
constexpr std::size_t kMaxEntries = 1024;
constexpr std::size_t kMaxOptions = 3;
// These names serve both as members of the stored JSON and as the "from" words of a move, so
// changing one affects kept stores and clients alike.
constexpr const char* kInventory = "inventory";
constexpr const char* kCostumes = "costumeInven";
constexpr const char* kPets = "pets";

std::vector<StoreItem>::iterator FindIn(std::vector<StoreItem>& list, std::string_view keyId) {
  return std::find_if(list.begin(), list.end(), [keyId](const StoreItem& i) { return i.keyId == keyId; });
}

// Only these two types are held to the character's class; a costume or a potion moves for any
// class.
bool IsClassBound(const ItemRow& row) {
  return row.itemType == "Weapon" || row.itemType == "Armor";
}

std::optional<StoreItem> ItemFrom(const Json& j) {
  const auto key = qv::GetString(j, "keyId");
  const auto id = qv::GetInt(j, "id");
  // The key and the table id are required, since an item cannot be addressed or looked up without
  // them. The rest falls back to defaults: an entry with only those two reads as level 1, grade 1,
  // count 1 and unlocked, and a count of -4 becomes 0.
  if (!key || key->empty() || !id) return std::nullopt;
  StoreItem item;
  item.keyId = *key;
  item.id = *id;
  item.level = qv::GetInt(j, "level").value_or(1);
  item.grade = qv::GetInt(j, "grade").value_or(1);
  item.exp = qv::GetInt(j, "exp").value_or(0);
  item.point = qv::GetDouble(j, "point").value_or(0);
  item.count = std::max(0, qv::GetInt(j, "count").value_or(1));
  item.intension = qv::GetInt(j, "intension").value_or(0);
  item.lock = qv::GetBool(j, "lock").value_or(false);
  if (const Json* options = qv::GetArray(j, "options")) {
    for (const Json& o : *options) {
      if (item.options.size() == kMaxOptions) break;
      item.options.emplace_back(qv::GetInt(o, "id").value_or(0), qv::GetDouble(o, "value").value_or(0));
    }
  }
  return item;
}

// A missing list or a single unreadable entry fails the whole read. Entries read before the
// failure stay in `out`, so the caller has to discard it.
bool ListFrom(const Json& stored, const char* member, std::vector<StoreItem>& out) {
  const Json* list = qv::GetArray(stored, member);
  if (!list) return false;
  for (const Json& j : *list) {
    if (out.size() == kMaxEntries) break;
    auto item = ItemFrom(j);
    if (!item) return false;
    out.push_back(std::move(*item));
  }
  return true;
}

Json ListJson(const std::vector<StoreItem>& list) {
  Json out = Json::array();
  for (const StoreItem& i : list) out.push_back(ItemJson(i));
  return out;
}

// The lowest table id of a class's piece: a weapon or armour of that grade, at that position
// (-1: any position). 0 when the table has none.
int ClassPiece(const DemoTables& tables, const char* type, int cls, int grade, int equipPos) {
  // The first match is returned, which is the lowest id as long as the table is walked in id
  // order.
  for (const auto& [id, row] : tables.items) {
    if (row.itemType == type && row.cls == cls && row.grade == grade &&
        (equipPos < 0 || row.equipPos == equipPos))
      return id;
  }
  return 0;
}

}  // namespace

std::optional<int> SlotOf(std::string_view name) {
  // Accepted as a second spelling when reading; the name written out is "shoulder".
  if (name == "shoulders") return 5;
  for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
    if (name == kSlotNames[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

int ClassWeapon(const DemoTables& tables, int cls, int grade) {
  return ClassPiece(tables, "Weapon", cls, grade, -1);
}

StoreItem MakeItem(const DemoTables& tables, ItemStore& store, int id, int count) {
  StoreItem item;
  // With nextKey at 1 this gives "i1" and leaves 2 for the next item. The store must be kept after
  // a gain, or the same key would be handed out again.
  item.keyId = "i" + std::to_string(store.nextKey++);
  item.id = id;
  item.count = count;
  // An id without a table row still makes an item, with the default grade 1 and point 0. Callers
  // that need a row check for it beforehand.
  if (const ItemRow* row = tables.Item(id)) {
    item.grade = row->grade;
    item.point = row->point;
  }
  return item;
}

ItemStore NewItemStore(const DemoTables& tables, int cls, const std::string& petExpire) {
  ItemStore s;
  // Adds a piece only if the table has its row. A skipped piece uses up no key, so with a full
  // table the weapon is "i1", the potions "i2" and the last set piece "i21".
  auto add = [&](std::vector<StoreItem>& list, int id, int count) {
    if (id == 0 || !tables.Item(id)) {
      qv::Log::Warning("standin: the item table has no row " + std::to_string(id) + " for a new kit");
      return;
    }
    list.push_back(MakeItem(tables, s, id, count));
  };
  // Gathered in a list first, so that `add` does its check and each piece then goes to the slot
  // its own table row names.
  std::vector<StoreItem> worn;
  add(worn, ClassWeapon(tables, cls, 1), 1);
  add(worn, 300110010, 10);
  for (StoreItem& item : worn) {
    // The row exists, because `add` let in only ids the table has.
    const int pos = tables.Item(item.id)->equipPos;
    if (pos < 0 || pos >= static_cast<int>(s.equipment.size())) {
      qv::Log::Warning("standin: item " + std::to_string(item.id) + " of a new kit has no equipment slot");
      continue;
    }
    s.equipment[static_cast<std::size_t>(pos)] = item;
  }
  // Positions 1, 2 and 5 are chest, gloves and shoulder.
  for (int pos : {1, 2, 5}) add(s.inventory, ClassPiece(tables, "Armor", cls, 2, pos), 1);
  const std::pair<int, int> carried[] = {{301000010, 1}, {401000010, 5}, {402000010, 2},
                                         {406000010, 1}, {404000020, 6}, {404000030, 1}};
  for (const auto& [id, count] : carried) add(s.inventory, id, count);
  add(s.costumes, 205000010, 1);
  add(s.costumes, 208000010, 1);
  std::vector<StoreItem> pet;
  add(pet, 204000010, 1);
  // The pet goes to the pet list only; it is not worn until a move puts it in its slot.
  for (StoreItem& item : pet) s.pets.push_back({item, petExpire});
  // The growth windows' materials, after everything above so the earlier keys stay as they were:
  // two level-20 chests to promote, crystals of grades 1 and 2, a promotion coupon, option
  // coupons and a set piece with two options to change.
  for (int i = 0; i < 2; ++i) {
    add(s.inventory, ClassPiece(tables, "Armor", cls, 2, 1), 1);
    if (!s.inventory.empty()) s.inventory.back().level = 20;
  }
  // By the crystal rule, 405010010 + 10 is grade 1 and 405010010 + 20 is grade 2.
  add(s.trinium, kCrystalBaseId + 10, 12);
  add(s.trinium, kCrystalBaseId + 20, 10);
  add(s.inventory, kPromotionCouponId, 1);
  add(s.inventory, kOptionCouponId, 3);
  const std::size_t before = s.inventory.size();
  add(s.inventory, ClassPiece(tables, "Armor", cls, 3, 1), 1);
  // The size tells whether the piece was added, so the options cannot land on the coupons before
  // it when the table has no such piece.
  if (s.inventory.size() > before) s.inventory.back().options = {{6, 4.0}, {7, 3.0}};
  return s;
}

Json ItemJson(const StoreItem& item) {
  Json j = Json::object();
  j["keyId"] = item.keyId;
  j["id"] = item.id;
  j["level"] = item.level;
  j["grade"] = item.grade;
  j["exp"] = item.exp;
  j["point"] = item.point;
  j["count"] = item.count;
  j["intension"] = item.intension;
  j["lock"] = item.lock;
  Json options = Json::array();
  for (const auto& [id, value] : item.options) {
    Json o = Json::object();
    o["id"] = id;
    o["value"] = value;
    options.push_back(std::move(o));
  }
  j["options"] = std::move(options);
  return j;
}

Json PetJson(const StorePet& pet) {
  Json j = Json::object();
  Json item = ItemJson(pet.item);
  // A pet is written without options, and ItemFrom reads the missing list as none.
  item.erase("options");
  j["item"] = std::move(item);
  j["expire"] = pet.expire;
  return j;
}

Json EquipmentJson(const ItemStore& store, std::size_t slots) {
  Json j = Json::object();
  // Capped at the 18 known slots, so a larger `slots` does not run past the arrays.
  for (std::size_t i = 0; i < std::min(slots, kSlotNames.size()); ++i)
    j[kSlotNames[i]] = store.equipment[i] ? ItemJson(*store.equipment[i]) : Json(nullptr);
  return j;
}

Json ShopPurseJson(const ShopPurse& purse) {
  Json j = Json::object();
  j["mileage"] = purse.mileage;
  j["battlepoint"] = purse.battlePoint;
  j["explorepoint"] = purse.explorePoint;
  Json draws = Json::object();
  for (std::size_t i = 0; i < purse.draws.size(); ++i) {
    Json d = Json::object();
    d["time"] = purse.draws[i].time;
    d["count"] = purse.draws[i].count;
    // The first draw is "basic" and the second "advance"; ShopPurseFrom uses the same order, and
    // the two must stay alike.
    draws[i == 0 ? "basic" : "advance"] = std::move(d);
  }
  j["freeGacha"] = std::move(draws);
  return j;
}

// Never fails: a member that does not read keeps its default and a negative number becomes 0, so a
// damaged purse does not cost the character its items.
ShopPurse ShopPurseFrom(const Json& stored) {
  ShopPurse p;
  p.mileage = std::max(0, qv::GetInt(stored, "mileage").value_or(0));
  p.battlePoint = std::max(0, qv::GetInt(stored, "battlepoint").value_or(0));
  p.explorePoint = std::max(0, qv::GetInt(stored, "explorepoint").value_or(0));
  if (const Json* draws = qv::GetObject(stored, "freeGacha")) {
    for (std::size_t i = 0; i < p.draws.size(); ++i) {
      const Json* d = qv::GetObject(*draws, i == 0 ? "basic" : "advance");
      if (!d) continue;
      if (auto time = qv::GetString(*d, "time")) p.draws[i].time = *time;
      p.draws[i].count = std::max(0, qv::GetInt(*d, "count").value_or(0));
    }
  }
  return p;
}

Json ItemStoreJson(const ItemStore& store) {
  Json j = Json::object();
  j[kInventory] = ListJson(store.inventory);
  j[kCostumes] = ListJson(store.costumes);
  j["triniumInven"] = ListJson(store.trinium);
  j["equipment"] = EquipmentJson(store);
  Json pets = Json::array();
  for (const StorePet& p : store.pets) pets.push_back(PetJson(p));
  j[kPets] = std::move(pets);
  j["maxinventory"] = store.maxInventory;
  j["nextKey"] = store.nextKey;
  j["wolfWeapon"] = store.wolfWeapon;
  j["craftId"] = store.craftId;
  j["craftDone"] = store.craftDoneMillis;
  j["shop"] = ShopPurseJson(store.shop);
  return j;
}

std::optional<ItemStore> ItemStoreFrom(const Json& stored) {
  ItemStore s;
  const Json* equipment = qv::GetObject(stored, "equipment");
  const Json* pets = qv::GetArray(stored, kPets);
  const auto max = qv::GetInt(stored, "maxinventory");
  const auto next = qv::GetInt(stored, "nextKey");
  // These members are required, and both numbers must be above 0. The checks stop at the first
  // failure.
  bool ok = equipment && pets && max && *max > 0 && next && *next > 0 &&
            ListFrom(stored, kInventory, s.inventory) && ListFrom(stored, kCostumes, s.costumes) &&
            ListFrom(stored, "triniumInven", s.trinium);
  if (ok) {
    for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
      const Json* slot = qv::FindMember(*equipment, kSlotNames[i]);
      // A missing or null slot is simply empty, while one that holds something unreadable rejects
      // the store.
      if (!slot || slot->is_null()) continue;
      s.equipment[i] = ItemFrom(*slot);
      ok = ok && s.equipment[i].has_value();
    }
    for (const Json& p : *pets) {
      if (s.pets.size() == kMaxEntries) break;
      const Json* item = qv::GetObject(p, "item");
      auto read = item ? ItemFrom(*item) : std::nullopt;
      const auto expire = qv::GetString(p, "expire");
      ok = ok && read && expire;
      if (read && expire) s.pets.push_back({std::move(*read), *expire});
    }
  }
  if (!ok) {
    qv::Log::Warning("standin: a stored item store does not read; the character starts with a new kit");
    return std::nullopt;
  }
  s.maxInventory = *max;
  // Restoring the counter keeps new keys apart from those already in the lists.
  s.nextKey = *next;
  // The members from here on are optional, so a store without them still reads, with no weapon
  // given, no craft running and a default purse.
  s.wolfWeapon = qv::GetBool(stored, "wolfWeapon").value_or(false);
  s.craftId = qv::GetInt(stored, "craftId").value_or(0);
  s.craftDoneMillis = qv::GetInt64(stored, "craftDone").value_or(0);
  if (const Json* shop = qv::GetObject(stored, "shop")) s.shop = ShopPurseFrom(*shop);
  return s;
}

bool MoveItem(const DemoTables& tables, int cls, ItemStore& store, const std::string& keyId,
              const std::string& from, const std::string& to) {
  if (from == kInventory || from == kCostumes) {
    std::vector<StoreItem>& list = from == kInventory ? store.inventory : store.costumes;
    auto it = FindIn(list, keyId);
    const auto slot = SlotOf(to);
    const ItemRow* row = it == list.end() ? nullptr : tables.Item(it->id);
    // A null row covers both an unknown key and an item the table lacks. The slot asked for must
    // be the one the row names.
    if (!row || !slot || row->equipPos != *slot) return false;
    // Class 0 in the table fits every character.
    if (IsClassBound(*row) && row->cls != 0 && row->cls != cls) return false;
    std::optional<StoreItem>& worn = store.equipment[static_cast<std::size_t>(*slot)];
    // Taken out before the erase, which invalidates the iterator. No room check is needed: a swap
    // leaves a list of 60 at 60, and filling an empty slot leaves 59.
    StoreItem moving = std::move(*it);
    list.erase(it);
    // A pet put back stays only in the pet list.
    if (worn && *slot != kPetSlot) list.push_back(std::move(*worn));
    worn = std::move(moving);
    return true;
  }
  if (from == kPets) {
    auto pet = std::find_if(store.pets.begin(), store.pets.end(),
                            [&](const StorePet& p) { return p.item.keyId == keyId; });
    // An unknown `to` gives an empty optional, which differs from the pet slot and so is refused
    // too.
    if (pet == store.pets.end() || SlotOf(to) != kPetSlot) return false;
    // A copy, so the pet stays in its list while worn and both entries share one key.
    store.equipment[kPetSlot] = pet->item;
    return true;
  }
  const auto slot = SlotOf(from);
  if (!slot) return false;
  std::optional<StoreItem>& worn = store.equipment[static_cast<std::size_t>(*slot)];
  if (!worn || worn->keyId != keyId) return false;
  // From a slot, the table row and not `to` decides the destination. Only the inventory has a
  // limit, so at 60 of 60 items a weapon stays worn while a costume can still come off. The pet
  // skips this because its list already has it.
  if (*slot != kPetSlot) {
    const ItemRow* row = tables.Item(worn->id);
    const bool costume = row && row->itemType == "Costume";
    if (!costume && static_cast<int>(store.inventory.size()) >= store.maxInventory) return false;
    (costume ? store.costumes : store.inventory).push_back(std::move(*worn));
  }
  // Needed even after the move above, since a moved-from optional still counts as holding a value.
  worn.reset();
  return true;
}

StoreItem* FindUsable(ItemStore& store, std::string_view keyId) {
  // The pointer goes straight into the store and is valid only until that list or slot changes.
  if (auto it = FindIn(store.inventory, keyId); it != store.inventory.end()) return &*it;
  for (auto& worn : store.equipment) {
    if (worn && worn->keyId == keyId) return &*worn;
  }
  return nullptr;
}

StoreItem* FindAny(ItemStore& store, std::string_view keyId) {
  if (StoreItem* item = FindUsable(store, keyId)) return item;
  for (auto* list : {&store.costumes, &store.trinium}) {
    if (auto it = FindIn(*list, keyId); it != list->end()) return &*it;
  }
  return nullptr;
}

std::optional<StoreItem> UseItem(const DemoTables& tables, ItemStore& store, std::string_view keyId) {
  StoreItem* item = FindUsable(store, keyId);
  const ItemRow* row = item ? tables.Item(item->id) : nullptr;
  // All refusals come before the decrement, so a failed use leaves the stack as it was.
  if (!row || row->itemType != "Consumable" || item->count <= 0) return std::nullopt;
  --item->count;
  // Copied before the removal below, which would leave `item` dangling. The caller gets the key
  // and id even of a stack that is gone.
  StoreItem after = *item;
  if (after.count == 0) {
    // The item may have been found in the inventory or in a slot, so the spent key is cleared from
    // both.
    std::erase_if(store.inventory, [keyId](const StoreItem& i) { return i.keyId == keyId; });
    for (auto& worn : store.equipment) {
      if (worn && worn->keyId == keyId) worn.reset();
    }
  }
  return after;
}

}  // namespace standin
