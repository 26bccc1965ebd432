// The automatic-play checks that run on every added item (CheckItems) and every status push
// (CheckBuff), on the shipped tables, with the automatic-play pet owned and no link open (a request
// is built and dropped).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "settings/auto_options.h"

namespace {

constexpr int kTypes[] = {101000010, 201030000, 301000010};  // a weapon, an armour piece, an accessory

struct Setup {
  Setup() {
    qv::Resources::SetRoots({std::string(QV_SOURCE_DIR) + "/data/Resources"});
    TableInfo::Reset();
    qv::Log::SetStderrLevel(qv::LogLevel::Error);
    PlayerInfo::Reset();
    AutoOptions::Reset();
    auto pet = std::make_shared<MyItemInfo>();
    pet->ID = AutoOptions::kAutoPetId;
    PlayerInfo::PetInfo.push_back({pet, qv::WallClock::NowLocal().AddDays(30)});
    PlayerInfo::QuestList = {{10010010, 3, 0}, {10020250, 1, 0}};
    ClientSocket::GetInstance();
  }
  qv::World world;
};

MyItemInfoPtr Item(int n, int id, int grade) {
  auto item = std::make_shared<MyItemInfo>();
  item->keyId = "item" + std::to_string(n);
  item->ID = id;
  item->Grade = grade;
  item->Level = 1 + n % 3;
  item->Intension = n % 4;
  item->Count = 1;
  return item;
}

// 300 items of the three types and six grades. Sale: weapons of grade 1 not upgraded; split: armour
// of grades 1 and 2 not reinforced: 34 items are sent on.
void BM_CheckItems300(benchmark::State& state) {
  Setup setup;
  for (int n = 0; n < 300; ++n) PlayerInfo::Inventory.push_back(Item(n, kTypes[n % 3], 1 + (n / 3) % 6));
  AutoOptions::SellItemTypes = {"Weapon"};
  AutoOptions::SellItemTiers = {1};
  AutoOptions::SellExcludeUpgrade = true;
  AutoOptions::SplitItemTypes = {"Armor", "Accessory"};
  AutoOptions::SplitItemTiers = {1, 2};
  AutoOptions::SplitExcludeIntension = true;
  if (state.range(0) == 0) {
    // The same scan with nothing left to send.
    AutoOptions::SellItemTiers = {6};
    AutoOptions::SplitItemTiers = {6};
    AutoOptions::SellExcludeIntension = true;
    for (auto& item : PlayerInfo::Inventory) item->Intension = 1;
  }
  AutoOptions::CheckItems();  // the item table loads outside the timing
  for (auto _ : state) AutoOptions::CheckItems();
}
BENCHMARK(BM_CheckItems300)->Arg(1)->Arg(0)->ArgName("sends");

// 30 buffs listed (the four kinds among them), use and buy options of every kind, 100 items held
// with one of each bought kind: every step runs, nothing is sent.
void BM_CheckBuff30(benchmark::State& state) {
  Setup setup;
  const int listed[] = {1,  2,  3,  4,  6,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                        20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 7,  5,  8,  9};
  for (int id : listed) PlayerInfo::BuffInfo.push_back({id, 10, {}});
  AutoOptions::VitalityUse = 605000004;
  AutoOptions::DamageUse = 605000005;
  AutoOptions::CriticalRatioUse = 605000006;
  AutoOptions::CriticalDamageUse = 605000007;
  AutoOptions::VitalityBuy = 605000008;
  AutoOptions::DamageBuy = 605000009;
  AutoOptions::CriticalRatioBuy = 605000010;
  AutoOptions::CriticalDamageBuy = 605000011;
  for (int n = 0; n < 96; ++n) PlayerInfo::Inventory.push_back(Item(n, kTypes[n % 3], 1));
  for (int k = 0; k < 4; ++k) PlayerInfo::Inventory.push_back(Item(100 + k, 605000008 + k, 1));
  AutoOptions::itemBuyTime = -10;  // the buy step runs too
  for (auto _ : state) AutoOptions::CheckBuff();
}
BENCHMARK(BM_CheckBuff30);

}  // namespace

BENCHMARK_MAIN();
