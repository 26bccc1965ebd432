// The combat work of one crowded frame: 50 hit moments each searching 700 tagged candidates (200
// players, 500 monsters, all in range) and 200 live projectiles stepping; and one area search beside
// a bare distance scan of the same positions.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "character/character_object.h"
#include "character/register.h"
#include "character/skills/character_skill_mgr.h"
#include "character/skills/projectiles.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/physics/register.h"
#include "engine/random.h"
#include "engine/world.h"

namespace {

constexpr int kPlayers = 200;
constexpr int kMonsters = 500;
// Each moment searches the whole crowd, so a frame goes over 50 times 700, or 35,000, candidates.
constexpr int kHitMoments = 50;
constexpr int kProjectiles = 200;
constexpr int kMonsterRow = 200001;  // a shipped monster

// What a monster's model carries for the look-ups: its first component holding the facts, as the
// NPC object is on a real model, so the look-ups cost what the real ones cost.
class BenchNpc : public qv::Component, public NpcCombatFacts {
  QV_COMPONENT(BenchNpc)
};

// The scene that the benchmarks here share. The world comes first among the members because the
// constructor creates its objects in it. Each benchmark builds its own Crowd, so the global
// settings made here are set anew each time.
struct Crowd {
  qv::World world;
  qv::Object* caster = nullptr;
  SkillInfo skill;

  Crowd() {
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::RegisterSpatialComponents();
    RegisterCharacterComponents();
    MapInfo map;
    map.id = 102000;
    map.type = "PVE";
    Global::mapInfo = map;
    PlayerInfo::keyId = "caster";
    // Gives null for a null object and for one without BenchNpc, which is how players are told
    // from monsters.
    ZoneHooks::SetNpcFacts(
        [](qv::Object* o) -> const NpcCombatFacts* { return o ? o->GetComponent<BenchNpc>() : nullptr; });
    // The fixed seed gives the same positions in every run, so timings can be compared.
    qv::Rng rng(7);
    caster = qv::Object::Create("OtherCharacter");
    caster->SetTag("Object");
    auto* c = caster->AddComponent<Character_Object>();
    c->m_KeyID = "caster";
    c->m_Alliance = 1;
    for (int i = 0; i < kPlayers; ++i) {
      qv::Object* o = qv::Object::Create("OtherCharacter");
      o->SetTag("Object");
      // The farthest corner is about 11.3 units from the centre, well inside the skill's range of
      // 20, so distance rules out no candidate.
      o->SetPosition({rng.Range(-8.0f, 8.0f), 0, rng.Range(-8.0f, 8.0f)});
      auto* p = o->AddComponent<Character_Object>();
      p->m_KeyID = "p" + std::to_string(i);
      // Differs from the caster's alliance of 1, as the skill is aimed at enemies.
      p->m_Alliance = 2;
    }
    for (int i = 0; i < kMonsters; ++i) {
      qv::Object* o = qv::Object::Create("NPC");
      o->SetTag("Object");
      o->SetPosition({rng.Range(-8.0f, 8.0f), 0, rng.Range(-8.0f, 8.0f)});
      auto* n = o->AddComponent<BenchNpc>();
      n->m_KeyID = "m" + std::to_string(i);
      n->m_Id = kMonsterRow;
    }
    skill.id = 1;
    skill.actiontype = "General";
    skill.damagechecktype = "Circle";
    skill.targettype = "Enemy";
    skill.rangemax = 20;
    skill.maxtargetcount = 8;
    // Otherwise the first search that needs a monster's row could pay for loading the table.
    TableInfo::NPC();  // loaded before the timing
  }
};

void AddProjectiles(int count) {
  for (int i = 0; i < count; ++i) {
    qv::Object* o = qv::Object::Create("Shot");
    // Rows of 20, 3 units apart, starting at 40: shot 25 stands at x 55, z 43. This keeps the
    // shots clear of the crowd, which stays within 8 units of the centre.
    o->SetPosition({static_cast<float>(i % 20) * 3 + 40, 1, static_cast<float>(i / 20) * 3 + 40});
    auto* p = o->AddComponent<Projectile>();
    p->speed = 0.001f;  // crawls: stays alive for the whole run
    p->target = o->position() + qv::Vec3(0, 0, 1000);
  }
}

void BM_CombatFrame(benchmark::State& state) {
  Crowd crowd;
  AddProjectiles(kProjectiles);
  // One step outside the timing takes the first-frame work of the new components.
  crowd.world.Step(1.0f / 60);
  for (auto _ : state) {
    std::size_t found = 0;
    for (int i = 0; i < kHitMoments; ++i) {
      const SkillTargetList list = Character_SkillMgr::GetSkillTargetInfo(
          crowd.caster, "caster", 1, crowd.skill, qv::Vec3::Zero(), crowd.skill.rangemax);
      // The list can be null, which counts as nothing found.
      found += list ? list->size() : 0;
    }
    // The step is timed together with the searches, as it is what moves the projectiles.
    crowd.world.Step(1.0f / 60);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMillisecond);

// A single search of the kind BM_CombatFrame makes 50 times a frame, without projectiles or a
// world step.
void BM_AreaSearch(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    const SkillTargetList list = Character_SkillMgr::GetSkillTargetInfo(
        crowd.caster, "caster", 1, crowd.skill, qv::Vec3::Zero(), crowd.skill.rangemax);
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_AreaSearch)->Unit(benchmark::kMicrosecond);

void BM_BareDistanceScan(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    int inRange = 0;
    const qv::Vec3 origin = crowd.caster->position();
    // The lower bound for BM_AreaSearch: the same tagged objects with a distance test and nothing
    // else. The caster carries the tag too, so the count is 701 and not 700.
    for (qv::Object* o : qv::Object::FindAllWithTag("Object")) {
      if (qv::Vec3::Distance(origin, o->position()) <= crowd.skill.rangemax) ++inRange;
    }
    benchmark::DoNotOptimize(inRange);
  }
}
BENCHMARK(BM_BareDistanceScan)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
