/*
 * Turns a press on one of the box's buttons into a remembered target and opens that target only
 * once the box is destroyed. The press handlers in the header all go through Link, which stores
 * m_LinkWindow and then starts the close; Destroyed reads the field later and opens the windows on
 * the in-game canvas. The target therefore has to be stored before Close is called.
 */
#include "items/shop/wnd_popup_shortcut_shop.h"

#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// The canvas's window of that name brought forward, else a new one; nullptr without the template.
qv::Object* OpenOrBring(qv::Object* canvas, const char* templ, const char* name) {
  return qv::screen::OpenObject(qv::screen::Source::Wnd(templ), canvas, name, qv::screen::Policy::Reuse);
}

}  // namespace

void Wnd_Popup_Shortcut_Shop::Methods(qv::MethodTable<Wnd_Popup_Shortcut_Shop>& m) {
  m.Add<&Wnd_Popup_Shortcut_Shop::SetMessage>("SetMessage", {"title", "message"});
  m.Add<&Wnd_Popup_Shortcut_Shop::OnLinkInventory>("OnLinkInventory");
  m.Add<&Wnd_Popup_Shortcut_Shop::OnLinkShop>("OnLinkShop");
  m.Add<&Wnd_Popup_Shortcut_Shop::OnLinkTrade>("OnLinkTrade");
  m.Add<&Wnd_Popup_Shortcut_Shop::OnCancel>("OnCancel");
  m.Add<&Wnd_Popup_Shortcut_Shop::OnDisappearEvent>("OnDisappearEvent");
}

void Wnd_Popup_Shortcut_Shop::SetMessage(const std::string& title, const std::string& message) {
  notice_util::SetText(object(), "Contents/Title_Text", title);
  notice_util::SetText(object(), "Contents/Message", message);
  Redrawn();
}

void Wnd_Popup_Shortcut_Shop::Link(LinkWindow to) {
  // A press that TakePress turns down leaves m_LinkWindow as it was, so the target belongs to the
  // accepted press.
  if (!TakePress()) return;
  m_LinkWindow = to;
  Close();
}

void Wnd_Popup_Shortcut_Shop::OnDisappearEvent() {
  AZ_OnDisappearMsg();
}

void Wnd_Popup_Shortcut_Shop::Destroyed() {
  // A box destroyed without a close of its own opens nothing. linked_ is set before any window
  // opens, so a repeated call ends here.
  if (!closing() || linked_) return;
  linked_ = true;
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  switch (m_LinkWindow) {
    case LinkWindow::Inventory:
      if (qv::Object* inventory = OpenOrBring(canvas, "Wnd_Inventory", "Wnd_Inventory")) {
        inventory->SetAsLastSibling();
        // Sent to a reused inventory as well as to a new one, so both get "Armor".
        inventory->SendMessage("AZ_SetTapInfo", std::string("Armor"));
      }
      if (qv::Object* equipment = OpenOrBring(canvas, "Wnd_Equipment", "Wnd_Equipment"))
        equipment->SetAsLastSibling();
      break;
    case LinkWindow::CashShop:
      // The template is Wnd_Shop_N, but the object is named Wnd_Shop; reuse goes by the object's
      // name.
      if (qv::Object* shop = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Shop_N"), canvas, "Wnd_Shop",
                                                    qv::screen::Policy::Reuse, qv::screen::Place::Own)) {
        shop->SetAsLastSibling();
        shop->SendMessage("AZ_SetIsFromMenu", true);
      }
      break;
    case LinkWindow::Trade:
    case LinkWindow::None:
      break;
  }
}
