// The catacomb tower's list over the shipped rows: opening it (counter "rows_at_open"), a scroll
// from top to bottom in 1,000 steps that makes rows as they come into view, and one scroll step
// once every row is made.
#include <benchmark/benchmark.h>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/world.h"
#include "modes/adventure/ui_catacomb_scroll.h"
#include "ui_setup.h"

namespace {

constexpr int kSteps = 1000;

struct Tower {
  Tower() {
    if (!bench_ui::Prepare("qv_bench_catacomb")) return;
    qv::Input::Install(world);
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    PlayerInfo::Level = 40;
    PlayerInfo::CatacombFloor = 37;
    templ = Global::LoadPrefab("ui", "Prefab/Wnd/Wnd_Catacomb");
    ready = static_cast<bool>(templ);
  }
  // A new window, stepped through its first frame.
  void Open() {
    if (window) qv::Object::Destroy(window);
    window = qv::Assets::Instantiate(templ, canvas, "Wnd_Catacomb");
    world.Step(1.0f / 60);
    qv::Object* list = window->FindChild("ScrollView");
    scroll = list->GetComponent<qv::ScrollRect>();
    tower = list->GetComponent<UI_CatacombScroll>();
  }
  // Step k of kSteps from the top (k = 0) to the bottom (k = kSteps).
  void ScrollStep(int k) { scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(k) / kSteps); }

  qv::World world;
  qv::Object* canvas = nullptr;
  qv::Object* window = nullptr;
  qv::Asset templ;
  qv::ScrollRect* scroll = nullptr;
  UI_CatacombScroll* tower = nullptr;
  bool ready = false;
};

void BM_CatacombOpen(benchmark::State& state) {
  Tower t;
  if (!t.ready) {
    state.SkipWithError("the ui bundle did not pack");
    return;
  }
  int made = 0;
  for (auto _ : state) {
    t.Open();
    made = t.tower->MadeRows();
  }
  state.counters["rows_at_open"] = made;
}
BENCHMARK(BM_CatacombOpen)->Unit(benchmark::kMicrosecond);

// Top to bottom once, rows made as they come into view.
void BM_CatacombScrollDown(benchmark::State& state) {
  Tower t;
  if (!t.ready) {
    state.SkipWithError("the ui bundle did not pack");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    t.Open();
    state.ResumeTiming();
    for (int k = 1; k <= kSteps; ++k) t.ScrollStep(k);
  }
  state.counters["rows_made"] = t.tower->MadeRows();
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CatacombScrollDown)->Unit(benchmark::kMillisecond);

// One step of the same scroll once every row was made: the window only shows and hides.
void BM_CatacombScrollStep(benchmark::State& state) {
  Tower t;
  if (!t.ready) {
    state.SkipWithError("the ui bundle did not pack");
    return;
  }
  t.Open();
  for (int k = 1; k <= kSteps; ++k) t.ScrollStep(k);
  const int made = t.tower->MadeRows();
  int k = 0;
  for (auto _ : state) {
    k = k == kSteps ? 1 : k + 1;
    t.ScrollStep(k);
  }
  // Nothing was made while timing.
  state.counters["rows_made_while_timed"] = t.tower->MadeRows() - made;
}
BENCHMARK(BM_CatacombScrollStep)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
