// The item level-up window: the preview of the feeds' level on its eased bar, the prices, the
// checks before the confirmation, the request at the animation's event and the failed reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/improvement/wnd_upgrade.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::TextOf;

// Checks how the level-up window turns a target and the list in Global::UpgradeItemList into a
// level preview, a price and one request. The target is set on opening; Feed then replaces the
// shared list and has the window redraw from it. Points gained carry over from level to level, and
// what remains becomes the value the bar eases towards. An upgrade runs from the press through the
// checks and the confirmation box to the animation, whose event sends the keys and empties the
// list. The window takes feeds again only once it is redrawn.
constexpr int kSword = 101000010;      // weapon, grade row 1 (100 a level, 20 + 2.5 a level fed)
constexpr int kCoat = 201030010;       // armour, "None": a grade-2 feed uses row 12
constexpr int kWhetstone = 401000010;  // abrasive: 10, 25, 60, ... by grade
constexpr int kRing = 301000010;       // accessory, ring

// Builds an item one step above the fixture's plain one, with the level, grade and points that
// decide both what a target needs and what a feed gives.
MyItemInfoPtr Piece(const std::string& key, int id, int level = 1, int grade = 1, int exp = 0) {
  MyItemInfoPtr i = Item(key, id);
  i->Level = level;
  i->Grade = grade;
  i->Exp = exp;
  return i;
}

class UpgradeWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    // Registered with the quest probe so that calls to it can be counted later.
    quests->Answer("AZ_ShowFxFocusInDetail");
    PlayerInfo::Gold = 100000;
    PlayerInfo::Trinium = 1000;
    // The list is global and outlives a window, so feeds left by an earlier test would count in
    // this one.
    Global::UpgradeItemList.clear();
  }
  Wnd_Upgrade* Open(const MyItemInfoPtr& target) {
    auto* w = qv::screen::Open<Wnd_Upgrade>(qv::screen::Source::Wnd("Wnd_Upgrade"), canvas_, "Wnd_Upgrade");
    if (!w) return nullptr;
    w->AZ_SetItemInfo(target);
    Step();
    return w;
  }
  // Replaces the list and does not add to it: a caller must name the feeds that should stay.
  // Writing the list alone changes nothing on screen until AZ_SetGearInfo is called.
  void Feed(Wnd_Upgrade* w, std::vector<MyItemInfoPtr> feeds) {
    Global::UpgradeItemList = std::move(feeds);
    w->AZ_SetGearInfo();
  }
  // The fill as drawn at this moment, which lags behind m_TargetExpAmount while the bar eases.
  static float Fill(Wnd_Upgrade* w) {
    auto* bar = w->object()->FindChild("UpgradeGraph/Bar")->GetComponent<qv::Image>();
    return bar->fillAmount();
  }
  static bool Usable(Wnd_Upgrade* w) {
    return w->object()->FindChild("Btn_Upgrade")->GetComponent<qv::Button>()->interactable();
  }
};

TEST_F(UpgradeWindow, FeedsPreviewTheLevelTheyReachAndPriceTheTargetsRow) {
  struct Case {
    const char* what;
    MyItemInfoPtr target;
    std::vector<MyItemInfoPtr> feeds;
    int preview;
    // Share of the way to the next level, from 0 to 1.
    float fill;
    std::int64_t gold, trinium;
  };
  // For the carried remainder, the level 5 sword gives 20 + 4 x 2.5 = 30 and the level 1 sword 20;
  // with the 90 already there that is 140, so one level at 100 and 40 left, a fill of 0.4. The
  // grade 3 abrasive gives 60 whatever its own level of 7. Price follows the number of feeds and
  // the target's row, not the gain, so feeds that give nothing still cost 50 gold and 1 trinium.
  const std::vector<Case> cases = {
      {"no feeds", Piece("t", kSword, 3, 1, 40), {}, 3, 0.4f, 0, 0},
      {"an abrasive of grade 3 gives its third points entry",
       Piece("t", kSword),
       {Piece("a", kWhetstone, 7, 3)},
       1,
       0.6f,
       50,
       1},
      {"an abrasive outside grades 1 to 10 gives nothing",
       Piece("t", kSword),
       {Piece("a", kWhetstone, 1, 11)},
       1,
       0,
       50,
       1},
      {"a grade-2 feed to an armour target reads row 12",
       Piece("t", kCoat, 1, 2),
       {Piece("f", kSword, 1, 2)},
       1,
       0.1f,
       100,
       2},
      {"levels carry the remainder",
       Piece("t", kSword, 1, 1, 90),
       {Piece("f", kSword, 5), Piece("g", kSword)},
       2,
       0.4f,
       100,
       2},
      {"past level 20 the bar is full at 20",
       Piece("t", kSword, 19),
       {Piece("a", kWhetstone, 1, 10)},
       20,
       1,
       50,
       1},
      {"a feed without a grade row counts nothing",
       Piece("t", kSword),
       {Piece("f", kSword, 1, 40)},
       1,
       0,
       50,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Wnd_Upgrade* w = Open(c.target);
    ASSERT_NE(w, nullptr);
    Feed(w, c.feeds);
    EXPECT_EQ(w->m_PreviewLevel, c.preview);
    EXPECT_NEAR(w->m_TargetExpAmount, c.fill, 1e-4);
    EXPECT_EQ(w->m_NeedGold, c.gold);
    EXPECT_EQ(w->m_NeedTrinium, c.trinium);
    EXPECT_EQ(TextOf(w->object(), "UpgradeGraph/Count"), "Lv. " + std::to_string(c.preview));
    EXPECT_EQ(TextOf(w->object(), "UpgradeMaterial"),
              Texts::Get(80557) + " " + std::to_string(c.feeds.size()) + "/10");
    // Having a feed is enough to enable the button, even one that adds no points.
    EXPECT_EQ(Usable(w), !c.feeds.empty());
    // Plain digits match because no price here reaches a thousand, where a separator would appear.
    EXPECT_EQ(TextOf(w->object(), "Icon_Gold/Gold_Count"), std::to_string(c.gold));
    // Removed before the next case, so that only one window of this name is on the canvas.
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(UpgradeWindow, AtTwentyThePowersUseTheWholeGainAndNoMoreFeedsFit) {
  MyItemInfoPtr target = Piece("t", kSword, 19);
  Wnd_Upgrade* w = Open(target);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->AZ_CanAddItem());
  // Drops the calls made during opening, so the count below covers the feeding alone.
  quests->calls.clear();
  Feed(w, {Piece("a", kWhetstone, 1, 10)});
  EXPECT_EQ(TextOf(w->object(), "UpgradeBefore/Option1"), Texts::Get(80180));
  EXPECT_EQ(TextOf(w->object(), "UpgradeBefore/Option2"), qv::Format("{0:N0}", {target->GetPoint(0)}));
  // The preview rises by one level, 19 to 20, so the power after it is the target's point value at
  // one level more.
  EXPECT_EQ(TextOf(w->object(), "UpgradeAfter/Option2"), qv::Format("{0:N0}", {target->GetPoint(1)}));
  EXPECT_EQ(quests->Count("AZ_ShowFxFocusInDetail"), 1u) << "AddItemInGearSlot";
  // Gives the bar time to fill before the window is asked whether it takes more.
  StepGame(2);
  EXPECT_FALSE(w->AZ_CanAddItem()) << "the bar is full at level 20";
  // A ring's power shows a decimal under its own label.
  Wnd_Upgrade* ring = Open(Piece("r", kRing));
  // The list still held the sword's feed when this window opened; Feed puts the ring's own in its
  // place.
  Feed(ring, {Piece("a", kWhetstone)});
  EXPECT_EQ(TextOf(ring->object(), "UpgradeBefore/Option1"), Texts::Get(80562));
  EXPECT_NE(TextOf(ring->object(), "UpgradeBefore/Option2").find('.'), std::string::npos);
}

TEST_F(UpgradeWindow, TheBarJumpsOnALevelChangeAndEasesToTheRest) {
  Wnd_Upgrade* w = Open(Piece("t", kSword));
  ASSERT_NE(w, nullptr);
  Feed(w, {Piece("a", kWhetstone, 1, 2)});  // 25: a quarter
  StepGame(2);
  EXPECT_NEAR(Fill(w), 0.25f, 0.01f);
  // The grade 4 abrasive adds 150 to the 25: 175 is one level and 75 of the next 100.
  Feed(w, {Piece("a", kWhetstone, 1, 2), Piece("b", kWhetstone, 1, 4)});  // 175: level 2 and three quarters
  // Read before any frame runs, so the jump must happen in the redraw itself and only the easing
  // is left to later frames.
  EXPECT_EQ(Fill(w), 0.0f) << "a level gained starts the bar from empty";
  // The state goes back to Idle first and enters FX_Graph a frame later, so the effect starts
  // afresh.
  EXPECT_EQ(testsupport::StateOf(w->object()), "Idle");
  Step();
  EXPECT_EQ(testsupport::StateOf(w->object()), "FX_Graph");
  StepGame(2);
  EXPECT_NEAR(Fill(w), 0.75f, 0.01f);
  Feed(w, {Piece("a", kWhetstone, 1, 2)});
  EXPECT_EQ(Fill(w), 1.0f) << "a level lost starts the bar from full";
  // A few frames only, to catch the bar between its jump to full and its rest at 0.25.
  Step(6);
  EXPECT_LT(Fill(w), 1.0f);
  EXPECT_GT(Fill(w), 0.25f) << "and eases down";
  StepGame(2);
  EXPECT_NEAR(Fill(w), 0.25f, 0.01f);
}

TEST_F(UpgradeWindow, TheButtonChecksInOrderBeforeItAsks) {
  struct Case {
    const char* what;
    int level;
    std::int64_t gold;
    int trinium;
    bool fed;
    const char* box;  // the box opened
    int text;
  };
  // The second row lacks both gold and trinium and must report gold, which fixes the order of
  // those two checks. The level 20 row has feeds and funds, so only the level can stop it.
  const Case cases[] = {
      {"no feed", 1, 100000, 100, false, "Popup_Message", 80515},
      {"gold before trinium", 1, 0, 0, true, "Wnd_Popup_Confirm", 72026},
      {"trinium", 1, 100000, 0, true, "Wnd_Popup_Confirm", 72110},
      {"the top level", 20, 100000, 100, true, "Popup_Message", 80516},
      {"all well", 5, 100000, 100, true, "Wnd_Popup_Submit", 80492},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerInfo::Gold = c.gold;
    PlayerInfo::Trinium = c.trinium;
    Wnd_Upgrade* w = Open(Piece("t", kSword, c.level));
    // Both arms name the vector type, because a conditional cannot choose between bare braced
    // lists.
    Feed(w, c.fed ? std::vector<MyItemInfoPtr>{Piece("a", kWhetstone)} : std::vector<MyItemInfoPtr>{});
    w->AZ_OnClick_Upgrade();
    Step();
    qv::Object* box = nullptr;
    for (qv::Object* child : canvas_->children())
      if (child->name().starts_with(c.box)) box = child;
    ASSERT_NE(box, nullptr);
    // Each kind of box keeps its text at a different path.
    const std::string text = TextOf(box, c.box == std::string("Popup_Message")      ? "Text"
                                         : c.box == std::string("Wnd_Popup_Submit") ? "Check/Text"
                                                                                    : "Contents/Message");
    EXPECT_EQ(text, Texts::Get(c.text));
    EXPECT_EQ(Global::UpgradeItemList.size(), c.fed ? 1u : 0u) << "the window is unchanged";
    // Walks a copy, so destroying children cannot disturb the loop, and spares the three objects
    // that must remain for the next case.
    for (qv::Object* child : std::vector<qv::Object*>(canvas_->children()))
      if (child->name() != "MainMenu" && child->name() != "PlayerInfo" && child->name() != "Wnd_MyGoods")
        qv::Object::Destroy(child);
    Step();
    EXPECT_FALSE(Global::IsEffectShow) << "a box closed without a confirm clears the flag";
  }
}

TEST_F(UpgradeWindow, TheConfirmPlaysTheAnimationWhoseEventSendsTheFeedsInTapOrder) {
  MyItemInfoPtr target = Piece("t", kSword, 2);
  Wnd_Upgrade* w = Open(target);
  // The keys are not in alphabetical order, so a sorted request would differ from the tapped order
  // b, a, c.
  Feed(w, {Piece("b", kWhetstone), Piece("a", kWhetstone), Piece("c", kCoat)});
  w->AZ_OnClick_Upgrade();
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  box->AZ_OnSubmit();
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_TRUE(w->m_IsOnAction);
  EXPECT_FALSE(w->AZ_CanAddItem()) << "busy";
  auto boxes = [this] {
    int n = 0;
    for (qv::Object* child : canvas_->children()) n += child->name() == "Wnd_Popup_Submit" ? 1 : 0;
    return n;
  };
  // Counted and not assumed to be zero, as the box just submitted may still be on the canvas until
  // a frame has run.
  const int before = boxes();
  w->AZ_OnClick_Upgrade();
  Step();
  EXPECT_EQ(boxes(), before) << "a press while busy asks nothing";
  StepGame(2);
  const std::vector<Json> sent = net->Sent("itemupgrade");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"targetItem", "t"}, {"sourceItems", {"b", "a", "c"}}}));
  // The list is emptied when the request goes out, without waiting for a reply.
  EXPECT_TRUE(Global::UpgradeItemList.empty());
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(w->m_IsOnAction) << "until the next redraw";
  // A failed reply redraws the window from its item, so it takes feeds again.
  net->Deliver("itemupgrade", {{"result", false}});
  EXPECT_FALSE(w->m_IsOnAction);
  EXPECT_TRUE(w->AZ_CanAddItem());
}

TEST_F(UpgradeWindow, ClosingEmptiesTheFeedsAndTheMarks) {
  Wnd_Upgrade* w = Open(Piece("t", kSword));
  // Written without a redraw, so closing has to empty the list itself.
  Global::UpgradeItemList = {Piece("a", kWhetstone)};
  // Stands in for a marked inventory slot under "Grid"; closing must tell it to drop its mark
  // exactly once.
  auto* slot =
      CallProbe::On(qv::Object::Create("Slot", qv::Object::Create("Grid", canvas_)), {"UncheckItem"});
  w->AZ_OnClick_Close();
  Step();
  EXPECT_TRUE(Global::UpgradeItemList.empty());
  EXPECT_EQ(slot->Count("UncheckItem"), 1u);
  EXPECT_EQ(canvas_->FindChild("Wnd_Upgrade"), nullptr);
}

}  // namespace
