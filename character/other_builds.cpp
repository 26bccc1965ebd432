// Character_Manager: building other players from "appear" and "transform", and the battle
// characters of the duel and brawl maps.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>

#include "character/armor_equip.h"
#include "character/auto/character_auto_combat.h"
#include "character/character_basic_info.h"
#include "character/character_control.h"
#include "character/character_manager.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "character/summon_capsule.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/component_registry.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;

// The bundle that LoadBuildModel, the battle characters and the capsule load from.
constexpr const char* kCharacterBundle = "character";
constexpr const char* kCapsuleModel = "Prefabs/Unit_Hum_CapsuleA01";
// The local player's capsule has its own name: the automatic-combat button stays still while it runs.
constexpr const char* kCapsuleName = "OtherTransformCapsule";
constexpr const char* kMyCapsuleName = "MyTransformCapsule";
constexpr const char* kDwellTimer = "UIMechani_DwellTime";
// Height above the character's position at which the capsule starts.
constexpr float kCapsuleDrop = 20;
// Seconds between the capsule's appearance and the exchange of the models.
constexpr float kCapsuleWait = 3.5f;
// How far from the local player's position a point of the navigation mesh is searched for.
constexpr float kSnapToMesh = 100;
constexpr int kDwellSeconds = 600;
constexpr std::size_t kMaxSkills = 256;
constexpr int kDuelMap = 500200;
constexpr int kBrawlMap = 500300;
constexpr qv::Vec3 kDuelSpawn{102.89f, 39.73f, 101.91f};
constexpr qv::Vec3 kBrawlCentre{96.44f, 39.59f, 99.57f};
// Largest offset from the centre on x and on z, so brawl characters start at x from about 71.44 to
// 121.44 and z from about 74.57 to 124.57.
constexpr float kBrawlSpread = 25;

const Json& Data(const qv::JsonPtr& p) {
  // The null value is static because a reference to it is returned. For a real payload the
  // reference is good only while the caller holds its pointer, which the handlers do through their
  // by-value parameter.
  static const Json kNull;
  return p ? *p : kNull;
}

qv::Vec3 ReadPoint(Payload p) {
  return {p.Float("x"), p.Float("y"), p.Float("z")};
}

// One equipment entry of the push; absent or null reads as the empty default.
void ReadEquip(Payload& equipment, const char* key, int position, bool withLevel, int nullGrade,
               CharacterBasicInfo& info) {
  // An item is stored even when the entry is absent, so the slot is never null. The nullGrade
  // value counts only in that case: a missing "chest" has grade 1, a missing "weapon" grade 0,
  // while a present entry brings its own.
  auto item = std::make_shared<MyItemInfo>();
  item->Grade = nullGrade;
  if (std::optional<Payload> e = equipment.OptObject(key)) {
    item->ID = e->Int("id");
    item->Grade = e->Int("grade");
    if (withLevel) item->Level = e->Int("level");
  }
  info.Equipments[static_cast<std::size_t>(position)] = std::move(item);
}

// What "appear" and "transform" say about the character's look.
struct PushedCharacter {
  std::string key;
  std::string userId;
  // Shared, because the dressing sequence goes on using it after the handler that read it has
  // ended.
  std::shared_ptr<CharacterBasicInfo> info;
  qv::Vec3 position;
  int hp = 0;
  int maxHp = 0;
  int transformId = 0;
  int alliance = 0;
};

// Read faults are collected in p and not returned, so a result may be half filled. Callers have to
// test p before they act on it.
PushedCharacter ReadCharacter(Payload& p, bool withPetAndBack) {
  PushedCharacter out;
  out.key = p.String("keyId");
  out.userId = p.String("id");
  Payload ch = p.Object("character");
  auto info = std::make_shared<CharacterBasicInfo>();
  // Slots that the push does not mention get an empty item, which is why later code can read an id
  // from a slot without a null check.
  for (auto& slot : info->Equipments) slot = std::make_shared<MyItemInfo>();
  info->CharName = ch.String("name");
  info->Class = ch.Int("class");
  info->Sex = ch.Int("sex");
  info->FaceNo = ch.Int("face");
  info->HairNo = ch.Int("hair");
  info->SkinColor = Color32::FromWire(ch.Int64("skinColor"));
  info->HairColor = Color32::FromWire(ch.Int64("hairColor"));
  out.position = ReadPoint(ch.Object("position"));
  Payload equipment = ch.Object("equipment");
  ReadEquip(equipment, "chest", 1, false, 1, *info);
  ReadEquip(equipment, "pants", 4, false, 1, *info);
  ReadEquip(equipment, "gloves", 2, false, 1, *info);
  ReadEquip(equipment, "legs", 3, false, 1, *info);
  ReadEquip(equipment, "shoulder", 5, false, 1, *info);
  ReadEquip(equipment, "weapon", 6, true, 0, *info);
  // "appear" reads these two slots; "transform" does not, so there they stay the empty items from
  // above.
  if (withPetAndBack) {
    ReadEquip(equipment, "pet", 16, true, 0, *info);
    ReadEquip(equipment, "back", 13, true, 0, *info);
  }
  out.hp = ch.Int("hp");
  out.maxHp = ch.Int("maxhp");
  out.alliance = ch.Int("alliance");
  info->KeyID = out.key;
  info->UserID = out.userId;
  info->Alliance = out.alliance;
  info->CurHP = static_cast<float>(out.hp);
  info->MaxHP = static_cast<float>(out.maxHp);
  out.info = std::move(info);
  return out;
}

// Null stands for the human form, a table that is not there and an unknown id alike. Both handlers
// answer null by setting transformId to 0, so a nonzero id guarantees a record from then on.
const TransformTableInfo* TransformRecord(int transformId) {
  if (transformId <= 0) return nullptr;
  const Table_Transform* table = TableInfo::Transform();
  return table ? table->Item(transformId) : nullptr;
}

// The range guards two decisions that must agree: which model HumanModel names and whether
// AZ_CreateCharacterModel is started on it.
bool Dressable(const CharacterBasicInfo& info) {
  return info.Class >= 1 && info.Class <= 3;
}

// The human model of the look; a class the game lacks stands in the first class's model, undressed.
std::string HumanModel(const CharacterBasicInfo& info) {
  return "Prefabs/" + Global::MakeShortcutName(info.Sex, Dressable(info) ? info.Class : 1);
}

void CopyWeapon(Character_Object& c, const CharacterBasicInfo& info) {
  // Slot 6 is where ReadEquip puts the weapon. The pushes always fill it, but a battle snapshot
  // may hold null there. Intension is not read from the pushes, so for them it is the item's
  // default.
  const MyItemInfoPtr& weapon = info.Equipments[6];
  c.m_WeaponItemID = weapon ? weapon->ID : 0;
  c.m_WeaponItemGrade = weapon ? weapon->Grade : 0;
  c.m_WeaponItemLevel = weapon ? weapon->Level : 0;
  c.m_WeaponItemIntension = weapon ? weapon->Intension : 0;
}

// Takes a copy of the values, so it must run after the character's fields are set.
void FillOverlay(Character_UI& ui, const Character_Object& c) {
  ui.m_KeyID = c.m_KeyID;
  ui.m_CharName = c.m_CharName;
  ui.m_Alliance = c.m_Alliance;
  ui.m_CurHP = c.m_CurHP;
  ui.m_MaxHP = c.m_MaxHP;
}

// The character, its network copy and its overlay, from the push.
Character_Object* AddCharacterParts(qv::Object& obj, const PushedCharacter& pushed, int transformId) {
  // The transformId is passed separately because the handler may have reset it to 0 for an id the
  // table lacks.
  auto* c = obj.AddComponent<Character_Object>();
  c->m_KeyID = pushed.key;
  c->m_UserID = pushed.userId;
  c->m_CharName = pushed.info->CharName;
  c->m_CurHP = pushed.hp;
  c->m_MaxHP = pushed.maxHp;
  CopyWeapon(*c, *pushed.info);
  c->m_Class = pushed.info->Class;
  c->m_TransformID = transformId;
  c->m_Alliance = pushed.alliance;
  obj.AddComponent<Character_Network>()->m_KeyID = pushed.key;
  FillOverlay(*obj.AddComponent<Character_UI>(), *c);
  return c;
}

void DestroyCharactersOf(const std::string& key, const qv::Object* keep) {
  // The search goes by tag, so an object is found only once Hang has run on it. A null keep spares
  // none of the key's objects.
  for (qv::Object* obj : qv::Object::FindAllWithTag(Character_Manager::kObjectTag)) {
    auto* c = obj->GetComponent<Character_Object>();
    if (c && c->m_KeyID == key && obj != keep) qv::Object::Destroy(obj);
  }
}

void Hang(qv::Object& obj, std::string_view name) {
  obj.SetTag(std::string(Character_Manager::kObjectTag));
  obj.SetName(std::string(name));
  if (qv::Object* group = qv::Object::Find(Character_Manager::kObjectGroup)) obj.SetParent(group, true);
}

}  // namespace

// ---- Shared pieces ----

void Character_Manager::AddBodyVolume(qv::Object& obj) {
  // The collider is a trigger and the body is kinematic without gravity, so the object is moved by
  // code and not by the physics simulation. The centre lies one unit above the object's origin.
  auto* capsule = obj.AddComponent<qv::CapsuleCollider>();
  capsule->SetRadius(kCapsuleRadius);
  capsule->SetHeight(kCapsuleHeight);
  capsule->SetCenter({0, 1, 0});
  capsule->SetTrigger(true);
  auto* body = obj.AddComponent<qv::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
}

// The strings are taken by value because the sequence outlives the call expression, and references
// to the caller's temporaries would dangle after the first wait. An empty result tells the caller
// to stop at once.
qv::Sequence<qv::Ref<qv::Object>> Character_Manager::LoadBuildModel(std::string key, std::uint64_t generation,
                                                                    std::string modelPath, std::string what,
                                                                    std::string name) {
  auto load = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated(kCharacterBundle, modelPath, load);
  // Another build may have taken the key during the load. The outdated one leaves before it
  // creates an object and does not touch the reservation, which now belongs to the newer build.
  if (!BuildCurrent(key, generation)) co_return qv::Ref<qv::Object>();
  qv::Object* obj = load->asset ? qv::Assets::Instantiate(load->asset, nullptr, std::move(name)) : nullptr;
  if (!obj) {
    // A missing asset and a failed instantiation both end here, and the build is given up under
    // its key.
    FailBuild(key, what + ": the character bundle has no model \"" + modelPath + "\" that builds");
    co_return qv::Ref<qv::Object>();
  }
  co_return qv::Ref<qv::Object>(obj);
}

// ---- appear ----

qv::Sequence<> Character_Manager::AZ_OnAppear(qv::JsonPtr payload) {
  Payload p("appear", Data(payload));
  if (!p.ExpectObject()) co_return;
  const std::string key = p.String("keyId");
  // The fault test comes first, since the key means nothing without it. The local player's own
  // character is not built from "appear".
  if (!p || key == PlayerInfo::keyId) co_return;
  if (IsReserved(key)) co_return;  // the running build wins
  CharState state = CharState::Idle;
  // An absent state means Idle, while a name that is not known gives None.
  if (p.Has("charState")) state = CharStateFromName(p.OptString("charState")).value_or(CharState::None);
  PushedCharacter pushed = ReadCharacter(p, true);
  // Uses a second reader whose faults are not tested, so a bad transformId does not discard the
  // push the way a fault in p does.
  int transformId = Payload("appear", Data(payload)).Object("character").OptInt("transformId");
  if (!p) co_return;
  otherCharAsked_.erase(key);
  const TransformTableInfo* record = TransformRecord(transformId);
  if (!record) transformId = 0;  // a form the table lacks: the human form
  const bool riding = record && record->type == "vehicle";
  // A rider keeps the human model and also its transformId, which RideVehicle needs below. When
  // human is false the id is nonzero, so record is not null where its prefab is read.
  const bool human = transformId == 0 || riding;
  const std::string modelPath = human ? HumanModel(*pushed.info) : "Prefabs/" + record->prefab;

  // The key is reserved before the first wait, so that a second "appear" for it during the load
  // meets the IsReserved test above.
  const std::uint64_t generation = ReserveBuild(key);
  DestroyCharactersOf(key, nullptr);
  const qv::Ref<qv::Object> built =
      co_await LoadBuildModel(key, generation, modelPath, "appear", std::string(kOtherCharacter));
  qv::Object* obj = built.get();
  if (!obj) co_return;
  obj->SetPosition(pushed.position);
  obj->SetLocalRotation(qv::Quat());
  // Dressing runs as a sequence of its own and is not awaited, so the components below are added
  // without waiting for it to finish.
  if (human && Dressable(*pushed.info))
    StartSequence(AZ_CreateCharacterModel(qv::Ref<qv::Object>(obj), pushed.info));

  Character_Object* c = AddCharacterParts(*obj, pushed, transformId);
  obj->AddComponent<Character_DecalEft>();
  if (const int petId = pushed.info->Equipments[16]->ID; petId != 0) PlacePet(*c, petId);
  if (transformId != 0) PaintEyeColor(*obj, pushed.alliance);
  Hang(*obj, kOtherCharacter);
  AddBodyVolume(*obj);
  // The load may have taken several frames in which another object with this key could appear. The
  // new object already carries the tag, so it has to be named as the one to keep.
  DestroyCharactersOf(key, obj);
  c->AZ_SetCharacterState(state);
  if (riding) {
    if (auto* armor = obj->GetComponentInChildren<ArmorEquip>(true)) armor->RideVehicle(transformId);
  }
  // Comes last, so the key stays reserved until the object is complete.
  FinishBuild(key);
}

// ---- transform ----

namespace {

// Up to four integers of an array member into out (missing entries stay 0).
void ReadFour(Payload& owner, const char* member, std::array<int, 4>& out) {
  std::size_t i = 0;
  for (Payload e : owner.Array(member, out.size())) {
    std::optional<int> v = qv::AsInt(e.json());
    if (!v) {
      // The first entry that is no integer faults the owner and ends the read. Entries already
      // copied stay in out, but the handler drops the whole push when it sees the fault.
      owner.Fault(member, "array of integers");
      return;
    }
    out[i++] = *v;
  }
}

// The local player's skills and slots as the "transform" push carries them.
struct PushedSkills {
  std::vector<MySkillInfo> skills;
  MySkillSlot slots;
};

PushedSkills ReadSkills(Payload& p) {
  PushedSkills out;
  Payload ch = p.Object("character");
  for (Payload s : ch.Array("skills", kMaxSkills)) {
    MySkillInfo skill;
    skill.SkillID = s.Int("id");
    skill.SkillLevel = s.Int("level");
    skill.CoolTime = -10000;  // every cool-down ready
    if (s.Has("point")) ReadFour(s, "point", skill.Points);
    out.skills.push_back(skill);
  }
  // In this push "skillSlot" stands beside "character", whereas the "initchar" reply carries it
  // inside the character.
  Payload slot = p.Object("skillSlot");
  out.slots.basicAttack = slot.Int("basic");
  out.slots.special = slot.Int("special");
  const char* rows[] = {"slot1", "slot2", "slot3"};
  for (std::size_t r = 0; r < 3; ++r) ReadFour(slot, rows[r], out.slots.slots[r]);
  return out;
}

// The local player's screen, camera and quests after the new object is in place.
void AfterLocalTransform(qv::Object& character, const PushedSkills& pushed,
                         const TransformTableInfo* record) {
  // Stored before the messages below, so the skill icons and the player panel refresh with the new
  // values in place. The caller must have set PlayerInfo::TransformId already, as the branches
  // below depend on it.
  PlayerInfo::SkillList = pushed.skills;
  PlayerInfo::SkillSlot = pushed.slots;
  Character_AutoCombat::StopAutoCombat();
  Character_AutoCombat::StopAutoQuest();
  if (ZoneHooks::IsShowDialogBox()) {
    if (qv::Object* dialog = qv::Object::Find("Canvas_InGame/DialogBox"))
      dialog->SendMessage("AZ_OnClick_Skip");
  }
  qv::Object* canvas = qv::screen::InGame();
  if (canvas) canvas->SendMessage("AZ_ShowInGameUI", true);
  if (qv::Object* buttons = qv::Object::Find("Canvas_InGame/ActionBtn"))
    buttons->SendMessage("AZ_EquipSkillIcon");
  if (qv::Object* frame = qv::Object::Find("Canvas_InGame/PlayerInfo"))
    frame->SendMessage("AZ_SetPlayerInfo");
  if (PlayerInfo::TransformId > 0) {
    qv::Asset templ = Global::LoadPrefab("ui", "Prefab/Mechanic_DwellTime");
    if (!templ) {
      qv::Log::Warning("transform: the ui bundle has no \"Prefab/Mechanic_DwellTime\"");
    } else if (canvas) {
      if (qv::Object* timer = qv::Assets::Instantiate(templ, canvas, kDwellTimer)) {
        if (qv::Object* title = timer->FindChild("Title")) {
          if (auto* text = title->GetComponent<qv::Text>()) text->SetText("메카닉 유지 시간");
        }
        // The timer's values are handed over by field name to the component found by its type
        // name, so the keys must match that component's spelling exactly. The duration of 600
        // seconds is ten minutes.
        Json fields = Json::object();
        fields["m_TimeAttackType"] = "MachanicTime";
        fields["m_TransfomrTime"] = kDwellSeconds;
        for (qv::Component* comp : timer->components()) {
          if (comp->TypeName() == "UI_MachanicTime") comp->LoadFields(fields);
        }
      }
    }
  } else if (qv::Object* timer = qv::Object::Find(std::string("Canvas_InGame/") + kDwellTimer)) {
    // Back in human form the timer is found by the name it was given when created, so both places
    // have to use kDwellTimer.
    qv::Object::Destroy(timer);
  }
  // The human form resets the camera to fixed values and binds it to the new object, since the old
  // one is destroyed.
  if (PlayerInfo::TransformId <= 0) {
    Global::CameraParam = 10;
    Global::CameraAngle.x = 30;
    ZoneHooks::SetCamTargetTransform(&character, false);
    ZoneHooks::SetCameraMovingPlayEft(true);
  } else if (record && Global::CameraParam < record->camerazoominmin) {
    // A form only raises the zoom to its minimum: with a minimum of 15, a value of 10 becomes 15
    // and a value of 20 stays.
    Global::CameraParam = record->camerazoominmin;
  }
  ZoneHooks::QuestProgressCheck("Transform", 0, PlayerInfo::TransformId, 1);
}

}  // namespace

qv::Sequence<> Character_Manager::AZ_OnTransform(qv::JsonPtr payload) {
  Payload p("transform", Data(payload));
  if (!p.ExpectObject()) co_return;
  const std::string key = p.String("keyId");
  if (!p) co_return;
  // While a build holds the key the push is kept for a later run with the same payload, where
  // "appear" would drop it. The reference to the manager is checked on that run because the
  // manager may be gone by then.
  if (Defer(key, [self = qv::Ref<Character_Manager>(this), payload] {
        if (self) self->StartSequence(self->AZ_OnTransform(payload), "AZ_OnTransform");
      }))
    co_return;
  PushedCharacter pushed = ReadCharacter(p, false);
  int transformId = p.Int("transformId");
  const bool local = key == PlayerInfo::keyId;
  PushedSkills skills;
  // The skills are read only for the local player, so pushes about others need not carry them.
  // Their faults land in p as well, and the single test below covers both reads.
  if (local) skills = ReadSkills(p);
  if (!p) co_return;
  const TransformTableInfo* record = TransformRecord(transformId);
  if (!record) transformId = 0;  // a form the table lacks: the human form
  const std::string modelPath = transformId != 0 ? "Prefabs/" + record->prefab : HumanModel(*pushed.info);

  const std::uint64_t generation = ReserveBuild(key);
  qv::Vec3 spawn = pushed.position;
  qv::Quat rotation;
  qv::Ref<qv::Object> old;
  // An object already in the scene decides place and rotation; the pushed position serves only
  // when there is none. The old object is held by reference because it may be destroyed during the
  // waits below.
  if (Character_Object* existing = FindCharacter(key)) {
    old = qv::Ref<qv::Object>(existing->object());
    spawn = existing->object()->position();
    rotation = existing->object()->rotation();
  }
  if (local) {
    qv::NavMeshHit hit;
    // Without a mesh point in range the position stays as it was.
    if (qv::NavMesh::SamplePosition(spawn, &hit, kSnapToMesh, qv::NavMesh::kAllAreas)) spawn = hit.position;
  }
  if (transformId != 0) {
    // A missing capsule costs only the effect: a warning is logged, and the wait and the change of
    // model still follow.
    qv::Asset capsuleTempl = Global::LoadPrefab(kCharacterBundle, kCapsuleModel);
    if (!capsuleTempl) {
      qv::Log::Warning(std::string("transform: the character bundle has no \"") + kCapsuleModel + "\"");
    } else if (qv::Object* capsule =
                   qv::Assets::Instantiate(capsuleTempl, nullptr, local ? kMyCapsuleName : kCapsuleName)) {
      capsule->SetPosition(spawn + qv::Vec3{0, kCapsuleDrop, 0});
      capsule->SetRotation(rotation);
      capsule->AddComponent<Object_SummonCapsule>();
      // Without an old object the capsule lands where the push puts the character.
      capsule->SendMessage(old ? "AZ_SetOwnerObject" : "AZ_SetLandingPoint",
                           old ? qv::Value(old) : qv::Value(pushed.position));
    }
    co_await qv::Seconds(kCapsuleWait);
    // A newer build for the key may have started during the wait. The old object is then left
    // alone for that build to deal with.
    if (!BuildCurrent(key, generation)) co_return;
  }
  // The old form stays visible during the capsule's wait and is removed before the new model
  // loads. A return to human form has no wait, so the removal follows at once.
  if (qv::Object* o = old.get()) qv::Object::Destroy(o);
  const qv::Ref<qv::Object> built = co_await LoadBuildModel(
      key, generation, modelPath, "transform", std::string(local ? kMainCharacter : kOtherCharacter));
  qv::Object* obj = built.get();
  if (!obj) co_return;
  obj->SetPosition(spawn);
  obj->SetRotation(rotation);
  if (transformId == 0 && Dressable(*pushed.info))
    StartSequence(AZ_CreateCharacterModel(qv::Ref<qv::Object>(obj), pushed.info));
  AddBodyVolume(*obj);
  AddCharacterParts(*obj, pushed, transformId);  // weapon level and intension follow the push
  if (transformId != 0) PaintEyeColor(*obj, pushed.alliance);
  obj->AddComponent<Character_DecalEft>();
  if (!local) {
    Hang(*obj, kOtherCharacter);
  } else {
    // These globals are set before the control components are added and before
    // AfterLocalTransform, which chooses timer and camera by PlayerInfo::TransformId.
    Global::MainCharObject = qv::Ref<qv::Object>(obj);
    PlayerInfo::TransformId = transformId;
    PlayerInfo::CurHP = pushed.hp;
    PlayerInfo::MaxHP = pushed.maxHp;
    PlayerInfo::Alliance = pushed.alliance;
    obj->AddComponentByType("Character_AutoCombat");
    obj->AddComponentByType("Character_Control");
    Hang(*obj, kMainCharacter);
    AfterLocalTransform(*obj, skills, record);
  }
  FinishBuild(key);
}

// ---- battle characters ----

qv::Sequence<> Character_Manager::AZ_SetBattleCharList() {
  const int map = PlayerInfo::MapID;
  for (const std::shared_ptr<CharacterBasicInfo>& snapshot : Global::BattleCharList) {
    if (!snapshot) continue;
    // Outside the brawl map the snapshots share this one point; in the brawl each gets its own
    // random offset.
    qv::Vec3 point = kDuelSpawn;
    if (map == kBrawlMap) {
      point = {kBrawlCentre.x + qv::Random::Range(-kBrawlSpread, kBrawlSpread), kBrawlCentre.y,
               kBrawlCentre.z + qv::Random::Range(-kBrawlSpread, kBrawlSpread)};
    }
    StartSequence(AZ_CreateBattleChar(snapshot, point), "AZ_CreateBattleChar");
  }
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  co_await qv::EndOfFrame{};
  // On other maps there is no match screen, so the sequence ends without starting one.
  const char* screen = map == kDuelMap    ? "Canvas_InGame/VS_Mode"
                       : map == kBrawlMap ? "Canvas_InGame/UI_PVP_Ranking"
                                          : nullptr;
  if (!screen) co_return;
  // The match screen's own sequence runs on its object; it starts now, at the end of this frame.
  qv::SendAt(screen, "AZ_ClientStart");
}

qv::Sequence<> Character_Manager::AZ_CreateBattleChar(std::shared_ptr<CharacterBasicInfo> info,
                                                      qv::Vec3 position) {
  if (!info) co_return;
  auto load = std::make_shared<Global::PrefabLoad>();
  // Battle characters are built in human form, which is why the transform id is set to 0 below.
  const std::string modelPath = HumanModel(*info);
  // No key is reserved for these builds, so the load is called directly and a failure leaves only
  // the log line.
  co_await Global::LoadPrefabGated(kCharacterBundle, modelPath, load);
  if (!load->asset) {
    qv::Log::Warning("battle character: the character bundle has no model \"" + modelPath + "\"");
    co_return;
  }
  qv::Object* obj = qv::Assets::Instantiate(load->asset, nullptr, std::string(kOtherCharacter));
  if (!obj) co_return;
  obj->SetPosition(position);
  obj->SetLocalRotation(qv::Quat());
  if (Dressable(*info)) StartSequence(AZ_CreateCharacterModel(qv::Ref<qv::Object>(obj), info));
  auto* c = obj->AddComponent<Character_Object>();
  c->m_KeyID = info->KeyID;
  c->m_UserID = info->UserID;
  c->m_CharName = info->CharName;
  // The cast drops a fraction: 99.7 becomes 99.
  c->m_CurHP = static_cast<int>(info->CurHP);
  c->m_MaxHP = static_cast<int>(info->MaxHP);
  CopyWeapon(*c, *info);  // a snapshot without a weapon entry has no weapon
  c->m_Class = info->Class;
  c->m_Alliance = info->Alliance;
  c->m_TransformID = 0;
  // The slots are copied before Character_AI is added, so they are in place when that component
  // comes in.
  c->SkillSlot = info->SkillSlot;
  FillOverlay(*obj->AddComponent<Character_UI>(), *c);
  obj->AddComponent<Character_DecalEft>();
  obj->AddComponentByType("Character_AI");
  Hang(*obj, kOtherCharacter);
  AddBodyVolume(*obj);
  co_await qv::NextFrame{};
}
