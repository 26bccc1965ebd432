#pragma once
// Records of the character, skill, monster, quest, map, level, achievement, dungeon, event and buff
// tables, fields in stored order; the formula coefficients; the action timelines.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/table_search.h"

// Table "Character", key id = class 1-3.
struct CharacterTableInfo {
  int id = 0;
  std::string name;
  std::string desc;
  std::string prefab;
  int cls = 0;
  float moveSpeed = 0;
  float rotateSpeed = 0;

  int Key() const { return id; }
};

struct Table_Character {
  std::vector<CharacterTableInfo> CharacterInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(CharacterInfos); }
  const CharacterTableInfo* Item(int id) const { return keyIndex.Find(CharacterInfos, id); }
};

// Table "Transform", key id = transformation or mount id.
struct TransformTableInfo {
  int id = 0;
  TextPair name;
  std::string desc;
  std::string type;    // "vehicle" for a mount, anything else a transformation
  std::string prefab;  // "Prefabs/" + this in the "character" bundle
  std::string icon;
  float scale = 0;
  float camerazoominmin = 0;
  float flightheight = 0;
  float movespeed = 0;
  float rotatespeed = 0;
  bool incline = false;

  int Key() const { return id; }
};

struct Table_Transform {
  std::vector<TransformTableInfo> TransformInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(TransformInfos); }
  const TransformTableInfo* Item(int id) const { return keyIndex.Find(TransformInfos, id); }
};

// Table "Skill", key id.
struct SkillInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::string icon;
  std::string type;  // Basic, Special, General
  int cls = 0;
  int level = 0;
  int movetype = 0;
  float dashdistance = 0;
  float dashspeed = 0;
  float time = 0;
  float cooltime = 0;
  float anispeed = 0;
  float rangemax = 0;
  float rangeinterval = 0;
  std::string actiontype;
  std::string actionprefab;
  int actionitemid = 0;
  int autorotation = 0;
  std::string damagechecktype;  // One, Cone, Cylinder
  float hitrange = 0;
  std::string targettype;  // Enemy, Friendly
  int maxtargetcount = 0;
  float attackCoeff = 0;
  int changehp = 0;
  float knockdown = 0;
  float knuckback = 0;
  float airborne = 0;
  float stuntime = 0;
  float powerIncrease = 0;
  float cooltimeDecrease = 0;
  float critialRatioIncrease = 0;
  float criticalPowerIncrease = 0;
  bool enable = false;

  int Key() const { return id; }
};

struct Table_Skill {
  std::vector<SkillInfo> Skills;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(Skills); }
  const SkillInfo* Item(int id) const { return keyIndex.Find(Skills, id); }
};

// Table "NPC", key id: monsters and non-player characters.
struct NPCInfo {
  int id = 0;
  TextPair name;
  std::string prefab;  // "Prefabs/" + this in the "npc" bundle
  bool root = false;
  std::string dialogimage;
  std::string type;      // Monster, NPC
  std::string function;  // General, Shop, Portal, ...
  int functionid = 0;
  std::string tribe;
  std::string region;
  int level = 0;
  float scale = 0;
  float radius = 0;
  bool incline = false;
  bool objstatic = false;
  int exp = 0;
  int gold = 0;
  std::int64_t maxhp = 0;
  std::string aggressive;
  float speedwalk = 0;
  float speedrun = 0;
  float searchrange = 0;
  float trackingrange = 0;
  float height = 0;
  int skillcount = 0;  // attacks in use, at most 4
  std::array<int, 4> attackpower{};
  std::array<int, 4> attackdelay{};
  std::array<int, 4> attackpoint{};
  std::array<int, 4> attackweight{};
  std::array<float, 4> attackrange{};
  std::array<float, 4> hitrange{};
  std::array<std::string, 4> attacktype;
  std::array<float, 4> anispeed{};
  int regentime = 0;
  TextPair talk;

  int Key() const { return id; }
};

struct Table_NPC {
  std::vector<NPCInfo> NPCs;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(NPCs); }
  const NPCInfo* Item(int id) const { return keyIndex.Find(NPCs, id); }
};

// Table "Quest", key id. Three stages (start, progress, complete), each with its map, phase,
// condition word, target and talk.
struct QuestInfo {
  int id = 0;
  TextPair groupname;
  TextPair name;
  std::string type;  // Main, Sub
  int group = 0;
  int reqlevel = 0;
  int reqquest = 0;
  int linkquest = 0;
  std::string phaseoption;
  int transform = 0;
  std::string effectsound;
  std::string uievent;
  TextPair starttitle;
  int startmap = 0;
  int startphase = 0;
  std::string startdirect;
  float startdirecttime = 0;
  std::string startcondition;
  int starttargetid = 0;
  int starttalk = 0;
  TextPair progresstitle;
  int progressmap = 0;
  int progressphase = 0;
  std::string progresscondition;
  int progresstargetid = 0;
  int progresssubtargetid = 0;
  int progressssummonitem = 0;
  int progresscount = 0;
  std::string progressnpccontrol;
  int progressnpccontrolid = 0;
  std::string progressnpccontrolregion;
  std::string progressfaildcondition;
  int progressfaildid = 0;
  TextPair completetitle;
  int completemap = 0;
  int completephase = 0;
  std::string completecondition;
  int completetargetid = 0;
  int completetalk = 0;
  float completeshowtime = 0;
  std::string completeaction;
  int rewardexp = 0;
  int rewardgold = 0;
  int rewardtrinium = 0;
  int rewardgem = 0;
  std::array<int, 4> rewarditemid{};
  std::array<int, 4> rewarditemcount{};

  int Key() const { return id; }
};

struct Table_Quest {
  std::vector<QuestInfo> Quests;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(Quests); }
  const QuestInfo* Item(int id) const { return keyIndex.Find(Quests, id); }
};

// One line of a talk.
struct QuestScriptData {
  int closeup = 0;  // camera close-up: 0 none, 1 the player, else a non-player character id
  float closeupzoom = 0;
  TextPair speaker;
  std::string prefab;  // portrait
  TextPair dialog;     // "{0}" stands for the character name
};

// Table "QuestScript", key id.
struct QuestScriptInfo {
  int id = -1;
  std::vector<QuestScriptData> scripts;

  int Key() const { return id; }
};

struct Table_QuestScript {
  std::vector<QuestScriptInfo> ScriptInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(ScriptInfoes); }
  const QuestScriptInfo* Item(int id) const { return keyIndex.Find(ScriptInfoes, id); }
};

// Table "Map", key id.
struct MapInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::string scene;
  std::string bgm;
  std::string minimap;
  std::string type;     // General, Instant, PVP, PVE
  std::string subtype;  // General, Conquest, Duel
  float startx = 0;
  float starty = 0;
  float startz = 0;
  bool camerafix = false;
  float camerazoomin = 0;
  float cameraheight = 0;
  float characterdirection = 0;
  int size = 0;
  int instantdungeonid = 0;
  float mapstartx = 0;
  float mapstartz = 0;
  float mapendx = 0;
  float mapendz = 0;

  int Key() const { return id; }
};

struct Table_Map {
  std::vector<MapInfo> MapInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(MapInfos); }
  // Every channel of a map shares its record; the channel is not looked at.
  const MapInfo* Item(int id, int /*channel*/) const { return keyIndex.Find(MapInfos, id); }
};

// Table "Minimap", key id: the marks of the minimap.
struct MinimapInfo {
  int id = 0;
  TextPair name;
  int map = 0;
  bool showminimap = false;
  std::string mapinfotype;
  int mapinfottargetid = 0;
  std::string icon;  // "Icon/Mark/" + icon + ".png"
  float x = 0;
  float y = 0;
  float z = 0;

  int Key() const { return id; }
};

struct Table_Minimap {
  std::vector<MinimapInfo> MinimapInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(MinimapInfos); }
  const MinimapInfo* Item(int id) const { return keyIndex.Find(MinimapInfos, id); }
};

// Table "Portal", key id.
struct PortalInfo {
  int id = 0;
  TextPair name;
  std::string scene;
  int mapid = 0;  // destination map
  int cost = 0;
  float posx = 0;
  float posy = 0;
  float posz = 0;
  int reqquest = 0;
  std::array<int, 5> portal{};  // linked portals

  int Key() const { return id; }
};

struct Table_Portal {
  std::vector<PortalInfo> PortalInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(PortalInfos); }
  const PortalInfo* Item(int id) const { return keyIndex.Find(PortalInfos, id); }
};

// Base values of the stat formula for one class at one level.
struct LevelCoeff {
  int attack = 0;
  int defence = 0;
  int espattack = 0;
  int espdefence = 0;
  int health = 0;
  int accuracy = 0;
  int avoidance = 0;
};

// Table "Level", key level.
struct LevelInfo {
  int level = 0;
  std::int64_t expfornextlevel = 0;
  std::array<LevelCoeff, 3> levelInfo{};  // class - 1 indexes it
  int skillPoint = 0;
  int statPoint = 0;

  int Key() const { return level; }
};

struct Table_Level {
  std::vector<LevelInfo> levelInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(levelInfos); }
  const LevelInfo* Item(int id) const { return keyIndex.Find(levelInfos, id); }
};

// Table "Achievement", key id.
struct AchievementInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::string period;  // day, week, month, permanent
  std::string icon;
  std::string type;  // progress kind
  int goal = 0;
  std::string rewardtype;  // gold, gem
  int rewardvalue = 0;
  std::string googleid;

  int Key() const { return id; }
};

struct Table_Achievement {
  std::vector<AchievementInfo> Achievements;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(Achievements); }
  const AchievementInfo* Item(int id) const { return keyIndex.Find(Achievements, id); }
};

// Table "InstantDungeon", key id.
struct InstantDungeonInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::string type;  // Bossfight, ResourcesDungeon, PartyDungeon, GoldDungeon
  std::string conquestid;
  std::string icon;
  int openquest = 0;
  int openlevel = 0;
  int mapid = 0;
  int portalid = 0;
  int phaseid = 0;
  int difficulty = 0;
  int needpower = 0;
  int clearpoint = 0;
  int timelimit = 0;
  int rewardexp = 0;
  int rewardgold = 0;
  std::array<int, 4> rewarditem{};
  std::array<int, 4> rewarditemcount{};
  std::array<int, 8> randomrewarditem{};
  std::array<int, 8> randomrewarditemcount{};

  int Key() const { return id; }
};

struct Table_InstantDungeon {
  std::vector<InstantDungeonInfo> InstantDungeons;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(InstantDungeons); }
  const InstantDungeonInfo* Item(int id) const { return keyIndex.Find(InstantDungeons, id); }
};

// Table "Catacomb", key id = floor.
struct CatacombInfo {
  int id = 0;
  TextPair name;
  std::string type;
  int mapid = 0;
  int portalid = 0;
  int reqlevel = 0;
  int difficulty = 0;
  int clearpoint = 0;
  int battlepoint = 0;
  int timelimit = 0;
  int rewardgold = 0;
  int rewarditem = 0;
  int rewarditemcount = 0;

  int Key() const { return id; }
};

struct Table_Catacomb {
  std::vector<CatacombInfo> CatacombInfos;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(CatacombInfos); }
  const CatacombInfo* Item(int id) const { return keyIndex.Find(CatacombInfos, id); }
};

// Tables "WeeklyEvent" and "MonthlyEvent", key day.
struct EventInfo {
  int day = 0;
  std::array<std::string, 2>
      type;  // two reward kinds (gold, gem, support, trinium, item), not a language pair
  std::array<int, 2> itemId{};
  std::array<int, 2> count{};

  int Key() const { return day; }
};

// One event calendar; the weekly and the monthly calendar are both of this class.
struct Table_Event {
  std::string startDay;
  std::string endDay;
  std::vector<EventInfo> EventInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(EventInfoes); }
  const EventInfo* Item(int day) const { return keyIndex.Find(EventInfoes, day); }
};

// Table "Buff", key id.
struct BuffInfo {
  int id = 0;
  TextPair name;
  TextPair desc;
  std::array<int, 2> effect{};
  std::string buffIcon;  // "Icon/Skill/" + this + ".png" in the "ui" bundle
  std::string debuffIcon;

  int Key() const { return id; }
};

struct Table_Buff {
  std::vector<BuffInfo> BuffInfoes;
  table_search::KeyIndex keyIndex;  // built by the loader
  int Count() const { return table_search::CountOf(BuffInfoes); }
  const BuffInfo* Item(int id) const { return keyIndex.Find(BuffInfoes, id); }
};

// Table "Coefficient": the named values of the stat, damage and item-power formulas. No lookup.
struct Table_Coefficient {
  float PhyAttack = 0;       // physical attack per strength point
  float PhyDefence1 = 0;     // physical defence per constitution point
  float PhyDefence2 = 0;     // physical defence per strength point
  float EspAttack = 0;       // esper attack per intelligence point
  float EspDefence1 = 0;     // esper defence per constitution point
  float EspDefence2 = 0;     // esper defence per intelligence point
  float Constitution = 0;    // HP per constitution point
  float HitRate = 0;         // accuracy per dexterity point
  float AvoidRate = 0;       // avoidance per dexterity point
  float Critical = 0;        // critical factor per dexterity point
  float CriticalRatio = 0;   // critical chance in percent per unit of critical factor
  float CriticalDamage = 0;  // critical damage per unit of critical factor, strength and intelligence
  float Damage = 0;          // D of the reduction defence / (defence + D) in client-computed fights
  float ItemLevelDamageIncrease = 0;       // weapon power per upgrade level, percent
  float ItemIntensionDamageIncrease = 0;   // weapon power per reinforcement step, percent
  float ItemLevelDefenceIncrease = 0;      // armour power per upgrade level, percent
  float ItemIntensionDefenceIncrease = 0;  // armour power per reinforcement step, percent
};

// Named timelines of effects, sorted by name.
struct Actions {
  enum class ActionType { Play = 0, Stop = 1, Etc = 2, AttackPoint = 3 };
  enum class ObjType { Animation = 0, Effect = 1, Sound = 2, Trail = 3 };

  struct Event {
    float time = 0;
    ActionType actionType = ActionType::Play;
    ObjType objType = ObjType::Effect;
    bool remain = false;
    std::string obj;  // asset path
    std::string socket;
    bool following = false;
    float speed = 0;
  };

  struct Action {
    std::string name;
    float duration = 0;
    std::vector<Event> events;  // by time
  };

  std::vector<Action> actions;

  // The binary search of the key tables over the names (byte order); nullptr when absent.
  const Action* Item(std::string_view name) const;

  // Reads a timeline set from its JSON text {"actions": [...]}; nullptr with one warning naming
  // `source` when it is malformed or its names are out of order.
  static std::unique_ptr<Actions> FromJson(std::string_view text, std::string_view source);
};
