// Every object path the code looks up with a literal is there in the shipped templates and scenes
// (nested templates expanded): a path a component looks up below its own object exists below every
// shipped object that carries the component; a path below the in-game canvas exists below it or
// below a window that opens there; any other path exists somewhere. Objects the code makes and
// names itself may hold what any template holds. Paths that may rightly be absent are on one list,
// each with why.
//
// The call forms are found, not listed: the engine's look-ups (FindChild, FindDeep, FindRelative,
// Object::Find, a window's Bind, InGame, CallInGame, SendBelow) and every function of the code that
// passes a parameter of its own on to one of them as the path, or as a part of it (a prefix and a
// literal), until no new form turns up. A path argument is read as its literals, a parameter of the
// calling form, a constant, a loop over a list of literals, a local name set from literals, or a
// function that only joins its arguments; anything else is a "*" that matches any run of characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/build_paths.h"
#include "support/allowed_drops.h"
#include "support/source_scan.h"

namespace {

namespace fs = std::filesystem;
namespace scan = testsupport::scan;
using Json = nlohmann::ordered_json;
using testsupport::GlobMatch;

// ---- What may rightly be absent -------------------------------------------------------------

struct Absent {
  std::string_view file;     // the looking-up source ("*" any)
  std::string_view path;     // the path looked up, '*' any run
  std::string_view carrier;  // for a path below a component's own object: the shipped carriers that
                             // may lack it ("template:object path", '*' any run); empty otherwise
  std::string_view why;
};

// The test matches entries in this order and stops at the first that fits, then records its why
// text as used; at the end an entry whose why was not recorded fails the test. So each why must be
// unique, or a stale entry would hide behind a used one, and an entry wholly covered by an earlier
// one counts as unused.
constexpr Absent kAbsent[] = {
    // Optional parts of a widget that some of its shipped shapes leave out.
    {"items/inventory/ui_item_inven.cpp", "ItemName", "*Btn_InvenItem_Mini*",
     "the small item slot (equipped slots, the auto-equip offer, the costume slots) draws no name; "
     "the name is optional and drawn only in the grids and on drawn cards"},
    {"items/inventory/ui_item_inven.cpp", "Title_Set*", "ui/Prefab/Btn_InvenItem:*",
     "the set mark is optional and drawn only on equipped slots, which are small slots; the large slot "
     "serves the grids and the drawn cards"},
    {"screen/ui_notice_group.cpp", "*", "*Noticetype_Quest|*Noticetype_Normal|*Noticetype_Scroll",
     "each notice type holds only the parts its own show step writes: the zone notice's title, "
     "contents and marks, the reward notice's contents and icon"},
    {"screen/ui_notice_group.cpp", "Message/Title|Icon/Mark_*|Icon/FX", "*Noticetype_Reward",
     "the reward notice has no title and no zone marks; only the zone notice writes them"},
    {"screen/ui_notice_group.cpp", "Icon/Icon", "*Noticetype_Zone",
     "the zone notice's icon holds the raid and alliance marks; the icon picture is the reward notice's"},
    {"character/event_receiver.cpp", "WeaponSocket_R", "npc/*|character/Prefabs/Transform_*",
     "an NPC's or a unit's model holds no weapon: its event receiver has no back bone, so it never "
     "moves a weapon between the sockets"},
    {"hud/wnd_info_guide.cpp", "Get_Point/*|Material/*", "*List_Guide_Recipe_Close*",
     "the closed recipe row is filled by the closed form only; the shop button and the material list "
     "are the open row's (List_Guide_Recipe_Entry)"},
    // Components no template carries: the code adds them, or nothing uses them.
    {"character/character_object.cpp", "Turret|Target", "",
     "Character_Object is added by the code to the character and unit models; the model test holds "
     "their \"Target\" and the tank's \"Turret\""},
    {"character/character_overlays.cpp", "Name", "",
     "Character_UI is added by the code to character models; the model test holds their \"Name\""},
    {"items/shop/ui_shop_item_slot.cpp", "*", "",
     "UI_Shop_Item_Slot is the older shop slot twin that nothing fills; the shop's slots are "
     "UI_Shop_ItemSlot (Btn_Shop_ItemSlot)"},
    // Looked up where it may be missing, with a way on without it.
    {"character/skills/character_skill_mgr.cpp", "TargetDir", "",
     "a skill searches from the model's \"TargetDir\" when it has one, else from the model"},
    {"character/character_overlays.cpp", "CharacterCamera", "",
     "a billboard faces \"CharacterCamera\" when a scene has one, else the main camera"},
    // Named at run time from a number or a record.
    {"*", "ObjectGroup/InventoryChar", "",
     "the equipment window makes its preview model \"InventoryChar\" under \"ObjectGroup\" from its "
     "preview record"},
};

// Takes the text before each bar as a glob and tries them from left to right. With "Turret|Target"
// and the text "Target", the first round fails, remove_prefix leaves "Target", and the second
// round matches; the last alternative has no bar, so find gives npos and substr takes the whole
// rest.
bool AnyOf(std::string_view alternatives, std::string_view text) {
  while (true) {
    const std::size_t bar = alternatives.find('|');
    if (GlobMatch(alternatives.substr(0, bar), text)) return true;
    if (bar == std::string_view::npos) return false;
    alternatives.remove_prefix(bar + 1);
  }
}

// ---- The shipped trees ----------------------------------------------------------------------

struct Node {
  // For a nested template this is the name the referring object gives it, which may differ from
  // the last part of path.
  std::string name;
  // The type strings of the object's components; a set, so a type carried twice is indexed once.
  std::set<std::string> types;
  std::vector<std::unique_ptr<Node>> children;
  std::string file;  // the template or scene that defines it ("ui/Prefab/Btn_InvenItem")
  // Together with file this identifies an object as defined, however many other templates nest it;
  // byType and the carrier patterns of kAbsent both rely on that pair.
  std::string path;  // its path in that file
};

const fs::path& Data() {
  static const fs::path data = qv::build_paths::DataDir();
  return data;
}

// Exceptions are turned off, so a file that cannot be parsed gives a discarded value rather than a
// throw. The scene loop drops such a value with its is_object check.
Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in, nullptr, false);
}

// A nested template reference: a full name, a path in the same bundle or a built-in resource.
std::optional<std::pair<fs::path, std::string>> Resolve(std::string ref, const std::string& bundle) {
  // The files are named X.prefab.json, so a reference that ends in ".prefab" loses those 7
  // characters before the full suffix is added below.
  if (ref.size() > 7 && ref.compare(ref.size() - 7, 7, ".prefab") == 0) ref.resize(ref.size() - 7);
  std::vector<std::pair<fs::path, std::string>> candidates;
  // A full name carries its bundle as the first folder after the 12 characters of the prefix:
  // "Assets/Data/ui/Prefab/X" gives the rest "ui/Prefab/X" and the bundle "ui". That bundle is
  // returned too, since references inside the found template are relative to it and not to the
  // bundle that referred to it.
  if (ref.rfind("Assets/Data/", 0) == 0) {
    const std::string rest = ref.substr(12);
    const std::size_t slash = rest.find('/');
    candidates.push_back({Data() / "bundles" / rest, rest.substr(0, slash)});
  } else {
    // The referring bundle is tried before Resources, so a template of the same relative path in
    // the bundle wins. Templates under Resources are built with an empty bundle and look only in
    // Resources.
    if (!bundle.empty()) candidates.push_back({Data() / "bundles" / bundle / ref, bundle});
    candidates.push_back({Data() / "Resources" / ref, ""});
  }
  for (const auto& [base, b] : candidates)
    if (fs::exists(base.string() + ".prefab.json"))
      return std::make_pair(fs::path(base.string() + ".prefab.json"), b);
  // Build turns this into an object with a name but no types and no children, so paths below it
  // are not found there.
  return std::nullopt;
}

// Makes the short key used for templates, Node::file and the carrier patterns:
// "bundles/ui/Prefab/X.prefab.json" becomes "ui/Prefab/X", while a file under Resources keeps its
// "Resources/" prefix.
std::string FileKey(const fs::path& file) {
  std::string rel = fs::relative(file, Data()).generic_string();
  if (rel.rfind("bundles/", 0) == 0) rel = rel.substr(8);
  // The longer ending has to come first; with ".json" first, the key would keep a ".prefab" at its
  // end.
  for (const char* ext : {".prefab.json", ".json"})
    if (rel.size() > std::strlen(ext) &&
        rel.compare(rel.size() - std::strlen(ext), std::strlen(ext), ext) == 0)
      return rel.substr(0, rel.size() - std::strlen(ext));
  return rel;
}

// Builds the tree of one object. A reference to a template is replaced by a fresh build of that
// template's file, so each place that nests it owns a full copy of the nodes; a plain object takes
// its name, component types and children from the JSON itself.
std::unique_ptr<Node> Build(const Json& j, const std::string& bundle, const std::string& file,
                            const std::string& parentPath, int depth) {
  if (j.contains("template") && j["template"].is_string()) {
    // depth counts nested templates, not levels of children, which pass it on unchanged. The limit
    // of 16 ends a chain of templates that refer to each other in a circle.
    const auto target = depth < 16 ? Resolve(j["template"].get<std::string>(), bundle) : std::nullopt;
    std::unique_ptr<Node> n;
    if (target) {
      // The parent path starts empty and the file key is the nested template's own, so file and
      // path say where the object is defined and not where it is used.
      n = Build(ReadJson(target->first), target->second, FileKey(target->first), "", depth + 1);
    } else {
      n = std::make_unique<Node>();
      n->file = file;
    }
    // The name is replaced after the build, so only n->name changes: path, here and in the
    // children, still starts with the template's own root name. Look-ups go by name, through
    // Below; carriers are identified by path.
    if (j.contains("name") && j["name"].is_string()) n->name = j["name"].get<std::string>();
    return n;
  }
  auto n = std::make_unique<Node>();
  n->name = j.value("name", "");
  n->file = file;
  n->path = parentPath.empty() ? n->name : parentPath + "/" + n->name;
  if (j.contains("components") && j["components"].is_array())
    for (const Json& c : j["components"])
      if (c.is_object() && c.contains("type") && c["type"].is_string())
        n->types.insert(c["type"].get<std::string>());
  if (j.contains("children") && j["children"].is_array())
    for (const Json& c : j["children"])
      if (c.is_object()) n->children.push_back(Build(c, bundle, file, n->path, depth));
  return n;
}

struct Shipped {
  // Owns the template trees, as sceneRoots owns the scene trees. The raw Node pointers in the
  // other members point into these heap nodes, so they stay valid when the Shipped value itself is
  // moved.
  std::map<std::string, std::unique_ptr<Node>> templates;  // by FileKey
  std::vector<std::unique_ptr<Node>> sceneRoots;
  std::vector<const Node*> roots;
  // Component type to the objects that carry it, one for each file and path that defines such an
  // object.
  std::map<std::string, std::vector<const Node*>> byType;
  std::vector<std::string> fullPaths;  // every object's path from its root
  std::vector<const Node*> hosted;     // windows and panels that open under a canvas
  const Node* inGame = nullptr;
  // The in-game canvas comes first, then the scene roots whose name starts with "Canvas".
  std::vector<const Node*> canvases;
  // Filled by Below on first use and mutable because Below is const. References handed out stay
  // valid as entries are added, since a std::map does not move its elements.
  mutable std::map<const Node*, std::vector<std::string>> below;

  // The paths below n ("A", "A/B", ...).
  const std::vector<std::string>& Below(const Node* n) const {
    // The test asks for the same objects again for a great number of sites, so each subtree is
    // walked once and then read from the cache.
    auto it = below.find(n);
    if (it != below.end()) return it->second;
    std::vector<std::string> out;
    // A std::function, because the lambda calls itself. It lists a parent before its children and
    // leaves out n's own name, so a result compares directly with a path looked up from n.
    const std::function<void(const Node*, const std::string&)> walk = [&](const Node* m,
                                                                          const std::string& at) {
      for (const auto& c : m->children) {
        const std::string p = at.empty() ? c->name : at + "/" + c->name;
        out.push_back(p);
        walk(c.get(), p);
      }
    };
    walk(n, "");
    return below[n] = std::move(out);
  }
};

// Loads and indexes the shipped data on the first call and returns the same object afterwards. The
// order inside matters: templates and scenes are built first, then the lists of roots, hosted
// windows and canvases, and last the index over the finished roots.
const Shipped& TheShipped() {
  static const Shipped shipped = [] {
    Shipped s;
    for (const char* top : {"bundles", "Resources"}) {
      for (const auto& e : fs::recursive_directory_iterator(Data() / top)) {
        const std::string name = e.path().filename().string();
        // The ending ".prefab.json" has 12 characters; files without it are not templates and are
        // skipped.
        if (name.size() < 12 || name.compare(name.size() - 12, 12, ".prefab.json") != 0) continue;
        std::string bundle;
        if (std::string(top) == "bundles")
          bundle = fs::relative(e.path(), Data() / "bundles").begin()->string();
        const std::string key = FileKey(e.path());
        s.templates[key] = Build(ReadJson(e.path()), bundle, key, "", 0);
      }
    }
    // A scene is a file with an "objects" array, each entry of which becomes a root of its own.
    // Relative template references in a scene are resolved in the "ui" bundle first.
    for (const auto& e : fs::directory_iterator(Data() / "scenes")) {
      const Json j = ReadJson(e.path());
      if (!j.is_object() || !j.contains("objects")) continue;
      for (const Json& o : j["objects"])
        s.sceneRoots.push_back(Build(o, "ui", "scenes/" + e.path().stem().string(), "", 0));
    }
    for (const auto& [key, t] : s.templates) {
      s.roots.push_back(t.get());
      // "ui/Prefab/" has 10 characters, so a key with no further slash from there lies directly in
      // that folder: "ui/Prefab/X" counts, "ui/Prefab/Sub/X" does not unless the next condition
      // takes it.
      const bool top = key.rfind("ui/Prefab/", 0) == 0 && key.find('/', 10) == std::string::npos;
      if (top || key.rfind("ui/Prefab/Wnd/", 0) == 0 || key.rfind("Resources/UI/", 0) == 0)
        s.hosted.push_back(t.get());
    }
    for (const auto& r : s.sceneRoots) {
      s.roots.push_back(r.get());
      if (r->name.rfind("Canvas", 0) == 0) s.canvases.push_back(r.get());
    }
    // at() throws when the in-game canvas template is gone, which stops the test here instead of
    // letting it check paths against nothing.
    s.inGame = s.templates.at("ui/Prefab/Canvas_InGame").get();
    s.canvases.insert(s.canvases.begin(), s.inGame);
    // A template nested in many others is copied into each of them. Keyed by type, file and path,
    // only the first copy enters byType, so a carrier is checked and reported once and not for
    // each place that nests it.
    std::set<std::pair<std::string, std::string>> seenTyped;
    const std::function<void(const Node*)> index = [&](const Node* n) {
      for (const std::string& t : n->types)
        if (seenTyped.insert({t, n->file + ":" + n->path}).second) s.byType[t].push_back(n);
      for (const auto& c : n->children) index(c.get());
    };
    // Unlike Below, fullPaths includes the root's own name, because a search from anywhere may
    // start its path with a root.
    for (const Node* r : s.roots) {
      index(r);
      s.fullPaths.push_back(r->name);
      for (const std::string& p : s.Below(r)) s.fullPaths.push_back(r->name + "/" + p);
    }
    return s;
  }();
  return shipped;
}

// ---- Reading the code -----------------------------------------------------------------------

struct Param {
  // type is the text before the last identifier of the parameter, name that identifier; either may
  // be empty.
  std::string type, name;
};

// A function defined in the sources: its name, what qualifies it, its parameters and body.
struct Definition {
  std::string name, qual;
  bool member = false;
  // Position in the file of the function's name, not of its return type or qualifier.
  std::size_t at = 0;
  std::vector<Param> params;
  // The text from the opening to the closing brace, both included; the builder scan relies on that
  // when it cuts one character off each end.
  std::string body;
  // A position inside body plus this gives the position in the file, which the checks of the text
  // before a call need.
  std::size_t bodyAt = 0;  // where the body starts in the file
};

constexpr char kMark = '\x01';  // "\x01" + parameter index + "\x01": a parameter in a path template

// Blank input has no first non-space character, and the npos case turns it into an empty string.
std::string Trim(std::string s) {
  const std::size_t b = s.find_first_not_of(" \n\t");
  const std::size_t e = s.find_last_not_of(" \n\t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A colon is accepted, so a qualified name such as "Kit::kPath" passes as a whole and Named can
// split it later.
bool IsIdentifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!scan::IsIdent(c) && c != ':') return false;
  return true;
}

// Splits at top-level occurrences of `sep` (outside brackets and literals).
std::vector<std::string> SplitTop(const std::string& s, std::string_view sep) {
  // Starts with one empty piece, so the result has at least one element even for empty input.
  std::vector<std::string> out(1);
  int depth = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      // A literal is copied in one step, so brackets and separators inside it count for nothing:
      // the text "A+B" in quotes is not split at its plus sign.
      const std::size_t e = scan::SkipLiteral(s, i, nullptr);
      out.back() += s.substr(i, e - i);
      i = e;
      continue;
    }
    if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
    if (c == ')' || c == ']' || c == '}' || c == '>') --depth;
    // The depth is updated before this check, so a separator inside a call's arguments or a braced
    // list stays part of its piece.
    if (depth == 0 && s.compare(i, sep.size(), sep) == 0) {
      out.emplace_back();
      i += sep.size();
      continue;
    }
    out.back() += c;
    ++i;
  }
  for (std::string& p : out) p = Trim(p);
  return out;
}

struct SourceFile {
  // Points into Scanner::sources, which must not grow or be reordered while the SourceFile is in
  // use.
  const scan::Source* source;
  std::vector<std::pair<std::size_t, std::string>> definedIn;  // (position, class) of "X::Y(" lines
  std::vector<std::pair<std::size_t, std::string>> classes;    // (position, name) of class bodies
  std::vector<Definition> definitions;
};

// Finds definitions by shape, without a parser: a name before a parenthesis, a matching close
// followed by an opening brace, and something that can end a type before the name. Each
// parenthesis in the text is tried, so methods written inside a class body are found as well.
std::vector<Definition> Definitions(const std::string& s) {
  std::vector<Definition> out;
  static const std::set<std::string> kKeywords = {"if",     "for",   "while",    "switch",        "return",
                                                  "sizeof", "catch", "decltype", "static_assert", "alignof",
                                                  "defined"};
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '(' || i == 0) continue;
    std::size_t e = i;
    while (e > 0 && s[e - 1] == ' ') --e;
    std::size_t b = e;
    while (b > 0 && (scan::IsIdent(s[b - 1]) || s[b - 1] == '~')) --b;
    // Nothing that can be a name stands before the parenthesis, as with a lambda's parameter list
    // or a bracketed expression.
    if (b == e) continue;
    const std::string name = s.substr(b, e - b);
    if (kKeywords.count(name) || std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::size_t close = 0;
    std::vector<scan::Argument> args = scan::Arguments(s, i, &close);
    if (close + 1 >= s.size()) continue;
    std::size_t k = close + 1;
    const auto skipWs = [&] {
      while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    };
    skipWs();
    // The words are tried once each in this order, which covers "const override" and "noexcept
    // override". An unknown word leaves k on a character that is not a brace, and the candidate is
    // dropped.
    for (const char* word : {"const", "noexcept", "override"}) {
      if (k < s.size() && s.compare(k, std::strlen(word), word) == 0) {
        k += std::strlen(word);
        skipWs();
      }
    }
    // A trailing return type is skipped up to the body; reaching a semicolon first means a
    // declaration, which the next check drops.
    if (k < s.size() && s.compare(k, 2, "->") == 0) {
      while (k < s.size() && s[k] != '{' && s[k] != ';') ++k;
    }
    // Calls and declarations end here, and so does a constructor with an initializer list, since a
    // colon follows its parameters.
    if (k >= s.size() || s[k] != '{') continue;
    // A definition names a type (or "Class::") before the function.
    std::size_t q = b;
    // Only the qualifier next to the name is kept, while q goes on to the start of the whole
    // chain: "a::B::F" gives the qualifier "B" and leaves q at "a", where the return type must
    // precede.
    std::string qual;
    while (q >= 2 && s.compare(q - 2, 2, "::") == 0) {
      std::size_t qb = q - 2;
      while (qb > 0 && scan::IsIdent(s[qb - 1])) --qb;
      if (qual.empty()) qual = s.substr(qb, q - 2 - qb);
      q = qb;
    }
    // White space must stand before the whole name, which rules out a member call such as "x.F("
    // or "p->F(".
    if (q == 0 || !std::isspace(static_cast<unsigned char>(s[q - 1]))) continue;
    std::size_t t = q;
    while (t > 0 && (s[t - 1] == ' ' || s[t - 1] == '\n')) --t;
    if (t == 0 || !(scan::IsIdent(s[t - 1]) || s[t - 1] == '>' || s[t - 1] == '*' || s[t - 1] == '&'))
      continue;
    // "return" ends in an identifier character just as a type does, so it has to be excluded by
    // name.
    if (t >= 6 && s.compare(t - 6, 6, "return") == 0) continue;
    Definition d;
    d.name = name;
    d.qual = qual;
    d.at = b;
    // An empty parameter list is reported as one argument with empty text, which must not become a
    // parameter.
    if (!(args.size() == 1 && args[0].text.empty())) {
      for (const scan::Argument& a : args) {
        // The default value is cut off first, so that the last identifier is the name: "const
        // char* path = nullptr" gives the type "const char* " and the name "path".
        std::string text = Trim(a.text.substr(0, a.text.find('=')));
        std::size_t n = text.size();
        while (n > 0 && scan::IsIdent(text[n - 1])) --n;
        d.params.push_back({text.substr(0, n), text.substr(n)});
      }
    }
    // The body, braces matched outside literals.
    int depth = 0;
    std::size_t j = k;
    for (; j < s.size(); ++j) {
      // An apostrophe after a hexadecimal digit is taken as a digit separator, as in 1'000, and
      // not as the start of a character literal that would swallow the text behind it.
      if (s[j] == '"' || (s[j] == '\'' && !(j > 0 && std::isxdigit(static_cast<unsigned char>(s[j - 1]))))) {
        // One less than the end of the literal, because the loop's own step adds it again.
        j = scan::SkipLiteral(s, j, nullptr) - 1;
        continue;
      }
      if (s[j] == '{') ++depth;
      if (s[j] == '}' && --depth == 0) break;
    }
    d.body = s.substr(k, j - k + 1);
    d.bodyAt = k;
    out.push_back(std::move(d));
  }
  return out;
}

// The innermost named namespace open at `at`.
std::string NamespaceAt(const std::string& s, std::size_t at) {
  // One entry for each brace still open: the last part of a namespace's name, an empty string for
  // an unnamed namespace, or "{" for any other block. A closing brace takes off the latest one, so
  // at the end the stack describes what encloses the position.
  std::vector<std::string> stack;
  for (std::size_t i = 0; i < at && i < s.size(); ++i) {
    if (s[i] == '"') {
      i = scan::SkipLiteral(s, i, nullptr) - 1;
      continue;
    }
    if (s.compare(i, 10, "namespace ") == 0 && (i == 0 || !scan::IsIdent(s[i - 1]))) {
      std::size_t j = i + 10;
      std::string name;
      while (j < s.size() && (scan::IsIdent(s[j]) || s[j] == ':')) name += s[j++];
      while (j < s.size() && s[j] == ' ') ++j;
      // Only a name followed by a brace opens a namespace; "using namespace x;" and an alias with
      // "=" fall through.
      if (j < s.size() && s[j] == '{') {
        const std::size_t colon = name.rfind("::");
        stack.push_back(colon == std::string::npos ? name : name.substr(colon + 2));
        // Moves onto the brace so that the loop's step passes it; otherwise it would be pushed a
        // second time as a plain block and the closing braces would no longer pair up.
        i = j;
        continue;
      }
    }
    if (s[i] == '{') stack.push_back("{");
    if (s[i] == '}' && !stack.empty()) stack.pop_back();
  }
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (*it != "{" && !it->empty()) return *it;
  return "";
}

// Expects the marks in rising order of position, as the scan by lines adds them. The result is the
// nearest mark at or before the position, or an empty string when there is none; it does not test
// whether that class is still open there.
std::string LastBefore(const std::vector<std::pair<std::size_t, std::string>>& marks, std::size_t at) {
  std::string out;
  for (const auto& [pos, name] : marks) {
    if (pos > at) break;
    out = name;
  }
  return out;
}

// ---- The call forms -------------------------------------------------------------------------

enum class Root { Receiver, Param, Self, Canvas, InGame, Anywhere };

// One way to call a look-up. The function's name is the key in Scanner::forms, so functions of the
// same name with different owners, files or parameter counts are separate entries under it.
struct Form {
  std::string qual;  // the class or namespace that owns it ("" any)
  // True for a call on an object, or for an unqualified one that means the caller's own object; it
  // decides which branch of Matches applies.
  bool member = false;
  std::string scope;                // the one file it is seen from ("" everywhere)
  int params = -1;                  // number of parameters (-1: any)
  std::vector<std::string> templs;  // the paths, with kMark-delimited parameter numbers
  // Where the path starts. Receiver and Param depend on the single call and are resolved there
  // through Classify; the others hold for each call of the form.
  Root root = Root::Anywhere;
  // The number of the parameter that holds the starting object when root is Param, otherwise -1.
  int rootParam = -1;
  bool deep = false;  // a search of the whole subtree by the path's last name
};

std::string Mark(std::size_t k) {
  return std::string(1, kMark) + std::to_string(k) + std::string(1, kMark);
}

// The template with every mark k replaced, in one pass, by each of the values of k (a mark without
// values stays), at most 64 results.
std::vector<std::string> Substitute(const std::string& templ,
                                    const std::function<std::vector<std::string>(std::size_t)>& values) {
  // Begins with one empty result so that plain characters have something to be added to. With the
  // template mark 0, "/", mark 1 and the values A and B for 0 and C for 1, it ends with "A/C" and
  // "B/C".
  std::vector<std::string> out = {""};
  for (std::size_t i = 0; i < templ.size();) {
    if (templ[i] != kMark) {
      for (std::string& o : out) o += templ[i];
      ++i;
      continue;
    }
    const std::size_t end = templ.find(kMark, i + 1);
    const std::string mark = templ.substr(i, end - i + 1);
    // The values are inserted as they are and not searched for marks again. Eval needs this: a
    // value may hold marks of the calling function, whose numbers mean other parameters.
    const std::vector<std::string> v = values(std::stoul(templ.substr(i + 1, end - i - 1)));
    std::vector<std::string> next;
    for (const std::string& o : out) {
      // Keeps the mark when there is no value, so that the test can recognise a path with an
      // argument left out and drop it.
      if (v.empty()) next.push_back(o + mark);
      for (const std::string& x : v)
        if (next.size() < 64) next.push_back(o + x);
    }
    out = std::move(next);
    i = end + 1;
  }
  return out;
}

// Reads the sources and works out, in the constructor, the look-up forms and the names of objects
// the code makes; afterwards it is only queried. files holds pointers into sources, so a copy of a
// Scanner would still point into the original.
struct Scanner {
  std::vector<scan::Source> sources = scan::ReadSources();
  std::vector<SourceFile> files;
  // components holds the QV_COMPONENT names found in headers. declaredInHeaders holds each
  // identifier that stands before a parenthesis in a header, calls included; a name in it is not
  // treated as private to one source file.
  std::set<std::string> components, declaredInHeaders;
  std::map<std::string, std::set<std::string>> constants;  // name, "file:name", "Class::name" -> literals
  // "file:name" and "name" -> (parameters, expression)
  std::map<std::string, std::pair<std::vector<std::string>, std::string>> builders;
  std::map<std::string, std::vector<Form>> forms;
  // Function name to the number of the argument that becomes the made object's name. These are the
  // starting entries; DiscoverMade adds functions that pass a parameter of their own on to one of
  // them.
  std::map<std::string, std::size_t> makers = {
      {"Create", 0}, {"Instantiate", 2}, {"OpenObject", 2}, {"SetName", 0}, {"Open", 2}};
  // Names of made objects, without slashes. An entry may hold '*' where part of the name is
  // unknown.
  std::set<std::string> made;

  Scanner() {
    static const std::regex component(R"(QV_COMPONENT\((\w+)\))");
    // Groups 1 to 3 are the constant's name in its three spellings, an array, a pointer or a
    // string_view, of which one matches; group 4 is the literal without its quotes.
    static const std::regex constant(
        R"re(constexpr\s+(?:const\s+)?(?:char\s+(\w+)\[\]|(?:const\s+)?char\s*\*\s*(\w+)|std::string_view\s+(\w+))\s*=\s*"((?:[^"\\]|\\.)*)")re");
    static const std::regex definedIn(R"re(^[^;]*?\b(\w+)::~?\w+\()re");
    // The brace must be on the same line and no semicolon may come before it, so a forward
    // declaration does not count as a class body.
    static const std::regex classBody(R"re(^\s*(?:class|struct)\s+(\w+)[^;]*\{)re");
    for (const scan::Source& src : sources) {
      SourceFile f{&src, {}, {}, Definitions(src.text)};
      const std::string& s = src.text;
      const bool header = src.file.size() > 2 && src.file.compare(src.file.size() - 2, 2, ".h") == 0;
      // Line by line: a definition "X::Y(" that starts a line, and a class body in a header.
      for (std::size_t line = 0; line < s.size();) {
        std::size_t eol = s.find('\n', line);
        if (eol == std::string::npos) eol = s.size();
        const std::string text = s.substr(line, eol - line);
        std::smatch m;
        // Only lines that start with a letter in the first column are considered, so an indented
        // qualified call inside a body is not mistaken for a definition.
        if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) &&
            std::regex_search(text, m, definedIn))
          f.definedIn.push_back({line, m[1]});
        if (header && std::regex_search(text, m, classBody)) f.classes.push_back({line, m[1]});
        line = eol + 1;
      }
      if (header) {
        for (std::sregex_iterator it(s.begin(), s.end(), component), end; it != end; ++it)
          components.insert((*it)[1]);
        for (std::size_t i = 0; i < s.size(); ++i)
          if (s[i] == '(') {
            std::size_t b = i;
            while (b > 0 && scan::IsIdent(s[b - 1])) --b;
            if (b < i) declaredInHeaders.insert(s.substr(b, i - b));
          }
      }
      for (std::sregex_iterator it(s.begin(), s.end(), constant), end; it != end; ++it) {
        std::string name;
        for (int g = 1; g <= 3; ++g)
          if ((*it)[g].matched) name = (*it)[g];
        std::string value;
        // The quotes are put back so that the literal reader can decode the escapes in it.
        const std::string lit = "\"" + (*it)[4].str() + "\"";
        scan::SkipLiteral(lit, 0, &value);
        // Recorded under up to three keys: the bare name, the file and name, and for a header the
        // class and name. Values gather in a set, so two constants of one name with different
        // texts leave two values under the bare key, which Named then refuses to use.
        constants[name].insert(value);
        constants[src.file + ":" + name].insert(value);
        if (header) {
          const std::string cls = LastBefore(f.classes, static_cast<std::size_t>(it->position(0)));
          if (!cls.empty()) constants[cls + "::" + name].insert(value);
        }
      }
      files.push_back(std::move(f));
    }
    // Functions that only join their arguments into a path: by file and name, and by name alone for
    // a name defined once.
    std::set<std::string> twice;
    // Runs after the loop over the sources because a name used in several files can only be judged
    // once they have all been read.
    for (const SourceFile& f : files)
      for (const Definition& d : f.definitions) {
        const std::string body = Trim(d.body.substr(1, d.body.size() - 2));
        // Accepts a body that is a single return statement: its first semicolon must also be its
        // last character. A function of this shape that does something other than join text does
        // no harm, as Eval reads what it does not know as '*'.
        if (body.rfind("return ", 0) != 0 || body.back() != ';' || body.find(';') != body.size() - 1)
          continue;
        std::vector<std::string> names;
        for (const Param& p : d.params) names.push_back(p.name);
        // Drops the 7 characters of "return " and the final semicolon. The 16 characters of return
        // "A/" + n; leave the 8 of "A/" + n.
        const std::pair<std::vector<std::string>, std::string> b = {names,
                                                                    Trim(body.substr(7, body.size() - 8))};
        builders[f.source->file + ":" + d.name] = b;
        // emplace keeps the first definition. A later one with the same parameters and expression
        // changes nothing; a different one marks the name as ambiguous, and it is erased after the
        // loop.
        auto [it, fresh] = builders.emplace(d.name, b);
        if (!fresh && it->second != b) twice.insert(d.name);
      }
    for (const std::string& name : twice) builders.erase(name);
    // The engine's own look-ups, from which DiscoverForms starts. The values follow the order of
    // Form's fields: owner, member, file, parameter count, paths, root, root parameter and deep.
    forms["FindChild"] = {{"", true, "", 1, {Mark(0)}, Root::Receiver, -1, false}};
    forms["FindRelative"] = {{"", true, "", 1, {Mark(0)}, Root::Receiver, -1, false}};
    forms["FindDeep"] = {{"", true, "", 1, {Mark(0)}, Root::Receiver, -1, true}};
    forms["Find"] = {{"Object", false, "", 1, {Mark(0)}, Root::Anywhere, -1, false}};
    forms["Bind"] = {{"Window", true, "", 1, {Mark(0)}, Root::Self, -1, false}};
    forms["InGame"] = {{"screen", false, "", 1, {Mark(0)}, Root::InGame, -1, false}};
    forms["CallInGame"] = {{"screen", false, "", -1, {Mark(0)}, Root::InGame, -1, false}};
    // The path is the second argument here, and the first one is the object it starts from.
    forms["SendBelow"] = {{"qv", false, "", -1, {Mark(1)}, Root::Param, 0, false}};
    // Both searches evaluate expressions through constants and builders, so they have to come
    // after those are complete.
    DiscoverForms();
    DiscoverMade();
  }

  static bool Header(const std::string& file) {
    return file.size() > 2 && file.compare(file.size() - 2, 2, ".h") == 0;
  }

  // In a header the class is the one whose body opened last before the position; elsewhere it is
  // the class of the last "X::Y(" line. The name decides whose shipped carriers a look-up on the
  // own object is checked against.
  std::string ClassAt(const SourceFile& f, std::size_t at) const {
    if (Header(f.source->file)) {
      const std::string c = LastBefore(f.classes, at);
      if (!c.empty()) return c;
    }
    return LastBefore(f.definedIn, at);
  }

  // What the text before a call's name qualifies it with ("qv::Object" for "qv::Object::Find").
  static std::string Qualifier(const std::string& s, std::size_t at) {
    std::size_t b = at;
    while (b > 0 && (scan::IsIdent(s[b - 1]) || s[b - 1] == ':')) --b;
    std::string q = s.substr(b, at - b);
    while (!q.empty() && q.back() == ':') q.pop_back();
    const std::size_t colon = q.rfind("::");
    return colon == std::string::npos ? q : q.substr(colon + 2);
  }
  static bool Arrow(const std::string& s, std::size_t at) {
    return (at >= 2 && s.compare(at - 2, 2, "->") == 0) || (at >= 1 && s[at - 1] == '.');
  }

  // The expression before "->name" or ".name".
  static std::optional<std::string> Receiver(const std::string& s, std::size_t at) {
    // Walks back from the accessor. For Canvas()->Find("A")->FindChild("B") the receiver of
    // FindChild is the whole of Canvas()->Find("A"). A call with no accessor before it gives
    // nullopt, which Classify reads as the own object.
    std::size_t j = at;
    if (j >= 2 && s.compare(j - 2, 2, "->") == 0) {
      j -= 2;
    } else if (j >= 1 && s[j - 1] == '.') {
      j -= 1;
    } else {
      return std::nullopt;
    }
    const std::size_t end = j;
    int depth = 0;
    while (j > 0) {
      const char c = s[j - 1];
      if (c == ')' || c == ']') {
        ++depth;
        --j;
        continue;
      }
      if (c == '(' || c == '[') {
        // An opening bracket with no partner to its right belongs to an enclosing call, so the
        // expression starts after it.
        if (depth == 0) break;
        --depth;
        --j;
        continue;
      }
      // Inside brackets each character is passed over, spaces and quotes included; outside them
      // only names, "::", "." and "->" continue the expression.
      if (depth > 0 || scan::IsIdent(c) || c == ':' || c == '.') {
        --j;
        continue;
      }
      if (j >= 2 && s.compare(j - 2, 2, "->") == 0) {
        j -= 2;
        continue;
      }
      break;
    }
    return Trim(s.substr(j, end - j));
  }

  // Turns the text of a starting object into the kind of check it allows. What it does not
  // recognise, such as a local pointer, becomes Anywhere, the check that asks least. It does not
  // return Receiver or Param, so its result needs no further resolving.
  static Root Classify(const std::optional<std::string>& expr) {
    if (!expr) return Root::Self;
    std::string e;
    for (char c : *expr)
      if (c != ' ') e += c;
    if (e.empty() || e == "object()" || e == "this->object()" || e == "self" || e == "object_")
      return Root::Self;
    const auto endsWith = [&](std::string_view t) {
      return e.size() >= t.size() && e.compare(e.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith("InGame()") || endsWith("Canvas()") || e == "canvas" || e == "canvas_") return Root::Canvas;
    return Root::Anywhere;
  }

  bool Matches(const SourceFile& f, std::size_t at, const Form& form, std::size_t args,
               const std::string& siteClass, const std::string& siteNs) const {
    const std::string& s = f.source->text;
    if (!form.scope.empty() && form.scope != f.source->file) return false;
    if (form.params >= 0 && static_cast<int>(args) != form.params) return false;
    const std::string q = Qualifier(s, at);
    if (form.member) {
      // The receiver's class is not known from the text, so a member call through an accessor
      // matches on name and number of arguments alone.
      if (Arrow(s, at)) return true;
      if (!q.empty()) return q == form.qual;
      // An unqualified call means the own object. It fits a form without an owner, one of Window
      // from whatever class calls it, and otherwise only calls from inside the owning class.
      return form.qual.empty() || form.qual == "Window" || siteClass == form.qual;
    }
    if (Arrow(s, at)) return false;
    if (!q.empty()) return q == form.qual;
    // An unqualified call reaches a function of its own namespace, of its own file, or one without
    // an owner. The namespaces qv and screen are treated as visible from each other and from code
    // outside a named namespace.
    return siteNs == form.qual || form.scope == f.source->file || form.qual.empty() ||
           ((form.qual == "qv" || form.qual == "screen") &&
            (siteNs == "qv" || siteNs == "screen" || siteNs.empty()));
  }

  // The literals a name stands for at `at`: a loop over a list, a local name set from literals, or
  // a constant (of the class it is used in first).
  std::optional<std::vector<std::string>> Named(const SourceFile& f, std::size_t at, std::string text) const {
    const std::string& s = f.source->text;
    if (!IsIdentifier(text)) return std::nullopt;
    const std::size_t colon = text.rfind("::");
    const std::string name = colon == std::string::npos ? text : text.substr(colon + 2);
    // Only the 3000 characters before the use are searched, which bounds the regex work for each
    // name; a loop or local set further back is not seen.
    const std::string before = s.substr(at > 3000 ? at - 3000 : 0, at > 3000 ? 3000 : at);
    const std::string lit = R"("(?:[^"\\]|\\.)*")";
    const std::regex loop(
        R"(for\s*\(\s*(?:const\s+)?(?:char\s*\*|auto\s*&?|std::string_view|std::string\s*&?)\s*)" + name +
        R"(\s*:\s*\{([^{}]*)\})");
    const std::regex local(R"((?:const\s+)?(?:char\s*\*|auto|std::string_view|std::string)\s+)" + name +
                           R"(\s*=\s*([^;]*);)");
    std::smatch m, last;
    bool found = false;
    // Goes on past each match so that last ends as the one nearest to the use. m and last refer to
    // the characters of before, which has to outlive them.
    for (auto it = before.cbegin(); std::regex_search(it, before.cend(), m, loop); it = m[0].second) {
      last = m;
      found = true;
    }
    const auto literals = [&](const std::string& list) {
      std::vector<std::string> out;
      for (const scan::Argument& a : scan::Arguments("(" + list + ")", 0))
        for (const std::string& l : a.literals) out.push_back(l);
      return out;
    };
    // A loop over a list is preferred to a local of the same name, and a local to a constant.
    if (found) return literals(last[1]);
    found = false;
    for (auto it = before.cbegin(); std::regex_search(it, before.cend(), m, local); it = m[0].second) {
      last = m;
      found = true;
    }
    if (found) {
      const std::string e = Trim(last[1]);
      // Takes a local only if it is set to one literal or to a choice between two. For another
      // expression the search goes on to the constants.
      if (std::regex_match(e, std::regex(lit)) ||
          std::regex_match(e, std::regex(R"([^?"]*\?\s*)" + lit + R"(\s*:\s*)" + lit)))
        return literals(e);
    }
    // Only the class next to the name counts, so "qv::Kit::kPath" is looked up as "Kit::kPath".
    if (colon != std::string::npos) {
      std::string q = text.substr(0, colon);
      if (const std::size_t c2 = q.rfind("::"); c2 != std::string::npos) q = q.substr(c2 + 2);
      if (auto it = constants.find(q + "::" + name); it != constants.end())
        return std::vector<std::string>(it->second.begin(), it->second.end());
    }
    // After a qualified name the order is the same file, the class at the use, then the bare name.
    // The file and bare entries are used only when they hold a single value, because with several
    // it is unclear which one is meant.
    if (auto it = constants.find(f.source->file + ":" + name);
        it != constants.end() && it->second.size() == 1)
      return std::vector<std::string>(it->second.begin(), it->second.end());
    if (auto it = constants.find(ClassAt(f, at) + "::" + name); it != constants.end())
      return std::vector<std::string>(it->second.begin(), it->second.end());
    if (auto it = constants.find(name); it != constants.end() && it->second.size() == 1)
      return std::vector<std::string>(it->second.begin(), it->second.end());
    return std::nullopt;
  }

  // The path patterns an expression gives: literals as they are, parameters of `params` as marks,
  // anything unknown as '*'.
  std::vector<std::string> Eval(const SourceFile& f, std::size_t at, std::string text,
                                const std::vector<Param>& params, int depth = 0) const {
    text = Trim(text);
    // The depth limit ends a joining function that calls itself; its path becomes "*" at that
    // point.
    if (depth > 6 || text.empty()) return {"*"};
    while (text.front() == '(' && text.back() == ')') {
      std::size_t close = 0;
      scan::Arguments(text, 0, &close);
      // The first parenthesis must close at the very end, so "(a)" is unwrapped while "(a) + (b)"
      // is left as it is.
      if (close != text.size() - 1) break;
      text = Trim(text.substr(1, text.size() - 2));
    }
    // The condition is dropped and both branches count, so each possible path is checked. A chain
    // of conditionals splits into more than two parts and is not taken apart here.
    if (const std::vector<std::string> alt = SplitTop(text, " ? "); alt.size() == 2) {
      std::vector<std::string> out;
      for (const std::string& branch : SplitTop(alt[1], " : "))
        for (std::string& p : Eval(f, at, branch, params, depth + 1)) out.push_back(std::move(p));
      return out;
    }
    // The patterns built so far. Each piece between plus signs multiplies them by its options:
    // "A/" joined with a name that stands for X or Y gives "A/X" and "A/Y".
    std::vector<std::string> result = {""};
    for (std::string piece : SplitTop(text, "+")) {
      std::vector<std::string> options;
      for (const char* wrap : {"std::string(", "std::string_view(", "std::string{"}) {
        // The prefix includes its bracket, so n - 1 is the bracket's position. The wrapper is
        // removed only if that bracket closes at the end of the piece.
        const std::size_t n = std::strlen(wrap);
        if (piece.rfind(wrap, 0) == 0 && (piece.back() == ')' || piece.back() == '}')) {
          std::size_t close = 0;
          scan::Arguments(piece, n - 1, &close);
          if (close == piece.size() - 1) piece = piece.substr(n, piece.size() - n - 1);
        }
      }
      if (!piece.empty() && piece.front() == '"') {
        std::string joined;
        std::size_t i = 0;
        bool literal = true;
        // Reads adjacent literals as one text and accepts a closing s or sv suffix. Anything else
        // after a literal makes the whole piece unknown.
        while (i < piece.size()) {
          if (piece[i] == '"') {
            i = scan::SkipLiteral(piece, i, &joined);
          } else if (piece[i] == ' ') {
            ++i;
          } else if ((piece.compare(i, 1, "s") == 0 && i + 1 == piece.size()) ||
                     piece.compare(i, 2, "sv") == 0) {
            break;
          } else {
            literal = false;
            break;
          }
        }
        options = {literal ? joined : std::string("*")};
      } else if (IsIdentifier(piece)) {
        // Parameters are looked at before locals and constants, so a parameter hides a constant of
        // the same name, as it does in the language.
        const auto p =
            std::find_if(params.begin(), params.end(), [&](const Param& q) { return q.name == piece; });
        if (p != params.end()) {
          options = {Mark(static_cast<std::size_t>(p - params.begin()))};
        } else if (auto named = Named(f, at, piece)) {
          options = *named;
        } else {
          options = {"*"};
        }
      } else if (const std::size_t open = piece.find('(');
                 open != std::string::npos && piece.back() == ')' && IsIdentifier(piece.substr(0, open))) {
        std::string callee = piece.substr(0, open);
        if (const std::size_t c = callee.rfind("::"); c != std::string::npos) callee = callee.substr(c + 2);
        // A joining function of the same file is preferred to one known by its bare name.
        auto b = builders.find(f.source->file + ":" + callee);
        if (b == builders.end()) b = builders.find(callee);
        const std::vector<scan::Argument> args = scan::Arguments(piece, open);
        if (b != builders.end() && b->second.first.size() == args.size()) {
          // The builder's expression, its parameters read as this call's arguments.
          std::vector<Param> inner;
          // The joining function is evaluated with its parameters as marks, and the marks are then
          // filled with this call's arguments, read in the caller's terms. With Slot(n) returning
          // "Slots/" + n, the call Slot("A") first gives "Slots/" and mark 0, then "Slots/A".
          for (const std::string& n : b->second.first) inner.push_back({"", n});
          for (const std::string& templ : Eval(f, at, b->second.second, inner, depth + 1))
            for (std::string& t : Substitute(templ, [&](std::size_t k) {
                   return k < args.size() ? Eval(f, at, args[k].text, params, depth + 1)
                                          : std::vector<std::string>{};
                 }))
              options.push_back(std::move(t));
        } else {
          options = {"*"};
        }
      } else {
        options = {"*"};
      }
      std::vector<std::string> next;
      for (const std::string& r : result)
        for (const std::string& o : options)
          if (next.size() < 64) next.push_back(r + o);
      result = std::move(next);
    }
    // Runs of '*' become one, so an expression with nothing known in it ends as exactly "*", the
    // value DiscoverMade compares with.
    for (std::string& r : result) {
      std::string collapsed;
      for (char c : r)
        if (!(c == '*' && !collapsed.empty() && collapsed.back() == '*')) collapsed += c;
      r = collapsed;
    }
    return result;
  }

  struct Found {
    std::size_t at;  // in the file
    std::vector<scan::Argument> args;
    // Points into forms, so it is valid only until a form is added under the same name.
    // DiscoverForms therefore stores its result after it has finished with the calls it found.
    const Form* form;
  };
  // The calls of a form's name in a function's body that match one of its forms.
  std::vector<Found> FormCalls(const SourceFile& f, const Definition& d, const std::string& name,
                               const std::string& siteClass, const std::string& siteNs) const {
    std::vector<Found> out;
    auto it = forms.find(name);
    if (it == forms.end()) return out;
    for (scan::Call& c : scan::CallsOf(d.body, name)) {
      // CallsOf counts from the start of the body, while Matches reads the file's text before the
      // call, so the position is converted.
      const std::size_t at = d.bodyAt + c.at;
      // The first form that matches is taken; a call is not reported for two forms.
      for (const Form& form : it->second) {
        if (!Matches(f, at, form, c.args.size(), siteClass, siteNs)) continue;
        out.push_back({at, std::move(c.args), &form});
        break;
      }
    }
    return out;
  }

  // The paths a form takes at a call: its parameter marks filled from the arguments.
  std::vector<std::string> Fill(const SourceFile& f, std::size_t at, const Form& form,
                                const std::vector<scan::Argument>& args,
                                const std::vector<Param>& params) const {
    std::vector<std::string> out;
    for (const std::string& templ : form.templs)
      for (std::string& t : Substitute(templ, [&](std::size_t k) {
             // An argument the call leaves out, such as a defaulted one, gives no values, and its
             // mark stays in the path.
             return k < args.size() ? Eval(f, at, args[k].text, params) : std::vector<std::string>{};
           }))
        out.push_back(std::move(t));
    return out;
  }

  // Repeats over all definitions until a round adds nothing. A function that passes its parameter
  // to FindChild becomes a form in one round, and a function that calls that one can become a form
  // through it, whatever the order of the files.
  void DiscoverForms() {
    for (bool changed = true; changed;) {
      changed = false;
      for (const SourceFile& f : files) {
        const std::string& s = f.source->text;
        for (const Definition& d : f.definitions) {
          // A path can only be passed on by a function with a parameter whose type mentions string
          // or char, so the others are skipped before the costly scan of their bodies.
          if (std::none_of(d.params.begin(), d.params.end(), [](const Param& p) {
                return p.type.find("string") != std::string::npos || p.type.find("char") != std::string::npos;
              }))
            continue;
          const bool header = Header(f.source->file);
          std::string qual = d.qual;
          // The qualifier may be a class or a namespace; a known component or a capital first
          // letter is read as a class.
          bool member =
              !qual.empty() && (components.count(qual) || std::isupper(static_cast<unsigned char>(qual[0])));
          if (qual.empty()) {
            const std::size_t lineStart = s.rfind('\n', d.at) + 1;
            const std::string cls = header ? LastBefore(f.classes, d.at) : "";
            // An indented definition behind a class line in a header is taken as a method of that
            // class; one that starts in the first column is a free function.
            if (!cls.empty() && d.at > lineStart && s[lineStart] == ' ') {
              qual = cls;
              member = true;
            } else {
              qual = NamespaceAt(s, d.at);
            }
          }
          // A free function in a source file with no named namespace and no mention in a header is
          // visible in that file alone. The scope keeps helpers of the same name in different
          // files apart.
          const std::string scope =
              !header && !member && qual.empty() && !declaredInHeaders.count(d.name) ? f.source->file : "";
          Form* known = nullptr;
          for (Form& g : forms[d.name])
            if (g.qual == qual && g.scope == scope && g.params == static_cast<int>(d.params.size()))
              known = &g;
          const std::size_t knownPaths = known ? known->templs.size() : 0;
          const std::string siteClass = member ? qual : "";
          const std::string siteNs = NamespaceAt(s, d.at);
          std::optional<Form> found;
          for (const auto& [name, list] : forms) {
            // Calls of the function's own name are left out, so recursion and overloads that
            // forward to each other add no path.
            if (name == d.name) continue;
            for (const Found& c : FormCalls(f, d, name, siteClass, siteNs)) {
              for (const std::string& templ : Fill(f, c.at, *c.form, c.args, d.params)) {
                // A path without a mark does not depend on the caller. It needs no form, since the
                // test checks it at this call itself.
                if (templ.find(kMark) == std::string::npos) continue;
                if (found) {
                  // Every path the function passes its parameters on to; the root of the first.
                  if (std::find(found->templs.begin(), found->templs.end(), templ) == found->templs.end())
                    found->templs.push_back(templ);
                  continue;
                }
                Form g{qual,    member,         scope, static_cast<int>(d.params.size()),
                       {templ}, Root::Anywhere, -1,    c.form->deep};
                const auto paramOf = [&](const std::string& expr) {
                  const std::string e = Trim(expr);
                  for (std::size_t k = 0; k < d.params.size(); ++k)
                    if (d.params[k].name == e) return static_cast<int>(k);
                  return -1;
                };
                // If the object searched is itself a parameter, the caller's argument decides the
                // root. For Set(o, name) calling o->FindChild(name), the path is mark 1 and the
                // root parameter 0, so Set(object(), "Title") is later checked as "Title" below
                // the caller's own object.
                if (c.form->root == Root::Receiver) {
                  const auto r = Receiver(s, c.at);
                  const int k = r ? paramOf(*r) : -1;
                  g.root = k >= 0 ? Root::Param : Classify(r);
                  g.rootParam = k;
                } else if (c.form->root == Root::Param) {
                  const std::string& r = c.args[static_cast<std::size_t>(c.form->rootParam)].text;
                  const int k = paramOf(r);
                  g.root = k >= 0 ? Root::Param : Classify(r);
                  g.rootParam = k;
                } else {
                  // A fixed root such as the in-game canvas passes on unchanged to the functions
                  // that wrap the form.
                  g.root = c.form->root;
                }
                found = std::move(g);
              }
            }
          }
          // Only a form with more paths than the one already known counts as a change; without
          // this the outer loop would find the same forms again and not end.
          if (!found || found->templs.size() <= knownPaths) continue;
          // Re-found: a form seen the last time may reach more paths through forms found since.
          known = nullptr;
          for (Form& g : forms[d.name])
            if (g.qual == qual && g.scope == scope && g.params == static_cast<int>(d.params.size()))
              known = &g;
          if (known) {
            *known = std::move(*found);
          } else {
            forms[d.name].push_back(std::move(*found));
          }
          changed = true;
        }
      }
    }
  }

  // Works in two steps: first it finds functions that pass a parameter on as the name of a made
  // object, repeating until none is added, then it reads the names given at the calls of all
  // makers.
  void DiscoverMade() {
    for (bool changed = true; changed;) {
      changed = false;
      for (const SourceFile& f : files)
        for (const Definition& d : f.definitions) {
          if (makers.count(d.name)) continue;
          // Loops over a copy, because makers gains entries inside the loop.
          for (const auto& [maker, index] : std::map<std::string, std::size_t>(makers)) {
            for (const scan::Call& c : scan::CallsOf(d.body, maker)) {
              if (index >= c.args.size()) continue;
              std::string t = c.args[index].text;
              // Removes a wrapper of 12 characters and its closing bracket, so that
              // std::string(id) compares equal to the parameter id.
              if (t.rfind("std::string(", 0) == 0 && t.back() == ')') t = t.substr(12, t.size() - 13);
              for (std::size_t k = 0; k < d.params.size(); ++k)
                if (!d.params[k].name.empty() && d.params[k].name == t) {
                  makers[d.name] = k;
                  changed = true;
                }
              if (makers.count(d.name)) break;
            }
            if (makers.count(d.name)) break;
          }
        }
    }
    for (const SourceFile& f : files)
      for (const auto& [maker, index] : makers)
        for (const scan::Call& c : scan::CallsOf(f.source->text, maker)) {
          if (index >= c.args.size()) continue;
          std::vector<std::string> names = Eval(f, c.at, c.args[index].text, {});
          // A local name chosen among literals by any condition ("a ? "A" : b ? "B" : nullptr").
          if (names == std::vector<std::string>{"*"} && IsIdentifier(c.args[index].text)) {
            const std::string& s = f.source->text;
            const std::size_t from = c.at > 1500 ? c.at - 1500 : 0;
            // Eval gives "*" for a chain of conditionals, so the last assignment to the name
            // within the 1500 characters before the call is read directly, and each literal in it
            // counts as a possible name.
            const std::size_t set = s.rfind(" " + c.args[index].text + " = ", c.at);
            if (set != std::string::npos && set >= from)
              for (const scan::Argument& a :
                   scan::Arguments("(" + s.substr(set, s.find(';', set) - set) + ")", 0))
                for (const std::string& l : a.literals) names.push_back(l);
          }
          // A lone "*" would match whatever segment is looked up and so excuse each path, and a
          // text with a slash is not a single object's name; both are left out.
          for (const std::string& p : names)
            if (!p.empty() && p != "*" && p.find('/') == std::string::npos) made.insert(p);
        }
  }
};

// ---- Matching -------------------------------------------------------------------------------

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string seg =
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    // Empty parts are dropped, so "A//B/" gives A and B, and an empty path gives no segments.
    if (!seg.empty()) out.push_back(seg);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

struct Site {
  std::string file;
  int line = 0;
  std::string form, path;
  // Already resolved for this call, so it is neither Receiver nor Param.
  Root kind = Root::Anywhere;
  // For a look-up on the own object, the class whose shipped carriers must hold the path.
  std::string cls;
  bool deep = false;
};

std::string Describe(const Site& s) {
  return s.file + ":" + std::to_string(s.line) + " " + s.form + "(\"" + s.path + "\")";
}

// Collects the look-up sites with their paths and starting points, then checks each against the
// shipped trees by the strictest rule its starting point allows, and reports the failures together
// in one message.
TEST(LookedUpPaths, EveryLiteralPathTheCodeLooksUpIsShipped) {
  const Shipped& shipped = TheShipped();
  // Lower bounds on what was read, here and further down. Without them an empty data folder or a
  // scan that finds no calls would let the test pass with nothing checked.
  ASSERT_GT(shipped.templates.size(), 300u);
  ASSERT_GT(shipped.fullPaths.size(), 5000u);
  Scanner scanner;
  ASSERT_GT(scanner.components.size(), 200u);

  // Every call of every form with a path the literals give.
  std::vector<Site> sites;
  for (const SourceFile& f : scanner.files) {
    const std::string& s = f.source->text;
    for (const auto& [name, list] : scanner.forms) {
      (void)list;
      // Searches the whole file and not just the bodies found by Definitions, so calls in code of
      // another shape, such as constructors with initializer lists, are checked too.
      for (const scan::Call& c : scan::CallsOf(s, name)) {
        const std::string cls = scanner.ClassAt(f, c.at);
        const std::string ns = NamespaceAt(s, c.at);
        const Form* form = nullptr;
        for (const Form& g : scanner.forms.at(name))
          if (scanner.Matches(f, c.at, g, c.args.size(), cls, ns)) {
            form = &g;
            break;
          }
        if (!form) continue;
        Root kind = form->root;
        std::string owner = cls;
        // A member called on another object looks below that object: one of the callee's class.
        if (form->member && !form->qual.empty() && Scanner::Arrow(s, c.at)) {
          // The path then belongs to the class that owns the called function, not to the one that
          // contains the call; with "this" the two are the same object and the class at the call
          // is kept.
          const auto r = Scanner::Receiver(s, c.at);
          if (r && *r != "this") owner = form->qual;
        }
        // Classify does not return Param, so a kind resolved here passes the next check untouched.
        if (kind == Root::Receiver) kind = Scanner::Classify(Scanner::Receiver(s, c.at));
        if (kind == Root::Param)
          kind = form->rootParam >= 0 && static_cast<std::size_t>(form->rootParam) < c.args.size()
                     ? Scanner::Classify(c.args[static_cast<std::size_t>(form->rootParam)].text)
                     : Root::Anywhere;
        for (std::string path : scanner.Fill(f, c.at, *form, c.args, {})) {
          while (!path.empty() && path.front() == '/') path.erase(path.begin());
          while (!path.empty() && path.back() == '/') path.pop_back();
          // A mark that is left means the call gave no argument for it, so there is no path to
          // check.
          if (path.find(kMark) != std::string::npos) continue;
          // A path of nothing but '*' and slashes would match whatever is shipped and says
          // nothing.
          if (std::none_of(path.begin(), path.end(), [](char ch) { return ch != '*' && ch != '/'; }))
            continue;
          sites.push_back({f.source->file, scan::LineOf(s, c.at), name, path, kind, owner, form->deep});
        }
      }
    }
  }
  EXPECT_GT(sites.size(), 2000u);

  // Both directions are tried because either side may hold a '*': the made name "Slot_*" fits the
  // segment "Slot_1", and the segment "Slot_*" fits the made name "Slot_1".
  const auto madeName = [&](const std::string& seg) {
    for (const std::string& m : scanner.made)
      if (GlobMatch(m, seg) || GlobMatch(seg, m)) return true;
    return false;
  };
  // After the last object the code names itself, the rest lies inside some template.
  const auto madeOk = [&](const std::vector<std::string>& segs) {
    // The last made segment counts, as objects can be made inside made ones. If the code makes
    // "Slot", the path "Group/Slot/Icon" passes when "Icon" lies directly below some shipped root;
    // with nothing after the made name it passes at once.
    int last = -1;
    for (std::size_t i = 0; i < segs.size(); ++i)
      if (madeName(segs[i])) last = static_cast<int>(i);
    if (last < 0) return false;
    std::string rest;
    for (std::size_t i = static_cast<std::size_t>(last) + 1; i < segs.size(); ++i)
      rest += (rest.empty() ? "" : "/") + segs[i];
    if (rest.empty()) return true;
    for (const Node* r : shipped.roots)
      for (const std::string& p : shipped.Below(r))
        if (GlobMatch(rest, p)) return true;
    return false;
  };
  const auto under = [&](const Node* n, const std::string& pat, bool deep) {
    if (deep) {
      // A deep search goes by the last name alone, so the folders before it are dropped and
      // compared with the last name of each path below n.
      const std::string leaf = pat.substr(pat.rfind('/') == std::string::npos ? 0 : pat.rfind('/') + 1);
      for (const std::string& p : shipped.Below(n))
        if (GlobMatch(leaf, p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1))) return true;
      return false;
    }
    for (const std::string& p : shipped.Below(n))
      if (GlobMatch(pat, p)) return true;
    return false;
  };
  const auto hostedUnder = [&](const Node* canvas, const std::string& pat) {
    if (under(canvas, pat, false)) return true;
    // A window opened under the canvas is its child at run time, so its own name is put before its
    // inner paths: "Wnd_A/Title" matches the "Title" directly below a hosted template named Wnd_A.
    for (const Node* h : shipped.hosted) {
      if (GlobMatch(pat, h->name)) return true;
      for (const std::string& p : shipped.Below(h))
        if (GlobMatch(pat, h->name + "/" + p)) return true;
    }
    return false;
  };
  const auto anywhere = [&](std::string pat, bool deep) {
    if (deep) pat = pat.substr(pat.rfind('/') == std::string::npos ? 0 : pat.rfind('/') + 1);
    // The second pattern lets the path start at a deeper object, but only after a slash: "A/B"
    // matches "Root/A/B" and not "Root/XA/B".
    for (const std::string& p : shipped.fullPaths)
      if (GlobMatch(pat, p) || GlobMatch("*/" + pat, p)) return true;
    return false;
  };

  std::vector<std::string> missing;
  std::set<std::string> allowedUsed;
  for (const Site& site : sites) {
    const std::vector<std::string> segs = Segments(site.path);
    // Applies before the checks by starting point, so a path through a made object is not held
    // against the shipped carriers of a class.
    if (madeOk(segs)) continue;
    // An entry without a carrier applies only when the check names none, and an entry with
    // carriers only to a carrier that matches. An exception for one template therefore does not
    // excuse the others.
    const auto allowed = [&](std::string_view carrier) {
      for (const Absent& a : kAbsent)
        if (GlobMatch(a.file, site.file) && AnyOf(a.path, site.path) &&
            (a.carrier.empty() ? carrier.empty() : !carrier.empty() && AnyOf(a.carrier, carrier))) {
          allowedUsed.insert(std::string(a.why));
          return true;
        }
      return false;
    };
    // The strictest check: the path must lie below each shipped carrier of the component. A
    // look-up on the own object of a class that is not a component goes on to the last branch and
    // needs to exist only somewhere.
    if (site.kind == Root::Self && scanner.components.count(site.cls)) {
      auto it = shipped.byType.find(site.cls);
      if (it == shipped.byType.end()) {
        if (!allowed("")) missing.push_back(Describe(site) + ": no shipped template carries " + site.cls);
        continue;
      }
      // Gathers the carriers that lack the path, so one message names them all and not just the
      // first.
      std::string lacking;
      for (const Node* n : it->second)
        if (!under(n, site.path, site.deep) && !allowed(n->file + ":" + n->path))
          lacking += (lacking.empty() ? "" : ", ") + n->file + ":" + n->path;
      if (!lacking.empty()) missing.push_back(Describe(site) + ": not below " + lacking);
    } else if (site.kind == Root::InGame) {
      if (!hostedUnder(shipped.inGame, site.path) && !allowed(""))
        missing.push_back(Describe(site) + ": not below Canvas_InGame nor a window opened there");
    } else if (site.kind == Root::Canvas) {
      bool found = false;
      // One canvas that holds the path is enough, since the text does not say which screen is open
      // at the call.
      for (const Node* c : shipped.canvases) found = found || hostedUnder(c, site.path);
      if (!found && !allowed("")) missing.push_back(Describe(site) + ": not below a screen's canvas");
    } else if (!anywhere(site.path, site.deep) && !allowed("")) {
      missing.push_back(Describe(site) + ": in no shipped template or scene");
    }
  }
  // The same call can fail with the same message more than once, so equal lines are removed;
  // unique drops only neighbours and needs the sort before it.
  std::sort(missing.begin(), missing.end());
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  std::string m;
  for (const std::string& s : missing) m += "\n  " + s;
  EXPECT_TRUE(missing.empty()) << missing.size() << " looked-up paths the shipped data lacks:" << m;
  // Every entry of the list still stands for something.
  for (const Absent& a : kAbsent)
    EXPECT_TRUE(allowedUsed.count(std::string(a.why))) << "unused entry: " << a.why;
}

}  // namespace
