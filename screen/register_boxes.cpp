/*
 * Connects the box windows to three places: the component registry that templates draw on, the
 * reset registry, and the hook through which the client socket opens the lost-link window.
 */
#include "screen/register_boxes.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "net/client_socket.h"
#include "screen/chat_lines.h"
#include "screen/lost_link.h"
#include "screen/wnd_notice_pictures.h"
#include "screen/wnd_popup_confirm.h"
#include "screen/wnd_popup_disconnect.h"
#include "screen/wnd_popup_type01.h"

void RegisterBoxComponents() {
  qv::ComponentRegistry::Register<Wnd_Popup_Type01>();
  qv::ComponentRegistry::Register<Wnd_Popup_Submit>();
  qv::ComponentRegistry::Register<Wnd_Popup_Confirm>();
  qv::ComponentRegistry::Register<Wnd_Popup_Support>();
  qv::ComponentRegistry::Register<Wnd_Popup_Disconnect>();
  qv::ComponentRegistry::Register<Wnd_OnCheck>();
  qv::ComponentRegistry::Register<Wnd_OnCreate>();
  qv::ComponentRegistry::Register<Wnd_OnMain>();
  // isShown is static and outlives each Wnd_OnMain object, so destroying the window would not
  // clear it; the reset does.
  qv::Resets::Add("screen.notice_pictures", [] { Wnd_OnMain::isShown = false; });
  qv::Resets::Add("screen.chat_lines", [] { qv::screen::SetSystemChatLineHook(nullptr); });
  ClientSocket::hooks().openLostLinkWindow = [](bool shutDown) { OpenLostLinkWindow(shutDown); };
}
