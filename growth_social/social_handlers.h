#pragma once
// The protocol handlers of chat lines, server notices, the channel list and the guilds. They keep
// PlayerInfo::GuildInfo current and pass the rest to the social windows by name (absent windows
// are skipped). The coupon and store-purchase answers belong to the shop's handlers.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include "net/payload.h"

class ClientSocket;

namespace social_handlers {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t kMaxGuilds = 200;
inline constexpr std::size_t kMaxMembers = 100;
inline constexpr std::size_t kMaxChannels = 64;

void Register();
void OnChat(ClientSocket& socket, qv::net::Payload p);
void OnNotice(ClientSocket& socket, qv::net::Payload p);
void OnChannelInfo(ClientSocket& socket, qv::net::Payload p);
void OnCreateGuild(ClientSocket& socket, qv::net::Payload p);
void OnGuildList(ClientSocket& socket, qv::net::Payload p);
void OnJoinGuild(ClientSocket& socket, qv::net::Payload p);
void OnGuildInfo(ClientSocket& socket, qv::net::Payload p);
void OnLeaveGuild(ClientSocket& socket, qv::net::Payload p);
void OnGuildEdit(ClientSocket& socket, qv::net::Payload p);
void OnCharInfo(ClientSocket& socket, const Json& e);

}  // namespace social_handlers
