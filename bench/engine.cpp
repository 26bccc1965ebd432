// Hot paths of the engine: lookups, calls by name, sequence resumption, the update loop.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

using namespace qv;

namespace {

// Counts in n by two routes: Bump and Add, reached by name through the method table, and Update,
// run by the world's frames. The bodies are one addition each, so the timings show the cost of the
// call.
class Counter : public Component {
  QV_COMPONENT(Counter)
 public:
  int n = 0;
  // Both methods go in under one name and differ only in their parameter, so BM_SendMessage, which
  // passes 3, calls a name that has two entries.
  static void Methods(MethodTable<Counter>& m) {
    m.Add<&Counter::Bump>("AZ_Bump");
    m.Add<&Counter::Add>("AZ_Bump");
  }
  void Bump() { ++n; }
  void Add(int k) { n += k; }
  void Update() override { ++n; }
};

void BM_FindByNameAmong10000(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) Object::Create("Object_" + std::to_string(i));
  std::vector<std::string> names;
  // The last name is 63 * 150 = 9450, below 10,000, so each search finds an object.
  for (int i = 0; i < 64; ++i) names.push_back("Object_" + std::to_string(i * 150));
  std::size_t k = 0;
  for (auto _ : state) {
    // The mask wraps k only because 64 is a power of two; another number of names needs another
    // wrap.
    benchmark::DoNotOptimize(Object::Find(names[k++ & 63]));
  }
}
BENCHMARK(BM_FindByNameAmong10000);

void BM_FindPathAmong10000(benchmark::State& state) {
  World world;
  for (int i = 0; i < 100; ++i) {
    Object* canvas = Object::Create("Canvas_" + std::to_string(i));
    // Wnd_42 exists under each of the hundred canvases, so only the full path picks out one
    // object.
    for (int j = 0; j < 100; ++j) Object::Create("Wnd_" + std::to_string(j), canvas);
  }
  for (auto _ : state) benchmark::DoNotOptimize(Object::Find("Canvas_77/Wnd_42"));
}
BENCHMARK(BM_FindPathAmong10000);

void BM_SendMessage(benchmark::State& state) {
  World world;
  Object* o = Object::Create("ItemManager");
  o->AddComponent<Counter>();
  for (auto _ : state) o->SendMessage("AZ_Bump", 3);
}
BENCHMARK(BM_SendMessage);

// Loops forever, adding one per resumption. It keeps the pointer across frames, so the int must
// outlive the stepping.
Sequence<> Waiter(int* resumed) {
  for (;;) {
    co_await NextFrame{};
    ++*resumed;
  }
}

void BM_Resume10000Sequences(benchmark::State& state) {
  World world;
  Object* host = Object::Create("Host");
  int resumed = 0;
  for (int i = 0; i < 10000; ++i) StartSequence(host, Waiter(&resumed));
  for (auto _ : state) world.Step(1 / 60.f);
  // An average per iteration: about 10,000 when each sequence resumes once a frame.
  state.counters["resumed/frame"] = benchmark::Counter(resumed, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Resume10000Sequences)->Unit(benchmark::kMicrosecond);

void BM_FrameOf10000Updates(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) Object::Create("N" + std::to_string(i))->AddComponent<Counter>();
  // Whatever the first frame does for new components is paid here, before timing.
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
}
BENCHMARK(BM_FrameOf10000Updates)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
  World world;
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Widgets define no per-frame call, so 30,000 of them join no per-frame list: the frame costs what
// an empty one does.
void BM_FrameOf10000IdleWidgetObjects(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) {
    Object* o = Object::Create("Slot_" + std::to_string(i));
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>();
    o->AddComponent<Button>();
  }
  world.Step(1 / 60.f);
  for (auto _ : state) world.Step(1 / 60.f);
  // Shows in the results whether the widgets joined a per-frame list.
  state.counters["per-frame calls"] = static_cast<double>(world.updaterCount() + world.lateUpdaterCount());
}
BENCHMARK(BM_FrameOf10000IdleWidgetObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
