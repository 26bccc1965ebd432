// Registering the whole game fills every handler slot of the message catalogue exactly once, and
// every handler reads its payload under its own key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "app/game_registry.h"
#include "engine/log.h"
#include "engine/value.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "support/screen_harness.h"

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

// A reply of the wrong shape under any key warns once in the reader's wording, and that warning
// names the key it came under: a handler never reads its payload as another key's.
class RegistrationOnScreen : public testsupport::ScreenHarness {};

TEST_F(RegistrationOnScreen, EveryHandlersReaderNamesItsOwnKey) {
  static const std::regex kReaderWarning(R"(^([A-Za-z_]+): (the (reply|message) has no |"))");
  ClientSocket* socket = ClientSocket::GetInstance();
  ASSERT_NE(socket, nullptr);
  std::size_t read = 0;
  for (const auto& k : MessageCatalog::Keys()) {
    if (k.handler.empty() || k.key == "alive" || k.key == "shutdown") continue;
    SCOPED_TRACE(std::string(k.key));
    qv::Log::Clear();
    const qv::Json data = qv::Json::array({1});
    MessageCatalog::Dispatch(*socket, k.key, data);
    for (const auto& e : qv::Log::Entries()) {
      std::smatch m;
      if (e.level < qv::LogLevel::Warning || !std::regex_search(e.text, m, kReaderWarning)) continue;
      ++read;
      EXPECT_EQ(m[1].str(), k.key) << e.text;
    }
    Step();
  }
  EXPECT_GT(read, 50u) << "the readers' warnings were not seen";
}

}  // namespace
