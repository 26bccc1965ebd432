/*
 * Converts documents to compact text and text back to documents. Writing is one recursive walk
 * that appends to a single string, and it replaces what it cannot express with null rather than
 * failing. Parsing goes to the project's own reader for ordinary depth limits and to the library's
 * parser for very deep ones, with a separate bracket count to enforce the limit or explain a
 * refusal. A round trip is not exact, since empty containers come back as null.
 */
#include "engine/json/wire.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/json/text_reader.h"
#include "engine/log.h"
#include "engine/text/utf.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// Deeper than this the value did not come from a builder; write null rather than recurse on.
constexpr int kMaxWriteDepth = 512;
// The deepest limit the reader takes (one call a level).
constexpr int kMaxReaderDepth = 1024;

void WriteString(std::string_view text, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  // Declared outside the branch because text may be pointed at it and is used until the end of the
  // function.
  std::string sanitized;
  if (!IsValidUtf8(text)) {
    sanitized = Utf8Sanitize(text);
    text = sanitized;
  }
  out.push_back('"');
  // start marks the first byte not yet copied, so plain stretches are appended whole. For a"b the
  // quote at index 1 flushes a, moves start to 2 and writes the escape; the append after the loop
  // adds b.
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
        break;
    }
  }
  out.append(text.data() + start, text.size() - start);
  out.push_back('"');
}

void WriteDouble(double v, std::string& out) {
  if (!std::isfinite(v)) {
    Log::Warning("json: a non-finite number was written as null");
    out += "null";
    return;
  }
  char buf[64];
  // Fifteen digits hide binary rounding noise, so 0.1 + 0.2 is written as 0.3, but a double that
  // needs 17 digits does not come back exactly. 1.0 is written as 1 and is read back as an
  // integer.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  out.append(buf, r.ptr);
}

template <typename T>
void WriteInteger(T v, std::string& out) {
  // The longest results, the int64 minimum and the uint64 maximum, take 20 characters each, so the
  // conversion cannot run out of room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Write(const Json& v, std::string& out, int depth) {
  // Checked for scalars as well as containers; the text stays well formed because null takes the
  // place of the whole value.
  if (depth > kMaxWriteDepth) {
    Log::Warning("json: value nested too deep, written as null");
    out += "null";
    return;
  }
  switch (v.type()) {
    case Json::value_t::object: {
      const auto& members = v.get_ref<const Json::object_t&>();
      if (members.empty()) {
        out += "null";
        return;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [key, member] : members) {
        if (!first) out.push_back(',');
        first = false;
        WriteString(key, out);
        out.push_back(':');
        Write(member, out, depth + 1);
      }
      out.push_back('}');
      return;
    }
    case Json::value_t::array: {
      const auto& items = v.get_ref<const Json::array_t&>();
      if (items.empty()) {
        out += "null";
        return;
      }
      out.push_back('[');
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out.push_back(',');
        Write(items[i], out, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::string:
      WriteString(v.get_ref<const std::string&>(), out);
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    case Json::value_t::number_integer:
      WriteInteger(v.get<std::int64_t>(), out);
      return;
    case Json::value_t::number_unsigned:
      WriteInteger(v.get<std::uint64_t>(), out);
      return;
    case Json::value_t::number_float:
      WriteDouble(v.get<double>(), out);
      return;
    case Json::value_t::binary:
      Log::Warning("json: binary value written as null");
      out += "null";
      return;
    case Json::value_t::null:
    case Json::value_t::discarded:
      out += "null";
      return;
  }
  // Each case above returns, so this is reached only with a type outside the enumeration.
  out += "null";
}

// Nesting depth of objects and arrays, skipping strings; stops early once past the limit.
bool WithinDepth(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Steps over the escaped character, so that \" does not end the string and brackets after
        // it are not counted by mistake.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > maxDepth) return false;
    } else if (c == '}' || c == ']') {
      // Brackets are not matched by kind, and stray closers can take the count below zero. That is
      // enough for a depth limit, as judging the syntax is left to the parser.
      --depth;
    }
  }
  return true;
}

}  // namespace

// Adds after whatever out already holds and does not clear it.
void WireWriteAppend(const nlohmann::ordered_json& value, std::string& out) {
  Write(value, out, 0);
}

std::string WireWrite(const nlohmann::ordered_json& value) {
  std::string out;
  Write(value, out, 0);
  return out;
}

std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, int maxDepth, std::string* error) {
  try {
    Json value;
    if (maxDepth > kMaxReaderDepth) {
      // The reader recurses once a level; so deep a limit goes to the library's own parser.
      if (!WithinDepth(text, maxDepth)) {
        if (error) *error = "nested deeper than " + std::to_string(maxDepth);
        return std::nullopt;
      }
      // With exceptions off, a syntax error gives a discarded value, which has to be told apart
      // from a parsed null.
      value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
      if (!value.is_discarded()) return value;
      if (error) *error = "not valid JSON";
      return std::nullopt;
    }
    // The reader enforces the depth itself, so accepted text is scanned once and the bracket count
    // runs only to choose the message. "[[1" with maxDepth 1 is reported as too deep, although it
    // is also unclosed.
    if (json_text::Read(text, maxDepth, value)) return value;
    // A text the reader refuses is too deep exactly when the depth count says so.
    if (!WithinDepth(text, maxDepth)) {
      if (error) *error = "nested deeper than " + std::to_string(maxDepth);
    } else if (error) {
      *error = "not valid JSON";
    }
    return std::nullopt;
  } catch (const std::exception& e) {  // allocation failure and the like; never let it out
    if (error) *error = e.what();
    return std::nullopt;
  }
}

}  // namespace qv
