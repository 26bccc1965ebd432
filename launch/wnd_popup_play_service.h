#pragma once
// The box of the first scene when the platform's services are missing or outdated (built-in
// "UI/Wnd_Popup_PlayService"): its text follows the device's system language, since no settings
// are read yet. "Btn_Ok" opens the store page of the services package, then both buttons quit.
#include <string>

#include "engine/object.h"
#include "screen/window_kit.h"

namespace qv {
class Text;
}

class Wnd_Popup_PlayService : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_PlayService)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_PlayService>& m);
  static constexpr const char* kResource = "UI/Wnd_Popup_PlayService";
  static constexpr const char* kTextKorean = "구글 플레이 서비스를 최신 버전으로 업데이트 하셔야 합니다.";
  static constexpr const char* kTextOther = "You must update google play services";
  static constexpr const char* kStorePath = "/store/apps/details";
  static constexpr const char* kStoreQuery = "id=com.google.android.gms";

  // Created under parent (the first scene's canvas) at local position 0, scale 1, unnamed.
  static Wnd_Popup_PlayService* Open(qv::Object* parent);
  // The services package's page on the build's store host.
  static std::string StorePageUrl();

  void AZ_OnOk();
  void AZ_OnCancel();

 protected:
  void Woken() override;
  void Started() override;

 private:
  qv::Ref<qv::Text> text_;
};
