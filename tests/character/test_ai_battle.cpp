// Hits computed on the client in the two battle maps: the damage formula, the critical rules of the
// two attacker kinds, the draws from a seeded source, and where a hit goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/character_basic_info.h"
#include "character/skills/character_skill_mgr.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/random.h"
#include "engine/transcript.h"
#include "net/client_socket.h"
#include "skill_fixture.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/test_main.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;
using Hit = Character_SkillMgr::AiHitInput;

constexpr int kSkill = 10;

// The texts of the transcript's "hit" lines.
std::vector<std::string> HitLines() {
  // The first " hit " in a line marks the entry, and at + 5 skips its five characters. The message
  // that follows begins with "hit" again, so the returned texts read like "hit me -> b1 0".
  std::vector<std::string> out;
  for (const std::string& line : qv::Transcript::Lines())
    if (auto at = line.find(" hit "); at != std::string::npos) out.push_back(line.substr(at + 5));
  return out;
}

// ---- The formula ----

struct FormulaCase {
  // Each attack part meets its own defence: a0 is reduced by t1, and a2 by t3. A part is
  // multiplied by damageConstant / (defence + damageConstant), so an attack of 1000 against a
  // defence of 500 with a constant of 500 leaves 500.
  const char* what;
  float attackCoeff, powerIncrease;
  int point0;
  int a0, a2, t1, t3;
  // These are percentages that multiply one after the other instead of being summed: 100 x 1.5 x
  // 0.8 gives 120, where adding 50 - 20 first would give 130.
  float pvpDamage, pvpReduce;
  float damageConstant;
  // A chance of 0 or 2 lies outside what the roll can change, so each row's critical result is
  // fixed whatever the seed.
  float chance, bonus;
  int damage;
  bool critical;
};

TEST(AiBattleDamage, FormulaCases) {
  // The parts row is 1000 + 400 x 500 / (500 + 500) = 1200, and the points row is (1.5 + 0.25 x 2)
  // x 100 = 200. In the huge row 2147483520 is 2^31 - 128, the largest float that still fits an
  // int; a plain cast of the larger product would be undefined.
  const FormulaCase cases[] = {
      {"defence equal to Damage halves the attack", 1, 0, 0, 1000, 0, 500, 0, 0, 0, 500, 0, 0, 500, false},
      {"attack and ESP parts add", 1, 0, 0, 1000, 400, 0, 500, 0, 0, 500, 0, 0, 1200, false},
      {"power grows with the points", 1.5f, 0.25f, 2, 100, 0, 0, 0, 0, 0, 500, 0, 0, 200, false},
      {"PvP damage raises, the target's reduction lowers", 1, 0, 0, 100, 0, 0, 0, 50, 20, 500, 0, 0, 120,
       false},
      {"a base of exactly 0 stays 0", 1, 0, 0, 100, 0, 0, 0, 0, 100, 500, 0, 0, 0, false},
      {"a critical hit on a base of 0 deals the bonus alone", 1, 0, 0, 100, 0, 0, 0, 0, 100, 500, 2, 37.5f,
       37, true},
      {"critical: bonus + 1.2 x base, truncated", 1, 0, 0, 1000, 0, 0, 0, 0, 0, 500, 2, 55.9f, 1255, true},
      {"truncated towards zero", 1.009f, 0, 0, 100, 0, 0, 0, 0, 0, 500, 0, 0, 100, false},
      {"defence + Damage of 0 reduces nothing", 1, 0, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0, 300, false},
      {"a huge hit stays at the top of the int range", 1e30f, 0, 0, 1000, 0, 0, 0, 0, 0, 500, 0, 0,
       2147483520, false},
      {"defence + Damage below 0 reduces nothing", 1, 0, 0, 300, 200, 100, 100, 0, 0, -200, 0, 0, 500, false},
  };
  for (const FormulaCase& c : cases) {
    SkillInfo skill;
    skill.attackCoeff = c.attackCoeff;
    skill.powerIncrease = c.powerIncrease;
    Table_Coefficient k;
    k.Damage = c.damageConstant;
    Hit in;
    in.points[0] = c.point0;
    in.attack[0] = c.a0;
    in.attack[2] = c.a2;
    in.defence[1] = c.t1;
    in.defence[3] = c.t3;
    in.attackOptions[17] = c.pvpDamage;
    in.defenceOptions[18] = c.pvpReduce;
    in.criticalChance = c.chance;
    in.criticalBonus = c.bonus;
    qv::Random::Seed(7);
    const Character_SkillMgr::AiHit hit = Character_SkillMgr::AiBattleDamage(skill, k, in);
    EXPECT_EQ(hit.damage, c.damage) << c.what;
    EXPECT_EQ(hit.critical, c.critical) << c.what;
  }
}

// The critical roll comes first, the replacement of a negative base second, both from the one source.
TEST(AiBattleDamage, DrawsFollowTheSeededSource) {
  SkillInfo skill;
  skill.attackCoeff = 1;
  Table_Coefficient k;
  k.Damage = 500;
  Hit in;
  in.attack[0] = 100;
  // 100 x (1 - 150 %) is -50. Only a base below 0 is replaced by a draw; a base of exactly 0 is
  // kept, as the formula cases show.
  in.defenceOptions[18] = 150;  // the base turns negative
  in.criticalChance = 0.5f;
  in.criticalBonus = 10;
  bool sawCritical = false;
  bool sawPlain = false;
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    // A second generator with the same seed predicts the draws, so its calls must come in the same
    // order as those of the formula. Swapping the next two lines would give other numbers.
    qv::Rng expected(seed);
    const bool critical = expected.Value() < 0.5f;
    // The upper bound is exclusive, so the draw is 18 to 22. It is taken after a critical roll
    // too.
    const int low = expected.Range(18, 23);
    qv::Random::Seed(seed);
    const Character_SkillMgr::AiHit hit = Character_SkillMgr::AiBattleDamage(skill, k, in);
    EXPECT_EQ(hit.critical, critical) << seed;
    // A critical hit raises the drawn value like a normal base: a draw of 18 gives 10 + 21.6,
    // truncated to 31.
    EXPECT_EQ(hit.damage, critical ? static_cast<int>(10 + low * 1.2f) : low) << seed;
    EXPECT_GE(low, 18);
    EXPECT_LE(low, 22);
    (critical ? sawCritical : sawPlain) = true;
  }
  EXPECT_TRUE(sawCritical && sawPlain) << "the seeds cover both rolls";
}

// ---- The battle maps ----

struct Battle {
  // Members are destroyed in reverse order, so the world declared first outlives the scene and the
  // harness that refers to it.
  qv::World world;
  CombatScene scene;
  testsupport::MessageHarness net{world};
  CallProbe* duel = nullptr;
  CallProbe* brawl = nullptr;

  explicit Battle(int map) {
    // The scene's constructor has already set map 102000 as "PVE", so this has to come after it.
    // The type is "PVP" for every map passed in, which leaves the id as the only difference
    // between the tests' maps.
    CombatScene::SetMap(map, "PVP");
    ClientSocket::GetInstance();
    qv::Object* canvas = qv::Object::Create("Canvas_InGame");
    duel = CallProbe::On(qv::Object::Create("VS_Mode", canvas), {"AZ_ClientHPInfo"});
    brawl = CallProbe::On(qv::Object::Create("UI_PVP_Ranking", canvas), {"AZ_ClientHPInfo"});
    // The ratio increase counts once per points[2] and the power increase once per points[3]. With
    // the points {0, 0, 1, 3} used below, that is 100 % more chance and 2 x 3 = 6 more bonus.
    scene.AddSkill({{"id", kSkill}, {"criticalPowerIncrease", 2}, {"critialRatioIncrease", 100}});
    PlayerInfo::Level = 1;
    PlayerInfo::Class = 1;
    PlayerInfo::Strength = 20;
    PlayerInfo::Intelligence = 0;
    PlayerInfo::Dexterity = 0;
    PlayerInfo::options = {};
    PlayerInfo::SkillList = {MySkillInfo{kSkill, 1, 0, {0, 0, 1, 3}}};
    scene.Player("MainCharacter", "me", {0, 0, 0});
    // Seeded last, so that each battle starts from the same roll. A battle character without the
    // skill still has a 0.5 % chance from its dexterity, and the plain result expected of it
    // depends on this seed.
    qv::Random::Seed(3);
  }
  // A battle record with its character in the scene.
  CharacterBasicInfo& Opponent(const std::string& key, bool withSkill = true) {
    // The global list shares ownership of the record, so the returned reference stays usable after
    // this function ends and tests can change options through it.
    auto info = std::make_shared<CharacterBasicInfo>();
    info->KeyID = key;
    info->Level = 1;
    info->Class = 1;
    info->Strength = 20;
    info->Intelligence = 4;
    info->Dexterity = 10;
    if (withSkill) info->SkillList = {MySkillInfo{kSkill, 1, -10000, {0, 0, 1, 3}}};
    Global::BattleCharList.push_back(info);
    scene.Player("OtherCharacter", key, {1, 0, 1}, 2);
    return *info;
  }
};

TEST(AiBattle, CriticalRulesOfTheTwoAttackerKinds) {
  struct Case {
    const char* what;
    int map;
    const char* attacker;
    const char* target;
    bool withSkill;
    float attackerCritRatio;   // option 8 of the attacker
    float attackerCritDamage;  // option 9 of the attacker
    const char* line;
  };
  // Each target reduces by 100 %, so the base is 0 and a critical hit deals its bonus alone.
  const Case cases[] = {
      // Local player: chance is its stat [8] alone; bonus (A[8] + Str + Int) x 0.75 x (1 + opt9 %) + 2 x 3.
      {"player, no critical stat: the skill's ratio does not count", 500200, "me", "b1", true, 0, 0,
       "hit me -> b1 0"},
      {"player, stat 100: bonus from the stat", 500200, "me", "b1", true, 100, 0, "hit me -> b1 96 critical"},
      {"player, critical damage option", 500200, "me", "b1", true, 100, 100, "hit me -> b1 186 critical"},
      // Battle character: chance (Dex x 0.5 x 0.1 + opt8 + 100 x P[2]) %; bonus (Dex x 0.5 + Str + Int) x
      // 0.75 x (1 + opt9 %) + 2 x P[3].
      {"battle character on the player: the skill's ratio counts", 500200, "b1", "me", true, 0, 0,
       "hit b1 -> me 27 critical"},
      {"battle character on another, in the brawl", 500300, "b1", "b2", true, 0, 100,
       "hit b1 -> b2 49 critical"},
      {"a skill missing from the list counts no points", 500300, "b1", "b2", false, 0, 0, "hit b1 -> b2 0"},
      {"missing skill, critical by the option alone", 500300, "b1", "b2", false, 100, 0,
       "hit b1 -> b2 21 critical"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    // HitLines reads the whole transcript, so lines left from the previous case would break the
    // exact comparison below.
    qv::Transcript::Clear();
    Battle b(c.map);
    CharacterBasicInfo& b1 = b.Opponent("b1", c.withSkill);
    CharacterBasicInfo& b2 = b.Opponent("b2", c.withSkill);
    const std::string attacker = c.attacker;
    // Where the player is not the attacker, the rows always name b1, so two choices are enough.
    OptionTotals& attackerOptions = attacker == "me" ? PlayerInfo::options : b1.options;
    attackerOptions[8] = c.attackerCritRatio;
    attackerOptions[9] = c.attackerCritDamage;
    // The attacker is left out, so its options hold just the two values under test.
    for (OptionTotals* o : {&PlayerInfo::options, &b1.options, &b2.options})
      if (o != &attackerOptions) (*o)[18] = 100;
    ClientSocket::GetInstance()->ReqSkill(c.attacker, c.target, kSkill, true);
    EXPECT_EQ(HitLines(), std::vector<std::string>{c.line});
    // Map 500200 reports to the duel screen and 500300 to the brawl ranking; the other screen must
    // stay silent.
    CallProbe* screen = c.map == 500200 ? b.duel : b.brawl;
    CallProbe* other = c.map == 500200 ? b.brawl : b.duel;
    // An assertion that stops the test, because the next line indexes the first call.
    ASSERT_EQ(screen->received.size(), 1u);
    const Json& args = *std::get<qv::JsonPtr>(screen->received[0].arg);
    EXPECT_EQ(args["AttackerKeyID"], c.attacker);
    EXPECT_EQ(args["TargetKeyID"], c.target);
    EXPECT_EQ(args["isCritical"], std::string(c.line).ends_with("critical"));
    EXPECT_TRUE(other->received.empty());
    EXPECT_TRUE(b.net.Sent("skill").empty()) << "nothing goes to the server";
  }
}

TEST(AiBattle, NegativeBaseDealsEighteenToTwentyTwo) {
  Battle b(500300);
  b.Opponent("b1").options[18] = 500;
  // The reduction of 500 % makes the factor -4, but the base is negative only if the attack is
  // above 0. A zero attack would give a base of 0, which is dealt as 0 and not redrawn.
  ASSERT_GT(PlayerInfo::GetPlayerStats()[0], 0);
  ClientSocket::GetInstance()->ReqSkill("me", "b1", kSkill, true);
  ASSERT_EQ(b.brawl->received.size(), 1u);
  const int damage = (*std::get<qv::JsonPtr>(b.brawl->received[0].arg))["Damage"];
  // The player has no critical stat here, so no bonus can lift the damage above the drawn range.
  EXPECT_GE(damage, 18);
  EXPECT_LE(damage, 22);
}

TEST(AiBattle, LostHits) {
  struct Case {
    const char* what;
    const char* attacker;
    const char* target;
    int skill;
  };
  // "ghost" has neither a character nor a record, while "p3" has a character only, so the rows
  // separate the two look-ups for both attacker and target.
  const Case cases[] = {
      {"attacker not in the scene", "ghost", "b1", kSkill},
      {"target not in the scene", "me", "ghost", kSkill},
      {"the player's target has no battle record", "me", "p3", kSkill},
      {"the attacker has no battle record", "p3", "me", kSkill},
      {"a battle character's target has no battle record", "b1", "p3", kSkill},
      {"the player on itself", "me", "me", kSkill},
      {"a skill the table lacks", "b1", "me", 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    qv::Transcript::Clear();
    Battle b(500200);
    b.Opponent("b1");
    b.scene.Player("OtherCharacter", "p3", {2, 0, 2}, 2);  // a character without a battle record
    ClientSocket::GetInstance()->ReqSkill(c.attacker, c.target, c.skill, true);
    EXPECT_TRUE(HitLines().empty());
    EXPECT_TRUE(b.duel->received.empty());
  }
}

TEST(AiBattle, WithoutTheMatchScreenTheHitGoesOnlyToTheTranscript) {
  Battle b(500200);
  b.Opponent("b1").options[18] = 100;
  // The probe goes with its object, so b.duel must not be read from here on.
  qv::Object::Destroy(qv::Object::Find("Canvas_InGame/VS_Mode"));
  ClientSocket::GetInstance()->ReqSkill("me", "b1", kSkill, true);
  EXPECT_EQ(HitLines(), std::vector<std::string>{"hit me -> b1 0"});
}

TEST(AiBattle, OtherMapsReportToTheServer) {
  Battle b(102000);
  b.Opponent("b1");
  ClientSocket::GetInstance()->ReqSkill("me", "b1", kSkill, true);
  EXPECT_EQ(b.net.Sent("skill").size(), 1u);
  // Called directly, past the choice ReqSkill makes, to show that the client-side result checks
  // the map itself.
  Character_SkillMgr::AZ_SkillResultInAIBattle("me", "b1", kSkill);
  EXPECT_TRUE(HitLines().empty());
  EXPECT_TRUE(b.duel->received.empty() && b.brawl->received.empty());
}

}  // namespace
