#pragma once
// The daily shop banner ("Wnd_OnShop", laid over the shop each time it opens): the content folder's
// "Notice/OnShop.jpg" ("_Eng" in English), transparent until it arrived and gone silently without it,
// a fixed price label and a buy button that opens the package box for entry 40009. Its
// hide-for-today toggle "Btn_Check" keeps it away until the local date changes (core/local_day.h;
// a stored moment that does not read hides nothing).
//
// By name: "AZ_OnClickClose", "AZ_OnChangeDontSeeToday", "AZ_OnClickBuy".
#include "engine/sequence.h"
#include "screen/wnd_notice_pictures.h"

class Wnd_OnShop : public Wnd_NoticePicture {
  QV_COMPONENT(Wnd_OnShop)
 public:
  static void Methods(qv::MethodTable<Wnd_OnShop>& m);
  static constexpr const char* kPreferenceKey = "OnShop_DontSeeToday";
  static constexpr int kPackage = 40009;

  void AZ_OnClickBuy();

 protected:
  void Started() override;
  std::string PreferenceKey() const override { return kPreferenceKey; }

 private:
  qv::Sequence<> Run();
};
