#include "standin/social_answers.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/text/culture.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/zone_answers.h"

namespace standin {

namespace {
constexpr const char* kMailboxMember = "mailbox";
constexpr std::size_t kMaxIds = 100;

struct Slot {
  std::string account;
  int index = -1;
};
}  // namespace

struct SocialWorld {
  Server* server = nullptr;
  std::shared_ptr<ZoneState> zone;
  std::shared_ptr<OtherPlayers> others;
  std::shared_ptr<ItemWorld> items;
  std::mutex mutex;
  std::set<std::string> noticed;  // accounts that had the notice this run
  std::map<int, Slot> slots;      // the character each link entered a zone with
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

void OnChannelInfo(SocialWorld& w, Session& s, const Json& data) {
  const auto me = PlayerOf(*w.zone, s.id());
  const int map = qv::GetInt(data, "zoneId").value_or(me ? me->map : DemoWorld::kFirstMap);
  // Least crowded first, then by number.
  std::vector<std::pair<int, int>> counts;
  const int channels = static_cast<int>(w.server->channelPorts().size());
  for (int channel = 1; channel <= channels; ++channel)
    counts.emplace_back(static_cast<int>(PlayersIn(*w.zone, map, channel).size()), channel);
  std::sort(counts.begin(), counts.end());
  Json list = Json::array();
  for (const auto& [users, channel] : counts) {
    Json entry = Json::object();
    entry["channel"] = channel;
    entry["userCount"] = users;
    list.push_back(std::move(entry));
  }
  s.Send("channelinfo", list);
}

// ---- The mailbox ----

Json WelcomeMails() {
  const std::string expires = qv::FormatDateTime(qv::WallClock::NowLocal().AddDays(kWelcomeDays),
                                                 "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
  Json gold = Json::object();
  gold["_id"] = "welcome-gold";
  gold["text"] = kWelcomeText;
  gold["attachtype"] = "gold";
  gold["attachvalue"] = 0;
  gold["attachcount"] = kWelcomeGold;
  gold["timeout"] = expires;
  Json potions = Json::object();
  potions["_id"] = "welcome-potions";
  potions["text"] = nullptr;
  potions["attachtype"] = "item";
  potions["attachvalue"] = kWelcomePotion;
  potions["attachcount"] = kWelcomePotions;
  potions["timeout"] = expires;
  return Json::array({gold, potions});
}

std::optional<Slot> SlotOf(SocialWorld& w, int session) {
  std::lock_guard lock(w.mutex);
  auto it = w.slots.find(session);
  if (it == w.slots.end()) return std::nullopt;
  return it->second;
}

// Caller holds w.mutex, so a receipt and a listing never interleave.
Json Mailbox(DemoWorld& world, const Slot& slot) {
  Json box = world.CharacterState(slot.account, slot.index, kMailboxMember);
  if (box.is_array()) return box;
  box = WelcomeMails();
  world.SetCharacterState(slot.account, slot.index, kMailboxMember, box);
  return box;
}

void OnMails(SocialWorld& w, DemoWorld& world, Session& s) {
  Json reply = Json::object();
  const auto slot = SlotOf(w, s.id());
  reply["result"] = slot.has_value();
  if (slot) {
    std::lock_guard lock(w.mutex);
    reply["mails"] = Mailbox(world, *slot);
  }
  s.Send("mails", reply);
}

void OnReceiveMail(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const auto slot = SlotOf(w, s.id());
  std::set<std::string> wanted;
  if (const Json* ids = qv::GetArray(data, "ids")) {
    for (std::size_t i = 0; i < ids->size() && i < kMaxIds; ++i)
      if ((*ids)[i].is_string()) wanted.insert((*ids)[i].get<std::string>());
  }
  Json taken = Json::array();
  if (slot && !wanted.empty()) {
    std::lock_guard lock(w.mutex);
    Json box = Mailbox(world, *slot);
    Json kept = Json::array();
    for (const Json& mail : box) {
      if (wanted.count(qv::GetString(mail, "_id").value_or(""))) {
        taken.push_back(mail);
      } else {
        kept.push_back(mail);
      }
    }
    world.SetCharacterState(slot->account, slot->index, kMailboxMember, kept);
  }
  Json reply = Json::object();
  reply["result"] = !taken.empty();
  Json items = Json::array();
  for (const Json& mail : taken) {
    const std::string type = qv::GetString(mail, "attachtype").value_or("");
    if (type.empty()) continue;
    Json item = Json::object();
    item["type"] = type;
    item["value"] = qv::GetInt(mail, "attachvalue").value_or(0);
    item["count"] = qv::GetInt(mail, "attachcount").value_or(0);
    items.push_back(std::move(item));
  }
  if (taken.empty()) reply["message"] = "NotExist";
  reply["items"] = items;
  s.Send("receivemail", reply);
  for (const Json& item : items) {
    const std::string type = item["type"].get<std::string>();
    const int count = item["count"].get<int>();
    if (type == "gold") {
      s.Send("expinfo", Earn(*w.zone, s.id(), 0, count));
    } else if (type == "item" && w.items) {
      if (auto push = GiveItem(*w.items, s.id(), item["value"].get<int>(), count)) s.Send("itemadd", *push);
    }
  }
}

}  // namespace

std::shared_ptr<SocialWorld> InstallSocialAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                                                  std::shared_ptr<OtherPlayers> others,
                                                  std::shared_ptr<ItemWorld> items) {
  auto w = std::make_shared<SocialWorld>();
  w->server = &server;
  w->zone = zone;
  w->others = std::move(others);
  w->items = std::move(items);
  std::weak_ptr<SocialWorld> weak = w;
  server.demo().Add("chat", [weak](DemoWorld&, Session& s, const Json& data) {
    if (auto world = weak.lock()) OnChat(*world, s, data);
  });
  server.demo().Add("channelinfo", [weak](DemoWorld&, Session& s, const Json& data) {
    if (auto world = weak.lock()) OnChannelInfo(*world, s, data);
  });
  server.demo().Add("mails", [weak](DemoWorld& demo, Session& s, const Json&) {
    if (auto world = weak.lock()) OnMails(*world, demo, s);
  });
  server.demo().Add("receivemail", [weak](DemoWorld& demo, Session& s, const Json& data) {
    if (auto world = weak.lock()) OnReceiveMail(*world, demo, s, data);
  });
  OnZoneEntered(*zone, [weak](Session& s, const ZonePlayer& me) {
    auto world = weak.lock();
    if (!world) return;
    bool first = false;
    {
      std::lock_guard lock(world->mutex);
      world->slots[s.id()] = Slot{s.account(), me.index};
      first = world->noticed.insert(s.account()).second;
    }
    if (me.map == kBotMap) s.Send("chat", ChatPush(kBotName, Area, 0, kGreeting));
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
