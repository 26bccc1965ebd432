#pragma once
// The demo world's dungeon entries: each character's entries per dungeon count key and local day,
// counted when it enters a dungeon's map and told by "conquestinfo" {id, time, count} right after
// the zone entry's pushes. A new day starts every count at 0. Thread-safe.
#include <memory>
#include <string>

namespace standin {

class Server;
struct ZoneState;
struct ConquestWorld;

std::shared_ptr<ConquestWorld> InstallConquestAnswers(Server& server, ZoneState& zone,
                                                      const std::string& dataDir);

}  // namespace standin
