/*
 * Runs the two paid dialogs from opening to the request they send. In the purchase box the slider
 * is the source of the amount: each change sets the count and redraws price and button, and the
 * arrows merely move the slider. The reset box is filled once for its kind, then waits for a
 * confirm or a cancel. A confirm takes a lock shared by all instances of that box and closes it;
 * Open returns nullptr while the lock is held.
 */
#include "growth_social/growth/skill_boxes.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

constexpr int kTextCount = 80585;
constexpr int kStatResetPrice = 1000;  // gems
constexpr const char* kSlider = "Contents/Scroll/Slider";
constexpr qv::Color kShort = qv::Color::FromBytes(255, 0, 0, 255);

qv::Slider* SliderOf(qv::Object* root) {
  qv::Object* o = root->FindChild(kSlider);
  return o ? o->GetComponent<qv::Slider>() : nullptr;
}

// A missing object, or one without a Button, is passed over.
void Enable(qv::Object* root, const char* path, bool on) {
  qv::Object* o = root->FindChild(path);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

// The purchase waits for the points' push, a reset for its own answer.
qv::screen::RequestLock& Buying() {
  // Static, so the lock outlives the box that took it: the box closes right after sending, while
  // the answer is still to come.
  static qv::screen::RequestLock lock{{"buyskillpoint"}};
  return lock;
}
qv::screen::RequestLock& Resetting() {
  static qv::screen::RequestLock lock{{"resetskillstat", "resetstatus"}};
  return lock;
}

}  // namespace

// ---- Purchase --------------------------------------------------------------------------------

void Wnd_Popup_Buy_SkillPoint::Methods(qv::MethodTable<Wnd_Popup_Buy_SkillPoint>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Popup_Buy_SkillPoint::AZ_OnSlideChanged>("AZ_OnSlideChanged");
  m.Add<&Wnd_Popup_Buy_SkillPoint::AZ_OnClickArrow>("AZ_OnClickArrow");
  m.Add<&Wnd_Popup_Buy_SkillPoint::AZ_OnClickBuy>("AZ_OnClickBuy");
  m.Add<&Wnd_Popup_Buy_SkillPoint::AZ_OnClickClose>("AZ_OnClickClose");
}

Wnd_Popup_Buy_SkillPoint* Wnd_Popup_Buy_SkillPoint::Open() {
  if (Buying().held()) return nullptr;
  return qv::screen::Open<Wnd_Popup_Buy_SkillPoint>(qv::screen::Source::Wnd(kTemplate), nullptr, kTemplate,
                                                    qv::screen::Policy::Once);
}

void Wnd_Popup_Buy_SkillPoint::Started() {
  // What is left of the lifetime limit: with a limit of 100 and 30 bought, 70 remain. The clamp
  // gives 0 when more than the limit was bought.
  m_MaxCount =
      std::clamp(Global::MAX_BUY_SKILLPOINT - PlayerInfo::BuySkillPoints, 0, Global::MAX_BUY_SKILLPOINT);
  m_Count = 0;
  // Set without notifying, so the Show call below is the only draw.
  if (qv::Slider* slider = SliderOf(object())) slider->SetValueWithoutNotify(0);
  Show(0);
}

void Wnd_Popup_Buy_SkillPoint::Show(int price) {
  qv::Object* self = object();
  notice_util::SetText(self, "Contents/Count", qv::Format(Texts::Get(kTextCount), {m_Count, m_MaxCount}));
  notice_util::SetText(self, "Contents/Btn_Buy/Array/Text", growth_kit::N0(price));
  const bool affordable = PlayerInfo::GemAmount() >= price;
  notice_util::SetColor(self, "Contents/Btn_Buy/Array/Text", affordable ? qv::Color::White() : kShort);
  // A count of 0 costs nothing and is therefore affordable, so the count needs its own test to
  // keep the button off.
  Enable(self, "Contents/Btn_Buy", m_Count > 0 && affordable);
  Redrawn();
}

void Wnd_Popup_Buy_SkillPoint::AZ_OnSlideChanged(float value) {
  // A NaN or infinite value counts as 0; converting it to int further down would be undefined.
  const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  // With a maximum of 5, a slider at 0.5 gives 2.5 and so 2; with 7 it gives 3.5 and so 4.
  m_Count = static_cast<int>(std::nearbyint(static_cast<double>(m_MaxCount) * v));  // halves to even
  Show(m_Count * Global::SKILLPOINT_GEM);
}

// Moves the slider by whole points and leaves the count to AZ_OnSlideChanged. With a maximum of
// 20, a value of 0.25 and delta 1, the slider goes to 0.30, which is 6 points. The early return
// also keeps the maximum from being a zero divisor.
void Wnd_Popup_Buy_SkillPoint::AZ_OnClickArrow(int delta) {
  if (m_MaxCount <= 0) return;  // nothing for sale: the slider stays
  qv::Slider* slider = SliderOf(object());
  if (!slider) return;
  const double v = static_cast<double>(slider->value()) + static_cast<double>(delta) / m_MaxCount;
  slider->SetValue(static_cast<float>(std::clamp(v, 0.0, 1.0)));
}

void Wnd_Popup_Buy_SkillPoint::AZ_OnClickBuy() {
  // Checked again at the press, because the gem amount can have changed since the button was last
  // drawn. It comes before TakePress, so a refused click does not use up the press.
  if (m_Count <= 0 || PlayerInfo::GemAmount() < m_Count * Global::SKILLPOINT_GEM) return;
  if (!TakePress()) return;
  Buying().Take();
  ClientSocket::GetInstance()->ReqBuySkillPoint(nlohmann::ordered_json{{"skillpoint", m_Count}});
  Close();
}

void Wnd_Popup_Buy_SkillPoint::AZ_OnClickClose() {
  if (!TakePress()) return;
  Close();
}

// ---- Reset -----------------------------------------------------------------------------------

void Wnd_Popup_Skill_Stat_Reset::Methods(qv::MethodTable<Wnd_Popup_Skill_Stat_Reset>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Popup_Skill_Stat_Reset::OnClickOk>("OnClickOk");
  m.Add<&Wnd_Popup_Skill_Stat_Reset::OnCancel>("OnCancel");
  m.Add<&Wnd_Popup_Skill_Stat_Reset::AZ_OnDisappearMsg>("OnDisappearMsg");
}

Wnd_Popup_Skill_Stat_Reset* Wnd_Popup_Skill_Stat_Reset::Open(const std::string& ResetType, bool active) {
  if (Resetting().held()) return nullptr;
  auto* box = qv::screen::Open<Wnd_Popup_Skill_Stat_Reset>(qv::screen::Source::Wnd(kTemplate), nullptr,
                                                           kTemplate, qv::screen::Policy::Once);
  if (box) box->AZ_Popup_ResetType(ResetType, active);
  return box;
}

// Everything other than "Skill" is treated as the stat reset. `active` says which tab's points to
// reset and is kept only for "Skill".
void Wnd_Popup_Skill_Stat_Reset::AZ_Popup_ResetType(const std::string& ResetType, bool active) {
  qv::Object* self = object();
  m_ResetType = ResetType;
  if (m_ResetType == "Skill") {
    m_IsActive = active;
    Enable(self, "Contents/Btn_Reset", PlayerInfo::GoldAmount() >= Global::SKILL_INIT_PRICE);
    notice_util::SetText(self, "Contents/Btn_Reset/Array/Text", growth_kit::N0(Global::SKILL_INIT_PRICE));
    notice_util::SetPicture(self, "Contents/Btn_Reset/Array/Icon", "Icon/Mark/Icon_Gold.png");
    notice_util::SetText(self, "Contents/Title", Texts::Get(80550));
    notice_util::SetText(self, "Contents/Message", Texts::Get(80551));
  } else {
    notice_util::SetText(self, "Contents/Btn_Reset/Array/Text", growth_kit::N0(kStatResetPrice));
    notice_util::SetPicture(self, "Contents/Btn_Reset/Array/Icon", "Icon/Mark/Icon_Gem.png");
    notice_util::SetText(self, "Contents/Title", Texts::Get(80552));
    notice_util::SetText(self, "Contents/Message", Texts::Get(80553));
  }
  Redrawn();
}

void Wnd_Popup_Skill_Stat_Reset::OnClickOk() {
  if (!TakePress()) return;
  Resetting().Take();
  // The same test as in AZ_Popup_ResetType, so the request sent matches the price and text that
  // were shown.
  if (m_ResetType == "Skill") {
    ClientSocket::GetInstance()->ReqResetSkillStat(m_IsActive);
  } else {
    ClientSocket::GetInstance()->ReqResetStatus();
  }
  Close();
}

void Wnd_Popup_Skill_Stat_Reset::OnCancel() {
  if (!TakePress()) return;
  Close();
}
