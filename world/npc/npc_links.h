#pragma once
// What the NPCs reach outside their own folder: the player characters' keys, the quest system, the
// dialogue box and the in-game screen's target panel. Each is one call here, so the rules of where
// a call goes live in one place. Main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace npc_links {

// The server key of the player character on obj ("MainCharacter" or "OtherCharacter"); empty when
// obj carries no character.
std::string CharacterKey(const qv::Object* obj);
// The local player's model, or nullptr.
qv::Object* LocalPlayer();
// Whether the key is the local player's.
bool IsLocalPlayer(std::string_view keyId);

// The local player starts mining the crystal (its character's AZ_SetCollect).
void StartMining(qv::Object* crystal);
// The local player starts the operation at the NPC (state ProgressBar) or, with start false,
// cancels it (state Idle).
void SetLocalPlayerOperation(bool start, qv::Object* npc);

// The quest system's objective count ("QuestSystem", by name); nothing without it.
void QuestProgressCheck(std::string_view condition, int targetId, int subTargetId, int count);
// The quest system's failure check; nothing without it.
void QuestProgressCheckQuestFaild(std::string_view condition, int targetId);
// An offered quest whose start condition holds `condition`; 0 when none.
int GetIsQuestCondition(std::string_view condition, int state);
// The quest system's progress request ("AZ_NetReq_QuestProgress" by name).
void NetReqQuestProgress(int questId, int questStep, int count);

// The dialogue box "Canvas_InGame/DialogBox": showing when its "Normal" or "Mini" is active.
qv::Object* DialogBox();
bool DialogShowing();

// The target panel "Canvas_InGame/TargetHP", or nullptr.
qv::Object* TargetPanel();
// The keys of the NPCs the target panel shows now; empty while nothing fills them.
struct TargetPanelKeys {
  std::string boss;    // m_BossTargetKeyID
  std::string normal;  // m_NormalTargetKeyID
};
using TargetPanelReader = std::function<TargetPanelKeys(qv::Object* panel)>;
// Filled by the in-game screen; empty until then (the death step then finds no key).
TargetPanelReader& targetPanelKeys();

}  // namespace npc_links
