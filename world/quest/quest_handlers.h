#pragma once
// The protocol handlers of quest progress, release and the quest-target query.
#include <nlohmann/json_fwd.hpp>
#include "net/payload.h"

class ClientSocket;

namespace quest_handlers {

using Json = nlohmann::ordered_json;

void Register();
void OnQuestProgress(ClientSocket& socket, qv::net::Payload p);
void OnQuestRelease(ClientSocket& socket, qv::net::Payload p);
void OnFindNpc(ClientSocket& socket, qv::net::Payload p);

}  // namespace quest_handlers
