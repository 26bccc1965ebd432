// The growth windows over loopback, through the real client and the stand-in's item store: a craft
// from the menu grid run on the clock and collected, a piece dismantled into its materials, and
// trinium refined into crystals.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/clock.h"
#include "items/improvement/wnd_combine.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_trinium.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;

constexpr int kRecipe = 406000010;
constexpr int kNecklace = 302000010;  // what the recipe makes
constexpr int kCoat = 203030010;      // the class-3 recruit coat
constexpr int kIronOre = 404000010;   // one of the coat's materials
constexpr int kCrystal1 = 405010020;

class GrowthRoadTest : public RoadTest {
 protected:
  void TearDown() override {
    qv::WallClock::UseSystem();
    RoadTest::TearDown();
  }
  void EnterVillage() {
    SignInAndStart("guest-0303", standin::DemoWorld::NewCharacter("Iris", 3, 2, 2, 3, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() != nullptr && Canvas("MainMenu") != nullptr; }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }
  static int Count(const std::vector<MyItemInfoPtr>& list, int id) {
    int n = 0;
    for (const MyItemInfoPtr& i : list)
      if (i && i->ID == id) n += i->Count;
    return n;
  }
  // The menu grid's button, as the player reaches it from the quick menu.
  void FromMenuGrid(const std::string& button, const std::string& window) {
    // A window closed to the menu grid leaves it open.
    auto grid = [] { return Canvas("MenuLink/Btn_Back") && Canvas("MenuLink")->activeInHierarchy(); };
    if (!grid()) {
      ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
    }
    ASSERT_TRUE(StepUntil(grid, 3));
    Settle(0.6);
    ASSERT_TRUE(Tap(Canvas("MenuLink/" + button)));
    ASSERT_TRUE(StepUntil([&] { return Canvas(window) && Canvas("Wnd_Inventory"); }, 3)) << window;
    Settle(0.5);
  }
  void Confirm() {
    ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Popup_Submit/Btn_Group/Btn_Confirm") != nullptr; }, 2));
    Settle(0.3);
    ASSERT_TRUE(Tap(Canvas("Wnd_Popup_Submit/Btn_Group/Btn_Confirm")));
  }
};

TEST_F(GrowthRoadTest, ACraftADismantlingAndATriniumRefine) {
  qv::WallClock::SetFixed(qv::WallClock::NowUtc());
  EnterVillage();
  if (HasFatalFailure()) return;

  // A craft: the recipe tapped in the inventory, started, run to its end and collected.
  FromMenuGrid("Btn_Combine", "Wnd_Combine");
  if (HasFatalFailure()) return;
  qv::Object* recipe = SlotOf(Carried(kRecipe));
  ASSERT_NE(recipe, nullptr);
  ASSERT_TRUE(Tap(recipe));
  auto* craft = Canvas("Wnd_Combine")->GetComponent<Wnd_Combine>();
  ASSERT_TRUE(StepUntil([&] { return craft->m_MyItemId == kRecipe; }, 2));
  ASSERT_TRUE(Tap(Canvas("Wnd_Combine/Combine/Btn_Combine")));
  Confirm();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::combineItem.has_value(); }, 5));
  EXPECT_EQ(PlayerInfo::Gold, 50000 - 5000);
  EXPECT_EQ(Wnd_Combine::State(), Wnd_Combine::Craft::Running);
  qv::WallClock::Advance(61);
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Combine/Combine/Btn_Receive")->activeInHierarchy(); }, 2));
  ASSERT_TRUE(Tap(Canvas("Wnd_Combine/Combine/Btn_Receive")));
  ASSERT_TRUE(StepUntil([] { return Carried(kNecklace) != nullptr; }, 5)) << "the result in the inventory";
  ASSERT_TRUE(StepUntil([] { return !PlayerInfo::combineItem && !Global::IsEffectShow; }, 5));
  ASSERT_TRUE(StepUntil([&] { return craft->m_MyItemId == 0; }, 5)) << "the window starts again";
  TakeReceived();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Canvas("Wnd_Combine/Btn_Close")));
  ASSERT_TRUE(StepUntil([] { return !Canvas("Wnd_Combine") && !Canvas("Wnd_Inventory"); }, 2));
  Settle(0.5);

  // A dismantling: the recruit coat into its materials.
  FromMenuGrid("Btn_Split", "Wnd_Split");
  if (HasFatalFailure()) return;
  // The grid opened on weapons with their tab's toggle on: the first tap on armour switches.
  ASSERT_TRUE(Tap(Canvas("Wnd_Inventory/Btn_Tab_Armor")));
  Settle(0.3);
  const MyItemInfoPtr coat = Carried(kCoat);
  const int ore = Count(PlayerInfo::Inventory, kIronOre);
  ASSERT_NE(SlotOf(coat), nullptr);
  ASSERT_TRUE(Tap(SlotOf(coat)));
  auto* split = Canvas("Wnd_Split")->GetComponent<Wnd_Split>();
  ASSERT_TRUE(StepUntil([&] { return split->m_MyItemInfo == coat; }, 2));
  ASSERT_TRUE(Tap(Canvas("Wnd_Split/Split/Btn_Split")));
  // The item pushes and the answer may come in separate reads.
  ASSERT_TRUE(StepUntil(
      [&] { return Count(PlayerInfo::Inventory, kIronOre) > ore && split->m_MyItemInfo == nullptr; }, 5));
  EXPECT_EQ(Count(PlayerInfo::Inventory, kIronOre), ore + 2);
  EXPECT_EQ(split->m_MyItemInfo, nullptr) << "the window is empty again";
  EXPECT_EQ(PlayerInfo::Gold, 50000 - 5000 - 400);
  TakeReceived();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(Tap(Canvas("Wnd_Split/Btn_Close")));
  ASSERT_TRUE(StepUntil([] { return !Canvas("Wnd_Split"); }, 2));
  Settle(0.5);

  // A trinium refine: a hundred of the 250 into one grade-1 crystal.
  FromMenuGrid("Btn_Trinium", "Wnd_Trinium");
  if (HasFatalFailure()) return;
  const int crystals = Count(PlayerInfo::TriniumInven, kCrystal1);
  EXPECT_EQ(Canvas("Wnd_Trinium")->GetComponent<Wnd_Trinium>()->m_GemstoneTriniumAmount, 100);
  ASSERT_TRUE(Tap(Canvas("Wnd_Trinium/Btn_Extraction")));
  Confirm();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::TriniumAmount() == 150; }, 5)) << "the answer's trinium";
  EXPECT_EQ(Count(PlayerInfo::TriniumInven, kCrystal1), crystals + 1);
  EXPECT_EQ(LastReceived("refinetrinium")["data"]["count"], 100);
}

}  // namespace
