#pragma once
// The versus, battle and ranking answers: the challenge box, the move of both players into one
// 500100 instance, the versus HUD's start and the server's verdict, the snapshots for the loader,
// the recorded results and battle points, the two weekly rankings and the ranking reward. Each
// fills PlayerInfo and hands the answer to its screen by object name (an absent screen is skipped).
#include <nlohmann/json_fwd.hpp>

#include "engine/sequence.h"

class ClientSocket;

namespace battle_handlers {

using Json = nlohmann::ordered_json;

inline constexpr int kVersusMap = 500100;
inline constexpr int kChallengerPortal = 5001010;
inline constexpr int kChallengedPortal = 5001020;

void Register();

// The versus move, on the protocol object so it outlives the scene it leaves; one at a time. It
// looks for "Canvas_InGame" at each step and ends once it is gone.
qv::Sequence<> EnterVersusZone(int portal);
bool VersusMoveRunning();

}  // namespace battle_handlers
