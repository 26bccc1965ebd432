#pragma once
// Process-wide settings, run-time state, camera and input state, party slots, battle characters,
// loading texts, constants and small lookup tables. Static only; main thread only.
//
// The changeable fields start with their defaults (QV_GLOBAL_FIELDS); Reset() puts them back and
// reads the device's system language for LanguageNo, so the application calls it once the platform
// is loaded. Open asset bundles are not fields: CloseAssetBundles() closes them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/color32.h"
#include "core/field_list.h"
#include "core/player_records.h"
#include "core/tables/world_tables.h"
#include "engine/assets/bundle.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"
#include "engine/text/date_time.h"

struct CharacterBasicInfo;  // a character that is not the live player (characters)
namespace qv {
struct AudioClip;
}  // namespace qv

class Global {
 public:
  Global() = delete;

  // ---- Enumerations ----
  enum class EquipPos {
    Belt = 0,
    Chest = 1,
    Gloves = 2,
    Legs = 3,
    Pants = 4,
    Shoulders = 5,
    Weapon = 6,
    Ring = 7,
    Necklace = 8,
    Earring = 9,
    Potion = 10,
    Vehicle = 11,
    SuitCostume = 12,
    Back = 13,
    Helmet = 14,
    WeaponCostume = 15,
    Pet = 16,
    EnergyPack = 17,
  };
  static constexpr int kEquipPosCount = 18;
  // Each slot's name on the wire, by position: the lower-cased position name, but "shoulder" for
  // position 5. Every "itemmove" sent and every equipment read uses these.
  static constexpr std::array<std::string_view, kEquipPosCount> kEquipWireNames{
      "belt",        "chest", "gloves",   "legs",          "pants",  "shoulder",
      "weapon",      "ring",  "necklace", "earring",       "potion", "vehicle",
      "suitcostume", "back",  "helmet",   "weaponcostume", "pet",    "energypack"};
  static constexpr std::string_view EquipWireName(EquipPos p) { return kEquipWireNames[static_cast<int>(p)]; }
  // The position a wire name names; "shoulders" reads as position 5 too, since a server answering
  // with the position's own name must not lose the move. nullopt for anything else.
  static std::optional<EquipPos> EquipPosOfWire(std::string_view name);

  enum class WeaponEquip { Single = 0, DualRight = 1, DualLeft = 2 };

  // Option ids of items, sets and passive skills; the index of the option totals.
  enum class ItemOptions {
    None = 0,
    BossDamage = 1,
    BossDamageReduce = 2,
    MonsterDamage = 3,
    MonsterDamageReduce = 4,
    AttackIncrease = 5,
    DefenceIncrease = 6,
    VitalIncrease = 7,
    CriticalRatio = 8,
    CriticalDamage = 9,
    HealBySkill = 10,
    HealByAttack = 11,
    CoolTimeReduce = 12,
    GoldIncrease = 13,
    ExpIncrease = 14,
    AttackFaster = 15,
    MovingFaster = 16,
    PvpDamage = 17,
    PvpDamageReduce = 18,
    ResistDebuff = 19,
    Recovery = 20,
    DropRate = 21,
    TriniumSpeed = 22,
    BattlePoint = 23,
    ExplorePoint = 24,
  };
  // Length of the option-total and passive-level arrays (ids 25 to 29 are unnamed).
  static constexpr int kOptionCount = 30;

  enum class GameStoryType {
    None = 0,
    WorldView = 1,
    Yanuke_01 = 2,
    Yanuke_02 = 3,
    Alice = 4,
    SpiderQueen = 5
  };
  enum class ChatType { Area = 0, World = 1, Guild = 2, Party = 3, Whisper = 4, Alliance = 5, System = 6 };

  static constexpr int Index(EquipPos p) { return static_cast<int>(p); }
  static constexpr int Index(ItemOptions o) { return static_cast<int>(o); }

  // ---- Changeable fields ----
  // Each with its default, declared once (core/field_list.h).
  using QuickChatMessages = std::array<std::string, 5>;
  using PartySlots = std::array<std::optional<PartyMemeberInfo>, 4>;  // empty slot: nullopt
  using WatchedStories = std::array<GameStoryType, 2>;

#define QV_GLOBAL_FIELDS(X)                                                                          \
  /* Language and settings (kept in the local settings record) */                                    \
  X(int, LanguageNo, 0) /* 0 Korean, 1 English; Reset() takes the device's language */               \
  X(float, OptionMasterVolume, 0.5f)                                                                 \
  X(float, OptionBGMVolume, 0.5f)                                                                    \
  X(float, OptionEffectVolume, 0.75f)                                                                \
  X(float, OptionVoiceVolume, 0.75f)                                                                 \
  X(bool, OptionVibrate, true)                                                                       \
  X(bool, OptionAutoOffPrevent, true)                                                                \
  X(int, OptionGraphicQuality, 1) /* 0 Low, 1 Normal, 2 High, 3 Best */                              \
  X(bool, OptionAutoPotionOn, true)                                                                  \
  X(float, OptionAutoPotionRate, 0.5f) /* fraction of maximum HP */                                  \
  X(float, CameraRotateReverse, 1)     /* 1 normal, -1 reversed */                                   \
  X(QuickChatMessages, OptionQuickChatMsg, {})                                                       \
  X(bool, OptionAdShow, true)                                                                        \
  X(int, VideoMode, 0) /* 2: a recording build, without floating numbers */                          \
  /* Game server endpoint */                                                                         \
  X(std::string, address, {})                                                                        \
  X(int, port, 0)                                                                                    \
  /* Run-time state */                                                                               \
  X(int, MaxCharacterSlot, 3)                                                                        \
  X(int, SelectCharNo, 1) /* 1..6 */                                                                 \
  X(qv::Ref<qv::Object>, MainCharObject, {})                                                         \
  X(bool, IsAutoCombat, false)                                                                       \
  X(bool, IsAutoQuest, false)                                                                        \
  X(bool, Live, false) /* the local player is alive */                                               \
  X(bool, IsEffectShow, false)                                                                       \
  X(bool, IsEnergyPackOn, false)                                                                     \
  X(bool, IsShutDown, false)                                                                         \
  X(bool, IsNetworkWeak, false)                                                                      \
  X(bool, SafeZone, false)                                                                           \
  X(bool, IsOnAir, false) /* a quest's scripted scene is playing */                                  \
  X(float, m_FirstPower, -1)                                                                         \
  X(std::optional<MapInfo>, mapInfo,                                                                 \
    {}) /* a copy of the current map's record: it never outlives its table */                        \
  X(std::string, EventDungeonType, {})                                                               \
  X(qv::Vec3, InputMoveInfo, {})                                                                     \
  X(std::string, QuestFaildEvent, {})                                                                \
  X(bool, TriniumMineState, false)                                                                   \
  X(int, AdamGuideAlliance, 0)                                                                       \
  X(qv::DateTime, TriniumRaidStartTime, {})                                                          \
  X(qv::DateTime, TriniumRaidEndTime, {})                                                            \
  X(PartySlots, partyMembers, {})                                                                    \
  X(bool, CameraView_3D, true)                                                                       \
  X(bool, CameraCloseUp, false)                                                                      \
  X(float, CameraRotateValue, 0)                                                                     \
  X(float, CameraParam, 10)                                                                          \
  X(qv::Vec3, CameraAngle, (qv::Vec3{0, 45, 0}))                                                     \
  X(qv::Ref<qv::Object>, camTargetTransform, {}) /* the object whose transform the camera follows */ \
  X(std::vector<MyItemInfoPtr>, UpgradeItemList, {})                                                 \
  X(int, PhaseIndex, 0)                                                                              \
  X(int, PhaseQuestID, 0)                                                                            \
  X(std::string, PhaseId, {})                                                                        \
  X(int, MainQuestID, 0)                                                                             \
  X(WatchedStories, WatchGameStory, (WatchedStories{GameStoryType::None, GameStoryType::None}))      \
  X(std::string, WatchGSFromScene, {})                                                               \
  X(std::string, LoadingMsg, {})                                                                     \
  X(std::string, LoadingTip, {})                                                                     \
  X(bool, VehicleOnBoard, false)                                                                     \
  X(int, GetExp, 0)                                                                                  \
  X(std::int64_t, GetGold, 0)                                                                        \
  X(int, GetExplorationPoint, 0)                                                                     \
  X(int, BattleCharCount, 0)                                                                         \
  X(std::vector<std::shared_ptr<CharacterBasicInfo>>, BattleCharList, {})                            \
  X(int, PrevBattleScore, 0)

  QV_GLOBAL_FIELDS(QV_DECLARE_FIELD)

  // ---- Constants ----
  static constexpr int MAX_ITEM_LEVEL = 20;
  static constexpr int MAX_ITEM_GRADE = 6;
  static constexpr int MAX_SKILL_POINT = 5;
  static constexpr int SKILLPOINT_GEM = 100;
  static constexpr int MAX_BUY_SKILLPOINT = 50;
  static constexpr int SKILL_INIT_PRICE = 10000;
  static constexpr int MAX_INVENTORY_COUNT = 300;
  static constexpr int triniumBaseId = 405010010;
  static constexpr int promotionCouponId = 600010010;
  static constexpr int optionCouponId = 601010010;
  static constexpr int optionFixCouponId = 602010010;
  static constexpr int triniumRefineGold = 20;
  static constexpr int triniumRefineRatio = 100;
  static constexpr int RegenCostNormal = 3;
  static constexpr int RegenCostSpecial = 5;
  static inline const std::string ConquestDual = "C0001";
  static inline const std::string ConquestMelee = "C0002";
  static constexpr int FreeGachaBasicID = 20001;
  static constexpr int FreeGachaBasicTime = 600;
  static constexpr int FreeGachaAdvanceID = 20002;
  static constexpr int FreeGachaAdvanceTime = 86400;
  static constexpr qv::Color Level20ItemColor = qv::Color::FromBytes(255, 245, 104, 255);
  // By class 1..3; index 0 is empty.
  static constexpr std::array<std::string_view, 4> weaponBackSocket{"", "WeaponSocket_B",
                                                                    "WeaponSocket_B_Gun", "WeaponSocket_R"};
  static constexpr std::array<std::string_view, 4> classNames{"", "Warrior", "Ghost", "Esper"};
  // Eye colour by alliance 0..3.
  static constexpr std::array<Color32, 4> allienceColors{Color32(255, 255, 255), Color32(133, 26, 26),
                                                         Color32(0, 98, 212), Color32(9, 137, 79)};

  // Starter armour by [class - 1][position]; 0 is nothing. Positions 0-5 are Belt..Shoulders.
  static constexpr std::array<std::array<int, 6>, 3> basicArmors{{
      {0, 201030000, 201060000, 201070000, 201040000, 0},
      {0, 202030000, 202060000, 202070000, 202040000, 0},
      {0, 203030000, 203060000, 203070000, 203040000, 0},
  }};
  // Outfit and weapon (position 6) of the class presentation models.
  static constexpr std::array<std::array<int, 7>, 3> recruitArmors{{
      {0, 201030010, 201060010, 201040010, 201050010, 201070010, 101000120},
      {0, 202030020, 202060020, 202040020, 202050020, 202070020, 103000110},
      {0, 203030010, 203060010, 203040010, 203050010, 203070010, 104000120},
  }};

  // ---- Grade tables ----
  // Lower bounds of each grade, then an end entry.
  static constexpr std::array<int, 7> BattlePointGrades{0, 1000, 2500, 5100, 7250, 9980, 2147483647};
  static constexpr std::array<int, 6> BattleGradeNames{80479, 80480, 80481, 80482, 80483, 80484};  // text ids
  static constexpr std::array<float, 7> BattleGradeSaleRatio{1.0f, 0.98f, 0.96f, 0.94f, 0.92f, 0.9f, 0.0f};
  static constexpr std::array<int, 9> ExplorePointGrades{0,      10000,  24000,  52000,     114000,
                                                         234000, 468000, 936000, 2147483647};
  static constexpr std::array<int, 8> ExploreGradeNames{80678, 80679, 80680, 80681,
                                                        80682, 80683, 80684, 80685};
  static constexpr std::array<float, 9> ExploreGradeSaleRatio{1.0f, 0.98f, 0.96f, 0.94f, 0.92f,
                                                              0.9f, 0.88f, 0.86f, 0.0f};
  // By item grade 0..9.
  static constexpr std::array<float, 10> ItemSellRatio{1, 1, 2, 4.5f, 8, 12, 27, 54, 54, 54};

  // ---- Helpers ----
  // The build's main server: the test host in the test build, else the live host.
  static std::string MainServerAddr();
  static int MainServerPort();  // 15002 test build, 15010 live
  // The running build's application identifier is the test build's.
  static bool IsTestServer();
  // The running build is the second store's distribution (by its application identifier).
  static bool IsSecondStoreBuild();

  // "N", "E", "D", "C", "B", "A", "S", "R", "SR", "UR", "LX" for grades 0..10; empty outside.
  static std::string GetGradeName(int Grade);
  // Grade colour, alpha 255; white outside 0..10.
  static qv::Color GetGradeColor(int Grade);
  // False for an empty id; otherwise whether a filled party slot has exactly this UserID.
  static bool IsPartyMember(std::string_view userId);
  // "H" + "M" (sex 1) or "W" + "W"/"G"/"E" for class 1/2/3 (nothing for another class).
  static std::string MakeShortcutName(int Sex, int Class);
  // A random loading tip text (ids 10001..10008 or 20001) in the current language; empty when the
  // text is missing.
  static std::string GetGameTip();
  // A random loading tip picture: "Art/Loading_Tip_NN.png" (language 0) or "..._NN_eng.png", NN 01..10.
  static std::string GetGameImageTip();

  // The grade whose lower bound is the last one not above `points`. Negative points give grade 0;
  // points at or past the end entry give the highest grade.
  static int GradeOf(int points, std::span<const int> thresholds);
  // Grade of a trinium crystal by its item id.
  static constexpr int TriniumCrystalGrade(int itemId) {
    return (itemId - triniumBaseId) / 10;
  }
  // A price in battle points ("honor") or exploration points ("mark") after the grade's reduction,
  // rounded to the nearest whole number, halves to even. A grade outside the table keeps the price.
  static int HonorPrice(int price, int battleGrade);
  static int MarkPrice(int price, int exploreGrade);
  // What selling `count` items brings: table sell price x count x the grade's ratio, rounded down.
  // A grade outside 0..9 brings nothing.
  static std::int64_t ItemSellPrice(int sellPrice, int count, int grade);

  // Every field of QV_GLOBAL_FIELDS back to its default, LanguageNo from the device's system
  // language. Leaves the asset bundles open (CloseAssetBundles).
  static void Reset();

  // ---- Asset bundles and asset loading (core/asset_bundles.cpp) ----
  // Loaded bundles by name ("ui", "character", "items", "npc", "sound"). Entries stay for the run.
  // Never destroyed: open bundles close with the process, not during static tear-down (the engine's
  // list of open bundles may already be gone by then).
  static inline std::map<std::string, std::unique_ptr<qv::AssetBundle>, std::less<>>& assetBundles =
      *new std::map<std::string, std::unique_ptr<qv::AssetBundle>, std::less<>>();
  // Frame number of the last accepted gated template load (LoadPrefabAsync).
  static inline int lastLoadFrame = 0;

  // Opens the bundle file and registers it under `name`, once per name: a name already registered
  // keeps its bundle (true). false, with one warning, when the file cannot be opened.
  static bool RegisterAssetBundle(const std::string& name, const std::string& filePath);
  // The bundle registered under that name; nullptr when none.
  static qv::AssetBundle* FindAssetBundle(std::string_view name);

  // Loads "Assets/Data/" + bundle + "/" + path from the bundle registered under `bundle`, at once.
  // T is qv::AssetData (any asset: template, picture, material...) or qv::AudioClip (a clip
  // description). Nothing when the bundle lacks the name or holds another kind; nothing with one
  // warning when no bundle of that name is registered (the caller ends its step).
  template <class T = qv::AssetData>
  static std::shared_ptr<const T> LoadAsset(std::string_view bundle, std::string_view path);
  // The object template at path + ".prefab", or nothing (as LoadAsset).
  static qv::Asset LoadPrefab(std::string_view bundle, std::string_view path);
  // Starts an asynchronous load of the same full name; nothing when the bundle does not hold it or
  // the full name ends with "/"; nothing with one warning for a bundle that is not registered.
  static qv::AssetRequest LoadAssetAsync(std::string_view bundle, std::string_view path);
  // The gated asynchronous template load: at most one start per frame. A second call in the same
  // frame (and any call in frame 0) sets alreadyCall and yields nothing; the caller asks again next
  // frame. An accepted call uses up the frame even when it yields nothing.
  static qv::AssetRequest LoadPrefabAsync(std::string_view bundle, std::string_view path, bool& alreadyCall);

  // What a gated load delivered: the template, or null when there was none.
  struct PrefabLoad {
    qv::Asset asset;
  };
  // The callers' pattern around LoadPrefabAsync, as a sequence to co_await: ask, wait for the end
  // of the frame, ask again next frame while refused, then wait for the load. Fills result->asset.
  static qv::Sequence<> LoadPrefabGated(std::string bundle, std::string path,
                                        std::shared_ptr<PrefabLoad> result);

  // Closes every registered bundle, empties the registry and puts the frame gate back at 0. Leaves
  // the fields alone (Reset).
  static void CloseAssetBundles();
};

template <>
std::shared_ptr<const qv::AssetData> Global::LoadAsset<qv::AssetData>(std::string_view bundle,
                                                                      std::string_view path);
template <>
std::shared_ptr<const qv::AudioClip> Global::LoadAsset<qv::AudioClip>(std::string_view bundle,
                                                                      std::string_view path);
