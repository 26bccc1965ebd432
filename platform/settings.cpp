/*
 * Turns platform.json into a Settings value, starting from the defaults and overwriting just the
 * members that pass their checks. FromFile bounds and reads the file, FromJsonText parses it and
 * gives each section object to a Reader, and the Read functions name the accepted members with
 * their ranges. A bad member costs a warning and keeps its default while its neighbours are still
 * read. Arrays and the cutscene lengths are taken whole or not at all.
 */
#include "platform/settings.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/json/wire.h"
#include "engine/log.h"

namespace qv::platform {
namespace {

using json = nlohmann::ordered_json;

constexpr std::size_t kMaxFileBytes = 1 << 20;
// In bytes. The warnings in Text, ReadCutscenes and FromFile spell out 4096, 256 and 1 MB by hand,
// so change those texts along with the limits.
constexpr std::size_t kMaxText = 4096;
constexpr std::size_t kMaxResolutions = 64;
constexpr std::size_t kMaxAchievements = 1024;
constexpr std::size_t kMaxProducts = 256;
constexpr std::size_t kMaxPending = 64;
constexpr std::size_t kMaxCutscenes = 256;

template <typename E>
using Choices = std::initializer_list<std::pair<const char*, E>>;

// Reads one section object member by member; every bad member is warned about once and left alone.
class Reader {
 public:
  // Keeps a reference to `obj`, so the parsed document must outlive the Reader.
  Reader(std::string source, std::string section, const json& obj)
      : source_(std::move(source)), section_(std::move(section)), obj_(obj) {}

  // Returns void so that a reading method can report and leave in one `return Warn(...)`. A
  // typical line reads: platform.json: "device.charging" must be true or false; default kept.
  void Warn(std::string_view key, std::string_view what) const {
    Log::Warning(source_ + ": \"" + section_ + "." + std::string(key) + "\" " + std::string(what) +
                 "; default kept");
  }

  // Unknown members are most likely misspelt names; say so instead of ignoring them silently.
  void WarnUnknown(std::initializer_list<const char*> known) const {
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) Log::Warning(source_ + ": unknown member \"" + section_ + "." + it.key() + "\" ignored");
    }
  }

  // Null means the member is absent. A member written as JSON null still gives a pointer, and
  // batteryLevel depends on that difference.
  const json* Get(const char* key) const {
    auto it = obj_.find(key);
    return it == obj_.end() ? nullptr : &*it;
  }

  void Bool(const char* key, bool& out) const {
    const json* v = Get(key);
    // An absent member keeps its default without a warning, here and in the other readers.
    if (!v) return;
    // Nothing is converted: 1 or "true" is refused.
    if (!v->is_boolean()) return Warn(key, "must be true or false");
    out = v->get<bool>();
  }

  // Counts UTF-8 bytes, not characters: at three bytes per Korean syllable the limit is 1365
  // syllables.
  static bool IsText(const json& v) {
    return v.is_string() && v.get_ref<const std::string&>().size() <= kMaxText;
  }

  void Text(const char* key, std::string& out) const {
    const json* v = Get(key);
    if (!v) return;
    if (!IsText(*v)) return Warn(key, "must be a text of at most 4096 bytes");
    out = v->get<std::string>();
  }

  void Int(const char* key, int& out, int lo, int hi) const {
    const json* v = Get(key);
    if (!v) return;
    // The unsigned test catches values too big for int64. 18446744073709551615 reads as -1 when
    // taken as signed, which would pass the first two tests whenever `lo` is negative, as it is
    // for resultCode. A number written with a fraction, even 5.0, is not an integer here.
    if (!v->is_number_integer() || v->get<std::int64_t>() < lo || v->get<std::int64_t>() > hi ||
        (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(hi))) {
      return Warn(key, "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    }
    out = static_cast<int>(v->get<std::int64_t>());
  }

  // Whole numbers are accepted as well as fractions; both ends of the range are allowed.
  static bool InRange(const json& v, double lo, double hi) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    return std::isfinite(d) && d >= lo && d <= hi;
  }

  void Number(const char* key, float& out, double lo, double hi) const {
    const json* v = Get(key);
    if (!v) return;
    if (!InRange(*v, lo, hi)) {
      std::ostringstream range;
      range << "must be a number from " << lo << " to " << hi;
      return Warn(key, range.str());
    }
    // The range was checked in double, before the narrowing to float.
    out = static_cast<float>(v->get<double>());
  }

  template <typename E>
  void Choice(const char* key, E& out, Choices<E> choices) const {
    const json* v = Get(key);
    if (!v) return;
    std::string list;
    // The list for the warning grows while the names are tried, so it is complete once none has
    // matched, e.g. "none" | "mobile" | "wifi". Names match exactly: "WiFi" is refused.
    for (const auto& [name, value] : choices) {
      if (v->is_string() && v->get_ref<const std::string&>() == name) {
        out = value;
        return;
      }
      list += std::string(list.empty() ? "" : " | ") + "\"" + name + "\"";
    }
    Warn(key, "must be one of " + list);
  }

  // An array member whose every element `parse` accepts; otherwise the whole member keeps its default.
  template <typename T, typename Parse>
  void Array(const char* key, std::vector<T>& out, std::size_t max, std::string_view shape,
             Parse parse) const {
    const json* v = Get(key);
    if (!v) return;
    std::string what = "must be an array of at most " + std::to_string(max) + " " + std::string(shape);
    if (!v->is_array() || v->size() > max) return Warn(key, what);
    // Filled aside and moved into `out` at the end, so one bad element among three leaves the
    // default list untouched instead of a partial one. An empty array is valid and replaces the
    // default with an empty list.
    std::vector<T> items;
    for (const auto& e : *v) {
      // A fresh item per element: members that `parse` does not set keep the type's defaults, not
      // the previous element's values.
      T item{};
      if (!parse(e, item)) return Warn(key, what);
      items.push_back(std::move(item));
    }
    out = std::move(items);
  }

 private:
  std::string source_;
  std::string section_;
  const json& obj_;
};

// Members of an element object: all of `required`, any of `optional`, nothing else.
bool HasOnly(const json& e, std::initializer_list<const char*> required,
             std::initializer_list<const char*> optional) {
  // Stricter than WarnUnknown: a misspelt name makes the element bad, and through Array that
  // refuses the whole list. {"id": "a", "prise": "1"} is such an element for products.
  if (!e.is_object()) return false;
  for (const char* k : required) {
    if (!e.contains(k)) return false;
  }
  for (auto it = e.begin(); it != e.end(); ++it) {
    bool known = false;
    for (const char* k : required) known = known || it.key() == k;
    for (const char* k : optional) known = known || it.key() == k;
    if (!known) return false;
  }
  return true;
}

void ReadDevice(const Reader& r, Settings::Device& d) {
  r.WarnUnknown(
      {"uniqueId", "language", "memoryMB", "mobile", "resolutions", "batteryLevel", "charging", "network"});
  r.Text("uniqueId", d.uniqueId);
  r.Choice<SystemLanguage>("language", d.language,
                           {{"Korean", SystemLanguage::Korean},
                            {"English", SystemLanguage::English},
                            {"Other", SystemLanguage::Other}});
  r.Int("memoryMB", d.memoryMB, 0, 1 << 20);
  r.Bool("mobile", d.mobile);
  r.Array<Resolution>(
      "resolutions", d.resolutions, kMaxResolutions, "pairs [width, height] of 1 to 16384",
      [](const json& e, Resolution& out) {
        if (!e.is_array() || e.size() != 2) return false;
        for (const auto& n : e) {
          // Checked before the conversion to int below: [1080, 1920] passes, while [0, 1920] and
          // [1080.5, 1920] are refused.
          if (!n.is_number_integer() || n.get<std::int64_t>() < 1 || n.get<std::int64_t>() > 16384)
            return false;
        }
        out = {e[0].get<int>(), e[1].get<int>()};
        return true;
      });
  // Read by hand because null is a legal value here, meaning that the device reports no level; an
  // absent member keeps the default instead.
  if (const json* v = r.Get("batteryLevel")) {
    if (v->is_null()) {
      d.batteryLevel.reset();
    } else if (Reader::InRange(*v, 0, 1)) {
      d.batteryLevel = static_cast<float>(v->get<double>());
    } else {
      r.Warn("batteryLevel", "must be a number from 0 to 1, or null");
    }
  }
  r.Bool("charging", d.charging);
  r.Choice<NetworkState>(
      "network", d.network,
      {{"none", NetworkState::None}, {"mobile", NetworkState::Mobile}, {"wifi", NetworkState::Wifi}});
}

void ReadGameService(const Reader& r, Settings::GameService& g) {
  r.WarnUnknown({"available", "signedIn", "authenticateSucceeds", "authenticateError", "playerId",
                 "reportsSucceed", "achievements"});
  r.Bool("available", g.available);
  r.Bool("signedIn", g.signedIn);
  r.Bool("authenticateSucceeds", g.authenticateSucceeds);
  r.Text("authenticateError", g.authenticateError);
  r.Text("playerId", g.playerId);
  r.Bool("reportsSucceed", g.reportsSucceed);
  r.Array<AchievementState>("achievements", g.achievements, kMaxAchievements,
                            "objects {\"id\": text, \"percent\": 0 to 100, \"completed\": true or false}",
                            [](const json& e, AchievementState& out) {
                              // HasOnly has to come first: indexing a const JSON object with a key
                              // it lacks is undefined, and HasOnly proves that "id" is there.
                              if (!HasOnly(e, {"id"}, {"percent", "completed"}) || !Reader::IsText(e["id"]))
                                return false;
                              out.id = e["id"].get<std::string>();
                              if (e.contains("percent")) {
                                if (!Reader::InRange(e["percent"], 0, 100)) return false;
                                out.percentCompleted = e["percent"].get<double>();
                              }
                              // Derived from the percentage first, then overridden by an explicit
                              // member. {"id": "a", "percent": 100} is completed; adding
                              // "completed": false leaves it at 100 percent and not completed.
                              out.completed = out.percentCompleted >= 100;
                              if (e.contains("completed")) {
                                if (!e["completed"].is_boolean()) return false;
                                out.completed = e["completed"].get<bool>();
                              }
                              return true;
                            });
}

void ReadSocial(const Reader& r, Settings::Social& s) {
  r.WarnUnknown({"loggedIn", "loginResult", "loginError", "userId"});
  r.Bool("loggedIn", s.loggedIn);
  r.Choice<LoginOutcome>("loginResult", s.loginResult,
                         {{"success", LoginOutcome::Success},
                          {"cancelled", LoginOutcome::Cancelled},
                          {"error", LoginOutcome::Error}});
  r.Text("loginError", s.loginError);
  r.Text("userId", s.userId);
}

void ReadStore(const Reader& r, Settings::Store& s) {
  r.WarnUnknown({"initSucceeds", "products", "purchaseResult", "purchaseError", "pending"});
  r.Bool("initSucceeds", s.initSucceeds);
  // The price is optional; without it the product keeps the default of Product.
  r.Array<Product>("products", s.products, kMaxProducts, "objects {\"id\": text, \"price\": text}",
                   [](const json& e, Product& out) {
                     if (!HasOnly(e, {"id"}, {"price"}) || !Reader::IsText(e["id"])) return false;
                     out.id = e["id"].get<std::string>();
                     if (e.contains("price")) {
                       if (!Reader::IsText(e["price"])) return false;
                       out.price = e["price"].get<std::string>();
                     }
                     return true;
                   });
  r.Choice<PurchaseOutcome>("purchaseResult", s.purchaseResult,
                            {{"success", PurchaseOutcome::Success},
                             {"cancelled", PurchaseOutcome::Cancelled},
                             {"failed", PurchaseOutcome::Failed}});
  r.Text("purchaseError", s.purchaseError);
  // The productId is checked as text but not looked up in `products`, so a pending purchase may
  // name a product that is not listed.
  r.Array<PendingPurchaseSeed>(
      "pending", s.pending, kMaxPending, "objects {\"productId\": text, \"payload\": text}",
      [](const json& e, PendingPurchaseSeed& out) {
        if (!HasOnly(e, {"productId"}, {"payload"}) || !Reader::IsText(e["productId"])) return false;
        out.productId = e["productId"].get<std::string>();
        if (e.contains("payload")) {
          if (!Reader::IsText(e["payload"])) return false;
          out.payload = e["payload"].get<std::string>();
        }
        return true;
      });
}

void ReadCutscenes(const Reader& r, Settings::Cutscenes& c) {
  r.WarnUnknown({"defaultSeconds", "seconds"});
  r.Number("defaultSeconds", c.defaultSeconds, 0, 3600);
  // The member names are cutscene names and so free, which leaves just the count and the values to
  // check.
  if (const json* v = r.Get("seconds")) {
    std::map<std::string, float> lengths;
    bool ok = v->is_object() && v->size() <= kMaxCutscenes;
    if (ok) {
      // Stops at the first bad length. The lengths gather in a local map, so c.seconds is replaced
      // as a whole or left as it was.
      for (auto it = v->begin(); it != v->end() && ok; ++it) {
        ok = Reader::InRange(*it, 0, 3600);
        if (ok) lengths[it.key()] = static_cast<float>(it->get<double>());
      }
    }
    if (!ok) {
      r.Warn("seconds", "must be an object of at most 256 \"name\": seconds from 0 to 3600");
    } else {
      c.seconds = std::move(lengths);
    }
  }
}

}  // namespace

Settings Settings::FromJsonText(std::string_view text, std::string_view source) {
  Settings s;
  std::string src(source);
  std::string why;
  std::optional<json> parsed = ParseJson(text, kMaxContentDepth, &why);
  if (!parsed || !parsed->is_object()) {
    // Tells two cases apart: text that did not parse gives the parser's reason, while valid JSON
    // of another kind, such as [1], is "not a JSON object".
    Log::Warning(src + ": " + (parsed ? std::string("not a JSON object") : "the content is " + why) +
                 "; platform defaults kept");
    return s;
  }
  const json& root = *parsed;
  // Runs `read` on a named section if it is present. A missing section is silent; one that is not
  // an object warns and keeps its defaults, and the sections after it are still read.
  auto section = [&](const char* name, auto read) {
    auto it = root.find(name);
    if (it == root.end()) return;
    if (!it->is_object()) {
      Log::Warning(src + ": \"" + name + "\" must be an object; its defaults kept");
      return;
    }
    read(Reader(src, name, *it));
  };
  for (auto it = root.begin(); it != root.end(); ++it) {
    // Must match the section() calls below: a section added there but not here would be read and
    // still reported as unknown. Analytics and notifications have no settings, so members of those
    // names draw the warning.
    static const char* const kSections[] = {"device", "services", "gameService", "social",
                                            "push",   "store",    "cutscenes"};
    bool known = false;
    for (const char* k : kSections) known = known || it.key() == k;
    if (!known) Log::Warning(src + ": unknown member \"" + it.key() + "\" ignored");
  }
  section("device", [&](const Reader& r) { ReadDevice(r, s.device); });
  section("services", [&](const Reader& r) {
    r.WarnUnknown({"resultCode"});
    // The whole int range is allowed, since any result code may be simulated.
    r.Int("resultCode", s.services.resultCode, std::numeric_limits<int>::min(),
          std::numeric_limits<int>::max());
  });
  section("gameService", [&](const Reader& r) { ReadGameService(r, s.gameService); });
  section("social", [&](const Reader& r) { ReadSocial(r, s.social); });
  section("push", [&](const Reader& r) {
    r.WarnUnknown({"token"});
    r.Text("token", s.push.token);
  });
  section("store", [&](const Reader& r) { ReadStore(r, s.store); });
  section("cutscenes", [&](const Reader& r) { ReadCutscenes(r, s.cutscenes); });
  return s;
}

Settings Settings::FromFile(const std::string& path) {
  std::error_code ec;
  // Having no file is a normal case and gives the defaults without a warning.
  if (!std::filesystem::exists(path, ec)) return Settings{};
  auto size = std::filesystem::file_size(path, ec);
  // The size is checked before the text is allocated, so an oversized file is never loaded.
  if (ec || size > kMaxFileBytes) {
    Log::Warning(path + ": not a readable file of at most 1 MB; platform defaults kept");
    return Settings{};
  }
  // Binary mode keeps the byte count equal to file_size; line-end translation could yield fewer
  // bytes and make the read below fail.
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  // Asks for exactly the size measured above; a file that has shrunk since then fails here and
  // gives the defaults, not a cut-off text.
  if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    Log::Warning(path + ": could not be read; platform defaults kept");
    return Settings{};
  }
  return FromJsonText(text, path);
}

}  // namespace qv::platform
