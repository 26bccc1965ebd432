#pragma once
// The training centre: the player's battle grade and point stack, and the entries of the AI duel
// ("Challengefight") and the brawl ("Confusedfight"), each opening the battle window of its mode
// while the player's character lives (else text 72100). A third entry does nothing.
#include "engine/sequence.h"
#include "screen/window_kit.h"

class Wnd_TrainingCenter : public qv::screen::Window {
  QV_COMPONENT(Wnd_TrainingCenter)
 public:
  static void Methods(qv::MethodTable<Wnd_TrainingCenter>& m);

  static constexpr const char* kEntries = "ScrollView/Viewport/Content/";
  // "Prefab/Wnd/Wnd_TrainingCenter" under the canvas, named after the class.
  static Wnd_TrainingCenter* Open();

  void AZ_OnClick_Challengefight();
  void AZ_OnClick_Confusedfight();
  void AZ_OnClick_Armoredforces() {}
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  qv::Sequence<> AZ_FocusForTrainingCenter();

 protected:
  void Started() override;

 private:
  void Enter(const char* mode);
};
