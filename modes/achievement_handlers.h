#pragma once
// The server's achievement messages: "achievementprogress" keeps PlayerInfo::AchievementProgress,
// mirrors permanent progress to the platform's game service and redraws "Wnd_Achievement";
// "achievementreward" pays a claimed row and announces its reward, or shows the refusal.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string>
#include "net/payload.h"

class ClientSocket;
struct AchievementInfo;

namespace achievement_handlers {

using Json = nlohmann::ordered_json;

// Types kept in PlayerInfo::AchievementProgress; a new one past this warns and is dropped.
inline constexpr std::size_t kMaxTypes = 256;

void Register();

void OnAchievementProgress(ClientSocket& socket, qv::net::Payload p);
void OnAchievementReward(ClientSocket& socket, qv::net::Payload p);

// The reward notice's line and icon for a row of the achievement table (null: none).
struct RewardLine {
  std::string text;
  std::string icon;
};
RewardLine RewardOf(const AchievementInfo* row);

}  // namespace achievement_handlers
