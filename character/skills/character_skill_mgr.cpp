#include "character/skills/character_skill_mgr.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <unordered_map>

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
  if (!row) {
    const std::string id = std::to_string(skillId);
    qv::Log::WarnOnce("skill row " + id, "skill " + id + " is not in the skill table; it does nothing");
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

// An object as the target filter finds it: its kind by name and where its facts are kept.
struct Source {
  qv::Object* obj = nullptr;
  const Character_Object* player = nullptr;  // a player's component (null: none)
  const NpcCombatFacts* npc = nullptr;       // a non-player character's facts (null: none)
  Kind kind = Kind::Other;
};

Source Resolve(qv::Object* obj) {
  Source s;
  s.obj = obj;
  const std::string_view name = obj->name();
  if (IsPlayerName(name)) {
    s.kind = Kind::Player;
    s.player = obj->GetComponent<Character_Object>();
  } else if (name == "NPC"sv) {
    s.kind = Kind::Npc;
    s.npc = ZoneHooks::NpcFacts(obj);
  }
  return s;
}

// What the filter reads of an object, copied from its facts: the group that decides most of its
// verdict, and a player's alliance and (hashed) key.
enum Group : std::uint32_t {
  kNever = 0,       // a player without a live component, a dead non-player character
  kPlayer = 1,      // a live player
  kOther = 2,       // neither kind
  kFirstNpcRow = 3  // kFirstNpcRow + k: a live non-player character of the k-th table id
};
struct alignas(16) FactRow {
  std::uint32_t group = kNever;
  std::int32_t alliance = 0;
  std::uint32_t keyHash = 0;
};

std::uint32_t KeyHash(std::string_view key) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
}

// The row of an object; a live non-player character gets kFirstNpcRow and its
// table id (0 without facts) in `npcId`.
FactRow ReadFacts(const Source& s, int& npcId) {
  FactRow row;
  npcId = 0;
  switch (s.kind) {
    case Kind::Player:
      if (s.player && s.player->m_Live) {
        row.group = kPlayer;
        row.alliance = s.player->m_Alliance;
        row.keyHash = KeyHash(s.player->m_KeyID.str());
      }
      break;
    case Kind::Npc:
      if (!s.npc || s.npc->m_Live) {
        row.group = kFirstNpcRow;
        npcId = s.npc ? static_cast<int>(s.npc->m_Id) : 0;
      }
      break;
    case Kind::Other:
      row.group = kOther;
      break;
  }
  return row;
}

// The active objects of the "Object" tag in the index's order with their rows, kept between the
// searches: one table the searches scan instead of reaching into every object at every hit. What
// finds the objects (the tag's index, their names, activity, components) moves
// World::taggedLookupClock when it changes and the facts look-up moves its own revision; the facts move
// combat_facts::Clock and the places Object::taggedTransformClock (the damage balls flying between
// two searches of a frame are untagged and leave it). Each part is taken again once its clocks moved,
// so a search reads what a walk of the objects would read at that moment.
struct FactTable {
  bool built = false;
  bool factsRead = false;
  bool placed = false;
  std::uint64_t lookups = 0;
  std::uint64_t revision = 0;
  std::uint64_t facts = 0;
  std::uint64_t transforms = 0;
  std::vector<Source> sources;
  std::vector<FactRow> rows;
  std::vector<float> xs, ys, zs;  // the places, as columns for the search's arithmetic
  std::vector<int> npcIds;        // the table id of each non-player group, in order of first appearance
  std::unordered_map<int, std::uint32_t> npcGroups;

  qv::Vec3 Place(std::size_t i) const { return {xs[i], ys[i], zs[i]}; }
};

const FactTable& Table() {
  thread_local FactTable kept;
  const std::uint64_t lookups = qv::World::taggedLookupClock();
  const std::uint64_t revision = ZoneHooks::npcFactsRevision();
  const std::uint64_t facts = combat_facts::Clock();
  const std::uint64_t transforms = qv::Object::taggedTransformClock();
  if (!kept.built || kept.lookups != lookups || kept.revision != revision) {
    kept.sources.clear();
    for (qv::Object* obj : qv::World::Current()->TagIndex("Object")) {
      if (obj->activeInHierarchy()) kept.sources.push_back(Resolve(obj));
    }
    kept.rows.resize(kept.sources.size());
    kept.built = true;
    kept.lookups = lookups;
    kept.revision = revision;
    kept.factsRead = false;
    kept.placed = false;
  }
  if (!kept.factsRead || kept.facts != facts) {
    kept.npcIds.clear();
    kept.npcGroups.clear();
    int lastId = 0;
    std::uint32_t lastGroup = 0;
    for (std::size_t i = 0; i < kept.sources.size(); ++i) {
      FactRow& row = kept.rows[i];
      int id = 0;
      row = ReadFacts(kept.sources[i], id);
      if (row.group != kFirstNpcRow) continue;
      // A crowd is mostly a few kinds of monster, placed kind by kind.
      if (lastGroup == 0 || id != lastId) {
        const auto [at, added] =
            kept.npcGroups.try_emplace(id, kFirstNpcRow + static_cast<std::uint32_t>(kept.npcIds.size()));
        if (added) kept.npcIds.push_back(id);
        lastId = id;
        lastGroup = at->second;
      }
      row.group = lastGroup;
    }
    kept.factsRead = true;
    kept.facts = facts;
  }
  if (!kept.placed || kept.transforms != transforms) {
    const std::size_t n = kept.sources.size();
    kept.xs.resize(n);
    kept.ys.resize(n);
    kept.zs.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const qv::Vec3 p = kept.sources[i].obj->position();
      kept.xs[i] = p.x;
      kept.ys[i] = p.y;
      kept.zs[i] = p.z;
    }
    kept.placed = true;
    kept.transforms = transforms;
  }
  return kept;
}

// The target filter's facts that stay the same over one search, and its verdicts.
class TargetRules {
 public:
  enum class Verdict : std::uint8_t { No, Yes, Look };
  // A group's verdict (Look: the row decides) and the radius its targets count with.
  struct Decision {
    Verdict verdict = Verdict::No;
    float radius = 1;
  };

  TargetRules(const std::string& attackerKeyId, int attackerAlliance, const SkillInfo& skill)
      : attackerKeyId_(attackerKeyId),
        attackerHash_(KeyHash(attackerKeyId)),
        attackerAlliance_(attackerAlliance) {
    side_ = skill.targettype == "Enemy"      ? Side::Enemy
            : skill.targettype == "Friendly" ? Side::Friendly
                                             : Side::Any;
    const int map = MapId();
    const std::string type = MapType();
    generalMap_ = type == "General";
    battleMap_ = type == "PVP" || type == "PVE";
    noPlayerMap_ = map == 510010 || map == 510020 || map == 510030;
    freeForAll_ = map == 500100 || map == 500200 || map == 500300;
    for (const auto& member : Global::partyMembers) party_ |= member.has_value();
    npcTable_ = TableInfo::NPC();
  }

  // The decisions of the groups, the non-player ones for the table ids `npcIds`.
  void Decide(const std::vector<int>& npcIds, std::vector<Decision>& out) const {
    out.clear();
    for (std::uint32_t g = kNever; g < kFirstNpcRow; ++g) out.push_back(ForGroup(g));
    for (int id : npcIds) out.push_back(ForNpcRow(id));
  }
  Decision Of(const FactRow& row, int npcId) const {
    return row.group >= kFirstNpcRow ? ForNpcRow(npcId) : ForGroup(row.group);
  }
  bool Passes(const Decision& d, const Source& s, const FactRow& row) const {
    return d.verdict == Verdict::Yes || (d.verdict == Verdict::Look && Looks(s, row));
  }
  // The row's own part of a Look: whether it is the attacker, of the attacker's party, of another
  // alliance. A non-player character counts with no party and alliance 0.
  bool Looks(const Source& s, const FactRow& row) const {
    bool attacker = false;
    bool party = false;
    int alliance = 0;
    if (s.kind == Kind::Player) {
      attacker = row.keyHash == attackerHash_ && s.player->m_KeyID == attackerKeyId_;
      party = party_ && Global::IsPartyMember(s.player->m_UserID);
      alliance = row.alliance;
    } else {
      attacker = (s.npc ? std::string_view(s.npc->m_KeyID) : std::string_view()) == attackerKeyId_;
    }
    switch (side_) {
      case Side::Enemy:
        return !attacker && !party && (alliance != attackerAlliance_ || freeForAll_);
      case Side::Friendly:
        return attacker || party;
      case Side::Any:
        break;
    }
    return true;
  }

 private:
  enum class Side { Enemy, Friendly, Any };
  enum class RowKind { Human, Npc, Monster, Other };

  // A player or a non-player character of a "Human" row: what its relation to the attacker lets.
  Verdict HumanVerdict() const {
    switch (side_) {
      case Side::Enemy:
        return generalMap_ || noPlayerMap_ ? Verdict::No : Verdict::Look;
      case Side::Friendly:
        return battleMap_ ? Verdict::Look : Verdict::Yes;
      case Side::Any:
        break;
    }
    return Verdict::Yes;
  }
  bool SidePasses(RowKind kind) const {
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
  Decision ForGroup(std::uint32_t group) const {
    switch (group) {
      case kPlayer:
        return {HumanVerdict(), 1};
      case kOther:
        return {SidePasses(RowKind::Other) ? Verdict::Yes : Verdict::No, 1};
      default:
        break;
    }
    return {};
  }
  Decision ForNpcRow(int npcId) const {
    const NPCInfo* row = npcTable_ ? npcTable_->Item(npcId) : nullptr;
    if (!row) return {SidePasses(RowKind::Other) ? Verdict::Yes : Verdict::No, 1};
    if (std::string_view(row->function) == "Obstacle"sv) return {};
    const std::string_view type = row->type;
    const RowKind kind = type == "Human"sv     ? RowKind::Human
                         : type == "NPC"sv     ? RowKind::Npc
                         : type == "Monster"sv ? RowKind::Monster
                                               : RowKind::Other;
    if (kind == RowKind::Human) return {HumanVerdict(), row->radius};
    return {SidePasses(kind) ? Verdict::Yes : Verdict::No, row->radius};
  }

  const std::string& attackerKeyId_;
  std::uint32_t attackerHash_;
  int attackerAlliance_;
  Side side_ = Side::Any;
  bool generalMap_ = false;
  bool battleMap_ = false;
  bool noPlayerMap_ = false;
  bool freeForAll_ = false;
  bool party_ = false;  // someone is in a party slot
  const Table_NPC* npcTable_ = nullptr;
};

// The key the filter names a passing target by (empty for an object that is neither kind).
std::string KeyOf(const Source& target) {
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
  const Source s = Resolve(target);
  int npcId = 0;
  const FactRow row = ReadFacts(s, npcId);
  const TargetRules::Decision d = rules.Of(row, npcId);
  targetRadius = d.radius;
  return rules.Passes(d, s, row) ? KeyOf(s) : std::string(kNone);
}

namespace {

// The buffers of one area search, kept between searches so a search allocates only its answer.
// A position after the exchange's first pass and the entry it holds.
struct Held {
  std::size_t position;
  std::size_t entry;
};
struct OrderScratch {
  std::vector<std::size_t> at;
  std::vector<std::size_t> chain;
  std::vector<std::size_t> noted;
  std::vector<float> top;
  std::vector<Held> places;
  std::vector<std::size_t> positions;
  std::vector<int> tree;
  std::vector<std::size_t> group;
  std::vector<std::size_t> order;
};
struct SearchScratch {
  std::vector<TargetRules::Decision> decide;
  std::vector<float> lengths;   // per table row: the flat distance to the origin
  std::vector<float> flatDots;  // per table row: that flat direction's dot with the caster's forward
  std::vector<std::size_t> kept;
  std::vector<float> scores;
  OrderScratch order;
  bool busy = false;  // a search inside a search (from a hook) takes buffers of its own
};

// For every place (x, z): the flat length of (ox - x, 0, oz - z) and, as
// `(ox - x, 0, oz - z).Normalized()` dotted with `forward` gives it for a length above the
// normalisation's limit, that direction's dot: the same operations in the same order, one root and
// two divisions a place. Nothing but arithmetic, so the compiler takes several places at once.
void FlatColumns(const std::vector<float>& xs, const std::vector<float>& zs, float ox, float oz,
                 qv::Vec3 forward, std::vector<float>& lengths, std::vector<float>& flatDots) {
  const std::size_t n = xs.size();
  lengths.resize(n);
  flatDots.resize(n);
  const float fx = forward.x, fy = forward.y, fz = forward.z;
  const float* x = xs.data();
  const float* z = zs.data();
  float* length = lengths.data();
  float* flatDot = flatDots.data();
  for (std::size_t i = 0; i < n; ++i) {
    const float dx = ox - x[i];
    const float dz = oz - z[i];
    const float l = std::sqrt(dx * dx + dz * dz);
    length[i] = l;
    flatDot[i] = fx * (dx / l) + fy * 0.0f + fz * (dz / l);
  }
}

// What one area search hands its row loop.
struct Sweep {
  const FactTable& table;
  const TargetRules& rules;
  const TargetRules::Decision* decide;  // by group
  const float* lengths;                 // FlatColumns' columns
  const float* flatDots;
  qv::Vec3 origin;
  qv::Vec3 casterPos;
  qv::Vec3 forward;
  qv::Vec3 right;
  qv::Vec3 front;
  float range;
  float coneCos;
  float hitrange;
  bool fromCaster;
};

// The verdicts row by row for one shape (one loop each, so that none asks which shape at every
// row): the rows kept, in table order, and their scores; the count. Apart from the search, so that
// the loop keeps its values in registers.
template <Shape S>
[[gnu::noinline]] std::size_t KeepRows(const Sweep& w, std::size_t* kept, float* scores) {
  const FactTable& table = w.table;
  const std::size_t n = table.rows.size();
  const float* ys = table.ys.data();
  const FactRow* rows = table.rows.data();
  const TargetRules::Decision* decide = w.decide;
  const float* lengths = w.lengths;
  const float* flatDots = w.flatDots;
  const float originY = w.origin.y;
  const float range = w.range;
  const float zeroDot = qv::Vec3::Dot(w.forward, qv::Vec3{});  // a length too short to normalise
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float dy = originY - ys[i];
    const FactRow& row = rows[i];
    const TargetRules::Decision d = decide[row.group];
    const float flatLength = lengths[i];
    // Both bounds and the group's verdict in one test: most rows pass them all.
    if ((std::fabs(dy) > range) | (d.verdict == TargetRules::Verdict::No) | (flatLength - d.radius > range))
      continue;
    if (d.verdict == TargetRules::Verdict::Look && !w.rules.Looks(table.sources[i], row)) continue;
    const float flatDot = flatLength > 1e-5f ? flatDots[i] : zeroDot;
    if constexpr (S == Shape::Cone) {
      if (!(flatDot > w.coneCos)) continue;
    } else if constexpr (S == Shape::Cylinder) {
      const qv::Vec3 rel = table.Place(i) - w.casterPos;
      if (!(std::fabs(qv::Vec3::Dot(w.right, rel)) < w.hitrange && qv::Vec3::Dot(w.forward, rel) < 0))
        continue;
    } else if constexpr (S == Shape::One) {
      if (!(flatLength <= w.hitrange)) continue;
    }
    kept[count] = i;
    scores[count] = (dy == 0) & w.fromCaster
                        ? flatDot
                        : qv::Vec3::Dot(w.front, (table.Place(i) - w.casterPos).Normalized());
    ++count;
  }
  return count;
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
  const FactTable& table = Table();
  std::vector<TargetRules::Decision>& decide = scratch.decide;
  rules.Decide(table.npcIds, decide);
  // The arithmetic over whole columns first, then the verdicts row by row.
  FlatColumns(table.xs, table.zs, origin.x, origin.z, forward, scratch.lengths, scratch.flatDots);
  std::vector<std::size_t>& kept = scratch.kept;
  std::vector<float>& scores = scratch.scores;
  kept.resize(table.rows.size());
  scores.resize(table.rows.size());
  const Sweep sweep{table,
                    rules,
                    decide.data(),
                    scratch.lengths.data(),
                    scratch.flatDots.data(),
                    origin,
                    casterPos,
                    forward,
                    right,
                    front,
                    applyRangeMax,
                    coneCos,
                    skill.hitrange,
                    fromCaster};
  std::size_t count = 0;
  switch (shape) {
    case Shape::Cone:
      count = KeepRows<Shape::Cone>(sweep, kept.data(), scores.data());
      break;
    case Shape::Cylinder:
      count = KeepRows<Shape::Cylinder>(sweep, kept.data(), scores.data());
      break;
    case Shape::One:
      count = KeepRows<Shape::One>(sweep, kept.data(), scores.data());
      break;
    case Shape::Circle:
      count = KeepRows<Shape::Circle>(sweep, kept.data(), scores.data());
      break;
  }
  kept.resize(count);
  scores.resize(count);
  SkillTargetList result;
  if (!kept.empty()) {
    const std::size_t limit = static_cast<std::size_t>(std::max(skill.maxtargetcount, 0));
    FrontOrderInto(scores, limit, scratch.order);
    std::vector<SkillTarget> ordered;
    ordered.reserve(scratch.order.order.size());
    for (std::size_t index : scratch.order.order) {
      const Source& target = table.sources[kept[index]];
      ordered.push_back({qv::Ref<qv::Object>(target.obj), KeyOf(target)});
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
  const float* score = scores.data();
  std::vector<std::size_t>& order = s.order;
  order.clear();
  limit = std::min(limit, n);
  // A NaN among the scores, found by its bits so that the compiler takes several at once.
  std::uint32_t unordered = 0;
  for (std::size_t j = 0; j < n; ++j)
    unordered |= (std::bit_cast<std::uint32_t>(score[j]) & 0x7fffffffu) > 0x7f800000u;
  if (unordered) {
    // Unordered values break the reasoning below: run the exchange itself.
    std::vector<std::size_t>& at = s.at;
    at.resize(n);
    for (std::size_t k = 0; k < n; ++k) at[k] = k;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        if (scores[at[i]] > scores[at[j]]) std::swap(at[i], at[j]);
      }
    }
    order.assign(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(limit));
    return;
  }
  if (limit == 0) return;
  // The limit-th greatest score, as the least of a heap of the greatest seen so far: mostly one
  // comparison a score for the few targets a skill takes. A score at or above the heap's least when
  // it came is noted: every score that reaches the last least is among them.
  const bool heap = limit < n;
  std::vector<std::size_t>& noted = s.noted;
  noted.clear();
  float threshold = 0;
  if (heap) {
    std::vector<float>& top = s.top;
    top.assign(score, score + limit);
    std::make_heap(top.begin(), top.end(), std::greater<float>());
    float least = top.front();
    for (std::size_t j = limit; j < n; ++j) {
      const float v = score[j];
      if (!(v >= least)) continue;
      noted.push_back(j);
      if (!(v > least)) continue;
      std::pop_heap(top.begin(), top.end(), std::greater<float>());
      top.back() = v;
      std::push_heap(top.begin(), top.end(), std::greater<float>());
      least = top.front();
    }
    threshold = least;
  }
  // Pass 0 as it stands moves only its chain of ever smaller scores: each new smallest passes the
  // one before it to its own place, and position 0 ends with the smallest. Past the first smallest
  // below the threshold the chain holds nothing that reaches the first places, so it stops there.
  std::vector<std::size_t>& chain = s.chain;
  chain.assign(1, 0);
  std::size_t smallest = 0;
  for (std::size_t j = 1; j < n; ++j) {
    if (!(score[smallest] > score[j])) continue;
    smallest = j;
    chain.push_back(j);
    if (heap && score[j] < threshold) break;
  }
  if (!heap) threshold = score[smallest];
  // The positions after pass 0 whose entry's score reaches the first places, in position order,
  // with their entries: a chain position holds the chain's entry before it (position 0 the last
  // one's, which is below the threshold if the chain stopped), any other its own. Those others are
  // among the first `limit` positions and the noted ones (a new smallest past the first `limit` is
  // never noted; one within them that the stopped chain left out is below the threshold as its
  // entry would be).
  std::vector<Held>& places = s.places;
  places.clear();
  const std::size_t others = limit + noted.size();
  const auto other = [&](std::size_t i) { return i < limit ? i : noted[i - limit]; };
  for (std::size_t i = 0, c = 0; i < others || c < chain.size();) {
    const std::size_t fromOthers = i < others ? other(i) : n;
    const std::size_t fromChain = c < chain.size() ? chain[c] : n;
    Held held{fromOthers, fromOthers};
    if (fromChain <= fromOthers) {
      held = {fromChain, c == 0 ? chain.back() : chain[c - 1]};
      ++c;
      if (fromChain == fromOthers) ++i;
    } else {
      ++i;
    }
    if (score[held.entry] >= threshold) places.push_back(held);
  }
  // Greater scores first, equal ones in position order; positions of greater scores already
  // placed are counted by a Fenwick tree over the places' positions.
  std::vector<std::size_t>& positions = s.positions;
  positions.clear();
  for (const Held& h : places) positions.push_back(h.position);
  std::sort(places.begin(), places.end(), [&](const Held& a, const Held& b) {
    return score[a.entry] > score[b.entry] || (score[a.entry] == score[b.entry] && a.position < b.position);
  });
  const std::size_t p = positions.size();
  std::vector<int>& tree = s.tree;
  tree.assign(p + 1, 0);
  const auto slot = [&](std::size_t k) {  // the places' positions below k
    return static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), k) -
                                    positions.begin());
  };
  auto add = [&](std::size_t k) {
    for (std::size_t i = slot(k) + 1; i <= p; i += i & (~i + 1)) ++tree[i];
  };
  auto before = [&](std::size_t k) {  // greater scores at positions < k
    int count = 0;
    for (std::size_t i = slot(k); i > 0; i -= i & (~i + 1)) count += tree[i];
    return count;
  };
  std::vector<std::size_t>& group = s.group;
  for (std::size_t g = 0; g < places.size() && order.size() < limit;) {
    std::size_t end = g + 1;
    while (end < places.size() && score[places[end].entry] == score[places[g].entry]) ++end;
    group.clear();
    for (std::size_t m = g; m < end; ++m) {
      if (m > g) {
        const int turns = before(places[m].position) - before(places[m - 1].position + 1);
        std::rotate(
            group.begin(),
            group.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(turns) % group.size()),
            group.end());
      }
      group.push_back(places[m].entry);
    }
    const int turns = before(n) - before(places[end - 1].position + 1);
    std::rotate(group.begin(),
                group.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(turns) % group.size()),
                group.end());
    order.insert(order.end(), group.begin(), group.end());
    for (std::size_t m = g; m < end; ++m) add(places[m].position);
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
  const FactTable& table = Table();
  const TargetRules rules(attackerKeyId, attackerAlliance, skill);
  std::vector<TargetRules::Decision> decide;
  rules.Decide(table.npcIds, decide);
  std::size_t best = table.rows.size();
  float bestScore = kViewConeCos;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const FactRow& row = table.rows[i];
    if (!rules.Passes(decide[row.group], table.sources[i], row)) continue;
    const float s = qv::Vec3::Dot(front, (table.Place(i) - pos).Normalized());
    if (s > bestScore) {
      bestScore = s;
      best = i;
    }
  }
  if (best == table.rows.size()) return qv::Vec3::Zero();
  const Source& target = table.sources[best];
  targets = std::vector<SkillTarget>{{qv::Ref<qv::Object>(target.obj), KeyOf(target)}};
  return table.Place(best);
}

qv::Vec3 Character_SkillMgr::GetClosestTargetPos(qv::Object* attacker, const std::string& attackerKeyId,
                                                 int attackerAlliance, const SkillInfo& skill,
                                                 qv::Object*& target) {
  target = nullptr;
  if (!attacker) return qv::Vec3::Zero();
  const qv::Vec3 pos = attacker->position();
  float best = kClosestLimit;
  const FactTable& table = Table();
  const TargetRules rules(attackerKeyId, attackerAlliance, skill);
  std::vector<TargetRules::Decision> decide;
  rules.Decide(table.npcIds, decide);
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    const FactRow& row = table.rows[i];
    if (!rules.Passes(decide[row.group], table.sources[i], row)) continue;
    const float d = qv::Vec3::Distance(pos, table.Place(i));
    if (d < best) {
      best = d;
      target = table.sources[i].obj;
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
