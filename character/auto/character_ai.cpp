/*
 * Runs a fighter on timers instead of player input. Update first waits for the character
 * component, then lets two independent countdowns run: one spaces the decisions, which pick a
 * skill and either attack the nearest living character or walk towards it, and the other brings
 * the character back to the arena and switches the decisions on again. The chosen skill stays in
 * m_FindSkillID from decision to decision until the attack sequence has used it, so a long walk
 * does not change the choice.
 */
#include "character/auto/character_ai.h"

#include <nlohmann/json.hpp>

#include "character/canvas_calls.h"
#include "character/character_object.h"
#include "character/skills/character_skill_mgr.h"
#include "core/global.h"
#include "engine/nav/nav_mesh.h"
#include "engine/random.h"
#include "engine/world.h"
#include "screen/in_game.h"

namespace {

constexpr int kBrawlMap = 500300;

int MapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

float GameClock() {
  return static_cast<float>(qv::Time::time());
}

}  // namespace

void Character_AI::Methods(qv::MethodTable<Character_AI>& m) {
  m.Add<&Character_AI::AZ_AI_ON>("AZ_AI_ON");
  m.Add<&Character_AI::AZ_AI_Revival>("AZ_AI_Revival");
}

void Character_AI::AZ_AI_ON(bool aiOn) {
  m_IsAIOn = aiOn;
  m_AIReactionTime = 0;
}

void Character_AI::AZ_AI_Revival(bool revivalOn) {
  m_IsRevival = revivalOn;
  // Every call reloads the full 10 s, so arming again during a countdown starts it over.
  m_RevivalTime = kRevivalSeconds;
}

void Character_AI::Update() {
  if (!m_FirstRunDone && !FirstRun()) return;
  if (!m_TotalControl) return;
  const float dt = qv::Time::deltaTime();
  if (m_IsAIOn) DecisionStep(dt);
  if (m_IsRevival) RevivalStep(dt);
}

// Waits, a frame at a time, for the character; then faces the arena and takes control.
bool Character_AI::FirstRun() {
  Character_Object* c = m_ScriptCharObj.get();
  if (!c) {
    c = object()->GetComponent<Character_Object>();
    if (!c) return false;
    m_ScriptCharObj = qv::Ref<Character_Object>(c);
  }
  m_SkillCoolTime_Special = 0;
  m_SkillCoolTime_Slots = {};
  const qv::Vec3 facing = MapId() == kBrawlMap ? kBrawlCentre : kDuelFacing;
  // AZ_SetRotateDirection takes the reverse of the direction to look in, hence the character's
  // position minus the point; DecisionStep does the same with its target.
  c->AZ_SetRotateDirection(object()->position() - facing);
  m_TotalControl = true;
  m_FirstRunDone = true;
  return true;
}

void Character_AI::DecisionStep(float dt) {
  if (m_AIReactionTime > 0) {
    m_AIReactionTime -= dt;
    return;
  }
  // Set before the early returns below, so that each of them is retried after 0.25 s and not on
  // the next frame.
  m_AIReactionTime = kDecisionWait;
  Character_Object* c = m_ScriptCharObj.get();
  if (!c || c->SkillRunning()) return;
  if (m_FindSkillID == 0) ChooseSkill();
  const SkillInfo* skill = Character_SkillMgr::Row(m_FindSkillID);
  if (!skill) {
    m_FindSkillID = 0;  // a slot or basic attack the table lacks: choose again next time
    return;
  }
  qv::Object* target = NearestLivingCharacter();
  if (!target) return;
  const qv::Vec3 here = object()->position();
  const qv::Vec3 there = target->position();
  if ((there - here).Length() <= skill->rangemax) {
    c->AZ_SetStopMove();
    c->AZ_SetRotateDirection(here - there);
    // A skill lasting 1.5 s holds the next decision back for 1.75 s, so the walk or attack that
    // follows does not cut into this one.
    m_AIReactionTime = skill->time + kDecisionWait;
    StartSequence(AttackSequence(), "AttackSequence");
    return;
  }
  qv::Vec3 goal = there;
  qv::NavMeshHit hit;
  if (qv::NavMesh::SamplePosition(there, &hit, kMeshSnap, qv::NavMesh::kAllAreas)) goal = hit.position;
  c->AZ_SetStartMove(goal, c->m_OrigSpeed, false);
}

// Rows 1..3, entries 1..4: the first skill whose cooldown has passed since its last use; its use
// counts from now. Otherwise the basic attack, which keeps no time.
void Character_AI::ChooseSkill() {
  const Character_Object* c = m_ScriptCharObj.get();
  if (!c) return;
  const float now = GameClock();
  for (std::size_t row = 0; row < c->SkillSlot.slots.size(); ++row) {
    for (std::size_t entry = 0; entry < c->SkillSlot.slots[row].size(); ++entry) {
      const int id = c->SkillSlot.slots[row][entry];
      if (id <= 0) continue;
      const SkillInfo* skill = Character_SkillMgr::Row(id);
      // With a cooltime of 8 and a last use at 100, the skill is passed over at 107 and taken at
      // 108. Entries begin at 0, so a cooltime of 20 also keeps a skill back until the game clock
      // reaches 20.
      if (!skill || skill->cooltime > now - m_SkillCoolTime_Slots[row][entry]) continue;
      m_FindSkillID = id;
      m_SkillCoolTime_Slots[row][entry] = now;
      return;
    }
  }
  m_FindSkillID = c->SkillSlot.basicAttack;
}

// The nearest other living character; of two at the same distance the first found.
qv::Object* Character_AI::NearestLivingCharacter() const {
  const qv::Vec3 here = object()->position();
  qv::Object* best = nullptr;
  float bestDistance = kTargetLimit;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    if (obj == object()) continue;
    const auto* other = obj->GetComponent<Character_Object>();
    if (!other || !other->m_Live) continue;
    const float d = (obj->position() - here).Length();
    if (d < bestDistance) {
      bestDistance = d;
      best = obj;
    }
  }
  return best;
}

qv::Sequence<> Character_AI::AttackSequence() {
  co_await qv::Seconds(kAttackDelay);
  // The character is looked up again because it may have gone during the wait. The id is cleared
  // either way, which makes the next decision choose anew.
  if (Character_Object* c = m_ScriptCharObj.get()) c->OnSkillStart(m_FindSkillID);
  m_FindSkillID = 0;
}

void Character_AI::RevivalStep(float dt) {
  m_RevivalTime -= dt;
  if (m_RevivalTime > 0) return;
  m_IsRevival = false;
  Character_Object* c = m_ScriptCharObj.get();
  if (!c) return;
  const float a = qv::Random::Range(-kRevivalSpread, kRevivalSpread);
  const float b = qv::Random::Range(-kRevivalSpread, kRevivalSpread);
  // The two offsets are drawn separately, so the landing area is a square: x from 71.44 to 121.44
  // and z from 74.57 to 124.57, at the centre's height.
  object()->SetPosition({kBrawlCentre.x + a, kBrawlCentre.y, kBrawlCentre.z + b});
  c->AZ_CharRegen();
  c->AZ_SetCharacterState(CharState::Combat);
  qv::Json args = qv::Json::object();
  args["KeyID"] = c->m_KeyID.str();
  args["CurHP"] = c->m_MaxHP;
  qv::screen::CallInGame("UI_PVP_Ranking", "AZ_SetRevival", canvas_calls::Arg(std::move(args)));
  // The flag is set directly and the wait after it; AZ_AI_ON would set the wait to 0.
  m_IsAIOn = true;
  m_AIReactionTime = kRevivalWait;
}
