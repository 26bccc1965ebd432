#pragma once
// One action of one player character as it travels in "action", and the vector text of its
// positions: "x,y,z", each a number in general form with at most 7 significant digits and "." as
// the decimal point whatever the process locale.
#include <optional>
#include <string>
#include <string_view>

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

namespace qv::net {

// "1.5,0,-2.25". A component that is not finite is written as 0 (with one warning).
std::string VectorText(Vec3 v);
// The first three comma-separated numbers; nullopt when there are fewer than three or one is not a
// number.
std::optional<Vec3> ParseVectorText(std::string_view text);

}  // namespace qv::net
