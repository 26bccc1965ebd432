#pragma once
// UTF-8 text helpers. Invalid input never fails: each maximal ill-formed subsequence reads as one U+FFFD,
// so lengths and cuts agree with what Utf8Sanitize would produce.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

bool IsValidUtf8(std::string_view text);
std::string Utf8Sanitize(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);  // a surrogate or > U+10FFFF appends U+FFFD

std::size_t Utf8Length(std::string_view text);   // code points
std::size_t Utf16Length(std::string_view text);  // UTF-16 code units: characters above U+FFFF count 2

std::u16string ToUtf16(std::string_view text);
std::string FromUtf16(std::u16string_view text);  // an unpaired surrogate becomes U+FFFD

// The longest leading part whose UTF-16 length is at most `units`; a character above U+FFFF that
// would not fit whole is left out, never split. The result is valid UTF-8.
std::string Utf16Left(std::string_view text, std::size_t units);
// The characters whose UTF-16 units lie entirely in [start, start + units).
std::string Utf16Substr(std::string_view text, std::size_t start, std::size_t units);

// Decodes a byte stream read in arbitrary chunks. A character split between two chunks is held back and
// completed by the next one; bytes that can never form a character become U+FFFD at once.
class Utf8StreamDecoder {
 public:
  // The text completed by this chunk (valid UTF-8).
  std::string Feed(const char* data, std::size_t size);
  // Same, appended to `out`; lets a caller reuse one buffer.
  void FeedAppend(const char* data, std::size_t size, std::string& out);
  // End of stream: a held-back partial character becomes U+FFFD.
  std::string Flush();
  void Reset() { pendingSize_ = 0; }
  std::size_t PendingBytes() const { return pendingSize_; }

 private:
  unsigned char pending_[4] = {};
  std::size_t pendingSize_ = 0;
};

}  // namespace qv
