/*
 * Shows the daily banner once its picture has been downloaded. Started launches Run, which ends in
 * one of three ways: destroyed because today is ticked off, destroyed because the download failed,
 * or shown with its label.
 */
#include "items/shop/wnd_on_shop.h"

#include <string>

#include "core/global.h"
#include "core/local_day.h"
#include "engine/http.h"
#include "items/shop/shop_boxes.h"
#include "screen/box_common.h"
#include "screen/notice_util.h"

void Wnd_OnShop::Methods(qv::MethodTable<Wnd_OnShop>& m) {
  m.Add<&Wnd_OnShop::AZ_OnClickClose>("AZ_OnClickClose");
  m.Add<&Wnd_OnShop::AZ_OnChangeDontSeeToday>("AZ_OnChangeDontSeeToday");
  m.Add<&Wnd_OnShop::AZ_OnClickBuy>("AZ_OnClickBuy");
}

void Wnd_OnShop::Started() {
  StartSequence(Run(), "OnShop");
}

qv::Sequence<> Wnd_OnShop::Run() {
  // Checked before the download, so a banner put away for today costs no request.
  if (local_day::StoredToday(kPreferenceKey)) {
    qv::Object::Destroy(object());
    co_return;
  }
  // Hidden before the wait, so no empty frame covers the shop while the picture loads.
  Hide();
  const bool english = Global::LanguageNo == 1;
  const std::string file = english ? "Notice/OnShop_Eng.jpg" : "Notice/OnShop.jpg";
  auto picture = qv::Http::Get(boxes::ContentUrl(file));
  co_await picture;
  if (!picture->Result().ok) {
    qv::Object::Destroy(object());  // the shop stays
    co_return;
  }
  notice_util::SetText(object(), "Btn_Buy/Text", english ? "$ 33" : "33,000 원");
  ShowPicture(file, &picture->Result().body);
}

void Wnd_OnShop::AZ_OnClickBuy() {
  if (!TakePress()) return;
  shop_boxes::OpenPackage(kPackage);
  qv::Object::Destroy(object());
}
