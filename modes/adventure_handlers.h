#pragma once
// The war, exploration and event messages: the war's kills and statistics, its raid and trinium,
// exploration points, quest phases, dungeon clears and their daily counts, progress flags, support
// points, level-up boxes, event buffs and the advertisement reward. Each writes the player's or the
// game's state, then tells the screen it concerns by name; an absent receiver is skipped.
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include "net/payload.h"

class ClientSocket;

namespace adventure_handlers {

using Json = nlohmann::ordered_json;

// Bounds on what one message may add.
constexpr std::size_t kMaxWeeklyExplore = 16;
constexpr std::size_t kMaxConquestItems = 32;
constexpr std::size_t kMaxEventBuffs = 64;

void Register();

void OnTWUserState(ClientSocket& socket, qv::net::Payload p);
void OnTWState(ClientSocket& socket, qv::net::Payload p);
void OnTriniumCharge(ClientSocket& socket, qv::net::Payload p);
void OnTriniumRaidState(ClientSocket& socket, qv::net::Payload p);
void OnExploreResult(ClientSocket& socket, qv::net::Payload p);
void OnEnterPhase(ClientSocket& socket, qv::net::Payload p);
void OnConquest(ClientSocket& socket, qv::net::Payload p);
void OnOpenFlag(ClientSocket& socket, qv::net::Payload p);
void OnConquestInfo(ClientSocket& socket, qv::net::Payload p);
void OnSupportCharge(ClientSocket& socket, qv::net::Payload p);
void OnLevelUpBox(ClientSocket& socket, qv::net::Payload p);
void OnEventBuff(ClientSocket& socket, qv::net::Payload p);
void OnAdReward(ClientSocket& socket, qv::net::Payload p);

}  // namespace adventure_handlers
