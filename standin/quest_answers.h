#pragma once
// The demo world's quest answers: each character's quest log (standin/quest_log.h), kept with the
// character in the demo world and listed by "initquest" at zone entry; "questprogress" answered
// with "changed" (and "new" for a linked quest) when taken, the rewards as "expinfo" and "itemadd"
// pushes; "questrelease" with {removed [id]} and, when kept, the quest offered again; "mails" with an
// empty mailbox. A kill counted through CountQuestKill moves the character's "Hunt" quests.
// Thread-safe.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace standin {

class Server;
class Session;
struct ZoneState;
struct QuestWorld;

// dataDir: where the quest table is read (empty: this build's data).
std::shared_ptr<QuestWorld> InstallQuestAnswers(Server& server, ZoneState& zone, const std::string& dataDir);

// A kill by the character of that link: its taken "Hunt" quests on `npcId` (or on any monster)
// count one, each answered with "questprogress" {changed}.
void CountQuestKill(QuestWorld& quests, int session, int npcId);

// Where a reward's items go: the "itemadd" push for (link, item id, count), nullopt when it could not
// be given. Without a giver a reward pays no items.
using QuestItemGiver = std::function<std::optional<nlohmann::ordered_json>(int session, int id, int count)>;
void SetQuestItemGiver(QuestWorld& quests, QuestItemGiver giver);

// Called on the network thread once a quest's reward went to the link, with the quest's id.
using QuestRewardListener = std::function<void(Session& session, int questId)>;
void OnQuestRewarded(QuestWorld& quests, QuestRewardListener listener);

}  // namespace standin
