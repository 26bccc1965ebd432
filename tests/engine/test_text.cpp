// UTF-8 helpers, the stream decoder on the receive path, Base64 and SHA-256.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.h"
#include "engine/text/base64.h"
#include "engine/text/sha256.h"
#include "engine/text/utf.h"

namespace qv {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf, LengthsCountCodePointsAndUtf16Units) {
  struct Case {
    std::string text;
    std::size_t codePoints;
    std::size_t utf16;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"abc", 3, 3},
      {"한국어", 3, 3},
      {"\xF0\x9F\x98\x80", 1, 2},  // U+1F600, one astral character
      {"a\xF0\x9F\x98\x80"
       "b한",
       4, 5},                  // mixed
      {"\xFF", 1, 1},          // an invalid byte reads as one U+FFFD
      {"\xED\x95", 1, 1},      // a cut-off Korean syllable: one U+FFFD
      {"\xE0\x80\x80", 3, 3},  // overlong form: each byte on its own
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8Length(c.text), c.codePoints) << c.text;
    EXPECT_EQ(Utf16Length(c.text), c.utf16) << c.text;
  }
}

TEST(Utf, ValidityAndSanitizeFollowMaximalSubparts) {
  struct Case {
    std::string in;
    std::string sanitized;
  };
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"한글 😀", "한글 😀"},
      {"a\xFF"
       "b",
       "a" + kFffd + "b"},
      {"a\xF0\x9F\x98"
       "b",
       "a" + kFffd + "b"},                                  // truncated 4-byte sequence: one U+FFFD
      {"\xC0\xAF", kFffd + kFffd},                          // overlong "/"
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // UTF-16 surrogate encoded: refused
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // above U+10FFFF
      {"\x80"
       "x",
       kFffd + "x"},  // lone continuation byte
      {"\xF5", kFffd},
      {"x\xEA\xB0", "x" + kFffd},  // ends in the middle of a character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.in), c.in == c.sanitized) << c.in;
    const std::string out = Utf8Sanitize(c.in);
    EXPECT_EQ(out, c.sanitized) << c.in;
    EXPECT_TRUE(IsValidUtf8(out));
  }
}

TEST(Utf, Utf16RoundTripAndLoneSurrogates) {
  const std::string text = "가나 \xF0\x9F\x98\x80 z";
  const std::u16string wide = ToUtf16(text);
  ASSERT_EQ(wide.size(), 7u);
  EXPECT_EQ(wide[3], 0xD83D);
  EXPECT_EQ(wide[4], 0xDE00);
  EXPECT_EQ(FromUtf16(wide), text);

  const char16_t lone[] = {0xD800, u'a', 0xDC00, 0};
  EXPECT_EQ(FromUtf16(lone), kFffd + "a" + kFffd);
  EXPECT_EQ(ToUtf16("a\xFF"), u"a\uFFFD");
}

TEST(Utf, Utf16LeftNeverSplitsAPair) {
  const std::string emoji = "\xF0\x9F\x98\x80";
  const std::string text = "a" + emoji + "b";
  EXPECT_EQ(Utf16Left(text, 0), "");
  EXPECT_EQ(Utf16Left(text, 1), "a");
  EXPECT_EQ(Utf16Left(text, 2), "a");  // the pair does not fit whole
  EXPECT_EQ(Utf16Left(text, 3), "a" + emoji);
  EXPECT_EQ(Utf16Left(text, 99), text);
  EXPECT_EQ(Utf16Left("한국어", 2), "한국");
  EXPECT_EQ(Utf16Left("ab\xFF"
                      "cd",
                      3),
            "ab" + kFffd);  // output is always valid

  EXPECT_EQ(Utf16Substr(text, 1, 2), emoji);
  EXPECT_EQ(Utf16Substr(text, 2, 2), "b");  // starting inside the pair skips it
  EXPECT_EQ(Utf16Substr("한국어", 1, 5), "국어");
}

std::string FeedInPieces(const std::string& bytes, const std::vector<std::size_t>& cuts) {
  Utf8StreamDecoder decoder;
  std::string out;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    out += decoder.Feed(bytes.data() + from, cut - from);
    from = cut;
  }
  out += decoder.Feed(bytes.data() + from, bytes.size() - from);
  out += decoder.Flush();
  return out;
}

TEST(Utf8StreamDecoder, KoreanCharacterSplitAtEveryBytePosition) {
  const std::string text = "A한B";  // "한" is ED 95 9C
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8StreamDecoder decoder;
    const std::string first = decoder.Feed(text.data(), cut);
    EXPECT_TRUE(IsValidUtf8(first));
    EXPECT_EQ(first.find(kFffd), std::string::npos) << "cut " << cut;
    const std::string second = decoder.Feed(text.data() + cut, text.size() - cut);
    EXPECT_EQ(first + second, text) << "cut " << cut;
    EXPECT_EQ(decoder.PendingBytes(), 0u);
  }
  // One byte per read, as a slow link would deliver it.
  std::vector<std::size_t> every;
  for (std::size_t i = 1; i < text.size(); ++i) every.push_back(i);
  EXPECT_EQ(FeedInPieces(text, every), text);
}

TEST(Utf8StreamDecoder, AnySplitGivesTheSameTextAsDecodingAtOnce) {
  // Valid characters of every length mixed with invalid bytes and truncated sequences.
  const std::string bytes =
      "a\xC3\xA9\xED\x95\x9C\xF0\x9F\x98\x80"  // é 한 😀
      "\xFF\xE0\x80\xED\xA0\x80\xF0\x9F\x98"   // invalid, overlong, surrogate, truncated
      "z\xC2"                                  // cut at the end of the stream
      ;
  const std::string expected = Utf8Sanitize(bytes);
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    for (std::size_t j = i; j <= bytes.size(); ++j) {
      EXPECT_EQ(FeedInPieces(bytes, {i, j}), expected) << "cuts " << i << "," << j;
    }
  }
}

TEST(Utf8StreamDecoder, InvalidBytesAreReplacedAtOnceAndPartialOnesWait) {
  Utf8StreamDecoder decoder;
  EXPECT_EQ(decoder.Feed("\xFF", 1), kFffd);  // can never become a character: no waiting
  EXPECT_EQ(decoder.Feed("\xED\x95", 2), "");
  EXPECT_EQ(decoder.PendingBytes(), 2u);
  EXPECT_EQ(decoder.Feed("A", 1), kFffd + "A");  // the awaited continuation did not come
  EXPECT_EQ(decoder.Feed("\xEA", 1), "");
  EXPECT_EQ(decoder.Flush(), kFffd);
  EXPECT_EQ(decoder.Flush(), "");
}

TEST(Utf8StreamDecoder, LongKoreanTextInNetworkSizedReads) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += i % 7 == 0 ? "line 한국어 텍스트\r\n" : "가나다라마바사 ";
  Utf8StreamDecoder decoder;
  std::string out;
  for (std::size_t at = 0; at < text.size(); at += 1024) {
    decoder.FeedAppend(text.data() + at, std::min<std::size_t>(1024, text.size() - at), out);
  }
  EXPECT_EQ(out, text);
  EXPECT_EQ(decoder.PendingBytes(), 0u);
}

TEST(Base64, KnownVectorsAndEveryByteRoundTrip) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  for (std::size_t len = 0; len <= all.size(); len += 37) {
    const std::string part = all.substr(0, len);
    EXPECT_EQ(Base64Decode(Base64Encode(part)), part);
  }
}

TEST(Base64, InvalidInputIsRefused) {
  const char* bad[] = {"Zg",     "Zg=",   "Z===",  "=Zg=",     "Zm=v",     "Zg==Zg==",
                       "Zm9v\n", "Zm 9v", " Zm9v", "Zm9v!A==", "Zm9v-_==", "Zm9vYmFy="};
  for (const char* text : bad) EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}

TEST(Sha256, KnownVectors) {
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Sha256, FileIsHashedInBlocks) {
  const auto dir = std::filesystem::temp_directory_path() / ("qv_sha_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = (dir / "big.bin").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << std::string(200000, 'a');  // larger than one read block
  }
  EXPECT_EQ(Sha256FileHex(path), "2287d207f24a941ff3b56c04c8a25ad56b63e3023207b3bb5b4ac0c9869d74be");

  Log::Clear();
  EXPECT_FALSE(Sha256FileHex((dir / "missing.bin").string()).has_value());
  EXPECT_FALSE(Sha256FileHex(dir.string()).has_value());  // a folder cannot be read as a file
  EXPECT_EQ(Log::Count("sha256", LogLevel::Warning), 2u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
