// The target filter, the area search by shape, the two aims and the permissions to act.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "character/character_parts.h"
#include "engine/log.h"
#include "engine/random.h"
#include "skill_fixture.h"
#include "support/test_main.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;

// An absent list and an empty list both come back as an empty vector here. A test that must tell
// "nothing found" from "cut to zero" has to check has_value() on the list itself.
std::vector<std::string> Keys(const SkillTargetList& list) {
  std::vector<std::string> keys;
  if (list)
    for (const SkillTarget& t : *list) keys.push_back(t.KeyID);
  return keys;
}

// One row of the filter table. The map id and type, the skill's target type and the kind of target
// decide the outcome together, so a row names them all. alliance matters for the "other" and
// "party" targets; the remaining kinds are built without reading it.
struct FilterCase {
  const char* what;
  int map;
  const char* mapType;
  const char* targetType;
  const char* target;  // "other", "self", "party", "monster", "npc", "obstacle", "dead", "plain"
  int alliance;        // the other player's (the caster's is 1)
  bool expectKey;
};

TEST(SkillTargetFilter, DecidesEachKindOfTargetByMapSideAndRelation) {
  const FilterCase cases[] = {
      {"monster is an enemy", 102000, "PVE", "Enemy", "monster", 1, true},
      {"friendly NPC never an enemy", 102000, "PVE", "Enemy", "npc", 1, false},
      {"obstacle never a target", 102000, "PVE", "Enemy", "obstacle", 1, false},
      {"obstacle not even friendly", 102000, "PVE", "Friendly", "obstacle", 1, false},
      {"dead monster", 102000, "PVE", "Enemy", "dead", 1, false},
      {"other alliance in PVE", 102000, "PVE", "Enemy", "other", 2, true},
      {"same alliance outside free-for-all", 102000, "PVE", "Enemy", "other", 1, false},
      {"same alliance in the brawl map", 500300, "PVP", "Enemy", "other", 1, true},
      {"no player in 510020", 510020, "PVP", "Enemy", "other", 2, false},
      {"no player on a General map", 101000, "General", "Enemy", "other", 2, false},
      {"party member never an enemy", 500300, "PVP", "Enemy", "party", 2, false},
      {"caster never its own enemy", 500300, "PVP", "Enemy", "self", 1, false},
      {"friendly reaches the party in PVP", 500300, "PVP", "Friendly", "party", 1, true},
      {"friendly skips other players in PVP", 500300, "PVP", "Friendly", "other", 1, false},
      {"friendly reaches others on General", 101000, "General", "Friendly", "other", 2, true},
      {"friendly reaches the caster", 500300, "PVP", "Friendly", "self", 1, true},
      {"friendly never a monster", 102000, "PVE", "Friendly", "monster", 1, false},
      {"an unnamed object passes with an empty key", 102000, "PVE", "Enemy", "plain", 1, true},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts over because rows write global state: SetMap replaces the current map and
    // the party row fills Global::partyMembers[0], and nothing in the loop body undoes either.
    testsupport::FreshStart();
    qv::World world;
    CombatScene scene;
    scene.AddNpcRow(2, "NPC", "General");
    scene.AddNpcRow(3, "Monster", "Obstacle");
    const SkillInfo& skill = scene.AddSkill({{"id", 10}, {"targettype", c.targetType}});
    CombatScene::SetMap(c.map, c.mapType);
    Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
    qv::Object* target = nullptr;
    const std::string t = c.target;
    if (t == "other" || t == "party") {
      target = scene.Player("OtherCharacter", "p2", {0, 0, 2}, c.alliance, "u2")->object();
      if (t == "party") {
        PartyMemeberInfo member;
        member.UserID = "u2";
        Global::partyMembers[0] = member;
      }
    } else if (t == "self") {
      target = me->object();
    } else if (t == "monster" || t == "dead") {
      target = scene.Npc("n1", 1, {0, 0, 2});
      if (t == "dead") scene.Kill(target);
    } else if (t == "npc") {
      target = scene.Npc("n2", 2, {0, 0, 2});
    } else if (t == "obstacle") {
      target = scene.Npc("n3", 3, {0, 0, 2});
    } else {
      target = qv::Object::Create("Crate");
    }
    float radius = 0;
    // Acceptance is judged against kNone, not by whether the key is empty. The "plain" crate has
    // no key to give, yet it passes the filter, so a check for an empty key would turn that row
    // around.
    const std::string key = Character_SkillMgr::GetSpecificTarget("me", 1, &skill, target, radius);
    EXPECT_EQ(key != Character_SkillMgr::kNone, c.expectKey) << key;
  }
}

TEST(SkillAreaSearch, ConeKeepsBothFrontMostFirstAndCutsAtTheCount) {
  for (int count : {2, 1, 0}) {
    SCOPED_TRACE(count);
    testsupport::FreshStart();
    qv::World world;
    CombatScene scene;
    const SkillInfo& skill = scene.AddSkill({{"id", 10},
                                             {"damagechecktype", "Cone"},
                                             {"hitrange", 45},
                                             {"maxtargetcount", count},
                                             {"actiontype", "General"}});
    Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
    // 30 degrees in radians. "aside" then stands 3 away and 30 degrees off the front, inside the
    // 45 degree cone since cos 30 = 0.87 exceeds cos 45 = 0.71. "ahead" scores 1 against 0.87 and
    // must come first, although it is farther away (8 against 3) and was created later.
    const float a = 30 * 3.14159265f / 180;
    scene.Npc("aside", 1, {3 * std::sin(a), 0, 3 * std::cos(a)});
    scene.Npc("ahead", 1, {0, 0, 8});
    scene.Npc("behind", 1, {0, 0, -3});
    const SkillTargetList list =
        Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, skill, {0, 0, 0}, 10);
    ASSERT_TRUE(list.has_value()) << "a zero count gives an empty list, not an absent one";
    const std::vector<std::string> all = {"ahead", "aside"};
    // The expected keys are a prefix of the full order: count 2 gives both, 1 gives "ahead", 0
    // gives none. The cut must therefore follow the sort; cutting first would keep "aside" for
    // count 1.
    EXPECT_EQ(Keys(list), std::vector<std::string>(all.begin(), all.begin() + count));
  }
}

TEST(SkillAreaSearch, RangeHeightRadiusAndShapes) {
  struct Case {
    const char* what;
    const char* shape;
    float hitrange;
    int npcRow;  // 1 radius 1, 4 radius 2
    qv::Vec3 pos;
    bool kept;
  };
  // The range is 2 in each row and is compared with the flat distance less the target's radius: 3
  // - 1 = 2 is kept, 3.2 - 1 = 2.2 is not, and radius 2 stretches the reach to 4. Height is
  // compared on its own, without the radius. "One" compares hitrange with the centre distance, so
  // a target 2 away fails 1.5 even though it is within range. The refused cylinder rows also lie
  // within range, so the strip test alone refuses them.
  const Case cases[] = {
      {"circle inside", "Circle", 0, 1, {0, 0, 2.5f}, true},
      {"3 above with range 2", "Circle", 0, 1, {0, 3, 0.5f}, false},
      {"3 below with range 2", "Circle", 0, 1, {0, -3, 0.5f}, false},
      {"radius 1 reaches 3 away", "Circle", 0, 1, {0, 0, 3}, true},
      {"radius 1 not 3.2 away", "Circle", 0, 1, {0, 0, 3.2f}, false},
      {"radius 2 reaches 4 away", "Circle", 0, 4, {0, 0, 4}, true},
      {"cylinder strip in front", "Cylinder", 1, 1, {0.5f, 0, 2}, true},
      {"cylinder strip too wide", "Cylinder", 1, 1, {1.5f, 0, 1}, false},
      {"cylinder behind", "Cylinder", 1, 1, {0, 0, -1}, false},
      {"one within hitrange", "One", 1.5f, 1, {0, 0, 1.5f}, true},
      {"one beyond hitrange", "One", 1.5f, 1, {0, 0, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    qv::World world;
    CombatScene scene;
    scene.AddNpcRow(4, "Monster", "General", 2);
    const SkillInfo& skill = scene.AddSkill({{"id", 10},
                                             {"damagechecktype", c.shape},
                                             {"hitrange", c.hitrange},
                                             {"maxtargetcount", 5},
                                             {"actiontype", "General"}});
    Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
    scene.Npc("t", c.npcRow, c.pos);
    const SkillTargetList list = Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, skill, {}, 2);
    // maxtargetcount is 5 here, so an absent list can only mean that the single target was
    // refused, not that the count cut it away.
    EXPECT_EQ(list.has_value(), c.kept);
  }
}

TEST(SkillAreaSearch, EqualScoresKeepTheExchangeOrderAndOriginsFollowTheActionType) {
  qv::World world;
  CombatScene scene;
  const SkillInfo& circle = scene.AddSkill(
      {{"id", 10}, {"damagechecktype", "Circle"}, {"maxtargetcount", 5}, {"actiontype", "General"}});
  Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
  scene.Npc("a", 1, {0, 0, 2});
  scene.Npc("b", 1, {0, 0, 3});
  scene.Npc("c", 1, {1, 0, 0});
  // Scores: a 1, b 1, c 0; the exchange sort ends with b before a.
  EXPECT_EQ(Keys(Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, circle, {}, 5)),
            (std::vector<std::string>{"b", "a", "c"}));

  // BackAttack measures from the start point, here 10 behind the caster. With range 1 and radius 1
  // the nearest target is far outside, while the same search around the caster would have found
  // "c".
  const SkillInfo& back = scene.AddSkill(
      {{"id", 11}, {"damagechecktype", "Circle"}, {"maxtargetcount", 5}, {"actiontype", "BackAttack"}});
  EXPECT_EQ(Keys(Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, back, {0, 0, -10}, 1)),
            std::vector<std::string>{})
      << "searched around the start point";
  // Pull_Arround puts the centre at z = 4.5. "b" at z = 3 is 1.5 away, less radius 1 gives 0.5,
  // just within the range of 0.5; "a" at z = 2 leaves 1.5 and falls out.
  const SkillInfo& pull = scene.AddSkill({{"id", 12},
                                          {"damagechecktype", "Circle"},
                                          {"maxtargetcount", 5},
                                          {"actiontype", "Pull_Arround"},
                                          {"rangemax", 4.5f}});
  EXPECT_EQ(Keys(Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, pull, {}, 0.5f)),
            std::vector<std::string>{"b"})
      << "searched around the point rangemax ahead";
}

// The exchange as the rule states it, as the oracle of the fast order.
std::vector<std::size_t> ExchangeOrder(std::vector<float> s, std::size_t limit) {
  // at carries the original indices and is swapped in step with the scores, so the result names
  // positions in the input rather than the sorted values.
  std::vector<std::size_t> at(s.size());
  for (std::size_t k = 0; k < at.size(); ++k) at[k] = k;
  // The inner loop starts at 0, not at i + 1, and that decides how ties end up. Scores 1, 1, 0 for
  // a, b, c go to c, b, a in the first pass, b, c, a in the second and b, a, c in the third, so
  // the equal pair is reversed. A stable sort would give a, b, c, and so would not serve as the
  // oracle.
  for (std::size_t i = 0; i < s.size(); ++i) {
    for (std::size_t j = 0; j < s.size(); ++j) {
      if (s[i] > s[j]) {
        std::swap(s[i], s[j]);
        std::swap(at[i], at[j]);
      }
    }
  }
  // The cut comes after the full exchange, since a later pass can still move an entry to the
  // front. A limit beyond the number of scores returns them all instead of padding the result.
  at.resize(std::min(limit, at.size()));
  return at;
}

TEST(SkillAreaSearch, FrontOrderIsTheExchangeOrderOnRandomScoresWithTies) {
  qv::Rng rng(18);
  for (int round = 0; round < 3000; ++round) {
    const int n = rng.Range(0, 40);
    // Few distinct values make long runs of equal scores; many make them rare.
    const int values = rng.Range(1, round % 3 == 0 ? 4 : 60);
    std::vector<float> scores;
    for (int k = 0; k < n; ++k) scores.push_back(static_cast<float>(rng.Range(0, values)) / 7 - 1);
    // Comparisons with a NaN are false, so it never takes part in a swap and it blocks exchanges
    // that would otherwise pass through its place. The order then depends on the exact sequence of
    // comparisons, which FrontOrder has to reproduce as well.
    if (round % 50 == 0 && n > 0) scores[static_cast<std::size_t>(rng.Range(0, n))] = std::nanf("");
    // The limits cover nothing, a small front part, half, the whole and more than there is, so
    // both a partial and a complete ordering are compared. For small n some of them coincide or
    // exceed the size.
    const std::size_t limits[] = {0,
                                  1,
                                  2,
                                  8,
                                  static_cast<std::size_t>(n) / 2,
                                  static_cast<std::size_t>(n),
                                  static_cast<std::size_t>(n) + 3};
    for (std::size_t limit : limits) {
      SCOPED_TRACE("round " + std::to_string(round) + " limit " + std::to_string(limit));
      ASSERT_EQ(Character_SkillMgr::FrontOrder(scores, limit), ExchangeOrder(scores, limit));
    }
  }
}

// The area search in its first, plain form (a root and a division for every step) over a filter
// and an order: with the game's filter and order, the oracle of the search's shortcuts; with the
// literal ones below, of its table of facts too.
using TargetFilter = std::function<std::string(qv::Object*, float&)>;
using TargetOrder = std::function<std::vector<std::size_t>(const std::vector<float>&, std::size_t)>;
SkillTargetList PlainFormSearch(const TargetFilter& filter, const TargetOrder& order, qv::Object* caster,
                                const SkillInfo& skill, qv::Vec3 start, float range) {
  const qv::Vec3 casterPos = caster->position();
  const qv::Vec3 forward = caster->forward();
  const qv::Vec3 right = caster->right();
  // forward() points away from the side the caster faces, so the front is its negative. This is
  // why the cone below compares forward with the vector from target to origin, and why a cylinder
  // target in front has a negative product with forward.
  const qv::Vec3 front = forward * -1.0f;
  qv::Vec3 origin = casterPos;
  if (skill.actiontype == "Pull_Arround") origin = casterPos + front * skill.rangemax;
  if (skill.actiontype == "BackAttack") origin = start;
  // hitrange is an angle in degrees for a cone but a length for "Cylinder" and "One". The cosine
  // is computed for each shape and read by the cone alone.
  const float coneCos = std::cos(skill.hitrange * (3.14159265358979f / 180.0f));
  std::vector<SkillTarget> kept;
  std::vector<float> scores;
  for (qv::Object* obj : qv::Object::FindAllWithTag("Object")) {
    // The filter may overwrite the radius, so it is reset for each object; otherwise the size of
    // the previous candidate would carry over.
    float radius = 1;
    const std::string key = filter(obj, radius);
    if (key == Character_SkillMgr::kNone) continue;
    const qv::Vec3 targetPos = obj->position();
    const qv::Vec3 d = origin - targetPos;
    // Both range tests reject with "greater than", so a NaN height, distance or range does not
    // reject. Turning them into "keep if not greater" tests written with <= would drop such
    // targets and change the result.
    if (std::fabs(d.y) > range) continue;
    const qv::Vec3 flat(d.x, 0, d.z);
    if (flat.Length() - radius > range) continue;
    bool keep = true;
    // A target standing on the origin has no flat direction, and its product does not exceed the
    // cosine, so it is outside a 45 degree cone. The comparison is strict: a target exactly on the
    // edge is out as well.
    if (skill.damagechecktype == "Cone") keep = qv::Vec3::Dot(forward, flat.Normalized()) > coneCos;
    if (skill.damagechecktype == "Cylinder") {
      // The strip is measured from the caster even when the action type has moved the origin. For
      // Pull_Arround and BackAttack the range test and the strip therefore use different centres,
      // and a target must satisfy both.
      const qv::Vec3 rel = targetPos - casterPos;
      keep = std::fabs(qv::Vec3::Dot(right, rel)) < skill.hitrange && qv::Vec3::Dot(forward, rel) < 0;
    }
    if (skill.damagechecktype == "One") keep = flat.Length() <= skill.hitrange;
    if (!keep) continue;
    kept.push_back({qv::Ref<qv::Object>(obj), key});
    // The score is the cosine between the front and the full direction from the caster, height
    // included and again independent of origin. At (1, 0, 2) it is 2 / sqrt(5) = 0.89, at (1, 1,
    // 2) it is 2 / sqrt(6) = 0.82, so a raised target ranks behind a level one at the same spot.
    scores.push_back(qv::Vec3::Dot(front, (targetPos - casterPos).Normalized()));
  }
  // Absent means that no candidate was kept. If some were kept and maxtargetcount is zero, the
  // list is present but empty; callers can tell the two apart.
  if (kept.empty()) return std::nullopt;
  std::vector<SkillTarget> ordered;
  // A negative count is raised to zero before the cast, because converting it to size_t directly
  // would give a huge limit and let everything through.
  for (std::size_t index : order(scores, static_cast<std::size_t>(std::max(skill.maxtargetcount, 0))))
    ordered.push_back(kept[index]);
  return ordered;
}

SkillTargetList PlainSearch(qv::Object* caster, const SkillInfo& skill, qv::Vec3 start, float range) {
  return PlainFormSearch(
      [&](qv::Object* obj, float& radius) {
        // This form shares the game's filter and FrontOrder with the search under test, so a
        // mistake in either would show on both sides and go unnoticed here. The attacker is fixed
        // to key "me" and alliance 1, which callers must match.
        return Character_SkillMgr::GetSpecificTarget("me", 1, &skill, obj, radius);
      },
      &Character_SkillMgr::FrontOrder, caster, skill, start, range);
}

TEST(SkillAreaSearch, ShortcutsAgreeAtTheEdges) {
  struct Case {
    const char* what;
    const char* shape;
    float range;
    std::vector<qv::Vec3> targets;  // keys t0, t1, ...
    std::vector<std::string> expected;
  };
  // The next float above 5, which is range 4 plus radius 1. It catches a shortcut that rounds its
  // bound, for example by comparing squared distances, and lets this target in.
  const float justOut = std::nextafter(5.0f, 6.0f);
  // The orders depend on exact floats. A target 0.000001 ahead must tie with the two that have no
  // flat offset; with a score of 1 the exchange would put t2 first. In the row with two targets on
  // each side, four exact ties would stay t0, t1, t2, t3, so the expected t0, t2, t1, t3 shows
  // that the scores left and right are not bit for bit equal.
  const Case cases[] = {
      {"exactly at range plus radius", "Circle", 4, {{3, 0, 4}, {0, 0, -5}}, {"t0", "t1"}},
      {"one step beyond", "Circle", 4, {{0, 0, justOut}}, {}},
      {"far range, exactly at its edge", "Circle", 1000, {{0, 0, 1001}, {0, 0, 1001.2f}}, {"t0"}},
      {"zero range, standing on the caster", "Circle", 0, {{0, 0, 0}, {0, 0, 1}, {0, 0, 1.1f}}, {"t1", "t0"}},
      {"height exactly at range",
       "Circle",
       2,
       {{0, 2, 1}, {0, -2, 1}, {0, std::nextafter(2.0f, 3.0f), 1}},
       {"t0", "t1"}},
      {"on the caster and right above it",
       "Circle",
       3,
       {{0, 0, 0}, {0, 1, 0}, {0, 0, 0.000001f}},
       {"t0", "t1", "t2"}},
      {"equal scores keep the exchange order",
       "Circle",
       9,
       {{0, 0, 2}, {0, 0, 4}, {0, 0, 6}, {0, 0, 1}},
       {"t0", "t1", "t2", "t3"}},
      {"equal distances on each side",
       "Circle",
       9,
       {{1, 0, 1}, {-1, 0, 1}, {2, 0, 2}, {-2, 0, 2}},
       {"t0", "t2", "t1", "t3"}},
      {"level and raised at one spot", "Circle", 9, {{1, 0, 2}, {1, 1, 2}, {1, 0, 2}}, {"t0", "t2", "t1"}},
      {"cone edge on the caster", "Cone", 5, {{0, 0, 0}, {0, 0, 3}, {0, 2, 0}}, {"t1"}},
      {"one at its hitrange", "One", 5, {{0, 0, 1.5f}, {0, 0, std::nextafter(1.5f, 2.0f)}}, {"t0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    qv::World world;
    CombatScene scene;
    const SkillInfo& skill = scene.AddSkill({{"id", 10},
                                             {"damagechecktype", c.shape},
                                             {"hitrange", std::string(c.shape) == "One" ? 1.5f : 45.0f},
                                             {"maxtargetcount", 8},
                                             {"actiontype", "General"}});
    Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
    for (std::size_t k = 0; k < c.targets.size(); ++k) scene.Npc("t" + std::to_string(k), 1, c.targets[k]);
    const SkillTargetList list =
        Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, skill, {}, c.range);
    EXPECT_EQ(Keys(list), c.expected);
    // The literal keys pin the rule itself, while the plain search must reach them too. A wrong
    // oracle would thus show here before the random tests rely on it.
    EXPECT_EQ(Keys(list), Keys(PlainSearch(me->object(), skill, {}, c.range)));
  }
}

TEST(SkillAreaSearch, ShortcutsAgreeWithThePlainSearchOnRandomCrowds) {
  qv::World world;
  CombatScene scene;
  scene.AddNpcRow(4, "Monster", "General", 2);
  scene.AddNpcRow(5, "Monster", "General", 0);
  std::vector<const SkillInfo*> skills;
  const char* shapes[] = {"Circle", "Cone", "Cylinder", "One"};
  const char* actions[] = {"General", "Pull_Arround", "BackAttack"};
  int id = 10;
  for (const char* shape : shapes) {
    for (const char* action : actions) {
      // Each shape is paired with each action type. The count runs through 9, 13, 1 and 5 as id
      // goes 10, 11, 12, 13, far below the 46 candidates, so crowded searches have to cut the
      // list.
      skills.push_back(&scene.AddSkill({{"id", id},
                                        {"damagechecktype", shape},
                                        {"hitrange", std::string(shape) == "Cone" ? 40.0f : 1.5f},
                                        {"maxtargetcount", 1 + (id % 4) * 4},
                                        {"actiontype", action},
                                        {"rangemax", 1.5f}}));
      ++id;
    }
  }
  Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
  std::vector<qv::Object*> crowd;
  const int rows[] = {1, 4, 5};
  for (int k = 0; k < 40; ++k) crowd.push_back(scene.Npc("n" + std::to_string(k), rows[k % 3], {}));
  scene.Kill(crowd[7]);
  for (int k = 0; k < 6; ++k)
    crowd.push_back(scene.Player("OtherCharacter", "p" + std::to_string(k), {}, 1 + k % 2)->object());
  qv::Rng rng(31);
  // Level ground is listed three times so that half of the draws are level. Equal heights are
  // needed for equal scores and for targets right on the caster.
  const float heights[] = {0, 0, 0, 0.5f, -1, 2.5f};
  const float ranges[] = {0, 2, 2.5f, 3, 5};
  for (int round = 0; round < 300; ++round) {
    // Half-steps make equal distances, equal scores and targets on the caster common.
    me->object()->SetRotation(qv::Quat::AngleAxis(static_cast<float>(rng.Range(0, 8)) * 45, qv::Vec3::Up()));
    for (qv::Object* o : crowd) {
      o->SetPosition({static_cast<float>(rng.Range(-6, 7)) / 2, heights[rng.Range(0, 6)],
                      static_cast<float>(rng.Range(-6, 7)) / 2});
    }
    for (const SkillInfo* skill : skills) {
      const float range = ranges[rng.Range(0, 5)];
      SCOPED_TRACE("round " + std::to_string(round) + " skill " + std::to_string(skill->id) + " range " +
                   std::to_string(range));
      const SkillTargetList fast =
          Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, *skill, {0, 0, -1}, range);
      const SkillTargetList plain = PlainSearch(me->object(), *skill, {0, 0, -1}, range);
      ASSERT_EQ(fast.has_value(), plain.has_value());
      ASSERT_EQ(Keys(fast), Keys(plain));
    }
  }
}

// The hits of one frame search one after the other; whatever an earlier hit (or anything else)
// changed in between is seen by the next search just as the plain search sees it.
TEST(SkillAreaSearch, AChangeBetweenTwoSearchesIsSeenByTheNext) {
  struct Scene {
    CombatScene& combat;
    Character_Object* player;
    qv::Object* monster;
  };
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything; whatever a change needs
    // must come through Scene or be global.
    void (*change)(Scene&);
    std::vector<std::string> expected;
  };
  // m1 straight ahead scores 1 and p2 at (1, 0, 2) scores 0.89, hence the order m1, p2. A changed
  // monster can stay in the list with another key: renamed to "Crate" or left without facts it
  // still passes, but its key is empty. Moved behind the caster it scores -1 and drops to the end.
  const Case cases[] = {
      {"nothing", [](Scene&) {}, {"m1", "p2"}},
      {"the monster killed", [](Scene& s) { s.combat.Kill(s.monster); }, {"p2"}},
      {"the player killed", [](Scene& s) { s.player->m_Live = false; }, {"m1"}},
      {"the player on the caster's side", [](Scene& s) { s.player->m_Alliance = 1; }, {"m1"}},
      {"the player in the caster's party",
       [](Scene&) {
         PartyMemeberInfo member;
         member.UserID = "u2";
         Global::partyMembers[0] = member;
       },
       {"m1"}},
      {"the player's key now the caster's", [](Scene& s) { s.player->m_KeyID = "me"; }, {"m1"}},
      {"the monster's row now a friendly NPC", [](Scene& s) { s.combat.Facts(s.monster).m_Id = 2; }, {"p2"}},
      {"the monster's key changed", [](Scene& s) { s.combat.Facts(s.monster).m_KeyID = "m9"; }, {"m9", "p2"}},
      {"the monster renamed", [](Scene& s) { s.monster->SetName("Crate"); }, {"", "p2"}},
      {"the monster moved out of range",
       [](Scene& s) {
         s.monster->SetPosition({0, 0, 30});
       },
       {"p2"}},
      {"the monster moved behind",
       [](Scene& s) {
         s.monster->SetPosition({0, 0, -3});
       },
       {"p2", "m1"}},
      {"the monster's parent moved",
       [](Scene& s) {
         qv::Object* carrier = qv::Object::Create("Carrier");
         s.monster->SetParent(carrier);
         carrier->SetPosition({0, 0, 40});
       },
       {"p2"}},
      {"the monster switched off", [](Scene& s) { s.monster->SetActive(false); }, {"p2"}},
      {"the monster destroyed", [](Scene& s) { qv::Object::Destroy(s.monster); }, {"p2"}},
      {"the player's component destroyed", [](Scene& s) { qv::Object::Destroy(s.player); }, {"m1"}},
      {"a monster added",
       [](Scene& s) {
         s.combat.Npc("m2", 1, {-2, 0, 2});
       },
       {"m1", "p2", "m2"}},
      {"the facts look-up emptied",
       [](Scene&) { ZoneHooks::SetNpcFacts([](qv::Object*) -> const NpcCombatFacts* { return nullptr; }); },
       {"", "p2"}},
      {"the map now a General one", [](Scene&) { CombatScene::SetMap(101000, "General"); }, {"m1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    qv::World world;
    CombatScene combat;
    combat.AddNpcRow(2, "NPC", "General");
    const SkillInfo& skill = combat.AddSkill({{"id", 10},
                                              {"targettype", "Enemy"},
                                              {"damagechecktype", "Circle"},
                                              {"maxtargetcount", 8},
                                              {"actiontype", "General"}});
    Character_Object* me = combat.Player("MainCharacter", "me", {0, 0, 0});
    // Braced initialisers run from left to right, so p2 is created before m1. The expected order
    // m1, p2 therefore comes from the scores and not from the order of creation.
    Scene scene{combat, combat.Player("OtherCharacter", "p2", {1, 0, 2}, 2, "u2"),
                combat.Npc("m1", 1, {0, 0, 3})};
    const auto search = [&] {
      return Character_SkillMgr::GetSkillTargetInfo(me->object(), "me", 1, skill, {}, 10);
    };
    // This search must come before the change: it gives the search the chance to gather facts that
    // the change then makes out of date. No frame passes in between, so nothing else would refresh
    // them.
    ASSERT_EQ(Keys(search()), (std::vector<std::string>{"m1", "p2"}));
    c.change(scene);
    EXPECT_EQ(Keys(search()), c.expected);
    EXPECT_EQ(Keys(search()), Keys(PlainSearch(me->object(), skill, {}, 10)));
  }
}

// The target filter as its rules read, straight from the components at every call: the oracle of
// the searches' table of facts.
std::string LiteralTarget(qv::Object* obj, const std::string& attackerKey, int attackerAlliance,
                          const SkillInfo& skill, float& radius) {
  // The radius is set before any refusal, so a refused object still reports 1 unless a table row
  // replaced it. The random test compares the radius for refused objects too.
  radius = 1;
  // Without a map the id is 0 and the type empty, which counts as neither General nor battle:
  // Friendly then reaches every living player, and Enemy goes by alliance.
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  const std::string type = Global::mapInfo ? Global::mapInfo->type : std::string();
  const bool general = type == "General";
  const bool battle = type == "PVP" || type == "PVE";
  const bool noPlayers = map == 510010 || map == 510020 || map == 510030;
  const bool freeForAll = map == 500100 || map == 500200 || map == 500300;
  const auto human = [&](const std::string& key, const std::string& userId, int alliance) {
    if (skill.targettype == "Enemy") {
      // These refusals come before the free-for-all exception. In map 500300 a player of the
      // caster's own alliance is an enemy, but a party member or the caster itself is still
      // refused.
      if (key == attackerKey || general || noPlayers || Global::IsPartyMember(userId)) return false;
      return alliance != attackerAlliance || freeForAll;
    }
    // On PVP and PVE maps Friendly reaches the caster and the party; on other maps alliance and
    // party play no part. Target types other than Enemy and Friendly fall through and accept any
    // living player.
    if (skill.targettype == "Friendly") return key == attackerKey || !battle || Global::IsPartyMember(userId);
    return true;
  };
  const std::string none(Character_SkillMgr::kNone);
  if (obj->name() == "MainCharacter" || obj->name() == "OtherCharacter") {
    const auto* c = obj->GetComponent<Character_Object>();
    return c && c->m_Live && human(c->m_KeyID, c->m_UserID, c->m_Alliance) ? c->m_KeyID.str() : none;
  }
  // Objects with other names, and NPC objects without a table row, keep the kind "Other". Neither
  // of the refusals at the end names it, so they pass for each target type.
  std::string kind = "Other";
  std::string key;
  if (obj->name() == "NPC") {
    const NpcCombatFacts* f = ZoneHooks::NpcFacts(obj);
    if (f && !f->m_Live) return none;
    key = f ? f->m_KeyID : std::string();
    const NPCInfo* row = TableInfo::NPC() ? TableInfo::NPC()->Item(f ? f->m_Id : 0) : nullptr;
    // Obstacles leave before the row's radius is taken over, so they are refused for any target
    // type and still report radius 1.
    if (row && row->function == "Obstacle") return none;
    if (row) {
      kind = row->type;
      radius = row->radius;
    }
    // A Human row is judged like a player with no user id and alliance 0. For an attacker of
    // alliance 0 it is thus an enemy only on a free-for-all map.
    if (kind == "Human") return human(key, {}, 0) ? key : none;
  }
  if (skill.targettype == "Enemy" && kind == "NPC") return none;
  if (skill.targettype == "Friendly" && (kind == "Monster" || kind == "NPC")) return none;
  return key;
}

// The plain search over the literal filter and the exchange itself, for any attacker.
SkillTargetList LiteralSearch(qv::Object* caster, const std::string& attackerKey, int attackerAlliance,
                              const SkillInfo& skill, qv::Vec3 start, float range) {
  // ExchangeOrder stands in for FrontOrder and LiteralTarget for the game's filter, so an error in
  // either of those shows up as a difference instead of cancelling out.
  return PlainFormSearch(
      [&](qv::Object* obj, float& radius) {
        return LiteralTarget(obj, attackerKey, attackerAlliance, skill, radius);
      },
      &ExchangeOrder, caster, skill, start, range);
}

// Random crowds of every kind of candidate, their facts and places changed between the searches
// (deaths and returns, sides, keys, table rows, the party, the map; ties, targets on the caster,
// places that are not numbers or not finite), each search against the literal one.
TEST(SkillAreaSearch, TheFactTableAgreesWithTheLiteralFilterOnRandomCrowdsAndChanges) {
  qv::World world;
  CombatScene scene;
  scene.AddNpcRow(2, "NPC", "General");
  scene.AddNpcRow(3, "Human", "General", 1.5f);
  scene.AddNpcRow(4, "Monster", "General", 2);
  scene.AddNpcRow(5, "Monster", "Obstacle");
  scene.AddNpcRow(6, "Monster", "General", 0);
  std::vector<const SkillInfo*> skills;
  const char* sides[] = {"Enemy", "Friendly", "All"};
  const char* shapes[] = {"Circle", "Cone", "Cylinder", "One"};
  const char* actions[] = {"General", "Pull_Arround", "BackAttack"};
  int id = 10;
  for (const char* side : sides) {
    for (const char* shape : shapes) {
      // Ids 10, 15 and 20 get a count of 0, which separates an empty list from an absent one; the
      // others get 1, 4, 7 or 10. With four shapes per side and three actions taken by id % 3,
      // each shape meets each action once across the three sides.
      skills.push_back(&scene.AddSkill({{"id", id},
                                        {"targettype", side},
                                        {"damagechecktype", shape},
                                        {"hitrange", std::string(shape) == "Cone" ? 40.0f : 1.5f},
                                        {"maxtargetcount", id % 5 == 0 ? 0 : 1 + (id % 4) * 3},
                                        {"actiontype", actions[id % 3]},
                                        {"rangemax", 1.5f}}));
      ++id;
    }
  }
  Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
  std::vector<Character_Object*> players;
  for (int k = 0; k < 8; ++k)
    players.push_back(
        scene.Player("OtherCharacter", "p" + std::to_string(k), {}, 1 + k % 3, "u" + std::to_string(k)));
  std::vector<qv::Object*> npcs;
  // No row is added here for 0 and 99, and row 5 is an obstacle, so the crowd also holds
  // candidates whose table row this test does not supply and one kind that is refused throughout.
  const int rows[] = {1, 2, 3, 4, 5, 6, 0, 99};
  for (int k = 0; k < 24; ++k) npcs.push_back(scene.Npc("n" + std::to_string(k), rows[k % 8], {}));
  std::vector<qv::Object*> crowd;
  for (Character_Object* p : players) crowd.push_back(p->object());
  crowd.insert(crowd.end(), npcs.begin(), npcs.end());
  for (const char* name : {"NPC", "Crate", "NPC"}) {  // an NPC without facts, and something else
    qv::Object* o = qv::Object::Create(name);
    // The search collects candidates by this tag. Without it these objects would never be looked
    // at, and the cases they stand for would go untested.
    o->SetTag("Object");
    crowd.push_back(o);
  }
  // The maps reach each branch of the player rule: 500100 is free-for-all, 510010 admits no player
  // as an enemy, 101000 is General, and "Field" is neither General nor a battle type.
  const struct {
    int id;
    const char* type;
  } maps[] = {{102000, "PVE"}, {101000, "General"}, {500100, "PVP"}, {510010, "PVE"}, {103000, "Field"}};
  qv::Rng rng(47);
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const float heights[] = {0, 0, 0, 0.5f, -1, 2.5f};
  // A NaN range rejects nothing, because "greater than" is false for it, and an infinite one
  // rejects nothing either. Both let the whole accepted crowd through to the shape tests.
  const float ranges[] = {0, 2, 2.5f, 5, nan, inf};
  // The pairs match the starting crowd: p2 and p5 are created with alliance 1 + 2 = 3, and n2 has
  // row 3, a Human, whose alliance counts as 0. Later rounds may change a player's side, and
  // attacker and candidate may then disagree.
  const std::vector<std::pair<std::string, int>> attackers = {
      {"me", 1}, {"p2", 3}, {"p5", 3}, {"n2", 0}, {"", 2}};
  for (int round = 0; round < 250; ++round) {
    me->object()->SetRotation(qv::Quat::AngleAxis(static_cast<float>(rng.Range(0, 8)) * 45, qv::Vec3::Up()));
    for (qv::Object* o : crowd) {
      qv::Vec3 at{static_cast<float>(rng.Range(-6, 7)) / 2, heights[rng.Range(0, 6)],
                  static_cast<float>(rng.Range(-6, 7)) / 2};
      if (rng.Range(0, 40) == 0) at.x = nan;
      if (rng.Range(0, 40) == 0) at.z = rng.Range(0, 2) == 0 ? inf : -inf;
      o->SetPosition(at);
    }
    // Between the searches of a frame: facts the earlier hits or the server changed.
    for (int change = rng.Range(0, 3); change > 0; --change) {
      Character_Object* p = players[static_cast<std::size_t>(rng.Range(0, 8))];
      qv::Object* n = npcs[static_cast<std::size_t>(rng.Range(0, 24))];
      switch (rng.Range(0, 9)) {
        case 0:
          p->m_Live = !p->m_Live;
          break;
        case 1:
          p->m_Alliance = rng.Range(0, 4);
          break;
        case 2:
          p->m_KeyID = attackers[static_cast<std::size_t>(rng.Range(0, 3))].first;
          break;
        case 3:
          scene.Facts(n).m_Live = !scene.Facts(n).m_Live;
          break;
        case 4:
          scene.Facts(n).m_Id = rows[rng.Range(0, 8)];
          break;
        case 5:
          // About one draw in three gives the NPC the key "me", and the others may repeat the key
          // of another NPC. Keys are therefore not unique in this test.
          scene.Facts(n).m_KeyID =
              rng.Range(0, 3) == 0 ? std::string("me") : "n" + std::to_string(rng.Range(0, 24));
          break;
        case 6: {
          PartyMemeberInfo member;
          member.UserID = "u" + std::to_string(rng.Range(0, 8));
          Global::partyMembers[static_cast<std::size_t>(rng.Range(0, 4))] = member;
          break;
        }
        case 7:
          Global::partyMembers = {};
          break;
        default: {
          const auto& m = maps[rng.Range(0, 5)];
          CombatScene::SetMap(m.id, m.type);
          break;
        }
      }
    }
    // Only the key and alliance of the attacker vary. The place and the facing still come from the
    // "me" object, so the relation rules and the geometry are exercised independently.
    const auto& [attacker, alliance] = attackers[static_cast<std::size_t>(rng.Range(0, 5))];
    for (const SkillInfo* skill : skills) {
      const float range = ranges[rng.Range(0, 6)];
      SCOPED_TRACE("round " + std::to_string(round) + " skill " + std::to_string(skill->id) + " range " +
                   std::to_string(range) + " attacker " + attacker);
      const SkillTargetList table =
          Character_SkillMgr::GetSkillTargetInfo(me->object(), attacker, alliance, *skill, {0, 0, -1}, range);
      const SkillTargetList literal =
          LiteralSearch(me->object(), attacker, alliance, *skill, {0, 0, -1}, range);
      ASSERT_EQ(table.has_value(), literal.has_value());
      ASSERT_EQ(Keys(table), Keys(literal));
      // Since keys can be shared, equal key lists do not prove equal targets; the objects
      // themselves are compared, position by position.
      if (table) {
        for (std::size_t k = 0; k < table->size(); ++k)
          ASSERT_EQ((*table)[k].Obj.get(), (*literal)[k].Obj.get());
      }
      // The filter is also called directly on each object, which covers those that range or shape
      // would have hidden from the search result. Both radii start at 0, so a filter that failed
      // to write its radius would differ from the literal 1.
      for (qv::Object* o : crowd) {
        float radius = 0, literalRadius = 0;
        ASSERT_EQ(Character_SkillMgr::GetSpecificTarget(attacker, alliance, skill, o, radius),
                  LiteralTarget(o, attacker, alliance, *skill, literalRadius));
        ASSERT_EQ(radius, literalRadius);
      }
    }
  }
}

TEST(SkillAims, ViewConeHasNoRangeAndClosestTakesTheNearest) {
  qv::World world;
  CombatScene scene;
  const SkillInfo& skill = scene.AddSkill({{"id", 10}});
  Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
  SkillTargetList view;
  EXPECT_EQ(Character_SkillMgr::GetPlayerViewTargetPos(me->object(), "me", 1, skill, view), qv::Vec3::Zero());
  EXPECT_FALSE(view.has_value());

  qv::Object* far = scene.Npc("far", 1, {0, 0, 500});
  scene.Npc("side", 1, {2, 0, 1});  // about 63 degrees aside: outside the cone
  scene.Npc("back", 1, {0, 0, -1});
  // A target 500 ahead is still found, so this aim has no distance limit. "back" is much nearer
  // but outside the view cone, and the list that was absent after the first call is now filled.
  EXPECT_EQ(Character_SkillMgr::GetPlayerViewTargetPos(me->object(), "me", 1, skill, view), far->position());
  EXPECT_EQ(Keys(view), std::vector<std::string>{"far"});

  // This aim ignores the facing: "back" is 1 away, "side" about 2.24 and "far" 500, so the target
  // behind the caster wins.
  qv::Object* closest = nullptr;
  EXPECT_EQ(Character_SkillMgr::GetClosestTargetPos(me->object(), "me", 1, skill, closest),
            qv::Vec3(0, 0, -1));
  ASSERT_NE(closest, nullptr);
  EXPECT_EQ(qv::Vec3::Distance(closest->position(), {0, 0, -1}), 0);
}

TEST(SkillPermissions, SafeZoneRefusesEnemySkillsWithANoticeAndLeavesCombat) {
  qv::World world;
  CombatScene scene;
  scene.AddSkill({{"id", 10}, {"targettype", "Enemy"}});
  scene.AddSkill({{"id", 11}, {"targettype", "Friendly"}});
  Character_Object* me = scene.Player("MainCharacter", "me", {0, 0, 0});
  Global::SafeZone = true;
  qv::Log::Clear();
  EXPECT_FALSE(Character_SkillMgr::NowCanYouUseSkill(*me, 10));
  EXPECT_EQ(me->m_CharState, CharState::Combat) << "switched to Combat before the refusal";
  EXPECT_TRUE(Character_SkillMgr::NowCanYouUseSkill(*me, 11));
  Global::SafeZone = false;
  // The same skill that was refused above is now allowed with nothing but the zone flag changed,
  // which ties the refusal to the zone.
  EXPECT_TRUE(Character_SkillMgr::NowCanYouUseSkill(*me, 10));
  me->m_SkillProcess = SkillProcess::Start;
  EXPECT_FALSE(Character_SkillMgr::NowCanYouUseSkill(*me, 10)) << "a skill in progress";
  // Each blocking state is put back before the next one is set, so every refusal has exactly one
  // cause. Without this the later checks would pass even if their own condition were ignored.
  me->m_SkillProcess = SkillProcess::None;
  me->m_IsForceMove = true;
  EXPECT_FALSE(Character_SkillMgr::NowCanYouUseSkill(*me, 10));
  me->m_IsForceMove = false;
  me->m_Live = false;
  EXPECT_FALSE(Character_SkillMgr::NowCanYouUseSkill(*me, 10));
}

TEST(SkillPermissions, MoveControlCodes) {
  struct Case {
    bool live;
    SkillProcess process;
    int movetype;
    int code;
  };
  // Death gives 1 whatever the skill does. During a skill, movetype 0 gives 4; movetype 2 allows
  // movement at Start and gives 5 after the attack point; 3 and 4 give 6 in the phases tried here.
  // Movetype 1 and the unlisted value 7 leave movement free.
  const Case cases[] = {
      {false, SkillProcess::None, 1, 1},
      {true, SkillProcess::None, 0, 0},
      {true, SkillProcess::Start, 0, 4},
      {true, SkillProcess::AfterAttackPoint, 2, 5},
      {true, SkillProcess::Start, 2, 0},
      {true, SkillProcess::Start, 3, 6},
      {true, SkillProcess::AfterAttackPoint, 4, 6},
      {true, SkillProcess::Start, 1, 0},
      {true, SkillProcess::Start, 7, 0},
  };
  qv::World world;
  auto* c = qv::Object::Create("MainCharacter")->AddComponent<Character_Object>();
  for (const Case& k : cases) {
    SkillInfo skill;
    skill.movetype = k.movetype;
    // The character is shared by the rows, so its live flag is written each time; otherwise the
    // dead first row would decide the others.
    c->m_Live = k.live;
    EXPECT_EQ(Character_SkillMgr::NowCanMoveControl(*c, static_cast<int>(k.process), &skill), k.code)
        << "movetype " << k.movetype << " process " << static_cast<int>(k.process);
  }
}

}  // namespace
