#pragma once
// The box that asks before the content update (built-in "UI/Wnd_Popup_Download", under
// "Canvas_Login", unnamed): its text follows the settings language. "Btn_Ok" hands over to the
// update (LoginSystem.AZ_TryAssetDownload) and closes the box; "Btn_Cancel" quits.
#include "engine/object.h"
#include "screen/window_kit.h"

namespace qv {
class Text;
}

class Wnd_Popup_Download : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Download)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Download>& m);
  static constexpr const char* kResource = "UI/Wnd_Popup_Download";
  static constexpr const char* kTextKorean =
      "추가 패치를 다운받습니다. 진행하시겠습니까?\n<color=#FFF79A>LTE 환경</color>에서는 "
      "<color=#FF6F6F>추가 데이터 요금</color>이\n발생할 수 있습니다.";
  static constexpr const char* kTextOther = "Download additional patches.\nDo you want to proceed?";

  // Created under parent at local position 0, scale 1, unnamed (it takes its template's name);
  // nothing while parent already shows one (one question at a time).
  static Wnd_Popup_Download* Open(qv::Object* parent);

  void AZ_OnOk();
  void AZ_OnCancel();

 protected:
  void Woken() override;
  void Started() override;

 private:
  qv::Ref<qv::Text> text_;
};
