#pragma once
// Names by which the zone's pieces find each other.
#include <string_view>

namespace ZoneEntry {

inline constexpr std::string_view kLoadingScene = "CutScene_Loading";
inline constexpr std::string_view kLoginScene = "Scene_Login";
inline constexpr std::string_view kCharacterManager = "CharacterManager";
inline constexpr std::string_view kQuestSystem = "QuestSystem";

}  // namespace ZoneEntry
