#pragma once
// The player's own records: items, skills, quests, buffs, pets, guild, achievements, party slots and
// counters. Plain values made from server payloads and held by PlayerInfo and Global.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/color32.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/text/date_time.h"

// A character's state; sent by name in the action message.
enum class CharState { None = 0, Idle = 1, Combat = 2, TriniumMining = 3, ProgressBar = 4, Die = 5 };
// The phase of a running skill.
enum class SkillProcess { None = 0, Start = 1, AfterAttackPoint = 2 };

// "None", "Idle", ...; "None" for a value outside the enumeration.
const char* CharStateName(CharState state);
// Exact, case-sensitive names; nullopt for anything else.
std::optional<CharState> CharStateFromName(std::string_view name);

// One rolled option of an item: an option id (Global::ItemOptions) and its amount in the option's unit.
struct MyItemOption {
  int ID = 0;
  float Value = 0;
};

// One owned item.
struct MyItemInfo {
  std::string keyId;  // the server's instance key
  int ID = 0;         // Item table id
  int Level = 0;
  int Grade = 0;
  int Exp = 0;
  float Point = 0;  // base power of this instance
  int Intension = 0;
  int Count = 0;
  std::array<std::optional<MyItemOption>, 3> Options;  // an empty slot holds no option
  bool Locked = false;

  // Effective power `plusLevel` upgrade levels ahead (0: now). Weapons and armour grow with level and
  // reinforcement by the coefficient table; every other type, and an item missing from the item
  // table, keeps its Point.
  float GetPoint(int plusLevel = 0) const;
};

using MyItemInfoPtr = std::shared_ptr<MyItemInfo>;
// Worn items by Global::EquipPos; an empty slot is null.
using EquipmentSlots = std::array<MyItemInfoPtr, 18>;

struct MySkillInfo {
  int SkillID = 0;
  int SkillLevel = 0;
  float CoolTime = 0;  // game time of the last use; -10000 for skills of battle characters and snapshots
  std::array<int, 4> Points{};  // points on the four upgrade tracks
};

struct MySkillSlot {
  int basicAttack = 0;
  int special = 0;
  std::array<std::array<int, 4>, 3> slots{};  // three pages of four skill ids; 0 an empty button
};

struct MyQuestInfo {
  int QuestID = 0;
  int QuestState = 0;  // 0..3
  int QuestCurCount = 0;
};

struct MyBuffInfo {
  int id = 0;  // Buff table id
  int value = 0;
  qv::DateTime expire;
};

struct MyPetInfo {
  MyItemInfoPtr Item;  // the pet as an item
  qv::DateTime Expire;
};

struct MyGuildinfo {
  std::string Id;  // "_id" in payloads
  std::string name;
  int emblem = 0;
  Color32 emblemColor;  // white
  int flag = 0;
  Color32 flagColor;  // white
  std::string rank;
};

// Progress of one achievement type.
struct MyAchievementInfo {
  std::string type;
  int day = 0, dayReward = 0;
  int week = 0, weekReward = 0;
  int month = 0, monthReward = 0;
  int permanent = 0, permanentReward = 0;
  qv::DateTime time;
};

// One party slot.
struct PartyMemeberInfo {
  std::string UserID;
  std::string Name;
  int Level = 0;
  int HP = 0;
  int MaxHP = 0;
  int Cls = 0;
  int Zone = 0;
  bool Leader = false;
};

// Times of the last attendance of each kind; the epoch when none.
struct AttendInfo {
  int dailyCount = 0;
  qv::DateTime dailyTime;
  int weeklyCount = 0;
  qv::DateTime weeklyTime;
  int monthlyCount = 0;
  qv::DateTime monthlyTime;
};

struct FreeGachaInfo {
  qv::DateTime time;  // last free draw
  int count = 0;      // free draws taken
};

struct CombineItem {
  int Id = 0;
  qv::DateTime finishTime;
};

struct ConquestInfo {
  std::string id;
  qv::DateTime time;
  int count = 0;  // entries used
};

struct WeeklyExplore {
  int point = 0;
  int count = 0;
};

// This week's record: "dual" the versus duel, "melee" the brawl.
struct WeeklyRecord {
  int conquestPoint = 0;
  int conquestClear = 0;
  int dualCount = 0;
  int dualWin = 0;
  int dualScore = 0;
  int dualStreak = 0;
  bool dualReward = false;
  int meleeCount = 0;
  int meleeWin = 0;
  int meleeScore = 0;
  int meleeStreak = 0;
  bool meleeReward = false;
};

// One mark of the minimap.
struct MiniMapLocalInfo {
  int ID = 0;  // Minimap table id
  std::string Name;
  qv::Ref<qv::Object> Icon;
  qv::Vec3 Pos;
};
