// Character_SkillMgr's hits of the two battle maps, where the opponents are driven on the client and
// no server judges the hits.
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "character/canvas_calls.h"
#include "character/character_basic_info.h"
#include "character/character_object.h"
#include "character/skills/character_skill_mgr.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/transcript.h"
#include "screen/in_game.h"

namespace {

constexpr int kDuelMap = 500200;
constexpr int kBrawlMap = 500300;
// Both ends are included in the random damage that replaces a negative result.
constexpr int kLowDamageMin = 18;
constexpr int kLowDamageMax = 22;

int Opt(Global::ItemOptions o) {
  return static_cast<int>(o);
}
int Stat(BattleStat s) {
  return static_cast<int>(s);
}

// The share of an attack left after a defence; a defence that with `Damage` makes no positive sum
// reduces nothing (it would divide by zero or heal).
float AfterDefence(int attack, int defence, float damageConstant) {
  // With attack 100, defence 50 and a constant of 150 the sum is 200, a quarter is taken off and
  // 75 remains.
  const float sum = static_cast<float>(defence) + damageConstant;
  if (sum <= 0) return static_cast<float>(attack);
  return static_cast<float>(attack) * (1.0f - static_cast<float>(defence) / sum);
}

// Towards zero, held to the int range (a NaN reads as 0).
int Truncate(float v) {
  // NaN is the one value that differs from itself. It has to be caught first, since it would fail
  // both range tests below and reach the cast.
  if (!(v == v)) return 0;
  constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
  // The limits are tested before the cast because converting a float outside the int range is
  // undefined behaviour.
  if (v >= kMax) return static_cast<int>(kMax);
  if (v <= -kMax) return -static_cast<int>(kMax);
  return static_cast<int>(v);
}

// The returned pointer is borrowed from the shared list and stays valid only while the list keeps
// that record; callers use it within one hit and do not store it.
const CharacterBasicInfo* BattleRecord(const std::string& keyId) {
  for (const std::shared_ptr<CharacterBasicInfo>& info : Global::BattleCharList)
    if (info && info->KeyID == keyId) return info.get();
  return nullptr;
}

// The attacker's points on the skill's tracks; a skill missing from its list counts none.
std::array<int, 4> Points(const std::vector<MySkillInfo>& list, int skillId) {
  for (const MySkillInfo& s : list)
    if (s.SkillID == skillId) return s.Points;
  return {};
}

// Confirms that both ids belong to characters present in the world. The two flags build up over
// the walk, so the pair may be found in either order, and the walk stops as soon as both are set.
bool FindPair(const std::string& attackerId, const std::string& targetId) {
  bool attacker = false;
  bool target = false;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    const auto* c = obj->GetComponent<Character_Object>();
    if (!c) continue;
    attacker = attacker || c->m_KeyID == attackerId;
    target = target || c->m_KeyID == targetId;
    if (attacker && target) return true;
  }
  return false;
}

}  // namespace

// Physical and esper attack are each reduced by their own defence, added, then scaled by the
// skill's power and the two PvP options. For example, power 1.0 + 0.1 * 2 points = 1.2, raw 75 +
// 25 = 100, PvP damage 10 and reduction 20 give 120 * 1.1 * 0.8 = 105.6, so 105. As a critical
// with a bonus of 30 it is 30 + 126.72, so 156.
Character_SkillMgr::AiHit Character_SkillMgr::AiBattleDamage(const SkillInfo& skill,
                                                             const Table_Coefficient& coeff,
                                                             const AiHitInput& in) {
  AiHit hit;
  // The chance is a fraction and not a percentage: 25 percent arrives here as 0.25.
  hit.critical = qv::Random::Value() < in.criticalChance;
  const float power = skill.attackCoeff + skill.powerIncrease * static_cast<float>(in.points[0]);
  const float raw = AfterDefence(in.attack[Stat(BattleStat::PhysicalAttack)],
                                 in.defence[Stat(BattleStat::PhysicalDefence)], coeff.Damage) +
                    AfterDefence(in.attack[Stat(BattleStat::EsperAttack)],
                                 in.defence[Stat(BattleStat::EsperDefence)], coeff.Damage);
  float base = power * raw * (1.0f + in.attackOptions[Opt(Global::ItemOptions::PvpDamage)] * 0.01f) *
               (1.0f - in.defenceOptions[Opt(Global::ItemOptions::PvpDamageReduce)] * 0.01f);
  // A reduction option above 100 turns its factor negative, for example 120 gives -0.2. Such a hit
  // then deals 18 to 22 instead of healing; the + 1 is there because the upper end of Range is
  // excluded. A base of exactly 0 stays 0.
  if (base < 0) base = static_cast<float>(qv::Random::Range(kLowDamageMin, kLowDamageMax + 1));
  // The critical bonus is added after the 1.2 factor and is not multiplied by it.
  hit.damage = Truncate(hit.critical ? in.criticalBonus + base * 1.2f : base);
  return hit;
}

// Gathers both sides' figures into one AiHitInput, has AiBattleDamage judge the hit and passes the
// outcome to the map's screen. The local player's figures come from PlayerInfo and everyone else's
// from the battle list, so the branches differ in their sources and in how the critical chance is
// found. If a record is missing the hit is dropped without a result.
void Character_SkillMgr::AZ_SkillResultInAIBattle(const std::string& attackerId, const std::string& targetId,
                                                  int skillId) {
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  if (map != kDuelMap && map != kBrawlMap) return;
  if (!FindPair(attackerId, targetId)) return;
  // Row already logs an unknown skill once, which is why the null case below returns without a
  // message of its own.
  const SkillInfo* skill = Row(skillId);
  const Table_Coefficient* coeff = TableInfo::Coefficient();
  if (!skill) return;
  if (!coeff) {
    qv::Log::Warning("battle hit: no coefficient table; the hit is lost");
    return;
  }
  const int critRatio = Stat(BattleStat::CriticalChance);
  const int critDamage = Opt(Global::ItemOptions::CriticalDamage);
  AiHitInput in;
  if (attackerId == PlayerInfo::keyId) {
    const CharacterBasicInfo* target = BattleRecord(targetId);
    if (!target) return;
    in.attack = PlayerInfo::GetPlayerStats();
    in.attackOptions = PlayerInfo::options;
    in.points = Points(PlayerInfo::SkillList, skillId);
    in.defence = target->GetBattleStats();
    in.defenceOptions = target->options;
    // The player's critical stat is used as a ready percentage: 35 becomes a chance of 0.35.
    const float ratio = static_cast<float>(in.attack[critRatio]);
    in.criticalChance = ratio * 0.01f;
    // With ratio 20, strength 50, intelligence 30, a coefficient of 0.5 and a critical option of
    // 10, the first part is 100 * 0.5 * 1.1 = 55. A skill increase of 2 with 3 points on the last
    // track adds 6, giving 61.
    in.criticalBonus =
        (ratio + static_cast<float>(PlayerInfo::Strength) + static_cast<float>(PlayerInfo::Intelligence)) *
            coeff->CriticalDamage * (1.0f + in.attackOptions[critDamage] * 0.01f) +
        skill->criticalPowerIncrease * static_cast<float>(in.points[3]);
  } else {
    const CharacterBasicInfo* attacker = BattleRecord(attackerId);
    if (!attacker) return;
    in.attack = attacker->GetBattleStats();
    in.attackOptions = attacker->options;
    in.points = Points(attacker->SkillList, skillId);
    if (targetId == PlayerInfo::keyId) {
      in.defence = PlayerInfo::GetPlayerStats();
      in.defenceOptions = PlayerInfo::options;
    } else {
      const CharacterBasicInfo* target = BattleRecord(targetId);
      if (!target) return;
      in.defence = target->GetBattleStats();
      in.defenceOptions = target->options;
    }
    // For other attackers the critical value is derived from dexterity. Dexterity 100 with a
    // coefficient of 0.2 gives 20; a ratio coefficient of 0.5 makes that 10, an option of 5 and 3
    // points at 1 each raise it to 18, and the chance is 0.18.
    const float critical = static_cast<float>(attacker->Dexterity) * coeff->Critical;
    in.criticalChance =
        (critical * coeff->CriticalRatio + in.attackOptions[Opt(Global::ItemOptions::CriticalRatio)] +
         skill->critialRatioIncrease * static_cast<float>(in.points[2])) /
        100.0f;
    in.criticalBonus =
        (critical + static_cast<float>(attacker->Strength) + static_cast<float>(attacker->Intelligence)) *
            coeff->CriticalDamage * (1.0f + in.attackOptions[critDamage] * 0.01f) +
        skill->criticalPowerIncrease * static_cast<float>(in.points[3]);
  }
  const AiHit hit = AiBattleDamage(*skill, *coeff, in);
  qv::Transcript::Emit("hit", "hit " + attackerId + " -> " + targetId + " " + std::to_string(hit.damage) +
                                  (hit.critical ? " critical" : ""));
  const qv::Json args = {{"AttackerKeyID", attackerId},
                         {"TargetKeyID", targetId},
                         {"Damage", hit.damage},
                         {"isCritical", hit.critical}};
  // The result goes to a screen receiver chosen by the map; no health is subtracted in this
  // method.
  qv::screen::CallInGame(map == kDuelMap ? "VS_Mode" : "UI_PVP_Ranking", "AZ_ClientHPInfo",
                         canvas_calls::Arg(args));
}
