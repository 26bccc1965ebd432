/*
 * Applies quest messages to PlayerInfo::QuestList and keeps Quest_System in step with it. Register
 * ties three message names to the handlers. For progress and release the list is changed first and
 * Quest_System is then called with the quest id alone. The findnpc handler touches no quest data
 * and passes its fields on to the local character.
 */
#include "world/quest/quest_handlers.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "world/quest/quest_system.h"

namespace quest_handlers {

namespace {

constexpr std::size_t kMaxRemoved = 64;

struct Entry {
  int id = 0;
  int state = 0;
  int count = 0;
};

// One {"id", "state", "count"} entry; nullopt (one warning) for a bad one.
std::optional<Entry> ReadEntry(qv::net::Payload& p, std::string_view member) {
  qv::net::Payload o = p.Object(member);
  // A field that cannot be read marks the payload as failed, so one test after the three reads
  // covers them all.
  Entry e{o.Int("id"), o.Int("state"), o.NonNegative("count")};
  if (!o) return std::nullopt;
  if (e.id <= 0 || e.state < 0 || e.state > 3) {
    qv::Log::Warning("questprogress: \"" + std::string(member) + "\" of quest " + std::to_string(e.id) +
                     " with state " + std::to_string(e.state) + " is skipped");
    return std::nullopt;
  }
  return e;
}

// Skipped while no Quest_System exists; the change to the list stands regardless.
void Update(int id) {
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_NetRev_UpdateQuestInfo(id);
}

}  // namespace

void Register() {
  MessageCatalog::Register("questprogress", &OnQuestProgress);
  MessageCatalog::Register("questrelease", &OnQuestRelease);
  MessageCatalog::Register("findnpc", &OnFindNpc);
}

// A message may carry "changed", "new" or both, and "changed" is applied first. "changed" only
// touches a quest already in the list and ignores an unknown id, while "new" inserts its quest.
void OnQuestProgress(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  using qv::platform::Platform;
  if (p.Has("changed")) {
    if (const auto changed = ReadEntry(p, "changed")) {
      auto& list = PlayerInfo::QuestList;
      auto it = std::find_if(list.begin(), list.end(),
                             [&](const MyQuestInfo& q) { return q.QuestID == changed->id; });
      if (it != list.end()) {
        it->QuestState = changed->state;
        it->QuestCurCount = changed->count;
        if (changed->count == 3)
          Platform::Analytics().LogEvent("Quest",
                                         qv::platform::EventParam{"QuestId", std::to_string(changed->id)});
        Update(changed->id);
      }
    }
  }
  if (p.Has("new")) {
    if (const auto added = ReadEntry(p, "new")) {
      // One entry per quest: a quest offered again replaces its old entry, so it updates.
      auto& list = PlayerInfo::QuestList;
      std::erase_if(list, [&](const MyQuestInfo& q) { return q.QuestID == added->id; });
      list.push_back({added->id, added->state, added->count});
      Update(added->id);
      // The size is read after the insertion, so it includes the new quest: the first one logs 1.
      Platform::Analytics().LogEvent(
          "Quest", qv::platform::EventParam{"QuestProgress", static_cast<std::int64_t>(list.size())});
    }
  }
}

// Each entry stands alone: a value that is no number is skipped with a warning and the rest are
// still removed. An id without a list entry erases nothing but is still passed to Quest_System to
// be cleared.
void OnQuestRelease(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  qv::net::Payload removed = p.Array("removed", kMaxRemoved);
  for (std::size_t i = 0; i < removed.size(); ++i) {
    const auto* v = &removed[i].json();
    if (!v->is_number()) {
      qv::Log::Warning("questrelease: \"removed\" holds a value that is no quest id; it is skipped");
      continue;
    }
    const int id = v->get<int>();
    std::erase_if(PlayerInfo::QuestList, [&](const MyQuestInfo& q) { return q.QuestID == id; });
    if (Quest_System* quests = Quest_System::Find()) quests->AZ_SetClearQuestInfo(id);
  }
}

void OnFindNpc(ClientSocket&, qv::net::Payload p) {
  if (!p.ExpectObject()) return;
  const std::string key = p.OptString("keyId");
  const std::string findType = p.OptString("findType");
  const int id = p.OptInt("id");
  const int questId = p.OptInt("questid");
  // Stays in use when the message has no position, so the receiver always finds x, y and z in
  // TargetPos.
  qv::Json position = {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}};
  if (auto pos = p.OptObject("position"))
    position = {{"x", pos->Float("x")}, {"y", pos->Float("y")}, {"z", pos->Float("z")}};
  // A payload that failed in the reads above is dropped whole, before anything reaches the
  // character.
  if (!p) return;
  qv::Object* character = Global::MainCharObject.get();
  if (!character) return;
  qv::Json args = {{"QuestID", questId},
                   {"TargetKeyID", key},
                   {"FindType", findType},
                   {"TargetPos", position},
                   {"TargetID", id}};
  // Both the key id and the numeric id are passed on, with their defaults when absent; choosing
  // between them is left to the receiver.
  character->SendMessage("AZ_NetRev_FindNPC", qv::ShareJson(args));
}

}  // namespace quest_handlers
