#pragma once
// The alliance choice "Wnd_Select_Alliance", opened by the quest step "SelectAlliance": three
// buttons (Fight 1, Honor 2, Freedom 3) open the confirmation pop-up "Wnd_Popup_Alliance" with the
// chosen alliance's picture; Confirm sends "alliance" and the window goes 0.5 s later, Cancel closes
// the pop-up for another choice. A choice acts once while the pop-up is shown, Confirm once. Only
// the "alliance" answer changes PlayerInfo::Alliance.
//
// By name: "AZ_OnClick_AllianceFight", "AZ_OnClick_AllianceHonor", "AZ_OnClick_AllianceFreedom",
// "AZ_ShowConfirmAllianceWnd", "AZ_OnClick_AllianceCancel", "AZ_OnClick_AllianceConfirm",
// "AZ_DisappearAllianceWnd". Transcript: "window Wnd_Select_Alliance shown/closed" and the pop-up's
// "box Wnd_Popup_Alliance: <alliance>".
#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_SelectAlliance : public qv::screen::Window {
  QV_COMPONENT(Wnd_SelectAlliance)
 public:
  static void Methods(qv::MethodTable<Wnd_SelectAlliance>& m);
  static constexpr float kCloseSeconds = 0.5f;

  int m_SelectAlliance = 0;

  void AZ_OnClick_AllianceFight() { AZ_ShowConfirmAllianceWnd(1); }
  void AZ_OnClick_AllianceHonor() { AZ_ShowConfirmAllianceWnd(2); }
  void AZ_OnClick_AllianceFreedom() { AZ_ShowConfirmAllianceWnd(3); }
  void AZ_ShowConfirmAllianceWnd(int Alliance);
  void AZ_OnClick_AllianceCancel();
  void AZ_OnClick_AllianceConfirm();
  qv::Sequence<> AZ_DisappearAllianceWnd();
  bool confirmed() const { return confirmed_; }

  void Woken() override;

 private:
  qv::Object* Popup() const;
  bool confirmed_ = false;
};
