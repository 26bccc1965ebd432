// Character_Manager: the pushes about the player characters of the zone, the overlay templates, and
// the builds of other players ("appear", "transform") and battle characters.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/render/renderer.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "settings/auto_options.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;

// The text stored under this id is used as a pattern that takes two names: the attacker first,
// then the character that died.
constexpr int kKillNoticeText = 72069;
// Limit passed to the read of the "buff" array in a status push.
constexpr std::size_t kMaxBuffs = 64;
constexpr const char* kUiBundle = "ui";

// Gives a reference in either case: the pushed document, or one shared null value when the pointer
// is empty, so a handler can build its Payload without testing the pointer first. The reference to
// a real document is only good while the caller holds the payload.
const Json& Data(const qv::JsonPtr& p) {
  static const Json kNull;
  return p ? *p : kNull;
}

qv::Vec3 ReadPoint(Payload p) {
  return {p.Float("x"), p.Float("y"), p.Float("z")};
}

}  // namespace

// Binds the push names to their handlers. Most handlers keep one order: read the fields, return if
// the payload turned bad, offer the work to Defer, and only then touch characters or PlayerInfo.
// When Defer takes the work, the handler returns at once, and the stored callback later runs the
// same handler again from the top with the same payload. Side effects therefore belong after the
// Defer call, or they would happen twice.
void Character_Manager::OtherCharacterMethods(qv::MethodTable<Character_Manager>& m) {
  m.Add<&Character_Manager::AZ_OnAppear>("AZ_OnAppear");
  m.Add<&Character_Manager::AZ_OnDisappear>("AZ_OnDisappear");
  m.Add<&Character_Manager::AZ_RemoveAll>("AZ_RemoveAll");
  m.Add<&Character_Manager::AZ_OnTransform>("AZ_OnTransform");
  m.Add<&Character_Manager::AZ_OnRide>("AZ_OnRide");
  m.Add<&Character_Manager::AZ_OnImmortal>("AZ_OnImmortal");
  // The push name differs from the method here: "AZ_OnAction" reaches the wrapper that unpacks the
  // record, which then calls the typed AZ_OnAction.
  m.Add<&Character_Manager::AZ_OnActionRecord>("AZ_OnAction");
  m.Add<&Character_Manager::AZ_OnActionControl>("AZ_OnActionControl");
  m.Add<&Character_Manager::AZ_OnAttacked>("AZ_OnAttacked");
  m.Add<&Character_Manager::AZ_OnStatus>("AZ_OnStatus");
  m.Add<&Character_Manager::AZ_OnCharacterDie>("AZ_OnCharacterDie");
  m.Add<&Character_Manager::AZ_OnCharacterInventory>("AZ_OnCharacterInventory");
  m.Add<&Character_Manager::AZ_SetBattleCharList>("AZ_SetBattleCharList");
}

// ---- Overlay templates ----

namespace {
// The store is a function-local static, created on first use and shared by all managers, so the
// templates do not go away with the manager that loaded them.
Character_Manager::OverlayTemplates& OverlayStore() {
  static Character_Manager::OverlayTemplates store;
  return store;
}
}  // namespace

const Character_Manager::OverlayTemplates& Character_Manager::Overlays() {
  return OverlayStore();
}

// Overwrites the store with empty templates. References handed out by Overlays() stay valid but
// see the emptied fields until Start() loads them again.
void Character_Manager::ResetOverlays() {
  OverlayStore() = {};
}

void Character_Manager::Start() {
  OverlayTemplates& t = OverlayStore();
  t.nameText = Global::LoadPrefab(kUiBundle, "Prefab/NameText");
  t.charHpBar = Global::LoadPrefab(kUiBundle, "Prefab/CharHpBar");
  t.userPopup = Global::LoadPrefab(kUiBundle, "Prefab/User_PopupMenu");
  t.wordBalloon = Global::LoadPrefab(kUiBundle, "Prefab/WordBalloon");
}

// ---- Shared pieces of the builds ----

void Character_Manager::PaintEyeColor(qv::Object& model, int alliance) {
  // An alliance outside the table falls back to entry 0: with four colours, both -1 and 4 are
  // painted with the first one. Entry 0 itself is read without a check, so the table needs at
  // least one colour.
  if (alliance < 0 || alliance >= static_cast<int>(Global::allienceColors.size())) alliance = 0;
  const qv::Color colour = Global::allienceColors[static_cast<std::size_t>(alliance)].ToColor();
  // Works in two passes per renderer: the shared materials are only inspected, and materials() is
  // requested only where one of them has the eye colour property. Null material slots are skipped
  // in both passes.
  for (qv::Renderer* r : model.GetComponentsInChildren<qv::Renderer>(true)) {
    bool any = false;
    for (const qv::MaterialPtr& m : r->sharedMaterials())
      any = any || (m && m->HasColor(ArmorEquip::kEyeColorProperty));
    if (!any) continue;
    for (const qv::MaterialPtr& m : r->materials()) {
      if (m && m->HasColor(ArmorEquip::kEyeColorProperty)) m->SetColor(ArmorEquip::kEyeColorProperty, colour);
    }
  }
}

// Limits requests per key. After an ask at time 10, further asks are dropped until kOtherCharRetry
// has fully passed; an ask at exactly that moment goes through. The time is noted before the
// socket is looked up, so an ask made without a socket also starts the wait.
void Character_Manager::AskOtherChar(const std::string& keyId) {
  const float now = static_cast<float>(qv::Time::time());
  auto it = otherCharAsked_.find(keyId);
  if (it != otherCharAsked_.end() && now - it->second < kOtherCharRetry) return;
  otherCharAsked_[keyId] = now;
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqOtherChar(keyId);
}

// Reserves the key and gives the build a number of its own. The caller keeps that number and
// passes it to BuildCurrent to learn whether its build still counts.
std::uint64_t Character_Manager::ReserveBuild(const std::string& key) {
  Reserve(key);
  const std::uint64_t generation = ++nextBuild_;
  buildGeneration_[key] = generation;
  return generation;
}

// True only while the key is reserved and the number is the latest one given for it. If build 7 is
// cancelled and the same key is reserved again as build 8, the holder of 7 gets false even though
// the key is reserved.
bool Character_Manager::BuildCurrent(const std::string& key, std::uint64_t generation) const {
  auto it = buildGeneration_.find(key);
  return it != buildGeneration_.end() && it->second == generation && IsReserved(key);
}

// Ends a build that succeeded. The generation is erased before Release, so anything that runs
// during the release already sees the build as over.
void Character_Manager::FinishBuild(const std::string& key) {
  buildGeneration_.erase(key);
  Release(key);
}

// Ends a build that did not succeed: same order as FinishBuild, but the reservation goes through
// Drop, which also receives the reason.
void Character_Manager::FailBuild(const std::string& key, const std::string& why) {
  buildGeneration_.erase(key);
  Drop(key, why);
}

// ---- Pushes ----

void Character_Manager::AZ_OnActionRecord(qv::RecordPtr act) {
  // As gives null when the record is of another type; such a push is logged and otherwise ignored.
  if (const PACKET_ACTION* a = act.As<PACKET_ACTION>()) {
    AZ_OnAction(*a);
  } else {
    qv::Log::Warning("AZ_OnAction: the argument is not an action record");
  }
}

void Character_Manager::AZ_OnDisappear(const qv::JsonPtr& payload) {
  Payload p("disappear", Data(payload));
  const std::string key = p.String("keyId");
  if (!p) return;
  // The callback holds a qv::Ref and tests it before use, because the manager may be gone by the
  // time the deferred work runs.
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnDisappear(payload);
      }))
    return;
  if (Character_Object* c = FindCharacter(key)) qv::Object::Destroy(c->object());
}

// Clears the zone of other players in two steps: the tagged objects that already exist, then the
// builds still under way. The local player's object and build are both kept.
void Character_Manager::AZ_RemoveAll() {
  for (qv::Object* obj : qv::Object::FindAllWithTag(kObjectTag)) {
    auto* c = obj->GetComponent<Character_Object>();
    if (c && c->m_KeyID != PlayerInfo::keyId) qv::Object::Destroy(obj);
  }
  // A player of the phase being left must not appear in the next one.
  std::vector<std::string> building;
  // The keys are copied out first because FailBuild erases from buildGeneration_, which would
  // invalidate the iterator of this loop.
  for (const auto& [key, generation] : buildGeneration_) {
    if (key != PlayerInfo::keyId) building.push_back(key);
  }
  for (const std::string& key : building) FailBuild(key, "remove-all cancelled the build of \"" + key + "\"");
  // With the request times forgotten, the next AskOtherChar for any key is sent without waiting.
  otherCharAsked_.clear();
}

void Character_Manager::AZ_OnRide(const qv::JsonPtr& payload) {
  Payload p("ride", Data(payload));
  const std::string key = p.String("keyId");
  const int transformId = p.Int("transformId");
  const bool instant = p.Bool("instant");
  if (!p) return;
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnRide(payload);
      }))
    return;
  Character_Object* c = FindCharacter(key);
  if (!c) return;
  // The id is stored before AZ_LoadTableInfo runs further down, so that call finds the new
  // transform already in place.
  c->m_TransformID = transformId;
  const bool local = key == PlayerInfo::keyId;
  if (local) PlayerInfo::TransformId = transformId;
  // A character in combat is put back to idle before the vehicle change starts.
  if (c->m_CharState == CharState::Combat) c->AZ_SetCharacterState(CharState::Idle);
  ArmorEquip* armor = c->object()->GetComponentInChildren<ArmorEquip>(true);
  // Zero or a negative id means getting off; a positive id names the transform to ride. The
  // instant flag matters only when getting off.
  if (transformId <= 0) {
    if (armor) armor->GetOffVehicle(instant);
    if (Character_Object* me = LocalCharacter()) me->object()->SendMessage("AZ_SetQuestNPCAction");
  } else if (armor) {
    armor->RideVehicle(transformId);
  }
  c->AZ_LoadTableInfo();
  ZoneHooks::QuestProgressCheck("Ride", 0, 0, 1);
}

void Character_Manager::AZ_OnImmortal(const qv::JsonPtr& payload) {
  Payload p("immortal", Data(payload));
  const std::string key = p.String("keyId");
  const bool immortal = p.Bool("immortal");
  if (!p) return;
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnImmortal(payload);
      }))
    return;
  // Only the local player shows this effect, so a push for anyone else ends here.
  if (key != PlayerInfo::keyId) return;
  if (Character_Object* me = LocalCharacter()) me->object()->SendMessage("AZ_ShowImmortalEft", immortal);
}

void Character_Manager::AZ_OnActionControl(const qv::JsonPtr& payload) {
  Payload p("actioncontrol", Data(payload));
  const std::string key = p.String("keyId");
  const qv::Vec3 target = ReadPoint(p.Object("targetPos"));
  const float speed = p.Float("speed");
  if (!p) return;
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnActionControl(payload);
      }))
    return;
  // The local player is taken from LocalCharacter() and everyone else is looked up by key; a key
  // with no character moves nothing.
  Character_Object* c = key == PlayerInfo::keyId ? LocalCharacter() : FindCharacter(key);
  if (c) c->AZ_SetStartMove(target, speed, true);
}

// Reads the payload in two stages. Type and target are enough to defer or discard the push, so the
// hit fields are required only for the two attack types handled here.
void Character_Manager::AZ_OnAttacked(const qv::JsonPtr& payload) {
  Payload p("skill", Data(payload));
  const std::string type = p.String("type");
  const std::string target = p.String("target");
  if (!p) return;
  if (Defer(target, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnAttacked(payload);
      }))
    return;
  if (type != "npcattack" && type != "charattack") return;  // nothing to show it on
  const std::string attacker = p.String("attacker");
  const std::int64_t hp = p.Int64("targethp");
  const int damage = p.Int("damage");
  const bool critical = p.Bool("critical");
  if (!p) return;
  // An NPC attacker that is not known yet is requested from the server, but the hit is still shown
  // now without waiting for the answer.
  if (type == "npcattack" && !ZoneHooks::FindNpcByKey(attacker)) {
    if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqNpcInfo(attacker);
  }
  // The character UI and PlayerInfo take an int, so the 64-bit value is clamped: -5 becomes 0 and
  // 3000000000 becomes 2147483647. The NPC branch below passes on the unclamped value.
  const int shownHp = static_cast<int>(std::clamp<std::int64_t>(hp, 0, INT32_MAX));
  qv::Object* obj = AttackedObject(target);
  if (!obj) return;
  // The object's name, not the key, decides how the hit is delivered: directly to the UI component
  // for players, as a JSON message for anything else.
  if (obj->name() == kMainCharacter) {
    if (auto* ui = obj->GetComponent<Character_UI>()) ui->OnDamage(shownHp, damage, critical, attacker);
    PlayerInfo::CurHP = shownHp;
    if (qv::Object* frame = qv::screen::InGame("PlayerInfo"); frame && frame->activeInHierarchy())
      frame->SendMessage("AZ_ShowHP");
  } else if (obj->name() == kOtherCharacter) {
    if (auto* ui = obj->GetComponent<Character_UI>()) ui->OnDamage(shownHp, damage, critical, attacker);
  } else {
    Json args = Json::object();
    args["curHp"] = hp;
    args["damage"] = damage;
    args["critical"] = critical;
    args["attackerKeyId"] = attacker;
    args["showHpFont"] = true;
    obj->SendMessage("AZ_SetNPCHp", qv::ShareJson(args));
  }
}

// Returns the first active tagged object, in tag index order, that matches the target, or null.
// The name picks the test: the main character matches by the local key, other characters by the
// carriers list, and NPCs by their combat facts.
qv::Object* Character_Manager::AttackedObject(const std::string& target) {
  const bool local = LocalCharacter() && target == PlayerInfo::keyId;
  // The players carrying the key are those whose first Character_Object is filed under it (an
  // empty key is never filed), so the walk below asks no player object for its components.
  std::vector<const qv::Object*> carriers;
  if (!target.empty()) {
    for (const CharacterKey::Filed& f : CharacterKey::FiledUnder(target)) {
      qv::Component* c = f.component.get();
      // A filed entry whose component no longer exists is skipped.
      if (!c) continue;
      const qv::Object* owner = c->object();
      // Only the object's first Character_Object counts; an object whose second one is filed under
      // the key is not a carrier.
      if (static_cast<qv::Component*>(owner->GetComponent<Character_Object>()) == c)
        carriers.push_back(owner);
    }
  }
  const auto carries = [&target, &carriers](const qv::Object* obj) {
    // An empty target has no filed entries to consult, so here the component is read directly and
    // must have an empty key too.
    if (target.empty()) {
      const auto* c = obj->GetComponent<Character_Object>();
      return c && c->m_KeyID.empty();
    }
    return std::find(carriers.begin(), carriers.end(), obj) != carriers.end();
  };
  for (qv::Object* obj : qv::World::Current()->TagIndex(kObjectTag)) {
    if (!obj->activeInHierarchy()) continue;
    const std::string& name = obj->name();
    if (name == kMainCharacter) {
      if (local) return obj;
    } else if (name == kOtherCharacter) {
      if (carries(obj)) return obj;
    } else if (name == "NPC") {
      const NpcCombatFacts* facts = ZoneHooks::NpcFacts(obj);
      // An NPC without facts is treated as having an empty key, so only an empty target can match
      // it.
      if ((facts ? std::string_view(facts->m_KeyID) : std::string_view()) == target) return obj;
    }
  }
  return nullptr;
}

// Applies new hit points to the character and its UI for any player, then splits: other players
// only update the VS_Mode display, while the local player also updates PlayerInfo, the HUD and the
// buffs.
void Character_Manager::AZ_OnStatus(const qv::JsonPtr& payload) {
  Payload p("status", Data(payload));
  const std::string key = p.String("keyId");
  const int maxHp = p.Int("maxhp");
  const int hp = p.Int("hp");
  if (!p) return;
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnStatus(payload);
      }))
    return;
  Character_Object* c = FindCharacter(key);
  if (!c) return;
  // Kept before the overwrite so a rise can be shown as healing: going from 80 to 100 reports 20,
  // while an equal or lower value reports nothing.
  const int previous = c->m_CurHP;
  c->m_MaxHP = maxHp;
  c->m_CurHP = hp;
  auto* ui = c->object()->GetComponent<Character_UI>();
  if (ui) {
    ui->m_MaxHP = maxHp;
    ui->m_CurHP = hp;
  }
  // Without a "barrier" field the effect is left as it is; absence does not mean false.
  if (p.Has("barrier")) {
    const bool barrier = p.OptBool("barrier");
    if (auto* decal = c->object()->GetComponent<Character_DecalEft>()) decal->AZ_ShowBarrierEft(barrier);
  }
  auto hpArgs = [](int cur, int max) {
    Json args = Json::object();
    args["CurHP"] = cur;
    args["MaxHP"] = max;
    return qv::ShareJson(args);
  };
  if (key != PlayerInfo::keyId) {
    qv::screen::CallInGame("VS_Mode", "AZ_SetOtherHP", hpArgs(hp, maxHp));
    return;
  }
  if (ui && hp > previous) ui->AZ_OnHealCount(hp - previous);
  if (p.Has("damage")) {
    const int damage = p.OptInt("damage");
    if (ui) ui->OnDamage(PlayerInfo::CurHP, damage, false, key);
  }
  // PlayerInfo is updated before the screen calls, since AZ_ShowHP carries no values and the
  // VS_Mode arguments are read from it.
  PlayerInfo::MaxHP = maxHp;
  PlayerInfo::CurHP = hp;
  qv::screen::CallInGame("PlayerInfo", "AZ_ShowHP");
  qv::screen::CallInGame("VS_Mode", "AZ_SetMyHP", hpArgs(PlayerInfo::CurHP, PlayerInfo::MaxHP));
  // Entries are collected in a local list and moved into PlayerInfo only once all of them were
  // read. The hit points set above stay applied even if an entry is bad.
  std::vector<MyBuffInfo> buffs;
  for (Payload b : p.Array("buff", kMaxBuffs))
    buffs.push_back(MyBuffInfo{b.Int("id"), b.Int("value"), qv::DateTime::FromUnixMillis(b.Int64("expire"))});
  if (!p) return;  // a buff entry was bad: the list stays as it was
  PlayerInfo::BuffInfo = std::move(buffs);
  // Options, icons and the automatic buff check run in this order after the new list is in place,
  // so none of them works from the old one.
  PlayerInfo::CalcOptions();
  qv::screen::CallInGame("Buff", "SetBuffIcons");
  AutoOptions::CheckBuff();
}

void Character_Manager::AZ_OnCharacterDie(const qv::JsonPtr& payload) {
  Payload p("characterdie", Data(payload));
  const std::string key = p.String("keyId");
  const std::string name = p.String("name");
  const std::string attackerName = p.OptString("attackerName");
  if (!p) return;
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnCharacterDie(payload);
      }))
    return;
  // The notice needs an attacker name but no character object, so a kill is announced even when
  // the dead player is not found here.
  if (!attackerName.empty()) {
    if (UI_NoticeGroup* channel = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal)) {
      // Names from the server are arguments, never part of the pattern.
      channel->AZ_SetNoticeInfo(1, qv::Format(Texts::Get(kKillNoticeText), {attackerName, name}), "", 0, 0,
                                3.5f, "");
    }
  }
  // The character's death method returns a sequence, which is handed to StartSequence to be run.
  if (Character_Object* c = FindCharacter(key)) StartSequence(c->AZ_OnCharacterDie(), "AZ_OnCharacterDie");
}

// The payload carries no player key; the list is for the local player, so the work is deferred on
// that key, before anything is parsed.
void Character_Manager::AZ_OnCharacterInventory(const qv::JsonPtr& payload) {
  if (Defer(PlayerInfo::keyId, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->AZ_OnCharacterInventory(payload);
      }))
    return;
  Payload p("inventory", Data(payload));
  std::vector<MyItemInfoPtr> items;
  for (Payload item : p.Array("inventory", static_cast<std::size_t>(Global::MAX_INVENTORY_COUNT)))
    items.push_back(CharacterBasicInfo::ReadItem(item));
  if (!p) return;  // a bad record: the inventory stays as it was
  // The list is replaced whole, not merged: items missing from the push are gone, and an empty
  // array empties the inventory.
  PlayerInfo::Inventory = std::move(items);
}
