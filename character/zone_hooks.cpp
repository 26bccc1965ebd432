/*
 * Keeps the one set of hooks through which character code reaches the layers above it, and makes
 * an empty hook harmless to call. Each static call looks up the shared instance and either runs
 * the hook or gives a neutral answer. The key, id, alliance and death queries all go through the
 * single facts look-up, whose revision tells callers when remembered answers are out of date.
 */
#include "character/zone_hooks.h"
#include <utility>

ZoneHooks& ZoneHooks::Get() {
  static ZoneHooks hooks;
  return hooks;
}

namespace {
// Kept outside ZoneHooks on purpose: Reset assigns a fresh object, and a counter inside it would
// fall back to an earlier value that a caller may have remembered.
std::uint64_t g_factsRevision = 0;
}  // namespace

void ZoneHooks::Reset() {
  Get() = ZoneHooks{};
  ++g_factsRevision;
}

void ZoneHooks::SetNpcFacts(std::function<const NpcCombatFacts*(qv::Object* npc)> facts) {
  Get().npcFacts_ = std::move(facts);
  ++g_factsRevision;
}

std::uint64_t ZoneHooks::npcFactsRevision() {
  return g_factsRevision;
}

namespace {
// Callers returning a pointer must name R, since a bare nullptr would deduce its own type. Hooks
// without a result can't use this and test themselves.
template <class R, class F, class... A>
R CallOr(R fallback, const F& f, A&&... args) {
  return f ? f(std::forward<A>(args)...) : fallback;
}
}  // namespace

qv::Object* ZoneHooks::FindNpcByKey(const std::string& keyId) {
  return CallOr<qv::Object*>(nullptr, Get().findNpcByKey, keyId);
}
qv::Object* ZoneHooks::FindNpcById(int npcId) {
  return CallOr<qv::Object*>(nullptr, Get().findNpcById, npcId);
}
const NpcCombatFacts* ZoneHooks::NpcFacts(qv::Object* npc) {
  return CallOr<const NpcCombatFacts*>(nullptr, Get().npcFacts_, npc);
}
// Returns a copy, so the key stays valid after the facts are gone.
std::string ZoneHooks::NpcKey(qv::Object* npc) {
  const NpcCombatFacts* f = NpcFacts(npc);
  return f ? f->m_KeyID : std::string();
}
int ZoneHooks::NpcId(qv::Object* npc) {
  const NpcCombatFacts* f = NpcFacts(npc);
  return f ? f->m_Id : 0;
}
int ZoneHooks::NpcAlliance(qv::Object* npc) {
  const NpcCombatFacts* f = NpcFacts(npc);
  return f ? f->m_Alliance : 0;
}
int ZoneHooks::NpcSkill(qv::Object* npc) {
  return CallOr(0, Get().npcSkill, npc);
}
// An object without facts counts as not dead.
bool ZoneHooks::NpcDead(qv::Object* npc) {
  const NpcCombatFacts* f = NpcFacts(npc);
  return f && !f->m_Live;
}
int ZoneHooks::GetIsQuestCondition(const std::string& condition, int state) {
  return CallOr(0, Get().AZ_GetIsQuestCondition, condition, state);
}
void ZoneHooks::QuestProgressCheck(const std::string& condition, int targetId, int subTargetId, int count) {
  if (Get().AZ_QuestProgressCheck) Get().AZ_QuestProgressCheck(condition, targetId, subTargetId, count);
}
bool ZoneHooks::QuestProgressCheckQuestFaild(const std::string& condition, int targetId) {
  return CallOr(false, Get().AZ_QuestProgressCheck_QuestFaild, condition, targetId);
}
bool ZoneHooks::IsShowDialogBox() {
  return CallOr(false, Get().AZ_IsShowDialobBox);
}
void ZoneHooks::UsePortal(int portalId) {
  if (Get().AZ_UsePortal) Get().AZ_UsePortal(portalId);
}
void ZoneHooks::SetCamTargetTransform(qv::Object* target, bool settingLookPos) {
  if (Get().AZ_SetCamTargetTransform) Get().AZ_SetCamTargetTransform(target, settingLookPos);
}
void ZoneHooks::SetCameraMovingPlayEft(bool isStop) {
  if (Get().AZ_SetCameraMovingPlayEft) Get().AZ_SetCameraMovingPlayEft(isStop);
}
bool ZoneHooks::AdPopupShown() {
  return CallOr(false, Get().adPopupShown);
}
bool ZoneHooks::JumpLvPopupShown() {
  return CallOr(false, Get().jumpLvPopupShown);
}
bool ZoneHooks::RollBookShown() {
  return CallOr(false, Get().rollBookShown);
}
