#pragma once
// The quick menu "MainMenu": folds and unfolds its panel "Menu", opens the menu grid, the inventory
// with the equipment window, the shop, the mail window and the system menu, enters and leaves the
// trinium war, and gives up the phase quest or leaves the zone. It keeps the new-item badge and the
// choice between the trinium-war enter and exit buttons. The panel starts open.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "hud/hud_util.h"

class UI_MainMenu : public hud_util::ShownAgain {
  QV_COMPONENT(UI_MainMenu)
 public:
  static void Methods(qv::MethodTable<UI_MainMenu>& m);

  int m_ExitQuestID = 0;

  static UI_MainMenu* Find();
  // The new-item badge rule: an own-class weapon, armour or accessory of the inventory whose item
  // power is above that of the item worn at its position (an empty position counting 0).
  static bool HasBetterItem();

  void AZ_ShowMainMenu();
  void AZ_ShowTriniumBtn();
  // The new-item badge and the trinium-war buttons from the state, whenever the menu is shown.
  void Redraw() override { AZ_ShowMainMenu(); }
  void AZ_OnClick_FoldMainMenu();
  void AZ_OnClick_MenuLink();
  void AZ_OnClick_Inventory();
  void AZ_OnClick_Shop();
  void AZ_OnClick_Mail();
  void AZ_OnClick_ExitMenu();
  // The clicked button, by object or by name (a template binding passes its name).
  void AZ_OnClick_TriniumWar(const std::string& ButtonName);
  void AZ_OnClick_TriniumWarObject(const qv::Ref<qv::Object>& ObjectBtn);
  void AZ_OnClick_ExitPhase();
  // By name: {"RaidOn", "RaidTime"}.
  void AZ_NetRev_TriniumRaid(bool RaidOn, float RaidTime);
  qv::Sequence<> AZ_ExitEventZone();
};
