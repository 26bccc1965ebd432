/*
 * Edits the device settings in place: the handlers write a control's state into its Global field,
 * or to the display, and redraw what depends on it. Woken only binds the controls; Started fills
 * them from Global without notifying, so that showing a value does not pass for a change.
 * StoreSettings runs on closing and on leaving for character selection. Account linking runs apart
 * from this: a button leads to a confirm box, the box's handler leads to a request to the server,
 * and AZ_OnAccountMove marks the button once the account has moved.
 */
#include "settings/wnd_option.h"

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/texts.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/wnd_popup_confirm.h"
#include "screen/wnd_popup_type01.h"
#include "settings/wnd_select_language.h"

namespace {

using qv::platform::Platform;
using Handler = Wnd_Popup_Submit::Handler;

constexpr int kTextLinked = 80659;
constexpr int kTextLink = 80658;
constexpr int kTextLogoutTitle = 80312;
constexpr int kTextLogoutMessage = 80749;
// Upper limit of the automatic-potion rate, so its text reads 99% at most.
constexpr float kRateMax = 0.99f;

// Tab i opens page i, so both tables keep one order; "Btn_Tab_Battle" goes with "Page_Auto".
// Started hides the tabs from index 3 on and AccountPageShown reads page 4, so moving an entry
// means changing those places too.
constexpr std::array<const char*, 5> kTabs{"Btn_Tab_Game", "Btn_Tab_Device", "Btn_Tab_Battle", "Btn_Tab_Info",
                                           "Btn_Tab_Account"};
constexpr std::array<const char*, 5> kPages{"Page_Game", "Page_Device", "Page_Auto", "Page_Info",
                                            "Page_Account"};
// The position is the quality level itself: "Btn_Low" is 0 and "Btn_Best" is 3.
// AZ_OnToggleGraphicQuality passes it on to ApplyGraphics.
constexpr std::array<const char*, 4> kQuality{"Btn_Low", "Btn_Normal", "Btn_High", "Btn_Best"};
// The Volume enum indexes these rows, volumes_ and the fields below, so all keep its order: kBGM
// is 1, which gives "BGM_Volume" and OptionBGMVolume.
constexpr std::array<const char*, 4> kVolumeRows{"Master_Volume", "BGM_Volume", "Effect_Volume",
                                                 "Voice_Volume"};
const std::array<float*, 4> kVolumeFields{&Global::OptionMasterVolume, &Global::OptionBGMVolume,
                                          &Global::OptionEffectVolume, &Global::OptionVoiceVolume};
const std::vector<std::string> kReadPermissions{"public_profile", "email"};

bool IsOn(const qv::Ref<qv::Toggle>& toggle) {
  const qv::Toggle* t = toggle.get();
  return t && t->isOn();
}

// Silent, so that filling the controls does not come back as a change made by the player.
void SetOn(const qv::Ref<qv::Toggle>& toggle, bool on) {
  if (qv::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(on);
}

void SetText(const qv::Ref<qv::Text>& text, const std::string& value) {
  if (qv::Text* t = text.get()) t->SetText(value);
}

void SetShown(const qv::Ref<qv::Object>& obj, bool shown) {
  if (qv::Object* o = obj.get()) o->SetActive(shown);
}

// The whole percent, fraction dropped.
std::string Percent(float value) {
  // The cast cuts toward zero: 0.559 gives 55 and 1 gives 100. A value that steps have brought to
  // 0.69999 shows as 69.
  return std::to_string(static_cast<int>(value * 100.0f));
}

// The quality choice reaches the record from the engine's level, as the window closes.
void StoreSettings() {
  // Has to come before the store, so that the record can take the current level.
  Global::OptionGraphicQuality = qv::Display::qualityLevel();
  PlayerInfo::StoreSettingsRecord();
}

}  // namespace

// SubmitFacebook and SubmitGoogle are not listed because the confirm box gets them as member
// pointers, not by name.
void Wnd_Option::Methods(qv::MethodTable<Wnd_Option>& m) {
  m.Add<&Wnd_Option::AZ_OnTapChange>("AZ_OnTapChange");
  m.Add<&Wnd_Option::AZ_OnToggleGraphicQuality>("AZ_OnToggleGraphicQuality");
  m.Add<&Wnd_Option::AZ_OnClick_CameraRotateReverse>("AZ_OnClick_CameraRotateReverse");
  m.Add<&Wnd_Option::AZ_OnClickFreeGem>("AZ_OnClickFreeGem");
  m.Add<&Wnd_Option::AZ_OnValueChange_MasterVolume>("AZ_OnValueChange_MasterVolume");
  m.Add<&Wnd_Option::AZ_OnValueChange_BGMVolume>("AZ_OnValueChange_BGMVolume");
  m.Add<&Wnd_Option::AZ_OnValueChange_EffectVolume>("AZ_OnValueChange_EffectVolume");
  m.Add<&Wnd_Option::AZ_OnValueChange_VoiceVolume>("AZ_OnValueChange_VoiceVolume");
  m.Add<&Wnd_Option::AZ_OnClick_AutoOffPrevent>("AZ_OnClick_AutoOffPrevent");
  m.Add<&Wnd_Option::AZ_OnClick_Vibrate>("AZ_OnClick_Vibrate");
  m.Add<&Wnd_Option::AZ_OnToggleAutoPotion>("AZ_OnToggleAutoPotion");
  m.Add<&Wnd_Option::AZ_OnClick_AutoPotionUpDone>("AZ_OnClick_AutoPotionUpDone");
  m.Add<&Wnd_Option::AZ_Scroll_AutoPotionValue>("AZ_Scroll_AutoPotionValue");
  m.Add<&Wnd_Option::AZ_OnClickCopyID>("AZ_OnClickCopyID");
  m.Add<&Wnd_Option::AZ_OnClickCoupon>("AZ_OnClickCoupon");
  m.Add<&Wnd_Option::AZ_OnClick_SelectLanguage>("AZ_OnClick_SelectLanguage");
  m.Add<&Wnd_Option::AZ_OnClickLogout>("AZ_OnClickLogout");
  m.Add<&Wnd_Option::AZ_OnClickCharSelect>("AZ_OnClickCharSelect");
  m.Add<&Wnd_Option::AZ_OnClickFacebookLink>("AZ_OnClickFacebookLink");
  m.Add<&Wnd_Option::AZ_OnClickGooglePlayMove>("AZ_OnClickGooglePlayMove");
  m.Add<&Wnd_Option::AZ_OnAccountMove>("AZ_OnAccountMove");
  m.Add<&Wnd_Option::AZ_OnClick_Close>("AZ_OnClick_Close");
}

Wnd_Option* Wnd_Option::Open(qv::Object* parent) {
  auto* self = qv::screen::Open<Wnd_Option>(qv::screen::Source::Wnd(kTemplate), parent, kTemplate);
  if (self) self->object()->SetAsLastSibling();
  return self;
}

// Climbs to the topmost ancestor and takes that for the canvas, which holds as long as the canvas
// has no parent of its own. Started also compares its name to tell the login screen from the zone.
qv::Object* Wnd_Option::Canvas() const {
  qv::Object* o = object();
  while (o->parent()) o = o->parent();
  return o;
}

// ---- Opening -----------------------------------------------------------------------------

void Wnd_Option::Woken() {
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    tabs_[i] = Bind<qv::Toggle>(std::string("Tab_Group/") + kTabs[i]);
    pages_[i] = Bind<qv::Object>(kPages[i]);
  }
  for (std::size_t i = 0; i < kQuality.size(); ++i)
    quality_[i] = Bind<qv::Toggle>(std::string("Page_Game/Graphic/") + kQuality[i]);
  cameraOn_ = Bind<qv::Toggle>("Page_Game/Camera/Btn_On");
  cameraOff_ = Bind<qv::Toggle>("Page_Game/Camera/Btn_Off");
  adOn_ = Bind<qv::Toggle>("Page_Game/FreeGem/Btn_On");
  adOff_ = Bind<qv::Toggle>("Page_Game/FreeGem/Btn_Off");
  const std::string content = "Page_Device/Viewport/Content/";
  for (std::size_t i = 0; i < kVolumeRows.size(); ++i) {
    const std::string row = content + kVolumeRows[i];
    volumes_[i] = {Bind<qv::Slider>(row + "/Group_Slider/ScrollBar"), Bind<qv::Text>(row + "/Text_Value")};
  }
  sleepOn_ = Bind<qv::Toggle>(content + "AutoOffPrevent/Btn_On");
  sleepOff_ = Bind<qv::Toggle>(content + "AutoOffPrevent/Btn_Off");
  potionToggle_ = Bind<qv::Toggle>("Page_Auto/Auto_Potion/Btn_Toggle");
  potionPress_ = Bind<qv::Object>("Page_Auto/Auto_Potion/Btn_Toggle/Press/Text");
  potionSlider_ = Bind<qv::Slider>("Page_Auto/Auto_Potion/Group_Slider/ScrollBar");
  potionValue_ = Bind<qv::Text>("Page_Auto/Auto_Potion/Text_Value");
  accountCode_ = Bind<qv::Text>("Page_Info/Account_Code/Input/Code");
  version_ = Bind<qv::Text>("Page_Info/Version_Text");
  linkNotice_ = Bind<qv::Object>("Page_Account/Notice_Text");
  facebook_ = Bind<qv::Toggle>("Page_Account/Btn_FaceBook");
  googlePlay_ = Bind<qv::Toggle>("Page_Account/Btn_GooglePlay");
}

// Once every control is awake, so the toggle groups keep one toggle of each pair on.
void Wnd_Option::Started() {
  // From the selection screen the Info and Account pages cannot be reached.
  if (Canvas()->name() == "Canvas_Login") {
    // Indexes 3 and 4 are the Info and Account tabs. Only the tabs are taken away here; their
    // pages are hidden further down, where page 0 alone is shown.
    for (std::size_t i = 3; i < tabs_.size(); ++i)
      if (qv::Toggle* tab = tabs_[i].get()) tab->object()->SetActive(false);
  }

  for (std::size_t i = 0; i < volumes_.size(); ++i) {
    if (qv::Slider* s = volumes_[i].slider.get()) s->SetValueWithoutNotify(*kVolumeFields[i]);
    // Draws from the Global field, not from the slider, so the text is right even if the slider is
    // missing.
    DrawVolume(static_cast<Volume>(i));
  }
  if (qv::Slider* s = potionSlider_.get()) s->SetValueWithoutNotify(Global::OptionAutoPotionRate);
  DrawPotionRate();
  SetOn(potionToggle_, Global::OptionAutoPotionOn);
  SetShown(potionPress_, Global::OptionAutoPotionOn);

  SetText(accountCode_, PlayerInfo::UserID);
  SetText(version_, "v" + qv::platform::BuildSettings::Get().version);

  // Each toggle of a pair or a row is set by itself: on a hidden page its group does not act.
  for (std::size_t i = 0; i < tabs_.size(); ++i) SetOn(tabs_[i], i == 0);
  // The tabs were set silently just above, which calls no AZ_OnTapChange, so the pages have to be
  // brought in line here.
  for (std::size_t i = 0; i < pages_.size(); ++i) SetShown(pages_[i], i == 0);

  const int quality = Global::OptionGraphicQuality;
  // A level outside 0 to 3 leaves the row as the template has it; without the check the loop would
  // turn all four buttons off.
  if (quality >= 0 && static_cast<std::size_t>(quality) < quality_.size())
    for (std::size_t i = 0; i < quality_.size(); ++i) SetOn(quality_[i], static_cast<int>(i) == quality);
  // -1 is the On button and 1 the Off button. Any other value leaves the pair as the template has
  // it.
  if (Global::CameraRotateReverse == -1 || Global::CameraRotateReverse == 1) {
    SetOn(cameraOn_, Global::CameraRotateReverse == -1);
    SetOn(cameraOff_, Global::CameraRotateReverse == 1);
  }
  SetOn(sleepOn_, Global::OptionAutoOffPrevent);
  SetOn(sleepOff_, !Global::OptionAutoOffPrevent);
  // Only the off state is set here; with adverts on, the pair keeps the state it has from the
  // template.
  if (!Global::OptionAdShow) {
    SetOn(adOff_, true);
    SetOn(adOn_, false);
  }
  // Shown first, because the marking below can only hide it, as soon as one link turns out to
  // exist.
  SetShown(linkNotice_, true);

  auto& social = Platform::Social();
  // The sign-in state is read only once the service is initialized. Until then the Facebook button
  // keeps its look from the template.
  if (social.IsInitialized()) {
    MarkFacebook();
  } else {
    // A completion after the window closed finds nothing to mark.
    const qv::Ref<Wnd_Option> self(this);
    social.Initialize([self] {
      if (Wnd_Option* w = self.get()) {
        w->MarkFacebook();
        w->Redrawn();
      }
    });
  }
  MarkGooglePlay();
}

// A linked button is on, cannot be pressed and hides the notice. An open one does not bring the
// notice back, so the two buttons can be marked in either order and one link is enough to hide it.
// Without the button nothing happens; without its label only the text is skipped.
void Wnd_Option::MarkLink(const qv::Ref<qv::Toggle>& button, bool linked) {
  qv::Toggle* toggle = button.get();
  if (!toggle) return;
  if (qv::Object* label = toggle->object()->FindChild("Text"))
    if (auto* text = label->GetComponent<qv::Text>())
      text->SetText(Texts::Get(linked ? kTextLinked : kTextLink));
  toggle->SetInteractable(!linked);
  toggle->SetIsOnWithoutNotify(linked);
  if (linked) SetShown(linkNotice_, false);
}

void Wnd_Option::MarkFacebook() {
  MarkLink(facebook_, Platform::Social().IsLoggedIn());
}

void Wnd_Option::MarkGooglePlay() {
  qv::Toggle* button = googlePlay_.get();
  if (!button) return;
  if (Global::IsSecondStoreBuild()) {
    button->object()->SetActive(false);
    return;
  }
  button->object()->SetActive(true);
  // Signed out of the game service, the button keeps its label and state. Signed in, it counts as
  // linked only if the player also logged in through Google Play, while the Facebook button goes
  // by the sign-in state alone.
  if (Platform::GameService().IsAuthenticated())
    MarkLink(googlePlay_, PlayerInfo::LoginBy == PlayerInfo::LoginMethod::GooglePlay);
}

std::string Wnd_Option::LineTexts() const {
  return qv::screen::ShownTexts(object(), PlayerInfo::UserID);
}

// ---- Pages and device settings -------------------------------------------------------------

void Wnd_Option::AZ_OnTapChange(bool isOn) {
  if (!isOn) return;
  // The first tab found on shows its page and hides the others; with no tab on, the pages stay as
  // they are.
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!IsOn(tabs_[i])) continue;
    for (std::size_t p = 0; p < pages_.size(); ++p) SetShown(pages_[p], p == i);
    return;
  }
}

void Wnd_Option::AZ_OnToggleGraphicQuality(bool isOn) {
  if (!isOn) return;
  // Starting from the current level means that, with no button on, the same level is applied
  // again.
  int level = qv::Display::qualityLevel();
  for (std::size_t i = 0; i < quality_.size(); ++i) {
    if (IsOn(quality_[i])) {
      level = static_cast<int>(i);
      break;
    }
  }
  PlayerInfo::ApplyGraphics(level);
}

void Wnd_Option::AZ_OnClick_CameraRotateReverse() {
  // Uses the same values as Started: -1 for On, 1 for Off. With neither button on, the direction
  // stays as it was.
  if (IsOn(cameraOn_)) {
    Global::CameraRotateReverse = -1;
  } else if (IsOn(cameraOff_)) {
    Global::CameraRotateReverse = 1;
  }
}

void Wnd_Option::AZ_OnClickFreeGem(bool isOn) {
  (void)isOn;  // the pair's state decides
  if (IsOn(adOn_)) {
    Global::OptionAdShow = true;
  } else if (IsOn(adOff_)) {
    Global::OptionAdShow = false;
  }
}

void Wnd_Option::AZ_OnValueChange_MasterVolume(int BtnType) {
  ChangeVolume(kMaster, BtnType);
}
void Wnd_Option::AZ_OnValueChange_BGMVolume(int BtnType) {
  ChangeVolume(kBGM, BtnType);
}
void Wnd_Option::AZ_OnValueChange_EffectVolume(int BtnType) {
  ChangeVolume(kEffect, BtnType);
}
void Wnd_Option::AZ_OnValueChange_VoiceVolume(int BtnType) {
  ChangeVolume(kVoice, BtnType);
}

void Wnd_Option::ChangeVolume(Volume which, int BtnType) {
  // A reference into Global, so each step below changes the live option.
  float& field = *kVolumeFields[which];
  qv::Slider* slider = volumes_[which].slider.get();
  // The slider is read for a button press too, so the step starts from what is shown: at 0.55 plus
  // gives 0.65, at 0.95 it stops at 1, and at 0.05 minus stops at 0.
  if (slider) field = slider->value();
  if (BtnType == -1) {
    field -= 0.1f;
    if (field <= 0) field = 0;
  } else if (BtnType == 1) {
    field += 0.1f;
    if (field >= 1) field = 1;
  }
  // Only a button has to move the slider; after a drag it already stands at the value. Setting it
  // silently keeps this change from being reported as a drag.
  if ((BtnType == -1 || BtnType == 1) && slider) slider->SetValueWithoutNotify(field);
  DrawVolume(which);
  // Effects and voices take the new volume with their next sound.
  if (which == kMaster || which == kBGM)
    if (GeneratorSound* sound = GeneratorSound::Find()) sound->AZ_SetBGMVolume();
}

void Wnd_Option::DrawVolume(Volume which) {
  SetText(volumes_[which].value, Percent(*kVolumeFields[which]));
}

void Wnd_Option::AZ_OnClick_AutoOffPrevent() {
  // Only the On toggle is read, so a pair with neither toggle on counts as off. The display gets
  // the matching timeout in the same call.
  Global::OptionAutoOffPrevent = IsOn(sleepOn_);
  qv::Display::SetSleepTimeout(Global::OptionAutoOffPrevent ? qv::SleepTimeout::NeverSleep
                                                            : qv::SleepTimeout::SystemSetting);
}

void Wnd_Option::AZ_OnClick_Vibrate(bool On) {
  Global::OptionVibrate = On;
}

void Wnd_Option::AZ_OnToggleAutoPotion(bool isOn) {
  Global::OptionAutoPotionOn = isOn;
  SetShown(potionPress_, isOn);
}

// The two steps differ: up adds 0.1 and stops at 0.99, down takes 0.099 and stops at 0. From 0.5,
// up gives 0.6, shown as 60%, and down gives 0.401, shown as 40%.
void Wnd_Option::AZ_OnClick_AutoPotionUpDone(bool IsUp) {
  float& rate = Global::OptionAutoPotionRate;
  if (IsUp) {
    rate += 0.1f;
    if (rate > kRateMax) rate = kRateMax;
  } else {
    rate -= 0.099f;
    if (rate < 0) rate = 0;
  }
  if (qv::Slider* s = potionSlider_.get()) s->SetValueWithoutNotify(rate);
  DrawPotionRate();
}

void Wnd_Option::AZ_Scroll_AutoPotionValue() {
  if (const qv::Slider* s = potionSlider_.get()) Global::OptionAutoPotionRate = s->value();
  // Caps the stored rate but leaves the slider where it is: at the value 1, the option holds 0.99
  // and the text reads 99%.
  if (Global::OptionAutoPotionRate > kRateMax) Global::OptionAutoPotionRate = kRateMax;
  DrawPotionRate();
}

void Wnd_Option::DrawPotionRate() {
  SetText(potionValue_, Percent(Global::OptionAutoPotionRate) + "%");
}

// ---- Account and the ways out --------------------------------------------------------------

void Wnd_Option::AZ_OnClickCopyID() {
  Platform::Device().SetClipboard(PlayerInfo::UserID);
}

void Wnd_Option::AZ_OnClickCoupon() {
  qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Coupon"), Canvas(), "Wnd_Coupon");
}

void Wnd_Option::AZ_OnClick_SelectLanguage() {
  Wnd_SelectLanguage::Open(Canvas());
}

void Wnd_Option::AZ_OnClickLogout() {
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::Logout), Texts::Get(kTextLogoutTitle),
                         Texts::Get(kTextLogoutMessage), 0, "", {}, Canvas());
}

void Wnd_Option::AZ_OnClickCharSelect() {
  // A press that TakePress refuses ends here, before anything is stored or loaded.
  if (!TakePress()) return;
  // The login scene reads the stored record: unstored changes would be undone there.
  StoreSettings();
  if (qv::World* world = qv::World::Current()) world->LoadScene("Scene_Login");
}

// Index 4 is "Page_Account". Both link handlers ask this first, so a call that reaches them while
// the page or one of its parents is hidden opens no box and starts no sign-in.
bool Wnd_Option::AccountPageShown() const {
  const qv::Object* page = pages_[4].get();
  return page && page->activeInHierarchy();
}

// First of four steps: this opens the confirm box, SubmitFacebook signs in, AZ_FBAuthCallback
// sends the user id, and AZ_OnAccountMove draws the result.
void Wnd_Option::AZ_OnClickFacebookLink() {
  if (!AccountPageShown()) return;
  const auto& social = Platform::Social();
  if (social.IsInitialized() && social.IsLoggedIn()) return;
  Wnd_Popup_Submit::Open(Handler::Of(this, &Wnd_Option::SubmitFacebook), {}, {}, Canvas());
}

void Wnd_Option::SubmitFacebook() {
  const qv::Toggle* button = facebook_.get();
  // Checked again because time passes while the box is open: a button that cannot be pressed is
  // already linked or has a request on its way.
  if (!button || !button->interactable()) return;
  // The sign-in may end after the window is gone; the ref then gives null and the result is
  // dropped.
  const qv::Ref<Wnd_Option> self(this);
  Platform::Social().LogInWithReadPermissions(kReadPermissions, [self](const qv::platform::LoginResult& r) {
    if (Wnd_Option* w = self.get()) w->AZ_FBAuthCallback(r);
  });
}

void Wnd_Option::AZ_FBAuthCallback(const qv::platform::LoginResult& result) {
  // A sign-in that did not succeed leaves the button as it was, so the player can try again.
  if (!result.Succeeded()) return;
  const std::string id = result.UserId();
  if (id.empty()) {
    qv::Log::Warning("settings: the social sign-in gave no user id; the account is not linked");
    return;
  }
  // Switched off before the request goes out, so that a second confirmation stops in
  // SubmitFacebook and does not send another.
  if (qv::Toggle* button = facebook_.get()) button->SetInteractable(false);
  ClientSocket::GetInstance()->ReqAccountMove(id);
}

void Wnd_Option::AZ_OnClickGooglePlayMove(bool isOn) {
  (void)isOn;
  if (!AccountPageShown() || PlayerInfo::LoginBy == PlayerInfo::LoginMethod::GooglePlay) return;
  auto& service = Platform::GameService();
  // Here the sign-in comes before the confirm box, the other way round from Facebook. A player
  // already signed in gets the box at once; otherwise it opens only after a successful sign-in,
  // and a failed one changes nothing.
  if (service.IsAuthenticated()) {
    MoveAccountToGoogle();
    return;
  }
  const qv::Ref<Wnd_Option> self(this);
  service.Authenticate([self](const qv::platform::AuthResult& r) {
    if (!r.success) return;
    if (Wnd_Option* w = self.get()) w->MoveAccountToGoogle();
  });
}

void Wnd_Option::MoveAccountToGoogle() {
  Wnd_Popup_Submit::Open(Handler::Of(this, &Wnd_Option::SubmitGoogle), {}, {}, Canvas());
}

void Wnd_Option::SubmitGoogle() {
  qv::Toggle* button = googlePlay_.get();
  if (!button || !button->interactable()) return;
  // Comes before the request for the same reason as in AZ_FBAuthCallback: the check above then
  // stops a repeat.
  button->SetInteractable(false);
  ClientSocket::GetInstance()->ReqAccountMove(Platform::GameService().LocalPlayerId());
}

void Wnd_Option::AZ_OnAccountMove(const std::string& id) {
  // The first letter picks the button: an id such as "g123" marks Google Play, "10455" marks
  // Facebook. The empty test has to come first, since front() on an empty string is undefined.
  MarkLink(!id.empty() && id.front() == 'g' ? googlePlay_ : facebook_, true);
  SetText(accountCode_, id);
  Redrawn();
}

void Wnd_Option::AZ_OnClick_Close() {
  if (!TakePress()) return;
  // Runs only for an accepted press, and before the window is destroyed.
  StoreSettings();
  qv::Object::Destroy(object());
}
