// The costume window and its pet rows: the tabs' lists, the worn slots, each row's state by its
// pet's time, the rows' requests and the tutorial focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/format.h"
#include "items/costume/wnd_costume.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

constexpr int kPipi = 204000010;
constexpr int kMimi = 204000020;
// Row 2 is the one for kMimi. The tests give the player only that pet, so row 1 serves as the row
// of a pet not owned.
constexpr const char* kRow1 = "Costume_Inven/PetGroup/Contents/Pet_Entry_1";
constexpr const char* kRow2 = "Costume_Inven/PetGroup/Contents/Pet_Entry_2";

class CostumeWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    // The offset is pinned along with the clock, so expiry times compare the same way whatever the
    // machine's time zone.
    qv::WallClock::SetLocalOffsetMinutes(0);
    qv::WallClock::SetFixed(now_);
  }
  void TearDown() override {
    qv::WallClock::UseSystem();
    // Undoes the second of the two global overrides; both have to be lifted before other tests
    // run.
    qv::WallClock::UseMachineOffset();
    ItemsTest::TearDown();
  }
  Wnd_Costume* Open() {
    auto* w = qv::screen::Open<Wnd_Costume>(qv::screen::Source::Wnd("Wnd_Costume"), canvas_, "Wnd_Costume");
    Step();
    return w;
  }
  // Joins an item record and its end of use. PlayerInfo keeps pets in this form, apart from the
  // costume list.
  static MyPetInfo Pet(const std::string& key, int id, const qv::DateTime& expire) {
    return {Item(key, id), expire};
  }
  std::vector<Json> Moves() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("itemmove")) out.push_back(m["data"]);
    return out;
  }
  const qv::DateTime now_ = *qv::DateTime::Make(2026, 12, 29, 12, 0);
};

TEST_F(CostumeWindow, OpensOnThePetsAndEachTabListsOnlyItsPosition) {
  // One item for each tab tried, plus a sword that none of those tabs may list. A tab that
  // filtered too loosely would show more than its single key.
  PlayerInfo::CostumeInven = {Item("bike", 205000010),   Item("suit", 206000010), Item("wings", 207000010),
                              Item("hammer", 208000010), Item("helm", 201080010), Item("sword", 101000010)};
  Wnd_Costume* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown(w->object(), Wnd_Costume::kPetGroup));
  EXPECT_FALSE(Shown(w->object(), Wnd_Costume::kItemGroup));
  struct Case {
    const char* tab;
    std::vector<std::string> keys;
  };
  for (const Case& c : {Case{"Vehicle", {"bike"}}, Case{"SuitCostume", {"suit"}}, Case{"Back", {"wings"}},
                        Case{"WeaponCostume", {"hammer"}}, Case{"Helmet", {"helm"}}}) {
    SCOPED_TRACE(c.tab);
    w->AZ_OnClickTabType(c.tab);
    EXPECT_TRUE(Shown(w->object(), Wnd_Costume::kItemGroup));
    EXPECT_FALSE(Shown(w->object(), Wnd_Costume::kPetGroup));
    auto* grid = w->object()->FindChild(Wnd_Costume::kItemGroup)->GetComponent<UI_InvenScroll>();
    EXPECT_EQ(Keys(grid->m_ItemList), c.keys);
  }
}

TEST_F(CostumeWindow, WornCostumesShowInTheirSlotsAndTheAccessorySlotStaysEmpty) {
  PlayerInfo::Equipments[11] = Item("bike", 205000010);
  PlayerInfo::Equipments[16] = Item("pipi", kPipi);
  // Position 6 is filled as well, yet only the slots for 11 and 16 may show an item. The sword
  // must not turn up in a costume slot.
  PlayerInfo::Equipments[6] = Item("sword", 101000010);
  Wnd_Costume* w = Open();
  ASSERT_NE(w, nullptr);
  for (const Wnd_Costume::Slot& s : Wnd_Costume::kSlots) {
    const bool filled = s.equipPos == 11 || s.equipPos == 16;
    EXPECT_EQ(Shown(w->object(), std::string(s.name) + "/Info"), filled) << s.name;
    EXPECT_EQ(Shown(w->object(), std::string(s.name) + "/Empty_Slot"), !filled) << s.name;
  }
}

TEST_F(CostumeWindow, EachPetRowShowsWhatItsPetAllows) {
  struct Case {
    const char* name;
    double hoursLeft;  // < -1e8: not owned
    bool worn;
    bool time, buy, equip, clear, options;
  };
  const std::vector<Case> cases = {
      {"owned and usable", 51.07, false, true, false, true, false, true},
      {"owned, usable and worn", 51.07, true, true, false, false, true, true},
      {"expiring exactly now", 0, false, false, true, false, false, false},
      {"expired", -5, false, false, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::PetInfo = {Pet("mimi", kMimi, now_.AddHours(c.hoursLeft))};
    // A worn pet is the same record as the one in the pet list, not a copy. The slot is emptied
    // otherwise, as it would still hold the pet from the case before.
    PlayerInfo::Equipments[16] = c.worn ? PlayerInfo::PetInfo[0].Item : nullptr;
    Wnd_Costume* w = Open();
    ASSERT_NE(w, nullptr);
    qv::Object* row = w->object()->FindChild(kRow2);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(TextOf(row, "Name"), Texts::Of(TableInfo::Item()->Item(kMimi)->name));
    EXPECT_EQ(Shown(row, "Useable_Time"), c.time);
    EXPECT_EQ(Shown(row, "Btn_Group/Btn_Buy"), c.buy);
    EXPECT_EQ(Shown(row, "Btn_Group/Btn_Equip"), c.equip);
    EXPECT_EQ(Shown(row, "Btn_Group/Btn_Clear"), c.clear);
    EXPECT_EQ(testsupport::Pressable(row, "Btn_Group/Btn_PetOption"), c.options);
    if (c.time) {
      EXPECT_EQ(TextOf(row, "Useable_Time"), qv::Format(Texts::Get(80727), {2, 3, 4}));
    }
    // The row of a pet not owned keeps its layout and hides the time.
    EXPECT_FALSE(Shown(w->object(), std::string(kRow1) + "/Useable_Time"));
    // Each case opens its own window, so the states seen come from a first draw and not from what
    // an earlier case left.
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(CostumeWindow, PetRowsEquipAndTakeOffOncePerPress) {
  PlayerInfo::PetInfo = {Pet("mimi", kMimi, now_.AddDays(3))};
  Wnd_Costume* w = Open();
  ASSERT_NE(w, nullptr);
  auto* row = w->object()->FindChild(kRow2)->GetComponent<UI_PetEntry>();
  ASSERT_NE(row, nullptr);
  row->AZ_OnClickEquip();
  // The second press comes before any answer, so the row must hold it back. It still reaches the
  // quest system, which is why three calls are counted below although only one move is sent.
  row->AZ_OnClickEquip();
  EXPECT_EQ(Moves(), (std::vector<Json>{{{"keyId", "mimi"}, {"from", "pets"}, {"to", "pet"}}}));
  EXPECT_EQ(CallsOn({"QuestSystem"}).size(), 3u) << "opening, and each equip press";

  // The answer's redraw makes the row usable again.
  net->ClearSent();
  // Plays the part of the server's answer: the pet is now worn, and the redraw releases the row
  // for the next request.
  PlayerInfo::Equipments[16] = PlayerInfo::PetInfo[0].Item;
  w->AZ_SetInventoryItem();
  row->AZ_OnClickClear();
  row->AZ_OnClickClear();
  // "pets" is the list and "pet" the worn slot, so taking off is the equip request with the two
  // ends swapped.
  EXPECT_EQ(Moves(), (std::vector<Json>{{{"keyId", "mimi"}, {"from", "pet"}, {"to", "pets"}}}));

  // Without a pet record or a worn pet nothing is sent.
  net->ClearSent();
  auto* other = w->object()->FindChild(kRow1)->GetComponent<UI_PetEntry>();
  // Leaves nothing to take off, and row 1 has no pet to put on, so both presses below must end
  // without a request.
  PlayerInfo::Equipments[16] = nullptr;
  other->AZ_OnClickEquip();
  other->AZ_OnClickClear();
  EXPECT_TRUE(Moves().empty());
}

TEST_F(CostumeWindow, TheRowsRedrawThemselvesEveryFiveSeconds) {
  PlayerInfo::PetInfo = {Pet("mimi", kMimi, now_.AddMinutes(1))};
  Wnd_Costume* w = Open();
  ASSERT_NE(w, nullptr);
  qv::Object* row = w->object()->FindChild(kRow2);
  EXPECT_TRUE(Shown(row, "Useable_Time"));
  // Moves only the wall clock, 60 s beyond the pet's end. The row notices when its own timer,
  // which runs on game time, next redraws it; 5.5 s is enough for one such round.
  qv::WallClock::Advance(120);
  StepGame(5.5);
  EXPECT_FALSE(Shown(row, "Useable_Time"));
  EXPECT_TRUE(Shown(row, "Btn_Group/Btn_Buy"));
}

TEST_F(CostumeWindow, TheTabFocusReportsAWornVehicleInsteadOfPointingAtTheTab) {
  const std::string tab = "Costume_Inven/Btn_Tabs/Btn_Tab_Vehicle";
  Wnd_Costume* w = Open();
  ASSERT_NE(w, nullptr);
  // Opening the window also calls the quest system, so the journal is emptied to count only what
  // the focus does.
  CallProbe::Journal().clear();
  w->AZ_FocusForCostumeTab(tab);
  Step();
  EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  // The blocker from the first focus is removed by hand, or the later search would find it and say
  // nothing about the second call.
  qv::Object::Destroy(canvas_->FindChild("UIBlocker"));
  Step();
  PlayerInfo::Equipments[11] = Item("bike", 205000010);
  w->AZ_FocusForCostumeTab(tab);
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  // One call over both focuses: the first pointed at the tab without reporting, and the second
  // reported without pointing.
  ASSERT_EQ(CallsOn({"QuestSystem"}).size(), 1u);
  EXPECT_NE(CallsOn({"QuestSystem"})[0].find("EquipVehicle"), std::string::npos);
}

TEST_F(CostumeWindow, TheListFocusScrollsOnlyPastTheSeventhItem) {
  struct Case {
    int index;
    bool scrolled;
  };
  // Indexes count from 0, so 6 is the seventh item, still in view without scrolling, and 9 is the
  // tenth.
  for (const Case c : {Case{6, false}, Case{9, true}}) {
    SCOPED_TRACE(c.index);
    PlayerInfo::CostumeInven.clear();
    // Higher grades first: the one grade-2 vehicle stands at `index`.
    for (int i = 0; i < c.index; ++i) {
      PlayerInfo::CostumeInven.push_back(Item("a" + std::to_string(i), 205000010));
      PlayerInfo::CostumeInven.back()->Grade = 3;
    }
    PlayerInfo::CostumeInven.push_back(Item("z", 205000010));
    PlayerInfo::CostumeInven.back()->Grade = 2;
    Wnd_Costume* w = Open();
    ASSERT_NE(w, nullptr);
    w->AZ_OnClickTabType("Vehicle");
    auto* grid = w->object()->FindChild(Wnd_Costume::kItemGroup)->GetComponent<UI_InvenScroll>();
    // Sent by name with the request as one object. Grade 2 singles out the last item, since the
    // others are grade 3 and share its id.
    w->object()->SendMessage(
        "AZ_FoucsInventoryItem",
        qv::ShareJson(Json{{"SubType", "Vehicle"}, {"Class", 0}, {"Grade", 2}, {"Level", 0}, {"ItemID", 0}}));
    // The focus is given three frames to scroll the list and put up its blocker before either is
    // checked.
    Step(3);
    EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
    // Scrolled to 626, where the grid's own step moves a row on.
    EXPECT_EQ(grid->Offset() != 0 || grid->m_LineIndex != 0, c.scrolled);
    qv::Object::Destroy(canvas_->FindChild("UIBlocker"));
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(CostumeWindow, CloseAndInventoryButtonsLeaveTheRightWindows) {
  for (const bool inventory : {false, true}) {
    SCOPED_TRACE(inventory);
    // Starts hidden, so finding it active afterwards shows that the button brought the menu back.
    // Only closing does so; going to the inventory leaves it hidden.
    qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
    menu->SetActive(false);
    // The detail window stands open beside the costume window and has to go with it, whichever
    // button is used.
    qv::Object::Create("Wnd_ItemDetail_Inventory", canvas_);
    Wnd_Costume* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(testsupport::Press(w->object(), inventory ? "Btn_Inventory" : "Btn_Close"));
    Step();
    EXPECT_EQ(canvas_->FindChild("Wnd_Costume"), nullptr);
    EXPECT_EQ(canvas_->FindChild("Wnd_ItemDetail_Inventory"), nullptr);
    EXPECT_EQ(canvas_->FindChild("Wnd_Inventory") != nullptr, inventory);
    EXPECT_EQ(canvas_->FindChild("Wnd_Equipment") != nullptr, inventory);
    EXPECT_EQ(menu->activeSelf(), !inventory);
    // Clears what this round left, since the next one searches by the same names. The check is
    // needed because the close button opens neither the inventory nor the equipment window.
    for (const char* name : {"Wnd_Inventory", "Wnd_Equipment", "MenuLink"})
      if (qv::Object* o = canvas_->FindChild(name)) qv::Object::Destroy(o);
    Step();
  }
}

}  // namespace
