/*
 * Finds revival points in the map table and among named scene objects, and picks the gem price by
 * map id. AllianceRegen and QuestRegen write the caller's point only when their object is found,
 * so a point filled beforehand, for example by MapStart, stays as the default.
 */
#include "hud/revival.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/object.h"

namespace revival {

qv::Vec3 MapStart(int mapId) {
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* map = maps ? maps->Item(mapId, 1) : nullptr;
  return map ? qv::Vec3{map->startx, map->starty, map->startz} : qv::Vec3{};
}

void AllianceRegen(qv::Vec3& point) {
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  if (map != 200100 && map != 200200) return;
  if (qv::Object* o = qv::Object::Find("PositionInfo/AllianceRegen_" + std::to_string(PlayerInfo::Alliance)))
    point = o->position();
}

bool QuestRegen(int questId, qv::Vec3& point) {
  qv::Object* o = qv::Object::Find("QuestInfo/" + std::to_string(questId) + "/RegenPosition");
  if (!o) return false;
  point = o->position();
  return true;
}

int MainOf(int questId) {
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* q = quests ? quests->Item(questId) : nullptr;
  // Group 45 gives 45; group 2, or an unknown quest, gives questId back.
  return q && q->group >= 3 ? q->group : questId;
}

int GemPrice() {
  // Without a current map the id is 0, which means the normal price.
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  return map < 300000 ? Global::RegenCostNormal : Global::RegenCostSpecial;
}

}  // namespace revival
