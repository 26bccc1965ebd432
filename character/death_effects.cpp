/*
 * Animates two effects frame by frame from game time. CharBurnOut waits in a sequence, swaps in
 * its own dissolve materials and lets Update drive their clipping. Effect_SoulBall runs through
 * Floating, Pulling, Arrived and Destroy in that order and does not go back; its target has to be
 * set before its first Update.
 */
#include "character/death_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/render/renderer.h"
#include "engine/world.h"

// ---- CharBurnOut ----

float CharBurnOut::ClippingAt(double now) const {
  // A duration of 0 or less turns the ramp into a step and avoids the division. Otherwise, with
  // m_startTime 12 and duration 2, time 13 gives 0.5.
  if (duration <= 0) return now >= m_startTime ? 1.0f : 0.0f;
  return std::clamp(static_cast<float>((now - m_startTime) / duration), 0.0f, 1.0f);
}

void CharBurnOut::Start() {
  // The start lies kDelay ahead, when Swap replaces the materials, so the ramp begins near 0 as
  // they appear.
  m_startTime = static_cast<float>(qv::Time::time()) + kDelay;
  dissolve_ = qv::Material::Load(kDissolve);
  StartSequence(Swap(), "CharBurnOut");
}

qv::Sequence<> CharBurnOut::Swap() {
  co_await qv::Seconds(kDelay);
  m_Ready = true;
  if (!dissolve_) co_return;  // the warning named the missing material; the model stays as it is
  for (qv::Renderer* r : object()->GetComponentsInChildren<qv::Renderer>(true)) {
    std::vector<qv::MaterialPtr> replaced;
    for (const qv::MaterialPtr& old : r->sharedMaterials()) {
      // Each slot gets its own clone so that it can keep its own main texture; an empty slot gets
      // one too, which leaves the slot count unchanged.
      qv::MaterialPtr m = dissolve_->Clone();
      if (old) m->SetTexture("_MainTex", old->GetTexture("_MainTex"));
      replaced.push_back(m);
      m_materialList.push_back(m);
    }
    r->SetSharedMaterials(std::move(replaced));
  }
}

void CharBurnOut::Update() {
  if (!m_Ready) return;
  const float c = ClippingAt(qv::Time::time());
  for (const qv::MaterialPtr& m : m_materialList) m->SetFloat("_Clipping", c);
}

// ---- Effect_SoulBall ----

void Effect_SoulBall::Methods(qv::MethodTable<Effect_SoulBall>& m) {
  m.Add<&Effect_SoulBall::SetTarget>("SetTarget");
  m.Add<&Effect_SoulBall::SetExp>("SetExp");
  m.Add<&Effect_SoulBall::SetGold>("SetGold");
}

void Effect_SoulBall::SetTarget(qv::Ref<qv::Object> targetTransform) {
  target = targetTransform;
}
void Effect_SoulBall::SetExp(int exp) {
  m_Exp = exp;
}
void Effect_SoulBall::SetGold(int gold) {
  m_Gold = gold;
}

void Effect_SoulBall::Start() {
  FloatingTime = qv::Random::Range(1.0f, 2.0f);
  if (qv::Object* burst = object()->FindChild("Explosion")) burst->SetActive(false);
  startTime = static_cast<float>(qv::Time::time());
}

void Effect_SoulBall::Pull(float dt) {
  qv::Object* self = object();
  const qv::Vec3 to = target.get()->position();
  self->SetPosition(qv::Vec3::MoveTowards(self->position(), to, speed * dt));
  // From 1, growing by 50 per second, the speed reaches its cap of 100 after about 1.98 s.
  speed = std::min(kMaxSpeed, speed + kAcceleration * dt);
  // The limit is a squared distance, so arrival means within about 0.22 units. The state test
  // keeps the pulls made in Destroy from starting the burst again.
  if ((to - self->position()).SqrLength() < kArrivedSqrDistance && state == State::Pulling)
    state = State::Arrived;
}

void Effect_SoulBall::Update() {
  qv::Object* self = object();
  // A target that was not set or has vanished ends the orb at once, in whatever state it is.
  if (!target.get()) {
    qv::Object::Destroy(self);
    return;
  }
  const float dt = qv::Time::deltaTime();
  switch (state) {
    case State::Floating: {
      const float t = static_cast<float>(qv::Time::time());
      // The waves form a velocity, hence the scaling by frame time.
      const qv::Vec3 wobble = self->right() * (std::sin(8 * t) * 1.5f) + self->forward() * std::cos(7 * t) +
                              self->up() * (std::cos(5 * t) * 0.5f);
      self->SetPosition(self->position() + wobble * (dt * 3));
      if (static_cast<float>(qv::Time::time()) - startTime > FloatingTime) state = State::Pulling;
      break;
    }
    case State::Pulling:
      Pull(dt);
      break;
    case State::Arrived:
      if (qv::Object* glow = self->FindChild("Particle")) glow->SetActive(false);
      if (qv::Object* burst = self->FindChild("Explosion")) burst->SetActive(true);
      // The delay leaves time for the burst to show, while Destroy keeps pulling the orb along
      // with a moving target.
      qv::Object::Destroy(self, kBurstSeconds);
      state = State::Destroy;
      break;
    case State::Destroy:
      Pull(dt);
      break;
  }
}
