#pragma once
// The automatic-play options of the current character and the checks that carry them out. While the
// character owns an unexpired automatic-play pet, the checks keep the potion and energy-pack slots
// stocked, keep the four buffs up and sell or split chosen equipment; without it they do nothing.
// The options are stored on the device per character under "AutoSettings_" + the character id.
//
// Static only; main thread only. Callers:
//   zone entry: LoadSettings(), "energypack" on when EnergyPackAuto and a pack is worn, then
//               CheckPotion(), CheckEnergyPack(), CheckBuff(), CheckItems() in this order;
//   status push (after BuffInfo and CalcOptions): CheckBuff();
//   automatic combat and the potion slot: CheckPotion(); a skill's first hit: CheckEnergyPack();
//   "itemadd": CheckItems(); "petinfo" while the costume window is open: ApplySettings();
//   the automatic-play window's Apply: SaveSettings().
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AutoOptions {
 public:
  AutoOptions() = delete;

  // ---- Options (0, false or empty before anything is loaded) ----
  static inline int BuyPotion = 0;   // 0 or an entry of autoPotionIds
  static inline int EnergyPack = 0;  // 0, 620000000 or 620000001
  static inline bool EnergyPackAuto = false;
  static inline int VitalityBuy = 0;
  static inline int VitalityUse = 0;
  static inline int DamageBuy = 0;
  static inline int DamageUse = 0;
  static inline int CriticalRatioBuy = 0;
  static inline int CriticalRatioUse = 0;
  static inline int CriticalDamageBuy = 0;
  static inline int CriticalDamageUse = 0;
  static inline std::vector<std::string> SellItemTypes;  // "Weapon", "Armor", "Accessory"
  static inline std::vector<int> SellItemTiers;          // grades 1..6
  static inline bool SellExcludeUpgrade = false;
  static inline bool SellExcludeIntension = false;
  static inline std::vector<std::string> SplitItemTypes;
  static inline std::vector<int> SplitItemTiers;
  static inline bool SplitExcludeUpgrade = false;
  static inline bool SplitExcludeIntension = false;

  // Game-clock time of the last automatic purchase; kept across characters for the whole run.
  static inline float itemBuyTime = 0;

  // ---- Fixed id lists (entry 0: no choice) ----
  static constexpr std::array<int, 6> autoPotionIds{0, 300110010, 300110011, 300110012, 300110013, 300110014};
  static constexpr std::array<int, 3> autoEnergyPackIds{0, 620000000, 620000001};
  static constexpr std::array<int, 3> autoVitalityBuy{0, 605000008, 605000000};
  static constexpr std::array<int, 3> autoDamageBuy{0, 605000009, 605000001};
  static constexpr std::array<int, 3> autoCriticalRatioBuy{0, 605000010, 605000002};
  static constexpr std::array<int, 3> autoCriticalDamageBuy{0, 605000011, 605000003};
  static constexpr std::array<int, 4> autoVitalityUse{0, 605000008, 605000004, 605000000};
  static constexpr std::array<int, 4> autoDamageUse{0, 605000009, 605000005, 605000001};
  static constexpr std::array<int, 4> autoCriticalRatioUse{0, 605000010, 605000006, 605000002};
  static constexpr std::array<int, 4> autoCriticalDamageUse{0, 605000011, 605000007, 605000003};

  // The three item types a sale or split may choose, in the window's order.
  static constexpr std::array<std::string_view, 3> kItemTypes{"Weapon", "Armor", "Accessory"};
  static constexpr std::string_view kRecordPrefix = "AutoSettings_";
  static constexpr int kAutoPetId = 204000010;

  // ---- Operations ----
  // Loads the current character's record, or InitSettings() when it has none.
  static void LoadSettings();
  // The 19 options back to 0, false and empty.
  static void InitSettings();
  // Stores the current character's record (and saves the store), then ApplySettings().
  static void SaveSettings();
  // The four checks, then the energy pack switched on when due.
  static void ApplySettings();
  static void CheckPotion();
  static void CheckEnergyPack();
  static void CheckBuff();
  static void CheckItems();
  // Whether the automatic-play pet is owned and unexpired.
  static bool IsAutoEnable();

  // Decimal integers joined with ","; "" for none.
  static std::string IntArrayToString(std::span<const int> values);
  // The parts of a ","-separated text that are decimal integers; "" gives none.
  static std::vector<int> StringToIntArray(std::string_view text);

  // The record's JSON text for the current options (19 keys in their fixed order).
  static std::string RecordText();
  // "AutoSettings_" + PlayerInfo::CharId.
  static std::string RecordKey();

  // Options, itemBuyTime and the pending buff uses back to program start (tests).
  static void Reset();
};
