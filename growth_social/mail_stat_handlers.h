#pragma once
// The protocol handlers of the mail list, the collection of attachments and the stat points.
#include <nlohmann/json_fwd.hpp>

class ClientSocket;

namespace mail_stat_handlers {

using Json = nlohmann::ordered_json;

void Register();
void OnMails(ClientSocket& socket, const Json& e);
void OnReceiveMail(ClientSocket& socket, const Json& e);
void OnSetStatus(ClientSocket& socket, const Json& e);
void OnResetStatus(ClientSocket& socket, const Json& e);

}  // namespace mail_stat_handlers
