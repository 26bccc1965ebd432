// The item result pop-up: the card and the one panel of each kind of work, its animation, and the
// work reported to the quest system once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/improvement/wnd_result_item.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::StateOf;
using testsupport::TextOf;

constexpr int kSword = 101000010;     // weapon, grade row 1 levelupExp 100
constexpr int kCrystal1 = 405010020;  // the grade-1 trinium crystal
// ShownPanel walks these paths in this order, so a panel added to the window must be added here
// too or its visibility goes unnoticed.
constexpr const char* kPanels[] = {"Item_Detail/GrowUp", "Item_Detail/Fusion_Promotion",
                                   "Item_Detail/Intension", "Item_Detail/Trinium"};

// The tests call a setter on a freshly opened pop-up and read the card, the panels and the
// animator state from its object tree. Quest calls are read from the journal, which Close empties
// between cases.
class ResultWindow : public ItemsTest {
 protected:
  // The template is fixed; the parameter changes only the name passed on for the window. No step
  // runs here, so a test can call a setter before the first step.
  Wnd_ResultItem* Open(const char* name = Wnd_ResultItem::kTemplate) {
    return qv::screen::Open<Wnd_ResultItem>(qv::screen::Source::Wnd(Wnd_ResultItem::kTemplate), canvas_,
                                            name);
  }
  // Accepts null for a window that has already gone. The step comes before the clearing, so calls
  // made while the window goes away are erased too and cannot be counted in the next case.
  void Close(Wnd_ResultItem* w) {
    if (w && !w->object()->destroyed()) qv::Object::Destroy(w->object());
    Step();
    CallProbe::Journal().clear();
  }
  // Joins every visible panel with commas. Comparing the result with one path therefore also
  // proves the other three hidden: two open panels would give "a,b" and fail.
  static std::string ShownPanel(qv::Object* root) {
    std::string shown;
    for (const char* p : kPanels)
      if (Shown(root, p)) shown += (shown.empty() ? "" : ",") + std::string(p);
    return shown;
  }
  std::vector<std::string> Reports() const { return CallsOn({"QuestSystem"}); }
};

TEST_F(ResultWindow, EachSetterFillsTheCardItsPanelAndItsAnimation) {
  Global::LanguageNo = 1;
  // The level, count and upgrade texts belong to the card, and an empty one means the label must
  // read as empty. The condition, id and reported number are the values kept on the window for the
  // quest report.
  struct Case {
    const char* name;
    std::function<void(Wnd_ResultItem*)> set;
    const char* panel;
    std::string level, count, upgrade;
    std::vector<std::pair<const char*, std::string>> texts;  // path, text
    const char* state;
    std::string condition;
    int id, reported;
  };
  const std::string gradeD = Global::GetGradeName(2);
  // The growth setter takes the new level before the old one: 5, 3 shows "Lv.3" turning into
  // "Lv.5" and reports 5, the level reached, not the 2 gained. A promotion gets only the new grade
  // 4, shows 3 as the one before and reports 4. Trinium work reports the crystal's id and its
  // count. The enhancement setter takes the old value first and leaves condition, id and number
  // empty or 0.
  const std::vector<Case> cases = {
      {"a level-up from 3 to 5",
       [](Wnd_ResultItem* w) { w->AZ_SetResultItemInfo(kSword, 1, 50, 5, 3, 20); },
       "Item_Detail/GrowUp",
       "Lv.5",
       "",
       "",
       {{"Item_Detail/GrowUp/Before_Level", "Lv.3"}, {"Item_Detail/GrowUp/After_Level", "Lv.5"}},
       "Result",
       "ItemGrowth",
       0,
       5},
      {"a promotion to grade 4",
       [](Wnd_ResultItem* w) { w->AZ_SetPromotionItemInfo(kSword, 4, 10, 20); },
       "Item_Detail/Fusion_Promotion",
       "1",
       "",
       "",
       {{"Item_Detail/Fusion_Promotion/Before_Tier", Global::GetGradeName(3)},
        {"Item_Detail/Fusion_Promotion/After_Tier", Global::GetGradeName(4)}},
       "Result",
       "ItemCombine",
       0,
       4},
      {"refining",
       [](Wnd_ResultItem* w) { w->AZ_SetResultTriniumInfo(kCrystal1, 1, 1, 7); },
       "Item_Detail/Trinium",
       "",
       "7",
       "",
       {{"Item_Detail/Trinium/Message", Texts::Get(80511)}},
       "Result",
       "TriniumExtraction",
       kCrystal1,
       7},
      {"a crystal promotion to grade 2",
       [](Wnd_ResultItem* w) { w->AZ_SetResultTriniumInfo(Global::triniumBaseId + 20, 2, 1, 3); },
       "Item_Detail/Trinium",
       "",
       "3",
       "",
       {{"Item_Detail/Trinium/Message", Texts::Get(80512)}},
       "Result",
       "TriniumExtraction",
       Global::triniumBaseId + 20,
       3},
      {"an enhancement to +1",
       [](Wnd_ResultItem* w) { w->AZ_SetIntensionItemInfo("held", kSword, 2, 0, 1, true); },
       "Item_Detail/Intension",
       "Lv.12",
       "",
       "+1",
       {{"Title/Text", Texts::Get(80514)},
        {"Item_Detail/Intension/Success/Before_Level", "+ 0"},
        {"Item_Detail/Intension/Success/After_Level", "+ 1"}},
       "Result",
       "",
       0,
       0},
      {"a failed enhancement from 7 to 5",
       [](Wnd_ResultItem* w) { w->AZ_SetIntensionItemInfo("held", kSword, 2, 7, 5, false); },
       "Item_Detail/Intension",
       "Lv.12",
       "",
       "+5",
       {{"Title/Text", Texts::Get(72111)},
        {"Item_Detail/Intension/Fail/Drop_Value/Before_Level", "+ 7"},
        {"Item_Detail/Intension/Fail/Drop_Value/After_Level", "+ 5"}},
       "Intension_Fail",
       "",
       0,
       0},
      {"a failure that destroyed the item",
       [](Wnd_ResultItem* w) { w->AZ_SetIntensionItemInfo("gone", kSword, 2, 12, -1, false); },
       "Item_Detail/Intension",
       "",
       "",
       "",
       {{"Title/Text", Texts::Get(72111)}, {"Item_Detail/Intension/Fail/Fail_Text", Texts::Get(80513)}},
       "Intension_Fail",
       "",
       0,
       0},
      {"a success that ends at 0 shows no enhancement",
       [](Wnd_ResultItem* w) { w->AZ_SetIntensionItemInfo("held", kSword, 2, 0, 0, true); },
       "Item_Detail/Intension",
       "Lv.12",
       "",
       "",
       {},
       "Result",
       "",
       0,
       0},
  };
  // The enhancement setter receives a key and no level, so "Lv.12" on the card has to come from
  // this inventory item. The key "gone" matches nothing here, and that case expects an empty
  // level. It must be in place before the loop opens any window.
  MyItemInfoPtr held = Item("held", kSword);
  held->Level = 12;
  PlayerInfo::Inventory = {held};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd_ResultItem* w = Open();
    ASSERT_NE(w, nullptr);
    c.set(w);
    Step(3);
    qv::Object* root = w->object();
    EXPECT_EQ(ShownPanel(root), c.panel);
    EXPECT_EQ(TextOf(root, "InvenItem/ItemLevel"), c.level);
    EXPECT_EQ(TextOf(root, "InvenItem/ItemEA"), c.count);
    EXPECT_EQ(TextOf(root, "InvenItem/ItemUpgrade"), c.upgrade);
    // Only the listed paths are compared; the success that ends at 0 lists none and rests on the
    // card, panel and state checks.
    for (const auto& [path, text] : c.texts) EXPECT_EQ(TextOf(root, path), text) << path;
    EXPECT_EQ(StateOf(root), c.state);
    EXPECT_EQ(w->m_QuestProgressCondition, c.condition);
    EXPECT_EQ(w->m_ItmeID, c.id);
    EXPECT_EQ(w->m_ItmeCount, c.reported);
    Close(w);
  }
}

TEST_F(ResultWindow, TheCardShowsTheItemInItsGradeAndADestroyedOneGrey) {
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed);
    Wnd_ResultItem* w = Open();
    // Both passes use the same key, grade and old value 4. Only the new value differs, 3 or -1, so
    // the grey icon and the other fail text can only come from -1, which marks a destroyed item.
    w->AZ_SetIntensionItemInfo("gone", kSword, 3, 4, destroyed ? -1 : 3, false);
    qv::Object* root = w->object();
    EXPECT_EQ(TextOf(root, "InvenItem/ItemGrade"), Global::GetGradeName(3));
    EXPECT_EQ(root->FindChild("InvenItem/ItemName")->GetComponent<qv::Text>()->color(),
              Global::GetGradeColor(3));
    EXPECT_EQ(root->FindChild("InvenItem/ItemTier")->GetComponent<qv::Image>()->color(),
              Global::GetGradeColor(3));
    // White leaves the icon's own colours as they are; 204 of 255 dims each colour channel to 0.8
    // and keeps the icon opaque.
    EXPECT_EQ(root->FindChild("InvenItem/ItemIcon")->GetComponent<qv::Image>()->color(),
              destroyed ? qv::Color::FromBytes(204, 204, 204, 255) : qv::Color::White());
    // The two fail views exclude each other: a destroyed item shows the text, a surviving one the
    // drop in value.
    EXPECT_EQ(Shown(root, "Item_Detail/Intension/Fail/Fail_Text"), destroyed);
    EXPECT_EQ(Shown(root, "Item_Detail/Intension/Fail/Drop_Value"), !destroyed);
    // Neither kind of failure may show the glow or the title's wing.
    EXPECT_FALSE(Shown(root, "FX_LightGlow"));
    EXPECT_FALSE(Shown(root, "Title/Img_Title_Wing_L"));
    Close(w);
  }
}

TEST_F(ResultWindow, TheLevelBarFillsByTheGradeRowAndStaysEmptyWithoutOne) {
  struct Case {
    const char* name;
    int grade, exp;
    float fill;
  };
  // Grade row 1 of a weapon asks 100 experience a level; the table has no grade 99.
  const std::vector<Case> cases = {{"20 of 100", 1, 20, 0.2f}, {"no grade row", 99, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd_ResultItem* w = Open();
    // The bar is the experience over the grade row's need, 20 / 100 = 0.2. Grade 99 has no row and
    // so no need to divide by, and the bar must read 0. The levels 5 and 3 are the same in both
    // cases.
    w->AZ_SetResultItemInfo(kSword, c.grade, 0, 5, 3, c.exp);
    qv::Object* bar = w->object()->FindChild("Item_Detail/GrowUp/Growth");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->GetComponent<qv::Slider>()->value(), c.fill);
    Close(w);
  }
}

TEST_F(ResultWindow, TheWorkIsReportedOnceWhetherConfirmedOrLeftAlone) {
  const std::string growth =
      R"(QuestSystem.AZ_QuestProgressCheck {"progresscondition":"ItemGrowth","TargetID":0,"SubTargetID":0,"Count":5})";
  struct Case {
    const char* name;
    double confirmAfter;  // < 0: left alone
    double closeAt;       // the window is gone by then
  };
  // The last case confirms 0.1 before the lifetime runs out, so the confirmation and the timed
  // closing fall almost together; they must still add up to one report.
  const std::vector<Case> cases = {
      {"left alone", -1, Wnd_ResultItem::kLifetime + 0.5},
      {"confirmed at once", 0.1, 1},
      {"confirmed just before the lifetime ends", Wnd_ResultItem::kLifetime - 0.1,
       Wnd_ResultItem::kLifetime + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd_ResultItem* w = Open();
    w->AZ_SetResultItemInfo(kSword, 1, 0, 5, 3, 0);
    // The reference turns null once the object is destroyed, so the test can go on asking about
    // the window after it has closed. The raw pointer w must not be used past that point.
    qv::Ref<qv::Object> root(w->object());
    if (c.confirmAfter >= 0) {
      StepGame(c.confirmAfter);
      ASSERT_TRUE(testsupport::Press(root.get(), "Btn_Confirm"));
      EXPECT_EQ(Reports(), std::vector<std::string>{growth}) << "reported as it confirms";
    }
    // Runs on from the moment of confirming, with 2 to spare after the expected closing, so that a
    // late second report would still land in the journal before it is compared.
    StepGame(c.closeAt + 2);
    EXPECT_EQ(root.get(), nullptr) << "closed";
    EXPECT_EQ(Reports(), std::vector<std::string>{growth});
    // The window has closed by itself and w no longer points to a live one, so null is passed;
    // what is left to do is the step and the emptying of the journal.
    Close(nullptr);
  }
}

TEST_F(ResultWindow, AnEnhancementResultStaysUntilConfirmed) {
  Wnd_ResultItem* w = Open();
  w->AZ_SetIntensionItemInfo("held", kSword, 2, 0, 1, true);
  qv::Ref<qv::Object> root(w->object());
  // Well past the time at which a growth result closes by itself. An enhancement result must still
  // be there and must not have reported anything.
  StepGame(Wnd_ResultItem::kLifetime + 5);
  ASSERT_NE(root.get(), nullptr);
  EXPECT_TRUE(Reports().empty());
  ASSERT_TRUE(testsupport::Press(root.get(), "Btn_Confirm"));
  StepGame(2);
  EXPECT_EQ(root.get(), nullptr);
  // Confirming reports even though this setter gives no condition, so only the number of reports
  // is checked here, not their content.
  EXPECT_EQ(Reports().size(), 1u) << "an empty key, as the pop-up reports it";
}

TEST_F(ResultWindow, ItRemovesTheTutorialBlockerAndWritesItsLine) {
  // Placed on the canvas before the window opens, so its absence below is the window's doing.
  qv::Object::Create("UIBlocker", canvas_);
  Wnd_ResultItem* w = Open();
  w->AZ_SetIntensionItemInfo("held", kSword, 2, 0, 1, true);
  Step(2);
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  bool line = false;
  // Both values must stand in one and the same line: "+ 0" in one line and "+ 1" in another would
  // not do.
  for (const std::string& l : testsupport::Lines("window"))
    if (l.starts_with("Wnd_ResultItem_Upgrade shown:") && l.find("+ 0") != std::string::npos &&
        l.find("+ 1") != std::string::npos)
      line = true;
  EXPECT_TRUE(line);
}

}  // namespace
