// The side notice panel: order, duplicates, removal, and the windows its taps open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "notices_fixture.h"
#include "screen/ui_notice_group_side.h"

namespace {

using testsupport::Lines;
using testsupport::Shown;
using testsupport::TextOf;

class SideNoticeTest : public notices_testing::NoticesTest {
 protected:
  // The base SetUp has to run first, since side_ is looked up here and not created. A null side_
  // is a fatal failure in SetUp, so gtest skips the test body and its uses of side_ are not
  // reached.
  void SetUp() override {
    notices_testing::NoticesTest::SetUp();
    side_ = UI_NoticeGroupSide::Find();
    ASSERT_NE(side_, nullptr);
  }
  bool UseWindows() const override { return true; }

  // Keeps the stored order, so comparing the result checks the sorting as well as which types are
  // listed.
  std::vector<std::string> Types() const {
    std::vector<std::string> out;
    for (auto& e : side_->m_NoticeSideList) out.push_back(e.Type);
    return out;
  }
  qv::Object* panel() const { return side_->object(); }

  UI_NoticeGroupSide* side_ = nullptr;
};

// A lower number comes first and equal numbers keep their arrival order: posting 50, 20, 10, 10
// lists AutoOption, Skill, Mail, NewItem. The message drawn is that of the first entry, not of the
// latest arrival.
TEST_F(SideNoticeTest, EntriesAreOrderedByPriorityThenByPosting) {
  EXPECT_FALSE(panel()->activeSelf());
  side_->AZ_OnSideNotice(50, "NewItem", "Better gear");
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(panel()->FindChild("Icon")->GetComponent<qv::Image>()->sprite(),
            "Assets/Data/ui/Btn/InGame/Btn_Inven.png");
  side_->AZ_OnSideNotice(20, "Mail", "New mail");
  side_->AZ_OnSideNotice(10, "AutoOption", "Auto purchase failed");
  side_->AZ_OnSideNotice(10, "Skill", "Empty skill slot");
  EXPECT_EQ(Types(), (std::vector<std::string>{"AutoOption", "Skill", "Mail", "NewItem"}));
  EXPECT_EQ(TextOf(panel(), "Message/Contents"), "Auto purchase failed");
  // The icon was set while NewItem led the list, so a redraw has to hide it again for a first
  // entry that shows none.
  EXPECT_FALSE(Shown(panel(), "Icon"));

  // The highlight flashes for 1.5 s after each arrival.
  EXPECT_TRUE(Shown(panel(), "FX_Circle"));
  // StepTo takes a point on the game clock, not a duration: 1.4 and 1.6 lie 0.1 s on either side
  // of the end of the flash.
  StepTo(1.4);
  EXPECT_TRUE(Shown(panel(), "FX_Circle"));
  StepTo(1.6);
  EXPECT_FALSE(Shown(panel(), "FX_Circle"));
}

// The type is the key, not the text. A second Mail is dropped whole, so the listed entry keeps its
// first message.
TEST_F(SideNoticeTest, OneEntryPerTypeAndNoneForAnOpenWindow) {
  side_->AZ_OnSideNotice(20, "Mail", "first text");
  side_->AZ_OnSideNotice(20, "Mail", "second text");
  ASSERT_EQ(side_->m_NoticeSideList.size(), 1u);
  EXPECT_EQ(side_->m_NoticeSideList[0].Message, "first text");

  // Mail has to leave the list first; otherwise the duplicate rule alone would explain why the
  // post below adds nothing.
  side_->AZ_RemoveNoticeSide("Mail");
  qv::Object* mailbox = qv::Object::Create("Wnd_Mail", canvas_);
  qv::Object* achievements = qv::Object::Create("Wnd_Achievement", canvas_);
  side_->AZ_OnSideNotice(20, "Mail", "while open");
  side_->AZ_OnSideNotice(30, "Achievement", "while open");
  EXPECT_TRUE(side_->m_NoticeSideList.empty());
  // No frame runs between destroying the windows and the next post, so a destroyed window must
  // already count as closed.
  qv::Object::Destroy(mailbox);
  qv::Object::Destroy(achievements);
  side_->AZ_OnSideNotice(20, "Mail", "after closing");
  EXPECT_EQ(Types(), std::vector<std::string>{"Mail"});
}

TEST_F(SideNoticeTest, RemovingRedrawsTheFirstOrHidesAnEmptyPanel) {
  side_->AZ_OnSideNotice(20, "Mail", "New mail");
  side_->AZ_OnSideNotice(30, "Achievement", "Reward ready");
  // Runs past the 1.5 s flash, so a highlight seen after the removal could only come from the
  // removal itself.
  StepTo(2);
  side_->AZ_RemoveNoticeSide("Mail");
  EXPECT_EQ(TextOf(panel(), "Message/Contents"), "Reward ready");
  EXPECT_EQ(panel()->FindChild("Icon")->GetComponent<qv::Image>()->sprite(),
            "Assets/Data/ui/Icon/Main_Menu/Icon_Simple_Achievement.png");
  EXPECT_FALSE(Shown(panel(), "FX_Circle"));  // no flash on removal
  side_->AZ_RemoveNoticeSide("NewItem");      // not listed: only a redraw
  EXPECT_EQ(Types(), std::vector<std::string>{"Achievement"});
  EXPECT_TRUE(panel()->activeSelf());
  side_->AZ_RemoveNoticeSide("Achievement");
  EXPECT_FALSE(panel()->activeSelf());

  // Hidden from outside with entries listed: the next arrival shows it again.
  side_->AZ_OnSideNotice(50, "NewItem", "Better gear");
  // SetActive hides the panel but leaves NewItem listed. Mail at 20 then sorts ahead of NewItem at
  // 50, so its text proves a redraw as well as the panel's return.
  panel()->SetActive(false);
  side_->AZ_OnSideNotice(20, "Mail", "New mail");
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(TextOf(panel(), "Message/Contents"), "New mail");
}

TEST_F(SideNoticeTest, ATapOpensTheWindowOfTheFirstEntry) {
  // The probe writes calls on the canvas into a shared journal as "object.method argument". Since
  // the journal outlives a case, the loop clears it each time.
  testsupport::CallProbe::On(canvas_, {"AZ_HideInGameUI"});
  auto& calls = testsupport::CallProbe::Journal();
  struct Case {
    const char* type;
    int priority;
    std::vector<std::string> opened;  // windows under the canvas afterwards
    std::vector<std::string> calls;
    bool goodsBar;
  };
  // Guild has no window: its tap opens nothing and makes no call, yet its entry still leaves the
  // list. The call lists are compared whole, so for NewItem the Armor call must come before the
  // one that hides the screen.
  const Case cases[] = {
      {"Mail", 20, {"Wnd_Mail"}, {}, false},
      {"Achievement", 30, {"Wnd_Achievement"}, {"Canvas_InGame.AZ_HideInGameUI true"}, true},
      {"NewItem",
       50,
       {"Wnd_Inventory", "Wnd_Equipment"},
       {"Wnd_Inventory.AZ_SetTapInfo Armor", "Canvas_InGame.AZ_HideInGameUI true"},
       true},
      {"AutoOption",
       10,
       {"Wnd_Shop"},
       {"Wnd_Shop.AZ_SetIsFromMenu false", "Canvas_InGame.AZ_HideInGameUI true"},
       false},
      // The skill-slot window (its class belongs to a folder above this one) hides the screen.
      {"Skill", 10, {"Wnd_SkillRigister"}, {"Canvas_InGame.AZ_HideInGameUI true"}, true},
      {"Guild", 5, {}, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    calls.clear();
    // Switched off before each case, so a goods bar that is on afterwards was turned on by this
    // tap.
    goods_->SetActive(false);
    side_->AZ_OnSideNotice(k.priority, k.type, std::string("about ") + k.type);
    // Priority 99 sorts behind every case's entry, so the tap acts on the case's type and "Other"
    // must survive it.
    side_->AZ_OnSideNotice(99, "Other", "stays");
    // Clicks the panel's button instead of calling the handler, which covers the wiring between
    // the two as well.
    ASSERT_TRUE(panel()->GetComponent<qv::Button>()->Click());
    for (const std::string& w : k.opened) {
      qv::Object* window = canvas_->FindChild(w);
      ASSERT_NE(window, nullptr) << w;
      EXPECT_TRUE(window->activeInHierarchy());
    }
    EXPECT_EQ(calls, k.calls);
    EXPECT_EQ(goods_->activeSelf(), k.goodsBar);
    EXPECT_EQ(Types(), std::vector<std::string>{"Other"});
    // These two windows must be the last child of the canvas, in front of their siblings.
    if (std::string(k.type) == "Mail" || std::string(k.type) == "AutoOption") {
      EXPECT_EQ(canvas_->FindChild(k.opened[0])->siblingIndex(), static_cast<int>(canvas_->childCount()) - 1);
    }
    if (std::string(k.type) == "AutoOption") {
      qv::Object* shop = canvas_->FindChild("Wnd_Shop");
      EXPECT_EQ(shop->position(), qv::Vec3(0, 0, 0));
      EXPECT_EQ(shop->localScale(), qv::Vec3(1, 1, 1));
    }
    // Clears the windows and the leftover entry, so nothing from this case can satisfy the checks
    // of the next.
    for (const std::string& w : k.opened) qv::Object::Destroy(canvas_->FindChild(w));
    side_->AZ_RemoveNoticeSide("Other");
  }
}

TEST_F(SideNoticeTest, TappingTheLastEntryHidesThePanel) {
  side_->AZ_OnSideNotice(20, "Mail", "New mail");
  side_->AZ_OnSideNotice(50, "NewItem", "Better gear");
  side_->AZ_OnClick_Notice();
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(TextOf(panel(), "Message/Contents"), "Better gear");
  side_->AZ_OnClick_Notice();
  EXPECT_FALSE(panel()->activeSelf());
  EXPECT_TRUE(side_->m_NoticeSideList.empty());
  side_->AZ_OnClick_Notice();  // nothing listed: nothing happens
  // Each text stands once although the panel was updated several times, and the tap on the empty
  // list adds no line.
  EXPECT_EQ(Lines("notice"), (std::vector<std::string>{"New mail", "Better gear"}));
}

}  // namespace
