/*
 * Copies the "initchar" reply into the static PlayerInfo fields and builds item and achievement
 * records from other payloads. A Reader ties one JSON object to its path and to a missing list
 * shared with the readers made from it: a usable value is written to its target, otherwise the
 * path joins the list, which WarnMissing turns into one log line. ReadReply checks the character
 * and keyId before its first write, then fills PlayerInfo from top to bottom, so later steps can
 * use earlier ones. A static set of conquest ids links three calls: ReplyArrived empties it,
 * ConquestPushed adds to it and ReadReply consults it.
 */
#include "character/init_char_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "net/payload.h"

namespace init_char {
namespace {

using Json = nlohmann::ordered_json;

// Reads members of one object into their targets; a member that is absent or of another type
// leaves its target alone and is noted by its path.
class Reader {
 public:
  // A null pointer or a value that is no object is stored as null, so array elements can be passed
  // in unchecked; their reads then fail one by one and are noted.
  Reader(const Json* object, std::string path, std::vector<std::string>& missing)
      : object_(object && object->is_object() ? object : nullptr),
        path_(std::move(path)),
        missing_(&missing) {}

  // The getter returns an optional and runs only on a member that exists, so absence and a wrong
  // type end in the same branch and the target is written at most once.
  template <class T, class Get>
  void Read(std::string_view name, T& target, Get get) {
    const Json* v = object_ ? qv::FindMember(*object_, name) : nullptr;
    if (auto value = v ? get(*v) : std::nullopt) {
      target = static_cast<T>(*value);
    } else {
      Note(name);
    }
  }
  void Int(std::string_view name, int& t) { Read(name, t, qv::AsInt); }
  void Int64(std::string_view name, std::int64_t& t) { Read(name, t, qv::AsInt64); }
  void Float(std::string_view name, float& t) { Read(name, t, qv::AsFloat); }
  void Bool(std::string_view name, bool& t) { Read(name, t, qv::AsBool); }
  void String(std::string_view name, std::string& t) { Read(name, t, qv::AsString); }
  void Color(std::string_view name, Color32& t) {
    // Starting from the target's own colour makes a failed read convert the old value back instead
    // of a zero.
    std::int64_t wire = t.ToWire();
    Int64(name, wire);
    t = Color32::FromWire(wire);
  }
  // Only an absent member keeps the old time and is noted. A present one goes through ServerTime,
  // so a text that does not parse sets the earliest time without a note.
  void Time(std::string_view name, qv::DateTime& t) {
    const Json* v = Member(name);
    if (!v) return Note(name);
    t = ServerTime(v);
  }
  // The coordinates fall back separately: a "position" without "y" updates x and z, keeps the old
  // y and notes "character.position.y".
  void Vector(std::string_view name, qv::Vec3& t) {
    Reader v = Object(name);
    v.Float("x", t.x);
    v.Float("y", t.y);
    v.Float("z", t.z);
  }
  // A sub-object; when it is absent the reader of nothing notes each read under it.
  Reader Object(std::string_view name) {
    const Json* v = Member(name);
    if (!v || !v->is_object()) {
      Note(name);
      // The quiet reader adds no further paths: with "stats" absent the list gets
      // "character.stats" once and none of the four members under it. Objects taken from a quiet
      // reader are quiet too.
      return Reader(nullptr, Path(name), *missing_, true);
    }
    return Reader(v, Path(name), *missing_);
  }
  // A sub-object the reply may leave out (absent or null).
  std::optional<Reader> OptObject(std::string_view name) {
    const Json* v = Member(name);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_object()) {
      // A member of the wrong type is noted, while an absent or null one is not, since leaving it
      // out is a normal reply. The caller gets nullopt in both cases.
      Note(name);
      return std::nullopt;
    }
    return Reader(v, Path(name), *missing_);
  }
  // At most `max` elements; absent or null: none, noted when `required`.
  std::vector<const Json*> Array(std::string_view name, std::size_t max, bool required) {
    // The pointers lead into the reply's own JSON, so they hold only while that document lives
    // unchanged.
    std::vector<const Json*> out;
    const Json* v = Member(name);
    if (!v || v->is_null()) {
      if (required) Note(name);
      return out;
    }
    if (!v->is_array()) {
      Note(name);
      return out;
    }
    // Surplus entries are dropped from the end. This is logged here and kept out of the missing
    // list, because the member itself was present.
    if (v->size() > max)
      qv::Log::Warning("initchar: \"" + Path(name) + "\" cut to " + std::to_string(max) + " entries");
    for (std::size_t i = 0; i < v->size() && i < max; ++i) out.push_back(&(*v)[i]);
    return out;
  }
  const Json* Member(std::string_view name) const {
    return object_ ? qv::FindMember(*object_, name) : nullptr;
  }
  const Json* json() const { return object_; }
  std::string Path(std::string_view name) const {
    return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
  }
  std::vector<std::string>& missing() { return *missing_; }

 private:
  Reader(const Json* object, std::string path, std::vector<std::string>& missing, bool quiet)
      : object_(object), path_(std::move(path)), missing_(&missing), quiet_(quiet) {}
  void Note(std::string_view name) {
    if (!quiet_) missing_->push_back(Path(name));
  }

  const Json* object_ = nullptr;
  std::string path_;
  std::vector<std::string>* missing_;
  bool quiet_ = false;  // the object itself was noted already
};

void ReadItemInto(Reader r, MyItemInfo& item, ItemFields fields) {
  r.String("keyId", item.keyId);
  r.Int("id", item.ID);
  r.Int("level", item.Level);
  r.Int("grade", item.Grade);
  r.Int("exp", item.Exp);
  r.Float("point", item.Point);
  r.Int("count", item.Count);
  // A member that the list is known not to carry is not asked for, so it does not show up as
  // missing.
  if (fields.intension) r.Int("intension", item.Intension);
  if (fields.lock) r.Bool("lock", item.Locked);
  std::size_t slot = 0;
  // The bound is the size of the item's option array, which keeps slot++ inside it. The index goes
  // into the path, so a second option without an id is noted as "options[1].id" under the item's
  // path.
  for (const Json* option : r.Array("options", item.Options.size(), false)) {
    Reader o(option, r.Path("options[" + std::to_string(slot) + "]"), r.missing());
    MyItemOption value;
    o.Int("id", value.ID);
    o.Float("value", value.Value);
    item.Options[slot++] = value;
  }
}

// The pet's item: no options.
MyItemInfoPtr ReadPetItem(Reader r) {
  // A new record means absent members get the defaults of MyItemInfo. A pet without an "item"
  // object still gets such a record, never a null pointer.
  auto item = std::make_shared<MyItemInfo>();
  r.String("keyId", item->keyId);
  r.Int("id", item->ID);
  r.Int("level", item->Level);
  r.Int("grade", item->Grade);
  r.Int("exp", item->Exp);
  r.Float("point", item->Point);
  r.Int("count", item->Count);
  r.Int("intension", item->Intension);
  r.Bool("lock", item->Locked);
  return item;
}

// Four ints of an array; missing entries read as zeros, entries past four are cut.
std::array<int, 4> FourInts(Reader& r, std::string_view name) {
  // The index advances even for an entry that is no integer, so later skills keep their buttons:
  // 7, a bad entry, 9 becomes {7, 0, 9, 0}.
  std::array<int, 4> out{};
  std::size_t i = 0;
  for (const Json* v : r.Array(name, kSlotButtons, true)) out[i++] = qv::AsInt(*v).value_or(0);
  return out;
}

std::string DialogImageOf(int cls, int sex) {
  static constexpr const char* kImages[3][2] = {
      {"Player_HMW", "Player_HWW"}, {"Player_HMG", "Player_HWG"}, {"Player_HME", "Player_HWE"}};
  // Class 1 to 3 and sex 1 to 2 are shifted to zero-based indexes, so class 2 with sex 1 gives
  // "Player_HMG". Outside these ranges the result is empty, which ReadReply takes as a sign to
  // keep the present picture.
  if (cls < 1 || cls > 3 || sex < 1 || sex > 2) return {};
  return kImages[cls - 1][sex - 1];
}

// The day's entries a "conquestinfo" set after the reply arrived; they outlast the reply.
std::set<std::string>& PushedConquests() {
  static std::set<std::string> ids;
  return ids;
}

}  // namespace

void ReplyArrived() {
  // Ids noted before this reply arrived belong to older pushes, so they must not shield their
  // entries from it.
  PushedConquests().clear();
}

void ConquestPushed(const std::string& id) {
  PushedConquests().insert(id);
}

void ResetPushed() {
  PushedConquests().clear();
}

qv::DateTime EarliestTime() {
  return qv::DateTime{1, 1, 1, 0, 0, 0, 0};
}

MyAchievementInfo ReadAchievement(const std::string& type, qv::net::Payload& a) {
  MyAchievementInfo info;
  info.type = type;
  info.day = a.Int("day");
  info.dayReward = a.Int("dayRewardCount");
  info.week = a.Int("week");
  info.weekReward = a.Int("weekRewardCount");
  info.month = a.Int("month");
  info.monthReward = a.Int("monthRewardCount");
  info.permanent = a.Int("permanent");
  info.permanentReward = a.Int("permanentReward");
  // The time is taken from the raw JSON and not through a getter of the payload, so a missing or
  // malformed date gives the earliest time and nothing else.
  info.time = ServerTime(qv::FindMember(a.json(), "time"));
  return info;
}

qv::DateTime ServerTime(const Json* text) {
  // The type check has to come first, because get_ref throws on a value that is not a string. A
  // null pointer is accepted, so the result of FindMember can be passed straight in.
  if (!text || !text->is_string()) return EarliestTime();
  return qv::ParseDateTime(text->get_ref<const std::string&>(), qv::Culture::EnUs()).value_or(EarliestTime());
}

MyItemInfoPtr ReadItem(const Json& item, ItemFields fields, std::string_view path,
                       std::vector<std::string>& missing) {
  auto out = std::make_shared<MyItemInfo>();
  ReadItemInto(Reader(&item, std::string(path), missing), *out, fields);
  return out;
}

void WarnMissing(std::string_view key, const std::vector<std::string>& missing) {
  if (missing.empty()) return;
  std::string names;
  for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
  qv::Log::Warning(std::string(key) + ": the reply lacks " + names + "; those keep their values");
}

bool ReadReply(const Json& reply, std::vector<std::string>& missing) {
  const Json* character = reply.is_object() ? qv::GetObject(reply, "character") : nullptr;
  std::optional<std::string> keyId = reply.is_object() ? qv::GetString(reply, "keyId") : std::nullopt;
  if (!character || !keyId) return false;
  PlayerInfo::keyId = *keyId;
  Reader c(character, "character", missing);
  c.String("id", PlayerInfo::CharId);
  c.String("name", PlayerInfo::CharName);
  c.Int("class", PlayerInfo::Class);
  c.Int("alliance", PlayerInfo::Alliance);
  c.Int("sex", PlayerInfo::Sex);
  c.Int("face", PlayerInfo::Face);
  c.Int("hair", PlayerInfo::Hair);
  c.Color("skinColor", PlayerInfo::SkinColor);
  c.Color("hairColor", PlayerInfo::HairColor);
  c.Int("zone", PlayerInfo::MapID);
  c.Vector("position", PlayerInfo::Position);
  c.Int("lastZone", PlayerInfo::LastZoneId);
  c.Vector("lastPosition", PlayerInfo::LastPosition);
  c.Int("loginCount", PlayerInfo::LoginCount);
  c.Int("exp", PlayerInfo::Exp);
  c.Int64("gold", PlayerInfo::Gold);
  c.Int64("bindgold", PlayerInfo::BindGold);
  c.Int("gem", PlayerInfo::Gem);
  c.Int("bindgem", PlayerInfo::BindGem);
  c.Int("trinium", PlayerInfo::Trinium);
  c.Int("bindtrinium", PlayerInfo::BindTrinium);
  c.Int("level", PlayerInfo::Level);
  c.Int("battlepoint", PlayerInfo::BattlePoint);
  c.Int("battlepointstack", PlayerInfo::BattlePointStack);
  c.Int("explorepoint", PlayerInfo::ExplorePoint);
  c.Int("explorepointstack", PlayerInfo::ExplorePointStack);
  // The member names of this object are data, so it is walked by hand instead of being read by
  // fixed names. Entries are stored by key over what the map already holds.
  if (const Json* weekly = c.Member("weeklyexplore"); weekly && weekly->is_object()) {
    std::size_t n = 0;
    for (const auto& [key, value] : weekly->items()) {
      // The counter is compared before it grows, so entries 0 to 255 are stored and the loop ends
      // at the 257th.
      if (n++ == kMaxListEntries) break;
      Reader w(&value, c.Path("weeklyexplore." + key), missing);
      ::WeeklyExplore entry;
      w.Int("point", entry.point);
      w.Int("count", entry.count);
      PlayerInfo::WeeklyExplore[key] = entry;
    }
  } else {
    missing.push_back("character.weeklyexplore");
  }
  c.Int("maxhp", PlayerInfo::MaxHP);
  c.Int("hp", PlayerInfo::CurHP);
  c.Int("transformId", PlayerInfo::TransformId);
  c.Int("maxinventory", PlayerInfo::MaxInventory);
  c.Int("openflag", PlayerInfo::OpenFlag);
  c.Int("catacombFloor", PlayerInfo::CatacombFloor);
  c.Int("buySkillPoint", PlayerInfo::BuySkillPoints);
  c.Int("intensionSolution", PlayerInfo::IntensionSolution);
  c.Int("supportPoint", PlayerInfo::SupportPoint);
  c.Int("mileage", PlayerInfo::Mileage);
  {
    // Should "attend" be absent, the three objects below come from a quiet reader, so the list
    // gains one path instead of ten.
    Reader attend = c.Object("attend");
    AttendInfo& a = PlayerInfo::Attend;
    Reader daily = attend.Object("daily");
    daily.Int("count", a.dailyCount);
    daily.Time("time", a.dailyTime);
    Reader weekly = attend.Object("weekly");
    weekly.Int("count", a.weeklyCount);
    weekly.Time("time", a.weeklyTime);
    Reader monthly = attend.Object("monthly");
    monthly.Int("count", a.monthlyCount);
    monthly.Time("time", a.monthlyTime);
  }
  c.Int("levelUpBox", PlayerInfo::LevelUPBox);
  // The reset comes first because a reply without "GuildInfo" means no guild; otherwise the former
  // one would remain.
  PlayerInfo::GuildInfo.reset();
  if (std::optional<Reader> g = c.OptObject("GuildInfo")) {
    MyGuildinfo guild;
    g->String("_id", guild.Id);
    g->String("name", guild.name);
    g->Int("emblem", guild.emblem);
    g->Color("emblemColor", guild.emblemColor);
    g->Int("flag", guild.flag);
    g->Color("flagColor", guild.flagColor);
    g->String("rank", guild.rank);
    PlayerInfo::GuildInfo = guild;
  }
  {
    std::size_t i = 0;
    for (const Json* v : c.Array("passiveSkills", kMaxPassives, false)) {
      // The position in the array selects the passive, so the index moves on after a bad entry
      // too. That passive keeps its level and the following ones do not shift.
      if (auto level = qv::AsInt(*v)) PlayerInfo::passiveSkills[i] = *level;
      ++i;
    }
  }
  if (std::optional<Reader> combine = c.OptObject("combine")) {
    ::CombineItem item;
    combine->Int("id", item.Id);
    combine->Time("time", item.finishTime);
    PlayerInfo::combineItem = item;
  }
  {
    Reader equipment = c.Object("equipment");
    for (std::size_t pos = 0; pos < PlayerInfo::Equipments.size(); ++pos) {
      // The slot is emptied before the lookup, so a position the reply leaves out ends as null and
      // not with an earlier item. Positions follow the order of kEquipWireNames, which needs a
      // name for each slot of Equipments.
      PlayerInfo::Equipments[pos] = nullptr;
      std::optional<Reader> entry = equipment.OptObject(Global::kEquipWireNames[pos]);
      if (!entry) continue;
      auto item = std::make_shared<MyItemInfo>();
      ReadItemInto(*entry, *item, {});
      PlayerInfo::Equipments[pos] = item;
    }
  }
  PlayerInfo::BuffInfo.clear();
  for (const Json* b : c.Array("buff", kMaxListEntries, true)) {
    Reader r(b, "character.buff", missing);
    MyBuffInfo buff;
    r.Int("id", buff.id);
    r.Int("value", buff.value);
    // Without "expire" the buff gets the time of zero milliseconds, not the expiry of the entry
    // before it.
    std::int64_t expire = 0;
    r.Int64("expire", expire);
    buff.expire = qv::DateTime::FromUnixMillis(expire);
    PlayerInfo::BuffInfo.push_back(buff);
  }
  PlayerInfo::PetInfo.clear();
  for (const Json* p : c.Array("pets", kMaxListEntries, true)) {
    Reader r(p, "character.pets", missing);
    MyPetInfo pet;
    pet.Item = ReadPetItem(r.Object("item"));
    r.Time("expire", pet.Expire);
    PlayerInfo::PetInfo.push_back(pet);
  }
  // Has to stay below the equipment, buff and pet lists, so that whatever it uses of them is the
  // reply's and not the earlier state.
  PlayerInfo::CalcOptions();
  {
    Reader stats = c.Object("stats");
    stats.Int("strength", PlayerInfo::Strength);
    stats.Int("intelligence", PlayerInfo::Intelligence);
    stats.Int("constitution", PlayerInfo::Constitution);
    stats.Int("dexterity", PlayerInfo::Dexterity);
  }
  {
    Reader slot = c.Object("skillSlot");
    MySkillSlot& s = PlayerInfo::SkillSlot;
    slot.Int("basic", s.basicAttack);
    slot.Int("special", s.special);
    s.slots[0] = FourInts(slot, "slot1");
    s.slots[1] = FourInts(slot, "slot2");
    s.slots[2] = FourInts(slot, "slot3");
  }
  const std::set<std::string>& newer = PushedConquests();
  // Entries set by a push survive both this purge and the loop below. With A and B stored, B
  // pushed, and B and C in the reply, A goes, B keeps the push's values and C is added.
  std::erase_if(PlayerInfo::conquestInfo, [&](const auto& entry) { return !newer.count(entry.first); });
  for (const Json* q : c.Array("conquests", kMaxListEntries, true)) {
    Reader r(q, "character.conquests", missing);
    ConquestInfo info;
    r.String("id", info.id);
    r.Time("time", info.time);
    r.Int("count", info.count);
    if (!newer.count(info.id)) PlayerInfo::conquestInfo[info.id] = info;
  }
  {
    Reader gacha = c.Object("freeGacha");
    const char* names[2] = {"basic", "advance"};
    for (std::size_t i = 0; i < 2; ++i) {
      Reader g = gacha.Object(names[i]);
      g.Time("time", PlayerInfo::freeGacha[i].time);
      g.Int("count", PlayerInfo::freeGacha[i].count);
    }
  }
  {
    Reader w = c.Object("weeklyRecord");
    WeeklyRecord& r = PlayerInfo::weeklyRecord;
    w.Int("point", r.conquestPoint);
    w.Int("clear", r.conquestClear);
    w.Int("dualCount", r.dualCount);
    w.Int("dualWin", r.dualWin);
    w.Int("dualScore", r.dualScore);
    w.Int("dualStreak", r.dualStreak);
    // Read past the Reader on purpose of its result: an absent flag means false and is not noted,
    // while the counters around it keep their old values. The json() test covers a reply without
    // "weeklyRecord".
    r.dualReward = w.json() ? qv::GetBool(*w.json(), "dualReward").value_or(false) : false;
    w.Int("meleeCount", r.meleeCount);
    w.Int("meleeWin", r.meleeWin);
    w.Int("meleeScore", r.meleeScore);
    w.Int("meleeStreak", r.meleeStreak);
    r.meleeReward = w.json() ? qv::GetBool(*w.json(), "meleeReward").value_or(false) : false;
  }
  // Depends on the class and sex read above, so it cannot move before them.
  if (std::string image = DialogImageOf(PlayerInfo::Class, PlayerInfo::Sex); !image.empty())
    PlayerInfo::DialogImage = image;
  return true;
}

}  // namespace init_char
