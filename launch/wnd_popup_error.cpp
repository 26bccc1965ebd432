/*
 * Opens the error box under a parent with the Once policy and quits the application on OK,
 * provided TakePress grants the press.
 */
#include "launch/wnd_popup_error.h"

#include "screen/box_common.h"

void Wnd_Popup_Error::Methods(qv::MethodTable<Wnd_Popup_Error>& m) {
  m.Add<&Wnd_Popup_Error::OnOk>("OnOk");
}

Wnd_Popup_Error* Wnd_Popup_Error::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Popup_Error>(qv::screen::Source::Builtin(kResource), parent, kName,
                                           qv::screen::Policy::Once);
}

void Wnd_Popup_Error::OnOk() {
  if (TakePress()) boxes::QuitApplication();
}
