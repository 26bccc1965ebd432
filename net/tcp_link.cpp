/*
 * Opens an IPv4 TCP link, reads it on a thread of its own and sends on it from the caller's
 * thread. Connect resolves and connects under one deadline and only then hands the descriptor to a
 * link object. The receive thread feeds raw bytes to a line framer, whose sink appends each parsed
 * message to the shared queue while the link is open and its generation current. state_ leaves
 * open once, for lost or closing, and both sides change it under the queue's mutex once a queue is
 * attached.
 */
#include "net/tcp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "engine/log.h"
#include "net/line_framer.h"
#include "net/received_message.h"

namespace qv::net {
namespace {

using Clock = std::chrono::steady_clock;

// Receives read at most this much at a time, into one buffer per link.
constexpr std::size_t kReadSize = 1024;

std::string ErrorText(int err) {
  return std::system_category().message(err);
}

// Never negative, because poll would take a negative time as no limit. Part of a millisecond is
// cut off, so 0.4 ms left already counts as expired; the cap keeps the value within int.
int MillisLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// A numeric address at once; a name through the system resolver, on a helper thread so that a
// resolver that hangs cannot hold the frame past the deadline.
std::optional<in_addr> Resolve(const std::string& host, Clock::time_point deadline, std::string* error) {
  in_addr addr{};
  if (::inet_pton(AF_INET, host.c_str(), &addr) == 1) return addr;
  struct Lookup {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int rc = 0;
    in_addr addr{};
  };
  // Shared with the helper thread, which may finish long after this call has timed out and
  // returned; locals captured by reference would be gone by then.
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host] {
      addrinfo hints{};
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* result = nullptr;
      const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
      // Taken only after getaddrinfo returns, so a slow resolver never holds the mutex the waiter
      // needs to wake at its deadline.
      std::lock_guard lock(lookup->mutex);
      lookup->rc = rc;
      if (rc == 0 && result && result->ai_addr) {
        lookup->addr = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr;
      } else if (rc == 0) {
        // Success without an address becomes an error, or the caller would go on to connect to
        // 0.0.0.0.
        lookup->rc = EAI_NONAME;
      }
      if (result) ::freeaddrinfo(result);
      lookup->done = true;
      lookup->cv.notify_all();
    }).detach();
  } catch (const std::exception& e) {
    *error = std::string("cannot start the name lookup: ") + e.what();
    return std::nullopt;
  }
  std::unique_lock lock(lookup->mutex);
  // The predicate also covers a lookup that finished before the wait began, whose notification
  // nobody heard.
  if (!lookup->cv.wait_until(lock, deadline, [&] { return lookup->done; })) {
    *error = "the name lookup timed out";
    return std::nullopt;
  }
  if (lookup->rc != 0) {
    *error = ::gai_strerror(lookup->rc);
    return std::nullopt;
  }
  return lookup->addr;
}

}  // namespace

std::unique_ptr<TcpLink> TcpLink::Connect(const std::string& host, int port, const Options& options,
                                          std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (host.empty()) {
    *error = "no address";
    return nullptr;
  }
  if (port <= 0 || port > 65535) {
    *error = "port " + std::to_string(port) + " is out of range";
    return nullptr;
  }
  const double timeout = options.connectTimeoutSeconds > 0 ? options.connectTimeoutSeconds : 5.0;
  // One deadline for both steps: with 5 s allowed and 2 s spent on the lookup, 3 s remain for the
  // connect.
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  const auto addr = Resolve(host, deadline, error);
  if (!addr) return nullptr;

  // Non-blocking, so that connect returns at once with EINPROGRESS and the poll below can bound
  // the wait.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *error = ErrorText(errno);
    return nullptr;
  }
  // For failures while this function still owns fd. The text is built before close runs, so close
  // cannot overwrite the errno it came from.
  auto fail = [&](std::string why) -> std::unique_ptr<TcpLink> {
    *error = std::move(why);
    ::close(fd);
    return nullptr;
  };
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(static_cast<std::uint16_t>(port));
  sa.sin_addr = *addr;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINPROGRESS) return fail(ErrorText(errno));
    for (;;) {
      pollfd p{fd, POLLOUT, 0};
      const int rc = ::poll(&p, 1, MillisLeft(deadline));
      // An interrupted wait starts again with only the time still left.
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0) return fail(ErrorText(errno));
      if (rc == 0) return fail("the connect timed out");
      break;
    }
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    int soError = 0;
    socklen_t len = sizeof soError;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) return fail(ErrorText(errno));
    if (soError != 0) return fail(ErrorText(soError));
  }
  // Blocking from here on: the receive thread waits in recv, sends wait up to the send time-out.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail(ErrorText(errno));
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // small lines, sent at once
  // The link owns fd from here, so later failures must not go through fail, which would close it a
  // second time.
  std::unique_ptr<TcpLink> link(new TcpLink(fd, std::max(0, options.sendTimeoutMs)));
  if (link->sendTimeoutMs_ > 0 && !link->SetSendTimeout(link->sendTimeoutMs_)) {
    *error = ErrorText(errno);
    return nullptr;  // the link's destructor releases the socket
  }
  return link;
}

// 1500 ms becomes 1 s and 500000 us. The kernel reads zero as no time-out, so callers pass only
// positive values.
bool TcpLink::SetSendTimeout(int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

TcpLink::~TcpLink() {
  Close();
}

bool TcpLink::StartReceiving(std::shared_ptr<ReceiveQueue> queue, std::uint64_t generation) {
  // One receive thread per link, and none after Close.
  if (fd_ < 0 || reader_.joinable() || !queue) return false;
  // Stored before the thread starts, so that Close can take the queue's mutex. The queue's own
  // generation is not set here; unless it equals the argument, the sink refuses each message.
  queue_ = queue;
  try {
    reader_ = std::thread([this, queue, generation] { ReceiveLoop(queue, generation); });
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TcpLink::ReceiveLoop(std::shared_ptr<ReceiveQueue> queue, std::uint64_t generation) {
  LineFramer framer;
  char buffer[kReadSize];
  const LineFramer::Sink sink = [&](nlohmann::ordered_json&& message, std::string_view line) {
    // Built before locking, so the text copy does not hold up the main thread.
    ReceivedMessage entry = Received(std::move(message), line, generation);
    std::lock_guard lock(queue->mutex);
    // Checked under the mutex that Close holds while it changes the state, so no append can slip
    // in after a close.
    if (state_.load() != kOpen || queue->generation != generation) return false;
    queue->messages.push_back(std::move(entry));
    return true;
  };
  try {
    for (;;) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // Saved at once, before another call can change errno.
      const int err = errno;
      if (n < 0 && err == EINTR) continue;
      // Closed meanwhile: this is how a close ends the loop of the old link.
      if (state_.load() != kOpen) return;
      if (n < 0) {
        Log::Warning("Socket EndReceive Error! - " + ErrorText(err));
        MarkLost(*queue, generation);
        return;
      }
      if (n == 0) {  // the server closed the link
        MarkLost(*queue, generation);
        return;
      }
      if (framer.Feed(buffer, static_cast<std::size_t>(n), sink) == LineFramer::Status::LineTooLong) {
        MarkLost(*queue, generation);
        return;
      }
    }
  } catch (const std::exception& e) {
    // An exception that left the thread function would terminate the process, so it ends the link
    // instead.
    Log::Warning(std::string("Socket EndReceive Error! - ") + e.what());
    MarkLost(*queue, generation);
  }
}

void TcpLink::MarkLost(ReceiveQueue& queue, std::uint64_t generation) {
  std::lock_guard lock(queue.mutex);
  int expected = kOpen;
  // Only an open link becomes lost, so a deliberate close raises no flag. A link of an older
  // generation is still marked lost itself but leaves the queue's flag alone.
  if (state_.compare_exchange_strong(expected, kLost) && queue.generation == generation)
    queue.lost.store(true);
}

// Empty input returns Sent without touching the socket. After Failed or Zero, part of the bytes
// may already have gone out.
TcpLink::SendResult TcpLink::Send(std::string_view bytes, std::string* error) {
  if (fd_ < 0) {
    if (error) *error = "no socket";
    return SendResult::Failed;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  const auto deadline = Clock::now() + std::chrono::milliseconds(sendTimeoutMs_);
  bool shortened = false;  // the socket's time-out was cut to what is left of this send's
  SendResult result = SendResult::Sent;
  while (left > 0) {
    // MSG_NOSIGNAL turns a write to a broken link into an EPIPE error instead of a SIGPIPE that
    // would end the process.
    const ssize_t n = ::send(fd_, p, left, MSG_NOSIGNAL);
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (error) *error = (err == EAGAIN || err == EWOULDBLOCK) ? "the send timed out" : ErrorText(err);
      result = SendResult::Failed;
      break;
    }
    if (n == 0) {
      result = SendResult::Zero;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
    // After a short write the next one gets only the remainder: with 1000 ms allowed and 400 used,
    // 600. A remainder of 0 must fail here, since as a socket time-out it would mean no limit.
    if (left > 0 && sendTimeoutMs_ > 0) {
      const int rest = MillisLeft(deadline);
      if (rest <= 0) {
        if (error) *error = "the send timed out";
        result = SendResult::Failed;
        break;
      }
      // The call stands first so that an earlier true cannot short-circuit it.
      shortened = SetSendTimeout(rest) || shortened;
    }
  }
  if (shortened) SetSendTimeout(sendTimeoutMs_);
  return result;
}

void TcpLink::Close() {
  if (fd_ < 0) return;
  if (queue_) {
    // Released before the join below; the receive thread takes the same mutex, and holding it
    // there would deadlock.
    std::lock_guard lock(queue_->mutex);  // no message of this link is queued after this point
    state_.store(kClosing);
  } else {
    state_.store(kClosing);
  }
  ::shutdown(fd_, SHUT_RDWR);  // wakes the receive thread
  // Joined before the descriptor is closed, since the system may give a freed number to the next
  // socket while recv still uses it.
  if (reader_.joinable()) reader_.join();
  ::close(fd_);
  fd_ = -1;
}

}  // namespace qv::net
