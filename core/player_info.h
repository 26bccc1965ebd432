#pragma once
// The signed-in account and the character being played. Static only; main thread only. The server
// fills it; the client reads it everywhere. Reset() puts every field of QV_PLAYER_INFO_FIELDS back.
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
#include "core/field_list.h"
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

  // ---- Changeable fields ----
  // Each with its default, declared once (core/field_list.h).
  using WeeklyExploreByType = std::map<std::string, ::WeeklyExplore>;
  using ConquestByType = std::map<std::string, ConquestInfo>;
  using FreeGachaPair = std::array<FreeGachaInfo, 2>;  // [0] basic, [1] advanced
  using AchievementByType = std::map<std::string, MyAchievementInfo>;

#define QV_PLAYER_INFO_FIELDS(X)                                                          \
  /* Account */                                                                           \
  X(LoginMethod, LoginBy, LoginMethod::Guest)                                             \
  X(std::string, UserID, {})                                                              \
  /* Character identity and look */                                                       \
  X(std::string, keyId, "Tolmex001")                                                      \
  X(std::string, CharId, {})                                                              \
  X(std::string, CharName, "TolmexGames")                                                 \
  X(int, Tribe, 1)                                                                        \
  X(int, Class, 1) /* 1 Warrior, 2 Ghost, 3 Esper */                                      \
  X(int, Sex, 1)   /* 1 male, 2 female */                                                 \
  X(int, Face, 1)                                                                         \
  X(Color32, SkinColor, (Color32{220, 172, 151, 255}))                                    \
  X(int, Hair, 1)                                                                         \
  X(Color32, HairColor, (Color32{200, 85, 62, 255}))                                      \
  X(std::string, DialogImage, {})                                                         \
  X(int, Alliance, 0)                                                                     \
  /* Progress, currencies and points */                                                   \
  X(int, Level, 1)                                                                        \
  X(int, Exp, 0)                                                                          \
  X(std::int64_t, Gold, 0)                                                                \
  X(std::int64_t, BindGold, 0)                                                            \
  X(int, Gem, 0)                                                                          \
  X(int, BindGem, 0)                                                                      \
  X(int, Trinium, 0)                                                                      \
  X(int, BindTrinium, 0)                                                                  \
  X(int, BattlePoint, 0)      /* spendable "honor" */                                     \
  X(int, BattlePointStack, 0) /* accumulated; decides the battle grade */                 \
  X(int, ExplorePoint, 0)     /* spendable "mark" */                                      \
  X(int, ExplorePointStack, 0)                                                            \
  X(WeeklyExploreByType, WeeklyExplore, {}) /* this week's exploration by dungeon type */ \
  X(int, SupportPoint, 0)                                                                 \
  X(int, Mileage, 0)                                                                      \
  X(int, IntensionSolution, 0)                                                            \
  X(int, LevelUPBox, 1)                                                                   \
  X(int, OpenFlag, 0)                                                                     \
  X(int, CatacombFloor, 0)                                                                \
  X(int, BuySkillPoints, 0)                                                               \
  X(int, MaxInventory, 100)                                                               \
  X(int, LoginCount, 0)                                                                   \
  /* Body and place */                                                                    \
  X(int, MaxHP, 1000)                                                                     \
  X(int, CurHP, 1000)                                                                     \
  X(int, Strength, 0)                                                                     \
  X(int, Intelligence, 0)                                                                 \
  X(int, Constitution, 0)                                                                 \
  X(int, Dexterity, 0)                                                                    \
  X(int, TransformId, 0)                                                                  \
  X(int, MapID, -1) /* 0: the login scene */                                              \
  X(int, ChannelID, 1)                                                                    \
  X(int, PortalId, 0)                                                                     \
  X(qv::Vec3, Position, {})                                                               \
  X(int, LastZoneId, -1)                                                                  \
  X(qv::Vec3, LastPosition, {})                                                           \
  X(int, LastCharIndex, 0)                                                                \
  X(std::optional<std::string>, PhaseUniqueId, {}) /* none outside a phase */             \
  /* Lists and sub-records */                                                             \
  X(EquipmentSlots, Equipments, {})                                                       \
  X(std::vector<MyItemInfoPtr>, Inventory, {})                                            \
  X(std::vector<MyItemInfoPtr>, TriniumInven, {})                                         \
  X(std::vector<MyItemInfoPtr>, CostumeInven, {})                                         \
  X(std::vector<MyQuestInfo>, QuestList, {})                                              \
  X(std::vector<MySkillInfo>, SkillList, {})                                              \
  X(MySkillSlot, SkillSlot, {})                                                           \
  X(OptionTotals, options, {})        /* by option id (Global::ItemOptions) */            \
  X(PassiveLevels, passiveSkills, {}) /* passive skill level by option id */              \
  X(ConquestByType, conquestInfo, {})                                                     \
  X(FreeGachaPair, freeGacha, {})                                                         \
  X(AchievementByType, AchievementProgress, {})                                           \
  X(WeeklyRecord, weeklyRecord, {})                                                       \
  X(std::optional<::CombineItem>, combineItem, {}) /* none when idle */                   \
  X(AttendInfo, Attend, {})                                                               \
  X(std::optional<MyGuildinfo>, GuildInfo, {}) /* none when not in a guild */             \
  X(std::vector<MyBuffInfo>, BuffInfo, {})                                                \
  X(std::vector<MyBuffInfo>, EventBuffInfo, {})                                           \
  X(std::vector<MyPetInfo>, PetInfo, {})

  QV_PLAYER_INFO_FIELDS(QV_DECLARE_FIELD)

  // ---- Derived values ----
  static int BattleGrade();   // 0..5 from BattlePointStack
  static int ExploreGrade();  // 0..7 from ExplorePointStack
  // Stat points of the first Level level records, minus the spent ones, plus the 15 of every character.
  static int GetRemainStatPoint();
  static std::int64_t GoldAmount() {
    return Gold + BindGold;
  }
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
  // The engine's quality level and the full-screen resolution that goes with it: 3 1920x1080,
  // 1 and 2 1280x720, 0 960x540 (as the stored setting is applied at start and the settings window
  // applies a choice).
  static void ApplyGraphics(int quality);

  static void Reset();
};

template <>
struct std::hash<PlayerInfo::SetItem> {
  std::size_t operator()(const PlayerInfo::SetItem& s) const noexcept {
    return std::hash<int>{}(s.setId) ^ std::hash<int>{}(s.grade);
  }
};
