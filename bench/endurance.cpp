// Memory over long play, in the village as the player meets it: the client set up as the executable
// does, against the in-process stand-in server and content folder, a stored guest signed in and its
// character started into the village; the benchmarks then push through the receive queue.
// Each runs in a village of its own; the chat flood comes first, while the process is fresh.
// - BM_NpcChurn: four rounds of 10,000 monsters appearing (new keys, new keys, the first round's
//   keys again, new keys) and all disappearing 600 frames later, when about 600 stand placed and
//   the rest are still loading (one model load starts a frame); the resident memory after each
//   round as counters. Aim: after the fourth within 5 MB of after the first. Memory figures need no
//   repetitions: each benchmark runs once.
// - BM_ChatFlood: 400 chat lines of 1 MB each over the four player chat types; the resident memory
//   before and after. Aim: less than 20 MB growth.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "net/client_socket.h"
#include "resident.h"
#include "standin/demo_world.h"
#include "village.h"
#include "world/npc/npc_manager.h"

namespace {

using bench_memory::ResidentMiB;
using Json = nlohmann::ordered_json;

constexpr int kWolf = 200001;
constexpr int kChurn = 10000;
// Frames each round steps between the appearances and the departures: at one model load a frame,
// this many are placed and the rest depart while still loading.
constexpr int kPlaceFrames = 600;
constexpr int kChats = 400;
constexpr std::size_t kChatBytes = 1000000;

void Push(const char* type, Json data) {
  ClientSocket::GetInstance()->QueueReceived(Json{{"type", type}, {"data", std::move(data)}});
}

// The village entered with a first-level character, as a returning player finds it; false with the
// reason.
bool Enter(bench_village::Village& village, std::string& why) {
  return village.Enter(standin::DemoWorld::NewCharacter("Kai", 1, 1, 1, 1, 0, 0), why);
}

Json Appear(const std::string& key, int i) {
  // A grid over the fields outside the village, where the wolves live, in rows along x in arrival
  // order (the trigger sweep then finds its colliders nearly sorted).
  const float x = static_cast<float>(i / 100) * 3.0f - 150;
  const float z = static_cast<float>(i % 100) * 3.0f + 20;
  return Json{{"keyId", key},
              {"id", kWolf},
              {"type", "Monster"},
              {"alliance", 0},
              {"curHP", 300},
              {"regen", true},
              {"position", {{"x", x}, {"y", 0}, {"z", z}}},
              {"rotation", 0},
              {"functions", Json::array()}};
}

// Counts the placed NPCs whose key starts with the prefix.
int PlacedWith(const std::string& prefix) {
  NPC_Manager* npcs = NPC_Manager::Instance();
  if (!npcs) return 0;
  int n = 0;
  for (const auto& e : npcs->registry()) n += e.npc && e.key.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

void BM_ChatFlood(benchmark::State& state) {
  bench_village::Village village;
  if (std::string why; !Enter(village, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const double before = ResidentMiB();
  state.counters["rss_before_MiB"] = before;
  // Area, World, Guild, Party; a long line of one letter with a Korean syllable now and then.
  std::string text;
  text.reserve(kChatBytes);
  while (text.size() + 3 <= kChatBytes) text += text.size() % 64 == 0 ? "\xEA\xB0\x80" : "a";
  for (auto _ : state) {
    // One a frame, as a stream of such lines arrives (the receive path holds a line of at most 1 MiB).
    for (int i = 0; i < kChats; ++i) {
      Push("chat", Json{{"sender", "Rowan"}, {"type", i % 4}, {"alliance", 0}, {"message", text}});
      village.Step();
    }
    village.StepFor(2);
  }
  const double after = ResidentMiB();
  state.counters["rss_after_MiB"] = after;
  state.counters["growth_MiB"] = after - before;
}
BENCHMARK(BM_ChatFlood)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

void BM_NpcChurn(benchmark::State& state) {
  bench_village::Village village;
  if (std::string why; !Enter(village, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  state.counters["rss_village_MiB"] = ResidentMiB();
  // New keys, new keys, the first round's again, new keys.
  const char* prefixes[] = {"churn-a-", "churn-b-", "churn-a-", "churn-c-"};
  for (auto _ : state) {
    for (int round = 0; round < 4; ++round) {
      const std::string prefix = prefixes[round];
      for (int i = 0; i < kChurn; ++i) Push("npcappear", Appear(prefix + std::to_string(i), i));
      for (int f = 0; f < kPlaceFrames; ++f) village.Step();
      state.counters["placed_" + std::to_string(round + 1)] = PlacedWith(prefix);
      for (int i = 0; i < kChurn; ++i) Push("npcdisappear", Json{{"keyId", prefix + std::to_string(i)}});
      // The removals, and the frames that let destroyed objects and finished steps go.
      village.StepUntil([&] { return PlacedWith(prefix) == 0; }, 60, false);
      village.StepFor(2);
      state.counters["rss_round" + std::to_string(round + 1) + "_MiB"] = ResidentMiB();
    }
  }
  state.counters["growth_after_first_MiB"] =
      state.counters["rss_round4_MiB"].value - state.counters["rss_round1_MiB"].value;
}
BENCHMARK(BM_NpcChurn)->Iterations(1)->Repetitions(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
