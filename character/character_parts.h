#pragma once
// The character components whose behaviour belongs to the overlays, the decals and automatic play.
// They carry the fields the character builders set and the calls the movement reads, and grow
// with those features.
#include <string>

#include "character/character_overlays.h"
#include "engine/object.h"

// Automatic combat and automatic movement of the local player.
class Character_AutoCombat : public qv::Component {
  QV_COMPONENT(Character_AutoCombat)
 public:
  bool m_AutoMove = false;  // automatic movement is running
  int m_WhenAutoCombatHitCount = 0;
};

// The permissions of skills and movement.
class Character_SkillMgr {
 public:
  Character_SkillMgr() = delete;
  // 0 when the character may be moved by the player; 1 while it is dead. A running skill does not
  // hold it until the skills say otherwise.
  static int NowCanMoveControl(const class Character_Object& character, int skillProcess,
                               const struct SkillInfo* skill);
};

// The effect object of a skill's or state's spawned effect.
class EffectObject : public qv::Component {
  QV_COMPONENT(EffectObject)
 public:
  std::string parentObj;      // bone to attach to; empty: the character itself
  bool linkToParent = false;  // follows its parent
  qv::Ref<qv::Object> owner;
  qv::Ref<qv::Object> target;

  // Fields: "parentObj", "linkToParent".
  void LoadFields(const qv::Json& fields) override;
};
