#pragma once
// The demo world's zone answers: the zone move ("save": every channel server of the next map with
// its player count), the character's state on zone entry ("initchar" and the four init pushes),
// "action" relayed to the other players of the same map, and "immortal", "regen", "portal".
// Installed on a server with the demo world; state is kept per account and character slot.
#include <memory>

namespace standin {

class Server;
struct ZoneState;

// Adds the answers to the server's demo world; the server keeps the state they share.
std::shared_ptr<ZoneState> InstallZoneAnswers(Server& server);
// A player count "save" reports for a channel (1..) of every map; negative: the players there.
void SetZoneUserCount(ZoneState& zone, int channel, int count);

}  // namespace standin
