/*
 * Accepts connections on a main port and channel ports, cuts what arrives into JSON lines and
 * answers them, all on one thread running `io`. A line goes from Conn::Received through
 * HandleLine, which records it, to Dispatch, which picks a handler; the answer returns through
 * Envelope and Enqueue into the connection's write queue. Connections and timed steps belong to
 * that thread, so public calls that touch them post work to it. The record, counters, scripted
 * handlers and split fault are shared under `mutex`. Start opens the ports before the thread
 * exists, and Stop joins it before Impl goes away.
 */
#include "standin/server.h"

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>

#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "standin/world.h"

namespace standin {
namespace {

using asio::ip::tcp;

// A line longer than this without a line feed is dropped up to its line feed.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr int kMaxDepth = 64;
// The record of received lines keeps this many, so a long run does not grow without end.
constexpr std::size_t kKeptLines = Server::kKeptLines;

// Compact dump output escapes line feeds inside strings, so the "\r\n" added here is the message's
// only line end. Invalid UTF-8 is replaced instead of making dump throw. Type "alive" with null
// data gives {"type":"alive","data":null} and the line end.
std::string Envelope(std::string_view type, const Json& data) {
  Json env = Json::object();
  env["type"] = std::string(type);
  env["data"] = data;
  std::string line = env.dump(-1, ' ', false, Json::error_handler_t::replace);
  line += "\r\n";
  return line;
}

// With std::equal_to<> this allows lookups by string_view without building a string; the standard
// guarantees that both hash alike.
struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

}  // namespace

struct Server::Impl : Network {
  struct Chunk {
    std::string bytes;
    // Waited before these bytes are written, not after them.
    int pauseMs = 0;
  };

  // Lives as long as `conns` or a pending asynchronous operation holds a shared_ptr to it. The
  // handlers capture `self` for that reason: Shut drops the map's pointer while they may still be
  // outstanding.
  class Conn : public Session, public std::enable_shared_from_this<Conn> {
   public:
    Conn(Impl* impl, tcp::socket socket, int id, ListenerIndex listener)
        : impl_(impl), socket_(std::move(socket)), timer_(impl->io), id_(id), listener_(listener) {}

    int id() const override { return id_; }
    ListenerIndex listener() const override { return listener_; }
    const std::string& account() const override { return account_; }
    void SetAccount(std::string account) override { account_ = std::move(account); }
    void Send(std::string_view type, const Json& data) override { Enqueue(Envelope(type, data)); }
    void SendRaw(std::string bytes) override { Enqueue(std::move(bytes)); }
    // From here on Enqueue refuses new bytes. With a write under way, WriteNext shuts the
    // connection once the queue has run empty; otherwise it is shut at once.
    void Close() override {
      closeAfterWrites_ = true;
      if (!writing_) Shut();
    }

    void StartRead() {
      // Looked at only between reads: a read already waiting when reading is switched off still
      // delivers its bytes, and the connection parks afterwards.
      if (!impl_->reading.load()) {
        readParked_ = true;
        return;
      }
      auto self = shared_from_this();
      socket_.async_read_some(asio::buffer(buffer_), [self](std::error_code ec, std::size_t n) {
        if (ec) {
          self->Shut();
          return;
        }
        self->Received(buffer_view(self->buffer_.data(), n));
        // A handler run by Received may have closed this connection, in which case no further read
        // is started.
        if (!self->closed_) self->StartRead();
      });
    }

    // Network thread. Faults apply to what is queued here.
    void Enqueue(std::string bytes) {
      // Such bytes are discarded, not held back. `silent` counts at queueing time, so chunks
      // already in the queue still go out after it is set.
      if (closed_ || closeAfterWrites_ || impl_->silent.load()) return;
      const int delay = impl_->delayMs.load();
      std::vector<std::size_t> cuts;
      int pause = 0;
      {
        // The first message queued on any connection claims the split and clears it, so it applies
        // once.
        std::lock_guard lock(impl_->mutex);
        if (impl_->splitPending) {
          impl_->splitPending = false;
          cuts = std::move(impl_->splitCuts);
          pause = impl_->splitPauseMs;
        }
      }
      std::size_t start = 0;
      for (std::size_t cut : cuts) {
        // Relies on ascending cuts. For 10 bytes and cuts 0, 3, 3, 7, 12 the first 0, the second 3
        // and the 12 are skipped, since they would make an empty chunk or lie past the end; the
        // chunks are bytes 0-2, 3-6 and 7-9. The first one waits the general delay, the others the
        // split's pause.
        if (cut <= start || cut >= bytes.size()) continue;
        queue_.push_back(Chunk{bytes.substr(start, cut - start), start == 0 ? delay : pause});
        start = cut;
      }
      queue_.push_back(Chunk{bytes.substr(start), start == 0 ? delay : pause});
      // While `writing_` is set the running chain picks the new chunks up itself; starting a
      // second one would overlap two writes on one socket.
      if (!writing_) WriteNext();
    }

    // A connection that never parked still has its read pending, so only a parked one starts a new
    // read; two reads at once would share `buffer_`.
    void ResumeRead() {
      if (!readParked_ || closed_) return;
      readParked_ = false;
      StartRead();
    }

    void Reset() {
      std::error_code ignored;
      // Has to precede the close: a linger time of zero is what turns it into a reset.
      socket_.set_option(asio::socket_base::linger(true, 0), ignored);
      socket_.close(ignored);  // an abortive close: the peer reads a reset
      Shut();
    }

    // Runs its work once, however many callbacks report the end. The caller must hold a
    // shared_ptr, because Forget erases the one in `conns`. `closed_` is set first, so a send or a
    // close made while Forget tells the world finds the connection already closed.
    void Shut() {
      if (closed_) return;
      closed_ = true;
      std::error_code ignored;
      socket_.shutdown(tcp::socket::shutdown_both, ignored);
      socket_.close(ignored);
      timer_.cancel();
      queue_.clear();
      impl_->Forget(id_);
    }

   private:
    static std::string_view buffer_view(const char* p, std::size_t n) { return {p, n}; }

    // Takes the queue one chunk at a time; `writing_` stays set through both the pause and the
    // write. Pauses therefore add up: three messages queued together under a delay of 50 ms leave
    // at about 50, 100 and 150 ms.
    void WriteNext() {
      if (closed_) return;
      if (queue_.empty()) {
        writing_ = false;
        if (closeAfterWrites_) Shut();
        return;
      }
      writing_ = true;
      auto self = shared_from_this();
      const int pause = queue_.front().pauseMs;
      if (pause > 0) {
        timer_.expires_after(std::chrono::milliseconds(pause));
        timer_.async_wait([self](std::error_code ec) {
          // Shut cancels the timer, which arrives here as an error; `closed_` also covers a wait
          // that had already finished when the cancel came.
          if (ec || self->closed_) return;
          self->WriteFront();
        });
      } else {
        WriteFront();
      }
    }

    void WriteFront() {
      auto self = shared_from_this();
      // The buffer points into the front chunk, so that chunk stays queued until the write
      // completes. Messages appended meanwhile do not move it, since a deque keeps references
      // valid on push_back.
      asio::async_write(socket_, asio::buffer(queue_.front().bytes), [self](std::error_code ec, std::size_t) {
        if (self->closed_) return;
        if (ec) {
          self->Shut();
          return;
        }
        self->queue_.pop_front();
        self->WriteNext();
      });
    }

    // Cuts lines at "\n", drops a "\r" before it, skips empty lines; a line over the limit is
    // dropped with one warning and the connection goes on.
    void Received(std::string_view bytes) {
      std::size_t pos = 0;
      // `closed_` is checked again for each line: once a handler shuts the connection, the
      // remaining lines of the same read are dropped. With "ab" pending, a read of "c\r\nd" hands
      // on "abc" and leaves "d" pending.
      while (pos < bytes.size() && !closed_) {
        const std::size_t lf = bytes.find('\n', pos);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        if (!discarding_) pending_.append(bytes.data() + pos, end - pos);
        if (lf == std::string_view::npos) {
          // Tested when a read ends without a line feed, so the pending text never exceeds the
          // limit by more than one read of 4096 bytes.
          if (!discarding_ && pending_.size() > kMaxLine) {
            qv::Log::Warning("standin: session " + std::to_string(id_) + " sent a line over 1 MiB; dropped");
            pending_.clear();
            pending_.shrink_to_fit();
            discarding_ = true;
          }
          return;
        }
        pos = lf + 1;
        // This line feed ends the oversized line; normal collecting resumes with the byte after
        // it.
        if (discarding_) {
          discarding_ = false;
          continue;
        }
        std::string line;
        // Empties `pending_` before the handler runs, so the next line starts clean.
        line.swap(pending_);
        while (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) impl_->HandleLine(*this, std::move(line));
      }
    }

    Impl* impl_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    int id_;
    ListenerIndex listener_;
    std::string account_;
    std::array<char, 4096> buffer_{};
    std::string pending_;
    bool discarding_ = false;
    bool readParked_ = false;
    std::deque<Chunk> queue_;
    bool writing_ = false;
    bool closeAfterWrites_ = false;
    bool closed_ = false;
  };

  // Held by unique_ptr, so its address stays fixed while `listeners` grows; Accept keeps a raw
  // pointer to it in its callback.
  struct Listener {
    explicit Listener(asio::io_context& io) : acceptor(io) {}
    tcp::acceptor acceptor;
    ListenerIndex index = 0;
  };

  // The work guard keeps io.run() from returning while nothing is pending; Stop releases it.
  explicit Impl(const Options& o) : options(o), work(asio::make_work_guard(io)) {}

  // Each step runs only if the one before it succeeded, so the warning carries the first error.
  // Nothing is stored in `listeners` or the port fields on failure.
  bool Listen(const asio::ip::address& address, int port, ListenerIndex index) {
    if (port < 0 || port > 65535) {
      qv::Log::Warning("standin: port " + std::to_string(port) + " is out of range");
      return false;
    }
    auto l = std::make_unique<Listener>(io);
    l->index = index;
    std::error_code ec;
    const tcp::endpoint ep(address, static_cast<unsigned short>(port));
    l->acceptor.open(ep.protocol(), ec);
    if (!ec) l->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) l->acceptor.bind(ep, ec);
    if (!ec) l->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      qv::Log::Warning("standin: cannot listen on " + address.to_string() + ":" + std::to_string(port) +
                       ": " + ec.message());
      return false;
    }
    // Read back from the socket because port 0 lets the system choose. Channel ports are appended
    // in listening order, so listener index 2 is channels[1].
    const int bound = l->acceptor.local_endpoint(ec).port();
    if (index == kMainServer) {
      mainPort = bound;
    } else {
      channels.push_back(bound);
    }
    listeners.push_back(std::move(l));
    return true;
  }

  // Takes one connection and then arms itself again. Closing the acceptor ends the chain; other
  // errors are logged and accepting goes on.
  void Accept(Listener* l) {
    l->acceptor.async_accept([this, l](std::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !l->acceptor.is_open()) return;
      if (ec) {
        qv::Log::Warning("standin: accept failed: " + ec.message());
      } else {
        std::error_code ignored;
        // Without this, small writes could be held back and merged, which would undo the separate
        // chunks of a split message.
        socket.set_option(tcp::no_delay(true), ignored);
        const int id = nextId++;
        auto conn = std::make_shared<Conn>(this, std::move(socket), id, l->index);
        // Registered before the counters change, so a caller woken by the new count can already
        // address this session.
        conns.emplace(id, conn);
        {
          std::lock_guard lock(mutex);
          ++open;
          ++accepted;
          last = id;
        }
        cv.notify_all();
        conn->StartRead();
      }
      Accept(l);
    });
  }

  // Network thread.
  void Forget(int id) {
    // The erase result makes a repeated call harmless: the world is told once and `open` drops
    // once per connection.
    if (conns.erase(id) == 0) return;
    // Called without `mutex` held: a send made from there goes through Enqueue, which may lock it,
    // and the mutex is not recursive.
    if (world) world->SessionClosed(id);
    {
      std::lock_guard lock(mutex);
      --open;
    }
    cv.notify_all();
  }

  void HandleLine(Conn& conn, std::string line) {
    std::string error;
    auto msg = qv::ParseJson(line, kMaxDepth, &error);
    std::string type;
    const Json* data = nullptr;
    if (msg && msg->is_object()) {
      if (auto t = qv::GetString(*msg, "type")) type = *t;
      // Points into `msg`, which therefore has to outlive the Dispatch call below.
      data = qv::FindMember(*msg, "data");
    }
    {
      std::lock_guard lock(mutex);
      if (received.size() >= kKeptLines) received.pop_front();
      received.push_back(ReceivedLine{conn.id(), conn.listener(), line, type});
      ++receivedTotal;
    }
    static const Json kNull;
    if (!msg || !msg->is_object()) {
      qv::Log::Warning("standin: session " + std::to_string(conn.id()) +
                       " sent a line that is not a JSON object (" +
                       (msg ? std::string("not an object") : error) + ")");
    } else if (type.empty()) {
      qv::Log::Warning("standin: session " + std::to_string(conn.id()) + " sent a message without a type");
    } else {
      // A message without "data" reaches its handler as JSON null.
      Dispatch(conn, type, data ? *data : kNull);
    }
    cv.notify_all();
  }

  void Dispatch(Conn& conn, const std::string& type, const Json& data) {
    Handler scriptedHandler;
    Handler fallback;
    {
      // Handlers are copied under the lock and run after it is released, because they may send or
      // call On, which lock the same mutex. A handler replaced meanwhile can still finish this one
      // message.
      std::lock_guard lock(mutex);
      auto it = scripted.find(type);
      if (it != scripted.end()) scriptedHandler = it->second;
      auto any = scripted.find("*");
      if (any != scripted.end()) fallback = any->second;
    }
    // A std::exception from a handler costs only this message; the connection and the network
    // thread carry on.
    try {
      if (scriptedHandler) {
        scriptedHandler(conn, data);
      } else if (world && world->Handle(type, conn, data)) {
        // answered
      } else if (type == "alive") {
        conn.Send("alive", data);
      } else if (fallback) {
        fallback(conn, data);
      } else {
        qv::Log::Warning("standin: no handler for \"" + type + "\"");
      }
    } catch (const std::exception& e) {
      qv::Log::Warning("standin: handler for \"" + type + "\" failed: " + e.what());
    }
  }

  // Any thread: runs fn for the addressed sessions on the network thread.
  template <class Fn>
  void ForSessions(int session, Fn fn) {
    asio::post(io, [this, session, fn = std::move(fn)]() mutable {
      // Collected first, because fn may shut a connection and so erase it from `conns` during the
      // loop. The copies also keep each target alive through its call. An unknown session id
      // yields no targets and nothing happens.
      std::vector<std::shared_ptr<Conn>> targets;
      for (auto& [id, c] : conns) {
        if (session == kAllSessions || id == session) targets.push_back(c);
      }
      for (auto& c : targets) fn(*c);
    });
  }

  // ---- What the world reaches of the server ----

  void Push(std::string_view type, const Json& data, int session) override {
    // Serialised on the calling thread, so `data` need not outlive the call.
    ForSessions(session, [bytes = Envelope(type, data)](Conn& c) { c.Enqueue(bytes); });
  }

  double Now() const override {
    if (options.testClock) return testNow;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }

  // The timed steps wait in `steps` by due time and order of asking; on the steady clock one timer
  // is armed for the first of them, on the test clock Advance runs them.
  void After(double seconds, std::function<void()> step) override {
    if (closing) return;
    // Written this way so that NaN also lands here; as a key it would break the ordering of
    // `steps`. Such a step is posted at once and runs without Advance, even on the test clock.
    if (!(seconds > 0)) {
      asio::post(io, std::move(step));
      return;
    }
    // The running number keeps keys unique: two steps due at 5.0 both get in and run in the order
    // they were asked for.
    const auto at = steps.emplace(std::pair{Now() + seconds, nextStep++}, std::move(step)).first;
    // Only a new earliest step needs the timer moved; for a later one the current wait still fits.
    if (!options.testClock && at == steps.begin()) ArmSteps();
  }

  void ArmSteps() {
    if (steps.empty()) return;
    // The cast truncates, so the timer may end a fraction before the due time. RunSteps then runs
    // nothing and the wait is armed again.
    const auto due = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(steps.begin()->first.first));
    stepTimer.expires_at(started + due);
    stepTimer.async_wait([this](std::error_code ec) {
      // Re-arming for an earlier step cancels the older wait, which ends here; the newer wait
      // carries on.
      if (ec || closing) return;
      RunSteps(Now());
      ArmSteps();
    });
  }

  // Runs the steps due by `until`, in order, the ones they ask for included; the test clock stands
  // at each one's time while it runs.
  void RunSteps(double until) {
    // The first entry is looked up afresh each round, because a step may add others. From time 0
    // until 3, a step at 1 that asks for one more second adds a step at 2, which runs in the same
    // call.
    while (!steps.empty() && steps.begin()->first.first <= until) {
      if (options.testClock) testNow = std::max(testNow, steps.begin()->first.first);
      // Moved out and erased before the call, so the step can change `steps` freely and a throwing
      // step is not run twice.
      auto step = std::move(steps.begin()->second);
      steps.erase(steps.begin());
      try {
        step();
      } catch (const std::exception& e) {
        qv::Log::Warning(std::string("standin: a timed step failed: ") + e.what());
      }
    }
  }

  // Any thread but the network thread: runs fn there and waits for it; once stopped, here.
  void OnNetwork(const std::function<void()>& fn) {
    // Waiting from the network thread for itself would never end, so there fn is called directly.
    if (std::this_thread::get_id() == thread.get_id() || stopped) {
      fn();
      return;
    }
    std::promise<void> done;
    // Capturing by reference works because the caller blocks until the promise is set. An
    // exception from fn is passed through it and rethrown to the caller.
    asio::post(io, [&] {
      try {
        fn();
        done.set_value();
      } catch (...) {
        done.set_exception(std::current_exception());
      }
    });
    done.get_future().get();
  }

  const std::string& host() const override { return hostName; }
  const std::vector<int>& channelPorts() const override { return channels; }

  Options options;
  // Declared ahead of the acceptors, sockets and timers that use it, so it is destroyed after
  // those members.
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::vector<std::unique_ptr<Listener>> listeners;
  std::map<int, std::shared_ptr<Conn>> conns;  // network thread only
  int nextId = 1;
  std::thread thread;
  bool stopped = false;

  std::string hostName;
  int mainPort = 0;
  std::vector<int> channels;

  // The clock of the world's timed steps; network thread only once it runs.
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  asio::steady_timer stepTimer{io};
  std::map<std::pair<double, std::uint64_t>, std::function<void()>> steps;  // by due time, then order
  std::uint64_t nextStep = 0;
  double testNow = 0;    // Options::testClock
  bool closing = false;  // no more steps: the server stops

  // The record and the faults, asked from any thread.
  mutable std::mutex mutex;
  mutable std::condition_variable cv;
  std::deque<ReceivedLine> received;  // the latest kKeptLines
  std::size_t receivedTotal = 0;
  std::unordered_map<std::string, Handler, StringHash, std::equal_to<>> scripted;
  int open = 0;
  int accepted = 0;
  int last = 0;
  bool splitPending = false;
  std::vector<std::size_t> splitCuts;
  int splitPauseMs = 0;
  // Atomics, since connections read these on the network thread without taking the mutex.
  std::atomic<int> delayMs{0};
  std::atomic<bool> silent{false};
  std::atomic<bool> reading{true};

  // The demo world; made before the network thread starts, destroyed first.
  std::unique_ptr<World> world;
};

Server::Server(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
  Stop();
}

// A failed Listen returns before the thread exists, so dropping `impl` is all the cleanup needed.
std::unique_ptr<Server> Server::Start(const Options& options) {
  auto impl = std::make_unique<Impl>(options);
  std::error_code ec;
  const auto address = asio::ip::make_address(options.host, ec);
  if (ec) {
    qv::Log::Warning("standin: \"" + options.host + "\" is not an IP address");
    return nullptr;
  }
  impl->hostName = options.host;
  if (!impl->Listen(address, options.mainPort, kMainServer)) return nullptr;
  std::vector<int> ports = options.channelPorts;
  // The count is clamped to 0..64: 100 gives 64 channel servers, -1 gives none. Each gets port 0,
  // so the system picks.
  if (ports.empty())
    ports.assign(static_cast<std::size_t>(std::max(0, std::min(options.channelCount, 64))), 0);
  for (std::size_t i = 0; i < ports.size(); ++i) {
    if (!impl->Listen(address, ports[i], static_cast<ListenerIndex>(i + 1))) return nullptr;
  }
  // Made after listening, so the world finds the real channel ports.
  if (options.demoWorld) impl->world = std::make_unique<World>(*impl, options);
  Impl* raw = impl.get();
  auto server = std::unique_ptr<Server>(new Server(std::move(impl)));
  // Accepts are armed before the thread starts, so nothing else is using the listeners yet.
  for (auto& l : raw->listeners) raw->Accept(l.get());
  raw->thread = std::thread([raw] {
    // run() may be called again after an exception without a restart; a normal return means the
    // work has run out and ends the thread.
    for (;;) {
      try {
        raw->io.run();
        return;
      } catch (const std::exception& e) {  // a handler escaped; keep serving
        qv::Log::Warning(std::string("standin: network thread: ") + e.what());
      }
    }
  });
  return server;
}

// The closing work runs on the network thread, which owns what it touches; then the work guard
// goes and run() returns once the cancelled operations have drained. Call it from another thread,
// as a thread cannot join itself.
void Server::Stop() {
  if (!impl_ || impl_->stopped) return;
  impl_->stopped = true;
  Impl* impl = impl_.get();
  asio::post(impl->io, [impl] {
    impl->closing = true;
    impl->steps.clear();
    impl->stepTimer.cancel();
    for (auto& l : impl->listeners) {
      std::error_code ignored;
      l->acceptor.close(ignored);
    }
    // Copied first, because Shut erases from `conns`.
    std::vector<std::shared_ptr<Impl::Conn>> all;
    for (auto& [id, c] : impl->conns) all.push_back(c);
    for (auto& c : all) c->Shut();
  });
  impl->work.reset();
  if (impl->thread.joinable()) impl->thread.join();
}

const std::string& Server::host() const {
  return impl_->hostName;
}
int Server::mainPort() const {
  return impl_->mainPort;
}
const std::vector<int>& Server::channelPorts() const {
  return impl_->channels;
}

void Server::On(std::string key, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  if (handler) {
    impl_->scripted[std::move(key)] = std::move(handler);
  } else {
    impl_->scripted.erase(key);
  }
}

void Server::Push(std::string_view type, const Json& data, int session) {
  impl_->Push(type, data, session);
}

// No line end is added, so the caller can send partial or malformed lines.
void Server::PushRaw(std::string bytes, int session) {
  impl_->ForSessions(session, [bytes = std::move(bytes)](Impl::Conn& c) { c.Enqueue(bytes); });
}

void Server::SendShutdown(int session) {
  Push("shutdown", Json(), session);
}

void Server::CloseSessions(int session) {
  impl_->ForSessions(session, [](Impl::Conn& c) { c.Close(); });
}

void Server::ResetSessions(int session) {
  impl_->ForSessions(session, [](Impl::Conn& c) { c.Reset(); });
}

std::vector<ReceivedLine> Server::Received() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->received.begin(), impl_->received.end()};
}

std::size_t Server::ReceivedTotal() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->receivedTotal;
}

std::vector<ReceivedLine> Server::Received(std::string_view type) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<ReceivedLine> out;
  for (const auto& r : impl_->received) {
    if (r.type == type) out.push_back(r);
  }
  return out;
}

std::size_t Server::Count(std::string_view type) const {
  std::lock_guard lock(impl_->mutex);
  std::size_t n = 0;
  for (const auto& r : impl_->received) n += r.type == type ? 1 : 0;
  return n;
}

// `receivedTotal` is left alone, so ReceivedTotal still covers the cleared lines.
void Server::ClearReceived() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

bool Server::WaitUntil(const std::function<bool()>& pred, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // Called without the lock, since predicates such as Count take the mutex themselves. It is
    // tested before the deadline, so it runs at least once even with zero seconds.
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Woken by every line and connection change; the short bound covers a change that happened
    // between the check and the wait.
    std::unique_lock lock(impl_->mutex);
    impl_->cv.wait_for(lock, std::chrono::milliseconds(10));
  }
}

// Lines already in the record count too. As the record holds 10000 lines at most, a larger count
// cannot be reached.
bool Server::WaitForCount(std::string_view type, std::size_t count, double seconds) const {
  return WaitUntil([&] { return Count(type) >= count; }, seconds);
}

int Server::openSessions() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->open;
}

int Server::acceptedSessions() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->accepted;
}

int Server::lastSession() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->last;
}

// Sorted here because Enqueue skips any cut that does not lie beyond the previous one. A second
// call before the next message replaces the first.
void Server::SplitNextWrite(std::vector<std::size_t> cuts, int pauseMs) {
  std::lock_guard lock(impl_->mutex);
  std::sort(cuts.begin(), cuts.end());
  impl_->splitCuts = std::move(cuts);
  impl_->splitPauseMs = std::max(0, pauseMs);
  impl_->splitPending = true;
}

// Applied when a message is queued; chunks already waiting keep the pause they were given.
void Server::SetDelay(int ms) {
  impl_->delayMs.store(std::max(0, ms));
}

void Server::SetSilent(bool silent) {
  impl_->silent.store(silent);
}

void Server::SetReading(bool reading) {
  // Stored before the resume is posted, otherwise StartRead could still see the old value and park
  // again.
  impl_->reading.store(reading);
  if (reading) impl_->ForSessions(kAllSessions, [](Impl::Conn& c) { c.ResumeRead(); });
}

void Server::InWorld(const std::function<void(World&)>& fn) {
  Impl* impl = impl_.get();
  if (!impl->world) {
    qv::Log::Warning("standin: Inspect on a server without the demo world; nothing run");
    return;
  }
  impl->OnNetwork([&] { fn(*impl->world); });
}

void Server::Advance(double seconds) {
  Impl* impl = impl_.get();
  if (!impl->options.testClock) {
    qv::Log::Warning("standin: Advance on a server without the test clock; its clock runs on its own");
    return;
  }
  impl->OnNetwork([impl, seconds] {
    // Worked out on the network thread, which owns `testNow`; a negative amount counts as zero.
    const double until = impl->testNow + std::max(0.0, seconds);
    impl->RunSteps(until);
    // RunSteps leaves the clock at the last step it ran. From 10, Advance(5) with a step due at 12
    // stops at 12, and this line moves it on to 15.
    impl->testNow = until;
  });
}

}  // namespace standin
