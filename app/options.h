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
  std::string transcript;                 // "" none, "-" standard output, else a file
  LogLevel logLevel = LogLevel::Warning;  // lowest level written to standard error
};

struct ParseResult {
  Options options;
  std::string error;  // one line; empty when the command line is good
  bool help = false;
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace qv::app
