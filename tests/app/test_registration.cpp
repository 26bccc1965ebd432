// Registering the whole game fills every handler slot of the message catalogue exactly once.
#include <gtest/gtest.h>

#include <string>

#include "app/game_registry.h"
#include "net/message_catalog.h"

namespace {

TEST(Registration, EveryHandlerSlotIsFilledExactlyOnce) {
  MessageCatalog::Reset();
  qv::app::RegisterEverything();
  for (const auto& k : MessageCatalog::Keys()) {
    if (k.handler.empty()) continue;
    SCOPED_TRACE(std::string(k.key) + " (" + std::string(k.folder) + "/)");
    EXPECT_EQ(MessageCatalog::Fills(k.key), 1u);
  }
}

}  // namespace
