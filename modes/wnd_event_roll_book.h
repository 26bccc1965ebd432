#pragma once
// The attendance book: a weekly board (while its event runs) and a monthly board of daily rewards,
// claimed days marked and today's day framed. A tap anywhere on the book claims the board of the
// selected tab; the server decides, and the reply plays the claimed day's "Get".
#include <string>
#include <string_view>

#include "screen/window_kit.h"

class Wnd_Event_RollBook : public qv::screen::Window {
  QV_COMPONENT(Wnd_Event_RollBook)
 public:
  static void Methods(qv::MethodTable<Wnd_Event_RollBook>& m);

  static constexpr std::string_view kWeeklyTab = "Contents/Btn_Tab/Btn_Weekly";
  static constexpr std::string_view kMonthlyTab = "Contents/Btn_Tab/Btn_Monthly";
  static constexpr std::string_view kWeekly = "Contents/Weekly";
  static constexpr std::string_view kMonthly = "Contents/Monthly";
  static constexpr float kSwitchSeconds = 0.5f;

  // A book was prepared in this run (stops the zone entry's own opening); never cleared.
  static inline bool isShown = false;

  // The slot of weekly day 1..7 and of monthly day 1..28 ("Contents/Monthly/Week_2/Slot_Day_7" for
  // day 14); empty outside those days.
  static std::string WeeklySlot(int day);
  static std::string MonthlySlot(int day);

  void SetWeeklyEvents();
  void SetMonthlyEvent();
  void SetWeeklyState();
  void SetMonthlyState();
  void OnTabChanged(bool isOn);
  void OnPointerClick();
  void OnAttendReceived(const std::string& type);
  void ChangeToWeekly();
  void OnAppearMsg();
  void OnClickClose();
  void OnDisappearMsg();
  void OnClickWindow() {}

 protected:
  void Started() override;

 private:
  bool TabOn(std::string_view path) const;
  void Trigger(const std::string& slot, std::string_view trigger);
};
