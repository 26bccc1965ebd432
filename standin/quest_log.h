#pragma once
// A character's quest log as the demo world keeps it, and the rules by which it moves: which
// "questprogress" requests it takes, what a rewarded quest pays and offers next, how a kill counts
// for a "Hunt" quest and what a give-up leaves. The rows come from the shipped quest table. No
// state of its own beyond the log it is handed; the caller serialises access.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

using Json = nlohmann::ordered_json;

struct QuestRow {
  int id = 0;
  std::string progresscondition;
  int progresstargetid = 0;
  int progresscount = 0;
  int linkquest = 0;
  std::int64_t rewardexp = 0;
  std::int64_t rewardgold = 0;
  std::array<int, 4> rewarditemid{};
  std::array<int, 4> rewarditemcount{};
};

struct QuestEntry {
  int id = 0;
  int state = 0;  // 0 offered, 1 taken, 2 done, 3 rewarded
  int count = 0;
};

using QuestRows = std::map<int, QuestRow>;
using QuestLog = std::vector<QuestEntry>;

// The rows of <dataDir>/Resources/Tables/Quest.json (dataDir empty: this build's data); empty with
// one warning when the table is missing or damaged.
QuestRows LoadQuestRows(const std::string& dataDir);

// A new character's log: the prologue done, the first chapter and the first errand offered.
QuestLog NewQuestLog();

// The log as "initquest" lists it, and back; a stored log that does not read is a new one.
Json QuestLogJson(const QuestLog& log);
QuestLog QuestLogFrom(const Json& stored);

// What a taken request changes: the entry as it stands now, a linked quest newly offered (not yet
// in the log before) and, when it rewards, what the quest pays.
struct QuestStep {
  QuestEntry changed;
  std::optional<QuestEntry> offered;
  bool rewarded = false;
  std::int64_t exp = 0;
  std::int64_t gold = 0;
  std::vector<std::pair<int, int>> items;  // item id, count
};

// A "questprogress" {id, state, count}: taken when state is the next one, a count while taken
// (state 1), or 3 straight from 1 for the map moves; nullopt (one warning) for anything else.
std::optional<QuestStep> TakeProgress(const QuestRows& rows, QuestLog& log, int id, int state, int count);

// A kill of a monster of table id npcId: every taken "Hunt" quest on that target (0: any) counts
// one, done at its row's count; the entries counted.
std::vector<QuestEntry> CountKill(const QuestRows& rows, QuestLog& log, int npcId);

// A give-up: false when the quest is not in the log. Unless deleted the quest stands offered again
// ({id, 0, 0}, last in the log).
bool ReleaseQuest(QuestLog& log, int id, bool deleted);

// One entry as the answers carry it: {"id", "state", "count"}.
Json QuestEntryJson(const QuestEntry& entry);

}  // namespace standin
