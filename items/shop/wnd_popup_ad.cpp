/*
 * Shows a package advertisement in the player's language and leads to the package box. Either
 * button closes it, and buying opens the box first.
 */
#include "items/shop/wnd_popup_ad.h"

#include "core/global.h"
#include "items/shop/shop_boxes.h"
#include "screen/notice_util.h"

void Wnd_Popup_AD::Methods(qv::MethodTable<Wnd_Popup_AD>& m) {
  m.Add<&Wnd_Popup_AD::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&Wnd_Popup_AD::AZ_OnClockClose>("AZ_OnClockClose");
}

void Wnd_Popup_AD::Woken() {
  m_isShown = true;
  const bool english = Global::LanguageNo == 1;
  notice_util::SetPicture(object(), "Contents/Image",
                          english ? "Art/PackageLvUp_Eng.png" : "Art/PackageLvUp.png");
  // The label is fixed text, not read from the entry of kPackage, so a changed price must be
  // changed here too.
  notice_util::SetText(object(), "Contents/Btn_Buy/Text", english ? "$ 15" : "15,000 원");
}

void Wnd_Popup_AD::AZ_OnClickBuy() {
  if (!TakePress()) return;
  shop_boxes::OpenPackage(kPackage);
  Close();
}

void Wnd_Popup_AD::AZ_OnClockClose() {
  if (!TakePress()) return;
  Close();
}
