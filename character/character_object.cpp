/*
 * Drives one character: its state, hits, death and revival, and its movement, dash, flight,
 * turning and slope tilt. Start reads the tables and picks the first state; after that, orders
 * such as a move or a turn mostly set fields, which Update works off step by step each frame, and
 * LateUpdate lays the tilt over the result. m_YawRotation holds the bare heading, m_CurSpeed is
 * zero while standing, and m_Live gates movement and dying. Models face against their forward
 * axis, which explains the minus signs in the heading and dash code. The local player also drives
 * the camera, screens and quest progress.
 */
#include "character/character_object.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "character/armor_equip.h"
#include "character/auto/character_auto_combat.h"
#include "character/canvas_calls.h"
#include "character/character_control.h"
#include "character/character_parts.h"
#include "character/zone_hooks.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/smooth_damp.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"

namespace {

constexpr float kMoveArrival = 0.25f;
// Turn rates are in degrees per second and are multiplied by the frame time where used. This one
// also serves the ordered turns of other characters.
constexpr float kMoveTurnDegrees = 1000;
constexpr float kOrderedTurnDegrees = 720;
constexpr float kCameraFollowDegrees = 90;
constexpr float kTurretFollowDegrees = 100;
constexpr float kFlightRiseSpeed = 30;
constexpr float kTiltDegreesPerSecond = 50;
// Spawned effects remove themselves after these.
constexpr float kEffectSeconds = 1;
constexpr float kRevivalSeconds = 2;

qv::Vec3 Flat(qv::Vec3 v) {
  return {v.x, 0, v.z};
}

// The heading whose forward axis is `forward`; nothing for a vector without a horizontal part.
std::optional<qv::Quat> HeadingToward(qv::Vec3 forward) {
  const qv::Vec3 flat = Flat(forward);
  // A vector that is almost vertical or zero has no usable direction to normalise, so callers keep
  // the heading they have.
  if (flat.Length() < 1e-6f) return std::nullopt;
  return qv::Quat::LookRotation(flat.Normalized());
}

float YawOf(qv::Quat q) {
  const qv::Vec3 f = q * qv::Vec3::Forward();
  float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
  if (yaw < 0) yaw += 360;
  return yaw;
}

// fmod keeps the sign of its input, so -90 stays -90 and needs the extra turn to become 270.
float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360 : r;
}

// Lands exactly on the target when it is within reach, so it never swings past. The result can
// leave 0..360, which is why FollowWithCamera wraps it.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = qv::DeltaAngle(current, target);
  if (std::fabs(delta) <= maxDelta) return target;
  return current + (delta > 0 ? maxDelta : -maxDelta);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

}  // namespace

void Character_Object::Methods(qv::MethodTable<Character_Object>& m) {
  m.Add<&Character_Object::AZ_OnHit>("AZ_OnHit");
  m.Add<&Character_Object::AZ_SetRotateDirection>("AZ_SetRotateDirection");
  m.Add<&Character_Object::OnSkillTrigger>("OnSkillTrigger");
  m.Add<&Character_Object::AZ_OnCharacterDie>("AZ_OnCharacterDie");
  m.Add<&Character_Object::AZ_CharRegen>("AZ_CharRegen");
  m.Add<&Character_Object::AZ_LoadTableInfo>("AZ_LoadTableInfo");
  m.Add<&Character_Object::OnCollect>("OnCollect");
  m.Add<&Character_Object::AZ_SetStopMove>("AZ_SetStopMove");
  m.Add<&Character_Object::AZ_SetStartTakeOff>("AZ_SetStartTakeOff");
  m.Add<&Character_Object::OnDash>("OnDash");
  m.Add<&Character_Object::OnDashEnd>("OnDashEnd");
  m.Add<&Character_Object::OnSkillStart>("OnSkillStart");
  m.Add<&Character_Object::OnSkillEnd>("OnSkillEnd");
  m.Add<&Character_Object::OnBombHit>("OnBombHit");
  m.Add<&Character_Object::OnProjectileHit>("OnProjectileHit");
  // The name leads to the variant for by-name calls, because AZ_OnHitEffect itself takes a loaded
  // asset.
  m.Add<&Character_Object::AZ_OnHitEffectByName>("AZ_OnHitEffect");
  m.Add<&Character_Object::OnTriggerEnter>("OnTriggerEnter");
  m.Add<&Character_Object::OnTriggerExit>("OnTriggerExit");
}

bool Character_Object::IsLocalPlayer() const {
  return m_KeyID == PlayerInfo::keyId;
}

// Null has three causes: an untransformed human, no table, or an id the table lacks. Callers that
// must tell them apart check m_TransformID as well.
const TransformTableInfo* Character_Object::TransformRow() const {
  if (m_TransformID == 0) return nullptr;
  const Table_Transform* table = TableInfo::Transform();
  return table ? table->Item(m_TransformID) : nullptr;
}

// A transform whose row is missing is not a vehicle, so it is treated as a unit.
bool Character_Object::IsVehicleForm() const {
  const TransformTableInfo* row = TransformRow();
  return row && row->type == "vehicle";
}

void Character_Object::Model(std::string_view method, const qv::Value& arg) {
  object()->SendMessage(method, arg);
}

// The animator on the object itself wins over one on a child model.
qv::Animator* Character_Object::animator() const {
  if (auto* a = object()->GetComponent<qv::Animator>()) return a;
  return object()->GetComponentInChildren<qv::Animator>();
}

float Character_Object::Yaw() const {
  return YawOf(m_YawRotation);
}

void Character_Object::SetDirectionParameter(int direction) {
  if (m_TransformID == 0) return;
  if (qv::Animator* a = animator()) a->SetInteger("Direction", direction);
}

// ---- Creation ----

void Character_Object::Start() {
  // Must be set before the HP check below, because AZ_OnCharacterDie returns at once for a
  // character that is not live.
  m_Live = true;
  m_raycastMask = qv::LayerMask::GetMask({"HeliGround"});
  // Stays null for a model without this bone; TurnStep then turns the body where it would
  // otherwise turn the turret.
  m_TopTurret = ArmorEquip::FindBoneByName("Turret", object());
  AZ_LoadTableInfo();
  const TransformTableInfo* row = TransformRow();
  qv::NavMeshAgent* agent = nullptr;
  // Flyers get no agent, as FlightStep sets their height itself. For a flying local player
  // m_NavMeshAgent therefore stays null, and MoveBy sets the position directly.
  if (row && row->flightheight > 0) {
    AZ_SetStartTakeOff();
  } else {
    agent = object()->GetComponent<qv::NavMeshAgent>();
    if (!agent) agent = object()->AddComponent<qv::NavMeshAgent>();
    agent->obstacleAvoidanceType = qv::ObstacleAvoidanceType::None;
    agent->avoidancePriority = 0;
    agent->acceleration = 1000;
    agent->angularSpeed = 360;
    agent->updateRotation = false;  // the character turns itself
  }
  if (IsLocalPlayer()) {
    bool safe = false;
    // Tests the spot itself and writes the flag either way, so a character placed inside the zone
    // counts as safe from the start and an old value does not linger.
    for (qv::Collider* c : qv::Physics::OverlapSphere(object()->position(), 0.5f))
      if (c->object()->name() == "SafetyZone") safe = true;
    Global::SafeZone = safe;
    m_NavMeshAgent = agent;
  } else {
    object()->SetRotation(qv::Quat::Euler(0, qv::Random::Range(0.0f, 360.0f), 0));
  }
  // Read after the random turn given to other characters, so the heading field and the object
  // agree.
  m_YawRotation = object()->rotation();
  if (m_CurHP <= 0) StartSequence(AZ_OnCharacterDie(), "AZ_OnCharacterDie");
  m_hitEffect = qv::Resources::Load(kHitEffect);
  m_NowSkillInfo = SkillInfo{};
  m_SkillProcess = SkillProcess::None;
  if (m_TransformID == 0) {
    // AZ_SetCharacterState does nothing when the state is unchanged, so the opposite state is
    // planted first to make the transition run. A human thus leaves Combat for Idle and gets
    // SetWeaponState false, while a transformed character enters Combat.
    m_CharState = CharState::Combat;
    AZ_SetCharacterState(CharState::Idle);
  } else {
    m_CharState = CharState::Idle;
    AZ_SetCharacterState(CharState::Combat);
  }
}

void Character_Object::AZ_LoadTableInfo() {
  m_CurSpeed = 0;
  if (m_TransformID != 0) {
    if (const TransformTableInfo* row = TransformRow()) {
      m_OrigSpeed = row->movespeed;
      object()->SetLocalScale({row->scale, row->scale, row->scale});
    } else {
      qv::Log::Warning("Character_Object " + m_KeyID.str() + ": transform " + std::to_string(m_TransformID) +
                       " is not in the transform table; human speed " + std::to_string(int(kHumanSpeed)));
      m_OrigSpeed = kHumanSpeed;
    }
  } else {
    const Table_Character* table = TableInfo::Character();
    const CharacterTableInfo* row = table ? table->Item(m_Class) : nullptr;
    if (row) {
      m_OrigSpeed = row->moveSpeed;
    } else {
      qv::Log::Warning("Character_Object " + m_KeyID.str() + ": class " + std::to_string(m_Class) +
                       " is not in the character table; speed " + std::to_string(int(kHumanSpeed)));
      m_OrigSpeed = kHumanSpeed;
    }
  }
  if (IsLocalPlayer()) {
    // The option counts in percent: a base speed of 5 with an option of 20 gives 6. The base was
    // just read from the table, so repeated loads do not compound the bonus.
    m_OrigSpeed *=
        1 + 0.01f * PlayerInfo::options[static_cast<std::size_t>(Global::ItemOptions::MovingFaster)];
    auto* autoCombat = object()->GetComponent<Character_AutoCombat>();
    // The speed was zeroed at the top, so a character in automatic movement gets its running speed
    // and model parameters back here.
    if (autoCombat && autoCombat->m_AutoMove) {
      m_CurSpeed = m_OrigSpeed;
      if (qv::NavMeshAgent* agent = m_NavMeshAgent.get()) agent->speed = m_CurSpeed;
      Model("SetSpeed", m_OrigSpeed);
      if (IsVehicleForm()) Model("SetVehicleRun", true);
      SetDirectionParameter(1);
    }
  }
  // Marks the tilt as not yet measured, so SlopeTilt takes its next reading at once and does not
  // ease towards it.
  m_ObjectPitch = kTiltUnmeasured;
  m_ObjectRoll = kTiltUnmeasured;
}

void Character_Object::OnDestroy() {
  // The pet is an object of its own under the pet group, so it would stay behind if it were not
  // destroyed here.
  if (qv::Object* pet = m_Pet.get()) qv::Object::Destroy(pet);
}

// ---- States ----

void Character_Object::AZ_SetCharacterState(CharState state, qv::Object* target) {
  const CharState old = m_CharState;
  // The new state is stored before its side effects run, so whatever they call already sees it.
  // Setting the same state again has no effects, so it neither restarts mining nor refills the
  // combat timer.
  m_CharState = state;
  if (old == state) return;
  const bool human = m_TransformID == 0;
  const bool local = IsLocalPlayer();
  auto* control = local ? object()->GetComponent<Character_Control>() : nullptr;
  if (old != CharState::Combat && state == CharState::Combat) {
    if (local) m_ActionAtkToIdle = kCombatToIdleSeconds;
    if (human) Model("SetWeaponState", true);
  } else if (old == CharState::Combat) {
    if (human) Model("SetWeaponState", false);
  }
  // Old and new state differ from here on, so at most one side of each pair runs. Mining runs as a
  // skill: entering starts it and leaving by whatever route ends it and clears the target's key.
  if (old == CharState::TriniumMining) {
    if (control) control->AZ_SetStopMoveAction(2);
    Model("SetTrigger", std::string("CollectEnd"));
    m_CollectTriniumKeyID.clear();
    OnSkillEnd(false);
  } else if (state == CharState::TriniumMining) {
    if (control) control->AZ_SetStopMoveAction(2);
    OnSkillStart(kMiningSkillId);
  }
  if (old == CharState::ProgressBar) {
    qv::screen::CallInGame("UI_ProgressBar", "AZ_CancelProgressBar");
  } else if (state == CharState::ProgressBar) {
    // The target matters only for this state. The row's maxhp serves as the progress time, so a
    // maxhp of 5 gives 5.0, and a missing row gives 0.
    const int npcId = ZoneHooks::NpcId(target);
    const Table_NPC* npcs = TableInfo::NPC();
    const NPCInfo* row = npcs ? npcs->Item(npcId) : nullptr;
    if (qv::Object* bar = qv::screen::InGame("UI_ProgressBar")) {
      bar->SetActive(true);
      bar->SendMessage("AZ_SetProgressTime", std::make_shared<const qv::Json>(
                                                 qv::Json{{"NPCKeyID", ZoneHooks::NpcKey(target)},
                                                          {"NPCID", npcId},
                                                          {"ProgressTime", row ? float(row->maxhp) : 0.0f}}));
    }
  }
}

void Character_Object::AZ_SetCollect(qv::Object* trinium) {
  // Works as a toggle: asking again while mining, or passing no target, goes back to Idle.
  if (!trinium || m_CharState == CharState::TriniumMining) {
    AZ_SetCharacterState(CharState::Idle);
    return;
  }
  if (qv::Vec3::Distance(object()->position(), trinium->position()) > kMiningReach) {
    UI_NoticeGroup::PostNormal(Texts::Get(72070), 3, 3.5f);
    return;
  }
  // The vector runs from the target to the character, because the forward axis has to point away
  // from what the model faces.
  AZ_SetRotateDirection(object()->position() - trinium->position());
  // Stored before the state change, so the key is in place when that change starts the mining
  // skill.
  m_CollectTriniumKeyID = ZoneHooks::NpcKey(trinium);
  AZ_SetCharacterState(CharState::TriniumMining);
}

void Character_Object::AZ_OnHit(const std::string& attackerKeyId) {
  if (m_hitEffect) {
    if (qv::Object* fx = qv::Assets::Instantiate(m_hitEffect))
      fx->SetPosition(object()->position() + qv::Vec3{0, 1, 0});
  }
  // The dead and vehicles show the effect above but get no reaction.
  if (!m_Live || IsVehicleForm()) return;
  qv::Animator* a = animator();
  // The flinch is left out during a skill or a run, so that it does not interrupt either
  // animation.
  if (!SkillRunning() && !(a && a->GetCurrentState(0).IsTag("Run"))) {
    if (a) a->SetTrigger("HIT_NORMAL");
  }
  if (IsLocalPlayer()) {
    if (qv::Object* bar = qv::screen::InGame("UI_ProgressBar"); bar && bar->activeSelf())
      bar->SetActive(false);
    // A local player who is moving or on board a vehicle is not drawn into combat by a hit. One
    // who stands enters Combat, or has the countdown refilled when already in it.
    if (m_CurSpeed != 0 || Global::VehicleOnBoard) return;
    if (m_CharState != CharState::Combat) AZ_SetCharacterState(CharState::Combat);
    m_ActionAtkToIdle = kCombatToIdleSeconds;
    object()->SendMessage("AZ_SetTemporaryAutoCombat", attackerKeyId);
  } else {
    ZoneHooks::QuestProgressCheck("HitOthers", 0, 0, 1);
    object()->SendMessage("AZ_ShowHPBar");
  }
}

void Character_Object::AZ_OnHitEffect(const qv::Asset& effect) {
  // The effect sits at the "Target" bone, and a model without that bone shows none.
  qv::Object* bone = ArmorEquip::FindBoneByName("Target", object());
  if (!effect || !bone) return;
  if (qv::Object* fx = qv::Assets::Instantiate(effect)) {
    fx->SetPosition(bone->position());
    qv::Object::Destroy(fx, kEffectSeconds);
  }
}

void Character_Object::OnSkillTrigger(qv::Ref<qv::Object> monster) {
  qv::Object* npc = monster.get();
  if (!npc || ZoneHooks::NpcKey(npc).empty()) return;
  const int alliance = ZoneHooks::NpcAlliance(npc);
  // Alliance 0 is never hit this way, nor is a character of the NPC's own alliance: 1 against 1 is
  // ignored, 1 against 2 counts.
  if (m_Alliance == 0 || m_Alliance == alliance) return;
  const std::string npcKey = ZoneHooks::NpcKey(npc);
  if (ClientSocket* socket = ClientSocket::Instance())
    socket->ReqNpcHit(m_KeyID, npcKey, ZoneHooks::NpcSkill(npc));
  // The reaction is shown right after the report is sent, without waiting for an answer.
  AZ_OnHit(npcKey);
}

void Character_Object::OnTriggerEnter(qv::Ref<qv::Object> other) {
  qv::Object* volume = other.get();
  if (!volume || !IsLocalPlayer()) return;
  if (volume->name() == "SafetyZone") {
    // Entering the zone ends whatever state was running, so its leaving effects, such as putting
    // the weapon away or stopping mining, take place.
    if (m_CharState != CharState::Idle) AZ_SetCharacterState(CharState::Idle);
    Global::SafeZone = true;
  } else if (volume->tag() == "Skill") {
    // The volume's parents are told as well, and they receive this character's object as the one
    // that was touched.
    volume->SendMessageUpwards("OnCharacterTriggered", qv::Ref<qv::Object>(object()));
  }
}

void Character_Object::OnTriggerExit(qv::Ref<qv::Object> other) {
  qv::Object* volume = other.get();
  if (volume && IsLocalPlayer() && volume->name() == "SafetyZone") Global::SafeZone = false;
}

qv::Sequence<> Character_Object::AZ_OnCharacterDie() {
  // A second death notice for the same character ends here, so the animation, the quest progress
  // and the window are not repeated.
  if (!m_Live) co_return;
  m_Live = false;
  // Also ends a forced move, which may bring the in-game UI back.
  AZ_SetStopMove();
  if (!IsLocalPlayer()) {
    Model("SetTrigger", std::string("DIE"));
    co_return;
  }
  Character_AutoCombat::StopAutoCombat();
  Character_AutoCombat::StopAutoQuest();
  object()->SendMessage("AZ_StopAutoMove", false);
  Model("SetTrigger", std::string("DIE"));
  co_await qv::Seconds(2);
  // A quest with this condition takes the death as progress, and no window opens.
  if (ZoneHooks::GetIsQuestCondition("DieInBattleAutoRegen", 1) > 0) {
    ZoneHooks::QuestProgressCheck("DieInBattleAutoRegen", 0, 0, 1);
    co_await qv::Seconds(1);
    co_return;
  }
  const int mapId = Global::mapInfo ? Global::mapInfo->id : 0;
  // On these two maps the sequence ends without a window. With no map info the id is 0, which
  // matches none of the special maps.
  if (mapId == 500100 || mapId == 500200) co_return;
  auto open = [](std::string_view path, std::string name) {
    return canvas_calls::OpenWindow(path, std::move(name), "death");
  };
  if (mapId == 500300) {
    open("Prefab/Wnd/Wnd_Popup_Regen_N", "Wnd_Popup_Regen_N");
    co_return;
  }
  // No second failure window opens over one already there, and none when the quest check reports a
  // failure of its own.
  if (qv::screen::InGame("WndMissionFaild") || ZoneHooks::QuestProgressCheckQuestFaild("DieInBattle", 1))
    co_return;
  co_await qv::Seconds(1);
  if (qv::Object* w = open("Prefab/Wnd/Wnd_Popup_Fail", "WndMissionFaild")) {
    w->SetAsLastSibling();
    qv::Json fields = {{"m_FaildQuestID", 0}};
    // On a Conquest map the type is left as the window has it. Missing map info counts as not
    // Conquest.
    if (!Global::mapInfo || Global::mapInfo->subtype != "Conquest") fields["m_FaildType"] = "Normal";
    // The fields are offered to each component of the window, so this code need not know which one
    // holds them.
    for (qv::Component* c : w->components()) c->LoadFields(fields);
  }
}

void Character_Object::AZ_CharRegen() {
  Model("SetTrigger", std::string("Idle"));
  m_Live = true;
  AZ_SetCharacterState(CharState::Idle);
  // Start stores an agent only for the local player, so other characters are not moved here. If
  // the agent refuses the warp, the position is set directly.
  if (qv::NavMeshAgent* agent = m_NavMeshAgent.get()) {
    if (!agent->Warp(PlayerInfo::Position)) object()->SetPosition(PlayerInfo::Position);
  }
  qv::Asset fx = Global::LoadPrefab("character", kRevivalEffect);
  if (!fx) {
    qv::Log::Warning("revival: no \"" + std::string(kRevivalEffect) + "\" in the character bundle");
    return;
  }
  if (qv::Object* e = qv::Assets::Instantiate(fx, object())) {
    e->SetLocalPosition({});
    e->SetLocalScale({1, 1, 1});
    qv::Object::Destroy(e, kRevivalSeconds);
  }
}

// ---- Skills: character/skills/character_object_skills.cpp ----

// ---- Movement ----

void Character_Object::AZ_SetStartMove(qv::Vec3 target, float speed, bool isForce) {
  m_CurSpeed = speed;
  m_MoveTarget = target;
  // A flyer aims at its flight height and not at the ground, so the remaining distance does not
  // include the climb.
  if (m_FlightHeightValue > 0) m_MoveTarget.y = m_FlightTargetHeight;
  // Keeps the direction at the start of the move; MoveStep compares the remaining way with it to
  // notice that the target was passed.
  m_TargetVector = m_MoveTarget - object()->position();
  m_IsCharMove = true;
  m_IsForceMove = isForce;
  Model("SetSpeed", m_CurSpeed);
  if (m_TransformID != 0) {
    if (IsVehicleForm()) Model("SetVehicleRun", true);
    // Direction is 1 for forward and 2 otherwise, which covers backing at a negative speed;
    // AZ_SetStopMove sets 0.
    SetDirectionParameter(m_CurSpeed > 0 ? 1 : 2);
  }
}

void Character_Object::AZ_SetStopMove() {
  m_IsCharMove = false;
  m_CurSpeed = 0;
  Model("SetSpeed", 0.0f);
  if (m_TransformID != 0) {
    SetDirectionParameter(0);
    if (IsVehicleForm()) Model("SetVehicleRun", false);
  }
  // The flag is cleared first, so the end of a forced move is handled once. The UI returns and the
  // quest advances only if PlayerInfo was hidden.
  if (m_IsForceMove) {
    m_IsForceMove = false;
    if (IsLocalPlayer()) {
      qv::Object* info = qv::screen::InGame("PlayerInfo");
      if (info && !info->activeSelf()) {
        qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
        ZoneHooks::QuestProgressCheck("MoveForce", 0, 0, 1);
      }
    }
  }
}

void Character_Object::AZ_SetRotateDirection(qv::Vec3 toTarget) {
  // Only notes the order, which TurnStep carries out over the next frames. A vector without a
  // horizontal part leaves an earlier order standing.
  std::optional<qv::Quat> heading = HeadingToward(toTarget);
  if (!heading) return;
  m_IsRotateDirection = true;
  m_RotateTargetDirection = *heading;
}

void Character_Object::AZ_SetStartTakeOff() {
  const TransformTableInfo* row = TransformRow();
  m_FlightHeightValue = row ? row->flightheight : 0;
  // A first target from the current height: standing at 2 with a flight height of 15 gives 17.
  // FlightStep later measures from the ground. Without a row the height is 0, which switches
  // FlightStep off.
  m_FlightTargetHeight = object()->position().y + m_FlightHeightValue;
}

// Copies the dash values of the current skill; DashStep uses up the distance frame by frame.
// Character_Network also adds the speed to what it reports.
void Character_Object::OnDash() {
  m_SkillDashDistance = m_NowSkillInfo.dashdistance;
  m_SkillDashSpeed = m_NowSkillInfo.dashspeed;
}

void Character_Object::OnDashEnd() {
  m_SkillDashDistance = 0;
  m_SkillDashSpeed = 0;
}

void Character_Object::MoveBy(qv::Vec3 offset) {
  // Only the local player goes through the agent; other characters have their position set
  // directly.
  if (qv::NavMeshAgent* agent = m_NavMeshAgent.get(); agent && IsLocalPlayer()) {
    agent->Move(offset);
  } else {
    object()->SetPosition(object()->position() + offset);
  }
}

void Character_Object::Update() {
  const float dt = qv::Time::deltaTime();
  // The order matters: flight corrects the height after the move, and the turn comes after both,
  // so an ordered heading overrides the one MoveStep just set.
  MoveStep(dt);
  DashStep(dt);
  FlightStep(dt);
  TurnStep(dt);
  CombatCountdown(dt);
  // A skill that started at 12.0 and lasts 1.5 ends in the first frame at or after 13.5, even if
  // nothing else ended it.
  if (SkillRunning() && qv::Time::time() - m_SkillStartTime >= m_SkillDurationTime) OnSkillEnd(false);
  if (!m_Live) {
    qv::Animator* a = animator();
    // The trigger is sent again each frame until the animator is in a state tagged "Die", so a
    // death the animation missed still shows.
    if (a && !a->GetCurrentState(0).IsTag("Die")) Model("SetTrigger", std::string("DIE"));
  }
}

void Character_Object::MoveStep(float dt) {
  if (!m_Live || !m_IsCharMove) return;
  const qv::Vec3 d = m_MoveTarget - object()->position();
  // The dot product catches an overshoot between frames: on a way from 0 to 10, being at 10.4
  // leaves -0.4, and 10 times -0.4 is negative, so the move ends. Short of the target, 0.25 units
  // count as arrived.
  if (qv::Vec3::Dot(m_TargetVector, d) <= 0 || d.Length() < kMoveArrival) {
    AZ_SetStopMove();
    return;
  }
  // Backing up runs at three quarters of the speed: -4 gives a rate of 3, still directed at the
  // target.
  const float rate = m_CurSpeed >= 0 ? m_CurSpeed : -0.75f * m_CurSpeed;
  const qv::Vec3 step = d.Normalized() * rate * dt;
  MoveBy(step);
  const float sign = m_CurSpeed >= 0 ? 1.0f : -1.0f;
  // The front points along the step when going forward and away from it when backing, since the
  // sign flips the heading.
  if (std::optional<qv::Quat> heading = HeadingToward(-Flat(step) * sign)) {
    m_YawRotation = qv::Quat::RotateTowards(m_YawRotation, *heading, kMoveTurnDegrees * dt);
    object()->SetRotation(m_YawRotation);
  }
  // Set again after the body has turned, so the turret keeps its last reported direction.
  if (qv::Object* turret = m_TopTurret.get(); turret && m_TopObjRotateVector.Length() > 0)
    turret->SetRotation(qv::Quat::LookRotation(m_TopObjRotateVector.Normalized()));
  FollowWithCamera(dt);
}

void Character_Object::FollowWithCamera(float dt) const {
  if (!IsLocalPlayer() || !Global::CameraView_3D || Global::CameraRotateValue != 0) return;
  // Eases the camera towards the side opposite the forward axis, by at most 90 degrees a second: a
  // yaw of 200 gives 380, which wraps to 20.
  Global::CameraAngle.y =
      Wrap360(MoveTowardsAngle(Global::CameraAngle.y, Yaw() + 180, kCameraFollowDegrees * dt));
}

void Character_Object::DashStep(float dt) {
  if (!SkillRunning() || m_NowSkillInfo.movetype == 0 || m_SkillDashDistance == 0) return;
  // Move type 4 carries the character only up to the attack point.
  if (m_NowSkillInfo.movetype == 4 && m_SkillProcess == SkillProcess::AfterAttackPoint) return;
  const qv::Vec3 step = -object()->forward() * m_SkillDashSpeed * dt;
  if (IsLocalPlayer()) {
    if (qv::NavMeshAgent* agent = m_NavMeshAgent.get()) agent->Move(step);
  } else {
    qv::NavMeshHit hit;
    if (qv::NavMesh::Raycast(object()->position(), object()->position() + step, &hit, qv::NavMesh::kAllAreas))
      object()->SetPosition(hit.position);
  }
  // Counts the intended step and not the way really covered, so a blocked dash still runs out.
  // With 5 units at speed 20 and frames of 0.05 seconds, it lasts five frames.
  m_SkillDashDistance = std::max(0.0f, m_SkillDashDistance - std::fabs(m_SkillDashSpeed * dt));
}

void Character_Object::FlightStep(float dt) {
  if (m_FlightHeightValue == 0) return;
  const qv::Vec3 base = object()->position() + qv::Vec3{0, 10, 0};
  const qv::Vec3 f = object()->forward() * 5;
  const qv::Vec3 r = object()->right() * 5;
  float sum = 0;
  // Rays go down from 10 units above, at points 5 units ahead, behind and to both sides. If one of
  // them finds no ground, the height stays as it is for this frame.
  for (qv::Vec3 from : {base + f, base - f, base + r, base - r}) {
    qv::RaycastHit hit;
    if (!qv::Physics::Raycast(from, qv::Vec3{0, -1, 0}, &hit, qv::Physics::kInfinity, m_raycastMask)) return;
    sum += hit.point.y;
  }
  // The average smooths uneven ground: heights of 0, 0, 4 and 4 give 2, so a flight height of 15
  // aims at 17.
  m_FlightTargetHeight = m_FlightHeightValue + sum / 4;
  qv::Vec3 p = object()->position();
  if (m_FlightTargetHeight - p.y == 0) return;
  p.y = MoveTowards(p.y, m_FlightTargetHeight, kFlightRiseSpeed * dt);
  object()->SetPosition(p);
  // The move target follows the height, so climbing neither adds to MoveStep's distance nor tilts
  // its step.
  if (m_IsCharMove) m_MoveTarget.y = p.y;
}

void Character_Object::TurnStep(float dt) {
  qv::Object* turret = m_TopTurret.get();
  if (IsLocalPlayer()) {
    auto* autoCombat = object()->GetComponent<Character_AutoCombat>();
    const bool autoMove = autoCombat && autoCombat->m_AutoMove;
    if (m_IsRotateDirection) {
      if (turret) {
        // With a turret, an ordered turn swings the camera and not the body; the turret then
        // follows the camera below.
        Global::CameraAngle.y = Wrap360(YawOf(m_RotateTargetDirection) + 180);
      } else {
        const qv::Quat next =
            qv::Quat::RotateTowards(m_YawRotation, m_RotateTargetDirection, kOrderedTurnDegrees * dt);
        const float turned = qv::Quat::Angle(m_YawRotation, next);
        m_YawRotation = next;
        object()->SetRotation(m_YawRotation);
        // A step of less than one degree means the heading is as good as reached, since a longer
        // way would have used the full rate.
        if (turned < 1) m_IsRotateDirection = false;
      }
      if (autoMove) m_IsRotateDirection = false;
    }
    if (turret) {
      if (autoMove) {
        // During automatic movement the turret swings back in line with the body and does not
        // follow the camera.
        turret->SetRotation(
            qv::Quat::RotateTowards(turret->rotation(), object()->rotation(), kTurretFollowDegrees * dt));
      } else if (qv::Camera* cam = qv::Camera::main()) {
        if (std::optional<qv::Quat> h = HeadingToward(-Flat(cam->object()->forward())))
          turret->SetRotation(*h);
      }
    }
    return;
  }
  if (!m_IsRotateDirection) return;
  const qv::Quat now = object()->rotation();
  const qv::Quat next = qv::Quat::RotateTowards(now, m_RotateTargetDirection, kMoveTurnDegrees * dt);
  object()->SetRotation(next);
  if (qv::Quat::Angle(now, next) < 1) m_IsRotateDirection = false;
}

void Character_Object::CombatCountdown(float dt) {
  if (!IsLocalPlayer() || m_CharState != CharState::Combat) return;
  if (Global::IsAutoCombat || Global::IsAutoQuest || m_IsForceMove) return;
  // Movement refills the timer, so only time spent standing still counts towards Idle.
  if (m_CurSpeed != 0) {
    m_ActionAtkToIdle = kCombatToIdleSeconds;
    return;
  }
  // Transformed characters stay in Combat, the state Start gave them.
  if (m_TransformID != 0) return;
  m_ActionAtkToIdle -= dt;
  if (m_ActionAtkToIdle <= 0) {
    m_ActionAtkToIdle = 0;
    AZ_SetCharacterState(CharState::Idle);
  }
}

void Character_Object::LateUpdate() {
  // Runs after Update, whose steps write the bare heading to the object and would otherwise wipe
  // out the tilt.
  SlopeTilt(qv::Time::deltaTime());
}

void Character_Object::SlopeTilt(float dt) {
  const TransformTableInfo* row = TransformRow();
  if (!row || !row->incline) return;
  const qv::Vec3 p = object()->position();
  // The tilt is composed on the bare heading every frame, so it never stacks up while standing.
  const qv::Quat heading = m_YawRotation;
  const qv::Vec3 f = heading * qv::Vec3::Forward();
  const qv::Vec3 r = heading * qv::Vec3::Right();
  auto sample = [&](qv::Vec3 at) {
    qv::NavMeshHit hit;
    // A point with no mesh nearby, or more than 2 units above or below, counts as level with the
    // character, so a ledge or another floor does not tip it over.
    if (qv::NavMesh::SamplePosition(at, &hit, 10, qv::NavMesh::kAllAreas) &&
        std::fabs(hit.position.y - p.y) <= 2)
      return hit.position;
    return p;
  };
  const qv::Vec3 a = sample(p + f), b = sample(p - f), c = sample(p + r), d = sample(p - r);
  constexpr float kDeg = 180.0f / 3.14159265f;
  const float ab = qv::Vec3::Distance(a, b), cd = qv::Vec3::Distance(c, d);
  // If both points of a pair fell back to the character's own position, their distance is 0 and
  // the tilt is level.
  const float pitch = ab > 0 ? std::atan2(b.y - a.y, ab) * kDeg : 0;
  const float roll = cd > 0 ? std::atan2(d.y - c.y, cd) * kDeg : 0;
  // The first reading is taken as it is; later ones are approached at 50 degrees a second, which
  // is 1 degree in a frame of 0.02 seconds.
  m_ObjectPitch = m_ObjectPitch == kTiltUnmeasured
                      ? pitch
                      : MoveTowards(m_ObjectPitch, pitch, kTiltDegreesPerSecond * dt);
  m_ObjectRoll =
      m_ObjectRoll == kTiltUnmeasured ? roll : MoveTowards(m_ObjectRoll, roll, kTiltDegreesPerSecond * dt);
  object()->SetRotation(heading * qv::Quat::AngleAxis(m_ObjectPitch, qv::Vec3::Right()) *
                        qv::Quat::AngleAxis(m_ObjectRoll, -qv::Vec3::Forward()));
}
