#pragma once
// The protocol handlers of chat lines, server notices, the channel list and the guilds. They keep
// PlayerInfo::GuildInfo current and pass the rest to the social windows by name (absent windows
// are skipped). The coupon and store-purchase answers belong to the shop's handlers.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>

class ClientSocket;

namespace social_handlers {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t kMaxGuilds = 200;
inline constexpr std::size_t kMaxMembers = 100;
inline constexpr std::size_t kMaxChannels = 64;

void Register();
void OnChat(ClientSocket& socket, const Json& e);
void OnNotice(ClientSocket& socket, const Json& e);
void OnChannelInfo(ClientSocket& socket, const Json& e);
void OnCreateGuild(ClientSocket& socket, const Json& e);
void OnGuildList(ClientSocket& socket, const Json& e);
void OnJoinGuild(ClientSocket& socket, const Json& e);
void OnGuildInfo(ClientSocket& socket, const Json& e);
void OnLeaveGuild(ClientSocket& socket, const Json& e);
void OnGuildEdit(ClientSocket& socket, const Json& e);
void OnCharInfo(ClientSocket& socket, const Json& e);

}  // namespace social_handlers
