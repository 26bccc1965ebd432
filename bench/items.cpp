// The inventory: one relist of 300 items (filter, sort, draw of the shown slots), one row of the
// grid recycled while scrolling, and the inventory order beside a bare std::stable_sort of the same
// records by the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/wnd_inventory.h"
#include "screen/window_kit.h"
#include "ui_setup.h"

namespace {

constexpr int kItems = 300;

// 300 items of the shipped table in a fixed shuffled order: of one item type, or of every kind
// for an empty type.
std::vector<MyItemInfoPtr> MakeItems(std::string_view type = {}) {
  std::vector<MyItemInfoPtr> items;
  std::vector<const ItemInfo*> rows;
  for (const ItemInfo& row : TableInfo::Item()->ItemInfoes)
    if (type.empty() || row.itemType == type) rows.push_back(&row);
  if (rows.empty()) return items;
  std::mt19937 rng(7);
  for (int i = 0; i < kItems; ++i) {
    const ItemInfo& row = *rows[static_cast<std::size_t>(rng() % rows.size())];
    auto item = std::make_shared<MyItemInfo>();
    item->keyId = "k" + std::to_string(i);
    item->ID = row.id;
    item->Level = 1 + static_cast<int>(rng() % 20);
    item->Grade = 1 + static_cast<int>(rng() % 6);
    item->Point = static_cast<float>(rng() % 500);
    item->Count = 1;
    items.push_back(item);
  }
  return items;
}

struct Inventory {
  Inventory() {
    if (!bench_ui::Prepare("qv_bench_items")) return;
    qv::Input::Install(world);
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->SetTag("Canvas");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    PlayerInfo::Class = 1;
    PlayerInfo::MaxInventory = kItems;
    // The tab the inventory opens on lists all of them.
    PlayerInfo::Inventory = MakeItems("Armor");
    window =
        qv::screen::Open<Wnd_Inventory>(qv::screen::Source::Wnd("Wnd_Inventory"), canvas, "Wnd_Inventory");
    world.StepFrames(2, 1.0f / 60);
  }
  qv::World world;
  qv::Object* canvas = nullptr;
  Wnd_Inventory* window = nullptr;
};

Inventory& Shared() {
  static Inventory inventory;
  return inventory;
}

void BM_Relist300(benchmark::State& state) {
  Inventory& inv = Shared();
  if (!inv.window) {
    state.SkipWithError("the inventory did not open");
    return;
  }
  for (auto _ : state) inv.window->AZ_SetInventoryItem("null", 0, 0, 0, 0);
}
BENCHMARK(BM_Relist300);

// One row moved from one end of the grid to the other and refilled: down to the list's end, then
// up to its top, one row each time.
void BM_RecycleOneRow(benchmark::State& state) {
  Inventory& inv = Shared();
  UI_InvenScroll* grid = inv.window ? inv.window->Grid() : nullptr;
  if (!grid) {
    state.SkipWithError("the inventory has no grid");
    return;
  }
  inv.window->AZ_SetInventoryItem("null", 0, 0, 0, 0);
  grid->ScrollTop();
  bool down = true;
  std::int64_t recycled = 0;
  auto step = [&] {
    grid->SetOffset(down ? grid->m_BottomPos : -1.0f);
    return grid->CheckScroll();
  };
  for (auto _ : state) {
    if (step()) {
      ++recycled;
      continue;
    }
    down = !down;  // an end of the list
    recycled += step() ? 1 : 0;
  }
  if (recycled * 10 < state.iterations() * 9) state.SkipWithError("most steps recycled no row");
  state.counters["rows"] =
      benchmark::Counter(static_cast<double>(recycled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RecycleOneRow);

void BM_InventorySort(benchmark::State& state) {
  Shared();
  const std::vector<MyItemInfoPtr> items = MakeItems();
  for (auto _ : state) {
    std::vector<MyItemInfoPtr> copy = items;
    UI_InvenScroll::Sort(copy);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_InventorySort);

// The same keys compared in place by a plain lambda over the rows.
void BM_BareStableSort(benchmark::State& state) {
  Shared();
  const std::vector<MyItemInfoPtr> items = MakeItems();
  const Table_Item* table = TableInfo::Item();
  const int cls = PlayerInfo::Class;
  auto less = [&](const MyItemInfoPtr& a, const MyItemInfoPtr& b) {
    const ItemInfo* ra = table->Item(a->ID);
    const ItemInfo* rb = table->Item(b->ID);
    const bool abrA = ra->subType == "Abrasive", abrB = rb->subType == "Abrasive";
    if (abrA != abrB) return abrB;
    if (ra->subType != rb->subType) return ra->subType < rb->subType;
    const int da = std::abs(ra->cls - cls);
    const int db = std::abs(rb->cls - cls);
    if (da != db) return da < db;
    if (a->Grade != b->Grade) return a->Grade > b->Grade;
    if (a->Level != b->Level) return a->Level > b->Level;
    if (a->Point != b->Point) return a->Point > b->Point;
    if (a->ID != b->ID) return a->ID < b->ID;
    return a->keyId < b->keyId;
  };
  for (auto _ : state) {
    std::vector<MyItemInfoPtr> copy = items;
    std::stable_sort(copy.begin(), copy.end(), less);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_BareStableSort);

}  // namespace

BENCHMARK_MAIN();
