// The battle modes' two hot steps: a ranking page of 20 entries applied to the brawl's battle window
// (20 rows made, each entry read as a snapshot, its battle level summed and shown), and one kill in
// the brawl (the lethal hit, the credit, the stable sort and the five rows redrawn among the five
// fighters).
#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "character/character_object.h"
#include "character/character_overlays.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "modes/battle/ui_pvp_ranking.h"
#include "modes/battle/wnd_battle.h"
#include "screen/window_kit.h"
#include "ui_setup.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds the ranking reply once, with entries already in falling score order: 10000 for the first,
// 10000 - 19 * 37 = 9297 for the twentieth. Levels run from 3 to 12 and classes from 1 to 3, so
// neighbouring rows differ.
Json Page() {
  Json list = Json::array();
  for (int i = 0; i < Wnd_Battle::kPage; ++i) {
    Json equipment = Json::object();
    equipment["weapon"] = {{"keyId", "w" + std::to_string(i)},
                           {"id", 1},
                           {"grade", 1},
                           {"point", 0},
                           {"level", 5},
                           {"exp", 0},
                           {"count", 1},
                           {"options", Json::array()}};
    list.push_back({{"name", "Fighter" + std::to_string(i)},
                    {"level", 3 + i % 10},
                    {"class", 1 + i % 3},
                    {"sex", 1},
                    {"face", 1},
                    {"hair", 1},
                    {"skinColor", 0},
                    {"hairColor", 0},
                    {"equipment", equipment},
                    {"score", 10000 - i * 37}});
  }
  return {{"prevscore", 120}, {"rank", 7}, {"count", 300}, {"list", list}};
}

// The scene both benchmarks share. The world is a member, so it exists before the constructor body
// creates the first object. If the preparation fails, the constructor returns early, the window
// pointers stay null and each benchmark skips with an error.
struct Arena {
  Arena() {
    if (!bench_ui::Prepare("qv_bench_modes")) return;
    Global::LanguageNo = 1;
    PlayerInfo::keyId = "c-1";
    PlayerInfo::MapID = 500300;
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->SetTag("Canvas");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    battle = Wnd_Battle::Open(Wnd_Battle::kBrawl);
    qv::Object* screen = qv::screen::OpenObject({"ui", "Prefab/UI_PVP_Ranking", ""}, canvas, "UI_PVP_Ranking",
                                                qv::screen::Policy::New, qv::screen::Place::Own);
    ranking = screen ? screen->GetComponent<UI_PVP_Ranking>() : nullptr;
    // The last key equals PlayerInfo::keyId above, so the fifth fighter is the player's own
    // character and gets the object name MainCharacter.
    const char* keys[] = {"b1", "b2", "b3", "b4", "c-1"};
    for (int i = 0; i < UI_PVP_Ranking::kRows; ++i) {
      qv::Object* o = qv::Object::Create(i == 4 ? "MainCharacter" : "BattleChar");
      o->SetTag("Object");
      auto* c = o->AddComponent<Character_Object>();
      c->m_KeyID = keys[i];
      c->m_CharName = std::string("Name") + keys[i];
      c->m_Class = 1 + i % 3;
      o->AddComponent<Character_UI>()->m_KeyID = keys[i];
      if (ranking) ranking->m_BattleList.push_back({keys[i], 300, 0});
    }
    world.StepFrames(3, 1.0f / 60);
    // Made ahead and shared, so the timed AZ_SetRank call includes no building of the JSON.
    page = qv::ShareJson(Page());
  }
  qv::World world;
  qv::Object* canvas = nullptr;
  Wnd_Battle* battle = nullptr;
  UI_PVP_Ranking* ranking = nullptr;
  qv::JsonPtr page;
};

// Built on the first call and kept for the whole run, so changes one benchmark makes are still
// there for the next one, and for repeated calls of the same one.
Arena& Shared() {
  static Arena arena;
  return arena;
}

void BM_RankingPageOf20(benchmark::State& state) {
  Arena& a = Shared();
  if (!a.battle) {
    state.SkipWithError("the battle window did not open");
    return;
  }
  qv::Object* content = a.battle->object()->FindChild(Wnd_Battle::kContent);
  for (auto _ : state) {
    // Clearing the old rows stays out of the measurement. The loop below always destroys child 0,
    // so it ends only because a destroyed row leaves its parent's child list at once.
    state.PauseTiming();
    // A fresh list each time: the page of rows 1..20.
    while (content && content->childCount() > 0) qv::Object::Destroy(content->GetChild(0));
    a.world.Step(1.0f / 60);
    a.battle->m_CurRank = 0;
    state.ResumeTiming();
    a.battle->AZ_SetRank(a.page);
  }
  // One check after the loop is enough to see the last page: rows are cleared at the start of an
  // iteration, so those of the final one are still in place.
  if (!content || content->childCount() != static_cast<std::size_t>(Wnd_Battle::kPage))
    state.SkipWithError("the page did not make its 20 rows");
}
BENCHMARK(BM_RankingPageOf20)->Unit(benchmark::kMicrosecond);

void BM_BrawlKill(benchmark::State& state) {
  Arena& a = Shared();
  if (!a.ranking) {
    state.SkipWithError("the brawl screen did not open");
    return;
  }
  // Sums over the whole list, so the total does not depend on the order the rows are sorted into.
  const auto kills = [&a] {
    int sum = 0;
    for (const auto& m : a.ranking->m_BattleList) sum += m.KillCount;
    return sum;
  };
  // The arena may already hold kills from an earlier call of this function, so only the increase
  // counts.
  const int before = kills();
  const std::string keys[] = {"b1", "b2", "b3", "b4", "c-1"};
  std::size_t n = 0;
  for (auto _ : state) {
    // The first four fighters hit in a ring: b1 hits b2 at n = 0, b4 hits b1 at n = 3, then it
    // starts over. The player's c-1 stays in the list but takes no part.
    const std::string& attacker = keys[n % 4];
    const std::string& target = keys[(n + 1) % 4];
    ++n;
    // The target may have died a round earlier, so it is revived with 300 before the hit of 1000;
    // without this, later hits would have nobody living to kill.
    a.ranking->AZ_SetRevival(target, 300);
    a.ranking->AZ_ClientHPInfo(attacker, target, 1000, false);
  }
  // Each iteration must add exactly one kill; any other total means the loop timed something else
  // than kills.
  if (kills() != before + static_cast<int>(n)) state.SkipWithError("a hit did not kill");
}
BENCHMARK(BM_BrawlKill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
