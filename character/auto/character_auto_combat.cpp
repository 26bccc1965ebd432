/*
 * Plays the user's own character: it fights, follows a quest and walks without input. Each frame
 * Update tries a potion, then runs either the move step or the combat step with its watchdog, so
 * walking and attacking take turns: combat starts a walk when a target is out of reach, and
 * arrival ends the walk and hands back to combat. Quest destinations come from the server's answer
 * to a find request and are kept as a reserved move until the combat step can begin it.
 * m_SkillActionTime paces the combat step, m_AutoMoveCheckTargetTime the re-aiming of a walk, and
 * both steps share the target key and quest target id.
 */
#include "character/auto/character_auto_combat.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "character/auto/action_panel_hooks.h"
#include "character/character_control.h"
#include "character/character_network.h"
#include "character/character_object.h"
#include "character/skills/character_skill_mgr.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/random.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "settings/auto_options.h"

namespace {

constexpr int kVehicleSlot = 11;
constexpr int kBrawlMap = 500300;
constexpr float kBaseStopRange = 2.25f;

int MapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

bool Shown(std::string_view path) {
  qv::Object* o = qv::screen::InGame(path);
  return o && o->activeInHierarchy();
}

void PressButton(std::string_view method, const qv::Value& arg = {},
                 qv::CallSite site = qv::CallSite::current()) {
  qv::screen::CallInGame("ActionBtn", method, arg, site);
}

const NPCInfo* NpcRow(qv::Object* npc) {
  const Table_NPC* table = TableInfo::NPC();
  return table ? table->Item(ZoneHooks::NpcId(npc)) : nullptr;
}

const SkillInfo* SkillRow(int id) {
  const Table_Skill* table = TableInfo::Skill();
  return table ? table->Item(id) : nullptr;
}

const QuestInfo* QuestRow(int id) {
  const Table_Quest* table = TableInfo::Quest();
  return table ? table->Item(id) : nullptr;
}

// The result points into PlayerInfo::QuestList, so fetch it again after anything that may change
// the list, such as a wait inside a sequence. Null means the player does not hold the quest.
const MyQuestInfo* MyQuest(int id) {
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    if (q.QuestID == id) return &q;
  return nullptr;
}

bool IsHuntKind(const std::string& kind) {
  return kind == "Hunt" || kind == "Annihilation" || kind == "HitNPC" || kind == "FindRandomItem";
}

// Moves a point onto the walkable mesh. With no mesh inside the given distance the point comes
// back unchanged, so the result is not proof that it can be reached.
qv::Vec3 OnArea(qv::Vec3 point, float within, int mask) {
  qv::NavMeshHit hit;
  return qv::NavMesh::SamplePosition(point, &hit, within, mask) ? hit.position : point;
}

// An exact comparison: the target searches used below report "nothing found" as the zero vector,
// and Fire reads a zero direction as "do not turn".
bool IsZero(qv::Vec3 v) {
  return v.x == 0 && v.y == 0 && v.z == 0;
}

}  // namespace

// ---- Hooks of the combat buttons ----

ActionPanelHooks& ActionPanelHooks::Get() {
  static ActionPanelHooks hooks;
  return hooks;
}

void ActionPanelHooks::Reset() {
  Get() = ActionPanelHooks{};
}

// ---- Registration by name ----

void Character_AutoCombat::Methods(qv::MethodTable<Character_AutoCombat>& m) {
  m.Add<&Character_AutoCombat::AZ_StartAutoCombat>("AZ_StartAutoCombat");
  m.Add<&Character_AutoCombat::AZ_CancelAttckCombat>("AZ_CancelAttckCombat");
  m.Add<&Character_AutoCombat::AZ_SetDelayAutoSkill>("AZ_SetDelayAutoSkill");
  m.Add<&Character_AutoCombat::AZ_SetAutoQuest>("AZ_SetAutoQuest");
  m.Add<&Character_AutoCombat::AZ_CancelAutoQuest>("AZ_CancelAutoQuest");
  m.Add<&Character_AutoCombat::AZ_SetQuestStandStart>("AZ_SetQuestStandStart");
  m.Add<&Character_AutoCombat::AZ_StartAutoMove>("AZ_StartAutoMove");
  m.Add<&Character_AutoCombat::AZ_StopAutoMove>("AZ_StopAutoMove");
  m.Add<&Character_AutoCombat::AZ_NetRev_FindNPC>(
      "AZ_NetRev_FindNPC", {"QuestID", "TargetKeyID", "FindType", "TargetPos", "TargetID"});
  m.Add<&Character_AutoCombat::AZ_SetQuestNPCAction>("AZ_SetQuestNPCAction");
  m.Add<&Character_AutoCombat::AZ_AutoQuestTargetDisappear>("AZ_AutoQuestTargetDisappear",
                                                            {"attackerKeyId", "keyId", "id"});
  m.Add<&Character_AutoCombat::AZ_SetTemporaryAutoCombat>("AZ_SetTemporaryAutoCombat");
}

// ---- Switches ----

void Character_AutoCombat::SetAutoCombatFlag(bool on) {
  if (Global::IsAutoCombat != on) qv::Transcript::Emit("auto", on ? "auto combat on" : "auto combat off");
  Global::IsAutoCombat = on;
}

// Switching on is written to the transcript each time, because the quest may differ although the
// flag does not; switching off is written only when the flag was on.
void Character_AutoCombat::SetAutoQuestFlag(bool on, int questId) {
  if (on) {
    qv::Transcript::Emit("auto", "auto quest " + std::to_string(questId));
  } else if (Global::IsAutoQuest) {
    qv::Transcript::Emit("auto", "auto quest off");
  }
  Global::IsAutoQuest = on;
}

// Goes through the main character's component where there is one, so that its walk, target and
// timers are cleared along with the flag. Without one only the flag can be dropped. The chat panel
// is told in both cases.
void Character_AutoCombat::StopAutoCombat(qv::CallSite site) {
  qv::Object* me = Global::MainCharObject.get();
  if (auto* a = me ? me->GetComponent<Character_AutoCombat>() : nullptr) {
    a->AZ_CancelAttckCombat();
  } else {
    SetAutoCombatFlag(false);
  }
  qv::screen::CallInGame("Chatting", "AZ_CancelAutoCombat", {}, site);
}

void Character_AutoCombat::StopAutoQuest(qv::CallSite site) {
  qv::Object* me = Global::MainCharObject.get();
  if (auto* a = me ? me->GetComponent<Character_AutoCombat>() : nullptr) {
    a->AZ_CancelAutoQuest();
  } else {
    SetAutoQuestFlag(false, 0);
  }
  qv::screen::CallInGame("QuestAndParty/QuestInfo", "AZ_CancelAutoQuest", {}, site);
}

void Character_AutoCombat::AZ_StartAutoCombat() {
  AZ_StopAutoMove(false);
  SetAutoCombatFlag(true);
  // The quest target is forgotten so that the fight picks its own targets, but Global::IsAutoQuest
  // is left as it is. That lets AZ_CancelAttckCombat go back to the quest later.
  m_AutoQuestTargetID = 0;
  m_StandFrontQuestTarget = false;
  m_AutoTargetKeyID.clear();
  m_TemporaryAutoTargetKeyID.clear();
  m_StartSkillTime = 0;
  m_CheckSkillTime = false;
}

void Character_AutoCombat::AZ_CancelAttckCombat() {
  AZ_StopAutoMove(false);
  SetAutoCombatFlag(false);
  m_SkillActionTime = 0;
  m_AutoSkillID = 0;
  m_AutoSkillBtnNo = 0;
  m_AutoTargetKeyID.clear();
  m_TemporaryAutoTargetKeyID.clear();
  m_PotionCheckTime = 0;
  m_WhenAutoCombatHitCount = 0;
  // Starting auto combat dropped the quest's target, so a quest that is still being followed has
  // its coordinates looked up again.
  if (Global::IsAutoQuest) {
    if (qv::Object* quests = qv::Object::Find("QuestSystem")) {
      quests->SendMessage("AZ_FindQuestCodinate",
                          qv::ShareJson(qv::Json{{"QuestID", m_AutoQuestID}, {"FromQuestTrace", false}}));
    }
  }
}

// Chooses in a fixed order: the reserved skill, then the first of buttons 1 to 3 that is ready and
// shows a skill, then the basic attack. With button 1 cooling and button 2 showing 0, button 3 is
// taken if it is ready. The button number is stored beside the id because Fire presses a button,
// not a skill.
void Character_AutoCombat::AZ_GetNextSkillID() {
  ActionPanelHooks& panel = ActionPanelHooks::Get();
  const int reserved = panel.reservedSkill ? panel.reservedSkill() : 0;
  if (reserved != 0) {
    m_AutoSkillID = reserved;
    m_AutoSkillBtnNo = panel.reservedSlot ? panel.reservedSlot() : 0;
    if (panel.initReservedSkill) panel.initReservedSkill();
    return;
  }
  m_AutoSkillBtnNo = 0;
  for (int btn = 1; btn <= 3; ++btn) {
    const bool cooling = panel.isSkillCooldown ? panel.isSkillCooldown(btn) : true;
    if (cooling) continue;
    const int shown = panel.slotSkill ? panel.slotSkill(btn) : 0;
    if (shown == 0) continue;
    m_AutoSkillID = shown;
    m_AutoSkillBtnNo = btn;
    return;
  }
  // The basic attack fills only an empty choice; an id chosen earlier stays.
  if (m_AutoSkillID == 0) m_AutoSkillID = PlayerInfo::SkillSlot.basicAttack;
}

void Character_AutoCombat::AZ_SetAutoQuest(int questId) {
  m_AutoQuestID = questId;
  SetAutoQuestFlag(true, questId);
}

void Character_AutoCombat::AZ_CancelAutoQuest() {
  AZ_StopAutoMove(false);
  SetAutoQuestFlag(false, 0);
  m_AutoQuestID = 0;
  m_AutoQuestTargetID = 0;
  m_AutoQuestFindType.clear();
  m_AutoTargetKeyID.clear();
  m_TemporaryAutoTargetKeyID.clear();
  m_StartSkillTime = 0;
  m_WhenAutoCombatHitCount = 0;
  m_StandFrontQuestTarget = false;
  m_IsTemporaryAutoCombat = false;
  m_IsReceiveFindNPCPacket = false;
  m_CheckSkillTime = false;
}

void Character_AutoCombat::AZ_SetQuestStandStart(bool stand) {
  // CombatStep does nothing while the standing flag is set, so setting it during auto combat would
  // halt the fight.
  if (Global::IsAutoCombat) return;
  m_StandFrontQuestTarget = stand;
}

// ---- Frame ----

bool Character_AutoCombat::Ready() {
  if (!m_ScriptCharObj)
    m_ScriptCharObj = qv::Ref<Character_Object>(object()->GetComponent<Character_Object>());
  if (!m_ScriptCharControl) {
    m_ScriptCharControl = qv::Ref<Character_Control>(object()->GetComponent<Character_Control>());
  }
  if (!m_ScriptCharNet)
    m_ScriptCharNet = qv::Ref<Character_Network>(object()->GetComponent<Character_Network>());
  return m_ScriptCharObj && m_ScriptCharControl && m_ScriptCharNet;
}

bool Character_AutoCombat::AnyMode() const {
  return Global::IsAutoCombat || Global::IsAutoQuest || m_IsTemporaryAutoCombat;
}

void Character_AutoCombat::Update() {
  if (!Ready()) return;
  Character_Object* c = m_ScriptCharObj.get();
  if (!c->m_Live) return;
  const float dt = qv::Time::deltaTime();
  PotionStep(dt);
  if (AnyMode()) {
    if (m_AutoMove) {
      MoveStep(dt);
    } else if (m_AutoMoveStarting == 0) {
      CombatStep(dt);
      WatchdogStep(dt);
    }
  } else if (m_AutoMove) {
    // A walk can run with no mode switched on, for example after a "FindNPC" answer, and still has
    // to be carried to its end.
    MoveStep(dt);
  }
}

bool Character_AutoCombat::Paused() const {
  return Shown("Wnd_Popup_Reward_Item") || ZoneHooks::IsShowDialogBox();
}

void Character_AutoCombat::AskFindNpc(int questId, const std::string& findType, int targetId) {
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqFindNpc(questId, findType, targetId, 0);
  // While this is set, CombatStep stands still in auto quest; AZ_NetRev_FindNPC clears it when the
  // answer arrives.
  m_IsReceiveFindNPCPacket = true;
}

// ---- Combat step ----

bool Character_AutoCombat::FacingPasses(qv::Object* attacker, qv::Vec3 d, const SkillInfo& skill,
                                        float coneNear, float cylinderNear) {
  const float length = d.Length();
  const qv::Vec3 front = Character_SkillMgr::Front(attacker);
  bool pass = true;
  if (skill.damagechecktype == "Cone") {
    // hitrange is a half angle in degrees: at 60 the dot product must exceed 0.5, so a target 45
    // degrees off the front (0.71) passes and one at 70 (0.34) does not. Very near targets pass at
    // any angle.
    pass = length <= coneNear ||
           qv::Vec3::Dot(front, d.Normalized()) > std::cos(skill.hitrange * 3.14159265f / 180.0f);
  } else if (skill.damagechecktype == "Cylinder") {
    // Here hitrange is a half width: the target must be ahead and less than that far to either
    // side. A negative cylinderNear switches the exception for near targets off.
    pass = (cylinderNear >= 0 && length <= cylinderNear) ||
           (std::fabs(qv::Vec3::Dot(attacker->right(), d)) < skill.hitrange && qv::Vec3::Dot(front, d) > 0);
  }
  if (pass) return true;
  m_ScriptCharObj->AZ_SetRotateDirection(d.Normalized() * -1.0f);
  // The skill is dropped so that the next try, 0.35 s later when the turn has had time to work,
  // chooses again from what is ready by then. The watchdog is armed in case turning does not help.
  m_AutoSkillID = 0;
  m_CheckSkillTime = true;
  m_SkillActionTime = 0.35f;
  return false;
}

void Character_AutoCombat::Fire(qv::Object* attacker, qv::Vec3 d, const SkillInfo& skill) {
  Character_Object* c = m_ScriptCharObj.get();
  // When the NPC found for id 0 stands within 0.15 of the attacker, nothing is fired: the
  // character walks to a random point up to 10 away on each axis. The chosen skill is kept for the
  // next attempt.
  if (qv::Object* nearest = ZoneHooks::FindNpcById(0)) {
    if (qv::Vec3::Distance(attacker->position(), nearest->position()) <= 0.15f) {
      const qv::Vec2 r = qv::Random::InsideUnitCircle();
      const qv::Vec3 away = OnArea(c->object()->position() + qv::Vec3(r.x * 10, 0, r.y * 10), 50, 1);
      StartAutoMove(away);
      m_AutoMoveCheckTargetTime = kCrowdedCheck;
      return;
    }
  }
  if (c->m_CharState != CharState::Combat) return;
  // The direction is negated because AZ_SetRotateDirection takes the reverse of where to look.
  if (!IsZero(d)) c->AZ_SetRotateDirection(d.Normalized() * -1.0f);
  if (skill.type == "Basic") {
    PressButton("AZ_OnPointerDown_BasicAttack", false);
  } else if (skill.type == "Special") {
    PressButton("AZ_OnClick_Special");
  } else {
    PressButton("AZ_OnClick_Skill", m_AutoSkillBtnNo);
  }
  // The press counts as progress, so the watchdog starts again from 0. The next combat step waits
  // for the skill's own time and, as the choice is cleared, picks a new skill then.
  m_StartSkillTime = 0;
  m_CheckSkillTime = true;
  m_SkillActionTime = skill.time;
  m_AutoSkillID = 0;
  m_AutoSkillBtnNo = 0;
}

// One pass through an ordered list of conditions, at most one action per pass. What must be
// settled first comes first: a pending server answer, a running skill, a reserved move, standing
// still, stance, dismounting, the guarded NPC. Only then are a skill and a target chosen. Keep the
// order when adding a condition, since the later parts rely on the earlier ones having returned.
void Character_AutoCombat::CombatStep(float dt) {
  if (m_SkillActionTime > 0) {
    m_SkillActionTime -= dt;
    if (m_SkillActionTime >= 0) return;
  }
  // The default wait, set ahead of the checks so that any plain return is retried after kStepWait.
  // Branches that need longer overwrite it.
  m_SkillActionTime = kStepWait;
  Character_Object* c = m_ScriptCharObj.get();
  if (Global::IsAutoQuest && m_IsReceiveFindNPCPacket) return;
  // kCanNotFind is a marker in place of a real key, put there by AZ_NetRev_FindNPC when the server
  // named no target. It has to be handled before the key is used for a lookup below.
  if (Global::IsAutoQuest && m_AutoTargetKeyID == kCanNotFind) {
    AskFindNpc(m_AutoQuestID, m_AutoQuestFindType, m_AutoQuestTargetID);
    m_SkillActionTime = kFindNpcWait;
    return;
  }
  if (m_StandFrontQuestTarget || Paused() || c->m_SkillProcess != SkillProcess::None ||
      m_ScriptCharControl->m_StopMoveAction) {
    return;
  }
  if (m_IsReserveAutoQuestMove) {
    AZ_StopAutoMove(false);
    m_IsReserveAutoQuestMove = false;
    StartAutoMove(m_ReserveAutoQuestMoveTarget);
    // A check time that is already running is kept, such as the 360 that AZ_NetRev_FindNPC sets
    // for "MoveMap"; only a time of 0 gets the usual value.
    if (m_AutoMoveCheckTargetTime == 0) m_AutoMoveCheckTargetTime = kQuestMoveCheck;
    m_SkillActionTime = kQuestMoveWait;
    return;
  }
  if (AutoMoving() || c->m_CurSpeed != 0) return;
  // Stance and dismounting are settled in separate passes, each with its own wait, because the
  // change needs time before the next condition can hold.
  if (c->m_CharState != CharState::Combat) {
    c->AZ_SetCharacterState(CharState::Combat);
    m_SkillActionTime = kStanceWait;
    return;
  }
  if (c->IsVehicleForm()) {
    if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqRide(0);
    m_AutoMoveStartDelayTime = kDismountWait;
    m_SkillActionTime = kDismountWait;
    return;
  }
  if (m_AutoQuestFindType == "ArrivalNPC" || m_AutoQuestFindType == "Guard") {
    qv::Object* npc = ZoneHooks::FindNpcById(m_AutoQuestTargetID);
    // The value -1 stands for "not found", so an NPC that is gone and one that is too far away
    // both lead to a new request to the server.
    const float d = npc ? qv::Vec3::Distance(npc->position(), c->object()->position()) : -1;
    if (d < 0 || d > kGuardRange) {
      AskFindNpc(m_AutoQuestID, m_AutoQuestFindType, m_AutoQuestTargetID);
      m_SkillActionTime = kGuardLostWait;
      m_AutoMoveCheckTargetTime = 0;
      return;
    }
  }
  if (m_AutoSkillID == 0) AZ_GetNextSkillID();
  const SkillInfo* skill = SkillRow(m_AutoSkillID);
  if (!skill) {
    m_AutoSkillID = 0;
    return;
  }
  // With a turret, facing and the target searches are taken from the turret, while distances are
  // still measured from the character's body.
  qv::Object* attacker = c->m_TopTurret ? c->m_TopTurret.get() : c->object();
  const qv::Vec3 pos = c->object()->position();

  if (!m_AutoTargetKeyID.empty()) {
    qv::Object* target = ZoneHooks::FindNpcByKey(m_AutoTargetKeyID);
    if (!target) {
      // The keyed target is gone, so another NPC with the quest's target id takes its place and is
      // used from the next pass on. If there is none the key becomes empty, and the next pass
      // searches freely.
      target = ZoneHooks::FindNpcById(m_AutoQuestTargetID);
      m_AutoTargetKeyID = target ? ZoneHooks::NpcKey(target) : std::string();
      return;
    }
    float radius = 1;
    // kNone means this skill has no valid use on the target. Forgetting the key stops the
    // character from chasing it and opens the free search.
    if (Character_SkillMgr::GetSpecificTarget(c->m_KeyID, c->m_Alliance, skill, target, radius) ==
        Character_SkillMgr::kNone) {
      m_AutoTargetKeyID.clear();
      return;
    }
    const qv::Vec3 d = target->position() - pos;
    const NPCInfo* row = NpcRow(target);
    // The NPC's radius is added because positions are centres: with a range of 3 and a radius of
    // 1.5, the chase starts beyond 4.5.
    if (d.Length() > skill->rangemax + (row ? row->radius : 0)) {
      StartAutoMove(target->position());
      m_AutoMoveCheckTargetTime = kChaseCheck;
      m_SkillActionTime = kChaseWait;
      return;
    }
    if (!FacingPasses(attacker, d, *skill, kConeNear, kCylinderNear)) return;
    Fire(attacker, d, *skill);
    return;
  }

  // With no known target the search widens in three stages: whatever the skill would hit from
  // here, then the closest target, then what lies in the player's view. The first stage can fire
  // at once; the other two give only a point to turn or walk to.
  const SkillTargetList targets = Character_SkillMgr::GetSkillTargetInfo(attacker, c->m_KeyID, c->m_Alliance,
                                                                         *skill, pos, skill->rangemax);
  if (targets && !targets->empty()) {
    std::string key = targets->front().KeyID;
    // The quest's own target is preferred over the first hit, so that attacks count towards the
    // quest when several enemies are in reach.
    if (m_AutoQuestTargetID != 0) {
      for (const SkillTarget& t : *targets) {
        qv::Object* o = t.Obj.get();
        if (o && o->name() == "NPC" && ZoneHooks::NpcId(o) == m_AutoQuestTargetID) {
          key = t.KeyID;
          break;
        }
      }
    }
    m_AutoTargetKeyID = key;
    // A target the skill's own search found is hit as the character stands: no turn.
    Fire(attacker, qv::Vec3::Zero(), *skill);
    return;
  }
  qv::Object* closest = nullptr;
  qv::Vec3 point =
      Character_SkillMgr::GetClosestTargetPos(attacker, c->m_KeyID, c->m_Alliance, *skill, closest);
  if (IsZero(point)) {
    SkillTargetList view;
    point = Character_SkillMgr::GetPlayerViewTargetPos(attacker, c->m_KeyID, c->m_Alliance, *skill, view);
  }
  if (IsZero(point)) {
    m_SkillActionTime = kNoTargetWait;
    // Finding nothing arms the watchdog; if this goes on for kWatchdogSeconds, it asks the server
    // where to go.
    m_CheckSkillTime = true;
    return;
  }
  const qv::Vec3 d = point - pos;
  if (d.Length() > skill->rangemax) {
    StartAutoMove(point);
    m_AutoMoveCheckTargetTime = kSeenPointCheck;
    return;
  }
  if (!FacingPasses(attacker, d, *skill, kViewConeNear, -1)) return;
  Fire(attacker, d, *skill);
}

// ---- Potion, watchdog and hits ----

void Character_AutoCombat::PotionStep(float dt) {
  if (!Global::OptionAutoPotionOn) return;
  m_PotionCheckTime -= dt;
  if (m_PotionCheckTime > 0) return;
  // The interval is set before the checks so that a refusal is not examined again on every frame.
  m_PotionCheckTime = kPotionInterval;
  const int map = MapId();
  if (map == 500100 || map == 500200 || map == kBrawlMap) return;
  if (PlayerInfo::MaxHP <= 0) return;  // no share to compare against
  const float share = static_cast<float>(PlayerInfo::CurHP) / static_cast<float>(PlayerInfo::MaxHP);
  // With a rate of 0.5, 600 of 1000 HP gives 0.6 and returns, while 400 gives 0.4 and goes on. A
  // share equal to the rate also goes on.
  if (Global::OptionAutoPotionRate < share) return;
  AutoOptions::CheckPotion();
  qv::Object* slot = qv::screen::InGame("MainMenu/Potion");
  if (!slot) return;
  const int potion = ActionPanelHooks::Get().potionId ? ActionPanelHooks::Get().potionId() : 0;
  if (potion == 0) return;
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* row = items ? items->Item(potion) : nullptr;
  // After a use the next check waits for the item's own cooldown, which replaces the shorter
  // routine interval set above; an item without a table row keeps that interval.
  if (row) m_PotionCheckTime = row->cooltime;
  slot->SendMessage("AZ_OnClick_Potion");
}

// Catches a fight that gets nowhere. The count runs only while m_CheckSkillTime is set, and firing
// or walking puts it back to 0, so the limit is reached only by standing without an attack for
// that long.
void Character_AutoCombat::WatchdogStep(float dt) {
  if (!m_CheckSkillTime || m_IsReserveAutoQuestMove || m_StandFrontQuestTarget || Paused()) return;
  m_StartSkillTime += dt;
  if (m_StartSkillTime < kWatchdogSeconds) return;
  m_CheckSkillTime = false;
  m_StartSkillTime = 0;
  if (Global::IsAutoQuest) {
    // Empty keys mean that no one was killed, so the sequence skips its kill handling and goes
    // straight to finding the quest's next goal.
    StartSequence(AZ_AutoQuestTargetDisappear({}, {}, 0), "AZ_AutoQuestTargetDisappear");
    return;
  }
  // Sent directly and not through AskFindNpc, so the flag that holds auto quest back is not set.
  // The answer comes with type "FindNPC" and starts a walk at once.
  if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqFindNpc(0, "FindNPC", 0, 0);
  m_SkillActionTime = 0.5f;
  m_AutoMoveCheckTargetTime = 3;
}

void Character_AutoCombat::AZ_SetTemporaryAutoCombat(const std::string& keyId) {
  if (AutoMoving()) return;
  if (!Global::IsAutoCombat && !Global::IsAutoQuest) {
    // The first two calls only count; the third calls AZ_OnAutoCombat on the chat panel and starts
    // the count over. Walking also resets it.
    if (++m_WhenAutoCombatHitCount > 2) {
      m_WhenAutoCombatHitCount = 0;
      qv::screen::CallInGame("Chatting", "AZ_OnAutoCombat");
    }
    return;
  }
  if (Global::IsAutoQuest && !Global::IsAutoCombat && m_StandFrontQuestTarget) {
    // The quest target is put aside while the character deals with keyId, and
    // AZ_AutoQuestTargetDisappear brings it back after the kill. Clearing the standing flag is
    // what lets CombatStep act.
    m_TemporaryAutoTargetKeyID = m_AutoTargetKeyID;
    m_AutoTargetKeyID = keyId;
    m_IsTemporaryAutoCombat = true;
    m_StandFrontQuestTarget = false;
  }
}

// ---- Automatic move ----

float Character_AutoCombat::StopRangeFor(const SkillInfo* skill) const {
  // Stops a little inside the skill's range so that a small movement of the target does not start
  // another chase: a range of 10 stops at 8.5. A range of 2 would give 1.7, so the lower limit of
  // 2.25 applies.
  return skill ? std::max(kBaseStopRange, 0.85f * skill->rangemax) : kBaseStopRange;
}

void Character_AutoCombat::StartAutoMove(qv::Vec3 targetPos) {
  // One start at a time: a new target replaces one whose mount wait still runs.
  StopSequence("AZ_StartAutoMove");
  StartSequence(AZ_StartAutoMove(targetPos), "AZ_StartAutoMove");
}

qv::Sequence<> Character_AutoCombat::AZ_StartAutoMove(qv::Vec3 targetPos) {
  // Counted while this start lives, however it ends.
  struct Starting {
    explicit Starting(int& n) : n_(n) { ++n_; }
    ~Starting() { --n_; }
    Starting(const Starting&) = delete;
    Starting& operator=(const Starting&) = delete;
    int& n_;
  } starting(m_AutoMoveStarting);
  if (!Ready()) co_return;
  Character_Object* c = m_ScriptCharObj.get();
  c->m_IsRotateDirection = false;
  m_AutoTargetPos = m_SettingAutoTargetPos = targetPos;
  m_AutoMoveStopRange = kBaseStopRange;
  // Only a quest target of type "Monster" is approached to skill range here; anything else is
  // walked up to closely. MoveStep works the range out again at its first re-check.
  if (m_AutoSkillID != 0) {
    qv::Object* questNpc = ZoneHooks::FindNpcById(m_AutoQuestTargetID);
    const NPCInfo* row = questNpc ? NpcRow(questNpc) : nullptr;
    if (row && row->type == "Monster") m_AutoMoveStopRange = StopRangeFor(SkillRow(m_AutoSkillID));
  }
  m_AutoMovePrevPos = qv::Vec3::Zero();
  m_AutoMoveCheckPrevPosTime = 0;
  const MyItemInfoPtr& vehicle = PlayerInfo::Equipments[kVehicleSlot];
  // Mounting is worth its delay only on long ways, and needs an untransformed character, a filled
  // vehicle slot and a map other than the brawl map. Combat stance is left first, so the walk may
  // begin up to 1.25 s after the call.
  if (MapId() != kBrawlMap && c->m_TransformID == 0 && vehicle &&
      qv::Vec3::Distance(c->object()->position(), targetPos) >= kRideDistance) {
    if (c->m_CharState == CharState::Combat) {
      c->AZ_SetCharacterState(CharState::Idle);
      co_await qv::Seconds(0.75f);
    }
    if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqItemUse(vehicle->keyId);
    m_AutoMoveStartDelayTime = 0.5f;
    co_await qv::Seconds(0.5f);
  }
  // The waits above may have outlived the character, so it is fetched again. The goal is likewise
  // read from the member, which may have moved on since the call.
  c = m_ScriptCharObj.get();
  if (!c) co_return;
  c->m_CurSpeed = c->m_OrigSpeed;
  qv::Vec3 goal = m_AutoTargetPos;
  if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) {
    agent->speed = c->m_CurSpeed;
    goal = OnArea(goal, 50, qv::NavMesh::kAllAreas);
    agent->SetDestination(goal);
  }
  const qv::Vec3 from = c->object()->position();
  qv::Log::Warning("Start Auto Move: (" + std::to_string(from.x) + ", " + std::to_string(from.y) + ", " +
                   std::to_string(from.z) + ") - (" + std::to_string(goal.x) + ", " + std::to_string(goal.y) +
                   ", " + std::to_string(goal.z) + ")");
  c->Model("SetSpeed", c->m_OrigSpeed);
  if (c->IsVehicleForm()) c->Model("SetVehicleRun", true);
  if (c->m_TransformID != 0) {
    if (auto* a = c->animator()) a->SetInteger("Direction", 1);
  }
  // Set last: from here on Update runs MoveStep, which relies on the speed, destination and stop
  // range above.
  m_AutoMove = true;
  m_AutoMoveStartDelayTime = 0;
}

// Does nothing when no walk is running or starting, unless forceSetting asks for the idle values
// anyway. Callers that want a check time of their own must set it after this call, because it is
// reset to 0 here.
void Character_AutoCombat::AZ_StopAutoMove(bool forceSetting) {
  Character_Object* c = m_ScriptCharObj ? m_ScriptCharObj.get() : object()->GetComponent<Character_Object>();
  if (!c || (!AutoMoving() && !forceSetting)) return;
  // Ends a start that is still waiting to mount; otherwise it would switch the walk on after this
  // stop.
  StopSequence("AZ_StartAutoMove");
  if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) agent->ResetPath();
  m_WhenAutoCombatHitCount = 0;
  m_AutoMoveCheckTargetTime = 0;
  c->m_CurSpeed = 0;
  if (auto* a = c->animator()) a->ResetTrigger("HIT_NORMAL");
  c->Model("SetSpeed", 0.0f);
  if (c->IsVehicleForm()) c->Model("SetVehicleRun", false);
  if (c->m_TransformID != 0) {
    if (auto* a = c->animator()) a->SetInteger("Direction", 0);
  }
  m_AutoMove = false;
}

void Character_AutoCombat::MoveStep(float dt) {
  Character_Object* c = m_ScriptCharObj.get();
  qv::Object* self = c->object();
  // Walking counts as progress, so the watchdog does not build up time on a long way.
  m_StartSkillTime = 0;
  m_WhenAutoCombatHitCount = 0;
  if (m_AutoMoveStartDelayTime > 0) {
    m_AutoMoveStartDelayTime = std::max(0.0f, m_AutoMoveStartDelayTime - dt);
    return;
  }
  const SkillInfo* running = c->m_NowSkillInfo.id != 0 ? &c->m_NowSkillInfo : nullptr;
  // A running skill that forbids movement holds the whole step back, including the stuck timer
  // further down, so standing still to cast is not taken for being stuck.
  if (Character_SkillMgr::NowCanMoveControl(*c, static_cast<int>(c->m_SkillProcess), running) != 0) return;

  // Steering.
  qv::Vec3 heading;
  // The nav agent moves the character by itself and only its velocity is read here. Without an
  // agent the character goes in a straight line, and MoveTowards keeps it from passing the goal.
  if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) {
    const qv::Vec3 v = agent->velocity();
    heading = qv::Vec3(v.x, 0, v.z);
    if (m_ScriptCharNet) m_ScriptCharNet->m_NetworkVecMove = v.Normalized();
  } else {
    const qv::Vec3 toGoal = m_AutoTargetPos - self->position();
    const qv::Vec3 step = qv::Vec3::MoveTowards(self->position(), m_AutoTargetPos, c->m_CurSpeed * dt);
    heading = qv::Vec3(toGoal.x, 0, toGoal.z);
    self->SetPosition(step);
    if (m_ScriptCharNet) m_ScriptCharNet->m_NetworkVecMove = toGoal.Normalized();
  }
  // Below this length there is no usable direction, and the character keeps its last heading.
  if (heading.SqrLength() > 1e-8f) {
    // The character's own heading turns, so that its yaw (sent to others, followed by the camera)
    // is the one it shows.
    const qv::Quat want = qv::Quat::LookRotation(heading * -1.0f);
    c->m_YawRotation = qv::Quat::RotateTowards(c->m_YawRotation, want, 500 * dt);
    self->SetRotation(c->m_YawRotation);
  }
  c->FollowWithCamera(dt);

  // Re-check of the destination.
  if (m_AutoSkillID == 0) {
    // The stop range depends on the skill, so a new choice forces the re-check in this same frame.
    AZ_GetNextSkillID();
    m_AutoMoveCheckTargetTime = 0;
  }
  m_AutoMoveCheckTargetTime -= dt;
  if (m_AutoMoveCheckTargetTime <= 0) {
    m_AutoMoveCheckTargetTime = 0.1f;
    const SkillInfo* skill = SkillRow(m_AutoSkillID);
    m_AutoMoveStopRange = StopRangeFor(skill);
    if (!skill && c->m_TransformID != 0 && !c->IsVehicleForm()) m_AutoMoveStopRange = 5;
    qv::Vec3 point = m_AutoTargetPos;
    bool found = true;
    // The interval to the next re-check depends on how the goal was found: 0.1 s by key, 0.25 s by
    // quest id, 1.5 s by a skill search, and 3 s when the server had to be asked. In that last
    // case the walk goes on towards the old point meanwhile.
    if (!m_AutoTargetKeyID.empty() || m_AutoQuestTargetID != 0) {
      qv::Object* target = m_AutoTargetKeyID.empty() ? nullptr : ZoneHooks::FindNpcByKey(m_AutoTargetKeyID);
      if (!target) {
        target = ZoneHooks::FindNpcById(m_AutoQuestTargetID);
        if (target) m_AutoMoveCheckTargetTime = 0.25f;
      }
      if (target) {
        point = target->position();
        const NPCInfo* row = NpcRow(target);
        // People are approached to 2.25 whatever the skill. For others the radius is added: a
        // range of 10 and a radius of 2 stop at 10.5, inside the 12 that CombatStep accepts.
        m_AutoMoveStopRange =
            (row && row->type == "NPC") ? kBaseStopRange : m_AutoMoveStopRange + (row ? row->radius : 0);
      } else {
        AskFindNpc(m_AutoQuestID, m_AutoQuestFindType, m_AutoQuestTargetID);
        m_AutoMoveCheckTargetTime = 3;
      }
    } else if (skill) {
      qv::Object* attacker = c->m_TopTurret ? c->m_TopTurret.get() : self;
      const SkillTargetList targets = Character_SkillMgr::GetSkillTargetInfo(
          attacker, c->m_KeyID, c->m_Alliance, *skill, self->position(), skill->rangemax);
      if (targets && !targets->empty() && targets->front().Obj) {
        point = targets->front().Obj->position();
      } else {
        qv::Object* closest = nullptr;
        point = Character_SkillMgr::GetClosestTargetPos(attacker, c->m_KeyID, c->m_Alliance, *skill, closest);
        if (IsZero(point)) {
          SkillTargetList view;
          point =
              Character_SkillMgr::GetPlayerViewTargetPos(attacker, c->m_KeyID, c->m_Alliance, *skill, view);
        }
        found = !IsZero(point);
      }
      m_AutoMoveCheckTargetTime = 1.5f;
    }
    // Only the free search can end up here. Clearing the combat wait lets the next frame look for
    // something else at once.
    if (!found) {
      AZ_StopAutoMove(false);
      m_SkillActionTime = 0;
      return;
    }
    // The path is requested again only when the goal has really moved, not at every re-check.
    if (!(point.x == m_AutoTargetPos.x && point.y == m_AutoTargetPos.y && point.z == m_AutoTargetPos.z)) {
      m_AutoTargetPos = point;
      if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) agent->SetDestination(OnArea(point, 50, 1));
    }
  }

  // Arrival.
  qv::Vec3 rest = m_AutoTargetPos - self->position();
  const TransformTableInfo* form = c->TransformRow();
  // A flying form stays above its goal, so with the height counted it might never come within the
  // stop range.
  if (form && form->flightheight > 0) rest.y = 0;
  if (rest.Length() <= m_AutoMoveStopRange) {
    AZ_StopAutoMove(false);
    // Both timers are set after the stop, which resets the first of them. On a vehicle, arrival
    // only asks to dismount and gives that 0.5 s; on foot it goes on to the quest's action.
    m_AutoMoveCheckTargetTime = 0.5f;
    m_SkillActionTime = 0;
    if (c->m_TransformID == 0) c->Model("SetWeaponState", c->m_CharState == CharState::Combat);
    if (c->IsVehicleForm()) {
      if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqRide(0);
      m_SkillActionTime = 0.5f;
    } else {
      AZ_SetQuestNPCAction();
    }
    return;
  }

  // Stuck detection.
  m_AutoMoveCheckPrevPosTime += dt;
  if (m_AutoMoveCheckPrevPosTime >= kStuckSeconds) {
    m_AutoMoveCheckPrevPosTime = 0;
    const qv::Vec3 now = self->position();
    if (!IsZero(m_AutoMovePrevPos) && now.x == m_AutoMovePrevPos.x && now.y == m_AutoMovePrevPos.y &&
        now.z == m_AutoMovePrevPos.z) {
      const qv::Vec2 r = qv::Random::InsideUnitCircle();
      m_AutoTargetPos = OnArea(now + qv::Vec3(r.x * 30, 0, r.y * 30), 50, 1);
      if (qv::NavMeshAgent* agent = c->m_NavMeshAgent.get()) agent->SetDestination(m_AutoTargetPos);
      m_AutoMoveCheckTargetTime = 5;
    } else {
      m_AutoMovePrevPos = now;
    }
  }
}

// ---- Quest following ----

void Character_AutoCombat::AZ_NetRev_FindNPC(int questId, const std::string& targetKeyId,
                                             const std::string& findType, const qv::Json& targetPos,
                                             int targetId) {
  qv::net::Payload pos("AZ_NetRev_FindNPC.TargetPos", targetPos);
  const qv::Vec3 at{pos.Float("x"), pos.Float("y"), pos.Float("z")};
  if (!pos) return;
  m_IsReceiveFindNPCPacket = false;
  if (targetId != 0 || !targetKeyId.empty()) {
    if (IsZero(at)) return;
    object()->SendMessage("AZ_SetDecalArrowTarget", at);
    if (findType == "FindNPC") {
      // A skill must be chosen before the walk: MoveStep picks one when there is none and then
      // sets the check time to 0, which would undo the 360 set here and re-aim the walk.
      AZ_GetNextSkillID();
      m_AutoMoveCheckTargetTime = 360;
      StartAutoMove(at);
      return;
    }
    // An answer for a quest that is no longer the followed one is dropped here.
    if (Global::IsAutoQuest && questId == m_AutoQuestID) {
      m_AutoTargetKeyID = targetKeyId;
      m_AutoQuestFindType = findType;
      m_AutoQuestTargetID = targetId;
      if (findType == "MoveMap") m_AutoMoveCheckTargetTime = 360;
      AZ_GetNextSkillID();
      m_CheckSkillTime = false;
      m_StartSkillTime = 0;
      // The walk is only reserved, because a skill or a dialogue may still be running; CombatStep
      // begins it once its earlier conditions allow.
      m_IsReserveAutoQuestMove = true;
      m_ReserveAutoQuestMoveTarget = at;
    }
    return;
  }
  const QuestInfo* quest = questId > 0 ? QuestRow(questId) : nullptr;
  // Hunting quests get no marker, since CombatStep can look for enemies without a named target.
  // For other kinds the marker makes it ask the server again.
  if (quest && !IsHuntKind(quest->progresscondition)) m_AutoTargetKeyID = kCanNotFind;
}

// Decides what happens on reaching the quest's target, by the kind of search first and the NPC's
// function second. Whatever starts an interaction also sets the standing flag, so that CombatStep
// leaves the character alone until that flag is cleared.
void Character_AutoCombat::AZ_SetQuestNPCAction() {
  if (!Global::IsAutoQuest || m_IsTemporaryAutoCombat || !Ready()) return;
  Character_Object* c = m_ScriptCharObj.get();
  // A copy: opening the dialogue box cancels automatic quest, which clears the member.
  const std::string kind = m_AutoQuestFindType;
  // For these kinds there is nothing to talk to: taking the combat stance is enough, and
  // CombatStep does the rest.
  if (IsHuntKind(kind) || kind == "ArrivalNPC" || kind == "Guard") {
    if (c->m_CharState != CharState::Combat) {
      c->AZ_SetCharacterState(CharState::Combat);
      m_SkillActionTime = 0.5f;
    }
    return;
  }
  qv::Object* npc = ZoneHooks::FindNpcById(m_AutoQuestTargetID);
  const NPCInfo* row = npc ? NpcRow(npc) : nullptr;
  if (!row) return;
  qv::Vec3 flat = npc->position() - c->object()->position();
  flat.y = 0;
  // Height is left out of the distance, so a target on a step still counts as near. With a radius
  // of 1 the limit is 4.25.
  if (flat.Length() > row->radius + 3.25f) return;
  bool acted = false;
  qv::Object* dialog = qv::Object::Find("Canvas_InGame/DialogBox");
  if (kind == "Meet" || kind == "MoveMap") {
    if (ZoneHooks::IsShowDialogBox() || !dialog) return;
    // The box is opened first and then given the NPC, as a conversation or as a portal.
    dialog->SendMessage("AZ_ShowDialogBox");
    dialog->SendMessage(kind == "Meet" ? "AZ_MeetNPC" : "AZ_SetPortalInfo", qv::Ref<qv::Object>(npc));
    acted = true;
  } else if (row->function == "Trinium") {
    if (PlayerInfo::TransformId != 0) return;
    c->AZ_SetCollect(npc);
    acted = true;
  } else if (row->function == "ProgressBar") {
    const MyQuestInfo* mine = MyQuest(m_AutoQuestID);
    if (!mine || mine->QuestState != 1 || Shown("UI_ProgressBar")) return;
    c->AZ_SetCharacterState(CharState::ProgressBar, npc);
    acted = true;
  } else if (row->function == "General" || row->function == "Shop" || row->function == "QuestObject" ||
             row->function == "Portal") {
    m_SkillActionTime = 1;
    m_StandFrontQuestTarget = true;
    if (!AutoMoving()) StopAutoQuest();
    return;
  }
  if (acted) {
    m_SkillActionTime = 1;
    m_StandFrontQuestTarget = true;
  }
}

// The strings are taken by value because the sequence can wait for several frames, by which time
// the caller's own strings may be gone.
qv::Sequence<> Character_AutoCombat::AZ_AutoQuestTargetDisappear(std::string attackerKeyId, std::string keyId,
                                                                 int /*targetId*/) {
  // Starting below zero gives the watchdog 5 s more than usual, enough for the new goal to be
  // found before it steps in.
  m_StartSkillTime = -5;
  if (!attackerKeyId.empty() && attackerKeyId == PlayerInfo::keyId) {
    // The player's kill was the temporary target, so the quest target put aside by
    // AZ_SetTemporaryAutoCombat comes back.
    if (keyId == m_AutoTargetKeyID && !m_TemporaryAutoTargetKeyID.empty()) {
      m_AutoTargetKeyID = m_TemporaryAutoTargetKeyID;
      m_TemporaryAutoTargetKeyID.clear();
    }
    m_IsTemporaryAutoCombat = false;
    if (!(Global::IsAutoQuest && m_AutoQuestTargetID != 0)) co_return;
    m_StandFrontQuestTarget = false;
  }
  const QuestInfo* quest = QuestRow(m_AutoQuestID);
  if (!Global::IsAutoQuest || m_AutoQuestID == 0 || !quest) co_return;
  while (m_ScriptCharObj && m_ScriptCharObj->m_SkillProcess != SkillProcess::None) {
    // Renewed on every frame of the wait, so that CombatStep cannot start another skill between
    // the end of this one and the new goal.
    m_SkillActionTime = 0.5f;
    co_await qv::EndOfFrame();
  }
  if (!m_ScriptCharObj) co_return;
  Character_Object* c = m_ScriptCharObj.get();
  const MyQuestInfo* mine = MyQuest(m_AutoQuestID);
  // A quest the player does not hold counts as state 0 and is handled by its start condition
  // below.
  const int state = mine ? mine->QuestState : 0;
  if (state == 2) {
    if (quest->completecondition == "Meet")
      AskFindNpc(m_AutoQuestID, quest->completecondition, quest->completetargetid);
    m_SkillActionTime = quest->completeshowtime + 1;
  } else if (state == 1 && mine && mine->QuestCurCount < quest->progresscount) {
    // Without a particular target, the closest one that the skill could be used on will do, and
    // the server is asked only when there is none. With a target id, an NPC already present is
    // walked to directly, which saves the request.
    if (quest->progresstargetid <= 0) {
      const SkillInfo* skill =
          SkillRow(m_AutoSkillID != 0 ? m_AutoSkillID : PlayerInfo::SkillSlot.basicAttack);
      qv::Object* closest = nullptr;
      const qv::Vec3 point = skill ? Character_SkillMgr::GetClosestTargetPos(c->object(), c->m_KeyID,
                                                                             c->m_Alliance, *skill, closest)
                                   : qv::Vec3::Zero();
      if (!IsZero(point)) {
        StartAutoMove(point);
        m_SkillActionTime = 1.5f;
      } else {
        AskFindNpc(m_AutoQuestID, quest->progresscondition, 0);
        m_SkillActionTime = 0.5f;
      }
    } else if (qv::Object* npc = ZoneHooks::FindNpcById(quest->progresstargetid)) {
      StartAutoMove(npc->position());
      m_SkillActionTime = 1.5f;
    } else {
      AskFindNpc(m_AutoQuestID, quest->progresscondition, quest->progresstargetid);
      m_SkillActionTime = 0.5f;
    }
    m_AutoMoveCheckTargetTime = 3;
  } else if (state == 1) {
    // The count is full but the state has not moved to 2 yet, so combat pauses for 3 s.
    m_SkillActionTime = 3;
  } else if (state == 0 && quest->startcondition != "ImmediateCommit") {
    int target = quest->starttargetid;
    // Each alliance has its own starting NPC, with ids that follow one another: a starttargetid of
    // 1000 stays 1000 for alliance 1 and becomes 1001 for alliance 2.
    if (quest->phaseoption == "Allience") target += PlayerInfo::Alliance - 1;
    AskFindNpc(m_AutoQuestID, quest->startcondition, target);
    m_SkillActionTime = 1.5f;
  }
}
