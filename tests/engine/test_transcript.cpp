#include <gtest/gtest.h>

#include <string>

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

}  // namespace
