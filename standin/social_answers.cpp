#include "standin/social_answers.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/json/json_access.h"
#include "standin/demo_world.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/zone_answers.h"

namespace standin {

struct SocialWorld {
  Server* server = nullptr;
  std::shared_ptr<ZoneState> zone;
  std::shared_ptr<OtherPlayers> others;
  std::mutex mutex;
  std::set<std::string> noticed;  // accounts that had the notice this run
};

namespace {

enum ChatType { Area = 0, World = 1, Guild = 2, Party = 3, Whisper = 4, Alliance = 5 };

Json ChatPush(const std::string& sender, int type, int alliance, const std::string& message) {
  Json push = Json::object();
  push["sender"] = sender;
  push["type"] = type;
  push["alliance"] = alliance;
  push["message"] = message;
  return push;
}

// Who hears a line of that type from `me`, the sender first.
std::vector<int> Hearers(SocialWorld& w, const ZonePlayer& me, int type, int alliance) {
  std::vector<int> out{me.session};
  auto add = [&](const ZonePlayer& p) {
    if (p.session != me.session) out.push_back(p.session);
  };
  switch (type) {
    case Area:
      for (const ZonePlayer& p : PlayersIn(*w.zone, me.map, me.channel)) add(p);
      break;
    case World:
      for (const ZonePlayer& p : PlayersIn(*w.zone, 0, 0)) add(p);
      break;
    case Alliance:
      if (alliance == 0) break;
      for (const ZonePlayer& p : PlayersIn(*w.zone, 0, 0)) {
        if (p.map != me.map) continue;
        const auto c = CharacterOfKey(*w.others, p.keyId);
        if (c && qv::GetInt(*c, "alliance").value_or(0) == alliance) add(p);
      }
      break;
    default:
      break;
  }
  return out;
}

void OnChat(SocialWorld& w, Session& s, const Json& data) {
  const auto me = PlayerOf(*w.zone, s.id());
  if (!me) return;  // not in a zone: no one to speak as
  const int type = qv::GetInt(data, "type").value_or(Area);
  const std::string message = qv::GetString(data, "message").value_or("");
  const auto character = CharacterOfKey(*w.others, me->keyId);
  const std::string name = character ? qv::GetString(*character, "name").value_or("") : "";
  const int alliance = character ? qv::GetInt(*character, "alliance").value_or(0) : 0;
  const Json push = ChatPush(name, type, alliance, message);
  for (int id : Hearers(w, *me, type, alliance)) w.server->Push("chat", push, id);
}

}  // namespace

std::shared_ptr<SocialWorld> InstallSocialAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                                                  std::shared_ptr<OtherPlayers> others) {
  auto w = std::make_shared<SocialWorld>();
  w->server = &server;
  w->zone = zone;
  w->others = std::move(others);
  std::weak_ptr<SocialWorld> weak = w;
  server.demo().Add("chat", [weak](DemoWorld&, Session& s, const Json& data) {
    if (auto world = weak.lock()) OnChat(*world, s, data);
  });
  OnZoneEntered(*zone, [weak](Session& s, const ZonePlayer& me) {
    auto world = weak.lock();
    if (!world) return;
    if (me.map == kBotMap) s.Send("chat", ChatPush(kBotName, Area, 0, kGreeting));
    bool first = false;
    {
      std::lock_guard lock(world->mutex);
      first = world->noticed.insert(s.account()).second;
    }
    if (first) {
      Json notice = Json::object();
      notice["priority"] = 1;
      notice["message"] = kServerNotice;
      s.Send("notice", notice);
    }
  });
  return w;
}

}  // namespace standin
