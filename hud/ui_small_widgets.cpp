/*
 * Drives a set of small, mostly independent widgets: menu buttons that open windows or send
 * requests, tabs and view buttons that swap child objects, a status line refreshed about once a
 * second, and drag areas that pass pointer movement on. Controls reach the methods through the
 * names bound in each Methods. The widgets share little state; the main link is
 * Global::CameraView_3D, which the view switch writes and the camera drag reads to decide whether
 * pitch may change. Widgets that keep references to children look them up in Awake and tolerate
 * missing ones afterwards.
 */
#include "hud/ui_small_widgets.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/fields.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

// Turn per pixel of drag; the negative sign turns against the pointer's movement, so 100 pixels
// give -75.
constexpr float kDragTurn = -0.75f;
constexpr double kPhonePeriod = 1;

}  // namespace

// ---- Event menu ---------------------------------------------------------------------------------

void UI_EventMenu::Methods(qv::MethodTable<UI_EventMenu>& m) {
  m.Add<&UI_EventMenu::AZ_OnClick_FoldEventMenu>("AZ_OnClick_FoldEventMenu");
  m.Add<&UI_EventMenu::AZ_OnClick_Cafe>("AZ_OnClick_Cafe");
  m.Add<&UI_EventMenu::AZ_OnClick_PackageShop>("AZ_OnClick_PackageShop");
  m.Add<&UI_EventMenu::AZ_OnClick_LevelBox>("AZ_OnClick_LevelBox");
  m.Add<&UI_EventMenu::AZ_OnClickNewbeePackage>("AZ_OnClickNewbeePackage");
  m.Add<&UI_EventMenu::AZ_OnClickAttend>("AZ_OnClickAttend");
  m.Add<&UI_EventMenu::AZ_OnClickGooglePlay>("AZ_OnClickGooglePlay");
}

void UI_EventMenu::Awake() {
  const auto& build = qv::platform::BuildSettings::Get();
  // The button shows only in a build whose identifier equals the configured live one. The test for
  // an empty live identifier keeps two empty values from counting as a match.
  notice_util::SetActive(object(), "Btn_GooglePlay",
                         !build.liveApplicationIdentifier.empty() &&
                             build.applicationIdentifier == build.liveApplicationIdentifier);
}

void UI_EventMenu::AZ_OnClick_FoldEventMenu() {
  // The flag flips first, so the trigger names the new state: the menu starts open and the first
  // press sends "Shut".
  IsMenuOpen = !IsMenuOpen;
  hud_util::Trigger(object(), IsMenuOpen ? "Open" : "Shut");
}

void UI_EventMenu::AZ_OnClick_Cafe() {
  boxes::OpenPage(boxes::CommunityPageUrl());
}

void UI_EventMenu::AZ_OnClick_PackageShop() {
  qv::Object* shop = hud_util::OpenShop("Shop/Top_Tab/Btn_Tab_GemShop");
  // The second tab lies inside the shop window, so it can be looked up only after OpenShop has
  // returned that window. If the shop did not open, nothing more happens.
  qv::Object* tab = shop ? shop->FindChild("Shop/Menu_Tab/Btn_Tab_Menu_10") : nullptr;
  if (auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
}

void UI_EventMenu::AZ_OnClick_LevelBox() {
  const Table_LevelUpBox* boxes = TableInfo::LevelUpBox();
  if (!boxes) return;
  // Takes the first box in table order above the last one claimed and stops there, whether or not
  // it can be claimed, so no box is skipped. With boxes at 10, 20 and 30 and LevelUPBox at 10, a
  // player of level 25 asks for 20, and one of level 15 asks for nothing. This relies on the table
  // being sorted by level.
  for (const LevelUpBoxInfo& b : boxes->LevelUpBoxInfoes) {
    if (b.level <= PlayerInfo::LevelUPBox) continue;
    // The box is claimed once until the answer moves the button on.
    static qv::screen::RequestLock claiming{{"levelupbox"}};
    // The level is tested before the lock is taken, so a press made too early does not use up the
    // lock and block the real claim.
    if (PlayerInfo::Level >= b.level && claiming.Take()) ClientSocket::GetInstance()->ReqLevelUpBox(b.level);
    return;
  }
}

void UI_EventMenu::AZ_OnClickNewbeePackage() {
  if (!hud_util::CanOpen("Wnd_Popup_Buy_Package")) return;
  const Table_InvenShop* shop = TableInfo::InvenShop();
  const InvenShopItem* entry = shop ? shop->Item(40010) : nullptr;
  // The window is told which package to show even when the shop table or its entry is missing; the
  // id then comes from the constant.
  if (qv::Object* box = hud_util::OpenWindow("Wnd_Popup_Buy_Package", "Wnd_Popup_Buy_Package"))
    box->SendMessage("SetPackage", entry ? entry->id : 40010);
}

void UI_EventMenu::AZ_OnClickAttend() {
  if (hud_util::CanOpen("Wnd_Event_RollBook"))
    hud_util::OpenWindow("Wnd_Event_RollBook", "Wnd_Event_RollBook");
}

void UI_EventMenu::OpenGameServiceBox() {
  qv::screen::OpenObject(qv::screen::Source::Wnd("Popup_Google"), qv::screen::InGame(), "Popup_Google",
                         qv::screen::Policy::Once, qv::screen::Place::Own);
}

void UI_EventMenu::AZ_OnClickGooglePlay() {
  // A press while the box is open closes it, so the button works as a toggle.
  if (qv::Object* box = qv::screen::InGame("Popup_Google")) {
    qv::Object::Destroy(box);
    return;
  }
  auto& service = qv::platform::Platform::GameService();
  if (service.IsAuthenticated()) {
    OpenGameServiceBox();
    return;
  }
  // The callback captures nothing and calls a static method, so it does not depend on this menu
  // still existing when the answer comes. A failed sign-in opens nothing.
  service.Authenticate([](const qv::platform::AuthResult& r) {
    if (r.success) OpenGameServiceBox();
  });
}

void Popup_Google::Methods(qv::MethodTable<Popup_Google>& m) {
  m.Add<&Popup_Google::AZ_OnClickAchievement>("AZ_OnClickAchievement");
  m.Add<&Popup_Google::AZ_OnClickLeaderBoard>("AZ_OnClickLeaderBoard");
}

void Popup_Google::Woken() {
  notice_util::SetAnchoredPosition(object(), {126, -312});
  object()->SetLocalScale({1, 1, 1});
}

void Popup_Google::AZ_OnClickAchievement() {
  qv::platform::Platform::GameService().ShowAchievementsUI();
}

void Popup_Google::AZ_OnClickLeaderBoard() {
  qv::platform::Platform::GameService().ShowLeaderboardUI();
}

// ---- Quest and party tabs -----------------------------------------------------------------------

void UI_QuestParty::Methods(qv::MethodTable<UI_QuestParty>& m) {
  m.Add<&UI_QuestParty::AZ_OnClick_Quest>("AZ_OnClick_Quest");
  m.Add<&UI_QuestParty::AZ_OnClick_Party>("AZ_OnClick_Party");
  m.Add<&UI_QuestParty::AZ_OnToggle_Quest>("AZ_OnToggle_Quest");
  m.Add<&UI_QuestParty::AZ_OnToggle_Party>("AZ_OnToggle_Party");
}

void UI_QuestParty::AZ_OnClick_Quest() {
  // The other page is hidden first, so the two pages do not overlap between the calls.
  notice_util::SetActive(object(), "PartyInfo", false);
  notice_util::SetActive(object(), "QuestInfo", true);
}

void UI_QuestParty::AZ_OnClick_Party() {
  notice_util::SetActive(object(), "QuestInfo", false);
  notice_util::SetActive(object(), "PartyInfo", true);
}

void UI_QuestParty::AZ_OnToggle_Quest(bool on) {
  // The toggle that goes off also reports a change; ignoring it leaves the page choice to the one
  // switched on, whichever event comes first.
  if (on) AZ_OnClick_Quest();
}

void UI_QuestParty::AZ_OnToggle_Party(bool on) {
  if (on) AZ_OnClick_Party();
}

// ---- Phone status -------------------------------------------------------------------------------

void UI_PhoneInfo::Awake() {
  // A missing child or component gives nullptr, which leaves the reference empty; Refresh then
  // skips just that part.
  auto text = [this](const char* path) -> qv::Text* {
    qv::Object* o = object()->FindChild(path);
    return o ? o->GetComponent<qv::Text>() : nullptr;
  };
  m_InternetState = text("Wifi");
  m_BatterPercent = text("Battery_Value");
  m_TimeText = text("Time");
  qv::Object* bar = object()->FindChild("Battery_Value/Battery");
  m_BatteryBar = bar ? bar->GetComponent<qv::Image>() : nullptr;
}

void UI_PhoneInfo::Update() {
  const double now = qv::Time::realtimeSinceStartup();
  // Real time keeps the clock and battery going when game time is slowed or paused.
  if (now - lastUpdateTime <= kPhonePeriod) return;
  Refresh();
}

void UI_PhoneInfo::Refresh() {
  const auto& device = qv::platform::Platform::Device();
  std::string network = "Wifi";
  // A lost server connection outranks the device's network state. When connected, any state other
  // than Mobile reads as "Wifi".
  if (!ClientSocket::GetInstance()->isConnected()) {
    network = "xxx";
  } else if (device.Network() == qv::platform::NetworkState::Mobile) {
    network = "3G/LTE";
  }
  if (qv::Text* t = m_InternetState.get()) t->SetText(network);
  const std::optional<float> level = device.BatteryLevel();
  // The level is a fraction, so 0.57 shows as "57%" and fills the bar to 0.57. When the device
  // reports no level, both show full.
  if (qv::Text* t = m_BatterPercent.get()) t->SetText(level ? qv::Format("{0:0}%", *level * 100) : "100%");
  if (qv::Image* bar = m_BatteryBar.get()) bar->SetFillAmount(level ? *level : 1.0f);
  if (qv::Text* t = m_TimeText.get()) t->SetText(qv::Format("{0:tt hh:mm}", qv::WallClock::NowLocal()));
  // Stamped here and not in Update, so a direct call to Refresh also pushes the next timed one
  // back by a full period.
  lastUpdateTime = qv::Time::realtimeSinceStartup();
}

// ---- View switch --------------------------------------------------------------------------------

void UI_ChangeView::Methods(qv::MethodTable<UI_ChangeView>& m) {
  m.Add<&UI_ChangeView::AZ_OnClick_3D>("AZ_OnClick_3D");
  m.Add<&UI_ChangeView::AZ_OnClick_25D>("AZ_OnClick_25D");
}

void UI_ChangeView::Awake() {
  // A map with a fixed camera overwrites the global choice, and it must do so before the buttons
  // are set from that value.
  if (Global::mapInfo && Global::mapInfo->camerafix) Global::CameraView_3D = false;
  const bool threeD = Global::CameraView_3D;
  // The visible button is the one for the view not in use: in 3D the player sees "Btn_25D".
  notice_util::SetActive(object(), "Btn_25D", threeD);
  notice_util::SetActive(object(), "Btn_3D", !threeD);
}

void UI_ChangeView::AZ_OnClick_3D() {
  notice_util::SetActive(object(), "Btn_3D", false);
  notice_util::SetActive(object(), "Btn_25D", true);
  Global::CameraView_3D = true;
}

void UI_ChangeView::AZ_OnClick_25D() {
  notice_util::SetActive(object(), "Btn_25D", false);
  notice_util::SetActive(object(), "Btn_3D", true);
  Global::CameraView_3D = false;
}

// ---- Drag areas ---------------------------------------------------------------------------------

void UI_RotateCamera::Methods(qv::MethodTable<UI_RotateCamera>& m) {
  m.Add<&UI_RotateCamera::OnDrag>("OnDrag");
}

void UI_RotateCamera::OnDrag(qv::Vec3 delta) {
  const qv::Vec3 stick = Global::InputMoveInfo;
  // With the movement stick at rest, two or more touches do not turn the camera. Once the stick is
  // in use, one touch is taken to be on it and another may turn.
  if (qv::Input::touchCount() >= 2 && stick.x == 0 && stick.y == 0 && stick.z == 0) return;
  qv::Object* camera = qv::Object::FindWithTag("MainCamera");
  if (!camera) return;
  qv::Json args = qv::Json::object();
  // A drag of (40, -20) in 3D gives pitch 15 and yaw -30, the yaw then multiplied by
  // CameraRotateReverse. Outside 3D the pitch is 0 and only the yaw is sent.
  args["pitch"] = Global::CameraView_3D ? delta.y * kDragTurn : 0.0f;
  args["yaw"] = delta.x * kDragTurn * Global::CameraRotateReverse;
  // The follow camera ignores the drag while its own animation runs.
  camera->SendMessage("Orbit", qv::ShareJson(args));
}

void UI_CharacterView::Methods(qv::MethodTable<UI_CharacterView>& m) {
  m.Add<&UI_CharacterView::OnDrag>("OnDrag");
}

void UI_CharacterView::OnDrag(qv::Vec3 delta) {
  // The sign is reversed for the preview: a drag of 10 to the right sends -10. Vertical movement
  // is ignored.
  qv::screen::CallInGame("Wnd_Equipment", "AZ_TurnPreview", -delta.x);
}

// ---- Slider with a bar --------------------------------------------------------------------------

void UI_HeightControl::Methods(qv::MethodTable<UI_HeightControl>& m) {
  m.Add<&UI_HeightControl::OnSliderValueChanged>("OnSliderValueChanged");
  m.Add<&UI_HeightControl::SetValue>("SetValue");
}

void UI_HeightControl::LoadFields(const qv::Json& fields) {
  // Only the path is stored here; Awake turns it into the image, so the fields must be loaded
  // before Awake runs. An empty path means a slider without a bar.
  qv::FieldReader(fields, this).String("m_LightingBar", barPath_);
}

void UI_HeightControl::Awake() {
  qv::Object* bar = barPath_.empty() ? nullptr : object()->FindRelative(barPath_);
  m_LightingBar = bar ? bar->GetComponent<qv::Image>() : nullptr;
}

void UI_HeightControl::OnSliderValueChanged(float value) {
  if (qv::Image* bar = m_LightingBar.get()) bar->SetFillAmount(value);
}

void UI_HeightControl::SetValue(float value) {
  // Setting the value without notification raises no change event, so the bar has to be updated by
  // the direct call below. The bar follows even when the object has no slider.
  if (auto* slider = object()->GetComponent<qv::Slider>()) slider->SetValueWithoutNotify(value);
  OnSliderValueChanged(value);
}

// Returns 0 when there is no slider, which a caller cannot tell from a slider at zero.
float UI_HeightControl::GetValue() const {
  const auto* slider = object()->GetComponent<qv::Slider>();
  return slider ? slider->value() : 0.0f;
}

// ---- Button sound -------------------------------------------------------------------------------

void UI_BtnScript::Methods(qv::MethodTable<UI_BtnScript>& m) {
  m.Add<&UI_BtnScript::PlaySound>("PlaySound");
}

void UI_BtnScript::PlaySound(const std::string& clip) {
  qv::SendAt("GeneratorSound", "AZ_vPlayEffectSound", clip);
}
