#pragma once
// Where the executable's transcript goes: standard output or a file, only the kinds asked for,
// with the counts its closing summary line gives.
#include <atomic>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qv::app {

// The kind of a transcript line ("  12.345 window Wnd_Mail shown: ..." is "window").
std::string_view LineKind(std::string_view line);

// What a run showed, counted from its transcript lines.
struct TranscriptCounts {
  long long windowsOpened = 0;  // "window NAME shown" and the first line of each box
  long long requestsSent = 0;   // "send" lines
  void Count(std::string_view line);
};

// "summary 6021 frames, 100.4 s, 37 windows opened, 110 requests sent, 0 warnings"
std::string SummaryText(long long frames, double seconds, const TranscriptCounts& counts, long long warnings);

class TranscriptOutput {
 public:
  // target "" writes nothing; "-" standard output; else that file. `kinds` empty keeps every kind;
  // error lines and the summary are kept whatever it names.
  bool Open(const std::string& target, std::vector<std::string> kinds, std::string& error);
  ~TranscriptOutput();
  // The summary line, once, at the end of the run (nothing without a transcript).
  void WriteSummary(long long frames, double seconds);
  bool toStandardOutput() const { return out_ == stdout; }

 private:
  bool Keeps(std::string_view kind) const;

  std::FILE* out_ = nullptr;
  std::FILE* file_ = nullptr;
  std::vector<std::string> kinds_;
  TranscriptCounts counts_;
  std::atomic<long long> warnings_{0};
};

}  // namespace qv::app
