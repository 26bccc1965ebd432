// Loading the data tables and looking records up, on a large generated data set: the shipped
// records cloned under new keys up to 10,000 items and 2,000 quests (and the other tables scaled
// alike), written once into a temporary folder; beside the load, a bare parse of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

// Counts allocations so the lookup benchmark can show that a lookup makes none. Out of line, so that
// the compiler does not pair the malloc and free inside them with the operators at call sites.
namespace {
// Constant-initialised, so allocations made while other globals are being constructed are counted
// correctly. Relaxed order is enough for a plain tally that guards no other data.
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// Replaces the operator for the whole program. The default array form calls it too, so new[] is
// counted as well. A request for 0 bytes becomes 1, because malloc(0) may return null and operator
// new may not. Running out of memory aborts instead of throwing.
__attribute__((noinline)) void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(size == 0 ? 1 : size);
  if (!p) std::abort();
  return p;
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
// free needs no size, so the sized form ignores it. Both forms must stay paired with the malloc
// above.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// How one table is grown: name is the file's stem, array the member holding its records, key the
// field that gets a new number in each clone, and count the records wanted.
struct TableSize {
  const char* name;
  const char* array;  // nullptr: copied as shipped
  const char* key;
  int count;
};

// Thirty rows, one for each getter in LoadAll. A new table needs an entry in both places.
const TableSize kSizes[] = {
    {"Character", "CharacterInfos", "id", 3},
    {"Transform", "TransformInfos", "id", 50},
    {"Skill", "Skills", "id", 600},
    {"NPC", "NPCs", "id", 2000},
    {"Quest", "Quests", "id", 2000},
    {"Map", "MapInfos", "id", 300},
    {"Minimap", "MinimapInfos", "id", 1000},
    {"Item", "ItemInfoes", "id", 10000},
    {"Shop", "ShopInfos", "id", 100},
    {"InvenShop", "Items", "id", 1000},
    {"CashPackage", "CashPackageInfoes", "id", 100},
    {"Gacha", "GachaInfoes", "id", 50},
    {"Portal", "PortalInfos", "id", 500},
    {"QuestScript", "ScriptInfoes", "id", 2000},
    {"Level", "levelInfos", "level", 200},
    {"ItemOption", nullptr, nullptr, 0},
    {"ItemGrade", nullptr, nullptr, 0},
    {"ItemIntension", "ItemIntensionInfoes", "id", 30},
    {"SetItem", "SetItemInfoes", "id", 200},
    {"ItemSplit", "itemSplitGroups", "id", 100},
    {"Recipe", "RecipeInfoes", "id", 300},
    {"LevelUpBox", "LevelUpBoxInfoes", "level", 40},
    {"GameTip", "GameTipInfoes", "id", 5000},
    {"Coefficient", nullptr, nullptr, 0},
    {"Achievement", "Achievements", "id", 300},
    {"InstantDungeon", "InstantDungeons", "id", 100},
    {"Catacomb", "CatacombInfos", "id", 100},
    {"WeeklyEvent", nullptr, nullptr, 0},
    {"MonthlyEvent", nullptr, nullptr, 0},
    {"Buff", "BuffInfoes", "id", 100},
};

// With exceptions turned off, a missing or malformed file yields a discarded value, which the
// caller has to test for.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Json::parse(in, nullptr, false);
}

// The large set, written at first use; the folder is removed at exit.
struct LargeSet {
  fs::path dir;
  std::vector<int> itemIds;

  LargeSet() {
    // mkdtemp replaces the X's in this buffer with the name it chose, so dir is assigned only
    // afterwards.
    std::string pattern = (fs::temp_directory_path() / "qv_bench_tables_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    fs::create_directories(dir / "Tables");
    fs::path shipped = fs::path(QV_SOURCE_DIR) / "data" / "Resources" / "Tables";
    for (const TableSize& t : kSizes) {
      Json table = ReadJson(shipped / (std::string(t.name) + ".json"));
      if (table.is_discarded()) std::abort();
      if (t.array) {
        // A copy, so the table's own array can be replaced below. It must not be empty, since its
        // size is the divisor of the modulo.
        Json source = table[t.array];
        Json grown = Json::array();
        for (int i = 0; i < t.count; ++i) {
          // Shipped records are repeated in order: with 3 of them, i = 0, 3 and 6 all clone the
          // first. Only the key field changes, so ids that a record holds of other tables keep
          // their shipped values.
          Json r = source[static_cast<std::size_t>(i) % source.size()];
          // Keys run 1000, 1007, 1014 and so on up to 70993 for the 10,000th item. The gaps of 7
          // are what the lookup benchmark uses for absent ids. The Character row is recognised by
          // its count, so no other row may have a count of 3.
          int key = t.count == 3 ? i + 1 : 1000 + 7 * i;  // classes stay 1-3
          r[t.key] = key;
          grown.push_back(std::move(r));
          if (std::string(t.name) == "Item") itemIds.push_back(key);
        }
        table[t.array] = std::move(grown);
      }
      // The temporary stream is closed at the end of the statement, so each file is complete
      // before anything reads it.
      std::ofstream(dir / "Tables" / (std::string(t.name) + ".json"), std::ios::binary) << table.dump();
    }
    // From here on tables come from the temporary folder. Tables loaded earlier need a
    // TableInfo::Reset before the large set is seen.
    qv::Resources::SetRoots({dir.string()});
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~LargeSet() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

// The first call writes the files and sets the root, so each benchmark calls this before its timed
// loop.
LargeSet& Large() {
  static LargeSet set;
  return set;
}

bool LoadAll() {
  // Filling the array calls all thirty getters, even if an early one returns null; the nulls are
  // looked for afterwards.
  const void* tables[] = {TableInfo::Character(),   TableInfo::Transform(),      TableInfo::Skill(),
                          TableInfo::NPC(),         TableInfo::Quest(),          TableInfo::Map(),
                          TableInfo::Minimap(),     TableInfo::Item(),           TableInfo::Shop(),
                          TableInfo::InvenShop(),   TableInfo::CashPackage(),    TableInfo::Gacha(),
                          TableInfo::Portal(),      TableInfo::QuestScript(),    TableInfo::Level(),
                          TableInfo::ItemOption(),  TableInfo::ItemGrade(),      TableInfo::ItemIntension(),
                          TableInfo::SetItem(),     TableInfo::ItemSplit(),      TableInfo::Recipe(),
                          TableInfo::LevelUpBox(),  TableInfo::GameTip(),        TableInfo::Coefficient(),
                          TableInfo::Achievement(), TableInfo::InstantDungeon(), TableInfo::Catacomb(),
                          TableInfo::WeeklyEvent(), TableInfo::monthlyEvent(),   TableInfo::buff()};
  for (const void* t : tables)
    if (!t) return false;
  return true;
}

void BM_LoadAllThirtyTables(benchmark::State& state) {
  Large();
  for (auto _ : state) {
    // Inside the timing, so dropping the previous iteration's tables is part of the result.
    TableInfo::Reset();
    if (!LoadAll()) {
      state.SkipWithError("a table did not load");
      break;
    }
  }
  // After a failed load the getter may still return null, in which case the counter shows 0.
  state.counters["items"] = TableInfo::Item() ? TableInfo::Item()->Count() : 0;
  state.counters["quests"] = TableInfo::Quest() ? TableInfo::Quest()->Count() : 0;
}
BENCHMARK(BM_LoadAllThirtyTables)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same thirty files' bytes, read once, parsed into nlohmann's document each iteration: what
// the table load is measured against.
void BM_BareParseOfTheThirtyTables(benchmark::State& state) {
  LargeSet& set = Large();
  std::vector<std::string> files;
  for (const TableSize& t : kSizes) {
    std::ifstream in(set.dir / "Tables" / (std::string(t.name) + ".json"), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t bytes = 0;
  for (const std::string& f : files) bytes += f.size();
  for (auto _ : state) {
    for (const std::string& f : files) {
      // Each document is destroyed before the next file is parsed, so the time includes freeing
      // it, and only one is alive at once.
      Json doc = Json::parse(f.begin(), f.end(), nullptr, false);
      if (doc.is_discarded()) {
        state.SkipWithError("a table did not parse");
        return;
      }
      benchmark::DoNotOptimize(doc);
    }
  }
  // The total over all iterations, from which the library derives bytes per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_BareParseOfTheThirtyTables)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadItemTable(benchmark::State& state) {
  Large();
  for (auto _ : state) {
    // All tables are dropped, but only the item table is asked for again.
    TableInfo::Reset();
    benchmark::DoNotOptimize(TableInfo::Item());
  }
}
BENCHMARK(BM_LoadItemTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten million lookups per iteration through the getter, over 4,096 ids in random order, one in ten
// absent.
void BM_TenMillionItemLookups(benchmark::State& state) {
  constexpr int kLookups = 10'000'000;
  LargeSet& set = Large();
  TableInfo::Reset();
  // This call also loads the table, so the first timed lookup does not pay for it.
  if (!TableInfo::Item()) {
    state.SkipWithError("the item table did not load");
    return;
  }
  // The standard fixes this generator's output for a given seed, so the ids are the same in each
  // run.
  std::mt19937 random(7);
  std::vector<int> ids(4096);
  for (int& id : ids) {
    id = set.itemIds[random() % set.itemIds.size()];
    // Keys are 7 apart, so 1007 becomes 1010, which lies between 1007 and 1014 and is in no
    // record.
    if (random() % 10 == 0) id += 3;  // between two keys
  }
  std::uint64_t allocations = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    // Read right before and after the lookups, so allocations the benchmark library makes between
    // iterations are left out.
    std::uint64_t before = g_allocations.load();
    for (int i = 0; i < kLookups; ++i)
      found += TableInfo::Item()->Item(ids[static_cast<std::size_t>(i) & 4095]) != nullptr;
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(found);
  }
  // The rate is lookups per second over all iterations, and kInvert turns it into seconds per
  // lookup: 10 million in 50 ms give 5 ns.
  state.counters["per_lookup"] = benchmark::Counter(
      kLookups, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
  // Comes out near 0.9, as about a tenth of the ids are absent. A figure far from that means the
  // keys and the ids no longer fit together.
  state.counters["found_share"] =
      static_cast<double>(found) / (static_cast<double>(kLookups) * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TenMillionItemLookups)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_TenMillionTextLookups(benchmark::State& state) {
  constexpr int kLookups = 10'000'000;
  Large();
  TableInfo::Reset();
  const Table_Tip* tips = TableInfo::GameTip();
  if (!tips) {
    state.SkipWithError("the text table did not load");
    return;
  }
  std::mt19937 random(11);
  std::vector<int> ids(4096);
  // Ids are taken from the loaded records themselves, so unlike the item lookups this has no
  // deliberate misses.
  for (int& id : ids) id = tips->GameTipInfoes[random() % tips->GameTipInfoes.size()].id;
  std::uint64_t allocations = 0;
  std::size_t length = 0;
  for (auto _ : state) {
    std::uint64_t before = g_allocations.load();
    for (int i = 0; i < kLookups; ++i) {
      const std::string* text = Texts::Find(ids[static_cast<std::size_t>(i) & 4095]);
      // Summing the lengths makes each lookup's result count, so the compiler cannot drop the
      // call; a null adds 0.
      length += text ? text->size() : 0;
    }
    allocations += g_allocations.load() - before;
    benchmark::DoNotOptimize(length);
  }
  state.counters["per_lookup"] = benchmark::Counter(
      kLookups, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_TenMillionTextLookups)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
