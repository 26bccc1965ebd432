#pragma once
// Where a revival or a return puts the player, as the death boxes and the system menu share it: the
// map record's start point, on the trinium war maps the alliance's scene point
// "PositionInfo/AllianceRegen_{0}", and a quest's own point "QuestInfo/{0}/RegenPosition".
#include "engine/math.h"

namespace revival {

// The start point of the map record (channel 1); the origin when the map table lacks it.
qv::Vec3 MapStart(int mapId);
// On maps 200100 and 200200, the alliance's point when the scene has it; else unchanged.
void AllianceRegen(qv::Vec3& point);
// The quest's own point when the scene has it (true); else unchanged.
bool QuestRegen(int questId, qv::Vec3& point);
// The quest's group when that is 3 or more (its main quest), else the id itself.
int MainOf(int questId);
// The gem price of an on-the-spot revival: 3 below map 300000, 5 from there on.
int GemPrice();

}  // namespace revival
