#pragma once
// The offer of a stronger piece just picked up: its icon and name and one button that equips it.
// It closes by itself 3.5 s after its first frame; the button acts once and ends it at once.
#include "core/player_records.h"
#include "screen/window_kit.h"

class Wnd_AutoEquip : public qv::screen::Window {
  QV_COMPONENT(Wnd_AutoEquip)
 public:
  static void Methods(qv::MethodTable<Wnd_AutoEquip>& m);
  static constexpr float kLifetime = 3.5f;

  MyItemInfoPtr m_MyItemInfo;

  void SetItemInfo(MyItemInfoPtr item);
  void SetItemRecord(qv::RecordPtr item);
  void AZ_OnClickEquip();
  // The closing animation; its end destroys the offer.
  void Disappear() { Close(); }
  void OnDisappeared() { AZ_OnDisappearMsg(); }

 protected:
  void Started() override;
};
