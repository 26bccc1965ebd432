// The dismantle window: the item's yield by its split rule, the one-at-once and stack roads, the
// request at the animation's event, a missing rule, the failed reply and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/ui/controls.h"
#include "items/improvement/wnd_split.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "world/quest/quest_system.h"

namespace {

using namespace items_testing;
using testsupport::TextOf;

// Drives the dismantle window through its handlers and reads the outcome from its object tree,
// from Global::IsEffectShow and from the requests that net recorded. Apart from the grade rule,
// which is called statically, the tests open a window and hand it an item before they press or
// close. A press raises the effect flag and locks the button, and the itemsplit request is looked
// for only after StepGame(2) has let the animation run. Replies are delivered by hand, so the test
// decides when the window redraws.
constexpr int kCoat = 201030010;      // armour of split group 2
constexpr int kRecipe = 406000010;    // a recipe: its result's grade
constexpr int kManaDust = 404000020;  // a material of grade 2
constexpr int kIronOre = 404000010;

class SplitWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // for here.
    if (HasFatalFailure()) return;
    // Far above the dearest price used here (1,200), so gold locks the button only where a test
    // lowers it.
    PlayerInfo::Gold = 100000;
  }
  Wnd_Split* Open() {
    auto* w = qv::screen::Open<Wnd_Split>(qv::screen::Source::Wnd("Wnd_Split"), canvas_, "Wnd_Split");
    if (w) Step();
    return w;
  }
  static MyItemInfoPtr Piece(const std::string& key, int id, int grade, int count = 1) {
    MyItemInfoPtr i = Item(key, id, count);
    i->Grade = grade;
    return i;
  }
  // Lists the yield as "name xcount" in display order. Rows marked destroyed are passed over,
  // because they can still be among the children after another item was set and would mix the old
  // yield into the new one.
  static std::vector<std::string> Rows(Wnd_Split* w) {
    std::vector<std::string> out;
    qv::Object* list = w->object()->FindChild("Split/Split_Result/Scroll View/Viewport/Content");
    for (qv::Object* row : list->children())
      if (!row->destroyed()) out.push_back(TextOf(row, "Name") + " x" + TextOf(row, "EA"));
    return out;
  }
  static bool Usable(Wnd_Split* w) {
    return w->object()->FindChild("Split/Btn_Split")->GetComponent<qv::Button>()->interactable();
  }
  static std::string Name(int id) { return Texts::Of(TableInfo::Item()->Item(id)->name); }
};

TEST_F(SplitWindow, TheGradeOfTheRuleFollowsTheKindOfItem) {
  struct Case {
    const char* what;
    int id;
    int ownGrade;
    int grade;
  };
  // Where a row's own grade differs from the expected one, a rule reading the wrong source shows
  // up: the material carries grade 5 but must give the 2 of its table row.
  const Case cases[] = {
      {"a piece by its own grade", kCoat, 4, 4},
      {"a recipe by its result's grade", kRecipe, 1, TableInfo::Recipe()->Item(kRecipe)->resultGrade},
      {"a material by its row's grade", kManaDust, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Wnd_Split::SplitGrade(*Piece("x", c.id, c.ownGrade), *TableInfo::Item()->Item(c.id)), c.grade);
  }
}

TEST_F(SplitWindow, AnItemShowsWhatOneOfItYieldsAndTheNextReplacesIt) {
  Wnd_Split* w = Open();
  ASSERT_NE(w, nullptr);
  w->AZ_SetItemInfo(nullptr);
  EXPECT_TRUE(Rows(w).empty());
  EXPECT_EQ(TextOf(w->object(), "Split/Btn_Split/Array/Price"), "0");
  EXPECT_FALSE(Usable(w)) << "opened from the menu grid: nothing chosen";

  struct Case {
    const char* what;
    MyItemInfoPtr item;
    std::vector<std::string> rows;
    std::string price;
    bool usable;
  };
  // All cases run on one window, so rows left from the previous item would show: grade 6 must list
  // two rows, not four, and grade 7 none. The price in the first two is 200 per grade, 2 x 200 =
  // 400 and 6 x 200 = 1,200.
  const std::vector<Case> cases = {
      {"grade 2", Piece("c", kCoat, 2), {Name(kIronOre) + " x2", Name(kManaDust) + " x2"}, "400", true},
      {"grade 6", Piece("d", kCoat, 6), {Name(kIronOre) + " x6", Name(kManaDust) + " x6"}, "1,200", true},
      {"a grade the table lacks", Piece("e", kCoat, 7), {}, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->AZ_SetItemInfo(c.item);
    Step();
    EXPECT_EQ(Rows(w), c.rows);
    EXPECT_EQ(TextOf(w->object(), "Split/Btn_Split/Array/Price"), c.price);
    EXPECT_EQ(Usable(w), c.usable);
    // The level label does not depend on a split rule, so it is expected for grade 7 too.
    EXPECT_EQ(TextOf(w->object(), "Split/Result_Item/ItemLevel"), "Lv.1");
  }
  // One short of the 400 that a grade 2 coat costs. The item is set again afterwards so that the
  // button is worked out against the new gold.
  PlayerInfo::Gold = 399;
  w->AZ_SetItemInfo(Piece("c", kCoat, 2));
  EXPECT_FALSE(Usable(w)) << "one item's price is not there";
}

TEST_F(SplitWindow, OneItemGoesAtOnceAndAStackByTheCountBox) {
  Wnd_Split* w = Open();
  ASSERT_NE(w, nullptr);
  w->AZ_SetItemInfo(Piece("c", kCoat, 2));
  w->AZ_OnClickSplit();
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_FALSE(Usable(w));
  StepGame(2);
  std::vector<Json> sent = net->Sent("itemsplit");
  ASSERT_EQ(sent.size(), 1u);
  // The whole object is compared, so a missing or additional field fails as well.
  EXPECT_EQ(sent[0]["data"], (Json{{"keyId", "c"}, {"count", 1}, {"ui", true}}));
  EXPECT_FALSE(Global::IsEffectShow);

  // A stack asks the count box, whose dismantle step gives the count.
  net->ClearSent();
  w->AZ_SetItemInfo(Piece("s", kManaDust, 2, 5));
  w->AZ_OnClickSplit();
  Step();
  EXPECT_TRUE(net->Sent("itemsplit").empty());
  EXPECT_FALSE(Global::IsEffectShow);
  // The count arrives by method name. With 9 against a stack of 5 it is dropped, and the window
  // stays ready for the valid 3 that follows.
  w->object()->SendMessage("AZ_SetSplitCount", 9);
  EXPECT_FALSE(Global::IsEffectShow) << "more than the stack changes nothing";
  w->object()->SendMessage("AZ_SetSplitCount", 3);
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_FALSE(Usable(w));
  StepGame(2);
  sent = net->Sent("itemsplit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"]["count"], 3);
}

TEST_F(SplitWindow, AFailedReplyRedrawsFromItsItemAndASuccessEmptiesIt) {
  Wnd_Split* w = Open();
  ASSERT_NE(w, nullptr);
  w->AZ_SetItemInfo(Piece("c", kCoat, 2));
  w->AZ_OnClickSplit();
  StepGame(2);
  // The effect flag is down by now, but the button stays locked until a reply comes, so the same
  // item cannot be sent twice by pressing again.
  ASSERT_FALSE(Usable(w));
  net->Deliver("itemsplit", {{"result", false}, {"ui", true}, {"message", "ItemCantSplit"}});
  EXPECT_TRUE(Usable(w)) << "the button follows the item again";
  ASSERT_NE(w->m_MyItemInfo, nullptr);
  // Success empties the window even though this reply carries ui as false.
  net->Deliver("itemsplit", {{"result", true}, {"ui", false}, {"gold", 10}, {"bindgold", 0}});
  EXPECT_EQ(w->m_MyItemInfo, nullptr);
  EXPECT_TRUE(Rows(w).empty());
}

TEST_F(SplitWindow, ClosingTakesTheInventoryAndEquipmentAlongButNotDuringItsTutorial) {
  Wnd_Split* w = Open();
  ASSERT_NE(w, nullptr);
  // A real Quest_System takes the place of the fixture's probe, because the window has to find a
  // quest number in it. The step in between completes the removal first.
  qv::Object::Destroy(quests->object());
  Step();
  auto* tutorial = qv::Object::Create("QuestSystem")->AddComponent<Quest_System>();
  tutorial->m_QuestID[0] = Wnd_Split::kTutorialQuest;
  qv::Object::Create("Wnd_Inventory", canvas_);
  qv::Object::Create("Wnd_Equipment", canvas_);
  auto* menu = CallProbe::On(qv::Object::Create("MenuLink", canvas_), {});
  // Hidden beforehand, so that finding it active at the end proves the closing showed it.
  menu->object()->SetActive(false);
  w->AZ_OnClickClose();
  Step();
  ASSERT_NE(canvas_->FindChild("Wnd_Split"), nullptr) << "refused during the dismantling tutorial";
  tutorial->m_QuestID[0] = 0;
  w->AZ_OnClickClose();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Split"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Inventory"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Equipment"), nullptr);
  EXPECT_TRUE(menu->object()->activeSelf()) << "the menu grid is back";
}

}  // namespace
