#pragma once
// The demo world's quest answers: each character's quest log (standin/quest_log.h), kept with the
// character in the demo world and listed by "initquest" at zone entry; "questprogress" answered
// with "changed" (and "new" for a linked quest) when taken, the rewards as "expinfo" and "itemadd"
// pushes; "questrelease" with {removed [id]} and, when kept, the quest offered again; "mails" with an
// empty mailbox. A kill counted through CountQuestKill moves the character's "Hunt" quests.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

#include "standin/part.h"

namespace standin {

class World;
class Session;
using Json = nlohmann::ordered_json;
struct ZoneState;
struct QuestWorld;
struct PlayedCharacter;

// dataDir: where the quest table is read (empty: this build's data).
Part<QuestWorld> MakeQuestAnswers(World& world, ZoneState& zone, const std::string& dataDir);

// What "initquest" lists for the character a link plays at its zone entry (the zone's quest list
// source): its log, a new character's kept from then on.
Json QuestsAtEntry(QuestWorld& quests, Session& session, const PlayedCharacter& character);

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
