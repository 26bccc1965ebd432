#pragma once
// The demo world's battle answers over what each character keeps of its fights (member "battle" of
// its demo-world state): the weekly record, the day's entries per mode ("conquests") and the battle
// point stack, carried into "initchar" at zone entry. "battleinfo" {count} is answered with count
// replies of one "character" snapshot each, drawn in turn from the demo fighters (Rowan and four
// others, every class, levels 3 to 12, dressed from the item table), each with a fresh key.
// Thread-safe.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <vector>

namespace standin {

class Server;
struct ZoneState;
struct DemoTables;
struct BattleWorld;
using Json = nlohmann::ordered_json;

inline constexpr int kMaxBattleInfoCount = 8;

std::shared_ptr<BattleWorld> InstallBattleAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                                                  std::shared_ptr<const DemoTables> tables);

// The snapshot of demo fighter `n` (taken modulo the roster) with key `key`.
Json DemoFighter(const DemoTables& tables, int n, const std::string& key);
int DemoFighterCount();

}  // namespace standin
