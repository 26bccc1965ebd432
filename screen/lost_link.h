#pragma once
// The window a lost link opens: the lost-link pop-up "Wnd_Popup_Disconnect", or after the server
// announced a shutdown the general message box "Wnd_Popup_N" of kind 998 (maintenance; it can only
// quit), under the scene's screen root (the object tagged "Canvas"). The protocol reaches it
// through its hook ClientSocket::hooks().openLostLinkWindow, which the screen's registration fills.
namespace qv {
class Object;
}

// The window, or nullptr (one warning) when its template is missing.
qv::Object* OpenLostLinkWindow(bool shutDown);
