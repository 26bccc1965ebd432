/*
 * Filters transcript lines to a stream and counts them for a closing summary. Open picks the
 * stream and hooks an observer into the log and a sink into the transcript; from then on each line
 * passes through Count, then Keeps, then out. WriteSummary emits its line through the same
 * transcript, so it must come while the sink is still set. Both hooks capture the object, which
 * therefore has to stay in place until its destructor removes them.
 */
#include "app/transcript_output.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/transcript.h"

namespace qv::app {

// For "  12.345 window Wnd_Mail shown" the search lands on the blank at 8 and the next one at 15,
// giving "window". A stamp with nothing after it gives an empty kind.
std::string_view LineKind(std::string_view line) {
  // The time stamp, a blank, the kind, a blank.
  std::size_t at = line.find_first_not_of(' ');
  at = at == std::string_view::npos ? line.size() : line.find(' ', at);
  if (at == std::string_view::npos) return {};
  const std::size_t end = std::min(line.find(' ', at + 1), line.size());
  return line.substr(at + 1, end - at - 1);
}

void TranscriptCounts::Count(std::string_view line) {
  // The kind is a view into line itself, which lets the pointer difference below give its offset.
  const std::string_view kind = LineKind(line);
  if (kind == "send") {
    ++requestsSent;
    return;
  }
  if (kind != "window" && kind != "box") return;
  // What follows the window's name: "shown" for a window, nothing or its texts for a box.
  std::string_view rest = line.substr(static_cast<std::size_t>(kind.data() - line.data()) + kind.size());
  if (!rest.empty()) rest.remove_prefix(1);
  const std::size_t blank = rest.find(' ');
  std::string_view after = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
  std::string_view name = rest.substr(0, blank);
  if (kind == "window") {
    // Other window events, such as a line that does not say "shown", are not counted.
    if (after == "shown" || after.rfind("shown:", 0) == 0) ++windowsOpened;
  } else if (!name.empty() && (name.back() == ':' || after.empty())) {
    ++windowsOpened;
  }
}

std::string SummaryText(long long frames, double seconds, const TranscriptCounts& counts,
                        long long warnings) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", seconds);
  return std::to_string(frames) + " frames, " + buf + " s, " + std::to_string(counts.windowsOpened) +
         " windows opened, " + std::to_string(counts.requestsSent) + " requests sent, " +
         std::to_string(warnings) + " warnings";
}

bool TranscriptOutput::Open(const std::string& target, std::vector<std::string> kinds, std::string& error) {
  // No hooks are set in this case, so out_ stays null and WriteSummary does nothing.
  if (target.empty()) return true;
  if (target == "-") {
    out_ = stdout;
  } else {
    file_ = std::fopen(target.c_str(), "w");
    if (!file_) {
      error = "cannot write the transcript to '" + target + "'";
      return false;
    }
    out_ = file_;
  }
  kinds_ = std::move(kinds);
  Log::SetObserver([this](const LogEntry& e) {
    if (e.level >= LogLevel::Warning) ++warnings_;
  });
  Transcript::SetSink([this](const std::string& line) {
    // Counted before the filter, so the summary covers kinds that are not written.
    counts_.Count(line);
    if (!Keeps(LineKind(line))) return;
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    // Flushed line by line, so what was written so far is not left in the buffer if the run ends
    // abruptly.
    std::fflush(out_);
  });
  return true;
}

bool TranscriptOutput::Keeps(std::string_view kind) const {
  if (kinds_.empty() || kind == "error" || kind == "summary") return true;
  return std::find(kinds_.begin(), kinds_.end(), kind) != kinds_.end();
}

void TranscriptOutput::WriteSummary(long long frames, double seconds) {
  if (!out_) return;
  Transcript::Emit("summary", SummaryText(frames, seconds, counts_, warnings_.load()));
}

TranscriptOutput::~TranscriptOutput() {
  // The hooks go before the file closes, since the sink writes to out_. Standard output is not
  // closed, because file_ is null then.
  Transcript::SetSink(nullptr);
  if (out_) Log::SetObserver({});
  if (file_) std::fclose(file_);
}

}  // namespace qv::app
