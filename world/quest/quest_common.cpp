/*
 * Gives the quest code short access to tables, the local character, scenes and notices. Table and
 * character look-ups turn a missing link along the way into null or an empty string, so callers
 * test one result, and notices for a missing channel are dropped.
 */
#include "world/quest/quest_common.h"

#include "character/character_object.h"
#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/world.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"

namespace quest_common {

// Ids of 0 or below give null without asking the table, so the id of an empty quest slot may be
// passed in.
const QuestInfo* Quest(int id) {
  const Table_Quest* table = TableInfo::Quest();
  return table && id > 0 ? table->Item(id) : nullptr;
}

const QuestScriptInfo* Script(int id) {
  const Table_QuestScript* table = TableInfo::QuestScript();
  return table ? table->Item(id) : nullptr;
}

// The word is matched exactly and in lower case: "Null" still counts as text.
bool IsNull(std::string_view text) {
  return text.empty() || text == "null";
}

qv::Object* LocalCharObject() {
  return Global::MainCharObject.get();
}

Character_Object* LocalChar() {
  qv::Object* o = LocalCharObject();
  return o ? o->GetComponent<Character_Object>() : nullptr;
}

std::string MapScene(int mapId) {
  const Table_Map* table = TableInfo::Map();
  const MapInfo* map = table ? table->Item(mapId, 0) : nullptr;
  return map ? map->scene : std::string();
}

const std::string& ActiveScene() {
  return qv::World::Current()->activeSceneName();
}

void Notice(std::string_view channel, int priority, const std::string& text, float seconds) {
  if (UI_NoticeGroup* group = UI_NoticeGroup::Find(channel))
    group->AZ_SetNoticeInfo(priority, text, "", 0, 0, seconds, "");
}

void HideNotice(std::string_view channel) {
  if (UI_NoticeGroup* group = UI_NoticeGroup::Find(channel)) group->AZ_SetHideNotice();
}

}  // namespace quest_common
