#pragma once
// Reading the game's own sources as text, for the sweeps that check what the code names (methods
// called by name, object paths looked up) against what is registered and shipped: comments taken
// out, string literals read, the arguments of a call split, and the call sites of a name found.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/build_paths.h"

namespace testsupport::scan {

inline bool IsIdent(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Skips a string or character literal starting at s[i] (a quote); returns the index after it and
// appends its text (for a string) to `text`.
inline std::size_t SkipLiteral(const std::string& s, std::size_t i, std::string* text) {
  const char q = s[i++];
  // A raw string R"(...)": no escapes.
  if (q == '"' && i >= 2 && s[i - 2] == 'R') {
    const std::size_t open = s.find('(', i);
    const std::string close = ")" + s.substr(i, open - i) + "\"";
    const std::size_t end = s.find(close, open);
    if (text) *text += s.substr(open + 1, end - open - 1);
    return end == std::string::npos ? s.size() : end + close.size();
  }
  while (i < s.size() && s[i] != q) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      if (text) *text += s[i + 1];
      i += 2;
      continue;
    }
    if (text) *text += s[i];
    ++i;
  }
  return i + 1;
}

// The source without comments (literals kept, line breaks kept), so a commented call is not read.
inline std::string StripComments(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t end = s.find("*/", i + 2);
      for (std::size_t k = i; k < std::min(end, s.size()); ++k)
        if (s[k] == '\n') out += '\n';
      i = end == std::string::npos ? s.size() : end + 2;
    } else if (s[i] == '"' ||
               (s[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))))) {
      const std::size_t end = SkipLiteral(s, i, nullptr);
      out.append(s, i, end - i);
      i = end;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The arguments of the call whose '(' is at s[open]: each argument's text and its string literals
// ("()" gives one empty argument); `close` gets the index of the closing ')'.
struct Argument {
  std::string text;
  std::vector<std::string> literals;
};
inline std::vector<Argument> Arguments(const std::string& s, std::size_t open, std::size_t* close = nullptr) {
  std::vector<Argument> args(1);
  int depth = 0;
  std::size_t i = open + 1;
  for (; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      std::string lit;
      const std::size_t end = SkipLiteral(s, i, c == '"' ? &lit : nullptr);
      args.back().text.append(s, i, end - i);
      if (c == '"') args.back().literals.push_back(lit);
      i = end;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.emplace_back();
    } else {
      args.back().text += c;
    }
    ++i;
  }
  if (close) *close = i;
  for (Argument& a : args) {
    const std::size_t b = a.text.find_first_not_of(" \n\t");
    const std::size_t e = a.text.find_last_not_of(" \n\t");
    a.text = b == std::string::npos ? std::string() : a.text.substr(b, e - b + 1);
  }
  return args;
}

// One call of a name: where the name starts, where its '(' is, and its arguments. Template
// arguments between the name and the '(' ("Bind<qv::Text>(") are skipped.
struct Call {
  std::size_t at = 0;
  std::size_t open = 0;
  std::vector<Argument> args;
};
inline std::vector<Call> CallsOf(const std::string& s, std::string_view name) {
  std::vector<Call> out;
  for (std::size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + 1)) {
    const std::size_t end = at + name.size();
    if (at > 0 && IsIdent(s[at - 1])) continue;
    if (end < s.size() && IsIdent(s[end])) continue;
    std::size_t open = end;
    while (open < s.size() && std::isspace(static_cast<unsigned char>(s[open]))) ++open;
    if (open < s.size() && s[open] == '<') {
      int depth = 0;
      for (; open < s.size(); ++open) {
        if (s[open] == '<') ++depth;
        if (s[open] == '>' && --depth == 0) break;
        if (s[open] == ';' || s[open] == '{' || s[open] == ')') break;
      }
      if (open >= s.size() || s[open] != '>') continue;
      ++open;
    }
    if (open >= s.size() || s[open] != '(') continue;
    out.push_back({at, open, Arguments(s, open)});
  }
  return out;
}

inline int LineOf(const std::string& s, std::size_t at) {
  return 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
}

// The game's code folders, lowest last, and each source below them (path relative to the
// checkout, text without comments).
inline const std::vector<std::string>& CodeFolders() {
  static const std::vector<std::string> folders = {"app", "launch", "modes",     "growth_social", "items",
                                                   "hud", "world",  "character", "settings",      "screen",
                                                   "net", "core",   "platform"};
  return folders;
}
struct Source {
  std::string file;  // "items/inventory/ui_item_inven.cpp"
  std::string raw;
  std::string text;  // comments taken out
};
inline std::vector<Source> ReadSources() {
  namespace fs = std::filesystem;
  std::vector<Source> out;
  const fs::path root = QV_SOURCE_DIR;
  for (const std::string& folder : CodeFolders()) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      out.push_back(
          {fs::relative(entry.path(), root).generic_string(), text.str(), StripComments(text.str())});
    }
  }
  std::sort(out.begin(), out.end(), [](const Source& a, const Source& b) { return a.file < b.file; });
  return out;
}

}  // namespace testsupport::scan
