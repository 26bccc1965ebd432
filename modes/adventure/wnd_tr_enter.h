#pragma once
// The trinium war entrance "Wnd_EnterTriniumMine": the raid state (until when, or whom the keeper
// guards), a channel number that only the window shows, and the two entries, the war and the
// beginner war, each a zone move through the portal of the player's alliance. Its showing counts for
// the tutorial, which may put a hole over the war entry.
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_EnterTriniumMine : public qv::screen::Window {
  QV_COMPONENT(Wnd_EnterTriniumMine)
 public:
  static void Methods(qv::MethodTable<Wnd_EnterTriniumMine>& m);

  static constexpr int kMaxChannel = 10;

  // The portal of an entry for an alliance; 0 outside 1..3.
  static int WarPortal(int alliance);
  static int BeginnerPortal(int alliance);

  int m_ChannelNo = 1;

  void AZ_OnClick_ChangeChannel();
  void AZ_OnClick_EnterTriniumMine();
  void AZ_OnClick_EnterBeginerTriniumMine();
  void AZ_OnClick_CloseWnd();
  qv::Sequence<> AZ_FocusForEnterTriniumMine();
  void AZ_NoticeTriniumMine() {}

 protected:
  void Started() override;

 private:
  qv::Sequence<> Opening();
  qv::Sequence<> Entry(int portal);
  void StartEntry(int portal);
  bool entering_ = false;
};
