#pragma once
// Reading the zone-entry payloads into PlayerInfo: the "initchar" reply's character and the item
// records of the initial-state pushes. Nothing from the wire is trusted: lists are bounded, short
// arrays read as zeros, and a member that is absent or of another type keeps the value it had.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/player_records.h"
#include "engine/text/date_time.h"

namespace qv::net {
class Payload;
}

namespace init_char {

// Bounds of the lists of the reply.
constexpr std::size_t kMaxListEntries = 256;  // buffs, pets, conquests, weekly exploration
constexpr std::size_t kMaxPassives = 30;      // the passive levels
constexpr std::size_t kSlotButtons = 4;       // skill ids per slot row

// A server date text ("yyyy-MM-dd HH:mm:ss", local); anything that does not parse is the earliest
// time (0001-01-01 00:00:00).
qv::DateTime ServerTime(const nlohmann::ordered_json* text);
qv::DateTime EarliestTime();

// One type's achievement counters {day, dayRewardCount, week, weekRewardCount, month,
// monthRewardCount, permanent, permanentReward, time} as "initachievement" and
// "achievementprogress" carry them; a missing or mistyped number gives the reader's one warning.
MyAchievementInfo ReadAchievement(const std::string& type, qv::net::Payload& counters);

// Which members of an item record a list carries.
struct ItemFields {
  bool intension = true;
  bool lock = true;
};

// Copies the reply's character into PlayerInfo in the order of its table, the keyId first, and
// computes the derived values (dialogue picture, option totals). False, changing nothing, when the
// reply has no object "character" or no text "keyId". Missing or mistyped members keep their
// values; their names are in `missing`.
bool ReadReply(const nlohmann::ordered_json& reply, std::vector<std::string>& missing);

// An item record of a push or the reply; members the record lacks keep their defaults, their paths
// (under `path`) join `missing`. Options past the three slots are cut.
MyItemInfoPtr ReadItem(const nlohmann::ordered_json& item, ItemFields fields, std::string_view path,
                       std::vector<std::string>& missing);

// The reply is read an end of frame after it arrived, so a "conquestinfo" push handled in between
// is newer than it: ReplyArrived starts the watch (when the reply is handed on), ConquestPushed
// notes each entry the push set, and ReadReply keeps those entries instead of the reply's.
void ReplyArrived();
void ConquestPushed(const std::string& id);
void ResetPushed();

// "initchar: the reply lacks a, b, c" (one warning), nothing when the list is empty.
void WarnMissing(std::string_view key, const std::vector<std::string>& missing);

}  // namespace init_char
