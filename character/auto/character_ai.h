#pragma once
// Character_AI: drives a battle character of the duel map 500200 and the brawl map 500300 (an
// opponent built on the client from a snapshot). Nothing it does goes to the server. It walks to the
// nearest living character, uses the skills of its slot record in a fixed order as their cooldowns
// allow, falls back to the basic attack and, when the brawl screen arms it, comes back to life 10 s
// after dying at a random point of the arena.
//
// By name: "AZ_AI_ON" (bool), "AZ_AI_Revival" (bool). The mode's result screen clears
// m_TotalControl, which stops everything.
#include <array>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Character_Object;

class Character_AI : public qv::Component {
  QV_COMPONENT(Character_AI)
 public:
  static void Methods(qv::MethodTable<Character_AI>& m);

  static constexpr float kDecisionWait = 0.25f;
  static constexpr float kAttackDelay = 0.25f;
  static constexpr float kRevivalSeconds = 10;
  static constexpr float kRevivalWait = 1.5f;
  static constexpr float kRevivalSpread = 25;
  static constexpr float kTargetLimit = 100000;
  static constexpr float kMeshSnap = 10;
  static constexpr qv::Vec3 kDuelFacing{96, 40, 94};
  static constexpr qv::Vec3 kBrawlCentre{96.44f, 39.59f, 99.57f};

  qv::Ref<Character_Object> m_ScriptCharObj;
  bool m_TotalControl = false;
  bool m_IsAIOn = false;
  float m_AIReactionTime = 0;
  bool m_IsRevival = false;
  float m_RevivalTime = kRevivalSeconds;
  int m_FindSkillID = 0;
  float m_SkillCoolTime_Special = 0;                            // the special skill is never used
  std::array<std::array<float, 4>, 3> m_SkillCoolTime_Slots{};  // game time of each entry's last use

  void AZ_AI_ON(bool aiOn);
  void AZ_AI_Revival(bool revivalOn);

  void Update() override;

 private:
  bool FirstRun();
  void DecisionStep(float dt);
  void RevivalStep(float dt);
  void ChooseSkill();
  qv::Object* NearestLivingCharacter() const;
  qv::Sequence<> AttackSequence();

  bool m_FirstRunDone = false;
};
