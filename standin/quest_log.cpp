/*
 * Holds the rules of a quest log: reading the quest table, converting logs to and from JSON, and
 * moving entries through the states 0 to 3. A quest advances one state at a time, except that
 * map-move quests may go from 1 straight to 3; reaching 3 yields the reward. The functions change
 * the log they are given and keep no state themselves, so storing the result is up to the caller.
 */
#include "standin/quest_log.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/build_paths.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"

namespace standin {
namespace {

// More entries than any log holds; a stored log is read no further.
constexpr std::size_t kMaxEntries = 1024;

// The pointer leads into the vector, so it is only good until an entry is added or removed.
QuestEntry* Find(QuestLog& log, int id) {
  auto it = std::find_if(log.begin(), log.end(), [id](const QuestEntry& e) { return e.id == id; });
  return it == log.end() ? nullptr : &*it;
}

// The conditions for which TakeProgress accepts a jump from state 1 to 3.
bool IsMapMove(const std::string& condition) {
  return condition == "MoveMap" || condition == "MoveRegion" || condition == "MoveMapDirect";
}

void ReadFour(const Json& row, const char* key, std::array<int, 4>& out) {
  const Json* list = qv::GetArray(row, key);
  if (!list) return;
  // Entries past the fourth are ignored, a shorter list leaves the rest of `out` untouched, and a
  // value that is no number counts as 0.
  for (std::size_t i = 0; i < out.size() && i < list->size(); ++i) out[i] = qv::AsInt((*list)[i]).value_or(0);
}

void Refuse(int id, int state, int count, const std::string& why) {
  qv::Log::Warning("standin: questprogress {" + std::to_string(id) + ", " + std::to_string(state) + ", " +
                   std::to_string(count) + "} not taken: " + why);
}

}  // namespace

QuestRows LoadQuestRows(const std::string& dataDir) {
  const std::string path =
      (dataDir.empty() ? qv::build_paths::DataDir() : dataDir) + "/Resources/Tables/Quest.json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = in ? qv::ParseJson(ss.str(), qv::kMaxContentDepth) : std::nullopt;
  const Json* quests = doc ? qv::GetArray(*doc, "Quests") : nullptr;
  QuestRows rows;
  // An unreadable table is not fatal: the empty result makes TakeProgress refuse each quest and
  // CountKill count none.
  if (!quests) {
    qv::Log::Warning("standin: quest table " + path + " is missing or damaged; no quest moves");
    return rows;
  }
  for (const Json& r : *quests) {
    const auto id = qv::GetInt(r, "id");
    // Rows without a positive id are dropped; of two rows with the same id, the later one stays.
    if (!id || *id <= 0) continue;
    QuestRow row;
    row.id = *id;
    row.progresscondition = qv::GetString(r, "progresscondition").value_or("");
    row.progresstargetid = qv::GetInt(r, "progresstargetid").value_or(0);
    row.progresscount = qv::GetInt(r, "progresscount").value_or(0);
    row.linkquest = qv::GetInt(r, "linkquest").value_or(0);
    row.rewardexp = qv::GetInt64(r, "rewardexp").value_or(0);
    row.rewardgold = qv::GetInt64(r, "rewardgold").value_or(0);
    ReadFour(r, "rewarditemid", row.rewarditemid);
    ReadFour(r, "rewarditemcount", row.rewarditemcount);
    rows[row.id] = row;
  }
  return rows;
}

QuestLog NewQuestLog() {
  // The two entries in state 3 count as finished and cannot move or pay again; the three in state
  // 0 are open to be taken.
  return {{90001000, 3, 0}, {1001, 0, 0}, {2001, 0, 0}, {2002, 0, 0}, {10010000, 3, 0}};
}

Json QuestEntryJson(const QuestEntry& entry) {
  Json e = Json::object();
  e["id"] = entry.id;
  e["state"] = entry.state;
  e["count"] = entry.count;
  return e;
}

Json QuestLogJson(const QuestLog& log) {
  Json list = Json::array();
  for (const QuestEntry& e : log) list.push_back(QuestEntryJson(e));
  return list;
}

QuestLog QuestLogFrom(const Json& stored) {
  // Anything but a list gives the starting log, while an empty list stays an empty log.
  if (!stored.is_array()) return NewQuestLog();
  QuestLog log;
  for (const Json& e : stored) {
    if (log.size() >= kMaxEntries) break;
    const auto id = qv::GetInt(e, "id");
    const auto state = qv::GetInt(e, "state");
    // Damaged entries are skipped one by one, and the first of several with the same id is kept,
    // so each id is in the log once.
    if (!id || !state || *id <= 0 || *state < 0 || *state > 3 || Find(log, *id)) continue;
    log.push_back({*id, *state, std::max(0, qv::GetInt(e, "count").value_or(0))});
  }
  return log;
}

std::optional<QuestStep> TakeProgress(const QuestRows& rows, QuestLog& log, int id, int state, int count) {
  QuestEntry* entry = Find(log, id);
  auto row = rows.find(id);
  if (!entry || row == rows.end()) {
    Refuse(id, state, count, "the quest is not in the log or the table");
    return std::nullopt;
  }
  if (count < 0) {
    Refuse(id, state, count, "a negative count");
    return std::nullopt;
  }
  // With the entry in state 1, state 2 is the next step, state 1 again only updates the count, and
  // state 3 needs a map-move condition. An entry in state 3 fails all three tests, so its reward
  // is paid once.
  const bool next = state == entry->state + 1 && state <= 3;
  const bool counting = state == 1 && entry->state == 1;
  const bool arrived = state == 3 && entry->state == 1 && IsMapMove(row->second.progresscondition);
  if (!next && !counting && !arrived) {
    Refuse(id, state, count, "the quest stands in state " + std::to_string(entry->state));
    return std::nullopt;
  }
  entry->state = state;
  // The sent count replaces the old one; it is not added to it.
  entry->count = count;
  QuestStep step;
  // Copied now because the push_back below may reallocate the log and leave `entry` dangling.
  step.changed = *entry;
  if (state == 3) {
    const QuestRow& q = row->second;
    step.rewarded = true;
    step.exp = std::max<std::int64_t>(0, q.rewardexp);
    step.gold = std::max<std::int64_t>(0, q.rewardgold);
    // Ids and counts pair up by index, and both must be positive: ids {5, 0, 7, 0} with counts {1,
    // 3, 0, 2} pay only one of item 5.
    for (std::size_t i = 0; i < q.rewarditemid.size(); ++i)
      if (q.rewarditemid[i] > 0 && q.rewarditemcount[i] > 0)
        step.items.emplace_back(q.rewarditemid[i], q.rewarditemcount[i]);
    // The linked quest is only offered if it is not in the log in any state, so a finished one is
    // not opened again.
    if (q.linkquest > 0 && !Find(log, q.linkquest)) {
      log.push_back({q.linkquest, 0, 0});
      step.offered = log.back();
    }
  }
  return step;
}

std::vector<QuestEntry> CountKill(const QuestRows& rows, QuestLog& log, int npcId) {
  std::vector<QuestEntry> counted;
  for (QuestEntry& e : log) {
    // Only quests in state 1 count, so kills after the goal is reached change nothing.
    if (e.state != 1) continue;
    auto row = rows.find(e.id);
    if (row == rows.end() || row->second.progresscondition != "Hunt") continue;
    const QuestRow& q = row->second;
    // Target 0 accepts any monster.
    if (q.progresstargetid != 0 && q.progresstargetid != npcId) continue;
    ++e.count;
    // With a goal of 3, the first two kills leave the quest in state 1 and the third moves it to
    // 2. State 3 and the reward still need a "questprogress".
    if (e.count >= q.progresscount) e.state = 2;
    counted.push_back(e);
  }
  return counted;
}

bool ReleaseQuest(QuestLog& log, int id, bool deleted) {
  if (!Find(log, id)) return false;
  std::erase_if(log, [id](const QuestEntry& e) { return e.id == id; });
  // Put back at the end of the log with its count lost, so the quest starts over from state 0.
  if (!deleted) log.push_back({id, 0, 0});
  return true;
}

}  // namespace standin
