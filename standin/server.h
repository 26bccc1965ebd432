#pragma once
// The stand-in game server: a main server and channel servers on loopback ports, speaking the
// game's JSON lines ({"type": key, "data": payload}, one per line, "\n" or "\r\n" accepted).
// Tests and local runs script it: a handler per message key, pushes at will, a bounded record of the
// lines received, and faults on demand. Behind it the demo world (standin/world.h) answers. It runs
// on its own network thread, where handlers, the demo world and its timed steps run; every public
// call is thread-safe.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace standin {

using Json = nlohmann::ordered_json;

class World;

struct Options {
  std::string host = "127.0.0.1";
  int mainPort = 0;               // 0: any free port
  int channelCount = 2;           // channel servers beside the main server (ignored with channelPorts)
  std::vector<int> channelPorts;  // explicit ports for the channel servers (0: any free port)
  bool demoWorld = true;          // answer the demo world's messages
  std::string accountsFile;       // demo accounts kept in this JSON file; empty: memory only
  std::string acceptedVersion;    // empty: the build's version
  std::string dataDir;            // the shipped tables the demo world reads; empty: this build's data
  // Whether an enhancement at `chance` percent succeeds (standin/growth_answers.h); empty: a source
  // seeded with a fixed number, so a run repeats.
  std::function<bool(int chance)> luck;
  // The demo world's timed steps (a monster's attacks, a duel's time limit, ...) wait for
  // Server::Advance instead of the steady clock.
  bool testClock = false;
};

// Which listener a connection came in on: 0 the main server, 1.. the channel servers.
using ListenerIndex = int;
inline constexpr ListenerIndex kMainServer = 0;
// Addresses every open connection.
inline constexpr int kAllSessions = -1;

struct ReceivedLine {
  int session = 0;
  ListenerIndex listener = kMainServer;
  std::string text;  // the line as received, without its line end
  std::string type;  // its "type"; empty when the line was not a message
};

// One client connection, as a handler sees it. Only valid during the handler call.
class Session {
 public:
  virtual ~Session() = default;
  virtual int id() const = 0;
  virtual ListenerIndex listener() const = 0;
  // The account this connection signed in with ("login"); empty before.
  virtual const std::string& account() const = 0;
  virtual void SetAccount(std::string account) = 0;
  // Sends {"type": type, "data": data} and "\r\n" (faults apply).
  virtual void Send(std::string_view type, const Json& data) = 0;
  // Sends these bytes as they are (faults apply).
  virtual void SendRaw(std::string bytes) = 0;
  // Closes after what is already queued has been written.
  virtual void Close() = 0;
};

using Handler = std::function<void(Session& session, const Json& data)>;

class Server {
 public:
  // Listens and starts the network thread; nullptr (one warning) when a port cannot be opened.
  static std::unique_ptr<Server> Start(const Options& options = {});
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Drops the timed steps, closes every connection and the listeners, then ends the thread.
  // Idempotent.
  void Stop();

  const std::string& host() const;
  int mainPort() const;
  const std::vector<int>& channelPorts() const;

  // Scripting. A scripted handler takes precedence over the demo world and the built-in "alive"
  // answer; nullptr removes it again. The key "*" answers whatever nothing else answers (instead
  // of the warning for an unknown key).
  void On(std::string key, Handler handler);

  // Pushes to one session or to all of them (kAllSessions).
  void Push(std::string_view type, const Json& data, int session = kAllSessions);
  void PushRaw(std::string bytes, int session = kAllSessions);
  // The "shutdown" push.
  void SendShutdown(int session = kAllSessions);
  // Closes connections (after what is queued for them was written).
  void CloseSessions(int session = kAllSessions);
  // Drops connections at once with a reset, as a crashed server or a broken route does.
  void ResetSessions(int session = kAllSessions);

  // Record of received lines, in arrival order: the latest kKeptLines of them. Count looks at
  // those too; ReceivedTotal counts every line since the start.
  static constexpr std::size_t kKeptLines = 10000;
  std::vector<ReceivedLine> Received() const;
  std::vector<ReceivedLine> Received(std::string_view type) const;
  std::size_t Count(std::string_view type) const;
  std::size_t ReceivedTotal() const;
  void ClearReceived();
  // Waits (real time) until `pred` holds, checking whenever a line arrives or a connection opens or
  // closes; returns pred().
  bool WaitUntil(const std::function<bool()>& pred, double seconds) const;
  bool WaitForCount(std::string_view type, std::size_t count, double seconds) const;
  int openSessions() const;
  int acceptedSessions() const;  // connections accepted since the start
  // The id of the most recent connection (0: none yet).
  int lastSession() const;

  // Faults.
  // The next message written (to any session) goes out in chunks cut at these byte offsets, with a
  // pause between chunks so that each arrives in a read of its own.
  void SplitNextWrite(std::vector<std::size_t> cuts, int pauseMs = 40);
  // Every later answer and push waits this long before it is written.
  void SetDelay(int ms);
  // While silent nothing is written (answers, pushes, "alive"); lines are still received.
  void SetSilent(bool silent);
  // While not reading, what clients send stays in the network buffers until they fill.
  void SetReading(bool reading);

  // Runs fn with the demo world on the network thread and waits for it (at once when called from
  // that thread or once stopped); what fn returns. Without the demo world fn does not run (one
  // warning) and a default value comes back.
  template <class Fn>
  auto Inspect(Fn&& fn) -> std::invoke_result_t<Fn&, World&> {
    using Result = std::invoke_result_t<Fn&, World&>;
    if constexpr (std::is_void_v<Result>) {
      InWorld([&](World& world) { fn(world); });
    } else {
      std::optional<Result> out;
      InWorld([&](World& world) { out.emplace(fn(world)); });
      return out ? std::move(*out) : Result{};
    }
  }
  // With the test clock: moves it on by `seconds` and runs the steps that became due, in order, on
  // the network thread (those they ask for within the time included); returns once they ran.
  void Advance(double seconds);

  struct Impl;

 private:
  explicit Server(std::unique_ptr<Impl> impl);
  void InWorld(const std::function<void(World&)>& fn);
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
