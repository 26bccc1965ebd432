#pragma once
// Character_AutoCombat: plays the local player's character by itself (only on "MainCharacter").
// Automatic combat (Global::IsAutoCombat, switched through the chat panel's "Auto" button),
// automatic quest (Global::IsAutoQuest, the quest tracker) and a counter-attack inside automatic
// quest. Every frame while a mode is on it steers an automatic move or runs the combat step, which
// picks a skill and a target, walks into range, turns and presses the same combat buttons the
// player would; it also drinks potions, asks the server for a monster after 5 s without a press,
// and switches automatic combat on after three hits taken standing.
//
// By name: "AZ_StartAutoCombat", "AZ_CancelAttckCombat", "AZ_SetDelayAutoSkill" (float),
// "AZ_SetAutoQuest" (int), "AZ_CancelAutoQuest", "AZ_SetQuestStandStart" (bool),
// "AZ_StartAutoMove" (vector; a sequence of that name), "AZ_StopAutoMove" (bool),
// "AZ_NetRev_FindNPC" {QuestID, TargetKeyID, FindType, TargetPos {x,y,z}, TargetID}, "AZ_SetQuestNPCAction",
// "AZ_AutoQuestTargetDisappear" {attackerKeyId, keyId, id}, "AZ_SetTemporaryAutoCombat" (key).
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Character_Object;
class Character_Control;
class Character_Network;
struct SkillInfo;

class Character_AutoCombat : public qv::Component {
  QV_COMPONENT(Character_AutoCombat)
 public:
  static void Methods(qv::MethodTable<Character_AutoCombat>& m);

  static constexpr float kStepWait = 0.25f;
  static constexpr float kWatchdogSeconds = 5;
  static constexpr float kPotionInterval = 0.5f;
  static constexpr float kRideDistance = 40;
  static constexpr float kStuckSeconds = 3;
  static constexpr const char* kCanNotFind = "CanNotFind";

  qv::Ref<Character_Object> m_ScriptCharObj;
  qv::Ref<Character_Control> m_ScriptCharControl;
  qv::Ref<Character_Network> m_ScriptCharNet;
  int m_AutoSkillID = 0;
  int m_AutoSkillBtnNo = 0;
  float m_SkillActionTime = 0;
  std::string m_AutoTargetKeyID;
  std::string m_TemporaryAutoTargetKeyID;
  float m_PotionCheckTime = 0;
  int m_AutoQuestID = 0;
  std::string m_AutoQuestFindType;
  int m_AutoQuestTargetID = 0;
  bool m_StandFrontQuestTarget = false;
  bool m_IsTemporaryAutoCombat = false;
  bool m_IsReceiveFindNPCPacket = false;
  bool m_AutoMove = false;
  qv::Vec3 m_AutoTargetPos;
  qv::Vec3 m_SettingAutoTargetPos;
  float m_AutoMoveCheckTargetTime = 0;
  float m_AutoMoveStartDelayTime = 0;
  float m_AutoMoveStopRange = 2;
  bool m_IsReserveAutoQuestMove = false;
  qv::Vec3 m_ReserveAutoQuestMoveTarget;
  qv::Vec3 m_AutoMovePrevPos;
  float m_AutoMoveCheckPrevPosTime = 0;
  bool m_CheckSkillTime = false;
  float m_StartSkillTime = 0;
  int m_WhenAutoCombatHitCount = 0;

  // Sets Global::IsAutoCombat / IsAutoQuest and writes the change to the transcript ("auto combat
  // on|off", "auto quest <id>|off").
  static void SetAutoCombatFlag(bool on);
  static void SetAutoQuestFlag(bool on, int questId);
  // Automatic combat or questing stopped at its owner, the local character's component (without
  // one the flag alone goes off), whatever the screen shows; then the chat panel or the quest
  // tracker is told by name to clear its mark. A hidden panel misses that and draws its mark from
  // the flags when it is shown again.
  static void StopAutoCombat(qv::CallSite site = qv::CallSite::current());
  static void StopAutoQuest(qv::CallSite site = qv::CallSite::current());

  // ---- Switches ----
  void AZ_StartAutoCombat();
  void AZ_CancelAttckCombat();
  void AZ_SetDelayAutoSkill(float delayTime) { m_SkillActionTime = delayTime; }
  void AZ_GetNextSkillID();
  void AZ_SetAutoQuest(int questId);
  void AZ_CancelAutoQuest();
  void AZ_SetQuestStandStart(bool stand);

  // ---- Movement and quests ----
  qv::Sequence<> AZ_StartAutoMove(qv::Vec3 targetPos);
  // Starts the move as the sequence "AZ_StartAutoMove" (so every caller stops it by that name).
  void StartAutoMove(qv::Vec3 targetPos);
  void AZ_StopAutoMove(bool forceSetting);
  // The point comes as {x, y, z}; one that is not changes nothing (one warning).
  void AZ_NetRev_FindNPC(int questId, const std::string& targetKeyId, const std::string& findType,
                         const qv::Json& targetPos, int targetId);
  void AZ_SetQuestNPCAction();
  qv::Sequence<> AZ_AutoQuestTargetDisappear(std::string attackerKeyId, std::string keyId, int targetId);

  // ---- Hits ----
  void AZ_SetTemporaryAutoCombat(const std::string& keyId);

  void Update() override;

 private:
  bool Ready();
  bool AnyMode() const;
  void PotionStep(float dt);
  void CombatStep(float dt);
  void WatchdogStep(float dt);
  void MoveStep(float dt);
  void Fire(qv::Object* attacker, qv::Vec3 d, const SkillInfo& skill);
  // The facing test; false (after turning) when the target is not in front.
  bool FacingPasses(qv::Object* attacker, qv::Vec3 d, const SkillInfo& skill, float coneNear,
                    float cylinderNear);
  void AskFindNpc(int questId, const std::string& findType, int targetId);
  bool Paused() const;
  float StopRangeFor(const SkillInfo* skill) const;
};
