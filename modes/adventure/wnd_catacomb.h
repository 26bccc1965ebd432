#pragma once
// The catacomb window "Wnd_Catacomb": the exploration header over the tower list
// (UI_CatacombScroll); closing brings the adventure menu back.
#include "screen/window_kit.h"

class Wnd_Catacomb : public qv::screen::Window {
  QV_COMPONENT(Wnd_Catacomb)
 public:
  static void Methods(qv::MethodTable<Wnd_Catacomb>& m);

  void AZ_OnClick_Close();

 protected:
  void Started() override;
};
