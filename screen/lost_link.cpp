/*
 * Chooses between two windows by the shutdown flag, opens the chosen one under the object tagged
 * "Canvas", and returns its object, or nullptr when the open gave no window.
 */
#include "screen/lost_link.h"

#include "core/tables/texts.h"
#include "engine/object.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_disconnect.h"
#include "screen/wnd_popup_type01.h"

namespace {

constexpr int kMaintenanceTitle = 80673;
constexpr int kMaintenanceText = 80674;

}  // namespace

qv::Object* OpenLostLinkWindow(bool shutDown) {
  qv::Object* canvas = qv::Object::FindWithTag("Canvas");
  if (shutDown) {
    // The canvas is passed explicitly as the last argument; failure_forms::MessageBox leaves it
    // out and takes Open's default.
    Wnd_Popup_Type01* box =
        Wnd_Popup_Type01::Open(static_cast<int>(PopupType::ServerShutdown), Texts::Get(kMaintenanceTitle),
                               Texts::Get(kMaintenanceText), 0, "", {}, canvas);
    return box ? box->object() : nullptr;
  }
  auto* box = qv::screen::Open<Wnd_Popup_Disconnect>(qv::screen::Source::Wnd(Wnd_Popup_Disconnect::kTemplate),
                                                     canvas, Wnd_Popup_Disconnect::kTemplate);
  return box ? box->object() : nullptr;
}
