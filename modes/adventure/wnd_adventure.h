#pragma once
// The adventure menu "Wnd_Adventure": six dungeon entries with their locks, the exploration points
// and grade, the way into the event dungeon window (the kind set before that window sets itself up)
// and the catacomb window (loaded in the background under the loading cover), and the tutorial
// hole over one entry. Every way out destroys it at once.
#include <string>
#include <string_view>

#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_Adventure : public qv::screen::Window {
  QV_COMPONENT(Wnd_Adventure)
 public:
  static void Methods(qv::MethodTable<Wnd_Adventure>& m);

  static constexpr std::string_view kContent = "ScrollView/Viewport/Content";
  static constexpr int kCatacombFlag = 300100;
  static constexpr int kPartyLevel = 12;

  // "Canvas_InGame/Wnd_Adventure" from its template; nullptr (one warning) without either.
  static Wnd_Adventure* Open();
  // The exploration points, grade name and grade picture under root's "My_Explore_Point" (the
  // catacomb window shows the same header).
  static void SetExploreHeader(qv::Object* root);

  void AZ_OnClick_BossFight();
  void AZ_OnClick_Resourcedeungeon();
  void AZ_OnClick_PartyDeungeon();
  void AZ_OnClick_GoldDeungeon();
  void AZ_OnClick_Catacom();
  void AZ_OnClick_Raid() {}
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  void AZ_SetExplorePoint();
  qv::Sequence<> AZ_FocusForAdventure(std::string ConditionType);
  qv::Sequence<> LoadCatacomb();

 protected:
  void Started() override;

 private:
  void OpenEventMap(const char* kind);
  void SetLocks();
  bool loading_ = false;
};
