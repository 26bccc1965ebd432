// The equipment window: its slots, the character panel, the dressed preview and what it leaves
// behind when it goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "engine/physics/layers.h"
#include "items/equipment/preview_model.h"
#include "items/equipment/wnd_equipment.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "support/packed_bundles.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

// Runs the equipment window on a test canvas and reads back what it draws and builds. Input goes
// in through the static PlayerInfo fields, mostly set before the window opens. Open() then shows
// it and lets one step pass. The fixture also supplies the scene the window reaches outside
// itself: a hidden character view that it switches on and off, and a group object that receives
// the preview model. Closing is checked only after a further step or settle, when the destroyed
// objects have gone.
class EquipmentWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below would go on with a half-built scene.
    if (HasFatalFailure()) return;
    qv::Object* panel = qv::Object::Create("Wnd_Panel", canvas_);
    view_ = qv::Object::Create("Character", panel);
    // Hidden at the start, so a test that finds the view active knows the window switched it on.
    view_->SetActive(false);
    // Made without a parent, unlike the panel; the tests look for the preview model among this
    // object's children.
    group_ = qv::Object::Create("ObjectGroup");
  }
  Wnd_Equipment* Open() {
    auto* w =
        qv::screen::Open<Wnd_Equipment>(qv::screen::Source::Wnd("Wnd_Equipment"), canvas_, "Wnd_Equipment");
    Step();
    return w;
  }
  // The defaults of level 1 and grade 1 serve tests where only the id matters.
  static MyItemInfoPtr With(const std::string& key, int id, int level = 1, int grade = 1) {
    MyItemInfoPtr i = Item(key, id);
    i->Level = level;
    i->Grade = grade;
    return i;
  }
  qv::Object* view_ = nullptr;
  qv::Object* group_ = nullptr;
};

// Only one item is worn per case, so at most one slot may be filled and the rest must show their
// empty picture. The ring at index 3 still has to land in the ring slot, which shows that the
// item's table row picks the slot and not its place in Equipments.
TEST_F(EquipmentWindow, EachItemShowsInTheSlotItsRowNames) {
  struct Case {
    const char* name;
    std::size_t index;
    int id;
    const char* slot;  // nullptr: shown nowhere
  };
  const std::vector<Case> cases = {
      {"a vehicle at its own index", 11, 205000010, "Icon_Equip_Vehicle"},
      {"a ring at another index", 3, 301000010, "Icon_Equip_Ring"},
      {"shoulders", 5, 201070010, nullptr},
      {"a costume", 12, 206000010, nullptr},
      {"an item the table lacks", 6, 999, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Equipments is static and outlives the window, so the item of the case before must be cleared
    // or it would fill a second slot.
    PlayerInfo::Equipments = {};
    PlayerInfo::Equipments[c.index] = With("k", c.id);
    Wnd_Equipment* w = Open();
    ASSERT_NE(w, nullptr);
    for (const Wnd_Equipment::Slot& s : Wnd_Equipment::kSlots) {
      qv::Object* slot = w->object()->FindChild(s.name);
      ASSERT_NE(slot, nullptr) << s.name;
      // The test of c.slot comes first because comparing a name with a null pointer is undefined.
      // For the nullptr cases filled is then false for every slot, so an item without a slot must
      // leave the whole window empty.
      const bool filled = c.slot && s.name == c.slot;
      EXPECT_EQ(Shown(slot, "Info"), filled) << s.name;
      EXPECT_EQ(Shown(slot, "Empty_Slot"), !filled) << s.name;
      if (filled) {
        auto* widget = slot->FindChild("Info")->GetComponent<UI_ItemInven>();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->m_MyItemInfo, PlayerInfo::Equipments[c.index]);
        EXPECT_EQ(widget->m_ItemPosition, UI_ItemInven::Equipped);
      }
    }
    // The next case opens a window of the same name, so this one is destroyed and given a step to
    // go.
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(EquipmentWindow, ThePanelShowsLevelNameStatsAndTheAllianceLogo) {
  PlayerInfo::Level = 7;
  PlayerInfo::CharName = "Tess";
  for (const int alliance : {0, 2, 4}) {
    SCOPED_TRACE(alliance);
    PlayerInfo::Alliance = alliance;
    Wnd_Equipment* w = Open();
    ASSERT_NE(w, nullptr);
    // The expected numbers come from the same call the game offers, not from literals, so they
    // follow changes in the tables. Attack is the sum of entries 0 and 2, defence that of 1 and 3,
    // and HP is entry 4 alone.
    const BattleStats stats = PlayerInfo::GetPlayerStats(0, 0, 0, 0, -1);
    qv::Object* o = w->object();
    EXPECT_EQ(TextOf(o, "Stat/Stat_Off/Top/Level"), "Lv.7");
    EXPECT_EQ(TextOf(o, "Stat/Stat_Off/Top/Name"), "Tess");
    EXPECT_EQ(TextOf(o, "Stat/Stat_Off/Top/Icon_HP/HP_Value"), std::to_string(stats[4]));
    EXPECT_EQ(TextOf(o, "Stat/Stat_Off/Top/Icon_Attack/Attack_Value"), std::to_string(stats[0] + stats[2]));
    EXPECT_EQ(TextOf(o, "Stat/Stat_Off/Top/Icon_Defence/Defence_Value"), std::to_string(stats[1] + stats[3]));
    // Of the three values tried, only 2 shows the logo; both 0 and 4 must hide it.
    EXPECT_EQ(Shown(o, "Player_Alliance"), alliance == 2);
    qv::Object::Destroy(o);
    Step();
  }
}

TEST_F(EquipmentWindow, TheCameraStandsByClassAndSex) {
  struct Case {
    int cls, sex;
    qv::Vec3 at;
  };
  // Class 4 and sex 3 lie outside the known pairs and must give the zero vector. The floats are
  // compared exactly, since each position should come back as the very constant listed here.
  for (const Case& c :
       {Case{1, 1, {0, 1.35f, -3.17f}}, Case{1, 2, {0, 1.27f, -2.76f}}, Case{2, 1, {0, 1.2f, -2.72f}},
        Case{2, 2, {0, 1.2f, -2.47f}}, Case{3, 1, {0, 0.98f, -2.2f}}, Case{3, 2, {0, 0.98f, -2.2f}},
        Case{4, 1, {0, 0, 0}}, Case{1, 3, {0, 0, 0}}}) {
    const qv::Vec3 at = preview_model::CameraPosition(c.cls, c.sex);
    EXPECT_TRUE(at.x == c.at.x && at.y == c.at.y && at.z == c.at.z) << c.cls << "/" << c.sex;
  }
}

TEST_F(EquipmentWindow, ThePreviewWearsTheWornPiecesOrTheStarterOnes) {
  ASSERT_TRUE(Global::RegisterAssetBundle("character", testsupport::PackedShipped("character")));
  ASSERT_TRUE(Global::RegisterAssetBundle("items", testsupport::PackedShipped("items")));
  // Class and sex are set before opening because they decide the camera position checked further
  // down: the pair 1 and 1 gives y 1.35 and z -3.17.
  PlayerInfo::Class = 1;
  PlayerInfo::Sex = 1;
  Wnd_Equipment* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(view_->activeSelf());
  // The camera is waited for instead of expected at once, and the model is looked up only when it
  // is there.
  ASSERT_TRUE(StepUntil([&] { return w->m_CharViewCamera.get() != nullptr; }, 5));
  qv::Object* model = group_->FindChild(Wnd_Equipment::kModelName);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model, w->m_CharObject.get());
  EXPECT_EQ(model->layer(), qv::LayerMask::NameToLayer("CharacterView"));
  Settle(0.2);
  auto* armor = model->GetComponentInChildren<ArmorEquip>(true);
  ASSERT_NE(armor, nullptr);
  // This test puts nothing on, so the pieces found at positions 1 to 4 must be the starter ones.
  for (int pos = 1; pos <= 4; ++pos)
    EXPECT_FALSE(armor->m_EquippedArmors[static_cast<std::size_t>(pos)].empty()) << pos;
  EXPECT_FALSE(armor->m_EquippedWeapon[0].get()) << "no weapon worn, none shown";
  const qv::Vec3 at = w->m_CharViewCamera->position();
  EXPECT_NEAR(at.y, 1.35f, 1e-4);
  EXPECT_NEAR(at.z, -3.17f, 1e-4);

  // Going takes the model, the camera and the character view with it.
  w->AZ_OnClick_Back();
  Step();
  EXPECT_EQ(group_->FindChild(Wnd_Equipment::kModelName), nullptr);
  EXPECT_EQ(qv::Object::Find(Wnd_Equipment::kCameraName), nullptr);
  EXPECT_FALSE(view_->activeSelf());
}

// Open() isn't used here because it lets a step pass. The window has to be destroyed in the same
// frame it was opened, before its preview can be finished.
TEST_F(EquipmentWindow, OpenedAndClosedInOneFrameLeavesNothingBehind) {
  ASSERT_TRUE(Global::RegisterAssetBundle("character", testsupport::PackedShipped("character")));
  auto* w =
      qv::screen::Open<Wnd_Equipment>(qv::screen::Source::Wnd("Wnd_Equipment"), canvas_, "Wnd_Equipment");
  ASSERT_NE(w, nullptr);
  qv::Object::Destroy(w->object());
  // Gives work begun at opening time to end after the window has gone; a late result must not
  // create a model or camera that nobody would remove.
  Settle(0.3);
  EXPECT_EQ(group_->FindChild(Wnd_Equipment::kModelName), nullptr);
  EXPECT_EQ(qv::Object::Find(Wnd_Equipment::kCameraName), nullptr);
  EXPECT_FALSE(view_->activeSelf());
}

// Both buttons close the inventory and its detail popup, while the equipment detail popup must
// stay. They differ in the menu: Back brings it up again, and Costume leaves it hidden.
TEST_F(EquipmentWindow, BackAndCostumeCloseTheInventoryAndTheInventoryPopup) {
  for (const bool costume : {false, true}) {
    SCOPED_TRACE(costume);
    qv::Object* menu = qv::Object::Create("MenuLink", canvas_);
    menu->SetActive(false);
    qv::Object::Create("Wnd_Inventory", canvas_);
    qv::Object::Create("Wnd_ItemDetail_Inventory", canvas_);
    qv::Object::Create("Wnd_ItemDetail_Equipment", canvas_);
    Wnd_Equipment* w = Open();
    ASSERT_NE(w, nullptr);
    if (costume) {
      ASSERT_TRUE(testsupport::Press(w->object(), "Btn_Costume"));
    } else {
      ASSERT_TRUE(testsupport::Press(w->object(), "Btn_Back"));
    }
    Step();
    EXPECT_EQ(canvas_->FindChild("Wnd_Equipment"), nullptr);
    EXPECT_EQ(canvas_->FindChild("Wnd_Inventory"), nullptr);
    EXPECT_EQ(canvas_->FindChild("Wnd_ItemDetail_Inventory"), nullptr);
    EXPECT_NE(canvas_->FindChild("Wnd_ItemDetail_Equipment"), nullptr);
    EXPECT_EQ(menu->activeSelf(), !costume);
    // The menu and the surviving popup are removed by hand, otherwise the second round would find
    // the objects of the first.
    qv::Object::Destroy(menu);
    qv::Object::Destroy(canvas_->FindChild("Wnd_ItemDetail_Equipment"));
    Step();
  }
}

// Growth takes a piece of level 5 and passes over one of level 20; combine does the reverse. A
// UIBlocker on the canvas is the sign that a piece got the focus.
TEST_F(EquipmentWindow, TheTutorialFocusFindsTheFirstGradeOnePiece) {
  struct Case {
    bool combine;
    int level;
    bool focused;
  };
  for (const Case c :
       {Case{false, 5, true}, Case{false, 20, false}, Case{true, 20, true}, Case{true, 5, false}}) {
    SCOPED_TRACE(c.level);
    PlayerInfo::Equipments = {};
    PlayerInfo::Equipments[2] = With("g", 201060000, c.level, 1);
    PlayerInfo::Equipments[1] = With("c", 201030010, c.level, 2);  // grade 2: not taken
    Wnd_Equipment* w = Open();
    ASSERT_NE(w, nullptr);
    if (c.combine) {
      w->AZ_FocusItemCombine();
    } else {
      w->AZ_FocusItemGrowth();
    }
    Step();
    EXPECT_EQ(canvas_->FindChild("UIBlocker") != nullptr, c.focused);
    // The blocker hangs on the canvas, not under the window, so it is destroyed separately. Left
    // from the first case, it would make the second, which expects no focus, fail.
    if (qv::Object* b = canvas_->FindChild("UIBlocker")) qv::Object::Destroy(b);
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(EquipmentWindow, ARedrawThatChangesTheShownTextsWritesOneLine) {
  Wnd_Equipment* w = Open();
  ASSERT_NE(w, nullptr);
  // Picks the redraw lines out of the window log, so other lines written there don't disturb the
  // counts.
  const auto redrawn = [] {
    std::vector<std::string> out;
    for (const std::string& line : testsupport::Lines("window"))
      if (line.starts_with("Wnd_Equipment redrawn: ")) out.push_back(line);
    return out;
  };
  // Opening alone writes no such line; only a later redraw with different texts does.
  EXPECT_TRUE(redrawn().empty());
  PlayerInfo::Equipments[6] = With("w", 101000010, 7, 2);
  w->AZ_SetEquipItemInfo();
  ASSERT_EQ(redrawn().size(), 1u);
  EXPECT_NE(redrawn()[0].find("Lv.7"), std::string::npos);
  w->AZ_SetEquipItemInfo();
  EXPECT_EQ(redrawn().size(), 1u) << "the same texts write nothing";
}

}  // namespace
