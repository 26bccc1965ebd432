#pragma once
// The protocol's handlers of what the server tells about the characters of a zone: each hands its
// payload by method name to "CharacterManager" or "NPCManager"; a missing receiver drops it. Only
// "action" is converted here, into PACKET_ACTION, before the receiver is looked up.
#include <nlohmann/json_fwd.hpp>

#include <optional>

#include "net/packet_action.h"

class ClientSocket;

namespace world_sync {

// Fills the handler slots of the world-synchronisation keys.
void Register();

// The relayed "action" as a record; nullopt, with one warning, when a member is missing or
// mistyped, "skillID" or "skillProcess" is not a decimal text, or a vector text has fewer than
// three numbers. A "charState" that names no state reads as None.
std::optional<PACKET_ACTION> ReadAction(const nlohmann::ordered_json& payload);

}  // namespace world_sync
