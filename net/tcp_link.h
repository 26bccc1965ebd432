#pragma once
// One TCP link to the game server and its receive thread (used by ClientSocket only).
//
// Ownership: the main thread creates, sends on and closes a link; the receive thread only reads,
// queues parsed messages and, when the link fails, marks it lost and raises the lost-link flag.
// Closing stops the receive thread (shutdown, then join) before the socket is released, so a
// read of an old link never reaches a new one. Each link carries a generation number; the queue
// accepts messages only from the current generation's open link.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qv::net {

struct ReceivedMessage;  // net/received_message.h

// The only data the two threads share.
struct ReceiveQueue {
  std::mutex mutex;
  std::vector<ReceivedMessage> messages;  // guarded by mutex
  std::uint64_t generation = 0;           // guarded by mutex: the link allowed to append
  std::atomic<bool> lost{false};          // the lost-link flag
};

class TcpLink {
 public:
  struct Options {
    double connectTimeoutSeconds = 5;
    int sendTimeoutMs = 0;  // 0: none
  };

  // Resolves (IPv4) and connects within the time-out; nullptr with the reason in `error`.
  static std::unique_ptr<TcpLink> Connect(const std::string& host, int port, const Options& options,
                                          std::string* error);
  ~TcpLink();
  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  // Starts the receive thread, appending to `queue` as link `generation`. False when no thread
  // could be started.
  bool StartReceiving(std::shared_ptr<ReceiveQueue> queue, std::uint64_t generation);

  enum class SendResult { Sent, Zero, Failed };
  // Writes every byte (a short write continues) or fails; the reason in `error`. With a send
  // time-out, the whole send must finish within it.
  SendResult Send(std::string_view bytes, std::string* error);

  // Open until closed or found lost by the receive thread.
  bool open() const { return state_.load() == kOpen; }
  // Main thread: stops the receive thread and releases the socket. Idempotent.
  void Close();

 private:
  static constexpr int kOpen = 0;
  static constexpr int kLost = 1;
  static constexpr int kClosing = 2;

  TcpLink(int fd, int sendTimeoutMs) : fd_(fd), sendTimeoutMs_(sendTimeoutMs) {}
  bool SetSendTimeout(int ms);
  void ReceiveLoop(std::shared_ptr<ReceiveQueue> queue, std::uint64_t generation);
  void MarkLost(ReceiveQueue& queue, std::uint64_t generation);

  int fd_ = -1;
  int sendTimeoutMs_ = 0;  // bounds a whole send, not each write
  std::atomic<int> state_{kOpen};
  std::shared_ptr<ReceiveQueue> queue_;  // main thread
  std::thread reader_;
};

}  // namespace qv::net
