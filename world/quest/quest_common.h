#pragma once
// Small look-ups the quest pieces share.
#include <string>
#include <string_view>

#include "core/tables/world_tables.h"
#include "engine/object.h"

class Character_Object;

namespace quest_common {

// The quest record, or null.
const QuestInfo* Quest(int id);
// The talk record, or null.
const QuestScriptInfo* Script(int id);
// "null" or empty: none.
bool IsNull(std::string_view text);
// The local player's character object, or null.
qv::Object* LocalCharObject();
Character_Object* LocalChar();
// The scene of a map record; empty when the record is missing.
std::string MapScene(int mapId);
// The scene now active.
const std::string& ActiveScene();
// A notice on a channel of "Canvas_InGame" (skipped when the channel is missing).
void Notice(std::string_view channel, int priority, const std::string& text, float seconds);
void HideNotice(std::string_view channel);

}  // namespace quest_common
