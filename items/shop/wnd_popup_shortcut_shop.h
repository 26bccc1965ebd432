#pragma once
// The shop shortcut box ("Prefab/wnd/Wnd_Popup_ShortCut_Shop", opened by the promotion window with a
// title and message): its buttons lead on to the inventory (with the equipment window), to the shop,
// or nowhere, once its closing clip ends. A window of that name that is already open is brought
// forward instead of opening a second copy, whose name look-ups would find the wrong one.
//
// By name: "SetMessage" {title, message}, "OnLinkInventory", "OnLinkShop", "OnLinkTrade",
// "OnCancel", "OnDisappearEvent".
#include <string>

#include "screen/window_kit.h"

class Wnd_Popup_Shortcut_Shop : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Shortcut_Shop)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Shortcut_Shop>& m);
  enum class LinkWindow { None = 0, Inventory = 1, CashShop = 2, Trade = 3 };

  LinkWindow m_LinkWindow = LinkWindow::None;

  void SetMessage(const std::string& title, const std::string& message);
  void OnLinkInventory() { Link(LinkWindow::Inventory); }
  void OnLinkShop() { Link(LinkWindow::CashShop); }
  void OnLinkTrade() { Link(LinkWindow::Trade); }
  void OnCancel() { Link(LinkWindow::None); }
  // The end of the closing clip: the chosen window, then the box goes.
  void OnDisappearEvent();

 protected:
  void Destroyed() override;

 private:
  void Link(LinkWindow to);
  bool linked_ = false;
};
