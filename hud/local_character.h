#pragma once
// What the in-game screen reads of the local character (Global::MainCharObject) and asks of it. The
// characters' registration fills the hooks; while one is empty it answers as a character that
// stands idle, alive, unlocked and on foot, and the asks do nothing. Without a character every
// answer is "no" and 0. Reset() empties them. Main thread only.
#include <functional>

#include "engine/math.h"
#include "engine/object.h"

struct LocalCharacter {
  enum State { None = 0, Idle = 1, Combat = 2, TriniumMining = 3 };

  std::function<bool(qv::Object*)> alive;                     // Character_Object.m_Live
  std::function<bool(qv::Object*)> moveLocked;                // Character_Control.m_StopMoveAction
  std::function<bool(qv::Object*, int skillId)> canUseSkill;  // Character_SkillMgr.NowCanYouUseSkill
  std::function<bool(qv::Object*)> skillRunning;              // Character_Object.m_SkillProcess
  std::function<bool(qv::Object*)> autoMove;                  // Character_AutoCombat.m_AutoMove
  std::function<qv::Vec3(qv::Object*)> autoMoveTarget;        // Character_AutoCombat.m_AutoTargetPos
  std::function<float(qv::Object*)> autoMoveCheckTime;        // .m_AutoMoveCheckTargetTime
  std::function<void(qv::Object*, qv::Vec3 target, float checkTime)> startAutoMove;
  std::function<void(qv::Object*)> stopAutoMove;   // AZ_StopAutoMove(false)
  std::function<float(qv::Object*)> flightHeight;  // Character_Object.m_FlightHeightValue
  std::function<bool(qv::Object*)> riding;         // ArmorEquip.IsRiding()
  std::function<bool(qv::Object*)> hasArmorEquip;
  std::function<int(qv::Object*)> state;                           // Character_Object.m_CharState
  std::function<void(qv::Object*, int state)> setState;            // AZ_SetCharacterState(state, none)
  std::function<float(qv::Object*)> speed;                         // Character_Object.m_CurSpeed
  std::function<void(qv::Object*, float seconds)> lockMove;        // AZ_SetStopMoveAction
  std::function<void(qv::Object*, float seconds)> delayAutoSkill;  // AZ_SetDelayAutoSkill
  std::function<void(qv::Object*, bool on)> setQuestStandStart;    // AZ_SetQuestStandStart

  static LocalCharacter& Hooks();
  static void Reset();

  // The local character, or nullptr.
  static qv::Object* Get();
  static bool Exists() { return Get() != nullptr; }
  static bool Alive();
  static bool MoveLocked();
  static bool CanUseSkill(int skillId);
  static bool SkillRunning();
  static bool AutoMove();
  static qv::Vec3 AutoMoveTarget();
  static float AutoMoveCheckTime();
  static void StartAutoMove(qv::Vec3 target, float checkTime);
  static void StopAutoMove();
  static float FlightHeight();
  static bool Riding();
  static bool HasArmorEquip();
  static int CharState();
  static void SetCharState(int state);
  static float Speed();
  // Speed 0, and "SetSpeed" 0 by name.
  static void Halt();
  static void LockMove(float seconds);
  static void DelayAutoSkill(float seconds);
  static void SetQuestStandStart(bool on);
};
