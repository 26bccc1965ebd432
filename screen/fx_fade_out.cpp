/*
 * Fades an overlay by moving one opacity value, m_TransValue, from a per-frame sequence. Begin
 * shows the overlay and calls AZ_SetFadeInfo, which copies the parameters and the global loading
 * texts, resets the widgets and starts AZ_FadeEffect. That sequence advances the value by type and
 * has ApplyOpacity paint it onto the children. When the fade is done it hides its own host, so the
 * next fade has to show the overlay again.
 */
#include "screen/fx_fade_out.h"

#include <cmath>

#include "core/global.h"
#include "engine/ui/controls.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "screen/notice_util.h"

namespace {

// Turns NaN and infinity into 0. A NaN delay would fail the "<= 0" test on every frame, and an
// "Out" fade would never finish.
float Finite(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

qv::Text* TextAt(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Text>() : nullptr;
}

qv::Image* ImageAt(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Image>() : nullptr;
}

qv::Color WhiteWithAlpha(float alpha) {
  return {1, 1, 1, alpha};
}

}  // namespace

bool FX_FadeOut::Begin(qv::Object* canvas, const std::string& Type, float FadeSpeed, float DelayTime,
                       qv::Color FXColor, bool IsShowLogo) {
  qv::Object* overlay = canvas ? canvas->FindChild(kObjectName) : nullptr;
  auto* fade = overlay ? overlay->GetComponent<FX_FadeOut>() : nullptr;
  if (!fade) return false;
  overlay->SetActive(true);
  overlay->SetAsLastSibling();
  fade->AZ_SetFadeInfo(Type, FadeSpeed, DelayTime, FXColor, IsShowLogo);
  return true;
}

void FX_FadeOut::LoadFields(const qv::Json& fields) {
  qv::FieldReader(fields, this).Bool("m_IsShowLogo", m_IsShowLogo);
}

bool FX_FadeOut::isFading() const {
  return qv::IsSequenceRunning(fade_);
}

void FX_FadeOut::AZ_SetFadeInfo(const std::string& Type, float FadeSpeed, float DelayTime, qv::Color FXColor,
                                bool IsShowLogo) {
  // The old sequence works on the same members that are rewritten below; left running, it would
  // advance m_TransValue alongside the new one.
  if (isFading()) qv::StopSequence(fade_);
  fade_ = {};

  qv::Object* self = object();
  m_EffectType = Type;
  m_DelayTime = Finite(DelayTime);
  m_FadeSpeed = Finite(FadeSpeed);
  m_Color = FXColor;
  notice_util::SetText(self, "Message", Global::LoadingMsg);
  m_Repeat = 0;
  m_IsShowLogo = IsShowLogo;

  notice_util::SetAnchoredPosition(self, {0, 0});
  self->SetLocalScale({1, 1, 1});
  // FXColor's own alpha shows only until the first ApplyOpacity, which keeps red, green and blue
  // but puts m_TransValue in place of the alpha.
  if (qv::Image* bg = ImageAt(self, "BG")) bg->SetColor(FXColor);

  // "In" starts opaque and falls; the other two start clear and rise.
  if (Type == "In") {
    m_TransValue = 1;
  } else if (Type == "Out" || Type == "Repeat") {
    m_TransValue = 0;
  }

  notice_util::SetText(self, "NowLoading", "");
  if (qv::Object* bar = self->FindChild("LoadingBar")) {
    if (auto* slider = bar->GetComponent<qv::Slider>()) slider->SetValue(m_TransValue);
  }
  if (qv::Text* message = TextAt(self, "Message")) message->SetColor(WhiteWithAlpha(m_TransValue));

  // With no tip picture set, the tip, label and bar are hidden even when the logo was asked for.
  if (IsShowLogo && !Global::LoadingTip.empty()) {
    notice_util::SetActive(self, "Tip", true);
    notice_util::SetPicture(self, "Tip", Global::LoadingTip);
    if (qv::Image* tip = ImageAt(self, "Tip")) tip->SetColor(WhiteWithAlpha(m_TransValue));
    notice_util::SetActive(self, "NowLoading", true);
    notice_util::SetActive(self, "LoadingBar", true);
  } else {
    notice_util::SetActive(self, "Tip", false);
    notice_util::SetActive(self, "NowLoading", false);
    notice_util::SetActive(self, "LoadingBar", false);
  }

  fade_ = StartSequence(AZ_FadeEffect(), "AZ_FadeEffect");
}

void FX_FadeOut::ApplyOpacity() {
  qv::Object* self = object();
  if (qv::Image* bg = ImageAt(self, "BG")) bg->SetColor({m_Color.r, m_Color.g, m_Color.b, m_TransValue});
  if (qv::Text* message = TextAt(self, "Message")) message->SetColor(WhiteWithAlpha(m_TransValue));
  if (m_IsShowLogo) {
    if (qv::Image* tip = ImageAt(self, "Tip")) tip->SetColor(WhiteWithAlpha(m_TransValue));
    if (qv::Text* label = TextAt(self, "NowLoading")) label->SetColor(WhiteWithAlpha(m_TransValue));
  }
}

qv::Sequence<> FX_FadeOut::AZ_FadeEffect() {
  for (;;) {
    co_await qv::EndOfFrame{};
    const float dt = qv::Time::deltaTime();
    bool done = false;
    if (m_EffectType == "In") {
      // "In" spends the delay first, with the cover still opaque, then fades: a delay of 1 and a
      // speed of 2 clear the screen after about 1.5 s.
      if (m_DelayTime > 0) {
        m_DelayTime -= dt;
      } else {
        m_TransValue -= dt * m_FadeSpeed;
        if (m_TransValue < 0) {
          m_TransValue = 0;
          done = true;
        }
      }
    } else if (m_EffectType == "Out") {
      // "Out" rises first and spends the delay fully covered. At speed 1.5 with 0.1 s frames the
      // value goes 0.15, 0.30 and so on, the seventh frame's 1.05 is clamped to 1, and the hold
      // starts counting on the eighth.
      if (m_TransValue < 1) {
        m_TransValue += dt * m_FadeSpeed;
        if (m_TransValue > 1) m_TransValue = 1;
      } else {
        m_DelayTime -= dt;
        if (m_DelayTime <= 0) done = true;
      }
    } else if (m_EffectType == "Repeat") {
      // A frame runs one phase only, so a new m_Repeat takes effect on the next frame. Even a
      // delay of 0 therefore costs one more frame at full opacity before the fall.
      if (m_Repeat == 0) {
        m_TransValue += dt * m_FadeSpeed;
        if (m_TransValue >= 1) {
          m_TransValue = 1;
          m_Repeat = 1;
        }
      } else if (m_Repeat == 1) {
        m_DelayTime -= dt;
        if (m_DelayTime <= 0) {
          m_TransValue = 1;
          m_Repeat = 2;
        }
      } else {
        m_TransValue -= dt * m_FadeSpeed;
        if (m_TransValue < 0) {
          m_TransValue = 0;
          done = true;
        }
      }
    }
    // Painted before the done check, so the widgets hold the final opacity when the host is
    // hidden.
    ApplyOpacity();
    if (done) {
      // Hiding the host ends this sequence.
      object()->SetActive(false);
      co_return;
    }
  }
}
