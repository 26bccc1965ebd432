#pragma once
// The system menu "Wnd_System_Menu" (template "Prefab/Wnd/Wnd_System_Menu"): continue, settings,
// character selection, a return to the regen point, the help board, quit. Its buttons act on at most
// one press that does something. The help box "Wnd_Help" (template "Prefab/Wnd/Wnd_Help") shows a
// title and a description.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_ExitMenu : public qv::screen::Window {
  QV_COMPONENT(Wnd_ExitMenu)
 public:
  static void Methods(qv::MethodTable<Wnd_ExitMenu>& m);
  static constexpr const char* kTemplate = "Wnd_System_Menu";  // also the object name

  // Under "Canvas_InGame" at the origin, drawn last; nothing while one is open.
  static Wnd_ExitMenu* Open();

  void AZ_OnClick_ContinueGame();
  void AZ_OnClick_GameOption();
  void AZ_OnClick_SelectChar();
  void AZ_OnClick_Return();
  void OnClickHelp();
  void AZ_OnClick_ExitGame();

  qv::Sequence<> AZ_DisappearSystemMenu(std::string choice);
  qv::Sequence<> AZ_GoTo_SelectCharacter();
  qv::Sequence<> AZ_Process_Return();

 protected:
  void Woken() override;
};

class Wnd_Help : public qv::screen::Window {
  QV_COMPONENT(Wnd_Help)
 public:
  static void Methods(qv::MethodTable<Wnd_Help>& m);
  static constexpr const char* kTemplate = "Wnd_Help";

  static Wnd_Help* Open(const std::string& title, const std::string& help);

  // By name: {"title", "help"}.
  void SetHelp(const std::string& title, const std::string& help);
  void AZ_OnClickClose();
};
