// NPC combat: the approach and the attack, the hit reports, being hit, hit points and their numbers,
// the white flash, death by function and the rewards of a kill.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "character/auto/character_auto_combat.h"
#include "character/character_manager.h"
#include "character/skills/character_skill_mgr.h"
#include "character/skills/projectiles.h"
#include "character/zone_hooks.h"
#include "engine/anim/animator.h"
#include "engine/assets/asset.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphics.h"
#include "world/npc_fixture.h"

namespace {

using namespace npc_test;
using testsupport::CallProbe;

// Feeds NPC_Object the packets, hits, hit points and states that the server and the model's events
// would bring, and checks the outcome in the animator, the hit-point bar, the damage numbers, the
// rewards and the "npchit" messages. The local player has the key "c1", and much depends on
// whether that key is the attacker, the target or neither. Tests that read sent messages call
// Link() first. Delays are checked by stepping to just before and just after the moment, so an
// effect that comes early fails as well as one that comes late.
constexpr int kBigCrystal = 900009;   // Trinium, maxhp 1000, table scale 2
constexpr int kZeroCrystal = 900010;  // Trinium, maxhp 0
// Taken from the game's own constant, so the miss distance in the last test follows the real
// capsule.
constexpr float kPlayerRadius = Character_Manager::kCapsuleRadius;

// The nesting matters: the test reads the number at "DamageEft/Damage".
const char* kNumber = R"({"name": "Font_DamageEft_NPC", "components": [{"type": "RectTransform"}],
  "children": [{"name": "DamageEft", "children": [{"name": "Damage", "components": [{"type": "Text"}]}]}]})";
const char* kCritical = R"({"name": "Font_DamageEft_Critical", "components": [{"type": "RectTransform"}],
  "children": [{"name": "DamageEft", "children": [{"name": "Damage", "components": [{"type": "Text"}]}]}]})";

class NpcCombatTest : public NpcScene {
 protected:
  Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/Font_DamageEft_NPC.prefab.json", kNumber},
                 {"Prefab/Font_DamageEft_Critical.prefab.json", kCritical}};
    return s;
  }
  std::vector<ExtraRow> MoreRows() const override {
    // Each row is the crystal's record under a new id with only the listed fields changed.
    return {{kCrystal, kBigCrystal, {{"maxhp", 1000}, {"scale", 2.0}}},
            {kCrystal, kZeroCrystal, {{"maxhp", 0}}}};
  }
  NPC_Object* Placed(const std::string& key, int id, Vec3 at = {}) {
    NPC_Object* npc = Appear(key, id, at);
    // Two frames let the NPC start before a test acts on it.
    Step(2);
    return npc;
  }
  static std::size_t Children(const Object* parent, std::string_view name) {
    std::size_t n = 0;
    // Destroyed children can still be in the list and are left out.
    for (const Object* c : parent->children()) n += c->name() == name && !c->destroyed() ? 1 : 0;
    return n;
  }
  std::vector<Json> NpcHits() const {
    // Gathers the reports of the whole test in the order sent, so a caller that wants only the new
    // ones compares sizes before and after.
    std::vector<Json> out;
    for (const Json& m : testsupport::Sent())
      if (m["type"] == "npchit") out.push_back(m["data"]);
    return out;
  }
  static Json Hit(const std::string& character, const std::string& npc, int skill) {
    // The character is the one who was hit and the NPC the one who struck. The attack number
    // counts from 0.
    return {{"charKeyId", character}, {"npcKeyId", npc}, {"npcSkillNo", skill}};
  }
};

TEST_F(NpcCombatTest, AnAttackFromAfarRunsThereAtOneAndAHalfTimesItsRunSpeedAndStrikesOnArrival) {
  Player({0, 0, 12});
  NPC_Object* wolf = Placed("w", kWolf);
  // The attack is to be made from z 10 while the wolf stands at 0, so it must run first and keep
  // the attack in mind.
  wolf->AZ_OnAction(Packet("Attack", {0, 0, 10}, 1, 2, "c1"));
  EXPECT_FLOAT_EQ(wolf->m_MoveSpeed, wolf->m_NPCInfo->speedrun * 1.5f);
  // The target is set on arrival and not when the packet comes.
  EXPECT_EQ(wolf->m_targetUser.get(), nullptr);
  // The flag is up while the remembered attack waits for the run to end; the 5 bounds the wait.
  StepUntil([&] { return !wolf->m_IsMemoryNpcAction; }, 5);
  EXPECT_NEAR(wolf->object()->position().z, 10, 1e-3);
  EXPECT_EQ(wolf->m_nowSkillNo, 2);
  EXPECT_EQ(wolf->m_targetUser.get(), Global::MainCharObject.get());
  Step();
  // Attack numbers count from 0 and the animator's states from 1, so attack 2 plays ATK3.
  EXPECT_EQ(wolf->animator()->GetCurrentState().name, "ATK3");
  // An attack number off the four plays nothing.
  wolf->AZ_AttackObject(Packet("Attack", wolf->object()->position(), 1, 7, "c1"));
  // Valid numbers are 0 to 3. A 7 is dropped before it is stored, so the earlier 2 remains.
  EXPECT_EQ(wolf->m_nowSkillNo, 2);
}

TEST_F(NpcCombatTest, HitReportsOfProjectilesArcsAndCloseAttacks) {
  Link();
  Player({0, 0, 0});
  Object* other = Object::Create("OtherCharacter", Object::Find("ObjectGroup"));
  other->SetTag("Object");
  other->AddComponent<Character_Object>()->m_KeyID = "c2";
  // The projectile will meet this child, which has no Character_Object of its own; the report must
  // still carry the parent's key.
  Object* otherBody = Object::Create("Body", other);
  NPC_Object* archer = Placed("a", kArcher, {0, 0, 5});
  NPC_Object* wolf = Placed("w", kWolf, {3, 0, 3});
  NPC_Object* wolf2 = Placed("w2", kWolf, {-3, 0, 3});

  // A close attack hits at the hit frame by name and reports nothing itself.
  wolf->AZ_AttackObject(Packet("Attack", wolf->object()->position(), 1, 0, "a"));
  wolf->OnAttackPoint();
  Step();
  EXPECT_EQ(archer->animator()->GetCurrentState().name, "Hit");
  // A missile: no hit at the hit frame; the projectile reports whom it hit, another player too.
  archer->AZ_AttackObject(Packet("Attack", archer->object()->position(), 1, 0, "w2"));
  archer->OnAttackPoint();
  Step();
  // The target named in the packet does not react yet, because the hit belongs to the projectile.
  EXPECT_NE(wolf2->animator()->GetCurrentState().name, "Hit");
  archer->OnProjectileHit(otherBody);
  archer->OnProjectileHit(Global::MainCharObject);
  archer->OnProjectileHit(wolf->object());  // an NPC is no character: nothing
  // A projectile of another attack kind gives the reaction only.
  archer->m_nowSkillNo = 1;
  archer->OnProjectileHit(Global::MainCharObject);
  // An arc lands: the local player is hit within the attack's hit range (3) of the landing point.
  Object* landing = Object::Create("Landing");
  // Two landings on either side of the hit range of 3: 2.9 counts and 3.1 does not.
  landing->SetPosition({0, 0, 2.9f});
  archer->OnBombHit(landing);
  landing->SetPosition({0, 0, 3.1f});
  archer->OnBombHit(landing);
  Settle(0.3);
  // Two reports come from the missile, for c2 and c1, and one from the near landing with attack 1.
  // The hit NPC, the other attack kind and the far landing add none.
  EXPECT_EQ(NpcHits(), (std::vector<Json>{Hit("c2", "a", 0), Hit("c1", "a", 0), Hit("c1", "a", 1)}));
  (void)wolf2;
}

TEST_F(NpcCombatTest, TheHitReactionWaitsOutSlidesAndAttacksAndBossesHaveNone) {
  struct Case {
    const char* name;
    int id;
    bool sliding;
    bool attacking;
    bool reacts;
  };
  const Case cases[] = {
      {"a monster", kWolf, false, false, true},         {"sliding", kWolf, true, false, false},
      {"in an attack", kWolf, false, true, false},      {"a boss", kQueen, false, false, false},
      {"a dungeon boss", kWarden, false, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    NPC_Object* npc = Placed("n" + std::to_string(n), c.id, {static_cast<float>(n) * 4, 0, 0});
    if (c.sliding) npc->m_IsKnuckback = true;
    if (c.attacking) {
      npc->animator()->SetTrigger("ATK1");
      // The reaction is held back by the attack state, so the animator needs a frame to turn the
      // trigger into that state.
      Step();
    }
    // Set again right before the hit, so the flag AZ_OnHit reads is the one of the case.
    npc->m_IsKnuckback = c.sliding;
    npc->AZ_OnHit("other");
    // Read before any Step, while a trigger that was set is still waiting to be used.
    EXPECT_EQ(npc->animator()->IsTriggerSet("HIT"), c.reacts);
  }
}

TEST_F(NpcCombatTest, TheHpBarShowsForTheLocalPlayersHitsAndForFriendsWithAFlash) {
  Player({0, 0, -10});
  struct Case {
    const char* name;
    int id;
    const char* attacker;
    bool shown;
  };
  const Case cases[] = {
      {"a monster hit by the player", kWolf, "c1", true},
      {"a monster hit by another", kWolf, "c2", false},
      {"a friend hit by another", kElder, "c2", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    NPC_Object* npc = Placed("h" + std::to_string(n), c.id, {static_cast<float>(n) * 4, 0, 0});
    ASSERT_TRUE(npc->m_hpBar);
    // The bar depends on the pair: a monster shows it only for c1, the local player, while the
    // friendly elder shows it for another's hit too.
    npc->AZ_OnHit(c.attacker);
    EXPECT_EQ(npc->m_hpBar->activeSelf(), c.shown);
    EXPECT_EQ(npc->m_ShowHPTime, c.shown ? NPC_Object::kShowHpSeconds : 0);
    // The flash is a sequence running on the NPC, so with the bar hidden there must be none.
    EXPECT_EQ(npc->object()->runningSequenceCount() > 0, c.shown);
  }
}

TEST_F(NpcCombatTest, HitPointsFillTheBarShowNumbersOnlyWhenAskedAndShrinkACrystal) {
  Player({0, 0, -10});
  Object* panel = Object::Create("TargetHP", canvas_);
  CallProbe* probe =
      CallProbe::On(panel, {"AZ_SetNormalTargetHP", "AZ_SetBossTargetHP", "AZ_SetDefenceTargetHP"});
  NPC_Object* wolf = Placed("w", kWolf);
  Object* npcPanel = Object::Find("Canvas_InGame/NpcPanel");
  struct Case {
    const char* name;
    int damage;
    bool critical;
    bool showHpFont;
    const char* number;  // the template shown, or none
  };
  const Case cases[] = {
      {"a number", 30, false, true, "Font_DamageEft_NPC"},
      {"a critical number", 30, true, true, "Font_DamageEft_Critical"},
      {"no damage", 0, false, true, nullptr},
      {"from a state change", 30, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Numbers from earlier cases are still up, so each case compares the counts before and after.
    const std::size_t plain = Children(npcPanel, "Font_DamageEft_NPC");
    const std::size_t critical = Children(npcPanel, "Font_DamageEft_Critical");
    wolf->AZ_SetNPCHp(150, c.damage, c.critical, "c1", c.showHpFont);
    EXPECT_EQ(Children(npcPanel, "Font_DamageEft_NPC") - plain, c.number && !c.critical ? 1u : 0u);
    EXPECT_EQ(Children(npcPanel, "Font_DamageEft_Critical") - critical, c.number && c.critical ? 1u : 0u);
  }
  // The last two cases add nothing, so the newest child is still the critical number.
  EXPECT_EQ(testsupport::TextOf(npcPanel->children().back(), "DamageEft/Damage"), "30");
  // 150 fills half the bar, so the wolf's full hit points are 300. The damage passed along is not
  // taken off again.
  EXPECT_FLOAT_EQ(wolf->m_hpBar->FindChild("Bar")->GetComponent<qv::Image>()->fillAmount(), 0.5f);
  // The panel hears of all four calls, also those that show no number, because the attacker was
  // the local player each time.
  EXPECT_EQ(probe->Count("AZ_SetNormalTargetHP"), 4u);
  wolf->AZ_SetNPCHp(100, 10, false, "c2", true);  // another's hit: the panel is not told
  EXPECT_EQ(probe->Count("AZ_SetNormalTargetHP"), 4u);
  // The numbers remove themselves; after 1.1 s neither kind may be left.
  StepGame(1.1);
  EXPECT_EQ(Children(npcPanel, "Font_DamageEft_NPC") + Children(npcPanel, "Font_DamageEft_Critical"), 0u);

  NPC_Object* crystal = Placed("c", kBigCrystal, {5, 0, 0});
  EXPECT_FALSE(crystal->m_hpBar);
  crystal->AZ_SetNPCHp(500, 0, false, "c1", false);
  // 500 of 1000 gives 0.5. The share is the scale itself and is not multiplied by the table's 2,
  // which would give 1.
  EXPECT_FLOAT_EQ(crystal->object()->localScale().x, 0.5f);
  crystal->AZ_SetNPCHp(5000, 0, false, "c1", false);  // held to the whole
  EXPECT_FLOAT_EQ(crystal->object()->localScale().x, 1);
  NPC_Object* broken = Placed("z", kZeroCrystal, {8, 0, 0});
  const float scale = broken->object()->localScale().x;
  // With a maximum of 0 there is no share to work out, so the scale keeps its value while the hit
  // points are still stored.
  broken->AZ_SetNPCHp(1, 0, false, "c1", false);
  EXPECT_EQ(broken->object()->localScale().x, scale);
  EXPECT_EQ(broken->m_curHp, 1);
}

TEST_F(NpcCombatTest, TheFlashFadesFromHalfToNothingOverItsTime) {
  NPC_Object* wolf = Placed("w", kWolf);
  ASSERT_EQ(wolf->m_additiveMaterials.size(), 1u);
  const qv::MaterialPtr flash = wolf->m_additiveMaterials.front();
  EXPECT_EQ(flash->shader(), "Corvant/Effect/Additive");
  EXPECT_EQ(flash->GetFloat("_Visibility"), 0);
  // The regeneration starts the flash at half strength, as the next check shows.
  wolf->AZ_OnNPCRegen(1);
  EXPECT_NEAR(flash->GetFloat("_Visibility"), 0.5f, 0.01);
  // The fade is even over one second: after 0.5 s half of the 0.5 is left, 0.25, and after 1.1 s
  // nothing.
  StepGame(0.5);
  EXPECT_NEAR(flash->GetFloat("_Visibility"), 0.25f, 0.01);
  StepGame(0.6);
  EXPECT_EQ(flash->GetFloat("_Visibility"), 0);
}

TEST_F(NpcCombatTest, DeathDissolvesByFunctionAndObjectsNeitherDissolveNorReward) {
  Player({0, 0, -10});
  struct Case {
    const char* name;
    int id;
    float dissolveAt;  // 0: never
  };
  const Case cases[] = {
      {"a monster", kWolf, 0.5f}, {"a boss", kQueen, 2},        {"a dungeon boss", kWarden, 0.5f},
      {"an object", kBarrel, 0},  {"a progress bar", kWell, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++n;
    NPC_Object* npc = Placed("d" + std::to_string(n), c.id, {static_cast<float>(n) * 5, 0, 0});
    // The count is global and grows from case to case, so each one looks only at its own
    // difference.
    const int kills = Global::GetExplorationPoint;
    const double start = qv::Time::time();
    npc->AZ_OnState("Die", "c1", 0);
    EXPECT_FALSE(npc->m_Live);
    EXPECT_TRUE(npc->animator()->GetBool("Dead"));
    EXPECT_FALSE(npc->object()->GetComponent<qv::Collider>()->enabled());
    // Only the kinds that dissolve count as a kill; the barrel and the well do not.
    EXPECT_EQ(Global::GetExplorationPoint - kills, c.dissolveAt > 0 ? 1 : 0);
    if (c.dissolveAt > 0) {
      // The window is 0.05 s either side of the expected moment. The dissolve shows as a CallProbe
      // appearing on the NPC.
      StepTo(start + c.dissolveAt - 0.05);
      EXPECT_EQ(npc->object()->GetComponent<CallProbe>(), nullptr);
      StepTo(start + c.dissolveAt + 0.05);
      EXPECT_NE(npc->object()->GetComponent<CallProbe>(), nullptr);
    } else {
      // 2.5 s is longer than the longest dissolve delay in the table, 2 s, so nothing can still be
      // on its way.
      StepGame(2.5);
      EXPECT_EQ(npc->object()->GetComponent<CallProbe>(), nullptr);
    }
  }
  const auto lines = NpcLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "d1 Field Wolf dies"), lines.end());
}

TEST_F(NpcCombatTest, AKillByAnotherPlayerGivesNoBallsAndNoCount) {
  Player({0, 0, -10});
  NPC_Object* wolf = Placed("w", kWolf);
  wolf->AZ_OnState("Die", "c2", 0);
  // Well past the two seconds at which the player's own kill would bring a ball.
  StepGame(3.5);
  EXPECT_EQ(Object::Find("SoulBall"), nullptr);
  EXPECT_EQ(Global::GetExplorationPoint, 0);
  EXPECT_NE(wolf->object()->GetComponent<CallProbe>(), nullptr);  // dissolved all the same
}

TEST_F(NpcCombatTest, AKillShowsTheGoldBallAtTwoSecondsAndTheGoldBesideIt) {
  Object* player = Player({0, 0, -10});
  // The display adds both kinds: 1000 and 500 give " 1,500", with the leading space and the
  // thousands comma.
  PlayerInfo::Gold = 1000;
  PlayerInfo::BindGold = 500;
  NPC_Object* piggy = Placed("p", kPiggy);
  const double start = qv::Time::time();
  piggy->AZ_OnState("Die", "c1", 0);
  // Together with the next step this brackets the two seconds: no ball at 1.95 s, one at 2.05 s.
  StepTo(start + 1.95);
  EXPECT_EQ(Object::Find("SoulBall"), nullptr);
  StepTo(start + 2.05);
  Object* ball = Object::Find("SoulBall");
  ASSERT_NE(ball, nullptr);
  auto* probe = ball->GetComponent<CallProbe>();
  // The order counts too: the amount is set before the ball is sent to the right-hand bone.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"SetGold 1000", "SetTarget Rhand"}));
  EXPECT_NEAR(ball->position().y, 1, 1e-3);
  Object* gold = Object::Find("Canvas_InGame/currentGold");
  ASSERT_NE(gold, nullptr);
  // The gold text must be the last child of the canvas.
  EXPECT_EQ(canvas_->children().back(), gold);
  const auto* text = gold->FindChild("Text")->GetComponent<qv::Text>();
  EXPECT_EQ(text->text(), " 1,500");
  EXPECT_EQ(text->color(), qv::Color::FromBytes(232, 214, 104, 255));
  EXPECT_EQ(qv::RectTransform::Of(gold)->anchoredPosition().x, -350);
  StepGame(2.1);
  EXPECT_EQ(Object::Find("Canvas_InGame/currentGold"), nullptr);
  (void)player;

  // With experience, its ball comes first, the gold one a quarter to three quarters of a second later.
  NPC_Object* wolf = Placed("w", kWolf, {4, 0, 0});
  const double wolfStart = qv::Time::time();
  wolf->AZ_OnState("Die", "c1", 0);
  StepTo(wolfStart + 2.05);
  std::vector<std::string> first;
  // The first call tells the balls apart: one that begins with "SetExp 1" is the experience ball,
  // whatever other balls are about.
  for (Object* o : world->Roots())
    if (o->name() == "SoulBall" && o->GetComponent<CallProbe>()->calls.front() == "SetExp 1")
      first.push_back("exp");
  EXPECT_EQ(first.size(), 1u);
  // The experience ball comes at 2 s and the gold at most 0.75 s later, at 2.75 s, so by 2.85 s
  // the gold text must be there.
  StepTo(wolfStart + 2.05 + 0.8);
  EXPECT_NE(Object::Find("Canvas_InGame/currentGold"), nullptr);
}

}  // namespace

TEST_F(NpcCombatTest, TheModelsEventsReachItByNameAndAnArcFliesFromItsBoneToItsLanding) {
  Link();
  Player({0, 0, 0});
  NPC_Object* wolf = Placed("w", kWolf, {0, 0, 1});
  NPC_Object* other = Placed("o", kWolf, {3, 0, 3});
  const qv::Asset effect = Global::LoadPrefab("npc", "Effects/FX_NPC_Regeneration");
  ASSERT_TRUE(effect);
  // The event receiver's hit frame without an effect: the target reacts.
  wolf->AZ_AttackObject(Packet("Attack", wolf->object()->position(), 1, 0, "o"));
  // Sent by name and without an argument, as an animation event with no effect would be.
  wolf->object()->SendMessage("OnAttackPoint");
  Step();
  EXPECT_EQ(other->animator()->GetCurrentState().name, "Hit");
  // With an effect: it plays at the target's "Target" bone, as "AZ_OnHitEffect" by name does.
  qv::Asset shared = effect;
  // The two messages must give one effect each, both at the target's bone, which is why two are
  // expected below.
  wolf->object()->SendMessage("OnAttackPoint", qv::RecordPtr::Of(&shared));
  other->object()->SendMessage("AZ_OnHitEffect", qv::RecordPtr::Of(&shared));
  std::vector<Object*> shown;
  for (Object* root : qv::World::Current()->Roots())
    if (root->name() == effect->name() || root->name().rfind("FX_NPC_Regeneration", 0) == 0)
      shown.push_back(root);
  ASSERT_EQ(shown.size(), 2u);
  for (Object* fx : shown) EXPECT_EQ(fx->position(), other->object()->FindDeep("Target")->position());

  // An arc starts at the bone its effect names and reports the local player near where it lands.
  const qv::Asset arc = qv::MakeAsset("Arc.prefab", "prefab", qv::AssetKind::Template,
                                      R"({"name": "Arc", "components": [{"type": "Parabola"},
                                          {"type": "EffectObject", "parentObj": "Name"}]})");
  ASSERT_TRUE(arc);
  wolf->AZ_AttackObject(Packet("Attack", wolf->object()->position(), 1, 0, "c1"));
  wolf->OnAttackPoint(arc);
  Object* shot = Object::Find("Arc");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->position(), wolf->object()->FindDeep("Name")->position());
  auto* flight = shot->GetComponent<Parabola>();
  ASSERT_NE(flight, nullptr);
  // The shooter has to be the wolf, since the landing is reported as its hit.
  EXPECT_EQ(flight->shooter.get(), wolf->object());
  ASSERT_TRUE(flight->onHit);
  shot->SetPosition({0, 0, 1});  // within the attack's hit range (1.5) of the player
  // The landing is called by hand at a chosen place, so the test need not wait for the flight.
  flight->onHit(shot);
  Settle(0.2);
  EXPECT_EQ(NpcHits(), (std::vector<Json>{Hit("c1", "w", 0)}));
}

TEST_F(NpcCombatTest, ADeathTellsTheAutomaticPlayItsTargetIsGone) {
  Object* player = Player({0, 0, -10});
  auto* autoCombat = player->AddComponent<Character_AutoCombat>();
  NPC_Object* wolf = Placed("w", kWolf);
  // The automatic play is after this wolf for the moment and remembers "w-next" to go on with
  // afterwards.
  autoCombat->m_AutoTargetKeyID = "w";
  autoCombat->m_TemporaryAutoTargetKeyID = "w-next";
  autoCombat->m_IsTemporaryAutoCombat = true;
  SkillInfo skill;
  skill.targettype = "Enemy";
  skill.damagechecktype = "Circle";
  skill.maxtargetcount = 8;
  const auto searched = [&] {
    std::vector<std::string> keys;
    if (const SkillTargetList list = Character_SkillMgr::GetSkillTargetInfo(player, "c1", 1, skill, {}, 50))
      for (const SkillTarget& t : *list) keys.push_back(t.KeyID);
    return keys;
  };
  // The wolf, 10 units away and within the search distance of 50, is found while it lives. Without
  // this the empty result after its death would prove nothing.
  EXPECT_EQ(searched(), std::vector<std::string>{"w"});
  wolf->AZ_OnState("Die", "c1", 0);
  Step();
  // The remembered key moves up to be the target, and the temporary key and flag are cleared with
  // it.
  EXPECT_EQ(autoCombat->m_AutoTargetKeyID, "w-next");
  EXPECT_TRUE(autoCombat->m_TemporaryAutoTargetKeyID.empty());
  EXPECT_FALSE(autoCombat->m_IsTemporaryAutoCombat);
  EXPECT_FLOAT_EQ(autoCombat->m_StartSkillTime, -5);
  // The dead are no targets for the skills' search.
  EXPECT_TRUE(ZoneHooks::NpcDead(wolf->object()));
  EXPECT_TRUE(searched().empty());
  // A living NPC must give false, so the hook cannot simply answer true.
  EXPECT_FALSE(ZoneHooks::NpcDead(Placed("alive", kWolf, {5, 0, 0})->object()));
}

// Every close attack of every shipped monster reaches the local player standing within its hit
// range, once, and no one beyond it; the volume of the attack's clip reports it.
TEST_F(NpcCombatTest, EveryShippedMonstersCloseAttacksHitThePlayerWithinTheirHitRange) {
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/NPC.json");
  const Json shipped = Json::parse(in)["NPCs"];
  Link();
  Object* player = Player({0, 0, 0});
  auto* me = player->GetComponent<Character_Object>();
  me->m_Alliance = 1;
  // The attack's volume needs a body to meet, so the player gets a capsule of the game's own size.
  // Being kinematic and without gravity, it stays where the test puts it.
  auto* capsule = player->AddComponent<qv::CapsuleCollider>();
  capsule->SetRadius(kPlayerRadius);
  capsule->SetHeight(Character_Manager::kCapsuleHeight);
  capsule->SetCenter({0, 1, 0});
  capsule->SetTrigger(true);
  auto* body = player->AddComponent<qv::Rigidbody>();
  body->isKinematic = true;
  body->useGravity = false;
  int attacks = 0;
  float x = -50;
  for (const Json& row : shipped) {
    if (row["type"] != "Monster" || row["skillcount"].get<int>() <= 0) continue;
    const int id = row["id"];
    const std::string key = "m" + std::to_string(id);
    NPC_Object* monster = Placed(key, id, {x, 0, 0});
    ASSERT_NE(monster, nullptr) << id;
    // At most four attacks are tried, the numbers 0 to 3 that an NPC accepts.
    for (int n = 0; n < std::min(row["skillcount"].get<int>(), 4); ++n) {
      if (row["attacktype"][n] == "missile") continue;  // a shot reports its own hit
      const float reach = row["hitrange"][n];
      struct Case {
        float distance;
        std::size_t hits;
      };
      // With a reach of 2 the near case stands at 1.9. The far one adds the capsule's radius and
      // 0.1, so even the player's nearest edge is out of reach.
      for (const Case c : {Case{reach - 0.1f, 1}, Case{reach + kPlayerRadius + 0.1f, 0}}) {
        SCOPED_TRACE(key + " attack " + std::to_string(n) + " at " + std::to_string(c.distance));
        player->SetPosition({x, 0, c.distance});
        // Lets the moved player settle in its new place before the attack begins.
        Step(2);
        const std::size_t before = NpcHits().size();
        monster->AZ_AttackObject(Packet("Attack", monster->object()->position(), 1, n, "c1"));
        // Time for the whole clip to play. The count must rise by exactly one, so a volume that
        // reports twice fails too.
        Step(120);
        const std::vector<Json> hits = NpcHits();
        ASSERT_EQ(hits.size() - before, c.hits);
        if (c.hits) {
          EXPECT_EQ(hits.back(), Hit("c1", key, n));
        }
        // Only the near cases add to this, as the far ones expect 0 hits.
        attacks += static_cast<int>(c.hits);
      }
    }
    // Monsters stand 12 apart, to keep each one's attacks away from the others.
    x += 12;
  }
  // Guards the loop itself: a table from which nearly every row was skipped would otherwise pass
  // without testing anything.
  EXPECT_GE(attacks, 10) << "the shipped monsters' close attacks";
}
