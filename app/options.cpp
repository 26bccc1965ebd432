/*
 * Turns the argument list into a ParseResult without touching files or the environment; empty
 * folders are left for the caller to fill. ParseOptions walks the arguments from left to right and
 * stops at the first bad one, while a flag given twice keeps its last value. After an error the
 * options hold whatever was read so far, so callers look at help and error before using them.
 * TranscriptKinds is the one list behind both the check of --transcript-kinds and the usage text.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace qv::app {

const std::vector<std::string>& TranscriptKinds() {
  static const std::vector<std::string> kinds = {"scene",    "window", "box",  "notice", "dialog", "quest",
                                                 "hud",      "npc",    "chat", "auto",   "hit",    "download",
                                                 "platform", "send",   "recv", "input",  "where",  "path",
                                                 "content",  "server", "drop", "quit",   "error",  "summary"};
  return kinds;
}

namespace {

// The whole string must be a number: "60x" stops at the x and fails, as do a leading blank, a plus
// sign and a value too large for long long.
bool ParseInt(const std::string& s, long long& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// strtod also reads "inf" and "nan" and turns an overflow such as 1e999 into infinity; isfinite
// refuses all three. The end test refuses trailing text such as "2s".
bool ParseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(out);
}

std::string KindList() {
  std::string kinds;
  for (const std::string& k : TranscriptKinds()) kinds += (kinds.empty() ? "" : ",") + k;
  return kinds;
}

}  // namespace

// The kinds are joined in at run time, so a new one shows up by itself. The flags are written by
// hand: a new flag needs a line here, an entry in kFlags and a branch in ParseOptions.
std::string UsageText() {
  return "usage: quoravel [--server HOST:PORT] [--content URL] [--home DIR] [--data DIR] [--input FILE]\n"
         "                [--strict] [--seconds N] [--frames N] [--fps N] [--transcript FILE|-]\n"
         "                [--transcript-kinds KIND,...] [--log error|warning|info|debug]\n"
         "  --server HOST:PORT   the main server; without it a stand-in runs in-process\n"
         "  --content URL        the content folder; without it one is served on loopback\n"
         "  --home DIR           the client's own folder (default ~/.quoravel)\n"
         "  --data DIR           the shipped data (default: this checkout's data/)\n"
         "  --input FILE         an input script, one command a line, # comments:\n"
         "                         wait SECONDS | tap PATH | back | type PATH TEXT | toggle PATH on|off\n"
         "                         joystick X Y SECONDS | hold PATH SECONDS | touch PATH | quit\n"
         "                         until PATH SECONDS | walkto X Z [SECONDS] | where | paths PREFIX\n"
         "  --strict             the first failed step of the script ends the run: exit 3, one line\n"
         "  --seconds N          stop after N seconds\n"
         "  --frames N           stop after N frames\n"
         "  --fps N              frames per second (default 60)\n"
         "  --transcript FILE|-  where the transcript goes; without it nothing is written\n"
         "  --transcript-kinds   the kinds of line it keeps (default: all; errors and the summary\n"
         "                       always): " +
         KindList() +
         "\n"
         "  --log LEVEL          the lowest level of log lines on standard error (default warning)\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  // Returns a copy of r, so a call site can record the message and leave ParseOptions in one
  // statement.
  auto fail = [&r](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Ends the parse at once: what follows is not checked, but a bad flag before it has already
    // returned its error.
    if (flag == "--help" || flag == "-h") {
      r.help = true;
      return r;
    }
    // Takes no value, so it is handled ahead of the value check below.
    if (flag == "--strict") {
      r.options.strict = true;
      continue;
    }
    static const char* kFlags[] = {"--server",          "--content", "--home", "--data",       "--input",
                                   "--seconds",         "--frames",  "--fps",  "--transcript", "--log",
                                   "--transcript-kinds"};
    // Checked before the value, so an unknown last flag is reported as unknown and not as lacking
    // a value.
    bool known = false;
    for (const char* f : kFlags) known = known || flag == f;
    if (!known) return fail("unknown flag '" + flag + "'");
    if (i + 1 >= args.size()) return fail("flag " + flag + " needs a value");
    // Moves past the value, so the loop does not read it as a flag; this is how the lone dash of
    // "--transcript -" gets through.
    const std::string& v = args[++i];
    Options& o = r.options;
    if (flag == "--server") {
      // The last colon splits, so a host may hold colons itself: "a:b:7000" gives host "a:b" and
      // port 7000. A colon in first place means an empty host and is refused.
      auto colon = v.rfind(':');
      long long port = 0;
      if (colon == std::string::npos || colon == 0 || !ParseInt(v.substr(colon + 1), port) || port < 1 ||
          port > 65535) {
        return fail("--server wants HOST:PORT with a port from 1 to 65535, got '" + v + "'");
      }
      o.serverHost = v.substr(0, colon);
      o.serverPort = static_cast<int>(port);
    } else if (flag == "--content") {
      // Requiring "://" also means the string is not empty when back() is called below.
      if (v.find("://") == std::string::npos) return fail("--content wants a URL, got '" + v + "'");
      o.contentUrl = v;
      if (o.contentUrl.back() != '/') o.contentUrl += '/';
    } else if (flag == "--home") {
      if (v.empty()) return fail("--home wants a folder");
      o.homeDir = v;
    } else if (flag == "--data") {
      if (v.empty()) return fail("--data wants a folder");
      o.dataDir = v;
    } else if (flag == "--input") {
      if (v.empty()) return fail("--input wants a file");
      o.inputFile = v;
    } else if (flag == "--seconds") {
      double s = 0;
      // Zero is a real limit here; having no limit is the unset optional.
      if (!ParseDouble(v, s) || s < 0) return fail("--seconds wants a number of seconds, got '" + v + "'");
      o.seconds = s;
    } else if (flag == "--frames") {
      long long n = 0;
      if (!ParseInt(v, n) || n < 0) return fail("--frames wants a whole number, got '" + v + "'");
      o.frames = n;
    } else if (flag == "--fps") {
      long long n = 0;
      // The lower bound keeps the frame time in Run, 1.0 / fps, finite.
      if (!ParseInt(v, n) || n < 1 || n > 1000)
        return fail("--fps wants a whole number from 1 to 1000, got '" + v + "'");
      o.fps = static_cast<int>(n);
    } else if (flag == "--transcript") {
      if (v.empty()) return fail("--transcript wants a file or -");
      o.transcript = v;
    } else if (flag == "--transcript-kinds") {
      // A repeated flag replaces the earlier list instead of adding to it.
      o.transcriptKinds.clear();
      std::size_t start = 0;
      // Walks from comma to comma: "scene,box" yields "scene" with start moving to 6, then "box",
      // where no comma is left. An empty piece, as in "scene,,box" or after a trailing comma, is
      // no known kind and fails.
      for (;;) {
        const std::size_t comma = v.find(',', start);
        const std::string kind =
            v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto& all = TranscriptKinds();
        if (std::find(all.begin(), all.end(), kind) == all.end())
          return fail("--transcript-kinds wants kinds from " + KindList() + ", got '" + kind + "'");
        o.transcriptKinds.push_back(kind);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (flag == "--log") {
      static const std::pair<const char*, LogLevel> kLevels[] = {{"error", LogLevel::Error},
                                                                 {"warning", LogLevel::Warning},
                                                                 {"info", LogLevel::Info},
                                                                 {"debug", LogLevel::Debug}};
      bool found = false;
      for (const auto& [name, level] : kLevels) {
        if (v != name) continue;
        o.logLevel = level;
        found = true;
      }
      // Names must match exactly, so "Info" is refused.
      if (!found) return fail("--log wants error, warning, info or debug, got '" + v + "'");
    }
  }
  // No arguments at all is a good command line: the defaults and an empty error.
  return r;
}

}  // namespace qv::app
