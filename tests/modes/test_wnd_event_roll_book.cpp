// The attendance book: board states by the stored claims and the clock, the rewards drawn on the
// slots, claims by the selected tab, the claim reply's animation and switch, and its openings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "modes/wnd_event_roll_book.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::StateOf;
using testsupport::TextOf;
using Book = Wnd_Event_RollBook;

const qv::DateTime kNow{2026, 12, 16, 12, 0, 0, 0};  // a Wednesday, local time

// The three arrays run in parallel: index 0 of type, itemId and count describes the first reward,
// index 1 the second. Ids default to 0 for rewards that are not items.
Json Day(int day, Json types, Json counts, Json ids = Json::array({0, 0})) {
  return {{"day", day}, {"type", std::move(types)}, {"itemId", std::move(ids)}, {"count", std::move(counts)}};
}

// Monthly: day 2 gold then gem (the second overwrites), day 3 gold then an unknown kind, day 7 and
// day 14 two rewards, the rest gold.
std::string Monthly() {
  Json days = Json::array();
  for (int d = 1; d <= 28; ++d) {
    if (d == 2) {
      days.push_back(Day(d, {"gold", "gem"}, {100, 5}));
    } else if (d == 3) {
      days.push_back(Day(d, {"gold", "ticket"}, {300, 9}));
    } else if (d % 7 == 0) {
      // Day 14 gives 14 gems and 5 of item 300110010, so the two counts on a slot can be told
      // apart.
      days.push_back(Day(d, {"gem", "item"}, {d, 5}, {0, 300110010}));
    } else {
      // The second reward has a count of 0 and must not replace the first: day 15 still shows
      // 15,000.
      days.push_back(Day(d, {"gold", "gold"}, {d * 1000, 0}));
    }
  }
  return Json{{"startDay", "2026-01-01 00:00:00"}, {"endDay", "2099-12-31 23:59:59"}, {"EventInfoes", days}}
      .dump();
}

std::string Weekly(const std::string& start, const std::string& end) {
  Json days = Json::array();
  // Day 1 is gold with a count of 0, the other days are support with the day's number as count, so
  // both a zero and the support picture get drawn.
  for (int d = 1; d <= 7; ++d)
    days.push_back(Day(d, {d == 1 ? "gold" : "support", "gold"}, {d == 1 ? 0 : d, 0}));
  return Json{{"startDay", start}, {"endDay", end}, {"EventInfoes", days}}.dump();
}

// Gives each test a fixed clock, its own event tables and an empty attendance record. Tests that
// need other dates call SetTables again before opening the book.
class RollBook : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    // With the offset fixed at 0, the day on which a claim counts as today's does not depend on
    // the machine's time zone.
    qv::WallClock::SetLocalOffsetMinutes(0);
    qv::WallClock::SetFixed(kNow);
    SetTables("2026-12-14 00:00:00", "2026-12-31 23:59:59");
    Global::LanguageNo = 1;
    PlayerInfo::Attend = {};
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  // The message harness was built on the world, so it goes before the base class tears down. The
  // clock and the offset are global and are handed back for the tests that follow.
  void TearDown() override {
    net.reset();
    qv::WallClock::UseSystem();
    qv::WallClock::UseMachineOffset();
    ScreenHarness::TearDown();
  }
  // May be called repeatedly in one test. The files are written first and the tables reset last,
  // so the next lookup reads the new dates instead of rows loaded earlier.
  void SetTables(const std::string& start, const std::string& end) {
    testsupport::WriteFile(tables_.path() / "Tables" / "WeeklyEvent.json", Weekly(start, end));
    testsupport::WriteFile(tables_.path() / "Tables" / "MonthlyEvent.json", Monthly());
    // The temporary folder comes first so that its two tables stand in for the shipped ones; the
    // window's other resources still come from the data folder.
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    TableInfo::Reset();
  }
  Book* Open() {
    auto* b =
        qv::screen::Open<Book>(qv::screen::Source::Wnd("Wnd_Event_RollBook"), canvas_, "Wnd_Event_RollBook");
    Step();
    return b;
  }
  // The days whose "Select" shows, weekly and monthly.
  static std::vector<std::string> Selected(Book* b) {
    std::vector<std::string> out;
    // Reads each slot's own flag, not whether it can be seen, so the board behind the other tab is
    // reported too. That is how one list can hold both "w3" and "m6".
    for (int d = 1; d <= 7; ++d)
      if (b->object()->FindChild(Book::WeeklySlot(d) + "/Select")->activeSelf())
        out.push_back("w" + std::to_string(d));
    for (int d = 1; d <= 28; ++d)
      if (b->object()->FindChild(Book::MonthlySlot(d) + "/Select")->activeSelf())
        out.push_back("m" + std::to_string(d));
    return out;
  }
  static bool Mark(Book* b, std::string_view tab) {
    return b->object()->FindChild(std::string(tab) + "/Icon_New")->activeSelf();
  }
  static bool TabOn(Book* b, std::string_view tab) {
    return b->object()->FindChild(tab)->GetComponent<qv::Toggle>()->isOn();
  }

  testsupport::TempDir tables_;
  std::unique_ptr<testsupport::MessageHarness> net;
};

TEST_F(RollBook, TheBoardsShowTheClaimableDayAndTheTabsTheirMarks) {
  // weeklyMark and monthlyMark are the tabs' "new" icons, weeklyTab says whether the weekly tab is
  // there at all, and weeklyOn whether the book opens on it.
  struct Case {
    const char* name;
    int weeklyCount;
    qv::DateTime weeklyTime;
    int monthlyCount;
    qv::DateTime monthlyTime;
    std::string start, end;
    std::vector<std::string> selected;
    bool weeklyMark, monthlyMark, weeklyTab, weeklyOn;
  };
  const qv::DateTime yesterday{2026, 12, 15, 20, 0, 0, 0};
  // One in the morning against a clock at noon: the claim counts as today's by its date, not by
  // the hours passed.
  const qv::DateTime today{2026, 12, 16, 1, 0, 0, 0};
  // Same day and month as the clock but another year, so a comparison that left out the year would
  // take it for today.
  const qv::DateTime yearAgo{2025, 12, 16, 12, 0, 0, 0};
  const std::string s = "2026-12-14 00:00:00", e = "2026-12-31 23:59:59";
  // The next day to claim is the count plus one, unless today's claim is made or the board is
  // full: count 2 gives "w3", count 5 gives "m6". A full weekly board loses its mark, a full
  // monthly one last claimed yesterday keeps it. Outside the event's dates the weekly slots are
  // still marked, but the tab is hidden. The weekly board comes first only when its tab is there
  // and the monthly day is already claimed.
  const std::vector<Case> cases = {
      {"both claimed yesterday", 2, yesterday, 5, yesterday, s, e, {"w3", "m6"}, true, true, true, false},
      {"weekly claimed today", 2, today, 5, yesterday, s, e, {"m6"}, false, true, true, false},
      {"a year ago today is not today", 2, yearAgo, 5, yearAgo, s, e, {"w3", "m6"}, true, true, true, false},
      {"weekly at seven", 7, yesterday, 5, yesterday, s, e, {"m6"}, false, true, true, false},
      {"monthly at 28, not today", 2, yesterday, 28, yesterday, s, e, {"w3"}, true, true, true, false},
      {"the event ended yesterday",
       2,
       yesterday,
       5,
       yesterday,
       s,
       "2026-12-15 23:59:59",
       {"w3", "m6"},
       true,
       true,
       false,
       false},
      {"the event has not begun",
       0,
       yesterday,
       5,
       yesterday,
       "2026-12-20 00:00:00",
       e,
       {"w1", "m6"},
       true,
       true,
       false,
       false},
      {"monthly claimed today turns to the weekly board",
       2,
       yesterday,
       5,
       today,
       s,
       e,
       {"w3"},
       true,
       false,
       true,
       true},
      {"a weekly date that does not read",
       2,
       yesterday,
       5,
       today,
       "soon",
       e,
       {"w3"},
       true,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetTables(c.start, c.end);
    // The order is count and time for daily, then weekly, then monthly; the daily pair plays no
    // part here.
    PlayerInfo::Attend = {0, {}, c.weeklyCount, c.weeklyTime, c.monthlyCount, c.monthlyTime};
    Book* b = Open();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Selected(b), c.selected);
    EXPECT_EQ(Mark(b, Book::kWeeklyTab), c.weeklyMark);
    EXPECT_EQ(Mark(b, Book::kMonthlyTab), c.monthlyMark);
    EXPECT_EQ(b->object()->FindChild(Book::kWeeklyTab)->activeSelf(), c.weeklyTab);
    EXPECT_EQ(TabOn(b, Book::kWeeklyTab), c.weeklyOn);
    EXPECT_EQ(Shown(b->object(), Book::kWeekly), c.weeklyOn);
    EXPECT_EQ(Shown(b->object(), Book::kMonthly), !c.weeklyOn);
    // The book is destroyed and a frame run, so that the next case opens a new one from its own
    // data.
    qv::Object::Destroy(b->object());
    Step();
  }
  // Counted over the whole loop: only the last case has an unreadable date, and it must warn once,
  // not on each lookup.
  EXPECT_EQ(qv::Log::Count("\"soon\" does not read", qv::LogLevel::Warning), 1u);
}

TEST_F(RollBook, EachDayShowsItsRewardsOnItsSlot) {
  // Days are laid out in weeks of seven: day 14 is week 2, day 7, since 13 / 7 = 1 and 13 % 7 = 6,
  // each plus one. Day 15 starts week 3.
  EXPECT_EQ(Book::MonthlySlot(14), "Contents/Monthly/Week_2/Slot_Day_7");
  EXPECT_EQ(Book::MonthlySlot(15), "Contents/Monthly/Week_3/Slot_Day_1");
  // Days past the end of a board, 29 and 8, give an empty path instead of a slot that does not
  // exist.
  EXPECT_EQ(Book::MonthlySlot(29), "");
  EXPECT_EQ(Book::WeeklySlot(8), "");
  Book* b = Open();
  qv::Object* root = b->object();
  const std::string day14 = Book::MonthlySlot(14);
  EXPECT_EQ(TextOf(root, day14 + "/Count_1"), "14");
  EXPECT_EQ(TextOf(root, day14 + "/Count_2"), "5");
  EXPECT_NE(SpriteOf(root, day14 + "/Item_Icon_1").find("Icon_Bind_Gem"), std::string::npos);
  EXPECT_NE(SpriteOf(root, day14 + "/Item_Icon_2").find("Icon/Item/Potion_01"), std::string::npos);
  EXPECT_EQ(TextOf(root, Book::MonthlySlot(15) + "/Count"), "15,000");
  // A second reward on slots 1 to 6 takes the first one's place, picture included; an unknown kind
  // keeps the day's picture.
  EXPECT_EQ(TextOf(root, Book::MonthlySlot(2) + "/Count"), "5");
  EXPECT_NE(SpriteOf(root, Book::MonthlySlot(2) + "/Item_Icon").find("Icon_Bind_Gem"), std::string::npos);
  EXPECT_EQ(TextOf(root, Book::MonthlySlot(3) + "/Count"), "9");
  // Day 3 ends up mixed: the count 9 comes from the unknown second reward, the gold picture from
  // the first.
  EXPECT_NE(SpriteOf(root, Book::MonthlySlot(3) + "/Item_Icon").find("Icon_Bind_Gold"), std::string::npos);
  // Weekly: a count of 0 is shown; the event's dates as short dates.
  EXPECT_EQ(TextOf(root, Book::WeeklySlot(1) + "/Count"), "0");
  EXPECT_NE(SpriteOf(root, Book::WeeklySlot(2) + "/Item_Icon").find("Icon_Support_Alice"), std::string::npos);
  EXPECT_EQ(TextOf(root, "Contents/Weekly/Event_Duration"), "12/14/2026 ~ 12/31/2026");
}

TEST_F(RollBook, ATapClaimsTheSelectedBoardAndTheReplyAnimatesTheDay) {
  // Both boards were last claimed yesterday, so weekly day 3 and monthly day 6 are open and the
  // book starts on the monthly board.
  PlayerInfo::Attend = {0, {}, 2, {2026, 12, 15, 9, 0, 0, 0}, 5, {2026, 12, 15, 9, 0, 0, 0}};
  Book* b = Open();
  StepGame(0.5);  // "Appear" ends: the claimed days show "Got"
  EXPECT_EQ(StateOf(b->object()->FindChild(Book::MonthlySlot(5))), "Got");
  EXPECT_EQ(StateOf(b->object()->FindChild(Book::MonthlySlot(6))), "Open");
  b->OnPointerClick();
  ASSERT_EQ(net->Sent("attend").size(), 1u);
  EXPECT_EQ(net->Sent("attend")[0]["data"], (Json{{"type", "monthly"}}));

  // The reply carries the whole attendance record. Monthly moves from 5 to 6 with today's time,
  // while weekly stays at 2, which leaves a day to turn to.
  Json attend = {{"daily", {{"count", 0}, {"time", "2026-12-15 09:00:00"}}},
                 {"weekly", {{"count", 2}, {"time", "2026-12-15 09:00:00"}}},
                 {"monthly", {{"count", 6}, {"time", "2026-12-16 12:00:00"}}}};
  net->Deliver("attend", {{"result", true}, {"type", "monthly"}, {"attend", attend}});
  Step();
  EXPECT_EQ(StateOf(b->object()->FindChild(Book::MonthlySlot(6))), "Get");
  EXPECT_EQ(testsupport::Lines("window").back(), "Wnd_Event_RollBook got monthly 6");
  EXPECT_FALSE(Mark(b, Book::kMonthlyTab));
  // The mark goes at once, but the tab must not turn yet, or the "Get" animation would play on a
  // hidden board.
  EXPECT_FALSE(TabOn(b, Book::kWeeklyTab));
  StepGame(0.6);
  EXPECT_TRUE(TabOn(b, Book::kWeeklyTab)) << "the weekly day is still open";
  EXPECT_TRUE(Shown(b->object(), Book::kWeekly));
  // The weekly board is drawn afresh; the monthly marks wait for their own tab.
  EXPECT_EQ(Selected(b), (std::vector<std::string>{"w3", "m6"}));

  net->ClearSent();
  b->OnPointerClick();
  EXPECT_EQ(net->Sent("attend")[0]["data"], (Json{{"type", "weekly"}}));
  // Only the weekly part changes; the monthly claim made above stays in the record that is sent
  // again.
  attend["weekly"] = {{"count", 3}, {"time", "2026-12-16 12:00:00"}};
  net->Deliver("attend", {{"result", true}, {"type", "weekly"}, {"attend", attend}});
  Step();
  EXPECT_EQ(StateOf(b->object()->FindChild(Book::WeeklySlot(3))), "Get");
  EXPECT_FALSE(Mark(b, Book::kWeeklyTab));
  EXPECT_EQ(PlayerInfo::Attend.weeklyCount, 3);

  // A refusal changes nothing; a tap after today's claims still asks (the server refuses).
  net->Deliver("attend", {{"result", false}, {"type", "weekly"}});
  EXPECT_EQ(PlayerInfo::Attend.weeklyCount, 3);
  net->ClearSent();
  b->OnPointerClick();
  EXPECT_EQ(net->Sent("attend").size(), 1u);
}

TEST_F(RollBook, OnTheEventsLastDayAMonthlyClaimStaysOnTheMonthlyBoard) {
  // The event is still open at noon but is over by tomorrow. The weekly day can be claimed when
  // the book opens, as its mark shows, yet the monthly reply must neither turn to that board nor
  // leave the mark on.
  SetTables("2026-12-14 00:00:00", "2026-12-16 23:00:00");
  PlayerInfo::Attend = {0, {}, 2, {2026, 12, 15, 9, 0, 0, 0}, 5, {2026, 12, 15, 9, 0, 0, 0}};
  Book* b = Open();
  EXPECT_TRUE(Mark(b, Book::kWeeklyTab));
  Json attend = {{"daily", {{"count", 0}, {"time", "2026-12-15 09:00:00"}}},
                 {"weekly", {{"count", 2}, {"time", "2026-12-15 09:00:00"}}},
                 {"monthly", {{"count", 6}, {"time", "2026-12-16 12:00:00"}}}};
  net->Deliver("attend", {{"result", true}, {"type", "monthly"}, {"attend", attend}});
  // Longer than the 0.6 seconds after which the other test sees the tab turn, so a late switch
  // would be caught.
  StepGame(1);
  EXPECT_FALSE(TabOn(b, Book::kWeeklyTab));
  EXPECT_FALSE(Mark(b, Book::kWeeklyTab));
}

TEST_F(RollBook, UnderABlockerTheBookGoesUnseenButCountsAsShown) {
  // The blocker has to be on the canvas before the book opens, as the opening is what it affects.
  qv::Object::Create("UIBlocker", canvas_);
  EXPECT_FALSE(ZoneHooks::RollBookShown());
  Open();
  Step();
  // The object cannot be found, yet the static flag and the zone hook must both report the book as
  // shown. Code that waits on the hook therefore cannot tell this case from a visible book.
  EXPECT_EQ(qv::Object::Find("Wnd_Event_RollBook"), nullptr);
  EXPECT_TRUE(Book::isShown);
  EXPECT_TRUE(ZoneHooks::RollBookShown());
  for (const std::string& line : testsupport::Lines("window"))
    EXPECT_EQ(line.find("Wnd_Event_RollBook shown"), std::string::npos) << line;
}

TEST_F(RollBook, TheCloseButtonPlaysDisappearAndAnotherOpeningStillWorks) {
  Book* b = Open();
  EXPECT_TRUE(Book::isShown);
  ASSERT_TRUE(testsupport::Press(b->object(), "Contents/Btn_Close"));
  // Leaves time for the closing animation; the object must be gone and the closing logged by then.
  StepGame(1);
  EXPECT_EQ(qv::Object::Find("Wnd_Event_RollBook"), nullptr);
  EXPECT_EQ(testsupport::Lines("window").back(), "Wnd_Event_RollBook closed");
  EXPECT_NE(Open(), nullptr) << "the event menu's button opens it at any time";
}

}  // namespace
