#pragma once
// Names by which the zone's pieces find each other, and the calls into the managers that other
// parts of the game fill in.
#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace ZoneEntry {

inline constexpr std::string_view kLoadingScene = "CutScene_Loading";
inline constexpr std::string_view kLoginScene = "Scene_Login";
inline constexpr std::string_view kCanvas = "Canvas_InGame";
inline constexpr std::string_view kCharacterManager = "CharacterManager";
inline constexpr std::string_view kQuestSystem = "QuestSystem";

// Starts the character manager's `method` with the whole payload; dropped when the zone has no
// "CharacterManager".
void StartOnCharacterManager(std::string_view method, const nlohmann::ordered_json& payload);

// Counts a progress condition on the quest system, when the zone has one.
void QuestProgressCheck(std::string_view condition, int targetId, int subTargetId, int count);

}  // namespace ZoneEntry

namespace ZoneEntry {

// The dialogue box "DialogBox" shows a dialogue (the character folder's hook; false while empty).
bool IsDialogueShowing();
// The id of the quest in slot `slot` of the quest system; 0 when none or without one.
int QuestInSlot(int slot);

}  // namespace ZoneEntry

namespace qv {
class Object;
}  // namespace qv

namespace ZoneEntry {

// The non-player character with this table id (the character folder's hook); nullptr when none.
qv::Object* FindNpcById(int npcId);

}  // namespace ZoneEntry
