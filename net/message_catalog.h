#pragma once
// Every message key of the game-server protocol, with its direction, its builder and its handler,
// and the dispatch table of the keys that have a handler.
//
// The table is fixed: a key has a handler slot exactly when the catalogue gives it a handler. Each
// subsystem fills the slots of its own handlers from its registration function, for example
//
//   void OnCharList(ClientSocket&, qv::net::Payload p) { ... p.Count("maxslot", 12) ... }
//   void RegisterSignInHandlers() {
//     MessageCatalog::Register("charlist", &OnCharList);
//   }
//
// A handler that takes a qv::net::Payload gets the reader of the message bound to the key it was
// registered under, so the key is written once and the reader's one warning names it. A handler
// that takes the bare JSON (one function for several keys, a listener) reads it as it likes.
//
// The catalogue names the folder whose registration function fills each slot. A slot nobody filled
// yet answers "not handled yet" (one warning per key). Main thread only.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

class ClientSocket;
namespace qv::net {
class Payload;
}

enum class MessageDirection {
  RequestReply,  // the client asks; the server answers under the same key
  Push,          // only the server sends it
  SendOnly,      // the client sends it; nothing comes back under this key
  BothWays,      // the client reports its own; the server sends the same key about others
  Relayed,       // delivered by the server to an invited player as an invitation
  Answer,        // the invited player's answer, itself answered under the same key
  Heartbeat,
};

struct MessageKeyInfo {
  std::string_view key;
  MessageDirection direction;
  std::string_view builder;  // empty: the client never sends it by a builder
  std::string_view handler;  // empty: no handler slot
  std::string_view folder;   // the folder that fills the slot
  bool hasCaller = true;     // false for a builder that nothing in the client calls
};

// The payload is the envelope's "data" (null when absent). Handlers never trust it.
using MessageHandler = std::function<void(ClientSocket& socket, const nlohmann::ordered_json& data)>;
// A handler given the payload's reader, already bound to its key.
using PayloadHandler = void (*)(ClientSocket& socket, qv::net::Payload payload);

class MessageCatalog {
 public:
  static constexpr std::size_t kKeyCount = 130;
  static constexpr std::size_t kHandlerSlots = 121;
  static constexpr std::size_t kBuilderCount = 93;

  static std::span<const MessageKeyInfo> Keys();
  static const MessageKeyInfo* Find(std::string_view key);
  static bool HasHandlerSlot(std::string_view key);

  // Fills the slot of `key` (replacing what was there). False with one warning for a key without
  // a slot or an empty handler.
  static bool Register(std::string_view key, MessageHandler handler);
  static bool Register(std::string_view key, PayloadHandler handler);
  // Adds a listener that runs after the slot's handler (or its placeholder) at every dispatch of
  // `key` (a subsystem that acts once a sign-in or zone-entry answer was applied). Reset drops the listeners.
  // False with one warning for a key without a slot or an empty listener.
  static bool Listen(std::string_view key, MessageHandler listener);
  // Puts the "not handled yet" placeholder back (the built-in handlers of the link for "alive" and
  // "shutdown").
  static void Unregister(std::string_view key);
  // Every slot as at the start: placeholders, the link's built-in handlers, nothing reported or
  // filled yet.
  static void Reset();
  // The handler now in the slot; empty for a key without one or while the placeholder is in it.
  static MessageHandler Handler(std::string_view key);
  static bool IsHandled(std::string_view key);
  // Slots holding a real handler.
  static std::size_t HandledCount();
  // How often the slot was filled since the last Reset (the link's own "alive" and "shutdown"
  // count once); a slot filled twice was claimed by two registrations.
  static std::size_t Fills(std::string_view key);

  // How many messages of `key` were dispatched since the last Reset (counted as the handler starts);
  // 0 for a key without a slot. A request waiting for its answer compares it.
  static std::uint64_t Dispatched(std::string_view key);

  // Runs the slot of `type` with `data`. False when `type` has no slot (the message is skipped).
  static bool Dispatch(ClientSocket& socket, std::string_view type, const nlohmann::ordered_json& data);
};
