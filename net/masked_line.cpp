#include "net/masked_line.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/json/wire.h"
#include "engine/transcript.h"

namespace qv::net {
namespace {

// Walks JSON text that is already known to parse; every step is bounded by the text all the same.
struct Scanner {
  std::string_view s;
  std::size_t i = 0;

  void Blank() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  }
  bool Take(char c) {
    Blank();
    if (i >= s.size() || s[i] != c) return false;
    ++i;
    return true;
  }
  // A string token; its text between the quotes, and whether it holds an escape.
  bool String(std::string_view* text, bool* escaped) {
    if (i >= s.size() || s[i] != '"') return false;
    const std::size_t start = ++i;
    bool esc = false;
    while (i < s.size()) {
      if (s[i] == '\\') {
        esc = true;
        i += 2;
        continue;
      }
      if (s[i] == '"') {
        if (text) *text = s.substr(start, i - start);
        if (escaped) *escaped = esc;
        ++i;
        return true;
      }
      ++i;
    }
    return false;
  }
  // Steps over one value of any kind.
  bool Value() {
    Blank();
    if (i >= s.size()) return false;
    if (s[i] == '"') return String(nullptr, nullptr);
    if (s[i] == '{' || s[i] == '[') {
      int depth = 0;
      while (i < s.size()) {
        const char c = s[i];
        if (c == '"') {
          if (!String(nullptr, nullptr)) return false;
          continue;
        }
        ++i;
        if (c == '{' || c == '[') {
          ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
          return true;
        }
      }
      return false;
    }
    const std::size_t start = i;
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && s[i] != ' ' && s[i] != '\t' &&
           s[i] != '\r' && s[i] != '\n')
      ++i;
    return i > start;
  }
  // The members of the object here: `each(name)` must step over the member's value. False for an
  // escaped name (it cannot be compared as it stands) or text that is no object.
  template <class Each>
  bool Members(Each&& each) {
    if (!Take('{')) return false;
    if (Take('}')) return true;
    for (;;) {
      Blank();
      std::string_view name;
      bool escaped = false;
      if (!String(&name, &escaped) || escaped || !Take(':')) return false;
      Blank();
      if (!each(name)) return false;
      if (Take(',')) continue;
      return Take('}');
    }
  }
};

}  // namespace

std::optional<std::string> MaskedLine(std::string_view line, std::string_view member) {
  Scanner scan{line};
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const bool read = scan.Members([&](std::string_view name) {
    if (name != "data") return scan.Value();
    scan.Blank();
    if (scan.i < line.size() && line[scan.i] != '{') return scan.Value();  // null or no object
    return scan.Members([&](std::string_view inner) {
      const std::size_t start = scan.i;
      if (!scan.Value()) return false;
      if (inner == member) spans.emplace_back(start, scan.i);
      return true;
    });
  });
  if (!read) return std::nullopt;
  std::string out(line);
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    const auto value = ParseJson(line.substr(it->first, it->second - it->first));
    if (!value) return std::nullopt;
    const std::string text = value->is_string() ? value->get<std::string>() : WireWrite(*value);
    out.replace(it->first, it->second - it->first, WireWrite(nlohmann::ordered_json(Transcript::Mask(text))));
  }
  return out;
}

}  // namespace qv::net
