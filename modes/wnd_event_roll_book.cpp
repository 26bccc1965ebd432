/*
 * Shows the attendance book: a weekly event board and a monthly board, filled from the two
 * calendar tables and marked from PlayerInfo::Attend. Started fills and marks both boards, then
 * decides whether the weekly tab is offered and selected. A tap sends a claim for the open tab;
 * its answer arrives at OnAttendReceived, which plays the slot's "Get" and may move on to the
 * weekly board. Days count from 1 throughout, and WeeklySlot and MonthlySlot turn them into object
 * paths. The static isShown records that the book has been up.
 */
#include "modes/wnd_event_roll_book.h"

#include <algorithm>
#include <optional>

#include "core/attendance.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr int kTextDuration = 80718;

// The picture of a reward type; empty for a type the book does not know.
std::string PictureOf(const std::string& type, int itemId) {
  if (type == "gold") return "Icon/Mark/Icon_Bind_Gold.png";
  if (type == "gem") return "Icon/Mark/Icon_Bind_Gem.png";
  if (type == "support") return "Icon/Mark/Icon_Support_Alice.png";
  if (type == "trinium") return "Icon/Mark/Icon_Bind_Trinium.png";
  if (type == "item") {
    const Table_Item* items = TableInfo::Item();
    // A missing table or an unknown item falls through to the empty result, as an unknown type
    // does. The icon name depends on the player's sex.
    const ItemInfo* item = items ? items->Item(itemId) : nullptr;
    if (item) return "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, 1) + ".png";
  }
  return {};
}

void SetIcon(qv::Object* slot, std::string_view path, const std::string& picture) {
  qv::Object* o = slot ? slot->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr)
    image->SetSprite(picture.empty() ? std::string() : notice_util::UiSprite(picture));
}

// Groups the digits, so 1500 reads 1,500 where the culture separates with a comma.
std::string Amount(int count) {
  return qv::FormatValue(count, "N0").value_or("");
}

// The calendar's days, with one warning when it has fewer than the board.
const Table_Event* Calendar(const Table_Event* table, const char* name, int days) {
  // Without a table the caller stops. A short table is still returned, and the callers then limit
  // their loops to its count.
  if (!table) {
    qv::Log::Warning(std::string("Wnd_Event_RollBook: no ") + name + " table; its board stays empty");
    return nullptr;
  }
  if (table->Count() < days)
    qv::Log::Warning(std::string("Wnd_Event_RollBook: ") + name + " has " + std::to_string(table->Count()) +
                     " of " + std::to_string(days) + " days; the rest stay empty");
  return table;
}

}  // namespace

void Wnd_Event_RollBook::Methods(qv::MethodTable<Wnd_Event_RollBook>& m) {
  m.Add<&Wnd_Event_RollBook::SetWeeklyEvents>("SetWeeklyEvents");
  m.Add<&Wnd_Event_RollBook::SetMonthlyEvent>("SetMonthlyEvent");
  m.Add<&Wnd_Event_RollBook::SetWeeklyState>("SetWeeklyState");
  m.Add<&Wnd_Event_RollBook::SetMonthlyState>("SetMonthlyState");
  m.Add<&Wnd_Event_RollBook::OnTabChanged>("OnTabChanged");
  m.Add<&Wnd_Event_RollBook::OnPointerClick>("OnPointerClick");
  m.Add<&Wnd_Event_RollBook::OnAttendReceived>("OnAttendReceived");
  m.Add<&Wnd_Event_RollBook::ChangeToWeekly>("ChangeToWeekly");
  m.Add<&Wnd_Event_RollBook::OnAppearMsg>("OnAppearMsg");
  m.Add<&Wnd_Event_RollBook::OnClickClose>("OnClickClose");
  m.Add<&Wnd_Event_RollBook::OnDisappearMsg>("OnDisappearMsg");
  m.Add<&Wnd_Event_RollBook::OnClickWindow>("OnClickWindow");
}

// A day off the board gives an empty path, which Trigger skips; a caller can therefore pass a
// count of 0.
std::string Wnd_Event_RollBook::WeeklySlot(int day) {
  if (day < 1 || day > attendance::kWeeklyDays) return {};
  return std::string(kWeekly) + "/Week_Item/Slot_Day_" + std::to_string(day);
}

// The monthly board is laid out in rows of seven. Day 16 gives 15 / 7 + 1 = 3 and 15 % 7 + 1 = 2,
// so Week_3/Slot_Day_2.
std::string Wnd_Event_RollBook::MonthlySlot(int day) {
  if (day < 1 || day > attendance::kMonthlyDays) return {};
  return qv::Format("{0}/Week_{1}/Slot_Day_{2}", kMonthly, (day - 1) / 7 + 1, (day - 1) % 7 + 1);
}

void Wnd_Event_RollBook::Started() {
  qv::Object* canvas = qv::screen::InGame();
  const bool blocked = canvas && canvas->FindChild("UIBlocker");
  SetWeeklyEvents();
  SetMonthlyEvent();
  SetWeeklyState();
  SetMonthlyState();
  const qv::DateTime now = qv::WallClock::NowLocal();
  const std::optional<attendance::EventDates> dates = attendance::WeeklyEventDates();
  qv::Object* weeklyTab = object()->FindChild(kWeeklyTab);
  auto* weekly = weeklyTab ? weeklyTab->GetComponent<qv::Toggle>() : nullptr;
  // Without dates, before the start or after the end, the weekly tab is switched off and then
  // hidden. The two end points themselves still count as open.
  if (!dates || dates->start > now || dates->end < now) {
    if (weekly) weekly->SetIsOn(false);
    if (weeklyTab) weeklyTab->SetActive(false);
  } else if (attendance::ClaimedToday(PlayerInfo::Attend.monthlyTime, now) && weekly) {
    // The book turns to the weekly board by itself only when today's monthly claim is already
    // made; otherwise the template's choice of tab stands.
    weekly->SetIsOn(true);
  }
  // Set even when a blocker sends the book away just below, so it counts as shown in that case
  // too.
  isShown = true;
  // Under a tutorial blocker the book goes again unseen.
  if (blocked) qv::Object::Destroy(object());
}

void Wnd_Event_RollBook::SetWeeklyEvents() {
  const std::optional<attendance::EventDates> dates = attendance::WeeklyEventDates();
  const qv::CultureInfo& culture = qv::Culture::Current();
  // Without event dates the duration line is blanked. "d" is the culture's short date.
  notice_util::SetText(
      object(), std::string(kWeekly) + "/Event_Duration",
      dates ? qv::Format(Texts::Get(kTextDuration), qv::FormatDateTime(dates->start, "d", culture),
                         qv::FormatDateTime(dates->end, "d", culture))
            : std::string());
  const Table_Event* table = Calendar(TableInfo::WeeklyEvent(), "WeeklyEvent", attendance::kWeeklyDays);
  if (!table) return;
  const int days = std::min(table->Count(), attendance::kWeeklyDays);
  for (int i = 1; i <= days; ++i) {
    const EventInfo& e = table->EventInfoes[static_cast<std::size_t>(i - 1)];
    qv::Object* slot = object()->FindChild(WeeklySlot(i));
    // The weekly board uses the first reward of a day and ignores a second one in the table.
    SetIcon(slot, "Item_Icon", PictureOf(e.type[0], e.itemId[0]));
    notice_util::SetText(slot, "Count", Amount(e.count[0]));
  }
}

void Wnd_Event_RollBook::SetMonthlyEvent() {
  const Table_Event* table = Calendar(TableInfo::monthlyEvent(), "MonthlyEvent", attendance::kMonthlyDays);
  if (!table) return;
  const int days = std::min(table->Count(), attendance::kMonthlyDays);
  for (int n = 1; n <= days; ++n) {
    const EventInfo& e = table->EventInfoes[static_cast<std::size_t>(n - 1)];
    qv::Object* slot = object()->FindChild(MonthlySlot(n));
    // The seventh day of a row has two icons and counts, named with _1 and _2: day 14 gives 13 % 7
    // + 1 = 7. The other days have one unsuffixed pair, so a second reward there is drawn over the
    // first.
    const bool pair = (n - 1) % 7 + 1 == 7;
    std::string picture;  // per day: an unknown second type keeps the first one's
    for (std::size_t j = 0; j < 2; ++j) {
      // A reward with no count is skipped and leaves its part of the slot untouched.
      if (e.count[j] <= 0) continue;
      if (std::string p = PictureOf(e.type[j], e.itemId[j]); !p.empty()) picture = std::move(p);
      const std::string suffix = pair ? "_" + std::to_string(j + 1) : std::string();
      SetIcon(slot, "Item_Icon" + suffix, picture);
      notice_util::SetText(slot, "Count" + suffix, Amount(e.count[j]));
    }
  }
}

void Wnd_Event_RollBook::SetWeeklyState() {
  const AttendInfo& a = PlayerInfo::Attend;
  // A day can be claimed if none was claimed today and the board is not yet full. With weeklyCount
  // 2, slots 1 and 2 get "Got" and slot 3 is selected; once today's claim is made no slot is
  // selected and the tab's mark goes.
  const bool open = !attendance::ClaimedToday(a.weeklyTime, qv::WallClock::NowLocal()) &&
                    a.weeklyCount < attendance::kWeeklyDays;
  for (int i = 1; i <= attendance::kWeeklyDays; ++i) {
    const std::string slot = WeeklySlot(i);
    if (i <= a.weeklyCount) Trigger(slot, "Got");
    notice_util::SetActive(object()->FindChild(slot), "Select", open && i == a.weeklyCount + 1);
  }
  notice_util::SetActive(object()->FindChild(kWeeklyTab), "Icon_New", open);
}

// Works like the weekly state: with monthlyCount 9 and no claim today, slots 1 to 9 are marked and
// slot 10, Week_2/Slot_Day_3, is selected.
void Wnd_Event_RollBook::SetMonthlyState() {
  const AttendInfo& a = PlayerInfo::Attend;
  const bool open = !attendance::ClaimedToday(a.monthlyTime, qv::WallClock::NowLocal());
  for (int n = 1; n <= attendance::kMonthlyDays; ++n) {
    const std::string slot = MonthlySlot(n);
    if (n <= a.monthlyCount) Trigger(slot, "Got");
    notice_util::SetActive(object()->FindChild(slot), "Select", open && n == a.monthlyCount + 1);
  }
  notice_util::SetActive(object()->FindChild(kMonthlyTab), "Icon_New", open);
}

// A missing tab or toggle counts as off.
bool Wnd_Event_RollBook::TabOn(std::string_view path) const {
  qv::Object* tab = object()->FindChild(path);
  const auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}

void Wnd_Event_RollBook::Trigger(const std::string& slot, std::string_view trigger) {
  qv::Object* o = slot.empty() ? nullptr : object()->FindChild(slot);
  if (auto* animator = o ? o->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void Wnd_Event_RollBook::OnTabChanged(bool isOn) {
  // The tab going off is ignored; the one coming on does the switch.
  if (!isOn) return;
  if (TabOn(kWeeklyTab)) {
    // The board is activated before its state is set, so the slot triggers go to animators on an
    // active board.
    notice_util::SetActive(object(), kWeekly, true);
    notice_util::SetActive(object(), kMonthly, false);
    SetWeeklyState();
  } else if (TabOn(kMonthlyTab)) {
    notice_util::SetActive(object(), kMonthly, true);
    notice_util::SetActive(object(), kWeekly, false);
    SetMonthlyState();
  }
  Redrawn();
}

void Wnd_Event_RollBook::OnPointerClick() {
  ClientSocket* socket = ClientSocket::GetInstance();
  // A claim goes once until its answer; a second tap meanwhile would claim the same day again.
  static qv::screen::RequestLock claiming{{"attend"}};
  // The order matters: Take comes last, so a missing socket or a closing book does not use up the
  // lock. Being static, the lock is shared by later openings of the book too.
  if (!socket || closing() || !claiming.Take()) return;
  // No check of its own: the server refuses a claim that is not open.
  if (TabOn(kWeeklyTab)) {
    socket->ReqAttend("weekly");
  } else if (TabOn(kMonthlyTab)) {
    socket->ReqAttend("monthly");
  }
}

// Expects PlayerInfo::Attend to hold the new counts already: after the third weekly claim
// weeklyCount is 3, and slot 3 plays "Get".
void Wnd_Event_RollBook::OnAttendReceived(const std::string& type) {
  const AttendInfo& a = PlayerInfo::Attend;
  const qv::DateTime now = qv::WallClock::NowLocal();
  const std::optional<attendance::EventDates> dates = attendance::WeeklyEventDates();
  const bool weeklyLeft = !attendance::ClaimedToday(a.weeklyTime, now) && a.weeklyCount <= 6;
  // Asks for at least a full day before the event ends. If it ends at midnight and it is now noon
  // of the day before, the end lies before now plus one day and the weekly board is not offered.
  const bool weeklyOpen = weeklyLeft && dates && dates->start < now && dates->end >= now.AddDays(1);
  if (type == "weekly" || type == "monthly") {
    const bool weekly = type == "weekly";
    const int day = weekly ? a.weeklyCount : a.monthlyCount;
    const std::string slot = weekly ? WeeklySlot(day) : MonthlySlot(day);
    if (!slot.empty()) {
      Trigger(slot, "Get");
      qv::Transcript::Emit("window", "Wnd_Event_RollBook got " + type + " " + std::to_string(day));
    }
    // After a monthly claim the book turns to the weekly board with a delay, leaving time to see
    // the slot's "Get". The method is named by string, so it must match the name given in Methods.
    if (!weekly && weeklyOpen) Invoke("ChangeToWeekly", kSwitchSeconds);
  }
  // Both marks are refreshed whatever the type was, including one that matched neither board.
  notice_util::SetActive(object()->FindChild(kWeeklyTab), "Icon_New",
                         weeklyLeft && dates && dates->end >= now.AddDays(1));
  notice_util::SetActive(object()->FindChild(kMonthlyTab), "Icon_New",
                         !attendance::ClaimedToday(a.monthlyTime, now));
}

// Sets the toggle alone; the boards are swapped in OnTabChanged.
void Wnd_Event_RollBook::ChangeToWeekly() {
  qv::Object* tab = object()->FindChild(kWeeklyTab);
  if (auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
}

// Sends "Got" again for the claimed days of both boards, whichever is open. The counts are held to
// the board sizes, so a larger count asks for no slot that does not exist.
void Wnd_Event_RollBook::OnAppearMsg() {
  const AttendInfo& a = PlayerInfo::Attend;
  for (int i = 1; i <= std::min(a.weeklyCount, attendance::kWeeklyDays); ++i) Trigger(WeeklySlot(i), "Got");
  for (int n = 1; n <= std::min(a.monthlyCount, attendance::kMonthlyDays); ++n)
    Trigger(MonthlySlot(n), "Got");
}

void Wnd_Event_RollBook::OnClickClose() {
  if (!TakePress()) return;
  Close();
}

// Hands the message to the window's own handler, under the name this class enters in its method
// table.
void Wnd_Event_RollBook::OnDisappearMsg() {
  AZ_OnDisappearMsg();
}
