#pragma once
// The cool-down ring of a screen button: shade "Black", fill "Ring", spark "Ring/FX_Star", countdown
// "Black/CountDown" (shown only under 10 s). The combat buttons and the potion slot draw it alike.
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/graphics.h"

struct CooldownRing {
  qv::Ref<qv::Image> m_Ring;
  qv::Ref<qv::Text> m_CountDown;
  qv::Ref<qv::Object> m_Star;
  qv::Ref<qv::Object> countDownBg;
  float m_CooldownStartTime = 0;
  float m_Duration = 0;

  // Binds the children below root and hides the shade, the fill and the spark.
  void Bind(qv::Object* root);
  // Starts now for `duration` seconds: shade, fill and spark shown, countdown empty.
  void Set(float duration);
  // Hides the shade, the fill and the spark; the duration stays.
  void Stop();
  bool Running() const;
  // A frame: fill, spark and countdown; at the end the three hide, the duration becomes 0 and
  // "Flash" is set on owner's animator.
  void Tick(qv::Object* owner);
};
