#pragma once
// The achievement window: one tab per period, per type of the selected period the next unclaimed
// row of its ladder (furthest past its goal first), the tabs' marks, and the exploration grade with
// its bar. `UI_AchievementEntry` is one row, made from "Prefab/Achievement_Entry"; its receive button
// claims the row once per drawing.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tables/world_tables.h"
#include "engine/assets/assets.h"
#include "screen/window_kit.h"

class Wnd_Achievement : public qv::screen::Window {
  QV_COMPONENT(Wnd_Achievement)
 public:
  static void Methods(qv::MethodTable<Wnd_Achievement>& m);

  // The tab toggles, in the order of achievements::kPeriods.
  static constexpr std::array<std::string_view, 4> kTabs{
      "Achievement/Left_Toggle/Btn_Tab_Daily", "Achievement/Left_Toggle/Btn_Tab_Weekly",
      "Achievement/Left_Toggle/Btn_Tab_Monthly", "Achievement/Left_Toggle/Btn_Tab_Event"};
  static constexpr std::string_view kContent = "Achievement/List/Scroll View/Viewport/Content";
  static constexpr std::string_view kScroll = "Achievement/List/Scroll View";
  static constexpr std::string_view kGrade = "Achievement/Achievement_Reach_Entry";

  std::string m_SelectPeriod = "day";

  void AZ_SetAchievements();
  void SetNewIcon();
  void AZ_OnToggleChanged(bool isOn);
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();

  // The rows the list shows for a period, in their order: per type the (claimed + 1)-th row of the
  // period, largest progress minus goal first, table order among equals.
  static std::vector<const AchievementInfo*> Listed(std::string_view period);

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  void SetExploreGrade();
  qv::Asset m_EntryTemplate;
  bool m_Backing = false;
};

class UI_AchievementEntry : public qv::Component {
  QV_COMPONENT(UI_AchievementEntry)
 public:
  static void Methods(qv::MethodTable<UI_AchievementEntry>& m);

  AchievementInfo m_AchievementInfo;

  void SetAchivementEntry(const AchievementInfo& achieve);
  void AZ_OnClickReceive();
};
