/*
 * Turns the server's NPC messages into models and routes later messages to them by key. An appear
 * message creates an entry, and a coroutine then loads the model and fills it in. Entries stand in
 * m_dictNpc by rising order number and m_dictIndex remembers roughly where each one is, so the two
 * must change together. A key with a queue in m_reserveMsg is still loading: its action and state
 * messages wait there and are replayed once the model is placed. Load numbers tell one spawn of a
 * key from the next, so a late load cannot fill a newer spawn's entry.
 */
#include "world/npc/npc_manager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/packet_action.h"
#include "net/payload.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_object.h"

namespace {

// The starting best distance of the nearest-NPC searches; an NPC this far away or farther is never
// chosen.
constexpr float kFarAway = 100000;
constexpr int kRaidKeeperId = 2020240;

// Gives a null payload an empty object to read from, so handlers see missing fields instead of
// dereferencing null. The static outlives every reference returned.
const qv::Json& Of(const qv::JsonPtr& p) {
  static const qv::Json empty = qv::Json::object();
  return p ? *p : empty;
}

qv::Vec3 ReadVec(qv::net::Payload p) {
  return {p.Float("x"), p.Float("y"), p.Float("z")};
}

int NonNegative(std::int64_t v) {
  // Clamps before narrowing: 3000000000 becomes 2147483647 instead of wrapping, and -5 becomes 0.
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT32_MAX));
}

}  // namespace

// Everything one spawn needs across its load. The table row is copied, so the steps do not hold a
// pointer into the table while they are suspended.
struct NPC_Manager::Appear {
  NPCInfo row;
  std::string key;
  qv::Vec3 position;
  std::vector<int> functions;
  float rotation = 0;
  int alliance = 0;
  int curHP = 0;
  bool regen = false;
};

void NPC_Manager::Methods(qv::MethodTable<NPC_Manager>& m) {
  m.Add<&NPC_Manager::AZ_OnAppearNPC>("AZ_OnAppearNPC");
  m.Add<&NPC_Manager::AZ_OnDisappearNPC>("AZ_OnDisappearNPC");
  m.Add<&NPC_Manager::AZ_OnActionNPC>("AZ_OnActionNPC");
  m.Add<&NPC_Manager::AZ_OnNpcState>("AZ_OnNpcState");
  m.Add<&NPC_Manager::AZ_RemoveAll>("AZ_RemoveAll");
  m.Add<&NPC_Manager::AZ_OnNPCknuckback>(
      "AZ_OnNPCknuckback", {"keyId", "targetPos", "speed", "knockdown", "knuckback", "airborne"});
  m.Add<&NPC_Manager::AZ_ControlNpc>("AZ_ControlNpc", {"command", "targetId", "region"});
  m.Add<&NPC_Manager::AZ_UpdateQuestMark>("AZ_UpdateQuestMark");
  m.Add<&NPC_Manager::AZ_HideNPCInfo>("AZ_HideNPCInfo");
  m.Add<&NPC_Manager::AZ_HideHPBar>("AZ_HideHPBar");
}

NPC_Manager* NPC_Manager::Instance() {
  qv::Object* o = qv::Object::Find("NPCManager");
  return o ? o->GetComponent<NPC_Manager>() : nullptr;
}

NPC_Manager::Entry* NPC_Manager::Find(const std::string& key) {
  // Reuses the const search. Casting the const away is valid because this overload runs on a
  // non-const manager.
  return const_cast<Entry*>(std::as_const(*this).Find(key));
}

// Finds an entry without scanning the list. Entries move only towards the front, at most one place
// per removal, so the remembered index and the removals since then bound the search: remembered at
// 10 with 3 removals since, the entry lies in 7 to 10, and a binary search by order number picks
// it out. The pointer returned is good until m_dictNpc next grows or loses an entry.
const NPC_Manager::Entry* NPC_Manager::Find(const std::string& key) const {
  const auto it = m_dictIndex.find(key);
  // The empty test also protects the size() - 1 below from wrapping.
  if (it == m_dictIndex.end() || m_dictNpc.empty()) return nullptr;
  Place& place = it->second;
  const std::size_t from = std::min(place.at, m_dictNpc.size() - 1);
  const std::uint64_t moved = m_removals - place.removals;
  // Stops at 0 when there were more removals than places in front, where the subtraction would
  // wrap.
  const std::size_t first = moved < from ? from - static_cast<std::size_t>(moved) : 0;
  const auto end = m_dictNpc.begin() + static_cast<std::ptrdiff_t>(from) + 1;
  const auto e =
      std::lower_bound(m_dictNpc.begin() + static_cast<std::ptrdiff_t>(first), end, place.order,
                       [](const Entry& entry, std::uint64_t order) { return entry.order < order; });
  if (e == end || e->order != place.order) return nullptr;
  // Stores the exact place for the next call, which then searches a single slot if nothing has
  // been removed in between.
  place.at = static_cast<std::size_t>(e - m_dictNpc.begin());
  place.removals = m_removals;
  return &*e;
}

// Null for an unknown key and also while the model is still loading, so handlers that must not
// lose a message call Reserve first.
NPC_Object* NPC_Manager::Placed(const std::string& key) const {
  const Entry* e = Find(key);
  qv::Object* o = e ? e->npc.get() : nullptr;
  return o ? o->GetComponent<NPC_Object>() : nullptr;
}

std::size_t NPC_Manager::QueuedCount(const std::string& key) const {
  auto it = m_reserveMsg.find(key);
  return it == m_reserveMsg.end() ? 0 : it->second.actions.size();
}

// Returns true when the message has been dealt with here, whether queued or dropped, and the
// caller must then stop. False means the key is not loading and the handler should act now.
bool NPC_Manager::Reserve(const std::string& key, void (NPC_Manager::*handler)(const qv::JsonPtr&),
                          const qv::JsonPtr& payload) {
  auto it = m_reserveMsg.find(key);
  if (it == m_reserveMsg.end()) return false;
  Queue& queue = it->second;
  // When the queue is full the oldest messages are kept and new ones dropped; overflowed limits
  // the warning to one per queue.
  if (queue.actions.size() >= kMaxQueuedPerKey) {
    if (!queue.overflowed)
      qv::Log::Warning("npc " + key + ": more than " + std::to_string(kMaxQueuedPerKey) +
                       " messages arrived while its model loads; the rest are dropped");
    queue.overflowed = true;
    return true;
  }
  // Stores the handler with its payload, so the replay goes through the same handler as a fresh
  // message.
  queue.actions.emplace_back([this, handler, payload] { (this->*handler)(payload); });
  return true;
}

void NPC_Manager::Release(const std::string& key) {
  // Drops the held messages even when there is no entry to erase.
  m_reserveMsg.erase(key);
  // A key has one entry; the entries behind it move up and keep their order numbers.
  const Entry* e = Find(key);
  if (!e) return;
  // Must follow Find, which needs the index. The entry pointer stays valid, as it points into
  // m_dictNpc.
  m_dictIndex.erase(key);
  m_dictNpc.erase(m_dictNpc.begin() + (e - m_dictNpc.data()));
  // Widens the search range in Find for the entries that have just moved up; without it, their
  // remembered places would miss them.
  ++m_removals;
}

// ---- Spawning -------------------------------------------------------------------------------

void NPC_Manager::AZ_OnAppearNPC(const qv::JsonPtr& payload) {
  // Reads the whole message before acting, so a failed read or an empty key leaves no entry
  // behind. An id without a table record is only logged.
  qv::net::Payload p("npcappear", Of(payload));
  Appear a;
  const int id = p.Int("id");
  a.key = p.String("keyId");
  a.position = ReadVec(p.Object("position"));
  // Elements that are not numbers are skipped. The rest are clamped as doubles first, because
  // converting a double outside the int range is undefined.
  for (qv::net::Payload f : p.Array("functions", kMaxFunctions))
    if (const qv::Json& v = f.json(); v.is_number())
      a.functions.push_back(
          static_cast<int>(std::clamp(v.get<double>(), double(INT32_MIN), double(INT32_MAX))));
  a.rotation = p.OptFloat("rotation");
  a.alliance = p.OptInt("alliance");
  a.curHP = NonNegative(p.OptInt64("curHP"));
  a.regen = p.OptBool("regen");
  if (!p || a.key.empty()) return;
  const NPCInfo* row = TableInfo::NPC() ? TableInfo::NPC()->Item(id) : nullptr;
  if (!row) {
    qv::Log::Warning("npcappear: no NPC record " + std::to_string(id) + " for " + a.key +
                     "; nothing appears");
    return;
  }
  a.row = *row;
  // Copied because a is moved into the coroutine on the way to StartSequence.
  const std::string key = a.key;
  // The number SpawnSteps will give its entry if it gets that far. With nextLoad_ at 7 this is 8;
  // a spawn refused because the key is already loading takes no number, so the check below fails
  // and the running load keeps its own handle.
  const std::uint64_t load = nextLoad_ + 1;
  const qv::SequenceHandle steps = StartSequence(SpawnSteps(std::move(a)), "AZ_SpawnNPC");
  // The steps ran up to the load: an entry of this spawn now waits for its model.
  if (Entry* e = Find(key); e && e->load == load && !e->npc) e->spawn = steps;
}

void NPC_Manager::CancelLoad(const Entry& e) {
  // Once a model is placed the load is over, so the sequence is left to run out.
  if (!e.npc && e.spawn) StopSequence(e.spawn);
}

// Runs at once up to the load, then finishes when the prefab arrives. Appear is taken by value so
// that it lives in the coroutine frame; a reference would dangle after the first suspension.
qv::Sequence<> NPC_Manager::SpawnSteps(Appear a) {
  if (m_reserveMsg.count(a.key)) co_return;  // another spawn of the key is loading
  qv::NavMeshHit hit;
  // Snaps the spawn point to the navigation mesh when a point lies within kSpawnSearch, and
  // otherwise keeps the server's position.
  const qv::Vec3 spawn = qv::NavMesh::SamplePosition(a.position, &hit, kSpawnSearch, qv::NavMesh::kAllAreas)
                             ? hit.position
                             : a.position;
  // Strays of the key, in the tag's order (each destruction runs its callbacks at once); looked for
  // only when some NPC carries the key at all.
  if (NPC_Object::AnyCarriesKey(a.key))
    for (qv::Object* o : qv::Object::FindAllWithTag("Object"))
      if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_KeyID == a.key) qv::Object::Destroy(o);
  // A key that appears again keeps its entry, its place and its order number, but gets a new load
  // number. A new key is appended with the highest order number, which keeps the list sorted for
  // Find.
  if (Entry* e = Find(a.key)) {
    if (qv::Object* old = e->npc.get()) qv::Object::Destroy(old);
    e->npc = nullptr;
    e->load = ++nextLoad_;
  } else {
    m_dictIndex[a.key] = {++nextOrder_, m_dictNpc.size(), m_removals};
    m_dictNpc.push_back({a.key, nullptr, ++nextLoad_, {}, nextOrder_});
  }
  // Kept locally, as nextLoad_ moves on with other spawns while this one waits.
  const std::uint64_t load = nextLoad_;
  // Opens the queue before the first suspension; otherwise messages arriving during the load would
  // find no model and be lost.
  m_reserveMsg[a.key] = {};

  auto result = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated("npc", "Prefabs/" + a.row.prefab, result);
  // Looked up again because the list may have changed during the wait. If the key went away and
  // came back, its entry holds a newer number, say 6 against this spawn's 5, and the entry and
  // queue belong to that spawn, so this one leaves without touching them.
  const Entry* mine = Find(a.key);
  if (!mine || mine->load != load) co_return;  // removed while loading
  if (!result->asset) {
    qv::Log::Warning("npc " + a.key + ": the model Prefabs/" + a.row.prefab +
                     " did not load; its key is released and its held messages dropped");
    // Removing the queue as well lets a later appear message try again; a leftover queue would
    // make SpawnSteps return at its first line.
    Release(a.key);
    co_return;
  }
  qv::Object* group = qv::Object::Find("ObjectGroup");
  // The name "NPC" matters, together with the tag set below: AZ_GetClosestNPC and
  // AZ_GetDistanceWithNPC find models by both.
  qv::Object* model = qv::Assets::Instantiate(result->asset, group, "NPC");
  if (!model) {
    Release(a.key);
    co_return;
  }
  model->SetPosition(spawn);
  model->SetRotation(qv::Quat::Euler(0, a.rotation, 0));
  model->SetLocalScale(qv::Vec3::One() * a.row.scale);
  model->SetTag("Object");
  // A prefab may bring its own NPC_Object; one is added only when it is missing.
  auto* npc = model->GetComponent<NPC_Object>();
  if (!npc) npc = model->AddComponent<NPC_Object>();
  npc->m_KeyID = a.key;
  npc->m_Id = a.row.id;
  npc->m_NPCInfo = a.row;
  npc->m_Alliance = a.alliance;
  npc->m_Functions = a.functions;
  npc->AZ_SetNPCHp(a.curHP, 0, false, {}, true);
  npc->AZ_SetPosition(spawn);
  if (a.regen) {
    npc->StartSequence(npc->AZ_OnWhiteEft(1.5f), "AZ_OnWhiteEft");
    qv::Asset fx = Global::LoadPrefab("npc", "Effects/FX_NPC_Regeneration");
    qv::Object* target = model->FindChild("Target");
    // Hangs the effect on the model's "Target" child, or on the model itself when there is none.
    if (qv::Object* effect = fx ? qv::Assets::Instantiate(fx, target ? target : model) : nullptr) {
      effect->SetLocalPosition({});
      effect->SetLocalScale(qv::Vec3::One());
      qv::Object::Destroy(effect, 3);
    }
  }
  // Must come before the replay, since the replayed handlers reach the model through Placed.
  if (Entry* e = Find(a.key)) e->npc = model;
  qv::Transcript::Emit("npc", a.key + " " + npc->DisplayName() + " appears");
  std::vector<std::function<void()>> replay;
  if (auto it = m_reserveMsg.find(a.key); it != m_reserveMsg.end()) {
    // The queue is taken out and erased before any action runs. Were it still there, Reserve would
    // queue each message again instead of letting it act. The local copy also keeps the loop valid
    // if an action releases the key.
    replay = std::move(it->second.actions);
    m_reserveMsg.erase(it);
  }
  for (const auto& action : replay) action();
  co_await qv::NextFrame{};
}

// ---- Removal --------------------------------------------------------------------------------

void NPC_Manager::AZ_OnDisappearNPC(const qv::JsonPtr& payload) {
  qv::net::Payload p("npcdisappear", Of(payload));
  const std::string key = p.String("keyId");
  Entry* e = key.empty() ? nullptr : Find(key);
  if (!e) return;
  if (qv::Object* o = e->npc.get()) {
    if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_KeyID == key) qv::Object::Destroy(o);
    qv::Transcript::Emit("npc", key + " gone");
  }
  // Comes before Release, which erases the entry that e points to.
  CancelLoad(*e);
  Release(key);
}

void NPC_Manager::AZ_RemoveAll() {
  for (Entry& e : m_dictNpc) {
    if (qv::Object* o = e.npc.get()) {
      qv::Object::Destroy(o);
      qv::Transcript::Emit("npc", e.key + " gone");
    }
    CancelLoad(e);
  }
  // The list and the index are cleared together, so no remembered place is left over. The order,
  // load and removal counters run on, so numbers from before the clearing are not handed out
  // again.
  m_dictNpc.clear();
  m_dictIndex.clear();
  m_reserveMsg.clear();
}

// ---- Actions and states ---------------------------------------------------------------------

void NPC_Manager::AZ_OnActionNPC(const qv::JsonPtr& payload) {
  const qv::Json& data = Of(payload);
  // Checked by hand because indexing a const json object with an absent key is undefined. A
  // malformed message yields an empty key, which no spawn ever uses, so it ends at the Placed
  // test.
  const std::string key = data.is_object() && data.contains("keyId") && data["keyId"].is_string()
                              ? data["keyId"].get<std::string>()
                              : std::string();
  if (Reserve(key, &NPC_Manager::AZ_OnActionNPC, payload)) return;
  NPC_Object* npc = Placed(key);
  if (!npc) return;
  npc->AZ_OnAction(qv::net::ReadNpcAction(data));
}

void NPC_Manager::AZ_OnNpcState(const qv::JsonPtr& payload) {
  qv::net::Payload p("npcstate", Of(payload));
  const std::string key = p.String("keyId");
  // Holds the message before its type is read, so a "broadcast" for a loading key waits too, along
  // with its quest checks.
  if (Reserve(key, &NPC_Manager::AZ_OnNpcState, payload)) return;
  const std::string type = p.String("type");
  if (type == "area") {
    const std::string state = p.OptString("state");
    const std::string attacker = p.OptString("attacker");
    const int alliance = p.OptInt("alliance");
    const int curhp = NonNegative(p.OptInt64("curhp"));
    const int damage = p.OptInt("damage");
    const bool critical = p.OptBool("critical");
    NPC_Object* npc = Placed(key);
    // Tested after all fields are read, so a message with a bad field changes nothing on the NPC.
    if (!p || !npc) return;
    npc->AZ_OnState(state, attacker, curhp);
    npc->AZ_SetNPCHp(curhp, damage, critical, attacker, false);
    // Set last: the two calls above still run with the former alliance.
    npc->m_Alliance = alliance;
  } else if (type == "broadcast") {
    // This form does not need a placed model: the raid panel and the quest checks work from the
    // message alone, and just the alliance change looks for the NPC.
    const int id = p.OptInt("id");
    const int maxhp = p.OptInt("maxhp");
    const int curhp = NonNegative(p.OptInt64("curhp"));
    const int alliance = p.OptInt("alliance");
    const std::string state = p.OptString("state");
    if (!p) return;
    if (id == kRaidKeeperId) {
      if (qv::Object* raid = qv::Object::Find("Canvas_InGame/Trinium_Accrue");
          raid && raid->activeInHierarchy())
        raid->SendMessage("AZ_NetRev_KeeperHP", qv::ShareJson(qv::Json{{"MaxHP", maxhp}, {"CurHP", curhp}}));
      if (NPC_Object* keeper = Placed(key)) keeper->m_Alliance = alliance;
    }
    if (state == "arrive") {
      npc_links::QuestProgressCheck("ArrivalNPC", id, 0, 1);
      npc_links::QuestProgressCheckQuestFaild("ArrivalNPC", id);
    }
  }
}

void NPC_Manager::AZ_OnNPCknuckback(const std::string& keyId, const qv::Json& targetPos, float speed,
                                    float knockdown, float knuckback, float airborne) {
  qv::net::Payload p("AZ_OnNPCknuckback.targetPos", targetPos);
  const qv::Vec3 target = ReadVec(p);
  if (!p) return;
  // There is no Reserve here, so a push for a key whose model is still loading has no effect.
  if (NPC_Object* npc = Placed(keyId)) npc->AZ_Setknuckback(target, speed, knockdown, knuckback, airborne);
}

// ---- Quest control --------------------------------------------------------------------------

void NPC_Manager::AZ_ControlNpc(const std::string& command, int targetId, const std::string& region) {
  std::string targetKey;
  if (targetId == 1) {
    if (npc_links::LocalPlayer()) targetKey = npc_links::CharacterKey(npc_links::LocalPlayer());
  } else if (targetId > 1) {
    for (const Entry& e : m_dictNpc) {
      qv::Object* o = e.npc.get();
      auto* npc = o ? o->GetComponent<NPC_Object>() : nullptr;
      if (npc && npc->m_Id == targetId) {
        targetKey = npc->m_KeyID;
        break;
      }
    }
  }
  for (const Entry& e : m_dictNpc) {
    qv::Object* o = e.npc.get();
    auto* npc = o ? o->GetComponent<NPC_Object>() : nullptr;
    // Leaves out every NPC with the target's id, not just the target: for targetId 500 and NPCs
    // 500, 500 and 612, the first is the target and only 612 gets a request.
    if (!npc || npc->m_Id == targetId) continue;
    if (region == "All" || (npc->m_NPCInfo && npc->m_NPCInfo->region == region))
      ClientSocket::GetInstance()->ReqControlNpc(command, npc->m_KeyID, targetKey);
  }
}

// ---- Look-ups -------------------------------------------------------------------------------

qv::Object* NPC_Manager::AZ_GetNPCGameObjectFromID(int npcId) const {
  qv::Object* player = npc_links::LocalPlayer();
  qv::Object* best = nullptr;
  float bestDistance = kFarAway;
  for (const Entry& e : m_dictNpc) {
    qv::Object* o = e.npc.get();
    auto* npc = o ? o->GetComponent<NPC_Object>() : nullptr;
    if (!npc || !npc->m_Live || npc->function() == "Obstacle") continue;
    // An npcId of 0 or less accepts any id.
    if (npcId > 0 && npc->m_Id != npcId) continue;
    // Without a local player every distance is 0, and the strict comparison then keeps the first
    // match in list order. Ties go to the earlier entry in the same way: distances 12, 7, 7 pick
    // the second.
    const float d = player ? qv::Vec3::Distance(player->position(), o->position()) : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = o;
    }
  }
  return best;
}

qv::Object* NPC_Manager::AZ_GetNPCGameObjectFromKeyID(const std::string& keyId) const {
  // A placed model carries its entry's key (both are set when it is placed), so the key's entry
  // is the only one that can answer.
  const Entry* e = Find(keyId);
  qv::Object* o = e ? e->npc.get() : nullptr;
  auto* npc = o ? o->GetComponent<NPC_Object>() : nullptr;
  // An NPC whose m_Live is off gives null here, although Placed still returns it while its entry
  // exists.
  return npc && npc->m_Live && npc->m_KeyID == keyId ? o : nullptr;
}

// Returns the table id of the nearest match, or 0 for none. It goes through the tagged objects
// rather than m_dictNpc and, unlike AZ_GetNPCGameObjectFromID, does not test m_Live.
int NPC_Manager::AZ_GetClosestNPC(const std::string& npcType) const {
  qv::Object* player = npc_links::LocalPlayer();
  int best = 0;
  float bestDistance = kFarAway;
  for (qv::Object* o : qv::Object::FindAllWithTag("Object")) {
    if (o->name() != "NPC") continue;
    auto* npc = o->GetComponent<NPC_Object>();
    if (!npc || !npc->m_NPCInfo || npc->m_NPCInfo->type != npcType || npc->function() == "Obstacle") continue;
    const float d = player ? qv::Vec3::Distance(player->position(), o->position()) : 0;
    if (d < bestDistance) {
      bestDistance = d;
      best = npc->m_Id;
    }
  }
  return best;
}

// Measures to the first NPC with the id in tag order, which need not be the nearest. Callers must
// check for -1, returned for a null fromObject or no match, before using the result as a distance.
float NPC_Manager::AZ_GetDistanceWithNPC(const qv::Object* fromObject, int npcId) const {
  if (!fromObject) return -1;
  for (qv::Object* o : qv::Object::FindAllWithTag("Object")) {
    if (o->name() != "NPC") continue;
    if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_Id == npcId)
      return qv::Vec3::Distance(fromObject->position(), o->position());
  }
  return -1;
}

// ---- Widgets of all NPCs --------------------------------------------------------------------

void NPC_Manager::AZ_UpdateQuestMark() {
  // Entries still loading have no model yet and are passed over, here and in the two methods
  // below.
  for (const Entry& e : m_dictNpc)
    if (qv::Object* o = e.npc.get())
      if (auto* npc = o->GetComponent<NPC_Object>()) npc->AZ_CreateQuestMark();
}

void NPC_Manager::AZ_HideNPCInfo() {
  for (const Entry& e : m_dictNpc)
    if (qv::Object* o = e.npc.get())
      if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_hpBar) npc->AZ_HideNPCInfo();
}

void NPC_Manager::AZ_HideHPBar() {
  // NPCs without an m_hpBar are skipped, as there is nothing to hide.
  for (const Entry& e : m_dictNpc)
    if (qv::Object* o = e.npc.get())
      if (auto* npc = o->GetComponent<NPC_Object>(); npc && npc->m_hpBar) npc->HideHpBar();
}
