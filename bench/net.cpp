// The game-server link's hot paths: the receive path (bytes in 1024-byte reads to queued parsed
// messages) beside a bare parse of the same lines in the same buffer with the library's parser, and
// the frame step dispatching 1,000 messages.
#include <benchmark/benchmark.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/line_framer.h"
#include "net/message_catalog.h"
#include "net/packet_action.h"
#include "net/payload.h"
#include "net/received_message.h"
#include "standin/server.h"

namespace {

using Json = nlohmann::ordered_json;

// A recorded-like stream of the pushes a crowded zone sends: movement, monsters, status, items, chat.
std::vector<std::string> TypicalLines(std::size_t count) {
  std::vector<std::string> lines;
  lines.reserve(count);
  const std::string korean = "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94";  // 안녕하세요
  for (std::size_t i = 0; i < count; ++i) {
    // Repeats after 97 lines and reaches at most 96 * 0.37 = 35.52, so the numbers vary in length
    // while the stream stays the same on each run.
    const float f = static_cast<float>(i % 97) * 0.37f;
    Json data = Json::object();
    std::string type;
    // Two of six lines are movement and the other four kinds get one each. Of 4,000 lines, 1,334
    // are action, 667 npcstate, 667 status, 666 itemadd and 666 chat.
    switch (i % 6) {
      case 0:
      case 1:
        type = "action";
        data["keyId"] = "Char" + std::to_string(i % 40);
        data["charState"] = "Combat";
        data["actionName"] = "Run";
        data["isLoop"] = true;
        // Here positions travel as text inside a string, which ReadAction has to parse a second
        // time; npcstate below sends its position as an object.
        data["curPos"] = qv::net::VectorText({f, 0.5f, -f});
        data["targetPos"] = qv::net::VectorText({f + 1.25f, 0.5f, -f - 2.5f});
        data["charDirection"] = 135.5;
        data["topObjForword"] = "0,0,0";
        data["speed"] = 6.5;
        data["skillID"] = "0";
        data["skillProcess"] = "0";
        data["skillTarget"] = "0,0,0";
        break;
      case 2:
        type = "npcstate";
        data["keyId"] = "Npc" + std::to_string(i % 60);
        data["state"] = "Trace";
        data["targetKeyId"] = "Char" + std::to_string(i % 40);
        data["pos"] = {{"x", f}, {"y", 0.0}, {"z", -f}};
        data["hp"] = static_cast<int>(1000 + i % 500);
        break;
      case 3:
        type = "status";
        data["keyId"] = "Char" + std::to_string(i % 40);
        data["hp"] = static_cast<int>(i % 3000);
        data["maxhp"] = 3000;
        data["buff"] = Json::array({{{"id", 1001}, {"time", 12.5}}, {{"id", 1002}, {"time", 3.25}}});
        break;
      case 4:
        type = "itemadd";
        data["item"] = {{"keyId", "it" + std::to_string(i)},
                        {"id", 201030010},
                        {"level", 3},
                        {"grade", 2},
                        {"exp", 0},
                        {"point", 123.5},
                        {"count", 1},
                        {"intension", 0},
                        {"lock", false},
                        {"options", Json::array({{{"id", 5}, {"value", 2.5}}, {{"id", 8}, {"value", 1.5}}})}};
        break;
      default:
        type = "chat";
        data["type"] = 0;
        data["name"] = "Player" + std::to_string(i % 40);
        // Multi-byte text and quotes: dump escapes the quotes, so the parser meets escape
        // sequences as well as plain characters.
        data["message"] = korean + " \"quoted\" text " + std::to_string(i);
        break;
    }
    Json env = Json::object();
    env["type"] = type;
    env["data"] = std::move(data);
    // Without an indent argument dump writes a single line and escapes line breaks inside strings,
    // so "\r\n" can mark the end of a message.
    lines.push_back(env.dump());
  }
  return lines;
}

// The same messages in the two forms the benchmarks read. The views point into bytes, so bytes
// must not change once they are made, and a copy of the struct would have views into the original.
struct Stream {
  std::vector<std::string> lines;
  std::string bytes;                    // the lines with "\r\n"
  std::vector<std::string_view> views;  // each line inside `bytes`
};

const Stream& TheStream() {
  static const Stream s = [] {
    Stream st;
    st.lines = TypicalLines(4000);
    std::vector<std::size_t> starts;
    for (const auto& l : st.lines) {
      // Only offsets are noted while bytes grows, since appending may move its buffer; pointers
      // are taken in the second loop, when the text is complete.
      starts.push_back(st.bytes.size());
      st.bytes += l + "\r\n";
    }
    for (std::size_t i = 0; i < st.lines.size(); ++i) {
      // The length is that of the line alone, so a view leaves out the "\r\n".
      st.views.emplace_back(st.bytes.data() + starts[i], st.lines[i].size());
    }
    return st;
  }();
  return s;
}

// The link's receive path without a transcript: reads framed and parsed, each message queued as
// the link queues it.
void BM_ReceivePath(benchmark::State& state) {
  const Stream& s = TheStream();
  std::mutex mutex;
  std::vector<qv::net::ReceivedMessage> queue;
  queue.reserve(s.lines.size());
  for (auto _ : state) {
    // A new framer for each pass, so no partial line carries over from the pass before.
    qv::net::LineFramer framer;
    queue.clear();
    for (std::size_t at = 0; at < s.bytes.size(); at += 1024) {
      // The last read is shorter unless the stream is a multiple of 1024. Reads ignore line ends,
      // so a message often arrives in two pieces that the framer has to join.
      const std::size_t n = std::min<std::size_t>(1024, s.bytes.size() - at);
      framer.Feed(s.bytes.data() + at, n, [&](Json&& m, std::string_view line) {
        qv::net::ReceivedMessage entry = qv::net::Received(std::move(m), line, 1);
        // Taken once per message, not once per read. No other thread wants it here, so the figure
        // includes the cost of locking but no waiting.
        std::lock_guard lock(mutex);
        queue.push_back(std::move(entry));
        return true;
      });
    }
    benchmark::DoNotOptimize(queue.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.lines.size()));
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state) {
  const Stream& s = TheStream();
  std::vector<Json> out;
  out.reserve(s.lines.size());
  for (auto _ : state) {
    out.clear();
    // The last two arguments mean no callback and no exceptions: a malformed line would give a
    // discarded value instead of a throw.
    for (const auto line : s.views) out.push_back(Json::parse(line.begin(), line.end(), nullptr, false));
    benchmark::DoNotOptimize(out.data());
  }
  // The same byte and item totals as BM_ReceivePath, line ends included, so the rates of the two
  // benchmarks compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.bytes.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * s.lines.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// Handlers of the kind the game registers: a few members through the payload reader.
void ReadAction(ClientSocket&, const Json& d) {
  qv::net::Payload p("action", d);
  benchmark::DoNotOptimize(p.String("keyId"));
  const std::string pos = p.String("curPos");
  // The text is parsed only if the payload still tests true after both reads.
  if (p) benchmark::DoNotOptimize(qv::net::ParseVectorText(pos));
}
// Serves both npcstate and status, as each carries keyId and hp. The handlers name the members
// TypicalLines writes, so a renamed member has to change in both places.
void ReadState(ClientSocket&, const Json& d) {
  qv::net::Payload p("status", d);
  benchmark::DoNotOptimize(p.String("keyId"));
  benchmark::DoNotOptimize(p.Int("hp"));
}
// The deepest reader: an object inside the data, then an array inside that object, taking one
// number from each of the two options.
void ReadItem(ClientSocket&, const Json& d) {
  qv::net::Payload p("itemadd", d);
  qv::net::Payload item = p.Object("item");
  benchmark::DoNotOptimize(item.String("keyId"));
  benchmark::DoNotOptimize(item.Int("count"));
  for (qv::net::Payload option : item.Array("options", 8)) benchmark::DoNotOptimize(option.Double("value"));
}
void ReadChat(ClientSocket&, const Json& d) {
  qv::net::Payload p("chat", d);
  benchmark::DoNotOptimize(p.String("name"));
  benchmark::DoNotOptimize(p.String("message"));
}

void BM_FrameStep1000Messages(benchmark::State& state) {
  qv::Log::SetStderrLevel(qv::LogLevel::Error);
  Global::Reset();
  PlayerInfo::Reset();
  PlayerInfo::UserID = "bench";
  for (const char* key : {"npcstate", "status"}) MessageCatalog::Register(key, &ReadState);
  MessageCatalog::Register("itemadd", &ReadItem);
  MessageCatalog::Register("chat", &ReadChat);
  MessageCatalog::Register("action", &ReadAction);
  auto server = standin::Server::Start();
  // An empty handler: the version check gets no answer from it.
  server->On("checkversion", [](standin::Session&, const Json&) {});
  server->SetSilent(true);
  qv::World world;
  ClientSocket* socket = ClientSocket::GetInstance();
  if (!server || !socket->Connect("127.0.0.1", server->mainPort())) {
    state.SkipWithError("no loopback link");
    return;
  }
  world.Step(1.0f / 60);  // the link's first heartbeat
  std::vector<Json> batch;
  // Parsed once ahead of the loop, so no JSON parsing falls into the timed part.
  for (const auto& line : TypicalLines(1000)) batch.push_back(Json::parse(line));
  for (auto _ : state) {
    state.PauseTiming();
    // Passed as const references, so the batch stays whole and can be queued again in the next
    // iteration. Queueing is excluded from the time.
    for (const auto& m : batch) socket->QueueReceived(m);
    state.ResumeTiming();
    // Called directly rather than through World::Step, which leaves the rest of a frame out of the
    // figure.
    socket->Update();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * batch.size()));
  // The library may call this function several times; removing the five keys lets each call
  // register them anew.
  for (const char* key : {"npcstate", "status", "itemadd", "chat", "action"}) MessageCatalog::Unregister(key);
}
BENCHMARK(BM_FrameStep1000Messages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
