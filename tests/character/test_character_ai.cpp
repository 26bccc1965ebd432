// The battle character's driver: the order of its skills and their cooldowns, the basic attack as
// fallback, the walk into range, the choice of target, the switches and the brawl revival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/auto/character_ai.h"
#include "core/global.h"
#include "engine/random.h"
#include "skill_fixture.h"
#include "support/call_probe.h"
#include "support/test_main.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

constexpr float kFrame = 1.0f / 60.0f;
// An id that no slot holds, so a start of 9 in the log can only be the fallback attack.
constexpr int kBasic = 9;

// Builds one skill table row with only the values the tests vary: cooldown, reach and duration.
// The defaults give a reach of 3, so a target 2 away is hit without walking.
Json Row(int id, float cooltime, float rangemax = 3, float time = 1) {
  return {{"id", id},
          {"actiontype", "General"},
          {"actionprefab", "null"},
          {"movetype", 0},
          {"rangemax", rangemax},
          {"maxtargetcount", 0},
          {"targettype", "Enemy"},
          {"autorotation", 0},
          {"time", time},
          {"cooltime", cooltime}};
}

// One battle scene with the AI's character at the origin and probes recording the messages it
// causes. The world is declared first, so it is constructed before the scene and destroyed after
// it.
struct Arena {
  qv::World world;
  CombatScene scene;
  Character_Object* bot = nullptr;
  Character_AI* ai = nullptr;
  CallProbe* model = nullptr;  // the battle character's model messages
  CallProbe* brawl = nullptr;

  // The map is set before any object exists. The AI goes on last, when its object already carries
  // a Character_Object, so the first frame can finish its setup.
  explicit Arena(int map = 500200) {
    CombatScene::SetMap(map, "PVP");
    brawl = CallProbe::On(qv::Object::Create("UI_PVP_Ranking", qv::Object::Create("Canvas_InGame")),
                          {"AZ_SetRevival"});
    bot = scene.Player("OtherCharacter", "b1", {0, 0, 0}, 2);
    bot->SkillSlot.basicAttack = kBasic;
    model = CallProbe::On(bot->object(), {"SetTrigger"});
    ai = bot->object()->AddComponent<Character_AI>();
  }
  // Steps in whole frames and adds up floats, so the time covered can differ from the request by
  // about a frame; the timing checks leave room for that.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Step(kFrame);
  }
  // The skills started so far, in order.
  std::vector<int> Started() const {
    std::vector<int> ids;
    // "SetTrigger SKILL_" is 17 characters long, so what follows is the id: "SetTrigger SKILL_11"
    // gives 11. Other triggers are passed over.
    for (const std::string& call : model->calls)
      if (call.starts_with("SetTrigger SKILL_")) ids.push_back(std::stoi(call.substr(17)));
    return ids;
  }
};

TEST(CharacterAI, SlotsInOrderAsCooldownsAllowThenTheBasicAttack) {
  Arena a;
  a.scene.AddSkill(Row(kBasic, 50));  // the basic attack's own cooldown is not kept
  a.scene.AddSkill(Row(11, 100));
  a.scene.AddSkill(Row(12, 100));
  a.scene.AddSkill(Row(21, 100));
  a.scene.AddSkill(Row(31, 500));
  // Entries of 0 and -1 are both empty and are skipped, which leaves 11, 12, 21 and 31 in reading
  // order.
  a.bot->SkillSlot.slots = {{{11, 12, 0, -1}, {0, 21, 0, 0}, {0, 0, 0, 31}}};
  a.scene.Player("MainCharacter", "me", {0, 0, 2});
  a.world.Step(101);  // the game clock passes the cooldowns of the slot skills (their times start at 0)
  EXPECT_TRUE(a.ai->m_TotalControl);
  EXPECT_TRUE(a.Started().empty()) << "nothing before the mode switches it on";

  a.ai->AZ_AI_ON(true);
  // Starts come about 1.28 seconds apart: 1.25 plus two frames for a skill of duration 1. Six fit
  // into 7.5 seconds, the last near 6.4, and a seventh would come near 7.7.
  a.Run(7.5f);
  EXPECT_EQ(a.Started(), (std::vector<int>{11, 12, 21, kBasic, kBasic, kBasic}))
      << "row by row, entry by entry; 31 is still cooling; then the basic attack, again and again";
  EXPECT_NEAR(a.ai->m_SkillCoolTime_Slots[0][0], 101, 0.1f) << "the cooldown counts from the choice";
  EXPECT_NEAR(a.ai->m_SkillCoolTime_Slots[0][1], 101 + 1.25f + 2 * kFrame, 0.1f);

  // The clock now stands near 208.5. Skill 11 was chosen at 101 and is ready from 201; 31 still
  // needs 500. One second leaves room for a single start, so 12 does not follow yet although it is
  // ready too.
  a.world.Step(100);
  a.model->calls.clear();
  a.Run(1);
  EXPECT_EQ(a.Started(), (std::vector<int>{11})) << "the first entry is ready again";
}

TEST(CharacterAI, WalksIntoRangeKeepingItsChoice) {
  Arena a;
  // Reach 2 against a distance of 12: the choice is made at once, but the bot has to cover 10
  // units before it may attack.
  a.scene.AddSkill(Row(kBasic, 0, 2));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 12});
  a.ai->AZ_AI_ON(true);
  a.Run(0.1f);
  EXPECT_EQ(a.ai->m_FindSkillID, kBasic);
  EXPECT_TRUE(a.bot->m_IsCharMove);
  EXPECT_FLOAT_EQ(a.bot->m_CurSpeed, a.bot->m_OrigSpeed);
  EXPECT_NEAR((a.bot->m_MoveTarget - me->object()->position()).Length(), 0, 1e-4f)
      << "without a navigation area the target's own position";
  EXPECT_TRUE(a.Started().empty());
  a.Run(3);
  EXPECT_EQ(a.Started(), (std::vector<int>{kBasic})) << "used once it arrived";
  EXPECT_LE((a.bot->object()->position() - me->object()->position()).Length(), 2.0f);
  EXPECT_FALSE(a.bot->m_IsCharMove) << "it stops to attack";
}

// Both tags count as targets, since the near one is an OtherCharacter and the far one the
// MainCharacter. The reach of 1 keeps every candidate out of range, so the choice can be read from
// the walk's destination.
TEST(CharacterAI, TargetsTheNearestLivingCharacter) {
  struct Case {
    const char* what;
    bool nearDead;
    bool farDead;
    bool tie;
    const char* chased;  // the key walked to; empty: stands still
  };
  const Case cases[] = {
      {"the nearer one", false, false, false, "near"},
      {"a dead one does not count", true, false, false, "far"},
      {"of two at the same distance the first found", false, false, true, "near"},
      {"nobody living: stands still", true, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Arena a;
    a.scene.AddSkill(Row(kBasic, 0, 1));
    // Created before the far one, which decides the tie: at z 10 and -10 both are 10 away and the
    // first found wins.
    Character_Object* nearOne = a.scene.Player("OtherCharacter", "near", {0, 0, 10}, 1);
    Character_Object* farOne = a.scene.Player("MainCharacter", "far", {0, 0, c.tie ? -10.0f : -20.0f});
    a.world.Step(kFrame);  // the characters start
    // Set after the characters' first frame, so that their start cannot overwrite the flags.
    nearOne->m_Live = !c.nearDead;
    farOne->m_Live = !c.farDead;
    a.ai->AZ_AI_ON(true);
    a.world.Step(kFrame);
    const std::string chased = c.chased;
    if (chased.empty()) {
      // The bot's own living flag is left alone here, so standing still also shows that it does
      // not chase itself.
      EXPECT_FALSE(a.bot->m_IsCharMove);
      continue;
    }
    ASSERT_TRUE(a.bot->m_IsCharMove);
    const Character_Object* target = chased == "near" ? nearOne : farOne;
    EXPECT_NEAR((a.bot->m_MoveTarget - target->object()->position()).Length(), 0, 1e-4f);
  }
}

TEST(CharacterAI, ThePlayersDeathLeavesItStanding) {
  Arena a;
  a.scene.AddSkill(Row(kBasic, 0, 3, 0.5f));
  Character_Object* me = a.scene.Player("MainCharacter", "me", {0, 0, 2});
  a.ai->AZ_AI_ON(true);
  a.Run(1);
  // Proves that the bot was attacking; without it the empty log further down would prove nothing.
  ASSERT_FALSE(a.Started().empty());
  me->m_Live = false;
  a.Run(1);  // a started attack plays out
  a.model->calls.clear();
  a.Run(3);
  EXPECT_TRUE(a.Started().empty());
  EXPECT_FALSE(a.bot->m_IsCharMove);
}

TEST(CharacterAI, Switches) {
  Arena a;
  a.scene.AddSkill(Row(kBasic, 0, 3, 0.5f));
  a.scene.Player("MainCharacter", "me", {0, 0, 2});
  // If this wait of 5 survived the switch, no attack could start within the half second run below.
  a.ai->m_AIReactionTime = 5;
  a.ai->AZ_AI_ON(true);
  EXPECT_EQ(a.ai->m_AIReactionTime, 0) << "the next frame decides";
  a.Run(0.5f);
  EXPECT_EQ(a.Started().size(), 1u);

  a.ai->AZ_AI_ON(false);
  a.model->calls.clear();
  a.Run(2);
  EXPECT_TRUE(a.Started().empty()) << "switched off";

  a.ai->AZ_AI_ON(true);
  // Set after switching on, so the AI is on and only the missing control holds it back. Later
  // frames do not restore control, as the setup that grants it has already run.
  a.ai->m_TotalControl = false;  // the result screen
  a.Run(2);
  EXPECT_TRUE(a.Started().empty()) << "no control, nothing at all";
}

TEST(CharacterAI, FirstRunWaitsForTheCharacterAndFacesTheArena) {
  struct Case {
    int map;
    qv::Vec3 point;
  };
  const Case cases[] = {{500200, Character_AI::kDuelFacing}, {500300, Character_AI::kBrawlCentre}};
  for (const Case& c : cases) {
    testsupport::FreshStart();
    qv::World world;
    CombatScene scene;
    CombatScene::SetMap(c.map, "PVP");
    qv::Object* obj = qv::Object::Create("OtherCharacter");
    obj->SetTag("Object");
    obj->SetPosition({90, 40, 90});
    auto* ai = obj->AddComponent<Character_AI>();
    // A leftover time that the first run must clear to 0 along with granting control.
    ai->m_SkillCoolTime_Slots[1][2] = 7;
    world.Step(kFrame);
    world.Step(kFrame);
    EXPECT_FALSE(ai->m_TotalControl) << "no character yet";
    // Added only after two frames without it, so the setup has to be retried each frame until the
    // character is there.
    auto* character = obj->AddComponent<Character_Object>();
    character->m_CurHP = character->m_MaxHP = 100;
    world.Step(kFrame);
    EXPECT_TRUE(ai->m_TotalControl);
    EXPECT_EQ(ai->m_SkillCoolTime_Slots[1][2], 0);
    // Another's character starts at a random heading; one drawn within a degree of the arena ends its
    // turn in this same frame.
    EXPECT_TRUE(character->m_IsRotateDirection ||
                qv::Quat::Angle(obj->rotation(), character->m_RotateTargetDirection) < 1)
        << c.map;
    const qv::Vec3 toArena = (c.point - obj->position()).Normalized();
    // The model's front is its local -Z axis, so the target rotation is applied to (0, 0, -1).
    // Only x and z are compared with the direction to the arena.
    const qv::Vec3 front = character->m_RotateTargetDirection * qv::Vec3(0, 0, -1);
    EXPECT_NEAR(front.x, toArena.x, 0.01f) << c.map;
    EXPECT_NEAR(front.z, toArena.z, 0.01f) << c.map;
  }
}

TEST(CharacterAI, ArmedRevivalBringsItBackTenSecondsLater) {
  Arena a(500300);
  a.scene.AddSkill(Row(kBasic, 0, 1));
  a.bot->m_MaxHP = 740;
  a.world.Step(kFrame);
  a.bot->m_Live = false;
  // The AI is off while the revival is armed: the countdown has to run regardless, and the revival
  // itself switches the AI back on.
  a.ai->AZ_AI_ON(false);
  a.ai->AZ_AI_Revival(true);
  // Makes the random landing spot repeatable; the checks below still only require it to lie within
  // 25 of the centre on each axis.
  qv::Random::Seed(5);
  a.Run(9.9f);
  EXPECT_FALSE(a.bot->m_Live);
  EXPECT_TRUE(a.brawl->calls.empty());
  a.Run(0.2f);
  EXPECT_TRUE(a.bot->m_Live);
  EXPECT_EQ(a.bot->m_CharState, CharState::Combat);
  EXPECT_FALSE(a.ai->m_IsRevival);
  EXPECT_TRUE(a.ai->m_IsAIOn);
  // At most about 0.1 seconds have passed since the revival, so the fresh reaction time must have
  // been set to more than 1.4.
  EXPECT_GT(a.ai->m_AIReactionTime, 1.4f);
  const qv::Vec3 p = a.bot->object()->position();
  EXPECT_LE(std::abs(p.x - Character_AI::kBrawlCentre.x), 25.0f);
  EXPECT_LE(std::abs(p.z - Character_AI::kBrawlCentre.z), 25.0f);
  EXPECT_FLOAT_EQ(p.y, Character_AI::kBrawlCentre.y);
  // The revived character reports its full health: CurHP is the 740 given as m_MaxHP above.
  EXPECT_EQ(a.brawl->calls, (std::vector<std::string>{R"(AZ_SetRevival {"KeyID":"b1","CurHP":740})"}));

  a.ai->AZ_AI_Revival(true);
  a.ai->AZ_AI_Revival(false);
  a.brawl->calls.clear();
  // Longer than the ten second delay, so a countdown that was still armed would have fired.
  a.Run(11);
  EXPECT_TRUE(a.brawl->calls.empty()) << "disarmed";
}

}  // namespace
