#include "standin/conquest_answers.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/assets/build_paths.h"
#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "standin/server.h"
#include "standin/zone_answers.h"

namespace standin {

namespace {

using Json = nlohmann::ordered_json;

std::optional<Json> ReadTable(const std::string& dataDir, const std::string& name) {
  const std::string path =
      (dataDir.empty() ? qv::build_paths::DataDir() : dataDir) + "/Resources/Tables/" + name;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  auto doc = in ? qv::ParseJson(ss.str(), qv::kMaxContentDepth) : std::nullopt;
  if (!doc) qv::Log::Warning("standin: table " + path + " is missing or damaged; no dungeon entries counted");
  return doc;
}

}  // namespace

struct ConquestWorld {
  std::mutex mutex;
  std::map<int, std::string> keyByMap;  // a dungeon map -> its base row's count key
  struct Count {
    qv::DateTime day;
    int count = 0;
  };
  std::map<std::pair<std::string, int>, std::map<std::string, Count>> counts;  // (account, slot)
  std::map<int, std::pair<std::string, int>> characterBySession;
};

std::shared_ptr<ConquestWorld> InstallConquestAnswers(Server&, ZoneState& zone, const std::string& dataDir) {
  auto world = std::make_shared<ConquestWorld>();
  std::map<int, std::string> keyByRow;
  if (auto dungeons = ReadTable(dataDir, "InstantDungeon.json"))
    if (const Json* rows = qv::GetArray(*dungeons, "InstantDungeons"))
      for (const Json& r : *rows)
        if (auto id = qv::GetInt(r, "id")) keyByRow[*id] = qv::GetString(r, "conquestid").value_or("");
  if (auto maps = ReadTable(dataDir, "Map.json"))
    if (const Json* rows = qv::GetArray(*maps, "MapInfos"))
      for (const Json& r : *rows) {
        const auto id = qv::GetInt(r, "id");
        const auto it = keyByRow.find(qv::GetInt(r, "instantdungeonid").value_or(0));
        if (id && it != keyByRow.end() && !it->second.empty()) world->keyByMap[*id] = it->second;
      }
  std::weak_ptr<ConquestWorld> weak = world;
  AddEntrySource(zone, [weak](Session& s, const std::string& account, int index, const Json&) {
    if (auto w = weak.lock()) {
      std::lock_guard lock(w->mutex);
      w->characterBySession[s.id()] = {account, index};
    }
    return Json::object();
  });
  OnZoneEntered(zone, [weak](Session& s, const ZonePlayer& player) {
    auto w = weak.lock();
    if (!w) return;
    Json push = Json::object();
    {
      std::lock_guard lock(w->mutex);
      const auto key = w->keyByMap.find(player.map);
      const auto who = w->characterBySession.find(s.id());
      if (key == w->keyByMap.end() || who == w->characterBySession.end()) return;
      const qv::DateTime now = qv::WallClock::NowLocal();
      ConquestWorld::Count& c = w->counts[who->second][key->second];
      if (c.day != now.Date()) c = {now.Date(), 0};
      ++c.count;
      push["id"] = key->second;
      push["time"] = qv::Format("{0:0000}-{1:00}-{2:00} {3:00}:{4:00}:{5:00}", now.year, now.month, now.day,
                                now.hour, now.minute, now.second);
      push["count"] = c.count;
    }
    s.Send("conquestinfo", push);
  });
  return world;
}

}  // namespace standin
