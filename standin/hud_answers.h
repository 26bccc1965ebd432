#pragma once
// The demo world's answers for the in-game screen's slots: a potion's "itemuse" is answered with a
// "status" push that raises the player's HP, and "energypack" is echoed with the state asked for.
namespace standin {

class Server;

// Adds the answers to the server's demo world.
void InstallHudAnswers(Server& server);

}  // namespace standin
