// The inventory: one relist of 300 items (filter, sort, draw of the shown slots), one row of the
// grid recycled while scrolling, and the inventory order beside a bare std::stable_sort of the same
// records by the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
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

// 300 items of the shipped table, of every kind, in a fixed shuffled order.
std::vector<MyItemInfoPtr> MakeItems() {
  std::vector<MyItemInfoPtr> items;
  const auto& rows = TableInfo::Item()->ItemInfoes;
  std::mt19937 rng(7);
  for (int i = 0; i < kItems; ++i) {
    const ItemInfo& row = rows[static_cast<std::size_t>(rng() % rows.size())];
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
    PlayerInfo::Inventory = MakeItems();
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

// One row goes from one end to the other: the content moved by a row, then checked.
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
  int rows = 0;
  for (auto _ : state) {
    // Down to the middle of the list, then back up, one row at a time.
    grid->SetOffset(grid->Offset() + (down ? grid->m_ItemHeight : -grid->m_ItemHeight));
    benchmark::DoNotOptimize(grid->CheckScroll());
    rows += down ? 1 : -1;
    if (rows >= 30) down = false;
    if (rows <= 0) down = true;
  }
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
