// Centre notice channels: queues, priority 1, the disappear wait, scrolling, quest and zone notices.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "notices_fixture.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"

namespace {

using testsupport::Lines;
using testsupport::Shown;
using testsupport::TextOf;

// Posts to the centre notice channels, steps game time past set moments and reads back what the
// channel shows. A post goes through AZ_SetNoticeInfo and is shown at once, queued or dropped;
// when a shown notice ends, the next queued one takes its place, and an empty queue starts a short
// disappear wait before the channel object is switched off. The checks compare the message text,
// the active state, m_NoticeList and m_ShowMessageTime. Step times sit just before and just after
// a change, so they depend on the posted seconds and must move with them.
class CentreNoticeTest : public notices_testing::NoticesTest {
 protected:
  // A missing channel is reported as a failure, but null is still returned, so a test that goes on
  // to use the pointer needs its own ASSERT to stop cleanly.
  UI_NoticeGroup* Channel(std::string_view path) {
    UI_NoticeGroup* c = UI_NoticeGroup::Find(path);
    EXPECT_NE(c, nullptr) << path;
    return c;
  }
  // Fills only priority, text and seconds; sub message, object id, grade and icon name stay empty
  // or zero. Reward and zone notices that need those fields call AZ_SetNoticeInfo directly.
  void Post(UI_NoticeGroup* c, int priority, const std::string& text, float seconds) {
    c->AZ_SetNoticeInfo(priority, text, "", 0, 0, seconds, "");
  }
  // Sets nothing but the id and leaves the other fields at their defaults, because the map id is
  // the only part these tests vary.
  static MapInfo Map(int id) {
    MapInfo m;
    m.id = id;
    return m;
  }
};

TEST_F(CentreNoticeTest, ChannelsStartHiddenAndAreFoundAnyway) {
  for (auto path : {UI_NoticeGroup::kNormal, UI_NoticeGroup::kReward, UI_NoticeGroup::kScroll,
                    UI_NoticeGroup::kQuest, UI_NoticeGroup::kZone}) {
    UI_NoticeGroup* c = Channel(path);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->object()->activeSelf()) << path;
    // The general lookup by path gives null for the hidden channel, while UI_NoticeGroup::Find
    // above returned it. Posters therefore have to use the channel's own Find, or the first notice
    // would have no target.
    EXPECT_EQ(qv::Object::Find(std::string("Canvas_InGame/") + std::string(path)), nullptr);
  }
  EXPECT_EQ(Channel(UI_NoticeGroup::kScroll)->m_NoticeType, "Scroll");
}

// Three notices of 3.5 s each change at 3.5 and 7.0 and end at 10.5. The middle one has priority
// 3, which does not let it overtake.
TEST_F(CentreNoticeTest, NoticesOfOneChannelShowInOrderThenTheChannelHides) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kNormal);
  Post(c, 0, "first", 3.5f);
  Post(c, 3, "second", 3.5f);
  Post(c, 0, "third", 3.5f);
  EXPECT_TRUE(c->object()->activeSelf());
  EXPECT_EQ(TextOf(c->object(), "Message"), "first");
  // The notice on screen has already left the list, so three posts leave two waiting.
  EXPECT_EQ(c->m_NoticeList.size(), 2u);

  StepTo(3.4);
  EXPECT_EQ(TextOf(c->object(), "Message"), "first");
  StepTo(3.6);
  EXPECT_EQ(TextOf(c->object(), "Message"), "second");
  StepTo(7.1);
  EXPECT_EQ(TextOf(c->object(), "Message"), "third");
  StepTo(10.4);
  EXPECT_FALSE(c->isDisappearing());
  StepTo(10.6);  // third ended at 10.5: the disappear wait runs
  EXPECT_TRUE(c->object()->activeSelf());
  EXPECT_TRUE(c->isDisappearing());
  EXPECT_EQ(c->object()->GetComponent<qv::Animator>()->GetCurrentState().name, "Disappear");
  // The disappear wait began at 10.5, so 0.6 s later it must be over and the channel switched off.
  StepTo(11.1);
  EXPECT_FALSE(c->object()->activeSelf());
  // Each shown notice leaves one line, so the list proves both the order and that nothing was
  // shown twice.
  EXPECT_EQ(Lines("notice"), (std::vector<std::string>{"first", "second", "third"}));
}

// Priority matters only while something is on screen. Each round waits until the channel is hidden
// again, so the next priority also meets an idle channel.
TEST_F(CentreNoticeTest, AnIdleChannelShowsAPostAtOnceWhateverItsPriority) {
  for (int priority : {0, 1, 3, 7}) {
    UI_NoticeGroup* c = Channel(UI_NoticeGroup::kNormal);
    const std::string text = "p" + std::to_string(priority);
    Post(c, priority, text, 1);
    EXPECT_TRUE(c->object()->activeSelf()) << priority;
    EXPECT_EQ(TextOf(c->object(), "Message"), text);
    EXPECT_TRUE(c->m_NoticeList.empty());
    // One second of showing plus 0.6 s, which is enough for the disappear wait to finish.
    StepTo(qv::Time::time() + 1.6);
    EXPECT_FALSE(c->object()->activeSelf()) << priority;
  }
}

// The urgent post at 1.0 lasts 2.0 s and ends at 3.0. The queued one then gets its full 3.5 s,
// until 6.5. The replaced notice would have run to 3.5, so seeing "queued" at 3.1 shows that its
// remaining half second was dropped.
TEST_F(CentreNoticeTest, PriorityOneReplacesTheShownNoticeAndTheQueueFollows) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kNormal);
  Post(c, 0, "shown", 3.5f);
  Post(c, 0, "queued", 3.5f);
  StepTo(1.0);
  Post(c, 1, "urgent", 2.0f);
  EXPECT_EQ(TextOf(c->object(), "Message"), "urgent");
  EXPECT_EQ(c->m_NoticeList.size(), 1u);  // priority 1 never queues
  StepTo(2.9);
  EXPECT_EQ(TextOf(c->object(), "Message"), "urgent");
  StepTo(3.1);
  EXPECT_EQ(TextOf(c->object(), "Message"), "queued");  // "shown" is not resumed
  StepTo(6.4);
  EXPECT_EQ(TextOf(c->object(), "Message"), "queued");
  // 0.7 s after the end at 6.5, so the disappear wait has run out too.
  StepTo(7.2);
  EXPECT_FALSE(c->object()->activeSelf());
  EXPECT_EQ(Lines("notice"), (std::vector<std::string>{"shown", "urgent", "queued"}));
}

// A post that arrives while the channel is fading must cancel the wait. If the wait kept running,
// it would switch the channel off under the new notice.
TEST_F(CentreNoticeTest, APostDuringTheDisappearWaitIsShownForItsWholeTime) {
  for (auto path : {UI_NoticeGroup::kNormal, UI_NoticeGroup::kScroll}) {
    UI_NoticeGroup* c = Channel(path);
    Post(c, 0, "before", 1.0f);
    // A scroll runs its 2000 pixels whatever time was posted.
    const bool scroll = path == UI_NoticeGroup::kScroll;
    // A scroll moves 300 pixels a second, so 2000 pixels take about 6.67 s; a normal notice ends
    // after its posted 1.0 s.
    const double end = qv::Time::time() + (scroll ? 2000.0 / 300.0 : 1.0);
    StepTo(end + 0.1);
    ASSERT_TRUE(c->isDisappearing()) << path;
    Post(c, 3, "after", 2.0f);
    EXPECT_FALSE(c->isDisappearing());
    EXPECT_EQ(TextOf(c->object(), "Message"), "after");
    // The animator plays the appearance again instead of the disappearance.
    world->Step(1.0f / 60.0f);
    EXPECT_NE(c->object()->GetComponent<qv::Animator>()->GetCurrentState().name, "Disappear");
    // Just short of the end of the second notice: a normal one posted for 2.0 s is checked 1.9 s
    // after its post, and a scroll of about 6.67 s is checked after 6.5 s.
    StepTo(end + 0.1 + (scroll ? 6.5 : 1.9));
    EXPECT_TRUE(c->object()->activeSelf()) << path;
    EXPECT_EQ(TextOf(c->object(), "Message"), "after");
    StepTo(qv::Time::time() + (scroll ? 1.0 : 1.0));
    EXPECT_FALSE(c->object()->activeSelf()) << path;
  }
}

// On these maps a post is dropped, not delayed: nothing is shown, queued or timed, and nothing
// appears later when the map changes.
TEST_F(CentreNoticeTest, NoNoticeOrSideNoticeOnTheTowerDuelMaps) {
  for (int map : {500100, 500200, 500300}) {
    Global::mapInfo = Map(map);
    for (auto path : {UI_NoticeGroup::kNormal, UI_NoticeGroup::kReward, UI_NoticeGroup::kScroll,
                      UI_NoticeGroup::kQuest, UI_NoticeGroup::kZone}) {
      UI_NoticeGroup* c = Channel(path);
      Post(c, 0, "hidden", 3.5f);
      // Priority 1 normally replaces whatever is shown, so it is tried as well to prove that the
      // map check comes before the priority rule.
      Post(c, 1, "hidden", 3.5f);
      EXPECT_FALSE(c->object()->activeSelf()) << map << " " << path;
      EXPECT_TRUE(c->m_NoticeList.empty());
      EXPECT_EQ(c->m_ShowMessageTime, 0);
    }
    UI_NoticeGroupSide* side = UI_NoticeGroupSide::Find();
    ASSERT_NE(side, nullptr);
    // The side notices follow the same map rule through their own list, so they need their own
    // check.
    side->AZ_OnSideNotice(20, "Mail", "mail");
    EXPECT_TRUE(side->m_NoticeSideList.empty()) << map;
    EXPECT_FALSE(side->object()->activeSelf());
  }
  // A nearby id outside the three shows notices as usual, so the rule does not cover everything
  // above 500100.
  Global::mapInfo = Map(500400);
  Post(Channel(UI_NoticeGroup::kNormal), 0, "shown", 3.5f);
  EXPECT_TRUE(Channel(UI_NoticeGroup::kNormal)->object()->activeSelf());
  // A single line for the whole test: none of the dropped posts was recorded as shown.
  EXPECT_EQ(Lines("notice"), std::vector<std::string>{"shown"});
}

// Later siblings are drawn over earlier ones. A window opened after the notice group would cover
// it, so a post moves the group to the last place under the canvas.
TEST_F(CentreNoticeTest, PostingMovesTheCentreNoticesOverTheOpenWindows) {
  qv::Object* window = qv::Object::Create("Wnd_Inventory", canvas_);
  qv::Object* group = canvas_->FindChild("NoticeGroup");
  ASSERT_NE(group, nullptr);
  EXPECT_LT(group->siblingIndex(), window->siblingIndex());
  UI_NoticeGroup::PostNormal("over the window");
  EXPECT_EQ(group->siblingIndex(), static_cast<int>(canvas_->childCount()) - 1);

  // The groups before the menu stay where they are.
  qv::Object* before = canvas_->FindChild("NoticeGroupBeforeMenu");
  // Read after the normal post, so that a change could come only from the quest post that follows.
  const int index = before->siblingIndex();
  Post(Channel(UI_NoticeGroup::kQuest), 1, "quest", 3.5f);
  EXPECT_EQ(before->siblingIndex(), index);
}

// Text from outside may contain braces and must not be used as a format string, or it would be
// altered or raise a format warning.
TEST_F(CentreNoticeTest, OutsideTextIsShownAsItStands) {
  // Mixes a plain placeholder, one with a number format and a reversed pair of braces, so both
  // valid and broken patterns are covered.
  const std::string announcement = "Maintenance at {0} {1:N0} }{ today";
  UI_NoticeGroup* scroll = Channel(UI_NoticeGroup::kScroll);
  Post(scroll, 3, announcement, 5);
  EXPECT_EQ(TextOf(scroll->object(), "Message"), announcement);

  UI_NoticeGroup* reward = Channel(UI_NoticeGroup::kReward);
  // For a reward the message argument carries the kind, here "Attend", and the sub message carries
  // the text that is shown.
  reward->AZ_SetNoticeInfo(3, "Attend", "{0} day {1} reward", 0, 0, 1.75f, "");
  EXPECT_EQ(TextOf(reward->object(), "Message/Contents"), "{0} day {1} reward");
  EXPECT_FALSE(qv::Log::Contains("format", qv::LogLevel::Warning));
}

// The distance, not the posted 5 s, ends a scroll. Two in a row change at about 6.67 s and end at
// about 13.33 s.
TEST_F(CentreNoticeTest, ScrollRunsTwoThousandPixelsThenTheNextStartsAtTheRight) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kScroll);
  qv::Object* message = c->object()->FindChild("Message");
  ASSERT_NE(message, nullptr);
  Post(c, 3, "announcement one", 5);
  Post(c, 3, "announcement two", 5);
  // A scroll post moves the message behind its siblings in order, so it is drawn on top of the
  // channel's other children.
  EXPECT_EQ(message->siblingIndex(), static_cast<int>(c->object()->childCount()) - 1);
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(message)->anchoredPosition().x, 1000);

  StepTo(1.0);
  EXPECT_NEAR(qv::RectTransform::Of(message)->anchoredPosition().x, 700, 6);
  StepTo(6.0);  // past the posted 5 s: still scrolling
  EXPECT_EQ(TextOf(c->object(), "Message"), "announcement one");
  EXPECT_GT(c->m_ShowMessageTime, 0);
  StepTo(6.75);
  EXPECT_EQ(TextOf(c->object(), "Message"), "announcement two");
  // At 6.75 the second line has run for about 0.08 s, or 25 pixels, and stands near 975. A line
  // that carried on from the old position would be far to the left.
  EXPECT_GT(qv::RectTransform::Of(message)->anchoredPosition().x, 950);
  // Past the second end at 13.33 but still inside the disappear wait, so the countdown is zero
  // while the object is still active.
  StepTo(13.4);
  EXPECT_EQ(c->m_ShowMessageTime, 0);
  EXPECT_TRUE(c->isDisappearing());
  StepTo(13.7);
  EXPECT_FALSE(c->object()->activeSelf());
}

// The quest channel ignores the posted 3.5 s: at 20 s the line is still there. Since nothing ends
// it by time, a new quest line has to replace it directly.
TEST_F(CentreNoticeTest, QuestNoticeStaysUntilHiddenAndIsReplacedAtOnce) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kQuest);
  Post(c, 1, "Defeat wolves 1/5", 3.5f);
  StepTo(20);
  EXPECT_TRUE(c->object()->activeSelf());
  EXPECT_EQ(TextOf(c->object(), "Message"), "Defeat wolves 1/5");
  Post(c, 1, "Defeat wolves 2/5", 3.5f);
  EXPECT_EQ(TextOf(c->object(), "Message"), "Defeat wolves 2/5");
  // The quest system hides the channel itself; the next post shows it again.
  c->object()->SetActive(false);
  Post(c, 1, "Talk to the elder", 3.5f);
  EXPECT_TRUE(c->object()->activeSelf());
  EXPECT_EQ(TextOf(c->object(), "Message"), "Talk to the elder");
}

// The kind decides where the text comes from and whether the icon shows: "Item" looks up the name
// by object id, while "Attend" and "Mail" take the sub message as it is.
TEST_F(CentreNoticeTest, RewardKindsSetTheLineAndTheIcon) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kReward);
  qv::Object* o = c->object();
  c->AZ_SetNoticeInfo(3, "Item", "", 101000010, 0, 1.75f, "Icon/Mark/Mark_Raid_Adam.png");
  EXPECT_EQ(TextOf(o, "Message/Contents"), "You obtained Training Greatsword.");
  EXPECT_TRUE(Shown(o, "Icon"));
  // The icon name is given relative to the bundle, and the sprite holds it with the bundle's asset
  // folder in front.
  EXPECT_EQ(o->FindChild("Icon/Icon")->GetComponent<qv::Image>()->sprite(),
            "Assets/Data/ui/Icon/Mark/Mark_Raid_Adam.png");

  // The reward posters stop the countdown so the new reward does not wait.
  c->AZ_SetNoticeShowTime(0);
  c->AZ_SetNoticeInfo(3, "Attend", "Day 3 reward", 0, 0, 1.75f, "");
  EXPECT_EQ(TextOf(o, "Message/Contents"), "Day 3 reward");
  EXPECT_FALSE(Shown(o, "Icon"));

  c->AZ_SetNoticeShowTime(0);
  c->AZ_SetNoticeInfo(3, "Mail", "Gold x100", 0, 0, 1.75f, "");
  EXPECT_EQ(TextOf(o, "Message/Contents"), "Gold x100");
  // The "Attend" post before this one hid the icon, so a mail reward has to switch it on again
  // itself.
  EXPECT_TRUE(Shown(o, "Icon"));

  // Any other kind changes no text; an unknown item is one warning and no line.
  c->AZ_SetNoticeShowTime(0);
  c->AZ_SetNoticeInfo(3, "Bonus", "ignored", 0, 0, 1.75f, "");
  EXPECT_EQ(TextOf(o, "Message/Contents"), "Gold x100");
  c->AZ_SetNoticeShowTime(0);
  c->AZ_SetNoticeInfo(3, "Item", "", 999, 0, 1.75f, "");
  EXPECT_EQ(TextOf(o, "Message/Contents"), "Gold x100");
  // One post, one warning: the failed lookup is reported once and leaves the previous line in
  // place.
  EXPECT_EQ(qv::Log::Count("item 999", qv::LogLevel::Warning), 1u);
}

// A show time of zero means held, not finished: the countdown does not run, so the notice stays,
// yet the next post treats the channel as free.
TEST_F(CentreNoticeTest, ZeroShowTimeHoldsTheNoticeUntilTheNextPost) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kReward);
  c->AZ_SetNoticeInfo(3, "Mail", "first", 0, 0, 1.75f, "");
  c->AZ_SetNoticeShowTime(0);
  StepTo(5);
  EXPECT_TRUE(c->object()->activeSelf());
  EXPECT_EQ(TextOf(c->object(), "Message/Contents"), "first");
  // With an older reward still waiting, that one shows first and the new one follows.
  c->AZ_SetNoticeShowTime(1);
  // With the countdown running again this post has to wait in the queue, which sets up an older
  // reward for the next step.
  c->AZ_SetNoticeInfo(3, "Mail", "older", 0, 0, 1.75f, "");
  c->AZ_SetNoticeShowTime(0);
  // The channel is free but its queue is not empty, so the waiting notice goes first and this one
  // joins the end. The order of posting is kept.
  c->AZ_SetNoticeInfo(3, "Mail", "newer", 0, 0, 1.75f, "");
  EXPECT_EQ(TextOf(c->object(), "Message/Contents"), "older");
  StepTo(qv::Time::time() + 1.8);
  EXPECT_EQ(TextOf(c->object(), "Message/Contents"), "newer");
}

// Adds nothing to the fixture; it only groups the zone tests under their own name.
class ZoneNoticeTest : public CentreNoticeTest {};

TEST_F(ZoneNoticeTest, OutsideTheWarMapTheIconsAreHidden) {
  Global::mapInfo = Map(100100);
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kZone);
  c->AZ_SetNoticeInfo(1, "Elder Forest", "A quiet wood", 0, 0, 2.5f, "");
  EXPECT_EQ(TextOf(c->object(), "Message/Title"), "Elder Forest");
  EXPECT_EQ(TextOf(c->object(), "Message/Contents"), "A quiet wood");
  for (auto icon : {"Icon/FX", "Icon/Mark_Raid", "Icon/Mark_Buff_Alliance"})
    EXPECT_FALSE(Shown(c->object(), icon));
  // The posted 2.5 s is checked from both sides: still up at 2.4, and gone by 3.1 once the
  // disappear wait is over.
  StepTo(2.4);
  EXPECT_TRUE(c->object()->activeSelf());
  StepTo(3.1);
  EXPECT_FALSE(c->object()->activeSelf());
}

// On map 200100 the sub message is ignored and the contents are built from the global war state. A
// running mine war is looked at first and shows the raid mark; otherwise the alliance mark shows
// with the guide alliance or the neutral picture.
TEST_F(ZoneNoticeTest, OnTheWarMapTheContentsFollowTheWarState) {
  struct Case {
    bool mineWar;
    int language;
    int alliance;
    const char* contents;
    const char* picture;  // nullptr: the alliance picture is not touched
  };
  // Alliances 2 and 3 get their own picture, while 0 and the out-of-range 9 both count as neutral.
  // In the mine war rows the alliance is 1, yet neither text nor picture uses it.
  const Case cases[] = {
      {false, 1, 2, "The forces of Honor are protected by Adam.", "Icon/Mark/Mark_Raid_Alliance_2.png"},
      {false, 1, 0, "Adam is currently <<< neutral >>.", "Icon/Mark/Mark_Raid_Adam.png"},
      {false, 1, 9, "Adam is currently <<< neutral >>.", "Icon/Mark/Mark_Raid_Adam.png"},
      {false, 0, 3, "자유세력이 아담의 보호를 받고 있습니다.", "Icon/Mark/Mark_Raid_Alliance_3.png"},
      {false, 0, 0, "아담은 현재 <<<중립>> 상태입니다.", "Icon/Mark/Mark_Raid_Adam.png"},
      {true, 1, 1, "3 월 5 일 15:07:08 까지 광산은 트리니움 쟁탈전이 진행중입니다.", nullptr},
      {true, 0, 1, "3 월 5 일 15:07:08 까지 광산은 트리니움 쟁탈전이 진행중입니다.", nullptr},
  };
  // 540 minutes is 9 hours, so the end time 06:07:08 UTC below must appear as 15:07:08 in the
  // contents.
  qv::WallClock::SetLocalOffsetMinutes(540);
  Global::mapInfo = Map(200100);
  Global::TriniumRaidEndTime = *qv::DateTime::Make(2024, 3, 5, 6, 7, 8);  // UTC
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kZone);
  qv::Image* alliance = c->object()->FindChild("Icon/Mark_Buff_Alliance/Alliance")->GetComponent<qv::Image>();
  for (const Case& k : cases) {
    Global::TriniumMineState = k.mineWar;
    Global::LanguageNo = k.language;
    Global::AdamGuideAlliance = k.alliance;
    // A marker value: if it is still there after the post, the code did not set the picture at
    // all. Without it the picture of the previous case could pass for an untouched one.
    alliance->SetSprite("untouched");
    c->AZ_SetNoticeInfo(1, "Trinium Valley", "ignored on this map", 0, 0, 2.5f, "");
    SCOPED_TRACE(k.contents);
    EXPECT_EQ(TextOf(c->object(), "Message/Title"), "Trinium Valley");
    EXPECT_EQ(TextOf(c->object(), "Message/Contents"), k.contents);
    EXPECT_EQ(Shown(c->object(), "Icon/Mark_Raid"), k.mineWar);
    EXPECT_EQ(Shown(c->object(), "Icon/Mark_Buff_Alliance"), !k.mineWar);
    EXPECT_TRUE(Shown(c->object(), "Icon/FX"));
    EXPECT_EQ(alliance->sprite(), k.picture ? "Assets/Data/ui/" + std::string(k.picture) : "untouched");
  }
  // Puts the machine's own offset back, so the fixed one does not reach tests that run later in
  // the same process.
  qv::WallClock::UseMachineOffset();
}

// A call by name passes a single argument, so the seven parameters travel as the fields of one
// JSON object.
TEST_F(CentreNoticeTest, ByNameTheNoticeComesAsOneObject) {
  UI_NoticeGroup* c = Channel(UI_NoticeGroup::kNormal);
  c->object()->SetActive(true);
  c->object()->SendMessage(
      "AZ_SetNoticeInfo",
      qv::ShareJson(qv::Json::parse(R"({"Priority": 3, "Message": "by name", "SubMsg": "", "ObjectID": 0,
                                          "ObjectGrade": 0, "ShowTime": 1, "IconName": ""})")));
  EXPECT_EQ(TextOf(c->object(), "Message"), "by name");
  // An array is valid JSON but not an object. It is refused with one warning, and the shown notice
  // keeps its text and its 1 s, as the check at 1.6 confirms.
  c->object()->SendMessage("AZ_SetNoticeInfo", qv::ShareJson(qv::Json::array()));
  EXPECT_EQ(qv::Log::Count("no JSON object", qv::LogLevel::Warning), 1u);
  StepTo(1.6);
  EXPECT_FALSE(c->object()->activeSelf());
}

}  // namespace
