#pragma once
// The fade overlay "FX_FadeEffect" of a canvas: covers the screen before a zone change ("Out"),
// uncovers it when a zone is ready ("In"), or flashes ("Repeat": up, hold, down). The opacity
// moves once per frame, after the frame's updates.
//
// Children: "BG" (image), "Message" (text), "Tip" (image), "NowLoading" (text), "LoadingBar"
// (slider). Template field: m_IsShowLogo.
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class FX_FadeOut : public qv::Component {
  QV_COMPONENT(FX_FadeOut)
 public:
  static constexpr std::string_view kObjectName = "FX_FadeEffect";

  // The caller's routine in one step: shows "FX_FadeEffect" under the canvas, moves it last among
  // its siblings and starts the fade. Callers set Global::LoadingMsg and Global::LoadingTip first.
  // False when the canvas or the overlay is missing.
  static bool Begin(qv::Object* canvas, const std::string& Type, float FadeSpeed, float DelayTime,
                    qv::Color FXColor, bool IsShowLogo);

  qv::Color m_Color{0, 0, 0, 0};
  float m_TransValue = 0;
  std::string m_EffectType;
  int m_Repeat = 0;  // "Repeat": 0 rising, 1 holding, 2 falling
  float m_DelayTime = 0;
  float m_FadeSpeed = 0;
  bool m_IsShowLogo = true;

  // Replaces the running fade. On a hidden overlay nothing runs: callers show it first.
  void AZ_SetFadeInfo(const std::string& Type, float FadeSpeed, float DelayTime, qv::Color FXColor,
                      bool IsShowLogo);
  qv::Sequence<> AZ_FadeEffect();
  bool isFading() const;

  void LoadFields(const qv::Json& fields) override;

 private:
  void ApplyOpacity();
  qv::SequenceHandle fade_;
};
