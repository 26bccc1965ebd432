#pragma once
// The demo world's answers for the in-game screen's slots: "itemuse" of the worn vehicle is answered
// with a "ride" push to the players of the map, of any other item (a potion) with a "status" push that
// raises the player's HP, and "energypack" is echoed with the state asked for.
#include <memory>

namespace standin {

class Server;
struct ZoneState;
struct DemoTables;

// Adds the answers to the server's demo world.
void InstallHudAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                       std::shared_ptr<const DemoTables> tables);

}  // namespace standin
