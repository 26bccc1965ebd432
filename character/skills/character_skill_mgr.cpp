#include "character/skills/character_skill_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/ui_notice_group.h"

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

using namespace std::string_view_literals;

bool IsPlayerName(std::string_view name) {
  return name == "MainCharacter"sv || name == "OtherCharacter"sv;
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

namespace {

enum class Kind : std::uint8_t { Player, Npc, Other };

// An object as the target filter reads it: its kind by name, where its facts are kept, and its
// place.
struct Tagged {
  qv::Object* obj = nullptr;
  const Character_Object* player = nullptr;  // a player's component (null: none)
  const NpcCombatFacts* npc = nullptr;       // a non-player character's facts (null: none)
  Kind kind = Kind::Other;
  qv::Vec3 position;
};

Tagged Resolve(qv::Object* obj) {
  Tagged t;
  t.obj = obj;
  const std::string_view name = obj->name();
  if (IsPlayerName(name)) {
    t.kind = Kind::Player;
    t.player = obj->GetComponent<Character_Object>();
  } else if (name == "NPC"sv) {
    t.kind = Kind::Npc;
    t.npc = ZoneHooks::NpcFacts(obj);
  }
  return t;
}

// The active objects of the "Object" tag, resolved, in the index's order, kept between the
// searches of a frame. What a resolution reads (the index, names, activity, components) moves
// World::lookupClock when it changes and the facts look-up moves its own revision, so the list
// stands while both read the same; the places stand while Object::transformClock does too. The
// facts themselves are read where their components keep them, so a death, an alliance or a key
// changed is seen by the next search.
struct TaggedScene {
  bool built = false;
  bool placed = false;
  std::uint64_t lookups = 0;
  std::uint64_t facts = 0;
  std::uint64_t transforms = 0;
  std::vector<Tagged> objects;
};

const std::vector<Tagged>& TaggedObjects() {
  thread_local TaggedScene kept;
  const std::uint64_t lookups = qv::World::lookupClock();
  const std::uint64_t facts = ZoneHooks::npcFactsRevision();
  const std::uint64_t transforms = qv::Object::transformClock();
  if (!kept.built || kept.lookups != lookups || kept.facts != facts) {
    std::vector<Tagged> fresh;
    fresh.reserve(kept.objects.size());
    for (qv::Object* obj : qv::World::Current()->TagIndex("Object")) {
      if (obj->activeInHierarchy()) fresh.push_back(Resolve(obj));
    }
    kept.objects.swap(fresh);
    kept.built = true;
    kept.lookups = lookups;
    kept.facts = facts;
    kept.placed = false;
  }
  if (!kept.placed || kept.transforms != transforms) {
    for (Tagged& t : kept.objects) t.position = t.obj->position();
    kept.placed = true;
    kept.transforms = transforms;
  }
  return kept.objects;
}

// The target filter's facts that stay the same over one search.
class TargetRules {
 public:
  TargetRules(const std::string& attackerKeyId, int attackerAlliance, const SkillInfo& skill)
      : attackerKeyId_(attackerKeyId), attackerAlliance_(attackerAlliance) {
    side_ = skill.targettype == "Enemy"      ? Side::Enemy
            : skill.targettype == "Friendly" ? Side::Friendly
                                             : Side::Any;
    const int map = MapId();
    const std::string type = MapType();
    generalMap_ = type == "General";
    battleMap_ = type == "PVP" || type == "PVE";
    noPlayerMap_ = map == 510010 || map == 510020 || map == 510030;
    freeForAll_ = map == 500100 || map == 500200 || map == 500300;
    npcTable_ = TableInfo::NPC();
  }

  // Whether the object is a target of the skill; `radius` is 1 or the NPC's radius.
  bool Passes(const Tagged& target, float& radius) const {
    radius = 1;
    RowKind kind = RowKind::Other;
    switch (target.kind) {
      case Kind::Player: {
        const Character_Object* c = target.player;
        return c && c->m_Live && HumanPasses(c->m_KeyID, c->m_UserID, c->m_Alliance);
      }
      case Kind::Npc: {
        const NpcCombatFacts* npc = target.npc;
        if (npc && !npc->m_Live) return false;
        const RowFacts& row = Row(npc ? npc->m_Id : 0);
        if (row.obstacle) return false;
        kind = row.kind;
        radius = row.radius;
        if (kind == RowKind::Human) return HumanPasses(npc ? npc->m_KeyID : std::string_view(), {}, 0);
        break;
      }
      case Kind::Other:
        break;
    }
    switch (side_) {
      case Side::Enemy:
        return kind != RowKind::Npc;
      case Side::Friendly:
        return kind != RowKind::Monster && kind != RowKind::Npc;
      case Side::Any:
        break;
    }
    return true;
  }

 private:
  enum class Side { Enemy, Friendly, Any };
  enum class RowKind { Human, Npc, Monster, Other };
  // What the filter reads of an NPC row.
  struct RowFacts {
    bool obstacle = false;
    RowKind kind = RowKind::Other;
    float radius = 1;
  };

  // The facts of the NPC row of an id, remembering the last one: a crowd is mostly a few kinds of
  // monster.
  const RowFacts& Row(int npcId) const {
    if (npcId != lastNpcId_ || !rowLooked_) {
      lastNpcId_ = npcId;
      rowLooked_ = true;
      const NPCInfo* row = npcTable_ ? npcTable_->Item(npcId) : nullptr;
      lastRow_ = {};
      if (row) {
        const std::string_view type = row->type;
        lastRow_.obstacle = std::string_view(row->function) == "Obstacle"sv;
        lastRow_.kind = type == "Human"sv     ? RowKind::Human
                        : type == "NPC"sv     ? RowKind::Npc
                        : type == "Monster"sv ? RowKind::Monster
                                              : RowKind::Other;
        lastRow_.radius = row->radius;
      }
    }
    return lastRow_;
  }

  bool HumanPasses(std::string_view key, std::string_view userId, int alliance) const {
    switch (side_) {
      case Side::Enemy:
        if (key == attackerKeyId_ || generalMap_ || noPlayerMap_ || Global::IsPartyMember(userId))
          return false;
        return alliance != attackerAlliance_ || freeForAll_;
      case Side::Friendly:
        return key == attackerKeyId_ || !battleMap_ || Global::IsPartyMember(userId);
      case Side::Any:
        break;
    }
    return true;
  }

  const std::string& attackerKeyId_;
  int attackerAlliance_;
  Side side_ = Side::Any;
  bool generalMap_ = false;
  bool battleMap_ = false;
  bool noPlayerMap_ = false;
  bool freeForAll_ = false;
  const Table_NPC* npcTable_ = nullptr;
  mutable bool rowLooked_ = false;
  mutable int lastNpcId_ = 0;
  mutable RowFacts lastRow_;
};

// The key the filter names a passing target by (empty for an object that is neither kind).
std::string KeyOf(const Tagged& target) {
  switch (target.kind) {
    case Kind::Player:
      return target.player ? target.player->m_KeyID : std::string();
    case Kind::Npc:
      return target.npc ? target.npc->m_KeyID : std::string();
    case Kind::Other:
      break;
  }
  return std::string();
}

enum class Shape { Cone, Cylinder, One, Circle };

Shape ShapeOf(const std::string& damagechecktype) {
  if (damagechecktype == "Cone") return Shape::Cone;
  if (damagechecktype == "Cylinder") return Shape::Cylinder;
  if (damagechecktype == "One") return Shape::One;
  return Shape::Circle;
}

}  // namespace

std::string Character_SkillMgr::GetSpecificTarget(const std::string& attackerKeyId, int attackerAlliance,
                                                  const SkillInfo* skill, qv::Object* target,
                                                  float& targetRadius) {
  targetRadius = 1;
  if (!skill || !target) return std::string(kNone);
  const TargetRules rules(attackerKeyId, attackerAlliance, *skill);
  const Tagged t = Resolve(target);
  return rules.Passes(t, targetRadius) ? KeyOf(t) : std::string(kNone);
}

namespace {

// The buffers of one area search, kept between searches so a search allocates only its answer.
struct OrderScratch {
  std::vector<std::size_t> at;
  std::vector<float> top;
  std::vector<std::size_t> places;
  std::vector<int> tree;
  std::vector<std::size_t> group;
  std::vector<std::size_t> order;
};
struct Candidate {
  const Tagged* target;
  qv::Vec3 position;
  float radius;
};
struct SearchScratch {
  std::vector<Candidate> found;
  std::vector<const Tagged*> kept;
  std::vector<float> scores;
  OrderScratch order;
  bool busy = false;  // a search inside a search (from a hook) takes buffers of its own
};

// v.Normalized() dotted with `a` for v = (x, 0, z) of flat length `length`: the same operations in
// the same order, without the root and the division by the length the caller already has.
float FlatDot(qv::Vec3 a, float x, float z, float length) {
  if (!(length > 1e-5f)) return qv::Vec3::Dot(a, qv::Vec3{});
  return a.x * (x / length) + a.y * 0.0f + a.z * (z / length);
}

// Whether a flat squared distance is so far beyond `range` + `radius` that the root cannot bring
// it back inside: the margin dwarfs the rounding of the root and the subtraction.
bool SurelyBeyond(float flatSq, float range, float radius) {
  if (!(range >= 0) || !(radius >= 0)) return false;
  const float reach = (range + radius) * 1.0001f + 1e-4f;
  return flatSq > reach * reach;
}

void FrontOrderInto(const std::vector<float>& scores, std::size_t limit, OrderScratch& s);

}  // namespace

SkillTargetList Character_SkillMgr::GetSkillTargetInfo(qv::Object* casterObj,
                                                       const std::string& attackerKeyId, int attackerAlliance,
                                                       const SkillInfo& skill, qv::Vec3 skillStartPos,
                                                       float applyRangeMax) {
  if (!casterObj) return std::nullopt;
  const qv::Vec3 casterPos = casterObj->position();
  const qv::Vec3 forward = casterObj->forward();
  const qv::Vec3 right = casterObj->right();
  const qv::Vec3 front = forward * -1.0f;
  qv::Vec3 origin = casterPos;
  if (skill.actiontype == "Pull_Arround") {
    origin = casterPos + front * skill.rangemax;
  } else if (skill.actiontype == "BackAttack") {
    origin = skillStartPos;
  }
  // From the caster's own place the score's direction is the range's one reversed; on level
  // ground its length is the flat one and its dot with the front the flat one's with forward.
  const bool fromCaster = origin == casterPos;
  const TargetRules rules(attackerKeyId, attackerAlliance, skill);
  const Shape shape = ShapeOf(skill.damagechecktype);
  const float coneCos = std::cos(skill.hitrange * kDegToRad);
  thread_local SearchScratch shared;
  SearchScratch own;
  SearchScratch& scratch = shared.busy ? own : shared;
  scratch.busy = true;
  std::vector<const Tagged*>& kept = scratch.kept;
  std::vector<float>& scores = scratch.scores;
  kept.clear();
  scores.clear();
  std::vector<Candidate>& found = scratch.found;
  found.clear();
  for (const Tagged& t : TaggedObjects()) {
    const qv::Vec3 targetPos = t.position;
    if (std::fabs(origin.y - targetPos.y) > applyRangeMax) continue;
    float radius = 1;
    if (!rules.Passes(t, radius)) continue;
    found.push_back({&t, targetPos, radius});
  }
  // The arithmetic apart from the look-ups, so that one candidate's root and divisions overlap the
  // next one's.
  for (const Candidate& c : found) {
    const qv::Vec3 targetPos = c.position;
    const float radius = c.radius;
    const qv::Vec3 d = origin - targetPos;
    const float flatSq = d.x * d.x + d.z * d.z;
    if (SurelyBeyond(flatSq, applyRangeMax, radius)) continue;
    const float flatLength = std::sqrt(flatSq);
    if (flatLength - radius > applyRangeMax) continue;
    const bool level = fromCaster && d.y == 0;
    float flatDot = 0;
    bool keep = true;
    switch (shape) {
      case Shape::Cone:
        flatDot = FlatDot(forward, d.x, d.z, flatLength);
        keep = flatDot > coneCos;
        break;
      case Shape::Cylinder: {
        const qv::Vec3 rel = targetPos - casterPos;
        keep = std::fabs(qv::Vec3::Dot(right, rel)) < skill.hitrange && qv::Vec3::Dot(forward, rel) < 0;
        break;
      }
      case Shape::One:
        keep = flatLength <= skill.hitrange;
        break;
      case Shape::Circle:
        break;
    }
    if (!keep) continue;
    kept.push_back(c.target);
    if (!level) {
      scores.push_back(qv::Vec3::Dot(front, (targetPos - casterPos).Normalized()));
    } else {
      scores.push_back(shape == Shape::Cone ? flatDot : FlatDot(forward, d.x, d.z, flatLength));
    }
  }
  SkillTargetList result;
  if (!kept.empty()) {
    const std::size_t limit = static_cast<std::size_t>(std::max(skill.maxtargetcount, 0));
    FrontOrderInto(scores, limit, scratch.order);
    std::vector<SkillTarget> ordered;
    ordered.reserve(scratch.order.order.size());
    for (std::size_t index : scratch.order.order) {
      ordered.push_back({qv::Ref<qv::Object>(kept[index]->obj), KeyOf(*kept[index])});
    }
    result = std::move(ordered);
  }
  scratch.busy = false;
  return result;
}

std::vector<std::size_t> Character_SkillMgr::FrontOrder(const std::vector<float>& scores, std::size_t limit) {
  OrderScratch s;
  FrontOrderInto(scores, limit, s);
  return std::move(s.order);
}

namespace {

// The exchange's passes i >= 1 insert the entry at position i into the descending prefix before
// it; the entry put in place carries out the first of each smaller group of equal scores and drops
// it behind that group. So, after pass 0, one group's order is its entries appended in position
// order, turned by one for every greater score inserted after it joined; only the groups that
// reach the first `limit` places are worked out.
void FrontOrderInto(const std::vector<float>& scores, std::size_t limit, OrderScratch& s) {
  const std::size_t n = scores.size();
  std::vector<std::size_t>& at = s.at;
  std::vector<std::size_t>& order = s.order;
  order.clear();
  at.resize(n);
  for (std::size_t k = 0; k < n; ++k) at[k] = k;
  limit = std::min(limit, n);
  bool unordered = false;
  for (float v : scores) unordered |= std::isnan(v);
  if (unordered) {
    // Unordered values break the reasoning above: run the exchange itself.
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        if (scores[at[i]] > scores[at[j]]) std::swap(at[i], at[j]);
      }
    }
    order.assign(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(limit));
    return;
  }
  // Pass 0 as it stands: position 0 ends with the smallest score, each new smallest passing the
  // one before it to its own place.
  if (n > 0) {
    std::size_t smallest = 0;
    for (std::size_t j = 1; j < n; ++j) {
      if (scores[smallest] > scores[j]) {
        at[j] = smallest;
        smallest = j;
      }
    }
    at[0] = smallest;
  }
  if (limit == 0) return;
  // The limit-th greatest score: pass 0 left the smallest at the front; else a heap of the
  // greatest seen so far, mostly one comparison a score for the few targets a skill takes.
  float threshold = scores[at[0]];
  if (limit < n) {
    std::vector<float>& top = s.top;
    top.assign(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(limit));
    std::make_heap(top.begin(), top.end(), std::greater<float>());
    for (std::size_t k = limit; k < n; ++k) {
      if (scores[k] <= top.front()) continue;
      std::pop_heap(top.begin(), top.end(), std::greater<float>());
      top.back() = scores[k];
      std::push_heap(top.begin(), top.end(), std::greater<float>());
    }
    threshold = top.front();
  }
  std::vector<std::size_t>& places = s.places;  // positions after pass 0 whose score reaches the first places
  places.clear();
  for (std::size_t k = 0; k < n; ++k) {
    if (scores[at[k]] >= threshold) places.push_back(k);
  }
  std::stable_sort(places.begin(), places.end(),
                   [&](std::size_t a, std::size_t b) { return scores[at[a]] > scores[at[b]]; });
  // Positions of greater scores already placed, counted by a Fenwick tree.
  std::vector<int>& tree = s.tree;
  tree.assign(n + 1, 0);
  auto add = [&](std::size_t k) {
    for (std::size_t i = k + 1; i <= n; i += i & (~i + 1)) ++tree[i];
  };
  auto before = [&](std::size_t k) {  // greater scores at positions < k
    int count = 0;
    for (std::size_t i = k; i > 0; i -= i & (~i + 1)) count += tree[i];
    return count;
  };
  std::vector<std::size_t>& group = s.group;
  for (std::size_t g = 0; g < places.size() && order.size() < limit;) {
    std::size_t end = g + 1;
    while (end < places.size() && scores[at[places[end]]] == scores[at[places[g]]]) ++end;
    group.clear();
    for (std::size_t m = g; m < end; ++m) {
      if (m > g) {
        const int turns = before(places[m]) - before(places[m - 1] + 1);
        std::rotate(
            group.begin(),
            group.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(turns) % group.size()),
            group.end());
      }
      group.push_back(at[places[m]]);
    }
    const int turns = before(n) - before(places[end - 1] + 1);
    std::rotate(group.begin(),
                group.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(turns) % group.size()),
                group.end());
    order.insert(order.end(), group.begin(), group.end());
    for (std::size_t m = g; m < end; ++m) add(places[m]);
    g = end;
  }
  order.resize(std::min(order.size(), limit));
}

}  // namespace

qv::Vec3 Character_SkillMgr::GetPlayerViewTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                                    int attackerAlliance, const SkillInfo& skill,
                                                    SkillTargetList& targets) {
  targets.reset();
  if (!attacker) return qv::Vec3::Zero();
  const qv::Vec3 pos = attacker->position();
  const qv::Vec3 front = Front(attacker);
  const Tagged* best = nullptr;
  float bestScore = kViewConeCos;
  const TargetRules rules(attackerKeyId, attackerAlliance, skill);
  for (const Tagged& t : TaggedObjects()) {
    float radius = 1;
    if (!rules.Passes(t, radius)) continue;
    const float s = qv::Vec3::Dot(front, (t.position - pos).Normalized());
    if (s > bestScore) {
      bestScore = s;
      best = &t;
    }
  }
  if (!best) return qv::Vec3::Zero();
  targets = std::vector<SkillTarget>{{qv::Ref<qv::Object>(best->obj), KeyOf(*best)}};
  return best->position;
}

qv::Vec3 Character_SkillMgr::GetClosestTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                                 int attackerAlliance, const SkillInfo& skill,
                                                 qv::Object*& target) {
  target = nullptr;
  if (!attacker) return qv::Vec3::Zero();
  const qv::Vec3 pos = attacker->position();
  float best = kClosestLimit;
  const TargetRules rules(attackerKeyId, attackerAlliance, skill);
  for (const Tagged& t : TaggedObjects()) {
    float radius = 1;
    if (!rules.Passes(t, radius)) continue;
    const float d = qv::Vec3::Distance(pos, t.position);
    if (d < best) {
      best = d;
      target = t.obj;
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
