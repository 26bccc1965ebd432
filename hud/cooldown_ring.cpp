/*
 * Draws a timed cool-down from a start time and a duration, worked out afresh from the clock on
 * each Tick. Bind comes first, Set starts a run, and Tick must be called every frame until it ends
 * the run itself. The shade's active state doubles as the running flag.
 */
#include "hud/cooldown_ring.h"

#include <cmath>

#include "engine/math.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "hud/hud_util.h"

namespace {
float Now() {
  return static_cast<float>(qv::Time::time());
}
}  // namespace

// Children that are not found stay null, and the other methods skip them.
void CooldownRing::Bind(qv::Object* root) {
  qv::Object* ring = root->FindChild("Ring");
  m_Ring = ring ? ring->GetComponent<qv::Image>() : nullptr;
  qv::Object* count = root->FindChild("Black/CountDown");
  m_CountDown = count ? count->GetComponent<qv::Text>() : nullptr;
  m_Star = root->FindChild("Ring/FX_Star");
  countDownBg = root->FindChild("Black");
  Stop();
}

void CooldownRing::Set(float duration) {
  m_CooldownStartTime = Now();
  m_Duration = duration;
  if (qv::Object* o = countDownBg.get()) o->SetActive(true);
  if (qv::Image* r = m_Ring.get()) r->object()->SetActive(true);
  if (qv::Object* o = m_Star.get()) o->SetActive(true);
  if (qv::Text* t = m_CountDown.get()) t->SetText("");
}

void CooldownRing::Stop() {
  if (qv::Object* o = countDownBg.get()) o->SetActive(false);
  if (qv::Image* r = m_Ring.get()) r->object()->SetActive(false);
  if (qv::Object* o = m_Star.get()) o->SetActive(false);
}

bool CooldownRing::Running() const {
  const qv::Object* o = countDownBg.get();
  return o && o->activeSelf();
}

void CooldownRing::Tick(qv::Object* owner) {
  const float elapsed = Now() - m_CooldownStartTime;
  if (elapsed >= m_Duration) {
    // Stop clears the running state, so the flash comes once per run, and not at all if the run
    // was stopped early.
    if (Running()) {
      Stop();
      m_Duration = 0;
      hud_util::Trigger(owner, "Flash");
    }
    return;
  }
  const float part = elapsed / m_Duration;  // m_Duration > elapsed >= ... so above 0 here
  if (qv::Image* r = m_Ring.get()) r->SetFillAmount(part);
  if (qv::Object* o = m_Star.get()) o->SetLocalEulerAngles({0, 0, -360.0f * part});
  const float remaining = m_Duration - elapsed;
  // Rounds up to whole seconds: 9.4 left shows 10 and 0.3 left shows 1, so 0 is not shown during a
  // run.
  if (qv::Text* t = m_CountDown.get())
    t->SetText(remaining < 10 ? qv::Format("{0:0}", std::floor(remaining + 1)) : std::string());
}
