#pragma once
// Handler tests without a link: a message goes into the client socket's receive queue as the
// receive thread would put it, and one frame step dispatches it. Every line the client writes
// meanwhile is recorded and counts as sent, as with a link up (none reaches a server);
// SetLinkDown(true) makes every send fail as with the link lost.
//
//   testsupport::MessageHarness net(*world);
//   net.Deliver("createchar", {{"result", false}});
//   EXPECT_EQ(net.Sent("charlist").size(), 1u);
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"
#include "net/client_socket.h"

namespace testsupport {

class MessageHarness {
 public:
  using Json = nlohmann::ordered_json;

  explicit MessageHarness(qv::World& world) : world_(world) { SetLinkDown(false); }
  ~MessageHarness() { ClientSocket::SetWriteObserver({}); }
  MessageHarness(const MessageHarness&) = delete;
  MessageHarness& operator=(const MessageHarness&) = delete;

  // {"type": key, "data": data} into the queue, for the next frame step.
  void Queue(std::string_view key, Json data) {
    Json message = Json::object();
    message["type"] = std::string(key);
    message["data"] = std::move(data);
    QueueMessage(std::move(message));
  }
  // Any shape of message, as the receive thread would queue it.
  void QueueMessage(Json message) { ClientSocket::GetInstance()->QueueReceived(std::move(message)); }
  // Queues the message and steps one frame.
  void Deliver(std::string_view key, Json data) {
    Queue(key, std::move(data));
    Step();
  }
  void Step(float seconds = 1.0f / 60.0f) { world_.Step(seconds); }

  // The envelopes the client wrote, in order; only those of `key` when one is given.
  std::vector<Json> Sent(std::string_view key = {}) const {
    std::vector<Json> out;
    for (const Json& m : sent_) {
      if (key.empty() || (m.is_object() && m.value("type", "") == key)) out.push_back(m);
    }
    return out;
  }
  void ClearSent() { sent_.clear(); }
  // Down: the lines are still recorded, but each send reports that it could not go.
  void SetLinkDown(bool down) {
    ClientSocket::SetWriteObserver(
        [this](std::string_view line) {
          sent_.push_back(Json::parse(line.begin(), line.end(), nullptr, false));
        },
        !down);
  }

 private:
  qv::World& world_;
  std::vector<Json> sent_;
};

}  // namespace testsupport
