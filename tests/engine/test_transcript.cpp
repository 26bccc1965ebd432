#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/transcript.h"
#include "engine/world.h"

using namespace qv;

namespace {

// The line without its time stamp.
std::string LastLine() {
  auto lines = Transcript::Lines();
  if (lines.empty()) return "";
  const std::string& line = lines.back();
  auto space = line.find_first_not_of(' ');
  space = line.find(' ', space);
  return space == std::string::npos ? line : line.substr(space + 1);
}

TEST(TranscriptTest, ControlCharactersAreWrittenSoOneEventStaysOneLine) {
  World world;
  struct Case {
    std::string text;
    std::string line;
  } cases[] = {
      {"plain text", "chat plain text"},
      {"a\nb", "chat a\\nb"},
      {"a\r\nb", "chat a\\r\\nb"},
      {std::string("t\tz\x01") + '\0' + "y", "chat t\\u0009z\\u0001\\u0000y"},
      {"del\x7F", "chat del\\u007F"},
      {"\xEC\x95\x88\xEB\x85\x95 \\ \"", "chat \xEC\x95\x88\xEB\x85\x95 \\ \""},
  };
  for (const Case& c : cases) {
    Transcript::Emit("chat", c.text);
    EXPECT_EQ(LastLine(), c.line) << c.line;
  }
  Transcript::Clear();
}

// What the server sends may be long: the lines and entries kept in memory stay within their byte
// budgets whatever they carry, the newest always kept.
TEST(TranscriptTest, LongLinesKeepTheMemoryOfTheTranscriptAndTheLogBounded) {
  World world;
  Transcript::Clear();
  Log::Clear();
  const std::string megabyte(std::size_t{1} << 20, 'x');
  for (int i = 0; i < 40; ++i) {
    Transcript::Emit("recv", megabyte + std::to_string(i));
    Log::Debug(megabyte + std::to_string(i));
  }
  std::size_t lines = 0;
  for (const std::string& line : Transcript::Lines()) lines += line.size();
  EXPECT_LE(lines, Transcript::kKeepBytes);
  EXPECT_NE(Transcript::Lines().back().find(megabyte + "39"), std::string::npos);
  std::size_t entries = 0;
  for (const LogEntry& e : Log::Entries()) entries += e.text.size();
  EXPECT_LE(entries, Log::kKeepBytes);
  EXPECT_EQ(Log::Entries().back().text, megabyte + "39");
  // A line longer than the whole budget is still kept, alone.
  Transcript::Emit("recv", std::string(Transcript::kKeepBytes + 1, 'y'));
  EXPECT_EQ(Transcript::Lines().size(), 1u);
  // Short lines go by count as before.
  Transcript::Clear();
  for (std::size_t i = 0; i < Transcript::kKeepLines + 10; ++i) Transcript::Emit("n", std::to_string(i));
  EXPECT_EQ(Transcript::Lines().size(), Transcript::kKeepLines);
  Transcript::Clear();
  Log::Clear();
}

}  // namespace
