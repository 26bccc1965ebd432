/*
 * Forwards NPC-side requests to the local character, the quest system and the in-game canvas.
 * Objects are looked up afresh on each call and no pointer is kept, so a target that is absent
 * makes the call do nothing or return an empty result. Quest requests take two routes: some are
 * messages sent by name to "QuestSystem", others go through ZoneHooks.
 */
#include "world/npc/npc_links.h"

#include <nlohmann/json.hpp>

#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/value.h"

namespace npc_links {

std::string CharacterKey(const qv::Object* obj) {
  const auto* c = obj ? obj->GetComponent<Character_Object>() : nullptr;
  return c ? c->m_KeyID : std::string();
}

qv::Object* LocalPlayer() {
  return Global::MainCharObject.get();
}

bool IsLocalPlayer(std::string_view keyId) {
  // The empty test matters while PlayerInfo::keyId is itself empty: without it, an NPC or object
  // with no key would pass for the local player.
  return !keyId.empty() && keyId == PlayerInfo::keyId;
}

namespace {
Character_Object* LocalCharacter() {
  qv::Object* player = LocalPlayer();
  return player ? player->GetComponent<Character_Object>() : nullptr;
}
}  // namespace

void StartMining(qv::Object* crystal) {
  if (Character_Object* c = LocalCharacter()) c->AZ_SetCollect(crystal);
}

void SetLocalPlayerOperation(bool start, qv::Object* npc) {
  // The npc argument is used only when starting; cancelling sets Idle and ignores it.
  if (Character_Object* c = LocalCharacter())
    start ? c->AZ_SetCharacterState(CharState::ProgressBar, npc) : c->AZ_SetCharacterState(CharState::Idle);
}

void QuestProgressCheck(std::string_view condition, int targetId, int subTargetId, int count) {
  qv::Object* quest = qv::Object::Find("QuestSystem");
  if (!quest) return;
  // The arguments travel under these names, so their spelling and case are part of the contract
  // with the receiving method.
  qv::Json args = {{"progresscondition", condition},
                   {"TargetID", targetId},
                   {"SubTargetID", subTargetId},
                   {"Count", count}};
  quest->SendMessage("AZ_QuestProgressCheck", qv::ShareJson(args));
}

void QuestProgressCheckQuestFaild(std::string_view condition, int targetId) {
  ZoneHooks::QuestProgressCheckQuestFaild(std::string(condition), targetId);
}

int GetIsQuestCondition(std::string_view condition, int state) {
  return ZoneHooks::GetIsQuestCondition(std::string(condition), state);
}

void NetReqQuestProgress(int questId, int questStep, int count) {
  qv::Object* quest = qv::Object::Find("QuestSystem");
  if (!quest) return;
  qv::Json args = {{"QuestID", questId}, {"QuestStep", questStep}, {"Count", count}};
  quest->SendMessage("AZ_NetReq_QuestProgress", qv::ShareJson(args));
}

qv::Object* DialogBox() {
  return qv::Object::Find("Canvas_InGame/DialogBox");
}

bool DialogShowing() {
  qv::Object* box = DialogBox();
  if (!box) return false;
  // Tests activeInHierarchy, so a part that is switched on under a hidden box does not count as
  // showing.
  for (const char* part : {"Normal", "Mini"})
    if (qv::Object* o = box->FindChild(part); o && o->activeInHierarchy()) return true;
  return false;
}

qv::Object* TargetPanel() {
  return qv::Object::Find("Canvas_InGame/TargetHP");
}

TargetPanelReader& targetPanelKeys() {
  // Built on first use and returned by reference, so assigning to the result installs the reader.
  // Test it before calling: an empty std::function throws std::bad_function_call.
  static TargetPanelReader reader;
  return reader;
}

}  // namespace npc_links
