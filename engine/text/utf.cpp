#include "engine/text/utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv {
namespace {

// Decodes one sequence at p (avail > 0 bytes).
//  > 0: a valid sequence of that many bytes, *cp set;
//  < 0: -k, the first k bytes are a maximal ill-formed subpart (one U+FFFD);
//  = 0: a valid but unfinished prefix that runs to the end of the input.
int DecodeOne(const unsigned char* p, std::size_t avail, char32_t* cp) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  int len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  char32_t value = 0;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
    if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    if (static_cast<std::size_t>(i) >= avail) return 0;
    const unsigned char b = p[i];
    const unsigned char l = i == 1 ? lo : 0x80;
    const unsigned char h = i == 1 ? hi : 0xBF;
    if (b < l || b > h) return -i;
    value = (value << 6) | (b & 0x3F);
  }
  *cp = value;
  return len;
}

// Like DecodeOne, but an unfinished sequence at the end of the text is ill-formed as a whole.
int DecodeFinal(const unsigned char* p, std::size_t avail, char32_t* cp) {
  const int r = DecodeOne(p, avail, cp);
  return r == 0 ? -static_cast<int>(avail) : r;
}

std::size_t AsciiRun(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  // Eight bytes at a time; most wire text is ASCII.
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Calls fn(codePoint, bytes, length) for every character; ill-formed parts give (U+FFFD, nullptr, k).
template <typename Fn>
void ForEachChar(std::string_view text, Fn&& fn) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    char32_t cp = 0;
    const int r = DecodeFinal(p + i, n - i, &cp);
    if (r > 0) {
      if (!fn(cp, text.data() + i, static_cast<std::size_t>(r))) return;
      i += static_cast<std::size_t>(r);
    } else {
      if (!fn(U'\xFFFD', nullptr, static_cast<std::size_t>(-r))) return;
      i += static_cast<std::size_t>(-r);
    }
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    i += AsciiRun(p + i, n - i);
    if (i >= n) break;
    char32_t cp = 0;
    const int r = DecodeOne(p + i, n - i, &cp);
    if (r <= 0) return false;
    i += static_cast<std::size_t>(r);
  }
  return true;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Utf8Sanitize(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  ForEachChar(text, [&](char32_t, const char* bytes, std::size_t len) {
    if (bytes) {
      out.append(bytes, len);
    } else {
      out.append(kReplacementChar);
    }
    return true;
  });
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  ForEachChar(text, [&](char32_t, const char*, std::size_t) {
    ++count;
    return true;
  });
  return count;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  ForEachChar(text, [&](char32_t cp, const char*, std::size_t) {
    units += cp >= 0x10000 ? 2 : 1;
    return true;
  });
  return units;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  ForEachChar(text, [&](char32_t cp, const char*, std::size_t) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    return true;
  });
  return out;
}

std::string FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else {
      AppendUtf8(out, u);  // a lone surrogate turns into U+FFFD here
    }
  }
  return out;
}

std::string Utf16Substr(std::string_view text, std::size_t start, std::size_t units) {
  const std::size_t end = units > SIZE_MAX - start ? SIZE_MAX : start + units;
  std::string out;
  std::size_t pos = 0;
  ForEachChar(text, [&](char32_t cp, const char* bytes, std::size_t len) {
    const std::size_t width = cp >= 0x10000 ? 2 : 1;
    if (pos + width > end) return false;
    if (pos >= start) {
      if (bytes) {
        out.append(bytes, len);
      } else {
        out.append(kReplacementChar);
      }
    }
    pos += width;
    return true;
  });
  return out;
}

std::string Utf16Left(std::string_view text, std::size_t units) {
  return Utf16Substr(text, 0, units);
}

void Utf8StreamDecoder::FeedAppend(const char* data, std::size_t size, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  std::size_t i = 0;
  out.reserve(out.size() + size + pendingSize_ + kReplacementChar.size());

  // Finish a character held back from the previous chunk.
  while (pendingSize_ > 0 && i < size) {
    unsigned char buf[4];
    std::memcpy(buf, pending_, pendingSize_);
    const std::size_t take = std::min<std::size_t>(4 - pendingSize_, size - i);
    std::memcpy(buf + pendingSize_, p + i, take);
    char32_t cp = 0;
    const int r = DecodeOne(buf, pendingSize_ + take, &cp);
    if (r == 0) {  // still unfinished: this whole chunk was part of it
      std::memcpy(pending_ + pendingSize_, p + i, take);
      pendingSize_ += take;
      return;
    }
    const std::size_t used = static_cast<std::size_t>(r > 0 ? r : -r);
    if (r > 0) {
      out.append(reinterpret_cast<const char*>(buf), used);
    } else {
      out.append(kReplacementChar);
    }
    // The held-back bytes were a valid prefix, so the break (if any) lies at or after them.
    i += used - pendingSize_;
    pendingSize_ = 0;
  }

  while (i < size) {
    const std::size_t run = AsciiRun(p + i, size - i);
    if (run > 0) {
      out.append(data + i, run);
      i += run;
      if (i >= size) break;
    }
    char32_t cp = 0;
    const int r = DecodeOne(p + i, size - i, &cp);
    if (r > 0) {
      out.append(data + i, static_cast<std::size_t>(r));
      i += static_cast<std::size_t>(r);
    } else if (r < 0) {
      out.append(kReplacementChar);
      i += static_cast<std::size_t>(-r);
    } else {
      pendingSize_ = size - i;  // at most 3 bytes: a longer prefix would have been decided
      std::memcpy(pending_, p + i, pendingSize_);
      break;
    }
  }
}

std::string Utf8StreamDecoder::Feed(const char* data, std::size_t size) {
  std::string out;
  FeedAppend(data, size, out);
  return out;
}

std::string Utf8StreamDecoder::Flush() {
  if (pendingSize_ == 0) return {};
  pendingSize_ = 0;
  return std::string(kReplacementChar);
}

}  // namespace qv
