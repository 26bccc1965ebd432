#include "character/zone_hooks.h"
#include <utility>

ZoneHooks& ZoneHooks::Get() {
  static ZoneHooks hooks;
  return hooks;
}

void ZoneHooks::Reset() {
  Get() = ZoneHooks{};
}

namespace {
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
std::string ZoneHooks::NpcKey(qv::Object* npc) {
  return CallOr<std::string>({}, Get().npcKey, npc);
}
int ZoneHooks::NpcId(qv::Object* npc) {
  return CallOr(0, Get().npcId, npc);
}
int ZoneHooks::NpcAlliance(qv::Object* npc) {
  return CallOr(0, Get().npcAlliance, npc);
}
int ZoneHooks::NpcSkill(qv::Object* npc) {
  return CallOr(0, Get().npcSkill, npc);
}
bool ZoneHooks::NpcDead(qv::Object* npc) {
  return CallOr(false, Get().npcDead, npc);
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
