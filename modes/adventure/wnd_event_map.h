#pragma once
// The event dungeon window "Wnd_EventMap": the dungeons of the kind the adventure menu chose, each
// with three difficulty rows (base id + 10 × index), their open conditions, weekly score, fixed and
// possible rewards, and the start buttons priced by the day's entry count; entry by a fade into the
// dungeon's portal, or party matching for the party dungeons. Closing inside a dungeon zone leaves
// it; elsewhere the adventure menu comes back.
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct InstantDungeonInfo;
struct ItemInfo;

class Wnd_EventMap : public qv::screen::Window {
  QV_COMPONENT(Wnd_EventMap)
 public:
  static void Methods(qv::MethodTable<Wnd_EventMap>& m);

  static constexpr int kGoldDungeon = 200500;
  static constexpr int kEntryPrice = 100;  // gems per entry already made
  static constexpr int kMaxPaidCount = 3;
  static constexpr std::string_view kList = "Select_Dungeon/ScrollView/Viewport/Content";

  // The row of a dungeon at a difficulty index; nullptr when the table lacks it.
  static const InstantDungeonInfo* Row(int baseId, int difficulty);
  // The day's entries made for a row's count key; 0 when none is kept.
  static int EntryCount(const InstantDungeonInfo& row);
  // An open quest not yet completed, or a level below the row's.
  static bool Locked(const InstantDungeonInfo& row);
  // The battle level's colour against a row's recommended level: green well above, red well below.
  static qv::Color BattleColor(int battleLevel, int needPower);
  // Whether the map is an event dungeon zone (301000-301999, 401000-401999).
  static bool InEventZone(int mapId);
  // A reward slot "SelectBtnIcon" of the item under parent: its icon, count and grade colour;
  // nullptr (one warning) without the slot template.
  static qv::Object* ItemSlot(qv::Object* parent, const ItemInfo& item, const std::string& count);

  int m_SelectDungeonID = 0;
  int m_Difficulty_Level = 0;

  // By name: {"DungeonID", "IsUIBlock"}.
  void AZ_SelectEventMap(int DungeonID, bool IsUIBlock);
  void AZ_OnClick_DifficultyLevel(int DifficultyLevel);
  void AZ_RewardItem();
  void AZ_ActiveStartBtn();
  void AZ_OnClick_EnterEventMap();
  qv::Sequence<> AZ_EnterEventMap(int PortalID);
  void AZ_OnClick_EnterPartyDungeon();
  void AZ_OnClick_Close();
  qv::Sequence<> AZ_ExitEventZone();
  qv::Sequence<> AZ_FocusForEventMap(std::string ConditionType);

 protected:
  void Started() override;

 private:
  const InstantDungeonInfo* Selected() const;
  void FillRewards(std::string_view list, const int* items, const int* counts, int slots);
  void SetStart(std::string_view path, bool shown, bool pressable);
  void StartEntry(int portal);
  bool entering_ = false;
};
