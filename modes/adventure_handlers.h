#pragma once
// The war, exploration and event messages: the war's kills and statistics, its raid and trinium,
// exploration points, quest phases, dungeon clears and their daily counts, progress flags, support
// points, level-up boxes, event buffs and the advertisement reward. Each writes the player's or the
// game's state, then tells the screen it concerns by name; an absent receiver is skipped.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>

class ClientSocket;

namespace adventure_handlers {

using Json = nlohmann::ordered_json;

// Bounds on what one message may add.
constexpr std::size_t kMaxWeeklyExplore = 16;
constexpr std::size_t kMaxConquestItems = 32;
constexpr std::size_t kMaxEventBuffs = 64;

void Register();

void OnTWUserState(ClientSocket& socket, const Json& e);
void OnTWState(ClientSocket& socket, const Json& e);
void OnTriniumCharge(ClientSocket& socket, const Json& e);
void OnTriniumRaidState(ClientSocket& socket, const Json& e);
void OnExploreResult(ClientSocket& socket, const Json& e);
void OnEnterPhase(ClientSocket& socket, const Json& e);
void OnConquest(ClientSocket& socket, const Json& e);
void OnOpenFlag(ClientSocket& socket, const Json& e);
void OnConquestInfo(ClientSocket& socket, const Json& e);
void OnSupportCharge(ClientSocket& socket, const Json& e);
void OnLevelUpBox(ClientSocket& socket, const Json& e);
void OnEventBuff(ClientSocket& socket, const Json& e);
void OnAdReward(ClientSocket& socket, const Json& e);

}  // namespace adventure_handlers
