// The receive path byte by byte, without sockets: every way a stream can be cut into reads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "net/line_framer.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::net::LineFramer;

// What one run of Feed leaves behind. messages and lines grow together, one entry each per sink
// call, so index i in both belongs to the same line. afterRead has one entry per read actually
// fed, so it can be shorter than the list of reads when a bad status ends the run.
struct Outcome {
  std::vector<Json> messages;
  std::vector<std::string> lines;      // the text each message was parsed from
  std::vector<std::size_t> afterRead;  // messages queued after each read
  LineFramer::Status status = LineFramer::Status::Ok;
};

// One framer takes all the reads, so that an unfinished line carries over from one read to the
// next. The loop ends at the first status other than Ok, and that is the status the caller sees.
Outcome Feed(const std::vector<std::string>& reads) {
  LineFramer framer;
  Outcome run;
  for (const auto& r : reads) {
    run.status = framer.Feed(r.data(), r.size(), [&](Json&& m, std::string_view line) {
      run.messages.push_back(std::move(m));
      // The framer ends with this function, so the view is copied into a string that the caller
      // can still compare.
      run.lines.emplace_back(line);
      return true;
    });
    run.afterRead.push_back(run.messages.size());
    if (run.status != LineFramer::Status::Ok) break;
  }
  return run;
}

const std::string kA = R"({"type":"a","data":{"n":1}})";
const std::string kB = R"({"type":"b","data":null})";

// afterRead holds running totals, not counts per read: {0, 0, 1} means that three reads went in
// and only the third completed a line.
struct Case {
  const char* name;
  std::vector<std::string> reads;
  std::vector<std::size_t> afterRead;
  std::vector<std::string> types;
};

TEST(LineFramer, CutsLinesWhereverTheReadsEnd) {
  const std::string big = R"({"type":"c","data":{"t":")" + std::string(3000, 'z') + R"("}})";
  const std::vector<Case> cases = {
      {"two lines in one read", {kA + "\r\n" + kB + "\r\n"}, {2}, {"a", "b"}},
      {"one line over three reads",
       {kA.substr(0, 5), kA.substr(5, 10), kA.substr(15) + "\r\n"},
       {0, 0, 1},
       {"a"}},
      {"line feed alone", {kA + "\n" + kB + "\n"}, {2}, {"a", "b"}},
      {"empty lines skipped", {"\r\n\r\n" + kA + "\r\n\r\n\r\n"}, {1}, {"a"}},
      {"carriage return alone splits too", {kA + "\r" + kB + "\n"}, {2}, {"a", "b"}},
      {"line end split between reads", {kA + "\r", "\n" + kB + "\r\n"}, {0, 2}, {"a", "b"}},
      {"text after the last line feed waits",
       {kA + "\r\n" + kB.substr(0, 7), kB.substr(7) + "\n"},
       {1, 2},
       {"a", "b"}},
      {"a trailing carriage return waits for its line feed", {kA + "\r"}, {0}, {}},
      {"a long line over many reads",
       {big.substr(0, 1024), big.substr(1024, 1024), big.substr(2048) + "\r\n"},
       {0, 0, 1},
       {"c"}},
      {"ten lines in one read, in order",
       {[] {
         std::string s;
         for (int i = 0; i < 10; ++i) s += R"({"type":"t)" + std::to_string(i) + R"("})" + "\r\n";
         return s;
       }()},
       {10},
       {"t0", "t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome run = Feed(c.reads);
    EXPECT_EQ(run.afterRead, c.afterRead);
    // The loop below indexes messages by the length of types, so a shorter run has to stop here.
    ASSERT_EQ(run.messages.size(), c.types.size());
    for (std::size_t i = 0; i < c.types.size(); ++i) EXPECT_EQ(run.messages[i]["type"], c.types[i]);
  }
}

TEST(LineFramer, KoreanTextSplitInsideACharacterArrivesIntact) {
  // "안녕하세요" is 15 bytes of three-byte characters; cut every possible way.
  const std::string text = "\xEC\x95\x88\xEB\x85\x95\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94";
  const std::string line = R"({"type":"chat","data":{"message":")" + text + R"("}})" + "\r\n";
  // The cuts run from 1 to size - 1, so neither read is empty. The last one falls between the
  // carriage return and the line feed, which must still give one message.
  for (std::size_t cut = 1; cut < line.size(); ++cut) {
    Outcome run = Feed({line.substr(0, cut), line.substr(cut)});
    ASSERT_EQ(run.messages.size(), 1u) << cut;
    EXPECT_EQ(run.messages[0]["data"]["message"], text) << cut;
  }
}

TEST(LineFramer, InvalidBytesBecomeReplacementCharacters) {
  Outcome run = Feed({std::string(R"({"type":"chat","data":{"m":"a)") + "\xFF" + R"(b"}})" + "\n"});
  ASSERT_EQ(run.messages.size(), 1u);
  // The expected text is two literals because a hex escape takes in every hex digit after it and
  // would swallow the b. EF BF BD is U+FFFD in UTF-8, here one for the one bad byte.
  EXPECT_EQ(run.messages[0]["data"]["m"],
            "a\xEF\xBF\xBD"
            "b");
}

TEST(LineFramer, LinesThatAreNoObjectsAreDroppedAndTheStreamGoesOn) {
  qv::Log::Clear();
  // The enclosing object is a level too: 64 nested lists make 65 levels and 63 make 64.
  const std::string deep65 = R"({"type":"d","data":)" + std::string(64, '[') + std::string(64, ']') + "}";
  const std::string deep64 = R"({"type":"d","data":)" + std::string(63, '[') + std::string(63, ']') + "}";
  Outcome run = Feed({"not json\r\n[1,2]\r\n\"text\"\r\n" + deep65 + "\r\n" + deep64 +
                      "\r\n{\"type\":\"x\"\r\n" + kA + "\r\n"});
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[0]["type"], "d");  // 64 levels parse
  EXPECT_EQ(run.messages[1]["type"], "a");
  // One warning per dropped line: the bare words, the list, the quoted text, the 65-level object
  // and the object without its closing brace.
  EXPECT_EQ(qv::Log::Count("not a JSON object", qv::LogLevel::Warning), 5u);
}

TEST(LineFramer, AnUnterminatedLineOverOneMebibyteBreaksTheLink) {
  qv::Log::Clear();
  const std::string chunk(64 * 1024, 'x');
  // Sixteen chunks come to 1024 KiB, so the seventeenth is the one that takes the unfinished line
  // over one mebibyte.
  std::vector<std::string> reads(17, chunk);  // 1088 KiB, no line feed
  Outcome run = Feed(reads);
  EXPECT_EQ(run.status, LineFramer::Status::LineTooLong);
  EXPECT_TRUE(qv::Log::Contains("1 MiB", qv::LogLevel::Warning));

  // Exactly at the limit is still a line.
  LineFramer framer;
  const std::string head = R"({"type":"a","data":")";
  // Head, filler and the two closing characters come to kMaxPendingBytes - 1, and the line feed
  // sent on its own below brings the bytes fed to exactly the limit.
  std::string line = head + std::string(LineFramer::kMaxPendingBytes - head.size() - 3, 'y') + "\"}";
  std::size_t got = 0;
  auto sink = [&](Json&&, std::string_view) {
    ++got;
    return true;
  };
  EXPECT_EQ(framer.Feed(line.data(), line.size(), sink), LineFramer::Status::Ok);
  EXPECT_EQ(framer.Feed("\n", 1, sink), LineFramer::Status::Ok);
  EXPECT_EQ(got, 1u);
}

TEST(LineFramer, EachMessageComesWithItsLineAsItArrived) {
  const std::string spaced = R"({ "type" : "charlist", "data" : {"characters": [], "n": 1.50} })";
  Outcome run = Feed({spaced.substr(0, 20), spaced.substr(20) + "\r\n" + kA + "\n"});
  ASSERT_EQ(run.messages.size(), 2u);
  // The spacing and the 1.50 would be lost if the line were dumped again from the parsed object.
  // The line end is not part of the text.
  EXPECT_EQ(run.lines, (std::vector<std::string>{spaced, kA}));
}

TEST(LineFramer, ASinkThatStopsDropsTheRestOfTheRead) {
  LineFramer framer;
  const std::string bytes = kA + "\n" + kB + "\n";
  int calls = 0;
  framer.Feed(bytes.data(), bytes.size(), [&](Json&&, std::string_view) {
    ++calls;
    return false;
  });
  // Both lines came in one read. After the sink's false the second is neither delivered nor kept
  // as pending text.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(framer.pending().empty());
}

}  // namespace
