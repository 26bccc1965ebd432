#pragma once
// The protocol handlers of quest progress, release and the quest-target query.
#include <nlohmann/json_fwd.hpp>

class ClientSocket;

namespace quest_handlers {

using Json = nlohmann::ordered_json;

void Register();
void OnQuestProgress(ClientSocket& socket, const Json& e);
void OnQuestRelease(ClientSocket& socket, const Json& e);
void OnFindNpc(ClientSocket& socket, const Json& e);

}  // namespace quest_handlers
