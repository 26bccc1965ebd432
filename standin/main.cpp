// quoravel-standin: the stand-in game server on its own, until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/build_settings.h"
#include "standin/server.h"

namespace {

// Shown in two ways: on stdout with exit status 0 when asked for, and on stderr with status 2
// after a bad argument.
const char* kUsage =
    "usage: quoravel-standin [--host IP] [--port N] [--channels N | --channel-ports N,N,...]\n"
    "                        [--accounts FILE] [--version TEXT] [--data DIR]\n"
    "  --host           address to listen on (default 127.0.0.1)\n"
    "  --port           main server port (default 15002; 0 any free port)\n"
    "  --channels       number of channel servers on free ports (default 2)\n"
    "  --channel-ports  channel server ports, comma-separated\n"
    "  --accounts       keep the demo accounts in this JSON file\n"
    "  --version        the client version \"checkversion\" accepts (default: the build's)\n"
    "  --data           shipped data folder, for the build's version (BuildSettings.json)\n";

// Takes a decimal number from 0 to 65535 and leaves `out` alone on failure. The end pointer must
// reach the terminator, so "80x" is refused, and a number too long for strtol comes back as an
// extreme long that fails the range test.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > 65535) return false;
  out = static_cast<int>(v);
  return true;
}

// Splits at commas: "7001,7002" gives two ports. The loop also runs when `start` equals the
// length, so the empty part after a trailing comma, or an empty text, is parsed and refused. Ports
// read before a bad part stay in `out`.
bool ParsePorts(const std::string& text, std::vector<int>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string part =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int port = 0;
    if (!ParseInt(part, port)) return false;
    out.push_back(port);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return !out.empty() && out.size() <= 64;
}

}  // namespace

int main(int argc, char** argv) {
  standin::Options options;
  options.mainPort = 15002;
  std::string dataDir;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves `i` on to the option's value, so the loop does not read that value as an option; false
    // when the option is the last argument.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--host") {
      ok = value(options.host);
    } else if (arg == "--port") {
      ok = value(v) && ParseInt(v, options.mainPort);
    } else if (arg == "--channels") {
      ok = value(v) && ParseInt(v, options.channelCount) && options.channelCount <= 64;
    } else if (arg == "--channel-ports") {
      ok = value(v) && ParsePorts(v, options.channelPorts);
    } else if (arg == "--accounts") {
      ok = value(options.accountsFile);
    } else if (arg == "--version") {
      ok = value(options.acceptedVersion);
    } else if (arg == "--data") {
      ok = value(dataDir);
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quoravel-standin: bad argument \"%s\"\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  if (!dataDir.empty()) qv::platform::BuildSettings::Load(dataDir);

  // Block the stop signals in every thread; this one waits for them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Threads inherit the mask of the thread that starts them, so this has to come before
  // Server::Start.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto server = standin::Server::Start(options);
  if (!server) return 1;
  std::printf("main server %s:%d\n", server->host().c_str(), server->mainPort());
  for (std::size_t i = 0; i < server->channelPorts().size(); ++i) {
    std::printf("channel server %zu %s:%d\n", i + 1, server->host().c_str(), server->channelPorts()[i]);
  }
  // Stdout to a pipe or file is buffered in full; without the flush a reader would not see the
  // ports while the process waits below.
  std::fflush(stdout);

  int signal = 0;
  // A signal that arrived while the server was starting is still pending and ends this wait at
  // once.
  sigwait(&stopSignals, &signal);
  server->Stop();
  return 0;
}
