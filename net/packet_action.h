#pragma once
// One action of one player character as it travels in "action", and the vector text of its
// positions: "x,y,z", each a number in general form with at most 7 significant digits and "." as
// the decimal point whatever the process locale.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/player_records.h"
#include "engine/math.h"

struct PACKET_ACTION {
  std::string keyId;  // read from the server's "action"; the client never sends it
  CharState charState = CharState::None;
  std::string actionName;
  bool isLoop = false;
  qv::Vec3 curPos;
  qv::Vec3 targetPos;
  float charDirection = 0;  // degrees about the vertical axis
  qv::Vec3 topObjForword;   // zero when there is no turning upper part
  float speed = 0;
  int skillID = 0;
  int skillProcess = 0;  // SkillProcess
  qv::Vec3 skillTarget;
};

// One action of one monster or non-player character, as the NPC manager builds it from
// "actioncontrol" (whose `isUser` is false). The last three stay 0 there: only a skill's push calls
// the knock-back with them.
struct PACKET_NPCACTION {
  std::string keyId;
  std::string state;  // the action name
  qv::Vec3 curPos;    // carried; no action uses it
  qv::Vec3 targetPos;
  float speed = 0;
  int skillNo = 0;  // "skill", truncated toward zero
  std::string targetKeyId;
  float knockdown = 0;
  float knuckback = 0;
  float airborne = 0;
};

namespace qv::net {

// The action record of an "actioncontrol" payload: positions as {x, y, z} objects. A member that
// is missing or mistyped keeps its zero value, with the payload reader's one warning.
PACKET_NPCACTION ReadNpcAction(const nlohmann::ordered_json& payload);

// "1.5,0,-2.25". A component that is not finite is written as 0 (with one warning).
std::string VectorText(Vec3 v);
// The first three comma-separated numbers; nullopt when there are fewer than three or one is not a
// number.
std::optional<Vec3> ParseVectorText(std::string_view text);

}  // namespace qv::net
