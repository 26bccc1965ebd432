/*
 * Checks the static table of message keys and the handler slots behind it. Keys with a slot accept
 * one handler, which a later registration replaces, and a list of listeners that run after it;
 * Dispatch passes a message to them. Handlers, listeners, fill counts and the log are shared by
 * the whole process, so several tests clear the log or reset the catalogue before they count.
 * Tests that dispatch create a World first and then ask for the socket, which the handlers receive
 * as an argument.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/log.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"

namespace {

using Json = nlohmann::ordered_json;

// The totals are fixed numbers, so adding or removing a key means updating them here. Of the 130
// keys 121 have a slot, which leaves nine that are only sent.
TEST(MessageCatalog, HoldsEveryKeyOnce) {
  const auto keys = MessageCatalog::Keys();
  EXPECT_EQ(keys.size(), 130u);
  std::set<std::string_view> names;
  std::set<std::string_view> builders;
  std::size_t slots = 0;
  for (const auto& k : keys) {
    // insert reports false in second for a name that is already present, so a duplicate key fails
    // here with its name printed.
    EXPECT_TRUE(names.insert(k.key).second) << k.key;
    if (!k.builder.empty()) {
      EXPECT_TRUE(builders.insert(k.builder).second) << k.builder;
    }
    if (!k.handler.empty()) ++slots;
    EXPECT_EQ(MessageCatalog::HasHandlerSlot(k.key), !k.handler.empty()) << k.key;
    // Ties the two facts together in both directions: a key is send-only exactly when it names no
    // handler.
    EXPECT_EQ(k.direction == MessageDirection::SendOnly, k.handler.empty()) << k.key;
  }
  EXPECT_EQ(slots, 121u);
  EXPECT_EQ(builders.size(), 93u);
  // The skill-point purchase goes out under one key and comes back under another.
  EXPECT_FALSE(MessageCatalog::HasHandlerSlot("buyskillpoints"));
  EXPECT_TRUE(MessageCatalog::HasHandlerSlot("buyskillpoint"));
  // Having a builder and having a caller are separate facts: ReqExpandCharSlot writes this key,
  // yet the entry is marked as having no caller.
  EXPECT_EQ(MessageCatalog::Find("explandcharslot")->hasCaller, false);
}

TEST(MessageCatalog, RegistrationFillsOnlyExistingSlots) {
  qv::Log::Clear();
  EXPECT_FALSE(MessageCatalog::Register("otherchar", [](ClientSocket&, const Json&) {}));  // send-only
  EXPECT_FALSE(MessageCatalog::Register("NoSuchKey", [](ClientSocket&, const Json&) {}));
  EXPECT_FALSE(MessageCatalog::Register("Charlist", [](ClientSocket&, const Json&) {}));  // case-sensitive
  EXPECT_EQ(qv::Log::Count("registration refused", qv::LogLevel::Warning), 3u);

  EXPECT_FALSE(MessageCatalog::IsHandled("coupon"));
  int first = 0, second = 0;
  ASSERT_TRUE(MessageCatalog::Register("coupon", [&](ClientSocket&, const Json&) { ++first; }));
  ASSERT_TRUE(MessageCatalog::Register("coupon", [&](ClientSocket&, const Json&) { ++second; }));
  qv::World world;
  ClientSocket* socket = ClientSocket::GetInstance();
  // Dispatch reports whether the key has a slot, so it returns true here and false for the
  // send-only key at the end of the test.
  EXPECT_TRUE(MessageCatalog::Dispatch(*socket, "coupon", Json()));
  EXPECT_EQ(first, 0);  // the second registration replaced the first
  EXPECT_EQ(second, 1);
  MessageCatalog::Unregister("coupon");
  EXPECT_FALSE(MessageCatalog::IsHandled("coupon"));
  EXPECT_FALSE(MessageCatalog::Dispatch(*socket, "otherchar", Json()));
}

TEST(MessageCatalog, ListenersRunAfterTheHandlerUntilReset) {
  qv::World world;
  ClientSocket* socket = ClientSocket::GetInstance();
  std::string order;
  ASSERT_TRUE(MessageCatalog::Register("login", [&](ClientSocket&, const Json&) { order += "h"; }));
  ASSERT_TRUE(MessageCatalog::Listen("login", [&](ClientSocket&, const Json&) { order += "1"; }));
  ASSERT_TRUE(MessageCatalog::Listen("login", [&](ClientSocket&, const Json&) { order += "2"; }));
  MessageCatalog::Dispatch(*socket, "login", Json());
  EXPECT_EQ(order, "h12");
  // A handler registered again keeps the listeners; a reset drops them.
  ASSERT_TRUE(MessageCatalog::Register("login", [&](ClientSocket&, const Json&) { order += "H"; }));
  MessageCatalog::Dispatch(*socket, "login", Json());
  EXPECT_EQ(order, "h12H12");
  // Reset drops the handler along with the listeners, so a handler has to be registered again
  // before the next dispatch can add an "h".
  MessageCatalog::Reset();
  ASSERT_TRUE(MessageCatalog::Register("login", [&](ClientSocket&, const Json&) { order += "h"; }));
  MessageCatalog::Dispatch(*socket, "login", Json());
  EXPECT_EQ(order, "h12H12h");
  qv::Log::Clear();
  EXPECT_FALSE(MessageCatalog::Listen("otherchar", [](ClientSocket&, const Json&) {}));
  EXPECT_EQ(qv::Log::Count("listener", qv::LogLevel::Warning), 1u);
}

// A dispatch runs the handler and the listeners it began with to their ends, though the handler
// registers another one for its own key and listeners are added meanwhile; what was added answers
// the next message.
TEST(MessageCatalog, WhatAHandlerRegistersAnswersTheNextMessage) {
  qv::World world;
  ClientSocket* socket = ClientSocket::GetInstance();
  MessageCatalog::Reset();
  std::string order;
  // Forty characters are too long for the small buffer inside common std::string implementations,
  // so the text lives on the heap. If registering a replacement destroyed the running handler,
  // reading the text afterwards would touch freed memory, which a memory checker can detect.
  const std::string first(40, 'h');   // held on the heap by the handler while it runs
  const std::string listen(40, '1');  // and by the first listener
  ASSERT_TRUE(MessageCatalog::Register("coupon", [&order, first](ClientSocket&, const Json&) {
    // The replacement and the new listener are registered before the captured text is read, so the
    // read happens after the slot has changed.
    MessageCatalog::Register("coupon", [&order](ClientSocket&, const Json&) { order += "H"; });
    MessageCatalog::Listen("coupon", [&order](ClientSocket&, const Json&) { order += "2"; });
    order += first.substr(0, 1);
  }));
  ASSERT_TRUE(MessageCatalog::Listen("coupon", [&order, listen](ClientSocket&, const Json&) {
    MessageCatalog::Listen("coupon", [&order](ClientSocket&, const Json&) { order += "3"; });
    order += listen.substr(0, 1);
  }));
  // The first message gives h1, while H, 2 and one 3 are added for later. The second gives H123,
  // and listener 1 adds another 3. The third therefore gives H1233.
  const char* const after[] = {"h1", "h1H123", "h1H123H1233"};
  for (const char* want : after) {
    SCOPED_TRACE(want);
    EXPECT_TRUE(MessageCatalog::Dispatch(*socket, "coupon", Json()));
    EXPECT_EQ(order, want);
  }
  EXPECT_EQ(MessageCatalog::Dispatched("coupon"), 3u);
  MessageCatalog::Reset();
  // After the reset the slot still exists, so Dispatch returns true, but nothing is left to run
  // and the order text stays as it was.
  EXPECT_TRUE(MessageCatalog::Dispatch(*socket, "coupon", Json()));
  EXPECT_EQ(order, after[2]);
  qv::Log::Clear();  // the emptied slot's one warning
}

TEST(MessageCatalog, AnEmptySlotSaysSoOnce) {
  qv::Log::Clear();
  qv::World world;
  ClientSocket* socket = ClientSocket::GetInstance();
  ASSERT_FALSE(MessageCatalog::IsHandled("guildedit"));
  // An empty slot still counts as a known key, so each dispatch returns true; only the first of
  // the three logs a warning.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(MessageCatalog::Dispatch(*socket, "guildedit", Json::object()));
  EXPECT_EQ(qv::Log::Count("\"guildedit\" is not handled yet"), 1u);
  // A warning, naming the folder that is to fill it.
  EXPECT_EQ(
      qv::Log::Count("\"guildedit\" is not handled yet (OnGuildEdit, growth_social/)", qv::LogLevel::Warning),
      1u);
}

TEST(MessageCatalog, EverySlotNamesTheFolderThatFillsIt) {
  const std::set<std::string_view> folders = {"net",   "launch",        "world", "character",
                                              "items", "growth_social", "modes"};
  for (const auto& k : MessageCatalog::Keys()) {
    SCOPED_TRACE(std::string(k.key));
    // The folder is checked both ways: a key without a handler must not name one, and a key with a
    // handler must name one from the list.
    if (k.handler.empty()) {
      EXPECT_TRUE(k.folder.empty());
    } else {
      EXPECT_TRUE(folders.count(k.folder)) << k.folder;
    }
  }
  EXPECT_EQ(MessageCatalog::Find("alive")->folder, "net");
  EXPECT_EQ(MessageCatalog::Find("charlist")->folder, "launch");
  EXPECT_EQ(MessageCatalog::Find("coupon")->folder, "items");  // beside the other chat-window replies
}

TEST(MessageCatalog, FillsAreCountedUntilTheReset) {
  EXPECT_EQ(MessageCatalog::Fills("alive"), 1u);  // the link's own
  EXPECT_EQ(MessageCatalog::Fills("coupon"), 0u);
  ASSERT_TRUE(MessageCatalog::Register("coupon", [](ClientSocket&, const Json&) {}));
  ASSERT_TRUE(MessageCatalog::Register("coupon", [](ClientSocket&, const Json&) {}));
  ASSERT_TRUE(MessageCatalog::Register("alive", [](ClientSocket&, const Json&) {}));
  // Each successful registration counts, even when it replaces a handler: two for coupon, and for
  // alive the built-in one plus one more.
  EXPECT_EQ(MessageCatalog::Fills("coupon"), 2u);
  EXPECT_EQ(MessageCatalog::Fills("alive"), 2u);
  EXPECT_EQ(MessageCatalog::Fills("otherchar"), 0u);  // no slot

  MessageCatalog::Reset();
  EXPECT_EQ(MessageCatalog::Fills("coupon"), 0u);
  EXPECT_FALSE(MessageCatalog::IsHandled("coupon"));
  EXPECT_EQ(MessageCatalog::Fills("alive"), 1u);
  EXPECT_TRUE(MessageCatalog::IsHandled("alive"));
  // After a reset only the two built-in handlers remain, those for alive and shutdown.
  EXPECT_EQ(MessageCatalog::HandledCount(), 2u);
}

TEST(MessageCatalog, TheLinkOwnsAliveAndShutdown) {
  EXPECT_TRUE(MessageCatalog::IsHandled("alive"));
  EXPECT_TRUE(MessageCatalog::IsHandled("shutdown"));
  ASSERT_TRUE(MessageCatalog::Register("alive", [](ClientSocket&, const Json&) {}));
  MessageCatalog::Unregister("alive");  // back to the built-in one, not to an empty slot
  EXPECT_TRUE(MessageCatalog::IsHandled("alive"));
}

}  // namespace
