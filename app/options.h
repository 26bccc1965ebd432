#pragma once
// Command line of the `quoravel` executable.
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace qv::app {

struct Options {
  std::string serverHost;  // empty: start the stand-in server in-process
  int serverPort = 0;
  std::string contentUrl;  // empty: the stand-in content folder
  std::string homeDir;
  std::string dataDir;
  std::string inputFile;  // empty: the built-in demo input when no server was given
  std::optional<double> seconds;
  std::optional<long long> frames;
  int fps = 60;
  std::string transcript;                    // "" none, "-" standard output, else a file
  std::vector<std::string> transcriptKinds;  // the kinds of line the transcript keeps; empty: all
  bool strict = false;                       // the first failed step of the input script ends the run
  LogLevel logLevel = LogLevel::Warning;     // lowest level written to standard error
};

struct ParseResult {
  Options options;
  std::string error;  // one line; empty when the command line is good
  bool help = false;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
// The exit code of a run that a failed step of the input script ended (--strict).
inline constexpr int kStrictFailureExit = 3;
// Every kind of transcript line the client writes, in the order the usage lists them.
const std::vector<std::string>& TranscriptKinds();

}  // namespace qv::app
