#pragma once
// The window a lost link opens: the lost-link pop-up "Wnd_Popup_Disconnect", or after the server
// announced a shutdown the general message box "Wnd_Popup_N" of kind 998 (maintenance; it can only
// quit). Both come from their templates in the "ui" bundle and go under the scene's screen root
// (the object tagged "Canvas").
//
// The box receives its settings by the call "AZ_SetPopupWndInfoByName" with one JSON argument
// {"kind", "title", "content", "factor", "factorKey"} (text ids for title and content).
namespace qv {
class Object;
}

namespace qv::net {

// The window, or nullptr (one warning) when its template is not in any open bundle.
Object* OpenLostLinkWindow(bool shutDown);

}  // namespace qv::net
