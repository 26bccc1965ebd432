/*
 * Registers two named reset steps, one for the message catalog, one for link settings.
 */
#include "net/register.h"

#include "engine/resets.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"

void RegisterNet() {
  qv::Resets::Add("net.catalog", [] { MessageCatalog::Reset(); });
  qv::Resets::Add("net.link", [] { ClientSocket::ResetSettings(); });
}
