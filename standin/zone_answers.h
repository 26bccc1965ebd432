#pragma once
// The demo world's zone answers: the zone move ("save": every channel server of the next map with
// its player count), the character's state on zone entry ("initchar" and the four init pushes),
// "action" relayed to the other players of the same map, and "immortal", "regen", "portal".
// Installed on a server with the demo world; state is kept per account and character slot.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace standin {

class Server;
class Session;
struct ZoneState;
using Json = nlohmann::ordered_json;

// Adds the answers to the server's demo world; the server keeps the state they share.
std::shared_ptr<ZoneState> InstallZoneAnswers(Server& server);
// A player count "save" reports for a channel (1..) of every map; negative: the players there.
void SetZoneUserCount(ZoneState& zone, int channel, int count);
// What "initquest" lists for the character of (account, slot) entering a zone on that link; an
// empty list without a source.
using QuestListSource = std::function<Json(Session& session, const std::string& account, int index)>;
void SetQuestListSource(ZoneState& zone, QuestListSource source);

}  // namespace standin
