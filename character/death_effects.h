#pragma once
// The effects of a monster's death. CharBurnOut dissolves the dead model: after 2 s every material
// becomes a dissolve material whose clipping runs from 0 to 1 over 2 s. Effect_SoulBall is the orb
// of experience or gold that hovers for 1 to 2 s, then flies, ever faster, into its target and
// bursts. Neither sends anything; they animate their own object.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/material.h"
#include "engine/sequence.h"

class CharBurnOut : public qv::Component {
  QV_COMPONENT(CharBurnOut)
 public:
  static constexpr const char* kDissolve = "Effect/Materials/Dissolve";
  static constexpr float kDelay = 2;

  float duration = 2;
  float m_startTime = 0;
  std::vector<qv::MaterialPtr> m_materialList;
  bool m_Ready = false;

  // Clipping at game time `now`: 0 before the start, 1 from the end on.
  float ClippingAt(double now) const;

  void Start() override;
  void Update() override;

 private:
  qv::Sequence<> Swap();
  qv::MaterialPtr dissolve_;
};

class Effect_SoulBall : public qv::Component {
  QV_COMPONENT(Effect_SoulBall)
 public:
  static void Methods(qv::MethodTable<Effect_SoulBall>& m);

  enum class State { Floating = 0, Pulling = 1, Arrived = 2, Destroy = 3 };
  static constexpr float kMaxSpeed = 100;
  static constexpr float kAcceleration = 50;
  static constexpr float kArrivedSqrDistance = 0.05f;
  static constexpr float kBurstSeconds = 0.5f;

  qv::Ref<qv::Object> target;
  int m_Exp = 0;
  int m_Gold = 0;
  float speed = 1;
  float startTime = 0;
  float FloatingTime = 1;
  State state = State::Floating;

  void SetTarget(qv::Ref<qv::Object> targetTransform);
  void SetExp(int exp);
  void SetGold(int gold);

  void Start() override;
  void Update() override;

 private:
  void Pull(float dt);
};
