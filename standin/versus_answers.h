#pragma once
// The demo world's versus duel between two players. "reqversus" {userId} reaches that account's
// client as {result, from, name}; the challenger gets {result false} instead for an account in no
// map, itself, the bot, or while either side has a challenge open or a duel under way. The
// challenged player's "respversus" {userId, accept} answers both {result, accept, reqUser, versusId}
// (an answer to no open challenge: only its sender, result false). Accepted, the two "initchar" of
// map 500100 carrying that versusId as their phase ("phaseIndex" 1) make the instance; there,
// "versusready" is answered once both are in with the other's {enemyname, enemylevel, enemycurhp,
// enemymaxhp, enemyclass}. From kVersusCountdown after both were answered, a "skill" of one at the
// other lowers the other's HP: the "skill" push and the target's "status" go to both. "versusresult"
// {winnerId, winnerName, loserId, loserName} (character keys and names) goes to both at a death,
// kVersusSeconds after both were answered (the higher HP ratio wins, a tie the challenged player), or when
// one leaves (the other wins). A challenge lapses after kVersusAskSeconds; an instance whose second fighter
// has not come kVersusArrivalSeconds after the accept is decided for the one there.
#include <string>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ZonePlayer;
struct OtherPlayers;
struct VersusWorld;

inline constexpr int kVersusMap = 500100;
// From both answered: the countdown, in which no hit counts, and with the match clock the limit.
inline constexpr double kVersusCountdown = 3.5;
inline constexpr double kVersusSeconds = 183.5;
inline constexpr double kVersusAskSeconds = 60;
inline constexpr double kVersusArrivalSeconds = 30;

Part<VersusWorld> MakeVersusAnswers(World& world, ZoneState& zone, OtherPlayers& others);

// A fighter entered its zone: on the versus map, with its instance's id, it takes its side.
void VersusEntered(VersusWorld& versus, Session& session, const ZonePlayer& player);
// A link left its zone: a fighter leaving gives the duel up.
void VersusLeft(VersusWorld& versus, int session);
// A "skill" of the link's character at another player: a hit in its duel.
void VersusSkill(VersusWorld& versus, Session& session, const std::string& attackerKey,
                 const std::string& targetKey, int skillId);

}  // namespace standin
