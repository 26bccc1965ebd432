/*
 * Prepares the catacomb window with the header it shares with the adventure menu and reports the
 * "OpenCatacomb" quest step. Closing opens the menu first and then destroys this window, once
 * TakePress has accepted the click.
 */
#include "modes/adventure/wnd_catacomb.h"

#include "items/improvement/growth_kit.h"
#include "modes/adventure/wnd_adventure.h"

void Wnd_Catacomb::Methods(qv::MethodTable<Wnd_Catacomb>& m) {
  m.Add<&Wnd_Catacomb::AZ_OnClick_Close>("AZ_OnClick_Close");
}

void Wnd_Catacomb::Started() {
  object()->SetLocalScale({1, 1, 1});
  growth_kit::QuestCheck("OpenCatacomb");
  Wnd_Adventure::SetExploreHeader(object());
}

void Wnd_Catacomb::AZ_OnClick_Close() {
  if (!TakePress()) return;
  Wnd_Adventure::Open();
  qv::Object::Destroy(object());
}
