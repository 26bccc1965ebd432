#pragma once
// The protocol handlers of the mail list, the collection of attachments and the stat points.
#include <nlohmann/json_fwd.hpp>
#include "net/payload.h"

class ClientSocket;

namespace mail_stat_handlers {

using Json = nlohmann::ordered_json;

void Register();
void OnMails(ClientSocket& socket, qv::net::Payload p);
void OnReceiveMail(ClientSocket& socket, qv::net::Payload p);
void OnSetStatus(ClientSocket& socket, qv::net::Payload p);
void OnResetStatus(ClientSocket& socket, qv::net::Payload p);

}  // namespace mail_stat_handlers
