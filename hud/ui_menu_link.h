#pragma once
// The menu grid "MenuLink": the full-screen panel of window buttons that the quick menu opens. A
// press plays the grid's "Disappear" and then opens the window the button names; those windows'
// back buttons show the grid again. It computes the "new" badges of its buttons and the quick
// menu's summary badge, and posts the side notice for claimable achievements. Its buttons are its
// direct children; back "Btn_Back", the empty background "BG".
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

class UI_MenuLink : public qv::Component {
  QV_COMPONENT(UI_MenuLink)
 public:
  static void Methods(qv::MethodTable<UI_MenuLink>& m);

  static UI_MenuLink* Find();

  // The seven badges, from the player's records.
  struct Badges {
    bool inventory = false, stat = false, combine = false, skill = false, explore = false, training = false,
         achievement = false;
    bool any() const { return inventory || stat || combine || skill || explore || training || achievement; }
  };
  static Badges ComputeBadges();

  void SetNewIcons();
  qv::Sequence<> AZ_AppearMenuLink();
  // The pressed button by name (template bindings pass it) or by object.
  void AZ_OnClick_Link(const std::string& ButtonName);
  void AZ_OnClick_LinkObject(const qv::Ref<qv::Object>& ObjectBtn);
  qv::Sequence<> AZ_AppearWindow(std::string ButtonName);
  void AZ_OnClick_Back();
  void AZ_OnClick_EmptyBack();
  qv::Sequence<> AZ_DisappearMenuLink();
  void AZ_OnClick_TrainingSchool() {}
  void AZ_OnClick_WatchGameStory() {}

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool OpenFor(const std::string& button);
  bool closing_ = false;
  qv::screen::WindowLine line_;
};
