// Every method the game calls by name is answered by some registered component type: the literal
// names at the call sites of the code (the engine's calls and the game's wrappers around them), the
// bindings and clip events of the shipped templates and controllers, and the names the code makes at
// run time from tables of its own. A name nobody answers would be dropped in play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/build_paths.h"
#include "engine/component_registry.h"
#include "support/source_scan.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using testsupport::scan::Argument;
using testsupport::scan::Arguments;
using testsupport::scan::IsIdent;
using testsupport::scan::SkipLiteral;
using testsupport::scan::StripComments;

// A function that calls by name, and which of its arguments is the method's name.
struct CallForm {
  std::string_view name;  // "qualifier::Name" forms match only qualified
  int methodArg;
};
constexpr CallForm kForms[] = {
    {"SendMessage", 0},        {"SendMessageUpwards", 0},  {"BroadcastMessage", 0}, {"Invoke", 0},
    {"InvokeRepeating", 0},    {"CancelInvoke", 0},        {"IsInvoking", 0},       {"qv::Send", 1},
    {"qv::SendAt", 1},         {"qv::SendBelow", 2},       {"CallInGame", 1},       {"CallOnObject", 1},
    {"CallWithText", 1},       {"CallOnMainCharacter", 0}, {"CallOnNpcManager", 0}, {"PressButton", 0},
    {"ToManager", 0},          {"ReportToQuests", 0},      {"Forward", 1},          {"ForwardObject", 2},
    {"screen_calls::Call", 1}, {"SendToModels", 0},        {"ShowResult", 1},       {"SendSoulBall", 1},
    {"ShowFilled", 1},
};

// Calls whose method is made at run time: from a wrapper's parameter (its callers' sites are
// scanned), or from a table of the same file whose names the test reads: a field of each row of an
// array (`table` and `field`), or the constants whose names begin with `table` (field -1).
struct Computed {
  std::string_view file;  // "*": any file
  std::string_view argument;
  std::string_view table;  // empty: a parameter passed on
  int field;
};
constexpr Computed kComputed[] = {
    {"*", "method", "", 0},
    {"*", "setter", "", 0},
    {"*", "message", "", 0},
    {"*", "fill", "", 0},
    {"world/game_system.cpp", "entry.method", "kBackList", 2},
    {"world/quest/quest_navigation.cpp", "row.method", "kFocusRows", 5},
    {"character/world_sync_handlers.cpp", "Method", "kOn", -1},
};

struct Site {
  std::string file;
  int line;
  std::string form;
  std::string argument;
  std::vector<std::string> names;
};

std::vector<Site> ScanSource(const std::string& rel, const std::string& raw) {
  const std::string s = StripComments(raw);
  std::vector<Site> out;
  for (const CallForm& form : kForms) {
    const std::string_view name = form.name;
    const std::size_t sep = name.rfind("::");
    const std::string_view bare = sep == std::string_view::npos ? name : name.substr(sep + 2);
    for (std::size_t at = s.find(bare); at != std::string::npos; at = s.find(bare, at + 1)) {
      const std::size_t end = at + bare.size();
      if (at > 0 && IsIdent(s[at - 1])) continue;
      if (end < s.size() && IsIdent(s[end])) continue;
      if (sep != std::string_view::npos) {
        const std::string_view qual = name.substr(0, sep + 2);
        if (at < qual.size() || s.compare(at - qual.size(), qual.size(), qual) != 0) continue;
      } else if (at >= 2 && s.compare(at - 2, 2, "::") == 0) {
        // Only the engine's and the screen's own qualified forms of a bare name.
        if (!(at >= 4 && s.compare(at - 4, 4, "qv::") == 0) &&
            !(at >= 12 && s.compare(at - 12, 12, "qv::screen::") == 0))
          continue;
      }
      std::size_t open = end;
      while (open < s.size() && (s[open] == ' ' || s[open] == '\n')) ++open;
      if (open >= s.size() || s[open] != '(') continue;
      // A declaration or definition ("void Send(std::string_view ...") names types, not a call.
      std::size_t before = at;
      while (before > 0 && (s[before - 1] == ' ' || s[before - 1] == ':' || IsIdent(s[before - 1]))) --before;
      const std::string lead = s.substr(before, at - before);
      if (lead.find("void ") != std::string::npos || lead.find("bool ") != std::string::npos) continue;
      const std::vector<Argument> args = Arguments(s, open);
      if (static_cast<int>(args.size()) <= form.methodArg) continue;
      const Argument& a = args[static_cast<std::size_t>(form.methodArg)];
      Site site{rel, 1 + static_cast<int>(std::count(s.begin(), s.begin() + static_cast<long>(at), '\n')),
                std::string(form.name), a.text, a.literals};
      // A choice "cond ? \"A\" : \"B\"" names its branches, not what its condition compares.
      if (const std::size_t q = a.text.find(" ? "); q != std::string::npos)
        site.names = Arguments("(" + a.text.substr(q + 3) + ")", 0)[0].literals;
      out.push_back(std::move(site));
    }
  }
  return out;
}

std::set<std::string> AnsweredNames() {
  std::set<std::string> names{"SetActive"};  // a template binding's own step on its target object
  for (const auto& type : qv::ComponentRegistry::Types())
    if (type.methods)
      for (const std::string& n : type.methods->Names()) names.insert(n);
  return names;
}

// The names a table of `source` holds (see Computed).
std::vector<std::string> TableNames(const std::string& source, const Computed& c) {
  std::vector<std::string> names;
  const std::string s = StripComments(source);
  if (c.field < 0) {
    const std::string lead = "constexpr char " + std::string(c.table);
    for (std::size_t at = s.find(lead); at != std::string::npos; at = s.find(lead, at + 1)) {
      const std::size_t quote = s.find('"', at);
      std::string lit;
      if (quote != std::string::npos) SkipLiteral(s, quote, &lit);
      names.push_back(lit);
    }
    return names;
  }
  const std::size_t at = s.find(std::string(c.table) + "[] = {");
  if (at == std::string::npos) return names;
  const std::size_t open = s.find('{', at);
  for (const Argument& row : Arguments(s, open)) {
    if (row.text.empty() || row.text.front() != '{') continue;
    const std::vector<Argument> fields = Arguments(row.text, 0);
    if (static_cast<int>(fields.size()) > c.field &&
        !fields[static_cast<std::size_t>(c.field)].literals.empty())
      names.push_back(fields[static_cast<std::size_t>(c.field)].literals.front());
  }
  return names;
}

// The computed site's names, or nullopt when no entry covers it; an entry without a table covers
// it with none of its own.
std::optional<std::vector<std::string>> ComputedNames(const Site& site, const std::string& source) {
  for (const Computed& c : kComputed) {
    if ((c.file != "*" && c.file != site.file) || c.argument != site.argument) continue;
    if (c.table.empty()) return std::vector<std::string>{};
    return TableNames(source, c);
  }
  return std::nullopt;
}

TEST(MethodNames, EveryNameCalledInTheCodeIsAnswered) {
  const std::set<std::string> answered = AnsweredNames();
  ASSERT_GT(answered.size(), 500u);
  std::vector<std::string> unknown, computed;
  std::size_t sites = 0, tableNames = 0;
  for (const testsupport::scan::Source& source : testsupport::scan::ReadSources()) {
    const std::string& text = source.raw;
    for (const Site& site : ScanSource(source.file, text)) {
      ++sites;
      std::vector<std::string> names = site.names;
      if (names.empty()) {
        const auto fromTable = ComputedNames(site, text);
        if (!fromTable) {
          computed.push_back(site.file + ":" + std::to_string(site.line) + " " + site.form + "(" +
                             site.argument + ")");
          continue;
        }
        names = *fromTable;
        tableNames += names.size();
      }
      for (const std::string& n : names)
        if (!answered.count(n))
          unknown.push_back(site.file + ":" + std::to_string(site.line) + " " + site.form + " \"" + n + "\"");
    }
  }
  EXPECT_GT(sites, 380u);      // the code was read: about 400 call sites
  EXPECT_GT(tableNames, 30u);  // the tables above were read
  std::string u, c;
  for (const std::string& s : unknown) u += "\n  " + s;
  for (const std::string& s : computed) c += "\n  " + s;
  EXPECT_TRUE(unknown.empty()) << "called by name, answered by no component type:" << u;
  EXPECT_TRUE(computed.empty()) << "names made at run time that no table check covers:" << c;
}

// The bindings of every shipped template and the clip events of every controller.
TEST(MethodNames, EveryBindingAndClipEventOfTheShippedDataIsAnswered) {
  const std::set<std::string> answered = AnsweredNames();
  std::vector<std::string> unknown;
  std::size_t seen = 0;
  const std::function<void(const Json&, const std::string&)> walk = [&](const Json& j,
                                                                        const std::string& file) {
    if (j.is_object()) {
      if (auto it = j.find("method"); it != j.end() && it->is_string()) {
        ++seen;
        if (!answered.count(it->get<std::string>())) unknown.push_back(file + ": " + it->get<std::string>());
      }
      for (const auto& [k, v] : j.items()) walk(v, file);
    } else if (j.is_array()) {
      for (const Json& v : j) walk(v, file);
    }
  };
  const fs::path data = qv::build_paths::DataDir();
  for (const char* folder : {"bundles", "Resources", "scenes"}) {
    for (const auto& entry : fs::recursive_directory_iterator(data / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      const Json j = Json::parse(in, nullptr, false);
      if (j.is_discarded()) continue;
      walk(j, fs::relative(entry.path(), data).string());
    }
  }
  EXPECT_GT(seen, 100u);
  std::string u;
  for (const std::string& s : unknown) u += "\n  " + s;
  EXPECT_TRUE(unknown.empty()) << "bound or fired by name, answered by no component type:" << u;
}

}  // namespace
