#pragma once
// The growth windows' two paid boxes. "Wnd_Popup_Buy_SkillPoint" sells skill points for gems (at
// most `Global.MAX_BUY_SKILLPOINT` over a character's life, the amount from a slider);
// "Wnd_Popup_Skill_Stat_Reset" confirms a paid reset of one tab's skill points or of the stats. Both
// only send and close; the answers' handlers redraw the windows. Each opens once: not while one is
// open, nor while its last confirm waits for the answer.
#include <string>

#include "screen/window_kit.h"

class Wnd_Popup_Buy_SkillPoint : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Buy_SkillPoint)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Buy_SkillPoint>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Buy_SkillPoint";
  // Under the in-game canvas; nullptr while one is open or a purchase is unanswered.
  static Wnd_Popup_Buy_SkillPoint* Open();

  int m_MaxCount = 1;  // held to 0..MAX_BUY_SKILLPOINT
  int m_Count = 0;

  void AZ_OnSlideChanged(float value);
  void AZ_OnClickArrow(int delta);
  void AZ_OnClickBuy();
  void AZ_OnClickClose();

 protected:
  void Started() override;

 private:
  void Show(int price);
};

class Wnd_Popup_Skill_Stat_Reset : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Skill_Stat_Reset)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Skill_Stat_Reset>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Skill_Stat_Reset";
  // Under the in-game canvas, set for that reset; nullptr while one is open or a reset is
  // unanswered.
  static Wnd_Popup_Skill_Stat_Reset* Open(const std::string& ResetType, bool active);

  std::string m_ResetType = "Stat";
  bool m_IsActive = false;

  void AZ_Popup_ResetType(const std::string& ResetType, bool active);
  void OnClickOk();
  void OnCancel();
};
