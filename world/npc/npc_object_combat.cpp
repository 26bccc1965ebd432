// NPC_Object: attacks and their hit reports, being hit, the white flash, hit points, death and the
// soul balls of a kill.
#include <algorithm>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "character/auto/character_auto_combat.h"
#include "character/skills/effect_objects.h"
#include "character/skills/projectiles.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/renderer.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_object.h"

namespace {

// Plays an NPC's attacks, sends their hit requests through the client socket, and shows the NPC
// being hit, losing hit points and dying. AZ_AttackObject records the target and the attack number
// that OnAttackPoint, OnProjectileHit and OnBombHit read later, so it has to run before them.
// Damage comes in by two separate ways: AZ_OnHit gives the reaction and the flash, while
// AZ_SetNPCHp stores the new value and updates the displays. AZ_SetDie starts a timed sequence,
// which starts a second one for the soul balls when the local player made the kill.
constexpr const char* kFlashShader = "Corvant/Effect/Additive";
constexpr float kApproachDistance = 0.1f;

// Bosses use their own message to the target panel and skip the HIT reaction. The longer wait near
// the end of DeathSteps tests for BossMob alone and does not follow this function.
bool IsBoss(const std::string& function) {
  return function == "BossMob" || function == "DungeonBoss";
}

// Reads the template's JSON, so OnAttackPoint can tell an arc from a plain hit effect before it
// creates an object. A missing asset, missing JSON or a components entry that is not an array
// counts as no.
bool HasComponentType(const qv::Asset& templ, std::string_view type) {
  if (!templ || !templ->json()) return false;
  const auto& j = *templ->json();
  auto it = j.find("components");
  if (it == j.end() || !it->is_array()) return false;
  for (const auto& c : *it)
    if (c.is_object() && c.value("type", "") == type) return true;
  return false;
}

// The ratio of hit points shown by bars and the crystal's scale: 0 for a maximum of 0 or less.
float HpRatio(std::int64_t cur, std::int64_t max) {
  if (max <= 0) return 0;
  // Divides as double because integer division would turn 250 of 1000 into 0 instead of 0.25. The
  // clamp holds 1200 of 1000 at 1.
  return std::clamp(static_cast<float>(static_cast<double>(cur) / static_cast<double>(max)), 0.0f, 1.0f);
}

qv::Json HpArgs(const std::string& key, const std::string& name, std::int64_t cur, std::int64_t max) {
  qv::Json j;
  // The key is left out when empty; AZ_SetNPCHp relies on this for Defence targets, which are sent
  // without one.
  if (!key.empty()) j["KeyID"] = key;
  j["Name"] = name;
  j["CurHP"] = cur;
  j["MaxHP"] = max;
  return j;
}

}  // namespace

// ---- Attacks --------------------------------------------------------------------------------

void NPC_Object::AZ_AttackObject(PACKET_NPCACTION action) {
  // Too far from the attack position, the NPC runs there first at 1.5 times its run speed, so a
  // speedrun of 4 gives 6. The remembered copy is taken after the speed is set and so carries it;
  // this call plays no attack.
  if (qv::Vec3::Distance(object()->position(), action.targetPos) >= kApproachDistance) {
    action.speed = (m_NPCInfo ? m_NPCInfo->speedrun : 0) * 1.5f;
    m_MemoryNpcAction = action;
    m_IsMemoryNpcAction = true;
    AZ_StartMove(action);
    return;
  }
  // The number indexes the four-step attack data below, and a negative one would become a huge
  // index once cast to size_t.
  if (action.skillNo < 0 || action.skillNo > 3) {
    qv::Log::Warning("npc " + m_KeyID + ": attack number " + std::to_string(action.skillNo) +
                     " is not one of 0..3; the attack is not played");
    return;
  }
  const auto n = static_cast<std::size_t>(action.skillNo);
  // Triggers count from 1 while the data counts from 0: attack 2 sets "ATK3" and plays at
  // anispeed[2].
  object()->BroadcastMessage("SetTrigger", "ATK" + std::to_string(action.skillNo + 1));
  object()->BroadcastMessage("SetSkillSpeed", m_NPCInfo ? m_NPCInfo->anispeed[n] : 1.0f);
  // Cleared before the look-up, so a key that finds no object leaves no target from the attack
  // before, and OnAttackPoint then returns at once.
  m_targetUser = nullptr;
  m_nowSkillNo = action.skillNo;
  if (qv::Object* target = FindObjectOfKey(action.targetKeyId)) {
    m_targetUser = target;
    // Only a direct child named "Target" is accepted as the aiming point; without one the attack
    // goes on and no SetTarget is sent.
    if (qv::Object* aim = target->FindChild("Target"); aim && aim->parent() == target)
      object()->BroadcastMessage("SetTarget", qv::Ref<qv::Object>(aim));
    const qv::Vec3 v = object()->position() - target->position();
    m_TargetVector = {v.x, 0, v.z};
  }
}

void NPC_Object::OnAttackPoint(const qv::Asset& effect) {
  qv::Object* target = m_targetUser.get();
  if (!target) return;
  const auto n = static_cast<std::size_t>(std::clamp(m_nowSkillNo, 0, 3));
  const bool missile = m_NPCInfo && m_NPCInfo->attacktype[n] == "missile";
  // A missile has not reached its target yet at this moment, so its AZ_OnHit is sent by
  // OnProjectileHit instead. The other attack types count as landed here.
  if (!missile) target->SendMessage("AZ_OnHit", m_KeyID);
  const qv::Vec3 v = object()->position() - target->position();
  m_TargetVector = {v.x, 0, v.z};
  if (!effect) return;
  // An effect without a Parabola has no flight to wait for, so it is handed to the target to show
  // on itself.
  if (!HasComponentType(effect, "Parabola")) {
    qv::Asset shared = effect;
    target->SendMessage("AZ_OnHitEffect", qv::RecordPtr::Of(&shared));
    return;
  }
  // An arc: it starts at its bone, and its flight lands by calling OnBombHit on the shooter.
  qv::Object* shot = qv::Assets::Instantiate(effect, nullptr);
  if (!shot) return;
  shot->SetPosition(object()->position());
  // The bone named by the effect replaces the shooter's own position and adds a rotation. If no
  // such bone is found, the shot stays at the shooter's position.
  if (const auto* fx = shot->GetComponent<EffectObject>(); fx && !fx->parentObj.empty()) {
    if (qv::Object* bone = object()->FindDeep(fx->parentObj)) {
      shot->SetPosition(bone->position());
      shot->SetRotation(bone->rotation());
    }
  }
  if (auto* arc = shot->GetComponent<Parabola>()) {
    arc->shooter = qv::Ref<qv::Object>(object());
    // The callback holds a checked handle rather than a bare this, since the NPC may be destroyed
    // while the arc is still flying; the landing then does nothing.
    arc->onHit = [self = qv::Ref<NPC_Object>(this)](qv::Object* landed) {
      if (self) self->OnBombHit(qv::Ref<qv::Object>(landed));
    };
  }
}

void NPC_Object::OnAttackPointByName(qv::RecordPtr effect) {
  const qv::Asset* a = effect.As<qv::Asset>();
  OnAttackPoint(a ? *a : qv::Asset{});
}

void NPC_Object::OnProjectileHit(qv::Ref<qv::Object> obj) {
  // The object struck may be a part of a character, so the walk goes up to the nearest ancestor
  // with a character key. It stops there, which keeps one landing to one hit; with no such
  // ancestor nothing is sent.
  for (qv::Object* o = obj.get(); o; o = o->parent()) {
    const std::string key = npc_links::CharacterKey(o);
    if (key.empty()) continue;
    o->SendMessage("AZ_OnHit", m_KeyID);
    const auto n = static_cast<std::size_t>(std::clamp(m_nowSkillNo, 0, 3));
    if (m_NPCInfo && m_NPCInfo->attacktype[n] == "missile")
      ClientSocket::GetInstance()->ReqNpcHit(key, m_KeyID, m_nowSkillNo);
    return;
  }
}

void NPC_Object::OnBombHit(qv::Ref<qv::Object> obj) {
  qv::Object* player = npc_links::LocalPlayer();
  qv::Object* landed = obj.get();
  if (!player || !landed || !m_NPCInfo) return;
  const auto n = static_cast<std::size_t>(std::clamp(m_nowSkillNo, 0, 3));
  // Tests the local player alone, measured from where the arc landed. The range is inclusive: with
  // a hitrange of 3, a distance of 3 is reported and 3.1 is not.
  if (qv::Vec3::Distance(player->position(), landed->position()) <= m_NPCInfo->hitrange[n])
    ClientSocket::GetInstance()->ReqNpcHit(PlayerInfo::keyId, m_KeyID, m_nowSkillNo);
}

// ---- Being hit ------------------------------------------------------------------------------

void NPC_Object::AZ_OnHit(const std::string& attackerKeyId) {
  npc_links::QuestProgressCheck("HitNPC", m_Id, 0, 1);
  if (!IsBoss(function())) {
    // The reaction is held back during a knockback or a tagged state, so that its trigger does not
    // cut into them.
    if (qv::Animator* a = animator(); a && !m_IsKnuckback && !InTaggedState())
      object()->SendMessage("SetTrigger", std::string("HIT"));
  }
  const bool friendly = m_NPCInfo && m_NPCInfo->type == "NPC";
  // Hits on an NPC of type "NPC" show the bar whoever strikes; other kinds show it for the local
  // player's hits alone. Each such hit sets the display time back to its full length, and
  // AZ_Update_ShowHideNPCInfo counts it down.
  if ((npc_links::IsLocalPlayer(attackerKeyId) || friendly) && m_hpBar) {
    StartSequence(AZ_OnWhiteEft(0.25f), "AZ_OnWhiteEft");
    m_hpBar->SetActive(true);
    m_ShowHPTime = kShowHpSeconds;
  }
}

void NPC_Object::AZ_OnHitEffectByName(qv::RecordPtr effect) {
  if (const qv::Asset* a = effect.As<qv::Asset>()) AZ_OnHitEffect(*a);
}

void NPC_Object::AZ_OnHitEffect(const qv::Asset& effect) {
  qv::Object* bone = object()->name() == "Target" ? object() : object()->FindDeep("Target");
  if (!effect || !bone) return;
  if (qv::Object* fx = qv::Assets::Instantiate(effect, nullptr)) {
    // The effect is created without a parent, so it stays where the hit happened and does not
    // follow the NPC.
    fx->SetPosition(bone->position());
    fx->SetRotation(qv::Quat::Identity());
  }
}

// ---- White flash ----------------------------------------------------------------------------

void NPC_Object::AddFlashMaterials() {
  m_additiveMaterials.clear();
  for (qv::Renderer* r : object()->GetComponentsInChildren<qv::Renderer>(true)) {
    if (r->isParticles()) {
      // The empty entry keeps the list in step with the renderers, and AZ_OnWhiteEft skips it. It
      // also makes the list non-empty for a model with particles alone, so the flash loop can
      // still run out.
      m_additiveMaterials.push_back(nullptr);
      continue;
    }
    qv::MaterialPtr flash = qv::Material::Create(kFlashShader);
    // Starts at 0 so that the added layer does not show until a flash raises it.
    flash->SetFloat(m_visibilityId, 0);
    std::vector<qv::MaterialPtr> list = r->sharedMaterials();
    list.push_back(flash);
    r->SetSharedMaterials(std::move(list));
    m_additiveMaterials.push_back(std::move(flash));
  }
}

qv::Sequence<> NPC_Object::AZ_OnWhiteEft(float duration) {
  float v = 1;
  while (v > 0) {
    // While the list is empty v stays at 1 and the sequence just waits a frame. Once filled, a
    // duration of 0.25 and frames of 0.05 seconds take v to 0.8 first, written as 0.4, and to 0 in
    // about five frames. A duration of 0 or less ends it in one step.
    if (!m_additiveMaterials.empty()) {
      v = duration > 0 ? std::max(0.0f, v - qv::Time::deltaTime() / duration) : 0.0f;
      for (const qv::MaterialPtr& m : m_additiveMaterials)
        if (m) m->SetFloat(m_visibilityId, v * 0.5f);
    }
    co_await qv::EndOfFrame{};
  }
}

void NPC_Object::AZ_OnNPCRegen(float duration) {
  StartSequence(AZ_OnWhiteEft(duration), "AZ_OnWhiteEft");
}

// ---- Hit points -----------------------------------------------------------------------------

void NPC_Object::AZ_SetNPCHp(std::int64_t curHp, int damage, bool critical, const std::string& attackerKeyId,
                             bool showHpFont) {
  curHp = std::max<std::int64_t>(0, curHp);
  // Stored before the early return below, so the value stays right even when nothing is displayed.
  m_curHp = curHp;
  if (Global::IsOnAir || Global::VideoMode == 2) return;
  const std::int64_t maxhp = m_NPCInfo ? m_NPCInfo->maxhp : 0;
  if (qv::Object* bar = m_hpBar.get())
    if (qv::Object* fill = bar->FindChild("Bar"))
      if (auto* image = fill->GetComponent<qv::Image>()) image->SetFillAmount(HpRatio(curHp, maxhp));
  if (damage > 0 && showHpFont) ShowDamageNumber(damage, critical);
  const std::string& fn = function();
  const std::string name = DisplayName();
  if (fn == "Trinium") {
    // The crystal shows its hit points by size: 250 of 1000 scales it to 0.25. Without a known
    // maximum the ratio would be 0 and the model would vanish, hence the test.
    if (maxhp > 0) object()->SetLocalScale(qv::Vec3::One() * HpRatio(curHp, maxhp));
  } else if (fn == "Defence") {
    if (qv::Object* panel = npc_links::TargetPanel())
      panel->SendMessage("AZ_SetDefenceTargetHP", qv::ShareJson(HpArgs({}, name, curHp, maxhp)));
  } else if (npc_links::IsLocalPlayer(attackerKeyId)) {
    if (qv::Object* panel = npc_links::TargetPanel())
      panel->SendMessage(IsBoss(fn) ? "AZ_SetBossTargetHP" : "AZ_SetNormalTargetHP",
                         qv::ShareJson(HpArgs(m_KeyID, name, curHp, maxhp)));
  }
}

void NPC_Object::ShowDamageNumber(int damage, bool critical) {
  qv::Object* panel = m_npcPanel.get();
  if (!panel) return;
  qv::Asset templ =
      Global::LoadPrefab("ui", critical ? "Prefab/Font_DamageEft_Critical" : "Prefab/Font_DamageEft_NPC");
  if (!templ) return;
  qv::Object* number = qv::Assets::Instantiate(templ, panel);
  if (!number) return;
  number->SetAsLastSibling();
  // Scatters numbers within 50 units so that quick hits do not cover each other, around a point
  // 150 to the right of the name. A scatter of (10, -20) gives an offset of (160, -20).
  const qv::Vec2 r = qv::Random::InsideUnitCircle() * 50;
  number->SetLocalPosition(GetNameScreenPosition() + qv::Vec3{150 + r.x, r.y, 0});
  number->SetLocalScale(qv::Vec3::One());
  if (qv::Object* label = number->FindChild("DamageEft/Damage"))
    if (auto* text = label->GetComponent<qv::Text>()) text->SetText(std::to_string(damage));
  qv::Object::Destroy(number, critical ? 1.0f : 0.75f);
}

// ---- Death ----------------------------------------------------------------------------------

void NPC_Object::AZ_SetDie(const std::string& attackerKeyId) {
  qv::Transcript::Emit("npc", m_KeyID + " " + DisplayName() + " dies");
  StartSequence(DeathSteps(attackerKeyId), "AZ_SetDie");
}

// The key is taken by value because the sequence outlives the call that started it; a reference
// could dangle after the first wait.
qv::Sequence<> NPC_Object::DeathSteps(std::string attackerKeyId) {
  m_Live = false;
  const std::string fn = function();
  // These two kinds lose their widgets at once and leave at the co_return below, with no
  // exploration point, soul balls or burn-out.
  const bool plain = fn == "Object" || fn == "ProgressBar";
  if (plain) AZ_HideNPCInfo();
  if (qv::Animator* a = animator()) {
    a->SetBool("Dead", true);
    a->SetTrigger("DIE");
  }
  npc_links::QuestProgressCheckQuestFaild("DieInBattle", m_Id);
  if (qv::Object* panel = npc_links::TargetPanel(); panel && npc_links::targetPanelKeys()) {
    const npc_links::TargetPanelKeys keys = npc_links::targetPanelKeys()(panel);
    const std::int64_t maxhp = m_NPCInfo ? m_NPCInfo->maxhp : 0;
    // Sends zero hit points only if the panel is showing this very NPC; otherwise the display of
    // another target would be overwritten.
    if (IsBoss(fn) ? keys.boss == m_KeyID : keys.normal == m_KeyID)
      panel->SendMessage(IsBoss(fn) ? "AZ_SetBossTargetHP" : "AZ_SetNormalTargetHP",
                         qv::ShareJson(HpArgs(m_KeyID, DisplayName(), 0, maxhp)));
  }
  DisableCollider();
  // The automatic play looks for its next target; the sequence ends with this NPC.
  if (qv::Object* player = npc_links::LocalPlayer()) {
    if (auto* autoCombat = player->GetComponent<Character_AutoCombat>())
      autoCombat->StartSequenceOn(object(),
                                  autoCombat->AZ_AutoQuestTargetDisappear(attackerKeyId, m_KeyID, m_Id),
                                  "AZ_AutoQuestTargetDisappear");
  }
  if (plain) co_return;
  if (npc_links::IsLocalPlayer(attackerKeyId)) {
    Global::GetExplorationPoint += 1;
    // Runs as its own sequence, so its waits do not delay the burn-out below.
    AZ_SoulBall();
  }
  co_await qv::Seconds(fn == "BossMob" ? 2.0f : 0.5f);
  if (qv::ComponentRegistry::Has("CharBurnOut")) object()->AddComponentByType("CharBurnOut");
  DisableCollider();
}

void NPC_Object::AZ_SoulBall() {
  StartSequence(SoulBallSteps(), "AZ_SoulBall");
}

qv::Sequence<> NPC_Object::SoulBallSteps() {
  co_await qv::Seconds(0.1f);
  // Read 0.1 seconds after the death and kept across the next wait, so the gold ball carries this
  // amount and not one that changed later.
  const std::int64_t gold = PlayerInfo::Gold;
  co_await qv::Seconds(1.9f);
  const auto SendSoulBall = [this](const char* resource, const char* setter, int value) {
    qv::Asset templ = qv::Resources::Load(resource);
    if (!templ) return;
    qv::Object* o = qv::Assets::Instantiate(templ, nullptr, "SoulBall");
    if (!o) return;
    o->SetPosition(object()->position() + qv::Vec3{0, 1, 0});
    o->SetRotation(object()->rotation());
    o->SendMessage(setter, value);
    if (qv::Object* player = npc_links::LocalPlayer())
      if (qv::Object* hand = player->FindDeep("Rhand"))
        o->SendMessage("SetTarget", qv::Ref<qv::Object>(hand));
  };
  if (m_NPCInfo && m_NPCInfo->exp > 0) {
    SendSoulBall("Effect/SoulBall_Exp", "SetExp", 1);
    co_await qv::Seconds(qv::Random::Range(0.25f, 0.75f));
  }
  if (!m_NPCInfo || m_NPCInfo->gold <= 0) co_return;
  // The setter takes an int, so the 64-bit amount is limited first: 3000000000 is sent as
  // 2147483647. The NPC's own gold only decides whether this ball appears.
  SendSoulBall("Effect/SoulBall_Gold", "SetGold",
               static_cast<int>(std::clamp<std::int64_t>(gold, 0, INT_MAX)));
  qv::Object* canvas = qv::screen::InGame();
  qv::Asset templ = canvas ? Global::LoadPrefab("ui", "Prefab/Current_Have") : nullptr;
  qv::Object* shown = templ ? qv::Assets::Instantiate(templ, canvas, "currentGold") : nullptr;
  if (!shown) co_return;
  shown->SetAsLastSibling();
  if (auto* rect = qv::RectTransform::Of(shown)) rect->SetAnchoredPosition({-350, -280});
  if (qv::Object* label = shown->FindChild("Text")) {
    if (auto* text = label->GetComponent<qv::Text>()) {
      // An amount that cannot be formatted leaves just the leading space.
      text->SetText(" " + qv::FormatValue(PlayerInfo::GoldAmount(), "N0").value_or(""));
      text->SetColor(qv::Color::FromBytes(232, 214, 104, 255));
    }
  }
  qv::Object::Destroy(shown, 2);
}
