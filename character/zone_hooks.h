#pragma once
// What the characters need from the folders above them (world, quests, non-player characters, the
// later windows). Those folders fill the hooks from their registration functions; an empty hook
// reads as none, 0 or false, and an empty action hook does nothing. Reset() empties them all
// (registered as "character.zone_hooks"). Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "character/combat_facts.h"
#include "engine/object.h"

struct ZoneHooks {
  // ---- Non-player characters ----
  // The scene object of the non-player character with this server key / table id; null when none.
  std::function<qv::Object*(const std::string& keyId)> findNpcByKey;
  std::function<qv::Object*(int npcId)> findNpcById;
  // Of a non-player character's object (null or not one: 0).
  std::function<int(qv::Object* npc)> npcSkill;  // the number of the skill it is using now

  // ---- Quests and dialogue ----
  // The id of a quest in `state` whose progress condition is `condition`; 0 when none.
  std::function<int(const std::string& condition, int state)> AZ_GetIsQuestCondition;
  // Counts a progress condition on the quest system.
  std::function<void(const std::string& condition, int targetId, int subTargetId, int count)>
      AZ_QuestProgressCheck;
  // True when a quest in progress failed on `condition` and opened its own failure window.
  std::function<bool(const std::string& condition, int targetId)> AZ_QuestProgressCheck_QuestFaild;
  // The dialogue box "DialogBox" is showing.
  std::function<bool()> AZ_IsShowDialobBox;
  // Starts the dialogue box's portal sequence for this portal.
  std::function<void(int portalId)> AZ_UsePortal;

  // ---- Camera ----
  // The object the follow camera keeps in view (null: the local character), and whether it aims
  // at its look point.
  std::function<void(qv::Object* target, bool settingLookPos)> AZ_SetCamTargetTransform;
  // Starts (false) or stops (true) the camera's moving effect.
  std::function<void(bool isStop)> AZ_SetCameraMovingPlayEft;

  // ---- Once-per-run windows ----
  // Whether the window already showed in this run of the program.
  std::function<bool()> adPopupShown;      // "Wnd_Popup_AD"
  std::function<bool()> jumpLvPopupShown;  // "Wnd_Popup_JumpLv"
  std::function<bool()> rollBookShown;     // "Wnd_Event_RollBook"

  static ZoneHooks& Get();
  static void Reset();

  // The calls as the characters make them: none, 0 or false while a hook is empty.
  static qv::Object* FindNpcByKey(const std::string& keyId);
  static qv::Object* FindNpcById(int npcId);
  // The facts of a non-player character's object (null or not one: null), and what the calls
  // below read from them ("", 0, 0, false without).
  static const NpcCombatFacts* NpcFacts(qv::Object* npc);
  static std::string NpcKey(qv::Object* npc);
  static int NpcId(qv::Object* npc);
  static int NpcAlliance(qv::Object* npc);
  static int NpcSkill(qv::Object* npc);
  static bool NpcDead(qv::Object* npc);
  static int GetIsQuestCondition(const std::string& condition, int state);
  static void QuestProgressCheck(const std::string& condition, int targetId, int subTargetId, int count);
  static bool QuestProgressCheckQuestFaild(const std::string& condition, int targetId);
  static bool IsShowDialogBox();
  static void UsePortal(int portalId);
  static void SetCamTargetTransform(qv::Object* target, bool settingLookPos);
  static void SetCameraMovingPlayEft(bool isStop);
  static bool AdPopupShown();
  static bool JumpLvPopupShown();
  static bool RollBookShown();

  // Fills the facts look-up. Its answer for an object must change only with the object's components:
  // the target searches keep it while World::taggedLookupClock() and the revision below stay the same.
  static void SetNpcFacts(std::function<const NpcCombatFacts*(qv::Object* npc)> facts);
  // Moves at every SetNpcFacts and Reset.
  static std::uint64_t npcFactsRevision();

 private:
  std::function<const NpcCombatFacts*(qv::Object* npc)> npcFacts_;
};
