// The inventory messages: the lists, the slots and who hears of each change.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "items/handlers/inventory_handlers.h"
#include "items_fixture.h"
#include "screen/ui_notice_group_side.h"
#include "settings/auto_options.h"

namespace {

using namespace items_testing;
using EquipPos = Global::EquipPos;

// Returns a reference into the player's equipment, so a test can fill a slot by assignment as well
// as read it.
MyItemInfoPtr& Worn(EquipPos p) {
  return PlayerInfo::Equipments[Global::Index(p)];
}

// Lists the occupied slots as position and key; empty slots are left out. Comparing the whole map
// therefore also catches an item that turned up in a slot it should not be in.
std::map<int, std::string> WornKeys() {
  std::map<int, std::string> out;
  for (std::size_t i = 0; i < PlayerInfo::Equipments.size(); ++i)
    if (PlayerInfo::Equipments[i]) out[static_cast<int>(i)] = PlayerInfo::Equipments[i]->keyId;
  return out;
}

// Delivers server messages and then checks two things: the player's static lists and slots, and
// the calls recorded by probes that stand in for the windows and systems. The order of the
// recorded calls is part of what is tested.
class InventoryHandlers : public ItemsTest {
 protected:
  testsupport::ScreenHarness::Screen Build() const override {
    Screen s;
    // The offer window is replaced by a bare prefab with a probe that answers SetItemInfo, so a
    // test can find the window on the canvas and count how often it was given an item.
    s.uiFiles = {{"Prefab/Wnd/Wnd_Auto_Equip.prefab.json",
                  R"({"name": "Wnd_Auto_Equip", "components": [{"type": "RectTransform"},
                      {"type": "CallProbe", "answers": ["SetItemInfo"]}]})"}};
    return s;
  }
  // Carried: weapon w1, potion p1, vehicle v0, pet pet1; in the bag w2 (a stronger weapon), p2
  // (potions), c1 (a chest); costume v1 (a vehicle); pets pet1 and pet2.
  void Stock() {
    // Replaces the lists and slots whole instead of adding to them, so a looping test can call it
    // before each case to undo the previous one. The crystals are not touched.
    PlayerInfo::Inventory = {Item("w2", 101000120), Item("p2", 300110010, 5), Item("c1", 201030000)};
    PlayerInfo::CostumeInven = {Item("v1", 205000010)};
    PlayerInfo::Equipments = {};
    Worn(EquipPos::Weapon) = Item("w1", 101000010);
    Worn(EquipPos::Potion) = Item("p1", 300110010, 3);
    Worn(EquipPos::Vehicle) = Item("v0", 205000010);
    PlayerInfo::PetInfo = {{Item("pet1", 204000010), {}}, {Item("pet2", 204000010), {}}};
    // The pet slot takes its item from the pet list, where the pet also stays, so a worn pet is in
    // both places. This differs from bag items, which leave their list when worn.
    Worn(EquipPos::Pet) = PlayerInfo::PetInfo[0].Item;
  }
};

// Each case starts from the same stock, delivers one "itemmove" answer and compares both lists,
// the worn slots and the calls. The lists are compared in order, because an item that is taken off
// goes to the end.
TEST_F(InventoryHandlers, MovesFollowTheAnswerAndTellTheSlotsAndTheDresser) {
  struct Case {
    const char* name;
    Json answer;
    std::vector<std::string> inventory, costumes;
    std::map<int, std::string> worn;
    std::vector<std::string> calls;  // on the dresser, the quick slots and the quest system
  };
  const std::vector<std::string> bag = {"w2", "p2", "c1"};
  const std::map<int, std::string> carried = {{6, "w1"}, {10, "p1"}, {11, "v0"}, {16, "pet1"}};
  // The expected slots as a change to the carried ones: a key replaces the slot's item and an
  // empty key clears the slot. For example, {{10, ""}} leaves positions 6, 11 and 16.
  auto with = [&carried](std::map<int, std::string> change) {
    std::map<int, std::string> out = carried;
    for (auto& [pos, key] : change) {
      if (key.empty()) {
        out.erase(pos);
      } else {
        out[pos] = key;
      }
    }
    return out;
  };
  // Builds accepted answers only; the refused answer and the one without a key are written out in
  // the table.
  auto move = [](const char* key, const char* from, const char* to) {
    return Json{{"result", true}, {"keyId", key}, {"from", from}, {"to", to}};
  };
  // An accepted answer can still move nothing: an unknown slot, a key that the source list lacks,
  // or a slot holding another item leaves the stock as it was. Where something moves, putting an
  // item on ends in AZ_EquipItem and taking it off in AZ_UnEquipItem, with the potion slot told
  // before the dresser. Replacing a worn weapon gives a single equip call and no separate removal.
  const std::vector<Case> cases = {
      {"a stronger weapon: the old one goes to the end, only the new one is dressed",
       move("w2", "inventory", "weapon"),
       {"p2", "c1", "w1"},
       {"v1"},
       with({{6, "w2"}}),
       {"CharacterManager.AZ_EquipItem"}},
      {"potions into their slot",
       move("p2", "inventory", "potion"),
       {"w2", "c1", "p1"},
       {"v1"},
       with({{10, "p2"}}),
       {R"(Potion.AZ_SetPotion {"ItemKeyID":"p2","ItemID":300110010,"ItemCount":5})",
        "CharacterManager.AZ_EquipItem"}},
      {"potions out of their slot",
       move("p1", "potion", "inventory"),
       {"w2", "p2", "c1", "p1"},
       {"v1"},
       with({{10, ""}}),
       {"Potion.AZ_HPPotionRemove p1", "CharacterManager.AZ_UnEquipItem"}},
      {"\"shoulder\" is position 5",
       move("c1", "inventory", "shoulder"),
       {"w2", "p2"},
       {"v1"},
       with({{5, "c1"}}),
       {"CharacterManager.AZ_EquipItem"}},
      {"\"shoulders\" is position 5 too",
       move("c1", "inventory", "shoulders"),
       {"w2", "p2"},
       {"v1"},
       with({{5, "c1"}}),
       {"CharacterManager.AZ_EquipItem"}},
      {"a slot no one knows", move("c1", "inventory", "hat"), bag, {"v1"}, carried, {}},
      {"a key no list holds", move("zz", "inventory", "chest"), bag, {"v1"}, carried, {}},
      {"a costume into its slot, the old one back to the costumes",
       move("v1", "costumeInven", "vehicle"),
       bag,
       {"v0"},
       with({{11, "v1"}}),
       {"CharacterManager.AZ_EquipItem",
        R"(QuestSystem.AZ_QuestProgressCheck {"progresscondition":"EquipVehicle","TargetID":0,"SubTargetID":0,"Count":1})"}},
      {"a costume taken off goes to the costumes",
       move("v0", "vehicle", "costumeInven"),
       bag,
       {"v1", "v0"},
       with({{11, ""}}),
       {"CharacterManager.AZ_UnEquipItem"}},
      {"another pet worn; the list of pets stays",
       move("pet2", "pets", "pet"),
       bag,
       {"v1"},
       with({{16, "pet2"}}),
       {"CharacterManager.AZ_EquipItem"}},
      {"a pet taken off is in no other list",
       move("pet1", "pet", "pets"),
       bag,
       {"v1"},
       with({{16, ""}}),
       {"CharacterManager.AZ_UnEquipItem"}},
      {"a slot holding another item", move("w2", "weapon", "inventory"), bag, {"v1"}, carried, {}},
      {"a refused move",
       {{"result", false}, {"keyId", "w2"}, {"from", "inventory"}, {"to", "weapon"}},
       bag,
       {"v1"},
       carried,
       {}},
      {"an answer without its key",
       {{"result", true}, {"from", "inventory"}, {"to", "weapon"}},
       bag,
       {"v1"},
       carried,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The stock is renewed and the journal emptied before the message, so neither lists nor calls
    // of the previous case count.
    Stock();
    CallProbe::Journal().clear();
    net->Deliver("itemmove", c.answer);
    EXPECT_EQ(Keys(PlayerInfo::Inventory), c.inventory);
    EXPECT_EQ(Keys(PlayerInfo::CostumeInven), c.costumes);
    EXPECT_EQ(WornKeys(), c.worn);
    // Pets are never moved out of their list, so it keeps its two entries in every case.
    EXPECT_EQ(PlayerInfo::PetInfo.size(), 2u);
    // The journal is narrowed to these four receivers, because an accepted move also redraws
    // windows, which the redraw test covers.
    EXPECT_EQ(CallsOn({"CharacterManager", "Potion", "EnergyPack", "QuestSystem"}), c.calls);
  }
}

// The automatic option's "on" for a pack put on is asked once, whether a window hides the slot or
// not, and the local state waits for the server's answer.
TEST_F(InventoryHandlers, APackPutOnWithTheAutomaticOptionAsksForOnWhateverTheSlotShows) {
  // The "shown" and "hidden" cases differ only in whether the slot's parent is active, and both
  // expect one request. Without the automatic option nothing is sent.
  const struct {
    const char* what;
    bool automatic, shown;
    std::size_t asked;
  } cases[] = {{"shown", true, true, 1}, {"hidden", true, false, 1}, {"no automatic option", false, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Stock();
    PlayerInfo::Inventory.push_back(Item("e1", 620000000, 2));
    AutoOptions::EnergyPackAuto = c.automatic;
    // This flag is static, so it is cleared for each case; otherwise the final check could read a
    // value left by an earlier one.
    Global::IsEnergyPackOn = false;
    pack->object()->parent()->SetActive(c.shown);
    // Requests sent earlier are dropped, so the count below belongs to this move alone.
    net->ClearSent();
    net->Deliver("itemmove",
                 {{"result", true}, {"keyId", "e1"}, {"from", "inventory"}, {"to", "energypack"}});
    ASSERT_NE(Worn(EquipPos::EnergyPack), nullptr);
    EXPECT_EQ(net->Sent("energypack").size(), c.asked);
    // Without a request the list is empty, so its first entry may only be read when one is
    // expected.
    if (c.asked) {
      EXPECT_EQ(net->Sent("energypack")[0]["data"]["on"], true);
    }
    EXPECT_FALSE(Global::IsEnergyPackOn);
  }
}

// Checks the redraws apart from the move itself, by comparing the complete journal: the order
// counts, and an extra call would fail too.
TEST_F(InventoryHandlers, EveryAcceptedMoveRedrawsTheScreensInOrder) {
  Window("Wnd_Inventory", {"AZ_SetInventoryItem"});
  Window("Wnd_Equipment", {"AZ_SetEquipItemInfo"});
  Window("Wnd_Costume", {"AZ_SetEquipItemInfo", "AZ_SetInventoryItem"});
  Stock();
  // The key "zz" is in no list, so nothing moves. The answer is still accepted, and that alone
  // triggers the redraws.
  net->Deliver("itemmove", {{"result", true}, {"keyId", "zz"}, {"from", "inventory"}, {"to", "weapon"}});
  const std::vector<std::string> redraws = {
      "PlayerInfo.AZ_SetPlayerInfo",
      R"(Wnd_Inventory.AZ_SetInventoryItem {"SubType":"null","Class":0,"Grade":0,"Level":0,"ItemID":0})",
      "Wnd_Equipment.AZ_SetEquipItemInfo",
      "Wnd_Costume.AZ_SetEquipItemInfo",
      "Wnd_Costume.AZ_SetInventoryItem",
      "Btn_Quick_Vehicle.AZ_SetIcon"};
  EXPECT_EQ(CallProbe::Journal(), redraws);
  // A hidden inventory or equipment window is not.
  CallProbe::Journal().clear();
  // The windows still exist but are inactive, so the second message shows that activity is checked
  // and not just presence.
  canvas_->FindChild("Wnd_Inventory")->SetActive(false);
  canvas_->FindChild("Wnd_Equipment")->SetActive(false);
  net->Deliver("itemmove", {{"result", true}, {"keyId", "zz"}, {"from", "inventory"}, {"to", "weapon"}});
  EXPECT_EQ(CallsOn({"Wnd_Inventory", "Wnd_Equipment"}), std::vector<std::string>{});
}

// The offer and the mark follow different rules. A usable weapon that is exactly as strong as the
// worn one (10 against 10) sets the mark but is not offered, while 50 against 10 does both. An
// item for another class, or one that is not worn, does neither.
TEST_F(InventoryHandlers, ANewItemOffersItselfWhenItIsStrongerAndUsable) {
  // The notice group has to be on the canvas before the cases run, since the loop below clears its
  // list through Find().
  for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu"})
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
  struct Case {
    const char* name;
    Json item;
    MyItemInfoPtr worn;  // in the new item's slot
    bool offer, mark;
  };
  const std::vector<Case> cases = {
      {"own weapon, empty slot", Wire("n", 101000010), nullptr, true, true},
      {"own weapon, exactly as strong", Wire("n", 101000010, 1, 10), Item("w", 101000010, 1, 10), false,
       true},
      {"own weapon, stronger", Wire("n", 101000010, 1, 50), Item("w", 101000010, 1, 10), true, true},
      {"any class's helmet", Wire("n", 201080010), nullptr, true, true},
      {"another class's weapon", Wire("n", 103000010), nullptr, false, false},
      {"a consumable", Wire("n", 300110010), nullptr, false, false},
      {"an abrasive", Wire("n", 401000010), nullptr, false, false},
      {"a recruit chest", Wire("n", 201030010), nullptr, false, false},
      {"an id the table lacks", Wire("n", 999), nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::Inventory.clear();
    PlayerInfo::Equipments = {};
    // The slot for the worn item comes from the new item's table row, so both compete for the same
    // position. The id 999 has no row, hence the check before using it.
    const ItemInfo* row = TableInfo::Item()->Item(c.item["id"].get<int>());
    if (row && c.worn) PlayerInfo::Equipments[static_cast<std::size_t>(row->equipPos)] = c.worn;
    // The mark, the notice list and the journal would otherwise keep the result of the previous
    // case.
    mark->SetActive(false);
    UI_NoticeGroupSide::Find()->m_NoticeSideList.clear();
    CallProbe::Journal().clear();
    net->Deliver("itemadd", {{"result", true}, {"item", c.item}});
    // The item is stored whatever its kind, even when the table has no row for its id; only the
    // offer and the mark depend on the row.
    ASSERT_EQ(Keys(PlayerInfo::Inventory), std::vector<std::string>{"n"});
    EXPECT_EQ(items->received.back().name, "AZ_OnAddItem");
    // One quest check goes out per added item, including those that are never offered.
    EXPECT_EQ(CallsOn({"QuestSystem"}).size(), 1u);
    qv::Object* offer = canvas_->FindChild("Wnd_Auto_Equip");
    EXPECT_EQ(offer != nullptr, c.offer);
    if (offer) {
      EXPECT_EQ(offer->GetComponent<CallProbe>()->Count("SetItemInfo"), 1u);
      EXPECT_EQ(qv::RectTransform::Of(offer)->anchoredPosition(), qv::Vec2(348, -88));
      EXPECT_EQ(UI_NoticeGroupSide::Find()->m_NoticeSideList.size(), 1u);
      // The offer is removed before the next case, which would otherwise find this one on the
      // canvas and take it for its own.
      qv::Object::Destroy(offer);
      Step();
    }
    EXPECT_EQ(mark->activeSelf(), c.mark);
  }
}

// The steps build on one stock: updates first, then removals that run one after another without
// restocking.
TEST_F(InventoryHandlers, RemovalsAndUpdatesFindTheirRecord) {
  Stock();
  auto* detail = Window("Wnd_ItemDetail_Inventory", {"AZ_ResetItemInfo"});
  // Three options are set so that an update carrying two can show what happens to the third: the
  // ids 5, 6, 7 become 8, 9, 7.
  PlayerInfo::Inventory[1]->Options = {MyItemOption{5, 1}, MyItemOption{6, 2}, MyItemOption{7, 3}};
  Json update = Wire("p2", 300110010, 2);
  update["options"] = Json::array({{{"id", 8}, {"value", 4}}, {{"id", 9}, {"value", 5}}});
  net->Deliver("itemupdate", {{"result", true}, {"item", update}});
  const MyItemInfo& p2 = *PlayerInfo::Inventory[1];
  EXPECT_EQ(p2.Count, 2);
  EXPECT_EQ(p2.Options[0]->ID, 8);
  EXPECT_EQ(p2.Options[2]->ID, 7) << "an option past the list stays";
  // The previous count is taken before the record changes: the stack goes from 5 to 2, so
  // prevCount is 5 and isAdded is false.
  EXPECT_EQ(
      items->calls.back(),
      R"(AZ_OnUpdateItem {"ItemKeyID":"p2","itemID":300110010,"ItemCount":2,"ItemGrade":1,"prevCount":5,"isAdded":false})");
  // The quest check is sent although the stack shrank, with the item's table id as the sub target
  // and a count of 1.
  EXPECT_EQ(
      quests->calls.back(),
      R"(AZ_QuestProgressCheck {"progresscondition":"GetItem","TargetID":0,"SubTargetID":300110010,"Count":1})");
  EXPECT_EQ(detail->Count("AZ_ResetItemInfo"), 1u);
  // A worn item and a costume are found too; a raised stack is an addition.
  net->Deliver("itemupdate", {{"result", true}, {"item", Wire("p1", 300110010, 9)}});
  // The worn potions go from 3 to 9, which is reported as an addition.
  EXPECT_EQ(Worn(EquipPos::Potion)->Count, 9);
  EXPECT_NE(items->calls.back().find(R"("isAdded":true)"), std::string::npos);
  net->Deliver("itemupdate", {{"result", true}, {"item", Wire("v1", 205000010, 1, 10, 4)}});
  EXPECT_EQ(PlayerInfo::CostumeInven[0]->Level, 4);
  // Unknown keys and malformed records change nothing.
  const std::size_t updates = items->Count("AZ_OnUpdateItem");
  net->Deliver("itemupdate", {{"result", true}, {"item", Wire("zz", 1)}});
  Json partial = Wire("p2", 300110010, 7);
  partial.erase("count");
  net->Deliver("itemupdate", {{"result", true}, {"item", partial}});
  EXPECT_EQ(items->Count("AZ_OnUpdateItem"), updates);
  EXPECT_EQ(PlayerInfo::Inventory[1]->Count, 2);

  struct Removal {
    const char* key;
    std::vector<std::string> inventory;
    bool unequipped;
    const char* call;
  };
  // The "ItemID" in the notice carries a position, not a table id: "p2" is at index 1 of the bag,
  // "w1" is in worn slot 6, and -1 means not found. After the first removal the bag stays "w2",
  // "c1" for the rest.
  const Removal removals[] = {
      {"p2", {"w2", "c1"}, false, R"(AZ_OnRemoveItem {"ItemKeyID":"p2","ItemID":1})"},
      {"w1", {"w2", "c1"}, true, R"(AZ_OnRemoveItem {"ItemKeyID":"w1","ItemID":6})"},
      {"zz", {"w2", "c1"}, false, R"(AZ_OnRemoveItem {"ItemKeyID":"zz","ItemID":-1})"},
      {"v1",
       {"w2", "c1"},
       false,
       R"(AZ_OnRemoveItem {"ItemKeyID":"v1","ItemID":-1})"},  // costumes aren't searched
  };
  for (const Removal& r : removals) {
    SCOPED_TRACE(r.key);
    // The probe's count keeps growing across the cases, so the difference is compared instead of
    // the total.
    const std::size_t unequips = characters->Count("AZ_UnEquipItem");
    net->Deliver("itemremove", {{"result", true}, {"keyId", r.key}});
    EXPECT_EQ(Keys(PlayerInfo::Inventory), r.inventory);
    EXPECT_EQ(characters->Count("AZ_UnEquipItem") - unequips, r.unequipped ? 1u : 0u);
    // The notice is sent even when the key was not found, and it must be the latest call on the
    // probe.
    EXPECT_EQ(items->calls.back(), r.call);
  }
  EXPECT_EQ(Worn(EquipPos::Weapon), nullptr);
}

// A record may have too much or too little: extra options are cut off and the rest is stored,
// while a record without its key is not stored at all.
TEST_F(InventoryHandlers, RecordsAreBoundedAndMalformedOnesStoreNothing) {
  Json many = Wire("n", 301000010);
  many["options"] = Json::array();
  for (int i = 1; i <= 5; ++i) many["options"].push_back({{"id", i}, {"value", i}});
  net->Deliver("itemadd", {{"result", true}, {"item", many}});
  ASSERT_EQ(PlayerInfo::Inventory.size(), 1u);
  EXPECT_EQ(PlayerInfo::Inventory[0]->Options[2]->ID, 3) << "the first three are kept";
  Json noKey = Wire("m", 301000010);
  // Three messages follow that must add nothing: one without a key, one that was refused, and one
  // that is an array instead of an object. The bag and the number of notices both stay at 1.
  noKey.erase("keyId");
  net->Deliver("itemadd", {{"result", true}, {"item", noKey}});
  net->Deliver("itemadd", {{"result", false}, {"item", Wire("f", 301000010)}});
  net->Deliver("itemadd", Json::array());
  EXPECT_EQ(PlayerInfo::Inventory.size(), 1u);
  EXPECT_EQ(items->Count("AZ_OnAddItem"), 1u);
}

// The message is the bare list of pets without a result field, and an accepted list takes the
// place of the old one instead of being added to it.
TEST_F(InventoryHandlers, PetsAreReplacedWholeAndBounded) {
  auto* costume = Window("Wnd_Costume", {"AZ_SetEquipItemInfo", "AZ_SetInventoryItem"});
  auto pet = [](const std::string& key, const char* expire) {
    Json item = Wire(key, 204000010);
    // The records carry no options, and the pets are stored nevertheless.
    item.erase("options");
    return Json{{"item", item}, {"expire", expire}};
  };
  net->Deliver("petinfo", Json::array({pet("a", "2027-01-02 03:04:05"), pet("b", "2027-02-01 00:00:00")}));
  ASSERT_EQ(PlayerInfo::PetInfo.size(), 2u);
  EXPECT_EQ(PlayerInfo::PetInfo[0].Item->keyId, "a");
  // The hour is checked to show that the time part of the date is read too, not just the day.
  EXPECT_EQ(PlayerInfo::PetInfo[0].Expire.hour, 3);
  EXPECT_EQ(costume->Count("AZ_SetEquipItemInfo"), 1u);
  // A list with a date that does not read changes nothing; past 64 the rest are dropped.
  net->Deliver("petinfo", Json::array({pet("c", "someday")}));
  EXPECT_EQ(PlayerInfo::PetInfo.size(), 2u);
  Json lots = Json::array();
  // Seventy pets are more than the list may hold, so the size must stop at kMaxPets.
  for (int i = 0; i < 70; ++i) lots.push_back(pet("p" + std::to_string(i), "2027-01-01 00:00:00"));
  net->Deliver("petinfo", lots);
  EXPECT_EQ(PlayerInfo::PetInfo.size(), inventory_handlers::kMaxPets);
  // A null message empties the list, unlike the list with the unreadable date above, which left it
  // alone.
  net->Deliver("petinfo", nullptr);
  EXPECT_TRUE(PlayerInfo::PetInfo.empty());
}

// Crystals and costumes have messages of their own, each with the record under its own name,
// "trinium" or "costume", but they report through the same item notices as the bag.
TEST_F(InventoryHandlers, CrystalsAndCostumesKeepTheirOwnLists) {
  Stock();
  Worn(EquipPos::SuitCostume) = Item("s1", 206000010);
  // The worn suit is put into the costume list as well, so its removal has two places to clear.
  PlayerInfo::CostumeInven.push_back(Worn(EquipPos::SuitCostume));
  net->Deliver("triniumadd", {{"result", true}, {"trinium", Wire("t1", 405010010, 3)}});
  // The same key is sent again with a count of 8 in place of 3, which must change the existing
  // record and not add a second one.
  net->Deliver("triniumupdate", {{"result", true}, {"trinium", Wire("t1", 405010010, 8)}});
  ASSERT_EQ(Keys(PlayerInfo::TriniumInven), std::vector<std::string>{"t1"});
  EXPECT_EQ(PlayerInfo::TriniumInven[0]->Count, 8);
  net->Deliver("triniumremove", {{"result", true}, {"keyId", "t1"}});
  EXPECT_TRUE(PlayerInfo::TriniumInven.empty());
  net->Deliver("costumeadd", {{"result", true}, {"costume", Wire("k1", 207000010)}});
  EXPECT_EQ(Keys(PlayerInfo::CostumeInven), (std::vector<std::string>{"v1", "s1", "k1"}));
  // Two additions, one crystal and one costume, and so far one removal, that of the crystal.
  EXPECT_EQ(items->Count("AZ_OnAddItem"), 2u);
  EXPECT_EQ(items->Count("AZ_OnRemoveItem"), 1u);
  EXPECT_TRUE(CallsOn({"QuestSystem"}).empty()) << "crystals and costumes count for no quest";
  // A removed costume leaves its list and the slot holding it; a bare message is ignored.
  net->Deliver("costumeremove", nullptr);
  // The key is valid, but the result field is absent, so the list keeps its three costumes until
  // the accepted message below arrives.
  net->Deliver("costumeremove", {{"keyId", "s1"}});
  EXPECT_EQ(PlayerInfo::CostumeInven.size(), 3u);
  net->Deliver("costumeremove", {{"result", true}, {"keyId", "s1"}});
  EXPECT_EQ(Keys(PlayerInfo::CostumeInven), (std::vector<std::string>{"v1", "k1"}));
  EXPECT_EQ(Worn(EquipPos::SuitCostume), nullptr);
  // Clearing the slot also has to undress the character, once.
  EXPECT_EQ(characters->Count("AZ_UnEquipItem"), 1u);
}

// Covers the small messages that set a single value and tell one widget about it. The first two,
// "intensionsolution" and "energypack", carry no result field.
TEST_F(InventoryHandlers, SwitchesGaugesAndMining) {
  auto* intension = Window("Wnd_Intension", {"AZ_OnSolutionChange"});
  net->Deliver("intensionsolution", {{"solution", 40}});
  EXPECT_EQ(PlayerInfo::IntensionSolution, 40);
  EXPECT_EQ(intension->Count("AZ_OnSolutionChange"), 1u);
  net->Deliver("energypack", {{"on", true}});
  EXPECT_EQ(pack->calls.back(), "AZ_SetState true");
  // The widget is destroyed and a step run, so the next message arrives with nothing left to show
  // the state.
  qv::Object::Destroy(pack->object());
  Step();
  net->Deliver("energypack", {{"on", true}});
  EXPECT_TRUE(Global::IsEnergyPackOn) << "without the widget the state is still kept";
  // Mining: under one unit no number over the character, but the count and the toast.
  PlayerInfo::BindTrinium = 1000;
  // The toast shows both kinds of trinium together, 1000 bound plus 234 from the message, as "
  // 1,234" with its leading space. The stored count stays the 234 that the server sent.
  net->Deliver("collect", {{"result", true}, {"keyId", "n1"}, {"amount", 0.6}, {"charTrinium", 234}});
  EXPECT_EQ(PlayerInfo::Trinium, 234);
  EXPECT_EQ(goods->Count("AZ_SetGoodsInfo"), 1u);
  qv::Object* toast = canvas_->FindChild("currentTrinium");
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(testsupport::TextOf(toast, "Text"), " 1,234");
  EXPECT_EQ(testsupport::SpriteOf(toast, "Icon"), "Icon/Mark/Icon_Trinium.png");
  // The toast has to be the last child of the canvas, after the objects that were already there.
  EXPECT_EQ(canvas_->children().back(), toast);
  // The toast removes itself, and 2.1 seconds of game time are enough for that.
  StepGame(2.1);
  EXPECT_EQ(canvas_->FindChild("currentTrinium"), nullptr);
}

// Messages can arrive while there is no canvas, so the handlers must update the player's data
// without relying on a window or a probe.
TEST_F(InventoryHandlers, OutsideAZoneOnlyTheListsChange) {
  qv::Object::Destroy(canvas_);
  Step();
  // The journal is emptied after the canvas is gone, so the final check concerns the three
  // messages below and nothing recorded before them.
  CallProbe::Journal().clear();
  net->Deliver("itemadd", {{"result", true}, {"item", Wire("n", 101000010)}});
  net->Deliver("itemremove", {{"result", true}, {"keyId", "zz"}});
  // This message has no "keyId", yet the new total of 7 is still taken over.
  net->Deliver("collect", {{"result", true}, {"amount", 3}, {"charTrinium", 7}});
  EXPECT_EQ(Keys(PlayerInfo::Inventory), std::vector<std::string>{"n"});
  EXPECT_EQ(PlayerInfo::Trinium, 7);
  EXPECT_TRUE(CallProbe::Journal().empty());
}

}  // namespace
