#pragma once
// The demo world's party answers. "reqjoinparty" {userId} is relayed to that account's client as
// {result, from, name}; the bot Rowan accepts after a second. "respjoinparty" {userId, accept}
// answers both sides {result, accept, partyId} and, accepted, puts the answering player into the
// inviter's party (formed with the inviter as leader), at most four; every change of a party
// ("respjoinparty", "exitparty", "removepartymember" by the leader) pushes "updateparty" {members} to
// each member and an empty list to who left. "joinPartyDungeon" {dungeonId, maxCount} is answered,
// then "partydungeonstate" {members, maxCount, dungeonId, partyId} is pushed to the party at once
// and again as a stand-in player joins every two seconds until full; "cancelpartydungeon" ends the
// matching with a state that lists no member.
#include <chrono>

#include "standin/part.h"

namespace standin {

class World;
struct OtherPlayers;
struct PartyWorld;

inline constexpr std::chrono::milliseconds kBotAcceptDelay{1000};
inline constexpr std::chrono::milliseconds kMatchStep{2000};
inline constexpr int kMaxPartyMembers = 4;

Part<PartyWorld> MakePartyAnswers(World& world, OtherPlayers& others);

}  // namespace standin
