/*
 * Holds one process-wide set of build values that starts from built-in defaults, and lays the
 * members of a JSON file over it. Load touches the set only after the whole file has parsed as an
 * object, so an unreadable file leaves it as it was. Get and Mutable return the same object, so a
 * reference kept from either sees later loads and resets. No lock guards it, so changes must not
 * overlap reads on another thread.
 */
#include "platform/build_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/json/wire.h"
#include "engine/log.h"

namespace qv::platform {
namespace {

// The page addresses and servicesStoreHost are not set here and stay empty until a file supplies
// them.
BuildSettings Defaults() {
  BuildSettings b;
  b.applicationIdentifier = "com.tolmexgames.quoravel";
  b.liveApplicationIdentifier = "com.tolmexgames.quoravel";
  b.testApplicationIdentifier = "com.tolmexgames.quoravel.test";
  b.secondStoreApplicationIdentifier = "com.tolmexgames.quoravelDist";
  b.version = "1.0.0";
  b.liveMainServerHost = "main.quoravel.invalid";
  b.testMainServerHost = "test.quoravel.invalid";
  b.contentBaseUrl = "https://content.quoravel.invalid/";
  b.leaderboardId = "leaderboard_battle_level";
  b.levelLeaderboardId = "leaderboard_level";
  b.achievementLeaderboardId = "leaderboard_achievement";
  return b;
}

// Built on first use, so it is ready even for a caller that runs during static initialisation.
BuildSettings& Current() {
  static BuildSettings s = Defaults();
  return s;
}

}  // namespace

bool BuildSettings::Load(const std::string& dataDir) {
  std::string path = dataDir + "/BuildSettings.json";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Warning("build settings: cannot read " + path + "; using the built-in values");
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string why;
  const std::optional<nlohmann::ordered_json> parsed = ParseJson(ss.str(), kMaxContentDepth, &why);
  if (!parsed || !parsed->is_object()) {
    Log::Warning("build settings: " + path + " is " + (parsed ? std::string("not a JSON object") : why) +
                 "; using the built-in values");
    return false;
  }
  const nlohmann::ordered_json& j = *parsed;
  BuildSettings& b = Current();
  // An absent member is passed over without a log line; one of another type, null included, is
  // logged. Either way the field keeps what it held, which after an earlier Load is that file's
  // value.
  auto take = [&](const char* key, std::string& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) {
      Log::Warning(std::string("build settings: ") + key + " is not a text; kept the built-in value");
      return;
    }
    field = it->get<std::string>();
  };
  take("applicationIdentifier", b.applicationIdentifier);
  take("liveApplicationIdentifier", b.liveApplicationIdentifier);
  take("testApplicationIdentifier", b.testApplicationIdentifier);
  take("secondStoreApplicationIdentifier", b.secondStoreApplicationIdentifier);
  take("version", b.version);
  take("liveMainServerHost", b.liveMainServerHost);
  take("testMainServerHost", b.testMainServerHost);
  take("contentBaseUrl", b.contentBaseUrl);
  take("storePageUrl", b.storePageUrl);
  take("secondStorePageUrl", b.secondStorePageUrl);
  take("communityPageUrl", b.communityPageUrl);
  take("helpBoardUrl", b.helpBoardUrl);
  take("servicesStoreHost", b.servicesStoreHost);
  take("leaderboardId", b.leaderboardId);
  take("levelLeaderboardId", b.levelLeaderboardId);
  take("achievementLeaderboardId", b.achievementLeaderboardId);
  // Ensures that a relative path can be appended directly: "content/v1" becomes "content/v1/". An
  // empty base stays empty rather than turning into "/".
  if (!b.contentBaseUrl.empty() && b.contentBaseUrl.back() != '/') b.contentBaseUrl += '/';
  return true;
}

const BuildSettings& BuildSettings::Get() {
  return Current();
}
BuildSettings& BuildSettings::Mutable() {
  return Current();
}
void BuildSettings::Reset() {
  // Assigns in place, so references handed out earlier stay valid.
  Current() = Defaults();
}

}  // namespace qv::platform
