#pragma once
// The settings window "Wnd_Options" (template "Prefab/Wnd/Wnd_Options" of the "ui" bundle): device
// settings held in Global (graphics quality with resolution, camera drag direction, adverts, four
// volumes, screen sleep, vibration, automatic potion), the account code and version, the account
// links, and the ways to the coupon, language, logout and character-selection choices. Every change
// is live at once; Close stores the local settings record and destroys the window at once.
//
// Pages under the tabs "Tab_Group/Btn_Tab_Game", "…_Device", "…_Battle", "…_Info", "…_Account":
// "Page_Game", "Page_Device", "Page_Auto", "Page_Info", "Page_Account". Opened under
// "Canvas_Login" (the character selection screen) the Info and Account tabs are taken away: their
// buttons open windows of the zone's screen, and the boxes and windows the window opens go under
// the canvas it is on.
#include <array>
#include <string>

#include "engine/object.h"
#include "engine/ref.h"
#include "screen/window_kit.h"

namespace qv {
class Slider;
class Text;
class Toggle;
}  // namespace qv
namespace qv::platform {
struct LoginResult;
}

class Wnd_Option : public qv::screen::Window {
  QV_COMPONENT(Wnd_Option)
 public:
  static void Methods(qv::MethodTable<Wnd_Option>& m);

  static constexpr const char* kTemplate = "Wnd_Options";  // also the object's name

  // The openers' steps: created under parent (the zone's "Canvas_InGame" or the login scene's
  // "Canvas_Login"; none: the kit's screen root), named "Wnd_Options", made its last child. nullptr
  // (one warning) without the template or a parent.
  static Wnd_Option* Open(qv::Object* parent);

  void AZ_OnTapChange(bool isOn);
  void AZ_OnToggleGraphicQuality(bool isOn);
  void AZ_OnClick_CameraRotateReverse();
  void AZ_OnClickFreeGem(bool isOn);
  // BtnType -1 the minus button, 1 the plus button, anything else the slider.
  void AZ_OnValueChange_MasterVolume(int BtnType);
  void AZ_OnValueChange_BGMVolume(int BtnType);
  void AZ_OnValueChange_EffectVolume(int BtnType);
  void AZ_OnValueChange_VoiceVolume(int BtnType);
  void AZ_OnClick_AutoOffPrevent();
  void AZ_OnClick_Vibrate(bool On);
  void AZ_OnToggleAutoPotion(bool isOn);
  void AZ_OnClick_AutoPotionUpDone(bool IsUp);
  void AZ_Scroll_AutoPotionValue();
  void AZ_OnClickCopyID();
  void AZ_OnClickCoupon();
  void AZ_OnClick_SelectLanguage();
  void AZ_OnClickLogout();
  // Stores the settings record, then back to the login scene.
  void AZ_OnClickCharSelect();
  void AZ_OnClickFacebookLink();
  void AZ_FBAuthCallback(const qv::platform::LoginResult& result);
  void AZ_OnClickGooglePlayMove(bool isOn);
  void MoveAccountToGoogle();
  // The "accountmove" reply's success (its handler has recorded and stored the account): redraws
  // the linked button, the notice and the code.
  void AZ_OnAccountMove(const std::string& id);
  void AZ_OnClick_Close();

 protected:
  void Woken() override;
  void Started() override;
  std::string LineTexts() const override;

 private:
  enum Volume { kMaster, kBGM, kEffect, kVoice };
  struct VolumeRow {
    qv::Ref<qv::Slider> slider;
    qv::Ref<qv::Text> value;
  };

  void ChangeVolume(Volume which, int BtnType);
  void DrawVolume(Volume which);
  void DrawPotionRate();
  void MarkFacebook();
  void MarkGooglePlay();
  // The button's label and state for a linked (true) or an open (false) account link.
  void MarkLink(const qv::Ref<qv::Toggle>& button, bool linked);
  bool AccountPageShown() const;
  void SubmitFacebook();
  void SubmitGoogle();
  // The canvas this window is on; the windows and boxes it opens go there.
  qv::Object* Canvas() const;

  std::array<qv::Ref<qv::Toggle>, 5> tabs_;
  std::array<qv::Ref<qv::Object>, 5> pages_;
  std::array<qv::Ref<qv::Toggle>, 4> quality_;
  qv::Ref<qv::Toggle> cameraOn_, cameraOff_;
  qv::Ref<qv::Toggle> adOn_, adOff_;
  std::array<VolumeRow, 4> volumes_;
  qv::Ref<qv::Toggle> sleepOn_, sleepOff_;
  qv::Ref<qv::Toggle> potionToggle_;
  qv::Ref<qv::Object> potionPress_;
  qv::Ref<qv::Slider> potionSlider_;
  qv::Ref<qv::Text> potionValue_;
  qv::Ref<qv::Text> accountCode_;
  qv::Ref<qv::Text> version_;
  qv::Ref<qv::Object> linkNotice_;
  qv::Ref<qv::Toggle> facebook_;
  qv::Ref<qv::Toggle> googlePlay_;
};
