#pragma once
// The signed-in account and the character being played. Static only; main thread only. The server
// fills it; the client reads it everywhere. Reset() puts every field back to its default (tests).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/battle_stats.h"
#include "core/color32.h"
#include "core/global.h"
#include "core/player_records.h"
#include "engine/math.h"

struct AchievementInfo;

class PlayerInfo {
 public:
  PlayerInfo() = delete;

  enum class LoginMethod { Guest = 0, Facebook = 1, GooglePlay = 2, GameCenter = 3 };

  // Key of the set count: pieces of one set at one grade.
  struct SetItem {
    int setId = 0;
    int grade = 0;
    bool operator==(const SetItem&) const = default;
  };

  // ---- Account ----
  static inline LoginMethod LoginBy = LoginMethod::Guest;
  static inline std::string UserID;

  // ---- Character identity and look ----
  static inline std::string keyId = "Tolmex001";
  static inline std::string CharId;
  static inline std::string CharName = "TolmexGames";
  static inline int Tribe = 1;
  static inline int Class = 1;  // 1 Warrior, 2 Ghost, 3 Esper
  static inline int Sex = 1;    // 1 male, 2 female
  static inline int Face = 1;
  static inline Color32 SkinColor{220, 172, 151, 255};
  static inline int Hair = 1;
  static inline Color32 HairColor{200, 85, 62, 255};
  static inline std::string DialogImage;
  static inline int Alliance = 0;

  // ---- Progress, currencies and points ----
  static inline int Level = 1;
  static inline int Exp = 0;
  static inline std::int64_t Gold = 0;
  static inline std::int64_t BindGold = 0;
  static inline int Gem = 0;
  static inline int BindGem = 0;
  static inline int Trinium = 0;
  static inline int BindTrinium = 0;
  static inline int BattlePoint = 0;       // spendable "honor"
  static inline int BattlePointStack = 0;  // accumulated; decides the battle grade
  static inline int ExplorePoint = 0;      // spendable "mark"
  static inline int ExplorePointStack = 0;
  // This week's exploration by dungeon type.
  static inline std::map<std::string, ::WeeklyExplore> WeeklyExplore;
  static inline int SupportPoint = 0;
  static inline int Mileage = 0;
  static inline int IntensionSolution = 0;
  static inline int LevelUPBox = 1;
  static inline int OpenFlag = 0;
  static inline int CatacombFloor = 0;
  static inline int BuySkillPoints = 0;
  static inline int MaxInventory = 100;
  static inline int LoginCount = 0;

  // ---- Body and place ----
  static inline int MaxHP = 1000;
  static inline int CurHP = 1000;
  static inline int Strength = 0;
  static inline int Intelligence = 0;
  static inline int Constitution = 0;
  static inline int Dexterity = 0;
  static inline int TransformId = 0;
  static inline int MapID = -1;  // 0: the login scene
  static inline int ChannelID = 1;
  static inline int PortalId = 0;
  static inline qv::Vec3 Position;
  static inline int LastZoneId = -1;
  static inline qv::Vec3 LastPosition;
  static inline int LastCharIndex = 0;
  static inline std::optional<std::string> PhaseUniqueId;  // none outside a phase

  // ---- Lists and sub-records ----
  static inline EquipmentSlots Equipments{};
  static inline std::vector<MyItemInfoPtr> Inventory;
  static inline std::vector<MyItemInfoPtr> TriniumInven;
  static inline std::vector<MyItemInfoPtr> CostumeInven;
  static inline std::vector<MyQuestInfo> QuestList;
  static inline std::vector<MySkillInfo> SkillList;
  static inline MySkillSlot SkillSlot;
  static inline OptionTotals options{};         // by option id (Global::ItemOptions)
  static inline PassiveLevels passiveSkills{};  // passive skill level by option id
  static inline std::map<std::string, ConquestInfo> conquestInfo;
  static inline std::array<FreeGachaInfo, 2> freeGacha{};  // [0] basic, [1] advanced
  static inline std::map<std::string, MyAchievementInfo> AchievementProgress;
  static inline WeeklyRecord weeklyRecord;
  static inline std::optional<::CombineItem> combineItem;  // none when idle
  static inline AttendInfo Attend;
  static inline std::optional<MyGuildinfo> GuildInfo;  // none when not in a guild
  static inline std::vector<MyBuffInfo> BuffInfo;
  static inline std::vector<MyBuffInfo> EventBuffInfo;
  static inline std::vector<MyPetInfo> PetInfo;

  // ---- Derived values ----
  static int BattleGrade();   // 0..5 from BattlePointStack
  static int ExploreGrade();  // 0..7 from ExplorePointStack
  // Stat points of the first Level level records, minus the spent ones, plus the 15 of every character.
  static int GetRemainStatPoint();
  static std::int64_t GoldAmount() { return Gold + BindGold; }
  static int GemAmount();
  static int TriniumAmount();
  // Count of Inventory and Equipments items with this id (costumes and crystals not counted).
  static int GetOwnItemCount(int itemId);
  static int GetTriniumCrystalCount(int triniumId);
  // Progress (or rewards taken) in the achievement's period; 0 without progress or for an unknown period.
  static int GetAchievementCount(const AchievementInfo& achieve);
  static int GetAchievementRewardCount(const AchievementInfo& achieve);

  // ---- Option totals and battle stats ----
  // Recomputes `options` from the passives and the worn items, then the local character's base speed.
  static void CalcOptions();
  // Battle stats at `level` (-1: Level) with the given points added to the spent stat points.
  static BattleStats GetPlayerStats(int plusStr = 0, int plusInt = 0, int plusCon = 0, int plusDex = 0,
                                    int level = -1);
  // Sum of the four attack and defence stats; reported to the leaderboard when signed in.
  static int GetBattleLevel();

  // ---- Local settings record ----
  static constexpr std::string_view kSettingsKey = "TolmexGames_100";
  // The record of the current fields (21 keys, fixed order).
  static nlohmann::ordered_json PlayerInfoSave();
  // Applies a parsed record: present keys of the right type, then graphics and master volume.
  // A member of the wrong type, a LanguageNo outside 0..1 or a LoginMethod outside 0..3 is ignored
  // (one warning for the record). Logs neither the record nor the account id.
  static void PlayerInfoLoad(const nlohmann::ordered_json& playerObj);
  // Base64 of the UTF-8 compact text of PlayerInfoSave().
  static std::string EncodeSettingsRecord();
  // Stores the record under kSettingsKey and saves the preference store at once.
  static void StoreSettingsRecord();
  // The stored record, or nullopt when there is none. A damaged one (not Base64, not UTF-8, not JSON
  // or not an object) also reads as none, with one warning, and is left as it is.
  static std::optional<nlohmann::ordered_json> FetchSettingsRecord();
  // FetchSettingsRecord, then PlayerInfoLoad. False when there was no usable record (first launch).
  static bool LoadSettingsRecord();

  static void Reset();
};

template <>
struct std::hash<PlayerInfo::SetItem> {
  std::size_t operator()(const PlayerInfo::SetItem& s) const noexcept {
    return std::hash<int>{}(s.setId) ^ std::hash<int>{}(s.grade);
  }
};
