/*
 * Answers chat, channel, mailbox and guild requests, and adds guild data, a greeting and a notice
 * when a character enters a zone. The constructor registers lambdas that forward to free
 * functions, most of which find the character through the session's place in the zone state. A
 * mailbox belongs to one character and the guilds to the shared state of the world; both get
 * starting content when first read. Handlers edit local copies of that JSON, so a change takes
 * effect once it is written back with SetCharacterState or SetSharedState. Guild membership hangs
 * on an id built from the character's name.
 */
#include "standin/social_answers.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/clock.h"
#include "engine/json/json_access.h"
#include "engine/text/culture.h"
#include "engine/text/utf.h"
#include "standin/character_state.h"
#include "standin/demo_world.h"
#include "standin/item_answers.h"
#include "standin/other_players.h"
#include "standin/server.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace standin {

namespace {
constexpr const char* kMailboxMember = "mailbox";
// Limits how many entries of a "receivemail" request are looked at; those beyond it are ignored.
constexpr std::size_t kMaxIds = 100;
// Limits the guilds in one "guildlist" answer.
constexpr std::size_t kMaxGuildList = 200;

// Names a character by its account and its position in that account's list, the pair under which
// its state is stored.
struct Slot {
  std::string account;
  int index = -1;
};
}  // namespace

// Holds references to the worlds it was built from, so they must outlive it. `noticed` lives in
// memory alone, so the notice comes again after a restart.
struct SocialWorld {
  SocialWorld(World& w, ZoneState& z, OtherPlayers& o, ItemWorld& i);

  World& world;
  ZoneState& zone;
  OtherPlayers& others;
  ItemWorld* items;
  std::set<std::string> noticed;  // accounts that had the notice this run
};

namespace {

// The values are the numbers sent in a chat line's "type", so they must not be renumbered.
enum ChatType { Area = 0, WorldChat = 1, Guild = 2, Party = 3, Whisper = 4, Alliance = 5 };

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
  // The sender is already in the list, and skipping it here keeps it from hearing its own line
  // twice.
  auto add = [&](const ZonePlayer& p) {
    if (p.session != me.session) out.push_back(p.session);
  };
  switch (type) {
    case Area:
      // An area line stays within the sender's map and channel.
      for (const ZonePlayer& p : PlayersIn(w.zone, me.map, me.channel)) add(p);
      break;
    case WorldChat:
      for (const ZonePlayer& p : PlayersIn(w.zone, 0, 0)) add(p);
      break;
    case Alliance:
      // Alliance 0 means having none. Without this stop, such characters would hear one another as
      // if they shared an alliance.
      if (alliance == 0) break;
      for (const ZonePlayer& p : PlayersIn(w.zone, 0, 0)) {
        // The players were asked for with 0 as map and channel, so the limit to the sender's map
        // is applied here; the channel does not matter for an alliance line.
        if (p.map != me.map) continue;
        const auto c = CharacterOfKey(w.others, p.keyId);
        if (c && qv::GetInt(*c, "alliance").value_or(0) == alliance) add(p);
      }
      break;
    default:
      // Guild, party and whisper lines, like unknown types, go back to the sender alone.
      break;
  }
  return out;
}

void OnChat(SocialWorld& w, Session& s, const Json& data) {
  const auto me = PlayerOf(w.zone, s.id());
  if (!me) return;  // not in a zone: no one to speak as
  const int type = qv::GetInt(data, "type").value_or(Area);
  const std::string message = qv::GetString(data, "message").value_or("");
  const auto character = CharacterOfKey(w.others, me->keyId);
  // Name and alliance come from the character's record and not from the request. Without a record,
  // the line goes out with an empty name and alliance 0.
  const std::string name = character ? qv::GetString(*character, "name").value_or("") : "";
  const int alliance = character ? qv::GetInt(*character, "alliance").value_or(0) : 0;
  const Json push = ChatPush(name, type, alliance, message);
  for (int id : Hearers(w, *me, type, alliance)) w.world.net.Push("chat", push, id);
}

void OnChannelInfo(SocialWorld& w, Session& s, const Json& data) {
  const auto me = PlayerOf(w.zone, s.id());
  // The map asked for wins, then the map the player is in, then the first map, so a link outside a
  // zone gets a list too.
  const int map = qv::GetInt(data, "zoneId").value_or(me ? me->map : DemoWorld::kFirstMap);
  // Least crowded first, then by number.
  std::vector<std::pair<int, int>> counts;
  const int channels = static_cast<int>(w.world.net.channelPorts().size());
  // Channels are numbered from 1, and empty ones are listed with a count of 0.
  for (int channel = 1; channel <= channels; ++channel)
    counts.emplace_back(static_cast<int>(PlayersIn(w.zone, map, channel).size()), channel);
  // Pairs compare by user count and then by channel. With 4 users in channel 1 and none in 2 and
  // 3, the order is 2, 3, 1.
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
  // Worked out when the mailbox is first filled and then stored, so the time does not move on with
  // later reads.
  const std::string expires = qv::FormatDateTime(qv::WallClock::NowLocal().AddDays(kWelcomeDays),
                                                 "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
  Json gold = Json::object();
  // The ids are fixed, which is enough because they need to be unique within one mailbox only;
  // "receivemail" picks mails by them.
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

// Empty when the session has no character in a zone. The account and index are copied, so the
// result does not depend on the zone entry staying in place.
std::optional<Slot> SlotOf(SocialWorld& w, int session) {
  const PlayedCharacter* c = CharacterOf(w.zone, session);
  if (!c) return std::nullopt;
  return Slot{c->account, c->index};
}

Json Mailbox(DemoWorld& world, const Slot& slot) {
  Json box = world.CharacterState(slot.account, slot.index, kMailboxMember);
  // An emptied mailbox is still an array, so a character that took its welcome mails does not get
  // them a second time.
  if (box.is_array()) return box;
  box = WelcomeMails();
  world.SetCharacterState(slot.account, slot.index, kMailboxMember, box);
  return box;
}

void OnMails(SocialWorld& w, DemoWorld& world, Session& s) {
  Json reply = Json::object();
  const auto slot = SlotOf(w, s.id());
  // Without a character the answer is false and has no "mails" member.
  reply["result"] = slot.has_value();
  if (slot) {
    reply["mails"] = Mailbox(world, *slot);
  }
  s.Send("mails", reply);
}

// Splits the mailbox into taken and kept mails, stores the kept ones, answers, and then hands out
// the attachments. Storing comes before giving, so a repeated request finds the mails gone and
// gets "NotExist".
void OnReceiveMail(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const auto slot = SlotOf(w, s.id());
  std::set<std::string> wanted;
  if (const Json* ids = qv::GetArray(data, "ids")) {
    // Entries that are not strings are skipped, and the set folds repeated ids into one.
    for (std::size_t i = 0; i < ids->size() && i < kMaxIds; ++i)
      if ((*ids)[i].is_string()) wanted.insert((*ids)[i].get<std::string>());
  }
  Json taken = Json::array();
  if (slot && !wanted.empty()) {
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
  // One match is enough for success; ids that match nothing are passed over without a word.
  reply["result"] = !taken.empty();
  Json items = Json::array();
  for (const Json& mail : taken) {
    const std::string type = qv::GetString(mail, "attachtype").value_or("");
    // A mail without an attachment is still removed and counts as taken, but adds nothing to
    // "items".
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
  // Runs after the reply, so the client hears what it received before the pushes that change its
  // gold and items.
  for (const Json& item : items) {
    const std::string type = item["type"].get<std::string>();
    const int count = item["count"].get<int>();
    if (type == "gold") {
      s.Send("expinfo", Earn(w.zone, s.id(), 0, count));
    } else if (type == "item" && w.items) {
      // "itemadd" goes out only when GiveItem returns a push.
      if (auto push = GiveItem(*w.items, s.id(), item["value"].get<int>(), count)) s.Send("itemadd", *push);
    }
  }
}

// ---- The guilds ----
// Kept in the world's shared state: each guild with its members, the master first. A member is
// {id (the character id), name, rank, class, level, time (last connection)}; "conn" is added when
// answering, from who is in a zone.

constexpr const char* kGuildsMember = "guilds";
constexpr std::int64_t kGuildPrice = 100000;
// Counted in UTF-16 units, so a character outside the basic plane counts as two.
constexpr std::size_t kMaxGuildNameUnits = 8;
constexpr std::size_t kMaxIntroduceUnits = 100;

// A positive argument gives a time in the past; the starting members use it for earlier
// connections.
std::string Now(double hoursAgo = 0) {
  return qv::FormatDateTime(qv::WallClock::NowLocal().AddHours(-hoursAgo), "yyyy-MM-dd HH:mm:ss",
                            qv::Culture::EnUs());
}

// The id is the name followed by "-id". MeOf, OnGuildInfo and GuildEntry build it the same way,
// and a change here alone would cut characters off from their guilds.
Json Member(const std::string& name, const std::string& rank, int cls, int level, const std::string& time) {
  Json m = Json::object();
  m["id"] = name + "-id";
  m["name"] = name;
  m["rank"] = rank;
  m["class"] = cls;
  m["level"] = level;
  m["time"] = time;
  return m;
}

// The six fields from "_id" to "flagColor" must be present, because GuildInfoOf reads them without
// a check. The master goes first in `members`.
Json GuildRecord(const std::string& id, const std::string& name, int emblem, int emblemColor, int flag,
                 int flagColor, bool directjoin, const std::string& description, Json members) {
  Json g = Json::object();
  g["_id"] = id;
  g["name"] = name;
  g["emblem"] = emblem;
  g["emblemColor"] = emblemColor;
  g["flag"] = flag;
  g["flagColor"] = flagColor;
  g["directjoin"] = directjoin;
  g["description"] = description;
  g["members"] = std::move(members);
  return g;
}

// The two guilds of a new world.
Json Guilds(DemoWorld& world) {
  // Returns a copy of the stored array: after changing it, a caller has to store it again with
  // SetSharedState. The starting guilds are written on the first read, when no array exists yet.
  Json guilds = world.SharedState(kGuildsMember);
  if (guilds.is_array()) return guilds;
  guilds = Json::array(
      {GuildRecord("g-dawnguard", kDawnguard, 2, 2445184, 3, 10341375, true, "Keepers of the village.",
                   Json::array({Member(kBotName, "master", 1, 30, Now())})),
       GuildRecord("g-lakewatch", kLakewatch, 5, 16777215, 1, 255, false, "We watch the lake.",
                   Json::array({Member("Elin", "master", 3, 24, Now(30)),
                                Member("Oskar", "member", 2, 12, Now(5))}))});
  world.SetSharedState(kGuildsMember, guilds);
  return guilds;
}

struct Me {
  std::string id, name;
  int cls = 0, level = 1;
};

// Reads name, class and level from the account's character list at the time of the request, and is
// empty when the session has no character or its index lies outside that list.
std::optional<Me> MeOf(SocialWorld& w, DemoWorld& world, int session) {
  const auto slot = SlotOf(w, session);
  if (!slot) return std::nullopt;
  const std::vector<Json> characters = world.Characters(slot->account);
  if (slot->index < 0 || slot->index >= static_cast<int>(characters.size())) return std::nullopt;
  const Json& c = characters[static_cast<std::size_t>(slot->index)];
  Me me;
  me.name = qv::GetString(c, "name").value_or("");
  me.id = me.name + "-id";
  me.cls = qv::GetInt(c, "class").value_or(0);
  me.level = qv::GetInt(c, "level").value_or(1);
  return me;
}

// The guild and member index of a character; guilds.end() when it has none.
std::pair<Json::iterator, std::size_t> Find(Json& guilds, const std::string& charId) {
  // The iterator points into the array that was passed in, so it is good only for that copy and
  // until guilds are added to or removed from it. The search stops at the first guild that has the
  // character.
  for (auto g = guilds.begin(); g != guilds.end(); ++g) {
    Json& members = (*g)["members"];
    for (std::size_t i = 0; i < members.size(); ++i)
      if (qv::GetString(members[i], "id").value_or("") == charId) return {g, i};
  }
  return {guilds.end(), 0};
}

Json::iterator FindGuild(Json& guilds, const std::string& id) {
  return std::find_if(guilds.begin(), guilds.end(),
                      [&](const Json& g) { return qv::GetString(g, "_id").value_or("") == id; });
}

// What "createguild" and "joinguild" answer as "guildInfo", and "initchar" as "GuildInfo".
Json GuildInfoOf(const Json& guild, const std::string& rank) {
  Json info = Json::object();
  // Indexing a const JSON object with a missing key is undefined, so the guild must have all six
  // members.
  for (const char* k : {"_id", "name", "emblem", "emblemColor", "flag", "flagColor"}) info[k] = guild[k];
  info["rank"] = rank;
  return info;
}

// The command is echoed for "guildedit", whose one answer serves several commands; the others
// leave it out.
Json Refusal(const std::string& word, const std::string& command = {}) {
  Json reply = Json::object();
  reply["result"] = false;
  reply["message"] = word;
  if (!command.empty()) reply["command"] = command;
  return reply;
}

// The checks run from the request itself to the character's guild and the name, and payment comes
// last, so a refused request costs nothing.
void OnCreateGuild(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const auto slot = SlotOf(w, s.id());
  const auto me = MeOf(w, world, s.id());
  const std::string name = qv::GetString(data, "name").value_or("");
  const std::size_t units = qv::Utf16Length(name);
  // A name needs 2 to 8 units and no space: "Lakewatch" has 9 and would be refused.
  if (!me || units < 2 || units > kMaxGuildNameUnits || name.find(' ') != std::string::npos) {
    s.Send("createguild", Refusal("DBError"));
    return;
  }
  Json guilds = Guilds(world);
  if (Find(guilds, me->id).first != guilds.end()) {
    s.Send("createguild", Refusal("AlreadyHasGuild"));
    return;
  }
  for (const Json& g : guilds) {
    // An exact comparison, so names that differ in letter case count as different.
    if (qv::GetString(g, "name").value_or("") == name) {
      s.Send("createguild", Refusal("AlreadyExist"));
      return;
    }
  }
  // The demo world keeps no bound gold, so the price comes from the free gold alone.
  const auto left = Pay(w.zone, s.id(), kGuildPrice, 0, 0);
  if (!left) {
    s.Send("createguild", Refusal("NotEnoughGold"));
    return;
  }
  std::string id;
  // Starts at the guild count plus one and climbs past ids in use. With two starting guilds the
  // first new one is "g3"; if "g3" is later dissolved while "g4" remains, the count gives "g4",
  // which is taken, so "g5" is used. The empty test makes the first pass run.
  for (std::size_t n = guilds.size() + 1; id.empty() || FindGuild(guilds, id) != guilds.end(); ++n)
    id = "g" + std::to_string(n);
  const auto colour = [&](const char* k) {
    // Read as 64 bits and cut to the low 24, so a colour with a high byte fits an int: 4278190335
    // (0xFF0000FF) becomes 255.
    return static_cast<int>(qv::GetInt64(data, k).value_or(0) & 0xFFFFFF);
  };
  guilds.push_back(GuildRecord(id, name, qv::GetInt(data, "emblem").value_or(1), colour("emblemColor"),
                               qv::GetInt(data, "flag").value_or(1), colour("flagColor"), true, "",
                               Json::array({Member(me->name, "master", me->cls, me->level, Now())})));
  world.SetSharedState(kGuildsMember, guilds);
  Json reply = Json::object();
  reply["result"] = true;
  reply["guildInfo"] = GuildInfoOf(guilds.back(), "master");
  reply["gold"] = left->gold;
  reply["bindgold"] = 0;
  s.Send("createguild", reply);
}

void OnGuildList(DemoWorld& world, Session& s, const Json& data) {
  const std::string filter = qv::GetString(data, "filter").value_or("");
  Json list = Json::array();
  for (const Json& g : Guilds(world)) {
    if (list.size() >= kMaxGuildList) break;
    // The filter matches a part of the name and respects letter case; an empty one lets each guild
    // through. The limit above counts matches, not guilds looked at.
    if (filter.empty() || qv::GetString(g, "name").value_or("").find(filter) != std::string::npos)
      list.push_back(g);
  }
  Json reply = Json::object();
  reply["result"] = true;
  reply["list"] = std::move(list);
  s.Send("guildlist", reply);
}

void OnJoinGuild(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const auto me = MeOf(w, world, s.id());
  if (!me) {
    s.Send("joinguild", Refusal("DBError"));
    return;
  }
  Json guilds = Guilds(world);
  // A character belongs to at most one guild, which Find relies on when it stops at the first
  // match. OnCreateGuild makes the same test.
  if (Find(guilds, me->id).first != guilds.end()) {
    s.Send("joinguild", Refusal("AlreadyHasGuild"));
    return;
  }
  // Points into the local copy. Adding a member changes the guild it points at and not the guild
  // array, so it stays usable for the reply.
  const auto guild = FindGuild(guilds, qv::GetString(data, "id").value_or(""));
  if (guild == guilds.end()) {
    s.Send("joinguild", Refusal("NotExist"));
    return;
  }
  (*guild)["members"].push_back(Member(me->name, "newbie", me->cls, me->level, Now()));
  Json reply = Json::object();
  reply["result"] = true;
  reply["guildInfo"] = GuildInfoOf(*guild, "newbie");
  world.SetSharedState(kGuildsMember, guilds);
  s.Send("joinguild", reply);
}

void OnGuildInfo(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const auto me = MeOf(w, world, s.id());
  // The bot counts as connected without being looked up among the players.
  std::set<std::string> online{std::string(kBotName) + "-id"};
  for (const ZonePlayer& p : PlayersIn(w.zone, 0, 0))
    if (const auto c = CharacterOfKey(w.others, p.keyId))
      online.insert(qv::GetString(*c, "name").value_or("") + "-id");
  Json reply = Json::object();
  Json guilds = Guilds(world);
  // The asker must be in a guild, but the guild asked about may be a different one.
  if (!me || Find(guilds, me->id).first == guilds.end()) {
    s.Send("guildinfo", Refusal("NotHasGuild"));
    return;
  }
  const auto guild = FindGuild(guilds, qv::GetString(data, "id").value_or(""));
  if (guild == guilds.end()) {
    s.Send("guildinfo", Refusal("NotExist"));
    return;
  }
  // "conn" is set on a copy and nothing is written back, so it does not enter the stored members.
  Json info = *guild;
  for (Json& m : info["members"]) m["conn"] = online.count(qv::GetString(m, "id").value_or("")) > 0;
  reply["result"] = true;
  reply["info"] = std::move(info);
  s.Send("guildinfo", reply);
}

void OnLeaveGuild(SocialWorld& w, DemoWorld& world, Session& s) {
  const auto me = MeOf(w, world, s.id());
  Json guilds = Guilds(world);
  // A session without a character takes the same path as a character without a guild. The iterator
  // and index belong to this copy of `guilds`.
  const auto [guild, at] = me ? Find(guilds, me->id) : std::pair{guilds.end(), std::size_t{0}};
  if (guild == guilds.end()) {
    s.Send("leaveguild", Refusal("NotHasGuild"));
    return;
  }
  Json& members = (*guild)["members"];
  const bool master = qv::GetString(members[at], "rank").value_or("") == "master";
  // A master hands the guild over before leaving it to others.
  if (master && members.size() > 1) {
    s.Send("leaveguild", Refusal("DBError"));
    return;
  }
  // The test above leaves a master here only as the last member, so the guild goes with it. Other
  // ranks just drop out of the member list.
  if (master) {
    guilds.erase(guild);
  } else {
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(at));
  }
  world.SetSharedState(kGuildsMember, guilds);
  Json reply = Json::object();
  reply["result"] = true;
  s.Send("leaveguild", reply);
}

// A lower number is a higher rank, from 0 for the master to 4 for a newbie; an unknown word gives
// -1.
int RankOrder(const std::string& rank) {
  static const char* const kRanks[] = {"master", "submaster", "special", "member", "newbie"};
  for (int i = 0; i < 5; ++i)
    if (rank == kRanks[i]) return i;
  return -1;
}

void OnGuildEdit(SocialWorld& w, DemoWorld& world, Session& s, const Json& data) {
  const std::string command = qv::GetString(data, "command").value_or("");
  // The text for "introduce", and a member id for the other commands; param2 matters to
  // "rankchange" alone.
  const std::string param1 = qv::GetString(data, "param1").value_or("");
  const std::string param2 = qv::GetString(data, "param2").value_or("");
  const auto me = MeOf(w, world, s.id());
  Json guilds = Guilds(world);
  const auto [guild, at] = me ? Find(guilds, me->id) : std::pair{guilds.end(), std::size_t{0}};
  if (guild == guilds.end()) {
    s.Send("guildedit", Refusal("NotExist", command));
    return;
  }
  Json& members = (*guild)["members"];
  const int myRank = RankOrder(qv::GetString(members[at], "rank").value_or(""));
  // The member count stands for "not found", and the tests below compare against it before
  // indexing.
  std::size_t target = members.size();
  for (std::size_t i = 0; i < members.size(); ++i)
    if (qv::GetString(members[i], "id").value_or("") == param1) target = i;
  const int theirRank =
      target < members.size() ? RankOrder(qv::GetString(members[target], "rank").value_or("")) : -1;
  // A master may touch anyone else; a submaster only those below the submasters.
  const bool mayTouch =
      target < members.size() && target != at && (myRank == 0 || (myRank == 1 && theirRank > 1));
  // A submaster (1) may touch ranks 2 to 4 but not another submaster, nor a member whose rank
  // reads as -1. No one may touch their own entry.
  bool done = false;
  if (command == "introduce" && myRank == 0) {
    (*guild)["description"] = qv::Utf16Left(param1, kMaxIntroduceUnits);
    done = true;
  } else if (command == "rankchange" && mayTouch && RankOrder(param2) >= 1 &&
             (myRank == 0 || RankOrder(param2) > 1)) {
    // By now param2 is a known rank below the master's. A submaster can hand out ranks from
    // "special" down, not its own.
    members[target]["rank"] = param2;
    done = true;
  } else if (command == "masterchange" && myRank == 0 && mayTouch) {
    // Both ranks are set before the list is reordered, since `at` and `target` no longer fit
    // afterwards.
    members[at]["rank"] = "submaster";
    members[target]["rank"] = "master";
    // The master stays first.
    Json master = members[target];
    // The copy was taken first because the erase destroys the original. When A hands over to C,
    // the list A, B, C becomes C, A, B, with A as submaster.
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(target));
    members.insert(members.begin(), std::move(master));
    done = true;
  } else if (command == "expelmember" && mayTouch) {
    members.erase(members.begin() + static_cast<std::ptrdiff_t>(target));
    done = true;
  }
  if (!done) {
    // "NotExist" means that param1 names no member. A command that is unknown or not permitted
    // answers "DBError" when the member exists, as does a refused "introduce".
    s.Send("guildedit",
           Refusal(target < members.size() || command == "introduce" ? "DBError" : "NotExist", command));
    return;
  }
  world.SetSharedState(kGuildsMember, guilds);
  Json reply = Json::object();
  reply["result"] = true;
  reply["command"] = command;
  s.Send("guildedit", reply);
}

// The "GuildInfo" an entering character carries, when it is in a guild.
Json GuildEntry(DemoWorld& world, const Json& record) {
  const std::string id = qv::GetString(record, "name").value_or("") + "-id";
  Json out = Json::object();
  Json guilds = Guilds(world);
  const auto [guild, at] = Find(guilds, id);
  // An empty object adds nothing to the zone entry of a character without a guild.
  if (guild == guilds.end()) return out;
  out["character"]["GuildInfo"] =
      GuildInfoOf(*guild, qv::GetString((*guild)["members"][at], "rank").value_or(""));
  return out;
}
}  // namespace

// The lambdas capture `this`, so the object must stay at its address for as long as the demo world
// can call them.
SocialWorld::SocialWorld(World& w, ZoneState& z, OtherPlayers& o, ItemWorld& i)
    : world(w), zone(z), others(o), items(&i) {
  DemoWorld& demo = world.demo;
  demo.Add("chat", [this](DemoWorld&, Session& s, const Json& data) { OnChat(*this, s, data); });
  demo.Add("channelinfo",
           [this](DemoWorld&, Session& s, const Json& data) { OnChannelInfo(*this, s, data); });
  demo.Add("mails", [this](DemoWorld& d, Session& s, const Json&) { OnMails(*this, d, s); });
  demo.Add("receivemail",
           [this](DemoWorld& d, Session& s, const Json& data) { OnReceiveMail(*this, d, s, data); });
  demo.Add("createguild",
           [this](DemoWorld& d, Session& s, const Json& data) { OnCreateGuild(*this, d, s, data); });
  demo.Add("guildlist", [this](DemoWorld& d, Session& s, const Json& data) { OnGuildList(d, s, data); });
  demo.Add("joinguild",
           [this](DemoWorld& d, Session& s, const Json& data) { OnJoinGuild(*this, d, s, data); });
  demo.Add("guildinfo",
           [this](DemoWorld& d, Session& s, const Json& data) { OnGuildInfo(*this, d, s, data); });
  demo.Add("leaveguild", [this](DemoWorld& d, Session& s, const Json&) { OnLeaveGuild(*this, d, s); });
  demo.Add("guildedit",
           [this](DemoWorld& d, Session& s, const Json& data) { OnGuildEdit(*this, d, s, data); });
  demo.Add("charinfo", [](DemoWorld&, Session& s, const Json&) { s.Send("charinfo", Json::object()); });
}

Part<SocialWorld> MakeSocialAnswers(World& world, ZoneState& zone, OtherPlayers& others, ItemWorld& items) {
  return MakePart<SocialWorld>(world, zone, others, items);
}

Json SocialAtEntry(SocialWorld& social, Session&, const PlayedCharacter& character) {
  return GuildEntry(social.world.demo, character.record);
}

void SocialEntered(SocialWorld& social, Session& s, const ZonePlayer& me) {
  // insert reports whether the account was new, so a second character of the same account does not
  // bring the notice again.
  const bool first = social.noticed.insert(s.account()).second;
  // Sent to this session alone on each entry into the bot's map, in the same form as an area line
  // from a player.
  if (me.map == kBotMap) s.Send("chat", ChatPush(kBotName, Area, 0, kGreeting));
  if (first) {
    Json notice = Json::object();
    notice["priority"] = 1;
    notice["message"] = kServerNotice;
    s.Send("notice", notice);
  }
}

}  // namespace standin
