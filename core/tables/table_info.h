#pragma once
// The one access point to the static game data: one getter per table. A getter loads its table
// "Tables/<Name>.json" from the built-in resource folders (qv::Resources::roots()) at first use and
// keeps it for the run. A missing or malformed table yields nullptr with one warning per table, and
// the getter tries again at later calls (the file is read again only when it changed). Main thread
// only.
#include "core/tables/item_tables.h"
#include "core/tables/texts.h"
#include "core/tables/world_tables.h"

class TableInfo {
 public:
  static const Table_Character* Character();
  static const Table_Transform* Transform();
  static const Table_Skill* Skill();
  static const Table_NPC* NPC();
  static const Table_Quest* Quest();
  static const Table_Map* Map();
  static const Table_Minimap* Minimap();
  static const Table_Item* Item();
  static const Table_Shop* Shop();
  static const Table_InvenShop* InvenShop();
  static const Table_CashPackage* CashPackage();
  static const Table_Gacha* Gacha();
  static const Table_Portal* Portal();
  static const Table_QuestScript* QuestScript();
  static const Table_Level* Level();
  static const Table_ItemOption* ItemOption();
  static const Table_ItemGrade* ItemGrade();
  static const Table_ItemIntension* ItemIntension();
  static const Table_SetItem* SetItem();
  static const Table_ItemSplit* ItemSplit();
  static const Table_Recipe* Recipe();
  static const Table_LevelUpBox* LevelUpBox();
  static const Table_Tip* GameTip();
  static const Table_Coefficient* Coefficient();
  static const Table_Achievement* Achievement();
  static const Table_InstantDungeon* InstantDungeon();
  static const Table_Catacomb* Catacomb();
  static const Table_Event* WeeklyEvent();   // "Tables/WeeklyEvent"
  static const Table_Event* monthlyEvent();  // "Tables/MonthlyEvent"
  static const Table_Buff* buff();           // "Tables/Buff"

  // Drops every loaded table and every "already warned" mark (tests).
  static void Reset();
};
