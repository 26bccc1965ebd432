// Battle stats and option totals of a player wearing something in all 18 slots, on the shipped tables.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/battle_stats.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace {

// One item per position: the first class's set armour, a weapon, the accessories, and the rest.
constexpr int kFullSet[Global::kEquipPosCount] = {
    201010300, 201020300, 201030300, 201040300, 201050300, 201060300, 101000210, 301000010, 302000010,
    303000010, 300110010, 205000010, 206000010, 207000010, 201080010, 208000010, 204000010, 620000000,
};

void DressFullSet() {
  qv::Resources::SetRoots({std::string(QV_SOURCE_DIR) + "/data/Resources"});
  TableInfo::Reset();
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  PlayerInfo::Reset();
  PlayerInfo::Class = 1;
  PlayerInfo::Level = 40;
  PlayerInfo::Strength = 60;
  PlayerInfo::Intelligence = 20;
  PlayerInfo::Constitution = 45;
  PlayerInfo::Dexterity = 30;
  PlayerInfo::passiveSkills[5] = 3;
  PlayerInfo::passiveSkills[6] = 2;
  for (int slot = 0; slot < Global::kEquipPosCount; ++slot) {
    auto item = std::make_shared<MyItemInfo>();
    item->ID = kFullSet[slot];
    item->Level = 12;
    item->Grade = 5;
    item->Point = 120.0f + static_cast<float>(slot);
    item->Intension = 4;
    item->Count = 1;
    item->Options[0] = MyItemOption{5, 2.5f};
    item->Options[1] = MyItemOption{6, 1.5f};
    item->Options[2] = MyItemOption{8, 0.5f};
    PlayerInfo::Equipments[static_cast<std::size_t>(slot)] = item;
  }
  // Load every table the computations read before timing.
  PlayerInfo::CalcOptions();
  benchmark::DoNotOptimize(PlayerInfo::GetPlayerStats());
}

void BM_GetPlayerStatsFullSet(benchmark::State& state) {
  DressFullSet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PlayerInfo::GetPlayerStats());
  }
  if (PlayerInfo::GetBattleLevel() == 0) state.SkipWithError("the shipped tables gave no stats");
}
BENCHMARK(BM_GetPlayerStatsFullSet);

void BM_CalcOptionsFullSet(benchmark::State& state) {
  DressFullSet();
  for (auto _ : state) {
    PlayerInfo::CalcOptions();
    benchmark::DoNotOptimize(PlayerInfo::options);
  }
}
BENCHMARK(BM_CalcOptionsFullSet);

}  // namespace

BENCHMARK_MAIN();
