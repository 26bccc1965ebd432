#pragma once
// The "attend" reply: a paid claim stores the three attendance records, refreshes the goods bar and
// the support button, tells the open attendance book and announces the reward (text 72055). A
// refusal changes and shows nothing.
#include <nlohmann/json_fwd.hpp>
#include "net/payload.h"

class ClientSocket;

namespace attend_handler {

using Json = nlohmann::ordered_json;

void Register();
void OnAttend(ClientSocket& socket, qv::net::Payload p);

}  // namespace attend_handler
