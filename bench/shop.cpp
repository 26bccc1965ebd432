// The shop: a category change that lays out 40 slots (the old ones destroyed, the new ones made
// from their template and filled), and the free-draw refresh of the draws' page.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "items/shop/ui_shop_itemslot.h"
#include "items/shop/wnd_shop.h"
#include "screen/window_kit.h"
#include "ui_setup.h"

namespace {

constexpr int kSlots = 40;
constexpr int kPotions = 6;  // the potions' category
constexpr int kDraws = 0;

struct Shop {
  Shop() {
    // On this return window stays null, which is what both benchmarks test.
    if (!bench_ui::Prepare("qv_bench_shop")) return;
    qv::Input::Install(world);
    canvas = qv::Object::Create("Canvas_InGame");
    canvas->SetTag("Canvas");
    canvas->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
    PlayerInfo::Level = 10;
    // The potions' page grown to 40 entries of its own kinds.
    auto& potions = const_cast<InvenShopCategory&>(TableInfo::InvenShop()->InvenShops[kPotions]);
    // A copy, not a reference: the loop grows potions.items, and the modulo needs the original
    // size. With 6 kinds, i = 6 adds kind 0 again. The page must have at least one entry to begin
    // with. The table itself is changed, so this comes before the window opens.
    const std::vector<InvenShopItem> kinds = potions.items;
    for (std::size_t i = 0; potions.items.size() < kSlots; ++i)
      potions.items.push_back(kinds[i % kinds.size()]);
    window = qv::screen::Open<Wnd_Shop>(qv::screen::Source::Wnd("Wnd_Shop_N"), canvas, "Wnd_Shop");
    world.StepFrames(2, 1.0f / 60);
  }
  qv::World world;
  qv::Object* canvas = nullptr;
  Wnd_Shop* window = nullptr;
};

// Built at the first call and kept until exit. Both benchmarks work on the same window, so each
// sets m_ShopIndex for itself.
Shop& Shared() {
  static Shop shop;
  return shop;
}

void BM_CategoryChange40Slots(benchmark::State& state) {
  Shop& shop = Shared();
  if (!shop.window) {
    state.SkipWithError("the shop did not open");
    return;
  }
  for (auto _ : state) {
    shop.window->m_ShopIndex = kPotions;
    shop.window->SetShopItems();
    // The step stays out of the measured time, but it cannot be dropped: without it the replaced
    // slots would pile up from one iteration to the next.
    state.PauseTiming();
    shop.world.Step(1.0f / 60);  // the replaced slots go at the frame's end
    state.ResumeTiming();
  }
  // The last iteration ended with a step, so the replaced slots are gone and the count must be
  // exactly 40.
  const qv::Object* content = shop.window->object()->FindChild(Wnd_Shop::kContent);
  if (!content || content->children().size() != kSlots)
    state.SkipWithError("the page does not hold 40 slots");
}
BENCHMARK(BM_CategoryChange40Slots)->Unit(benchmark::kMillisecond);

void BM_FreeDrawRefreshOfAPage(benchmark::State& state) {
  Shop& shop = Shared();
  if (!shop.window) {
    state.SkipWithError("the shop did not open");
    return;
  }
  shop.window->m_ShopIndex = kDraws;
  shop.window->SetShopItems();
  shop.world.Step(1.0f / 60);
  // Both times lie 100 seconds in the past, and they are set after the page is laid out, so the
  // refresh calls are what meet them.
  PlayerInfo::freeGacha[0] = {qv::WallClock::NowLocal().AddSeconds(-100), 1};
  PlayerInfo::freeGacha[1] = {qv::WallClock::NowLocal().AddSeconds(-100), 1};
  // The pointers are collected once. They stay good because the loop neither steps the world nor
  // lays the page out again.
  std::vector<UI_Shop_ItemSlot*> slots;
  for (qv::Object* c : shop.window->object()->FindChild(Wnd_Shop::kContent)->children())
    if (auto* slot = c->GetComponent<UI_Shop_ItemSlot>()) slots.push_back(slot);
  for (auto _ : state)
    for (UI_Shop_ItemSlot* slot : slots) slot->RefreshFreeDraw();
  // One iteration refreshes the whole page; divide its time by this count for the cost of a slot.
  state.counters["slots"] = static_cast<double>(slots.size());
}
BENCHMARK(BM_FreeDrawRefreshOfAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
