#include "character/skills/character_skill_mgr.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "character/character_object.h"
#include "character/event_receiver.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/random.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/ui_notice_group.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

bool IsPlayerName(const std::string& name) {
  return name == "MainCharacter" || name == "OtherCharacter";
}

int MapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}
std::string MapType() {
  return Global::mapInfo ? Global::mapInfo->type : std::string();
}

const NPCInfo* NpcRow(qv::Object* npc) {
  const Table_NPC* table = TableInfo::NPC();
  return table ? table->Item(ZoneHooks::NpcId(npc)) : nullptr;
}

qv::Vec3 Flat(qv::Vec3 v) {
  return {v.x, 0, v.z};
}

bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

// The pull destination and speed for a target, by the row's marker.
std::pair<qv::Vec3, float> PullGoal(qv::Object* caster, qv::Object* target, const SkillInfo& skill) {
  const qv::Vec3 casterPos = caster->position();
  const qv::Vec3 targetPos = target->position();
  const qv::Vec3 front = Character_SkillMgr::Front(caster);
  if (skill.actionprefab == "HitPointCharFront") {
    return {casterPos + (targetPos - casterPos).Normalized() * 2.5f, 50};
  }
  if (skill.actionprefab == "HitPointCharFrontRandom") {
    const qv::Vec2 r = qv::Random::InsideUnitCircle();
    const qv::Vec3 p = casterPos + front * skill.rangeinterval + qv::Vec3(r.x * 1.5f, 0, r.y * 1.5f);
    qv::NavMeshHit hit;
    if (qv::NavMesh::Raycast(targetPos, p, &hit, qv::NavMesh::kAllAreas)) return {hit.position, 50};
    return {p, 50};
  }
  if (skill.actionprefab == "HitPointObjectRangeMax") {
    const qv::Vec3 q = casterPos + front * skill.rangemax;
    const qv::Vec3 v = q - targetPos;
    if (v.Length() < skill.rangeinterval) return {targetPos, 5};
    return {targetPos + v.Normalized() * skill.rangeinterval, 5};
  }
  return {casterPos, 50};
}

std::set<int>& WarnedIds() {
  static std::set<int> ids;
  return ids;
}

void NpcKnockback(const std::string& key, qv::Vec3 point, float speed, const SkillInfo& skill) {
  qv::Object* mgr = qv::Object::Find("NPCManager");
  if (!mgr) return;
  qv::Json args = {{"keyId", key},
                   {"targetPos", {{"x", point.x}, {"y", point.y}, {"z", point.z}}},
                   {"speed", speed},
                   {"knockdown", skill.knockdown},
                   {"knuckback", skill.knuckback},
                   {"airborne", skill.airborne}};
  mgr->SendMessage("AZ_OnNPCknuckback", qv::ShareJson(args));
}

}  // namespace

void Character_SkillMgr::ResetWarnings() {
  WarnedIds().clear();
}

void Character_SkillMgr::PushNpc(const std::string& keyId, qv::Vec3 point, float speed,
                                 const SkillInfo& skill, bool local) {
  NpcKnockback(keyId, point, speed, skill);
  if (!local) return;
  if (ClientSocket* socket = ClientSocket::Instance()) {
    socket->ReqActionControl(keyId, false, point, speed, "Knuckback", skill.knockdown, skill.knuckback,
                             skill.airborne);
  }
}

void Character_SkillMgr::ReportHit(const std::string& attackerKeyId, const std::string& targetKeyId,
                                   int skillId, bool isFirst) {
  if (ClientSocket* socket = ClientSocket::Instance())
    socket->ReqSkill(attackerKeyId, targetKeyId, skillId, isFirst);
}

// ---- Shared steps ----

qv::Vec3 Character_SkillMgr::Front(const qv::Object* obj) {
  return obj ? obj->forward() * -1.0f : qv::Vec3::Zero();
}

void Character_SkillMgr::ShakeCamera() {
  if (qv::Object* cam = qv::Object::Find("Main Camera")) {
    cam->SendMessage("AZ_CamJitter", qv::Vec3(kShakeTime, kShakePower, 0));
  }
}

void Character_SkillMgr::SendHit(qv::Object* target, const std::string& attackerKeyId) {
  if (target) target->SendMessage("AZ_OnHit", attackerKeyId);
}

void Character_SkillMgr::SendHitEffect(qv::Object* target, const qv::Asset& effect) {
  if (!target || !effect) return;
  qv::Asset shared = effect;
  target->SendMessage("AZ_OnHitEffect", qv::RecordPtr::Of(&shared));
}

qv::Object* Character_SkillMgr::SpawnAt(const qv::Asset& templ, qv::Vec3 position, qv::Quat rotation,
                                        std::string name) {
  if (!templ) return nullptr;
  qv::Object* obj = qv::Assets::Instantiate(templ, nullptr, std::move(name));
  if (!obj) return nullptr;
  obj->SetPosition(position);
  obj->SetRotation(rotation);
  return obj;
}

const SkillInfo* Character_SkillMgr::Row(int skillId) {
  const Table_Skill* table = TableInfo::Skill();
  const SkillInfo* row = table ? table->Item(skillId) : nullptr;
  if (!row && WarnedIds().insert(skillId).second) {
    qv::Log::Warning("skill " + std::to_string(skillId) + " is not in the skill table; it does nothing");
  }
  return row;
}

bool Character_SkillMgr::IsStaticNpc(qv::Object* obj) {
  if (!obj || obj->name() != "NPC") return false;
  const NPCInfo* row = NpcRow(obj);
  return row && row->objstatic;
}

// ---- Filter and searches ----

std::string Character_SkillMgr::GetSpecificTarget(const std::string& attackerKeyId, int attackerAlliance,
                                                  const SkillInfo* skill, qv::Object* target,
                                                  float& targetRadius) {
  targetRadius = 1;
  if (!skill || !target) return std::string(kNone);
  std::string key;
  std::string userId;
  std::string kind;
  int alliance = 0;
  if (IsPlayerName(target->name())) {
    const auto* c = target->GetComponent<Character_Object>();
    if (!c || !c->m_Live) return std::string(kNone);
    key = c->m_KeyID;
    userId = c->m_UserID;
    alliance = c->m_Alliance;
    kind = "Human";
  } else if (target->name() == "NPC") {
    if (ZoneHooks::NpcDead(target)) return std::string(kNone);
    const NPCInfo* row = NpcRow(target);
    if (row && row->function == "Obstacle") return std::string(kNone);
    key = ZoneHooks::NpcKey(target);
    if (row) {
      kind = row->type;
      targetRadius = row->radius;
    }
  }
  const int map = MapId();
  const bool noPlayerMap = map == 510010 || map == 510020 || map == 510030;
  const bool freeForAll = map == 500100 || map == 500200 || map == 500300;
  if (skill->targettype == "Enemy") {
    if (kind != "Human") return kind == "NPC" ? std::string(kNone) : key;
    if (key == attackerKeyId || MapType() == "General" || Global::IsPartyMember(userId) || noPlayerMap) {
      return std::string(kNone);
    }
    if (alliance != attackerAlliance) return key;
    return freeForAll ? key : std::string(kNone);
  }
  if (skill->targettype == "Friendly") {
    if (kind == "Monster" || kind == "NPC") return std::string(kNone);
    const std::string type = MapType();
    if (kind == "Human" && key != attackerKeyId && (type == "PVP" || type == "PVE")) {
      return Global::IsPartyMember(userId) ? key : std::string(kNone);
    }
    return key;
  }
  return key;
}

SkillTargetList Character_SkillMgr::GetSkillTargetInfo(qv::Object* casterObj,
                                                       const std::string& attackerKeyId, int attackerAlliance,
                                                       const SkillInfo& skill, qv::Vec3 skillStartPos,
                                                       float applyRangeMax) {
  if (!casterObj) return std::nullopt;
  const qv::Vec3 casterPos = casterObj->position();
  const qv::Vec3 forward = casterObj->forward();
  const qv::Vec3 front = forward * -1.0f;
  qv::Vec3 origin = casterPos;
  if (skill.actiontype == "Pull_Arround") {
    origin = casterPos + front * skill.rangemax;
  } else if (skill.actiontype == "BackAttack") {
    origin = skillStartPos;
  }
  const float coneCos = std::cos(skill.hitrange * kDegToRad);
  std::vector<SkillTarget> kept;
  std::vector<float> scores;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    float radius = 1;
    std::string key = GetSpecificTarget(attackerKeyId, attackerAlliance, &skill, obj, radius);
    if (key == kNone) continue;
    const qv::Vec3 targetPos = obj->position();
    const qv::Vec3 d = origin - targetPos;
    if (std::fabs(d.y) > applyRangeMax) continue;
    const qv::Vec3 flat = Flat(d);
    if (flat.Length() - radius > applyRangeMax) continue;
    bool keep = true;
    if (skill.damagechecktype == "Cone") {
      keep = qv::Vec3::Dot(forward, flat.Normalized()) > coneCos;
    } else if (skill.damagechecktype == "Cylinder") {
      const qv::Vec3 rel = targetPos - casterPos;
      keep = std::fabs(qv::Vec3::Dot(casterObj->right(), rel)) < skill.hitrange &&
             qv::Vec3::Dot(forward, rel) < 0;
    } else if (skill.damagechecktype == "One") {
      keep = flat.Length() <= skill.hitrange;
    }
    if (!keep) continue;
    kept.push_back({qv::Ref<qv::Object>(obj), std::move(key)});
    scores.push_back(qv::Vec3::Dot(front, (targetPos - casterPos).Normalized()));
  }
  if (kept.empty()) return std::nullopt;
  // This exact exchange order decides how equal scores end up.
  for (std::size_t i = 0; i < kept.size(); ++i) {
    for (std::size_t j = 0; j < kept.size(); ++j) {
      if (scores[i] > scores[j]) {
        std::swap(scores[i], scores[j]);
        std::swap(kept[i], kept[j]);
      }
    }
  }
  const std::size_t limit = static_cast<std::size_t>(std::max(skill.maxtargetcount, 0));
  if (limit < kept.size()) kept.resize(limit);
  return kept;
}

qv::Vec3 Character_SkillMgr::GetPlayerViewTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                                    int attackerAlliance, const SkillInfo& skill,
                                                    SkillTargetList& targets) {
  targets.reset();
  if (!attacker) return qv::Vec3::Zero();
  const qv::Vec3 pos = attacker->position();
  const qv::Vec3 front = Front(attacker);
  qv::Object* best = nullptr;
  std::string bestKey;
  float bestScore = kViewConeCos;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    float radius = 1;
    std::string key = GetSpecificTarget(attackerKeyId, attackerAlliance, &skill, obj, radius);
    if (key == kNone) continue;
    const float s = qv::Vec3::Dot(front, (obj->position() - pos).Normalized());
    if (s > bestScore) {
      bestScore = s;
      best = obj;
      bestKey = std::move(key);
    }
  }
  if (!best) return qv::Vec3::Zero();
  targets = std::vector<SkillTarget>{{qv::Ref<qv::Object>(best), bestKey}};
  return best->position();
}

qv::Vec3 Character_SkillMgr::GetClosestTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                                 int attackerAlliance, const SkillInfo& skill,
                                                 qv::Object*& target) {
  target = nullptr;
  if (!attacker) return qv::Vec3::Zero();
  const qv::Vec3 pos = attacker->position();
  float best = kClosestLimit;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    float radius = 1;
    if (GetSpecificTarget(attackerKeyId, attackerAlliance, &skill, obj, radius) == kNone) continue;
    const float d = qv::Vec3::Distance(pos, obj->position());
    if (d < best) {
      best = d;
      target = obj;
    }
  }
  return target ? target->position() : qv::Vec3::Zero();
}

// ---- Permissions ----

bool Character_SkillMgr::NowCanYouUseSkill(Character_Object& character, int skillId) {
  if (!character.m_Live) return false;
  if (character.m_CharState != CharState::Combat) character.AZ_SetCharacterState(CharState::Combat);
  if (character.m_IsForceMove || character.m_SkillProcess != SkillProcess::None) return false;
  const Table_Skill* table = TableInfo::Skill();
  const SkillInfo* row = table ? table->Item(skillId) : nullptr;
  if (Global::SafeZone && row && row->targettype == "Enemy") {
    UI_NoticeGroup::PostNormal(boxes::Text(kSafeZoneText), 3, 3.5f);
    return false;
  }
  return true;
}

int Character_SkillMgr::NowCanMoveControl(const Character_Object& character, int skillProcess,
                                          const SkillInfo* skill) {
  if (!character.m_Live) return 1;
  if (skillProcess == static_cast<int>(SkillProcess::None)) return 0;
  const int movetype = skill ? skill->movetype : 1;
  if (movetype == 0) return 4;
  if (movetype == 2) return skillProcess == static_cast<int>(SkillProcess::AfterAttackPoint) ? 5 : 0;
  if (movetype == 3 || movetype == 4) return 6;
  return 0;
}

// ---- Application ----

void Character_SkillMgr::AZ_ApplySkillActionType(qv::Object* characterObj, const std::string& attackerKeyId,
                                                 int attackerAlliance, const SkillInfo& skill,
                                                 qv::Vec3 skillStartPos, const qv::Asset& effect,
                                                 bool isFirst) {
  if (!characterObj) return;
  qv::Object* searchObj = characterObj->FindDeep("TargetDir");
  if (!searchObj) searchObj = characterObj;
  const SkillTargetList targets =
      GetSkillTargetInfo(searchObj, attackerKeyId, attackerAlliance, skill, skillStartPos, skill.rangemax);
  if (!targets) {
    if (auto* receiver = characterObj->GetComponent<EventReceiver>()) receiver->SetTarget({});
    return;
  }
  const bool local = attackerKeyId == PlayerInfo::keyId;
  ClientSocket* socket = ClientSocket::Instance();
  const bool pull = Contains(skill.actiontype, "Pull");
  const bool push = skill.knockdown > 0 || skill.knuckback > 0 || skill.airborne > 0;
  for (const SkillTarget& t : *targets) {
    qv::Object* target = t.Obj.get();
    if (!target) continue;
    const bool isNpc = target->name() == "NPC";
    const bool staticNpc = IsStaticNpc(target);
    if (pull) {
      if (qv::Object* aim = target->FindChild("Target")) {
        characterObj->SendMessage("SetTarget", qv::Ref<qv::Object>(aim));
      }
      if (local && !staticNpc && socket) {
        const auto [goal, speed] = PullGoal(characterObj, target, skill);
        socket->ReqActionControl(t.KeyID, target->name() == "OtherCharacter", goal, speed, "Pull",
                                 skill.knockdown, skill.knuckback, skill.airborne);
      }
    }
    if (push && isNpc && !staticNpc) {
      qv::Vec3 direction;
      float speed = 7;
      qv::Vec3 scatter;
      if (skill.damagechecktype == "One") {
        direction = (target->position() - characterObj->position()).Normalized();
        speed = 5;
      } else {
        direction = Front(characterObj);
        const qv::Vec2 r = qv::Random::InsideUnitCircle();
        scatter = {r.x, 0, r.y};
      }
      qv::Vec3 point = target->position() + direction * skill.knuckback + scatter;
      qv::NavMeshHit hit;
      if (qv::NavMesh::SamplePosition(point, &hit, 3, qv::NavMesh::kAllAreas)) point = hit.position;
      PushNpc(t.KeyID, point, speed, skill, local);
    }
    if (skill.targettype == "Enemy") SendHit(target, attackerKeyId);
    if (effect) SendHitEffect(target, effect);
    ReportHit(attackerKeyId, t.KeyID, skill.id, isFirst);
  }
  if (local && skill.targettype == "Enemy") ShakeCamera();
}
