#pragma once
// The demo world's dungeons. Entries: each character's entries per dungeon count key and local day,
// counted when it enters a dungeon's map and told by "conquestinfo" {id, time, count} right after
// the zone entry's pushes; a new day starts every count at 0. Every "initchar" reply lists the day's
// counts in "conquests", and they are kept with the character, so a new run counts on. A move into
// a dungeon ("save" "MoveZone") is charged by the day's count: the first free, then count × 100 gems (at most
// three paid entries: "CountFull"), a party dungeon 100 at any count; short of gems it is refused with
// "NotEnoughGem". Populations: every dungeon map has its own (the Queen's Nest one weak queen by the
// entry point), made afresh for a character entering alone; the last monster's death pushes
// "conquest" {rank by the clear time against the row's time limit, the row's exp, gold and fixed
// reward items} and credits the exp and gold ("expinfo"). The gold vault's crates come back 5 s
// after they break; it ends on its own clock, with no push. Rows are the base rows (difficulty 1) the
// maps name.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "standin/catacomb_answers.h"  // kCatacombMap
#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ZonePlayer;
struct NpcWorld;
struct ConquestWorld;
struct PlayedCharacter;
using Json = nlohmann::ordered_json;

inline constexpr int kEntryGems = 100;  // per entry already made that day
inline constexpr int kMaxPaidEntries = 3;
inline constexpr double kCrateReturnSeconds = 5.0;

// dataDir: where the dungeon and map tables are read (empty: this build's data).
Part<ConquestWorld> MakeConquestAnswers(World& world, ZoneState& zone, NpcWorld& npcs,
                                        const std::string& dataDir);

// What a zone entry's "initchar" carries: the day's counts as "conquests", the kept ones loaded
// once per run.
Json ConquestAtEntry(ConquestWorld& world, Session& session, const PlayedCharacter& character);
// A player entered its zone: an entry into a dungeon's map counts, told by "conquestinfo".
void ConquestEntered(ConquestWorld& world, Session& session, const ZonePlayer& player);
// The zone's move gate: the price of a move into a dungeon's map by the day's count; a refusal word
// when it cannot be paid.
std::optional<std::string> ChargeEntry(ConquestWorld& world, Session& session, int nextZone);
// A kill by the character of that link: the last monster of a dungeon map clears it.
void DungeonKill(ConquestWorld& world, int session);

// The rank of a clear `seconds` after the entry into a dungeon of that time limit (600 s when the
// row has none): "SSS" within a tenth of it, "SS" a fifth, "S" a third, "A" half, "B" three
// quarters, else "C".
std::string RankOf(double seconds, int timeLimit);

// Called on the network thread when the last monster of a dungeon map (or the catacomb's) dies,
// before its "conquest" goes out: a listener may change the push (a catacomb floor's own gold and
// reward; its rank, exp and gold start empty and 0).
using ClearListener = std::function<void(int session, int map, nlohmann::ordered_json& push)>;
void OnDungeonCleared(ConquestWorld& world, ClearListener listener);

}  // namespace standin
