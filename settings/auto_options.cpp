/*
 * Restocks slots, renews buffs and sells or splits items by comparing the player's state with the
 * chosen options and sending requests over the socket. Nothing here changes the inventory itself,
 * so a check sees the outcome of a request only once PlayerInfo has been updated. Two records of
 * time bridge that gap: itemBuyTime, shared by the purchase checks, and g_pendingUse, with one
 * time per buff kind. LoadSettings fills the options through RecordReader from the JSON that
 * RecordText writes, and runs no check itself. SaveSettings stores that text and goes on to
 * ApplySettings.
 */
#include "settings/auto_options.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/item_tables.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group_side.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kPotionSlot = Global::Index(Global::EquipPos::Potion);
constexpr int kEnergyPackSlot = Global::Index(Global::EquipPos::EnergyPack);
constexpr int kSlotRestock = 10;   // a slot holding more than this is not restocked
constexpr int kStockCount = 100;   // potions and packs bought at a time
constexpr float kBuyInterval = 1;  // seconds between automatic purchases
constexpr float kBuffPending = 2;  // seconds a buff use waits for the status push to list it
constexpr int kPotionShopBase = 70000;
// The three buff bases take a kind's position, 0 to 3. For Damage, position 1, they give shop
// entry 70015, gem item 605000001 and gold item 605000009.
constexpr int kBuffShopBase = 70014;
constexpr int kGemBuffBase = 605000000;
constexpr int kGoldBuffBase = 605000008;
constexpr int kTextGemShort = 72038;
constexpr int kTextGoldShort = 72029;
constexpr int kQuestForSale = 10020250;  // sale and split wait for the story to reach this quest
constexpr std::size_t kMaxListParts = 256;
constexpr int kMinGrade = 1;
constexpr int kMaxGrade = 6;

// Active-buff id in the status push of each kind: Vitality, Damage, CriticalRatio, CriticalDamage.
constexpr std::array<int, 4> kBuffIds{7, 5, 8, 9};

// Game time of the buff use of each kind still waiting to show in a status push; below 0: none.
std::array<double, 4> g_pendingUse{-1, -1, -1, -1};

double GameTime() {
  return qv::World::Current() ? qv::Time::time() : 0.0;
}

// One interval serves all automatic purchases: after one at 20.0 the next can start at 21.0. It
// also holds back the first second of game time, because itemBuyTime starts at 0, and any time
// without a world, when GameTime gives 0.
bool TooSoon() {
  return GameTime() < static_cast<double>(AutoOptions::itemBuyTime) + kBuyInterval;
}

// Called when the request is sent, not when the goods arrive, so a refused request starts the wait
// too.
void Bought() {
  AutoOptions::itemBuyTime = static_cast<float>(GameTime());
}

// The warning key joins the table letter and the id, such as "s70003", so the same number missing
// from the shop table and from the item table is reported for both.
void WarnMissing(char table, int id, const std::string& text) {
  // Each missing table entry is named once.
  qv::Log::WarnOnce("automatic play " + std::string(1, table) + std::to_string(id),
                    "automatic play: " + text);
}

const InvenShopItem* ShopEntry(int id) {
  const Table_InvenShop* table = TableInfo::InvenShop();
  const InvenShopItem* entry = table ? table->Item(id) : nullptr;
  if (!entry) WarnMissing('s', id, "no inventory-shop entry " + std::to_string(id) + "; nothing bought");
  return entry;
}

const ItemInfo* ItemRecord(int id) {
  const Table_Item* table = TableInfo::Item();
  return table ? table->Item(id) : nullptr;
}

void SideNotice(int textId) {
  // Called directly: the panel hides itself while it lists nothing, and a call by name would miss it.
  if (UI_NoticeGroupSide* panel = UI_NoticeGroupSide::Find())
    panel->AZ_OnSideNotice(10, "AutoOption", Texts::Get(textId));
}

ClientSocket& Socket() {
  return *ClientSocket::GetInstance();
}

// An empty slot can be a null pointer or an item with ID 0; both read as null here.
const MyItemInfo* Held(const MyItemInfoPtr& slot) {
  return slot && slot->ID != 0 ? slot.get() : nullptr;
}

// A slot is restocked when empty or when it holds at most ten of the chosen item.
bool NeedsStock(int slot, int wanted) {
  const MyItemInfo* held = Held(PlayerInfo::Equipments[static_cast<std::size_t>(slot)]);
  // Ten left of the chosen item are restocked, eleven are not. Three left of a different item are
  // also left alone, because the slot then holds something other than the choice.
  return !held || (held->Count <= kSlotRestock && held->ID == wanted);
}

// Widened before multiplying: 100 pieces at a price of 30,000,000 cost 3,000,000,000, which does
// not fit a 32-bit int.
std::int64_t Times(int count, int price) {
  return static_cast<std::int64_t>(count) * price;
}

template <std::size_t N>
int IndexIn(const std::array<int, N>& list, int value) {
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class T>
bool Holds(const std::vector<T>& list, const T& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// An item counts as upgraded once it has any Exp, even at Level 1. Each flag can only add a reason
// to keep the item; with both off nothing is excluded.
bool Excluded(const MyItemInfo& item, bool excludeUpgrade, bool excludeIntension) {
  return (excludeUpgrade && (item.Exp > 0 || item.Level > 1)) || (excludeIntension && item.Intension > 0);
}

std::string JoinTypes(const std::vector<std::string>& types) {
  std::string out;
  for (const std::string& t : types) {
    if (!out.empty()) out += ',';
    out += t;
  }
  return out;
}

// ---- Reading the stored record -----------------------------------------------------------

// Reads the members of one record over the reset options; names what it could not take.
class RecordReader {
 public:
  explicit RecordReader(const Json& record) : record_(record) {}

  // An id kept only when its list offers it; anything else reads as no choice.
  template <std::size_t N>
  void Id(const char* key, int& field, const std::array<int, N>& list) {
    // A missing key or a value that AsInt refuses leaves the field as it was, which is 0 after
    // InitSettings. A stored 0 is in the lists and so passes without a warning.
    const Json* v = Member(key);
    if (!v) return;
    const std::optional<int> id = qv::AsInt(*v);
    if (!id) return Ignore(key);
    if (IndexIn(list, *id) < 0) {
      Ignore(key);
      field = 0;
      return;
    }
    field = *id;
  }
  void Flag(const char* key, bool& field) {
    const Json* v = Member(key);
    if (!v) return;
    if (const std::optional<bool> b = qv::AsBool(*v)) {
      field = *b;
    } else {
      Ignore(key);
    }
  }
  // Unknown words and repeats are dropped without a warning: "Weapon,Foo,Weapon" gives one
  // "Weapon". An empty text is read as one empty word, which is no known type, so the list stays
  // empty.
  void Types(const char* key, std::vector<std::string>& field) {
    const std::optional<std::string> text = Text(key);
    if (!text) return;
    std::size_t parts = 0;
    std::size_t from = 0;
    while (from <= text->size() && parts++ < kMaxListParts) {
      std::size_t to = text->find(',', from);
      if (to == std::string::npos) to = text->size();
      const std::string_view word = std::string_view(*text).substr(from, to - from);
      const bool known = std::find(AutoOptions::kItemTypes.begin(), AutoOptions::kItemTypes.end(), word) !=
                         AutoOptions::kItemTypes.end();
      if (known && !Holds(field, std::string(word))) field.emplace_back(word);
      from = to + 1;
    }
  }
  void Grades(const char* key, std::vector<int>& field) {
    const std::optional<std::string> text = Text(key);
    if (!text) return;
    // For "3,7,3" only one 3 is kept: 7 is outside the grade range and the second 3 is a repeat.
    for (int grade : AutoOptions::StringToIntArray(*text))
      if (grade >= kMinGrade && grade <= kMaxGrade && !Holds(field, grade)) field.push_back(grade);
  }

  const std::vector<std::string>& ignored() const { return ignored_; }

 private:
  const Json* Member(const char* key) {
    const Json* v = qv::FindMember(record_, key);
    if (!v) ignored_.push_back(std::string(key) + " (missing)");
    return v;
  }
  std::optional<std::string> Text(const char* key) {
    const Json* v = Member(key);
    if (!v) return std::nullopt;
    std::optional<std::string> text = qv::AsString(*v);
    if (!text) Ignore(key);
    return text;
  }
  void Ignore(const char* key) { ignored_.emplace_back(key); }

  const Json& record_;
  std::vector<std::string> ignored_;
};

}  // namespace

// ---- Record ------------------------------------------------------------------------------

std::string AutoOptions::RecordKey() {
  return std::string(kRecordPrefix) + PlayerInfo::CharId;
}

// The keys must match those LoadSettings reads, letter for letter. A key changed on one side alone
// makes that option load as its default and appear in the warning. The ordered JSON type keeps the
// order of insertion.
std::string AutoOptions::RecordText() {
  Json record = Json::object();
  record["BuyPotion"] = BuyPotion;
  record["EnergyPack"] = EnergyPack;
  record["EnergyPackAuto"] = EnergyPackAuto;
  record["VitalityBuy"] = VitalityBuy;
  record["VitalityUse"] = VitalityUse;
  record["DamageBuy"] = DamageBuy;
  record["DamageUse"] = DamageUse;
  record["CriticalRatioBuy"] = CriticalRatioBuy;
  record["CriticalRatioUse"] = CriticalRatioUse;
  record["CriticalDamageBuy"] = CriticalDamageBuy;
  record["CriticalDamageUse"] = CriticalDamageUse;
  record["SellItemTypes"] = JoinTypes(SellItemTypes);
  record["SellItemTiers"] = IntArrayToString(SellItemTiers);
  record["SellExcludeUpgrade"] = SellExcludeUpgrade;
  record["SellExcludeIntension"] = SellExcludeIntension;
  record["SplitItemTypes"] = JoinTypes(SplitItemTypes);
  record["SplitItemTiers"] = IntArrayToString(SplitItemTiers);
  record["SplitExcludeUpgrade"] = SplitExcludeUpgrade;
  record["SplitExcludeIntension"] = SplitExcludeIntension;
  return qv::WireWrite(record);
}

void AutoOptions::InitSettings() {
  BuyPotion = 0;
  EnergyPack = 0;
  EnergyPackAuto = false;
  VitalityBuy = VitalityUse = 0;
  DamageBuy = DamageUse = 0;
  CriticalRatioBuy = CriticalRatioUse = 0;
  CriticalDamageBuy = CriticalDamageUse = 0;
  SellItemTypes.clear();
  SellItemTiers.clear();
  SellExcludeUpgrade = SellExcludeIntension = false;
  SplitItemTypes.clear();
  SplitItemTiers.clear();
  SplitExcludeUpgrade = SplitExcludeIntension = false;
}

void AutoOptions::LoadSettings() {
  // Reset first: a character without a record, or with a key missing from it, would otherwise keep
  // the options of the character loaded before.
  InitSettings();
  const std::string key = RecordKey();
  if (!qv::Preferences::HasKey(key)) return;
  const std::optional<Json> record = qv::ParseJson(qv::Preferences::GetString(key));
  if (!record || !record->is_object()) {
    qv::Log::Warning("automatic play: the stored options are not a JSON object; starting from none");
    return;
  }
  RecordReader r(*record);
  r.Id("BuyPotion", BuyPotion, autoPotionIds);
  r.Id("EnergyPack", EnergyPack, autoEnergyPackIds);
  r.Flag("EnergyPackAuto", EnergyPackAuto);
  r.Id("VitalityBuy", VitalityBuy, autoVitalityBuy);
  r.Id("VitalityUse", VitalityUse, autoVitalityUse);
  r.Id("DamageBuy", DamageBuy, autoDamageBuy);
  r.Id("DamageUse", DamageUse, autoDamageUse);
  r.Id("CriticalRatioBuy", CriticalRatioBuy, autoCriticalRatioBuy);
  r.Id("CriticalRatioUse", CriticalRatioUse, autoCriticalRatioUse);
  r.Id("CriticalDamageBuy", CriticalDamageBuy, autoCriticalDamageBuy);
  r.Id("CriticalDamageUse", CriticalDamageUse, autoCriticalDamageUse);
  r.Types("SellItemTypes", SellItemTypes);
  r.Grades("SellItemTiers", SellItemTiers);
  r.Flag("SellExcludeUpgrade", SellExcludeUpgrade);
  r.Flag("SellExcludeIntension", SellExcludeIntension);
  r.Types("SplitItemTypes", SplitItemTypes);
  r.Grades("SplitItemTiers", SplitItemTiers);
  r.Flag("SplitExcludeUpgrade", SplitExcludeUpgrade);
  r.Flag("SplitExcludeIntension", SplitExcludeIntension);
  if (!r.ignored().empty()) {
    std::string names;
    for (const std::string& name : r.ignored()) names += (names.empty() ? "" : ", ") + name;
    qv::Log::Warning("automatic play: stored options not taken: " + names);
  }
}

void AutoOptions::SaveSettings() {
  qv::Preferences::SetString(RecordKey(), RecordText());
  // Saved at once like the settings record: the choice must survive the app being killed.
  if (!qv::Preferences::Save() && qv::Preferences::IsOpen())
    qv::Log::Warning(
        "automatic play: the preference store could not be written; it retries at the next save");
  // Runs even when the store could not be written, since the options in memory already hold the
  // new choice.
  ApplySettings();
}

// The order decides who buys first. A purchase by CheckPotion starts the wait, so in the same pass
// CheckEnergyPack returns early, and CheckBuff still uses items but buys none.
void AutoOptions::ApplySettings() {
  CheckPotion();
  CheckEnergyPack();
  CheckBuff();
  CheckItems();
  // The pack is switched on through the button's own handler. That needs a pack in the slot at
  // this moment; one requested just above counts only once the slot holds it.
  if (EnergyPackAuto && !Global::IsEnergyPackOn && Held(PlayerInfo::Equipments[kEnergyPackSlot]) &&
      IsAutoEnable()) {
    if (qv::Object* button = qv::screen::InGame("MainMenu/EnergyPack")) button->SendMessage("AZ_OnClick");
  }
}

// ---- Checks ------------------------------------------------------------------------------

bool AutoOptions::IsAutoEnable() {
  // This is the device's local wall clock, not the game clock. A pet whose Expire equals now
  // counts as expired.
  const qv::DateTime now = qv::WallClock::NowLocal();
  return std::any_of(PlayerInfo::PetInfo.begin(), PlayerInfo::PetInfo.end(), [&](const MyPetInfo& pet) {
    return pet.Item && pet.Item->ID == kAutoPetId && pet.Expire > now;
  });
}

void AutoOptions::CheckPotion() {
  if (BuyPotion == 0 || !IsAutoEnable() || TooSoon()) return;
  if (!NeedsStock(kPotionSlot, BuyPotion)) return;
  const int index = IndexIn(autoPotionIds, BuyPotion);
  // Stops both the "no choice" entry at 0 and an id the list lacks; without this test, -1 would
  // ask for shop entry 69999.
  if (index <= 0) return;
  // The shop entries follow the order of the potion list: 300110012 is at index 3, so it is bought
  // as entry 70003.
  const int entryId = kPotionShopBase + index;
  const InvenShopItem* entry = ShopEntry(entryId);
  if (!entry) return;
  // At a price of 50 the lot costs 5000: exactly 5000 in hand is enough, 4999 brings the notice.
  // On a shortage nothing is sent and the purchase wait does not start.
  const std::int64_t cost = Times(kStockCount, entry->price);
  if (entry->currency == "gem" && PlayerInfo::GemAmount() < cost) return SideNotice(kTextGemShort);
  if (entry->currency == "gold" && PlayerInfo::GoldAmount() < cost) return SideNotice(kTextGoldShort);
  Socket().ReqInvenShop(entryId, kStockCount);
  Bought();
}

void AutoOptions::CheckEnergyPack() {
  if (EnergyPack == 0 || !IsAutoEnable() || TooSoon()) return;
  if (!NeedsStock(kEnergyPackSlot, EnergyPack)) return;
  // The pack entries do not follow each other as the potions' do, so each id is mapped by hand:
  // 620000000 gives 70006 and 620000001 gives 70010.
  int entryId = 0;
  if (EnergyPack == autoEnergyPackIds[1]) {
    entryId = 70006;
  } else if (EnergyPack == autoEnergyPackIds[2]) {
    entryId = 70010;
  } else {
    return;
  }
  const InvenShopItem* entry = ShopEntry(entryId);
  if (!entry) return;
  // Gold is tested whatever the entry's currency, and an equal amount is refused.
  if (Times(kStockCount, entry->price) >= PlayerInfo::GoldAmount()) return SideNotice(kTextGoldShort);
  Socket().ReqInvenShop(entryId, kStockCount);
  Bought();
}

void AutoOptions::CheckBuff() {
  // TooSoon is tested only further down, because using an item already owned must not wait for the
  // purchase interval.
  if (!IsAutoEnable()) return;
  const double now = GameTime();

  // A position means the same kind in all arrays of this method, in the order of kBuffIds. Another
  // order in use or buy would pair an item with the wrong buff.
  std::array<bool, 4> needed{true, true, true, true};
  for (const MyBuffInfo& buff : PlayerInfo::BuffInfo) {
    const auto it = std::find(kBuffIds.begin(), kBuffIds.end(), buff.id);
    if (it != kBuffIds.end()) needed[static_cast<std::size_t>(it - kBuffIds.begin())] = false;
  }
  const std::array<int, 4> use{VitalityUse, DamageUse, CriticalRatioUse, CriticalDamageUse};
  for (std::size_t k = 0; k < 4; ++k) {
    if (!needed[k]) {
      g_pendingUse[k] = -1;  // listed: the use went through
      continue;
    }
    if (use[k] == 0) continue;
    // One use per kind until the status push lists the buff, so one push never uses several items.
    if (g_pendingUse[k] >= 0 && now < g_pendingUse[k] + kBuffPending) continue;
    const auto item = std::find_if(PlayerInfo::Inventory.begin(), PlayerInfo::Inventory.end(),
                                   [&](const MyItemInfoPtr& i) { return i && i->ID == use[k]; });
    if (item == PlayerInfo::Inventory.end()) continue;
    Socket().ReqItemUse((*item)->keyId);
    // A use at 12.0 blocks this kind until 14.0, unless a status push lists the buff earlier.
    // After that the use is taken as failed and tried again.
    g_pendingUse[k] = now;
  }

  // Tested once for the whole pass, so several missing buffs can be bought together; Bought then
  // holds back the next pass.
  if (TooSoon()) return;
  const std::array<int, 4> buy{VitalityBuy, DamageBuy, CriticalRatioBuy, CriticalDamageBuy};
  std::array<bool, 4> missing{true, true, true, true};
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory) {
    if (!item) continue;
    const auto it = std::find(buy.begin(), buy.end(), item->ID);
    if (it != buy.end()) missing[static_cast<std::size_t>(it - buy.begin())] = false;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    if (buy[k] == 0 || !missing[k]) continue;
    const int kind = static_cast<int>(k);
    // Gem buffs are bought from the inventory shop at its entry's price, gold buffs as plain items
    // at the item table's price. Both are bought one at a time, and equal funds are enough.
    if (buy[k] == kGemBuffBase + kind) {
      const InvenShopItem* entry = ShopEntry(kBuffShopBase + kind);
      if (!entry) continue;
      if (PlayerInfo::GemAmount() < entry->price) {
        SideNotice(kTextGemShort);
        continue;
      }
      Socket().ReqInvenShop(kBuffShopBase + kind, 1);
      Bought();
    } else if (buy[k] == kGoldBuffBase + kind) {
      const ItemInfo* record = ItemRecord(buy[k]);
      if (!record) {
        WarnMissing('i', buy[k], "no item record " + std::to_string(buy[k]) + "; nothing bought");
        continue;
      }
      if (PlayerInfo::GoldAmount() < record->price) {
        SideNotice(kTextGoldShort);
        continue;
      }
      Socket().ReqItemBuy(buy[k], 1);
      Bought();
    }
  }
}

void AutoOptions::CheckItems() {
  const bool storyFarEnough = std::any_of(PlayerInfo::QuestList.begin(), PlayerInfo::QuestList.end(),
                                          [](const MyQuestInfo& q) { return q.QuestID >= kQuestForSale; });
  if (!storyFarEnough || !IsAutoEnable()) return;
  if (SellItemTypes.empty() && SplitItemTypes.empty()) return;
  const Table_Item* items = TableInfo::Item();
  if (!items) return;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory) {
    // A locked item is one the player chose to keep.
    if (!item || item->Locked) continue;
    const ItemInfo* record = items->Item(item->ID);
    if (!record || record->subType == "Abrasive") continue;
    if (Holds(SellItemTypes, record->itemType) && Holds(SellItemTiers, item->Grade)) {
      // An item matching the sale lists ends here even when an exclusion keeps it. A level 5
      // weapon of grade 3, chosen in both lists with SellExcludeUpgrade on, is neither sold nor
      // split.
      if (!Excluded(*item, SellExcludeUpgrade, SellExcludeIntension)) Socket().ReqItemSell(item->keyId, 1);
      continue;  // chosen for sale: never split
    }
    if (Holds(SplitItemTypes, record->itemType) && Holds(SplitItemTiers, item->Grade) &&
        !Excluded(*item, SplitExcludeUpgrade, SplitExcludeIntension))
      Socket().ReqItemSplit(item->keyId, item->Count, false);
  }
}

// ---- Lists as text -----------------------------------------------------------------------

std::string AutoOptions::IntArrayToString(std::span<const int> values) {
  std::string out;
  for (int v : values) {
    if (!out.empty()) out += ',';
    out += std::to_string(v);
  }
  return out;
}

std::vector<int> AutoOptions::StringToIntArray(std::string_view text) {
  std::vector<int> out;
  std::size_t from = 0;
  std::size_t parts = 0;
  while (from < text.size() && parts++ < kMaxListParts) {
    std::size_t to = text.find(',', from);
    if (to == std::string_view::npos) to = text.size();
    const std::string_view part = text.substr(from, to - from);
    int value = 0;
    // The parser skips no spaces, and the test below demands that the whole part was read: "1,
    // 2,3x,4" gives 1 and 4. A number too large for int is dropped as well.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (!part.empty() && ec == std::errc() && end == part.data() + part.size()) out.push_back(value);
    from = to + 1;
  }
  return out;
}

void AutoOptions::Reset() {
  InitSettings();
  // Cleared here and not in InitSettings, which runs at each character load and must leave a
  // running purchase wait alone.
  itemBuyTime = 0;
  g_pendingUse = {-1, -1, -1, -1};
}
