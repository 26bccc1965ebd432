// The shipped data set: every table loads cleanly and every reference between records resolves.
#include <set>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/text/culture.h"
#include "tables_fixture.h"

namespace {

using tables_testing::TablesTest;

// Fixture for the checks on the shipped tables. Check only records a failure, so a test that uses
// it must end by passing each text in broken_ to ADD_FAILURE; without that loop it would pass in
// spite of broken data.
class ShippedTables : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseShippedTables();
  }

  // Collects every broken reference so one run lists them all.
  void Check(bool ok, const std::string& what) {
    if (!ok) broken_.push_back(what);
  }
  // Names the record in a failure text, for example At("item setId", 7) gives "item setId 7".
  static std::string At(const char* table, int key) { return std::string(table) + " " + std::to_string(key); }

  // Starts empty in each test, since GoogleTest builds a new fixture object for each one. An
  // ASSERT that fails midway returns before the closing loop, and the texts collected so far are
  // then not reported.
  std::vector<std::string> broken_;
};

// Needs the Item table to be loaded, because the table pointer is dereferenced without a check.
bool HasItem(int id) {
  return TableInfo::Item()->Item(id) != nullptr;
}
// An id of 0 means "no reference" and passes; any other id, negative ones included, must have been
// found. The argument found is worked out before the call, so the lookup runs for id 0 as well,
// and a record pointer converts to bool here.
bool NoneOr(int id, bool found) {
  return id == 0 || found;
}

TEST_F(ShippedTables, AllThirtyTablesLoadWithoutAWarning) {
  struct Entry {
    const char* name;
    int count;
  };
  // A table that failed to load is entered as -1, so the single check for a count above 0 catches
  // both a missing and an empty table. Coefficient is one record without a Count and is entered as
  // 1.
  const std::vector<Entry> tables = {
      {"Character", TableInfo::Character() ? TableInfo::Character()->Count() : -1},
      {"Transform", TableInfo::Transform() ? TableInfo::Transform()->Count() : -1},
      {"Skill", TableInfo::Skill() ? TableInfo::Skill()->Count() : -1},
      {"NPC", TableInfo::NPC() ? TableInfo::NPC()->Count() : -1},
      {"Quest", TableInfo::Quest() ? TableInfo::Quest()->Count() : -1},
      {"Map", TableInfo::Map() ? TableInfo::Map()->Count() : -1},
      {"Minimap", TableInfo::Minimap() ? TableInfo::Minimap()->Count() : -1},
      {"Item", TableInfo::Item() ? TableInfo::Item()->Count() : -1},
      {"Shop", TableInfo::Shop() ? TableInfo::Shop()->Count() : -1},
      {"InvenShop", TableInfo::InvenShop() ? TableInfo::InvenShop()->Count() : -1},
      {"CashPackage", TableInfo::CashPackage() ? TableInfo::CashPackage()->Count() : -1},
      {"Gacha", TableInfo::Gacha() ? TableInfo::Gacha()->Count() : -1},
      {"Portal", TableInfo::Portal() ? TableInfo::Portal()->Count() : -1},
      {"QuestScript", TableInfo::QuestScript() ? TableInfo::QuestScript()->Count() : -1},
      {"Level", TableInfo::Level() ? TableInfo::Level()->Count() : -1},
      {"ItemOption", TableInfo::ItemOption() ? TableInfo::ItemOption()->Count() : -1},
      {"ItemGrade", TableInfo::ItemGrade() ? TableInfo::ItemGrade()->Count() : -1},
      {"ItemIntension", TableInfo::ItemIntension() ? TableInfo::ItemIntension()->Count() : -1},
      {"SetItem", TableInfo::SetItem() ? TableInfo::SetItem()->Count() : -1},
      {"ItemSplit", TableInfo::ItemSplit() ? TableInfo::ItemSplit()->Count() : -1},
      {"Recipe", TableInfo::Recipe() ? TableInfo::Recipe()->Count() : -1},
      {"LevelUpBox", TableInfo::LevelUpBox() ? TableInfo::LevelUpBox()->Count() : -1},
      {"GameTip", TableInfo::GameTip() ? TableInfo::GameTip()->Count() : -1},
      {"Coefficient", TableInfo::Coefficient() ? 1 : -1},
      {"Achievement", TableInfo::Achievement() ? TableInfo::Achievement()->Count() : -1},
      {"InstantDungeon", TableInfo::InstantDungeon() ? TableInfo::InstantDungeon()->Count() : -1},
      {"Catacomb", TableInfo::Catacomb() ? TableInfo::Catacomb()->Count() : -1},
      {"WeeklyEvent", TableInfo::WeeklyEvent() ? TableInfo::WeeklyEvent()->Count() : -1},
      {"MonthlyEvent", TableInfo::monthlyEvent() ? TableInfo::monthlyEvent()->Count() : -1},
      {"Buff", TableInfo::buff() ? TableInfo::buff()->Count() : -1},
  };
  // Guards the list itself: a table added or dropped here must change this number too.
  ASSERT_EQ(tables.size(), 30u);
  for (const auto& t : tables) EXPECT_GT(t.count, 0) << t.name;
  // Read after the accessors above have loaded the tables, so a table that loads but logs a
  // complaint fails the test as well.
  for (const auto& w : tables_testing::TableWarnings()) ADD_FAILURE() << w.text;
}

TEST_F(ShippedTables, TheIdsTheGameNamesExist) {
  // Stops the test here if one of these tables is missing, since the checks below dereference them
  // directly.
  ASSERT_TRUE(TableInfo::Item() && TableInfo::Map() && TableInfo::InvenShop() && TableInfo::GameTip());
  // Starter and recruit outfits, pet, potions, buff items, energy packs, coupons, trinium crystals.
  const std::vector<int> items = {
      201030000, 201060000, 201070000, 201040000, 202030000, 202060000, 202070000, 202040000, 203030000,
      203060000, 203070000, 203040000, 201030010, 201060010, 201040010, 201050010, 201070010, 101000120,
      202030020, 202060020, 202040020, 202050020, 202070020, 103000110, 203030010, 203060010, 203040010,
      203050010, 203070010, 104000120, 204000010, 300110010, 300110011, 300110012, 300110013, 300110014,
      620000000, 620000001, 600010010, 601010010, 602010010, 405010010, 405010020, 405010030};
  for (int id : items) Check(HasItem(id), At("item", id));
  // Covers the twelve consecutive ids 605000000 to 605000011.
  for (int k = 0; k < 12; ++k) Check(HasItem(605000000 + k), At("buff item", 605000000 + k));
  for (int id : {101000, 500100, 500200, 500300, 200100, 200200, 401030, 401031, 401032, 403010})
    Check(TableInfo::Map()->Item(id, 1) != nullptr, At("map", id));
  for (int id = 70000; id <= 70017; ++id)
    Check(TableInfo::InvenShop()->Item(id) != nullptr, At("shop entry", id));
  // The entries the automatic play buys from.
  auto entryValue = [](int id) {
    // Returns 0 both for a missing entry and for one that does not sell an item, so one comparison
    // with the expected item id covers existence, type and target.
    const InvenShopItem* e = TableInfo::InvenShop()->Item(id);
    return e && e->type == "Item" ? e->value : 0;
  };
  // Entries and potions run in step: 70001 sells 300110010 and 70005 sells 300110014. Renumbering
  // either side breaks the pairing.
  for (int k = 0; k < 5; ++k) Check(entryValue(70001 + k) == 300110010 + k, At("potion entry", 70001 + k));
  Check(entryValue(70006) == 620000000 && entryValue(70010) == 620000001, "energy pack entries");
  // The same pairing for buffs: 70014 to 70017 sell 605000000 to 605000003.
  for (int k = 0; k < 4; ++k) Check(entryValue(70014 + k) == 605000000 + k, At("buff entry", 70014 + k));
  // The active-buff ids the automatic play recognises.
  ASSERT_TRUE(TableInfo::buff());
  for (int id : {5, 6, 7, 8, 9}) Check(TableInfo::buff()->Item(id) != nullptr, At("buff", id));
  // Texts: loading tips, the grade names and the sample text, in both languages.
  std::vector<int> texts = {20001, 80561};
  // The three ranges add 8, 6 and 8 ids to the two above, 24 texts in all.
  for (int id = 10001; id <= 10008; ++id) texts.push_back(id);
  for (int id = 80479; id <= 80484; ++id) texts.push_back(id);
  for (int id = 80678; id <= 80685; ++id) texts.push_back(id);
  for (int id : texts) {
    const GameTipInfo* t = TableInfo::GameTip()->Item(id);
    // A text with only one language filled in counts as broken. The test of t comes first so that
    // a missing record is reported and not dereferenced.
    Check(t && !t->message[0].empty() && !t->message[1].empty(), At("text", id));
  }
  for (const auto& b : broken_) ADD_FAILURE() << b;
}

TEST_F(ShippedTables, ThreeClassesWithSkillsLevelsOneToSixtyAndBothCalendars) {
  for (int cls = 1; cls <= 3; ++cls) {
    const CharacterTableInfo* c = TableInfo::Character()->Item(cls);
    Check(c && c->cls == cls && c->moveSpeed > 0, At("class", cls));
    // Collects the distinct skill types of the class. The comparison is with the exact set, so an
    // unknown fourth type fails just as a missing one does.
    std::set<std::string> kinds;
    for (const SkillInfo& s : TableInfo::Skill()->Skills)
      if (s.cls == cls) kinds.insert(s.type);
    Check(kinds == std::set<std::string>{"Basic", "Special", "General"}, At("skills of class", cls));
  }
  const Table_Level* levels = TableInfo::Level();
  ASSERT_TRUE(levels);
  // Must hold before the loop, which indexes 0 to 59 directly.
  ASSERT_EQ(levels->Count(), 60);
  // The record at index i must be level i + 1, so the levels are in order with no gap or repeat.
  for (int i = 0; i < 60; ++i)
    Check(levels->levelInfos[static_cast<std::size_t>(i)].level == i + 1, At("level", i + 1));
  const Table_Event* week = TableInfo::WeeklyEvent();
  const Table_Event* month = TableInfo::monthlyEvent();
  ASSERT_TRUE(week && month);
  EXPECT_EQ(week->Count(), 7);
  EXPECT_EQ(month->Count(), 28);
  for (const Table_Event* cal : {week, month}) {
    auto start = qv::ParseDateTime(cal->startDay);
    auto end = qv::ParseDateTime(cal->endDay);
    // Both dates must parse before they are compared, and the start must be strictly earlier;
    // equal dates fail.
    EXPECT_TRUE(start && end && *start < *end) << cal->startDay << " .. " << cal->endDay;
  }
  const std::set<std::string> kinds = {"gold", "gem", "support", "trinium", "item"};
  for (const Table_Event* cal : {week, month})
    for (const EventInfo& d : cal->EventInfoes)
      for (int k = 0; k < 2; ++k) {
        // Each day has two reward slots. The item id is looked up only where the kind is "item";
        // for the other kinds it is not checked.
        Check(kinds.count(d.type[k]) == 1, At("event reward kind, day", d.day));
        if (d.type[k] == "item") Check(HasItem(d.itemId[k]), At("event item, day", d.day));
      }
  const Table_Coefficient* k = TableInfo::Coefficient();
  ASSERT_TRUE(k);
  EXPECT_GT(k->PhyAttack, 0);
  EXPECT_GT(k->Damage, 0);
  for (const auto& b : broken_) ADD_FAILURE() << b;
}

TEST_F(ShippedTables, EveryReferenceBetweenRecordsResolves) {
  const Table_Item* items = TableInfo::Item();
  const Table_Map* maps = TableInfo::Map();
  const Table_NPC* npcs = TableInfo::NPC();
  const Table_Quest* quests = TableInfo::Quest();
  const Table_Portal* portals = TableInfo::Portal();
  const Table_QuestScript* scripts = TableInfo::QuestScript();
  // Every table used below is required here once, so the loops can dereference them without
  // further checks.
  ASSERT_TRUE(items && maps && npcs && quests && portals && scripts && TableInfo::GameTip() &&
              TableInfo::SetItem() && TableInfo::ItemSplit() && TableInfo::ItemOption() &&
              TableInfo::ItemGrade() && TableInfo::Shop() && TableInfo::CashPackage() && TableInfo::Gacha() &&
              TableInfo::InvenShop() && TableInfo::Transform() && TableInfo::InstantDungeon() &&
              TableInfo::Catacomb() && TableInfo::Recipe() && TableInfo::LevelUpBox() &&
              TableInfo::Minimap());
  // The channel passed here is arbitrary, since the map lookup goes by id alone.
  auto map = [&](int id) { return maps->Item(id, 0) != nullptr; };
  auto npc = [&](int id) { return npcs->Item(id) != nullptr; };
  auto quest = [&](int id) { return quests->Item(id) != nullptr; };
  auto portal = [&](int id) { return portals->Item(id) != nullptr; };
  auto tip = [&](int id) { return TableInfo::GameTip()->Item(id) != nullptr; };

  for (const ItemInfo& i : items->ItemInfoes) {
    // Valid positions are 0 to 17, and -1 stands for an item without one.
    Check(i.equipPos >= -1 && i.equipPos < 18, At("item equipPos", i.id));
    Check(NoneOr(i.setId, TableInfo::SetItem()->Item(i.setId)), At("item setId", i.id));
    Check(NoneOr(i.splitId, TableInfo::ItemSplit()->Item(i.splitId)), At("item splitId", i.id));
    Check(NoneOr(i.tipId, tip(i.tipId)), At("item tipId", i.id));
    for (int o : i.optionId) Check(NoneOr(o, TableInfo::ItemOption()->Item(o)), At("item optionId", i.id));
    // Grade 0 is looked up as grade 1. An armour piece of grade 0 with subtype "None" thus needs
    // the row with key 1 + 10 = 11.
    Check(TableInfo::ItemGrade()->Item(ItemGradeInfo::MakeKey(i, std::max(1, i.grade))) != nullptr,
          At("item grade row", i.id));
    Check(!i.name[0].empty() && !i.name[1].empty(), At("item name", i.id));
  }
  for (const SetItemInfo& s : TableInfo::SetItem()->SetItemInfoes)
    for (const auto& o : s.options)
      Check(NoneOr(o.optionId, TableInfo::ItemOption()->Item(o.optionId)), At("set", s.id));
  for (const ItemSplitGroup& g : TableInfo::ItemSplit()->itemSplitGroups)
    for (const ItemSplitInfo& row : g.splitInfoes)
      for (int m : row.materials) Check(NoneOr(m, HasItem(m)), At("split material of group", g.id));
  for (const RecipeInfo& r : TableInfo::Recipe()->RecipeInfoes) {
    // The result has no exemption for 0, since a recipe must yield something; unused material
    // slots may be 0.
    Check(HasItem(r.resultId), At("recipe result", r.id));
    for (const auto& m : r.materials) Check(NoneOr(m.id, HasItem(m.id)), At("recipe material", r.id));
  }
  for (const LevelUpBoxInfo& b : TableInfo::LevelUpBox()->LevelUpBoxInfoes)
    for (const auto& r : b.rewards) Check(NoneOr(r.itemId, HasItem(r.itemId)), At("level-up box", b.level));
  // Here negative ids as well as 0 count as empty slots, so NoneOr would be too strict.
  for (const ShopInfo& s : TableInfo::Shop()->ShopInfos)
    for (int id : s.item) Check(id <= 0 || HasItem(id), At("shop", s.id));
  // types and values are parallel: values[k] is an item id only where types[k] is "Item", so the
  // other slots are left alone.
  for (const CashPackageInfo& p : TableInfo::CashPackage()->CashPackageInfoes)
    for (std::size_t k = 0; k < p.types.size(); ++k)
      if (p.types[k] == "Item") Check(HasItem(p.values[k]), At("package", p.id));

  // The inventory shop: every entry's target exists; every tab lists entries of Items, unchanged.
  const Table_InvenShop* shop = TableInfo::InvenShop();
  for (const InvenShopItem& e : shop->Items) {
    // The type decides which table the entry's value points into. An unknown type is a failure
    // too, because its target could not be checked.
    if (e.type == "Item") {
      Check(HasItem(e.value), At("shop entry item", e.id));
    } else if (e.type == "Package") {
      Check(TableInfo::CashPackage()->Item(e.value) != nullptr, At("shop entry package", e.id));
    } else if (e.type == "Gacha") {
      Check(TableInfo::Gacha()->Item(e.value) != nullptr, At("shop entry draw", e.id));
    } else {
      Check(false, At("shop entry type", e.id));
    }
  }
  for (const InvenShopCategory& tab : shop->InvenShops)
    for (const InvenShopItem& e : tab.items) {
      // Tabs carry their own copies of the entries while the lookup searches Items. If the copies
      // drifted apart, the tab could show one price or name and the lookup return another, so the
      // three fields are compared.
      const InvenShopItem* listed = shop->Item(e.id);
      Check(listed && listed->price == e.price && listed->value == e.value && listed->name == e.name,
            At("tab entry", e.id));
    }

  for (const QuestInfo& q : quests->Quests) {
    Check(NoneOr(q.reqquest, quest(q.reqquest)), At("quest reqquest", q.id));
    Check(NoneOr(q.linkquest, quest(q.linkquest)), At("quest linkquest", q.id));
    for (int m : {q.startmap, q.progressmap, q.completemap}) Check(NoneOr(m, map(m)), At("quest map", q.id));
    for (int t : {q.starttalk, q.completetalk}) Check(NoneOr(t, scripts->Item(t)), At("quest script", q.id));
    // A target is what its stage's condition names: a portal for a direct move, else an NPC.
    for (int n : {q.starttargetid, q.completetargetid}) Check(NoneOr(n, npc(n)), At("quest target", q.id));
    // The conditions decide what the same field means, and the order of the branches matters: a
    // direct move needs a real portal, so 0 is not accepted, and it is tested before the story
    // case.
    if (q.progresscondition == "MoveMapDirect") {
      Check(portal(q.progresstargetid), At("quest portal", q.id));
    } else if (q.completecondition == "WatchGameStory") {
      // The story replay shows the episodes (1..5) the progress targets name.
      Check(q.progresstargetid >= 1 && q.progresstargetid <= 5, At("quest story episode", q.id));
      // The second episode is optional, so 0 is allowed here but not for the first.
      Check(q.progresssubtargetid >= 0 && q.progresssubtargetid <= 5, At("quest story episode", q.id));
    } else {
      Check(NoneOr(q.progresstargetid, npc(q.progresstargetid)), At("quest target", q.id));
    }
    // For a plain map move the portal sits in the subtarget and may be left at 0.
    if (q.progresscondition == "MoveMap")
      Check(NoneOr(q.progresssubtargetid, portal(q.progresssubtargetid)), At("quest portal", q.id));
    Check(NoneOr(q.transform, TableInfo::Transform()->Item(q.transform)), At("quest transform", q.id));
    for (int id : q.rewarditemid) Check(NoneOr(id, HasItem(id)), At("quest reward", q.id));
  }
  // A closeup of 1 or less is not an NPC id and passes; only larger values are looked up.
  for (const QuestScriptInfo& s : scripts->ScriptInfoes)
    for (const QuestScriptData& line : s.scripts)
      Check(line.closeup <= 1 || npc(line.closeup), At("script close-up", s.id));
  for (const PortalInfo& p : portals->PortalInfos) {
    Check(map(p.mapid), At("portal map", p.id));
    Check(NoneOr(p.reqquest, quest(p.reqquest)), At("portal quest", p.id));
    for (int link : p.portal) Check(NoneOr(link, portal(link)), At("portal link", p.id));
  }
  for (const MapInfo& m : maps->MapInfos) {
    Check(!m.scene.empty() && !m.bgm.empty(), At("map scene and music", m.id));
    Check(NoneOr(m.instantdungeonid, TableInfo::InstantDungeon()->Item(m.instantdungeonid)),
          At("map dungeon", m.id));
  }
  for (const MinimapInfo& m : TableInfo::Minimap()->MinimapInfos) {
    Check(map(m.map), At("minimap map", m.id));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // any type beginning with "Portal" refers to a portal and all others to an NPC.
    bool isPortal = m.mapinfotype.rfind("Portal", 0) == 0;
    Check(isPortal ? portal(m.mapinfottargetid) : npc(m.mapinfottargetid), At("minimap target", m.id));
  }
  for (const NPCInfo& n : npcs->NPCs) {
    // functionid has no meaning of its own; the function name says whether it is a shop or a
    // portal id.
    if (n.function == "Shop") Check(TableInfo::Shop()->Item(n.functionid) != nullptr, At("npc shop", n.id));
    if (n.function == "Portal") Check(portal(n.functionid), At("npc portal", n.id));
    Check(n.skillcount >= 0 && n.skillcount <= 4, At("npc skillcount", n.id));
  }
  for (const InstantDungeonInfo& d : TableInfo::InstantDungeon()->InstantDungeons) {
    // A dungeon needs both its map and its portal, so 0 is not excused for either; its quest and
    // reward slots may be empty.
    Check(map(d.mapid) && portal(d.portalid), At("dungeon map and portal", d.id));
    Check(NoneOr(d.openquest, quest(d.openquest)), At("dungeon quest", d.id));
    for (int id : d.rewarditem) Check(NoneOr(id, HasItem(id)), At("dungeon reward", d.id));
    for (int id : d.randomrewarditem) Check(NoneOr(id, HasItem(id)), At("dungeon random reward", d.id));
  }
  for (const CatacombInfo& c : TableInfo::Catacomb()->CatacombInfos) {
    Check(map(c.mapid) && portal(c.portalid), At("catacomb map and portal", c.id));
    Check(NoneOr(c.rewarditem, HasItem(c.rewarditem)), At("catacomb reward", c.id));
  }
  for (const auto& b : broken_) ADD_FAILURE() << b;
}

// What the detail offers: "Equip" for a position, "Use" without one. Potions and energy packs go in
// their slots; every other consumable and trinium is used or spent, never worn.
TEST_F(ShippedTables, EachItemHasThePositionItsKindHas) {
  constexpr int kPotionSlot = 10;
  constexpr int kEnergySlot = 17;
  for (const ItemInfo& i : TableInfo::Item()->ItemInfoes) {
    // The order of the branches carries the rule. Potions are settled first, so whatever still has
    // slot 10 in the second branch is not a potion, and the third sees only the remaining
    // consumables and trinium, which may have -1 or 17.
    if (i.itemType == "Consumable" && i.subType == "Potion") {
      Check(i.equipPos == kPotionSlot, At("potion outside the potion slot", i.id));
    } else if (i.equipPos == kPotionSlot) {
      Check(false, At("not a potion in the potion slot", i.id));
    } else if (i.itemType == "Consumable" || i.itemType == "Trinium") {
      Check(i.equipPos == -1 || i.equipPos == kEnergySlot, At("a consumable with a worn position", i.id));
    }
  }
  // The demo road's items: the Return Scroll and an elixir are used from the detail.
  for (int used : {407000010, 605000008}) {
    // Asserted because the next line dereferences the record.
    ASSERT_NE(TableInfo::Item()->Item(used), nullptr) << used;
    Check(TableInfo::Item()->Item(used)->equipPos < 0, At("not used", used));
  }
  for (const auto& b : broken_) ADD_FAILURE() << b;
}

// A monster stops at its attack's reach, so the reach is within the attack's hit radius.
TEST_F(ShippedTables, EveryMonsterAttackLandsFromWhereItStops) {
  for (const NPCInfo& n : TableInfo::NPC()->NPCs) {
    if (n.type != "Monster") continue;
    // attackrange and hitrange are parallel, one pair for each attack. Equal values pass; a reach
    // of 3 with a radius of 2 would leave the monster standing where its hit cannot land. The
    // index is added to the failure text to show which attack is wrong.
    for (std::size_t k = 0; k < n.attackrange.size(); ++k)
      Check(n.attackrange[k] <= n.hitrange[k], At(("monster attack " + std::to_string(k)).c_str(), n.id));
  }
  for (const auto& b : broken_) ADD_FAILURE() << b;
}

// The main chain, followed by its links from the first quest: it chooses the alliance before it
// leaves the village, hands a quest in through the story replay, and its last quest hunts what the
// Queen's Nest holds; one quest of the village can be given up from a phase.
TEST_F(ShippedTables, TheChainReachesTheAllianceTheStoryAndTheNestsQueen) {
  const Table_Quest* quests = TableInfo::Quest();
  std::vector<int> chain;
  // Follows linkquest until it is 0 or names no quest. The limit of 64 ends the walk if the links
  // form a loop, which would otherwise never stop.
  for (const QuestInfo* q = quests->Item(1001); q && chain.size() < 64; q = quests->Item(q->linkquest)) {
    chain.push_back(q->id);
    if (q->linkquest == 0) break;
  }
  ASSERT_FALSE(chain.empty());
  // Positions in the chain, not quest ids; -1 means not met yet.
  int alliance = -1, story = -1, leaves = -1;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const QuestInfo* q = quests->Item(chain[k]);
    EXPECT_EQ(q->type, "Main") << q->id;
    // The test for a negative value keeps the first match, so a later quest of the same kind does
    // not move the position.
    if (q->progresscondition == "SelectAlliance" && alliance < 0) alliance = static_cast<int>(k);
    if (q->completecondition == "WatchGameStory" && story < 0) story = static_cast<int>(k);
    // Map 101000 is the village and 0 means no map, so the first quest with any other progress map
    // is where the chain leaves it.
    if (leaves < 0 && q->progressmap != 0 && q->progressmap != 101000) leaves = static_cast<int>(k);
  }
  // Comes before the comparison because a missing alliance step, at -1, would count as earlier
  // than any real position. If the chain never left the village, leaves would be -1 and the
  // comparison would fail.
  ASSERT_GE(alliance, 0) << "no alliance step in the chain";
  EXPECT_LT(alliance, leaves) << "the alliance is chosen in the village";
  EXPECT_GE(story, 0) << "no story replay in the chain";
  const QuestInfo* last = quests->Item(chain.back());
  EXPECT_EQ(last->progressmap, 301010);
  EXPECT_EQ(last->progresscondition, "Hunt");
  // The Queen's Nest holds the young queen (the stand-in's placement).
  EXPECT_EQ(last->progresstargetid, 200101);

  // One matching quest is enough; once set, the flag stays true for the rest of the loop.
  bool phase = false;
  for (const QuestInfo& q : quests->Quests)
    phase = phase || (q.progressphase > 0 && q.startmap == 101000 && q.group <= 2 && q.group != 2);
  EXPECT_TRUE(phase) << "no village quest with a phase that its leave button gives up";
}

}  // namespace
