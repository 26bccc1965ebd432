// The crafting window over a fixed device clock: the finish-now price and the time text, the three
// states and their buttons, the materials' counts, the boxes and requests, a refused finish and the
// collected result in the received-items list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/craft_clock.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "items/improvement/wnd_combine.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

constexpr int kRecipe = 406000010;  // 5 mana dust and 1 crystal ore, 5,000 gold, 60 s
constexpr int kManaDust = 404000020;
constexpr int kCrystalOre = 404000030;

// The received-items list as a probe, so the craft's result can be seen handed over.
testsupport::UiFiles ReceivedList() {
  // A minimal prefab filed under the real window's path, so that opening the list yields a
  // CallProbe which records AZ_SetCombineItem in the journal.
  const Json templ = {
      {"name", "Wnd_Package_Item"},
      {"layer", 5},
      {"components", Json::array({{{"type", "CallProbe"}, {"answers", {"AZ_SetCombineItem"}}}})}};
  return {{"Prefab/Wnd/Wnd_Package_Item.prefab.json", templ.dump()}};
}

class CombineWindow : public ItemsTest {
 protected:
  // The harness takes the screen's description from here, so the probe's prefab is in place before
  // a test opens anything.
  Screen Build() const override { return {.uiFiles = ReceivedList()}; }
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    // With the clock fixed, remaining times change only when a test advances it, and the expected
    // texts and prices can be exact.
    qv::WallClock::SetFixed(qv::DateTime{2026, 12, 29, 3, 0, 0});
    PlayerInfo::Gold = 100000;
    // Exactly what one craft uses, with gold to spare, so a test can block the start by taking a
    // single item away.
    PlayerInfo::Inventory = {Item("d", kManaDust, 5), Item("o", kCrystalOre, 1), Item("r", kRecipe)};
  }
  void TearDown() override {
    // The fixed clock is global and would otherwise carry over into later tests.
    qv::WallClock::UseSystem();
    ItemsTest::TearDown();
  }
  // The recipe is set before the first frame, which draws the window from it. 0 means opened
  // without a recipe. Returns null when the window does not open.
  Wnd_Combine* Open(int recipe = 0) {
    auto* w = qv::screen::Open<Wnd_Combine>(qv::screen::Source::Wnd("Wnd_Combine"), canvas_, "Wnd_Combine");
    if (!w) return nullptr;
    w->m_MyItemId = recipe;
    Step();
    return w;
  }
  // The end is counted from the fixed local time, so a negative value gives a craft that is
  // already done.
  static void Craft(double secondsLeft) {
    PlayerInfo::combineItem = CombineItem{kRecipe, qv::WallClock::NowLocal().AddSeconds(secondsLeft)};
  }
  // Tells whether the button accepts presses, which is separate from being shown. The path must
  // exist, as the result of the search is used unchecked.
  static bool Usable(Wnd_Combine* w, const char* path) {
    return w->object()->FindChild(path)->GetComponent<qv::Button>()->interactable();
  }
  static float Gauge(Wnd_Combine* w) {
    return w->object()->FindChild("Combine/Limited_Time_Gage")->GetComponent<qv::Slider>()->value();
  }
};

// The price is 10 plus 10 for each full 30 seconds left: 29 s costs 10, 30 s costs 20, and 3600 s
// costs 10 + 120 * 10 = 1210. The text does not turn hours into days, so 25 hours stay 25; it
// writes zero parts out and treats a negative time as zero.
TEST(CraftClockTest, TheFinishNowPriceAndTheTimeText) {
  const std::pair<double, int> prices[] = {{29, 10}, {30, 20}, {59, 20}, {60, 30}, {3600, 1210}};
  for (const auto& [seconds, gems] : prices) EXPECT_EQ(craft_clock::FinishNowPrice(seconds), gems) << seconds;
  const std::pair<double, const char*> texts[] = {{3600 + 40 * 60 + 5, "1시간 40분 5초"},
                                                  {25 * 3600, "25시간 0분 0초"},
                                                  {90, "0시간 1분 30초"},
                                                  {-3, "0시간 0분 0초"}};
  for (const auto& [seconds, text] : texts) EXPECT_EQ(craft_clock::TimeText(seconds), text) << seconds;
}

TEST_F(CombineWindow, TheStatesShowTheirButtonAndFollowTheClock) {
  // No craft: the start button, the recipe's own time.
  Wnd_Combine* w = Open(kRecipe);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Combine"));
  EXPECT_FALSE(Shown(w->object(), "Combine/Btn_Instant"));
  EXPECT_FALSE(Shown(w->object(), "Combine/Btn_Receive"));
  EXPECT_TRUE(Usable(w, "Combine/Btn_Combine"));
  EXPECT_EQ(TextOf(w->object(), "Combine/Btn_Combine/Array/Price"), "5,000");
  EXPECT_EQ(TextOf(w->object(), "Combine/Deco_Title/Recipe_Name"),
            Texts::Of(TableInfo::Item()->Item(kRecipe)->name));
  EXPECT_TRUE(Shown(w->object(), "Combine/Result_Item"));
  EXPECT_TRUE(Usable(w, "Combine/Recipe_Slot/Btn_Item_Out"));
  // The first window is removed, and a frame run, before another is opened under the same name.
  qv::Object::Destroy(w->object());
  Step();

  // Running: the countdown and the price move with the clock; the recipe shown is the craft's.
  Craft(59);
  w = Open();
  EXPECT_FALSE(Shown(w->object(), "Combine/Btn_Combine"));
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Instant"));
  EXPECT_EQ(w->m_MyItemId, kRecipe) << "from the menu grid, the running recipe";
  EXPECT_EQ(TextOf(w->object(), "Combine/Limited_Time_Gage/CountTime"), "0시간 0분 59초");
  EXPECT_EQ(TextOf(w->object(), "Combine/Btn_Instant/Array/Price"), "20");
  // One second of the recipe's 60 has passed with 59 left, so the gauge fills with elapsed time,
  // not with time remaining.
  EXPECT_NEAR(Gauge(w), 1.0f / 60.0f, 1e-4);
  EXPECT_FALSE(Usable(w, "Combine/Recipe_Slot/Btn_Item_Out"));
  // 59 - 30 = 29 s left, which falls below a full half minute and takes the price from 20 to 10.
  qv::WallClock::Advance(30);
  Step();
  EXPECT_EQ(TextOf(w->object(), "Combine/Limited_Time_Gage/CountTime"), "0시간 0분 29초");
  EXPECT_EQ(TextOf(w->object(), "Combine/Btn_Instant/Array/Price"), "10");

  // Done, without a word from the server: the collect button, told to the guidance each frame.
  quests->Answer("AZ_ShowFxFocusInDetail");
  // 29 - 30 = -1 s: the craft has ended by the clock alone, with no reply delivered.
  qv::WallClock::Advance(30);
  Step(3);
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Receive"));
  EXPECT_FALSE(Shown(w->object(), "Combine/Btn_Instant"));
  EXPECT_EQ(TextOf(w->object(), "Combine/Limited_Time_Gage/CountTime"), Texts::Get(80229));
  EXPECT_EQ(Gauge(w), 1.0f);
  EXPECT_GE(quests->Count("AZ_ShowFxFocusInDetail"), 3u) << "BtnReceive, every frame while done";
}

TEST_F(CombineWindow, MaterialsShowOwnedOverNeededAndAShortOneHoldsTheStart) {
  // One dust fewer than the recipe's five, while the single ore is just enough. The counts and
  // colours below therefore tell a short material from an exact one.
  PlayerInfo::Inventory = {Item("d", kManaDust, 4), Item("o", kCrystalOre, 1)};
  Wnd_Combine* w = Open(kRecipe);
  ASSERT_NE(w, nullptr);
  qv::Object* list = w->object()->FindChild("Combine/Material_List/Scroll View/Viewport/Content");
  std::vector<std::string> counts;
  std::vector<bool> red;
  // Rows are read in child order, so the comparison also fixes the order of the materials.
  for (qv::Object* row : list->children()) {
    counts.push_back(TextOf(row, "Count"));
    red.push_back(row->FindChild("Count")->GetComponent<qv::Text>()->color() ==
                  qv::Color::FromBytes(255, 0, 0, 255));
  }
  EXPECT_EQ(counts, (std::vector<std::string>{"4/5", "1/1"})) << "the recipe's empty entries make no row";
  EXPECT_EQ(red, (std::vector<bool>{true, false}));
  EXPECT_FALSE(Usable(w, "Combine/Btn_Combine")) << "one material short, gold enough";
}

// 123 has no entry in the item table. The window must open without an icon or a result, and a
// craft under that id must still reach its running state.
TEST_F(CombineWindow, AnUnknownRecipeKeepsTheStateWithAnEmptySlot) {
  Wnd_Combine* w = Open(123);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Shown(w->object(), "Combine/Recipe_Slot/Icon_Recipe"));
  EXPECT_FALSE(Shown(w->object(), "Combine/Result_Item"));
  EXPECT_FALSE(Usable(w, "Combine/Btn_Combine"));
  PlayerInfo::combineItem = CombineItem{123, qv::WallClock::NowLocal().AddSeconds(10)};
  // The craft is assigned after the window was opened, so the redraw is asked for directly.
  w->SetCombineStatus();
  Step();
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Instant"));
  EXPECT_EQ(Gauge(w), 1.0f) << "no recipe time to divide by";
}

TEST_F(CombineWindow, StartingAsksThenSendsTheRecipe) {
  Wnd_Combine* w = Open(kRecipe);
  w->AZ_OnClickCombine();
  Step();
  // The click only opens the question; the request goes out through the box's submit.
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  EXPECT_EQ(TextOf(box->object(), "Check/Text"), Texts::Get(80497));
  box->AZ_OnSubmit();
  Step();
  const std::vector<Json> sent = net->Sent("combine");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"id", kRecipe}}));
  // The button stays blocked until the server answers, which keeps a second press from starting
  // another craft.
  EXPECT_FALSE(Usable(w, "Combine/Btn_Combine"));
  net->Deliver(
      "combine",
      {{"result", true}, {"id", kRecipe}, {"time", "2026-12-29 12:01:00"}, {"gold", 5}, {"bindgold", 0}});
  // No frame is stepped after the reply, so the handler itself must have redrawn the state.
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Instant"));
}

TEST_F(CombineWindow, ARefusedFinishLetsTheSlotsAndItsButtonGo) {
  Craft(100);
  Wnd_Combine* w = Open();
  w->AZ_OnClickInstant();
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  // 100 s holds three full half minutes, so the price in the question is 10 + 3 * 10 = 40.
  EXPECT_EQ(TextOf(box->object(), "Check/Text"), qv::Format(Texts::Get(80498), "40"));
  box->AZ_OnSubmit();
  // The flag and the blocked button are both set on submit and must both be released by the reply,
  // even a refusal.
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_FALSE(Usable(w, "Combine/Btn_Instant"));
  EXPECT_EQ(net->Sent("instantcombine").size(), 1u);
  net->Deliver("instantcombine", {{"result", false}, {"message", "NotEnoughGem"}});
  EXPECT_FALSE(Global::IsEffectShow) << "the flag held every item slot of the game";
  EXPECT_TRUE(Usable(w, "Combine/Btn_Instant"));
  // A refused collect likewise.
  qv::WallClock::Advance(200);
  Step();
  // Collecting asks no question, so the flag is up right after the click.
  w->AZ_OnClickReceive();
  EXPECT_TRUE(Global::IsEffectShow);
  net->Deliver("receivecombine", {{"result", false}});
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(Usable(w, "Combine/Btn_Receive"));
}

TEST_F(CombineWindow, ACollectedCraftGoesToTheReceivedListOnceAndTheWindowStartsAgain) {
  // Already finished when the window opens, so the collect button can be used without moving the
  // clock.
  Craft(-1);
  Wnd_Combine* w = Open();
  w->AZ_OnClickReceive();
  ASSERT_EQ(net->Sent("receivecombine").size(), 1u);
  net->Deliver("receivecombine", {{"result", true}});
  StepGame(2);  // the "Combine" animation, whose end event shows the result
  std::vector<std::string> handed;
  for (const std::string& call : CallProbe::Journal())
    if (call.starts_with("Wnd_Package_Item.")) handed.push_back(call);
  // Exactly one call: handing the result over twice would show the same craft twice in the list.
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_NE(handed[0].find("ItemCraft"), std::string::npos) << handed[0];
  EXPECT_NE(handed[0].find(std::to_string(kRecipe)), std::string::npos) << handed[0];
  // Collecting clears the recipe as well as the flag, which returns the window to its start state
  // instead of leaving the finished recipe in place.
  EXPECT_EQ(w->m_MyItemId, 0);
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(Shown(w->object(), "Combine/Btn_Combine"));
}

}  // namespace
