/*
 * Gathers opponent records before a duel or brawl. Start clears the shared list and sends the
 * request; each reply passes through battle_snapshot::Read and is appended to
 * Global::BattleCharList until it holds Global::BattleCharCount records. Complete then branches on
 * that count: a single record opens the duel loading screen, two or more run the brawl sequence,
 * which either moves to the brawl map or restarts in it. A refused reply ends the loader through
 * GiveUp, and completed_ makes replies that arrive after either end harmless.
 */
#include "modes/battle/net_obj_battle_char_info.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/world_tables.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"
#include "screen/zone_move_fade.h"

namespace battle_snapshot {
namespace {

using qv::net::Payload;

constexpr float kReadyCoolTime = -10000;
constexpr std::size_t kHpOption = 7;

struct Position {
  const char* name;
  std::size_t index;
};
// Each row carries its own index into Equipments, so the order of rows is free; the indices are
// not consecutive, and 0 and 2 are not filled from a snapshot.
constexpr Position kPositions[] = {{"chest", 1},  {"pants", 4}, {"legs", 3},     {"shoulder", 5},
                                   {"weapon", 6}, {"ring", 7},  {"necklace", 8}, {"earring", 9}};

// The first `n` numbers of an array member; 0 where it is shorter.
template <std::size_t N>
std::array<int, N> Numbers(Payload& p, std::string_view member) {
  // Starts zeroed, so a short array leaves zeros at its end. The index i is not compared with N in
  // the loop; the limit handed to Array is what has to keep it inside out.
  std::array<int, N> out{};
  std::size_t i = 0;
  for (Payload n : p.Array(member, N)) {
    const qv::Json& v = n.json();
    const double d = v.is_number() ? v.get<double>() : 0.0;
    // Clamped before the cast because converting an out-of-range double to int is undefined: 2.9
    // gives 2, -2.9 gives -2, 3e9 gives 2147483647. Infinity and NaN give 0, as does an element
    // that is not a number.
    out[i++] =
        std::isfinite(d) ? static_cast<int>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0)) : 0;
  }
  return out;
}

}  // namespace

std::optional<CharacterBasicInfo> Read(const nlohmann::ordered_json& payload) {
  Payload p("battleinfo", payload);
  std::optional<Payload> c = p.OptObject("character");
  if (!c) {
    qv::Log::Warning("battleinfo: the reply has no \"character\"; the snapshot is refused");
    return std::nullopt;
  }
  CharacterBasicInfo r;
  r.UserID = c->String("userid");
  r.KeyID = c->String("keyid");
  r.CharName = c->String("name");
  r.Level = c->Int("level");
  r.Class = c->Int("class");
  // From here on the record's own defaults serve as fallbacks, so a reply without these looks
  // keeps them.
  r.Sex = c->Int("sex", r.Sex);
  r.FaceNo = c->Int("face", r.FaceNo);
  r.HairNo = c->Int("hair", r.HairNo);
  const std::int64_t skin = c->Int64("skinColor", r.SkinColor.ToWire());
  const std::int64_t hair = c->Int64("hairColor", r.HairColor.ToWire());
  r.SkinColor = Color32::FromWire(skin);
  r.HairColor = Color32::FromWire(hair);
  // Has to come before the level row is used: Class - 1 indexes levelInfo below, so 1..3 become
  // 0..2.
  if (r.Class < 1 || r.Class > 3) {
    qv::Log::Warning("battleinfo: class " + std::to_string(r.Class) +
                     " is not 1..3; the snapshot is refused");
    return std::nullopt;
  }
  // A missing level table refuses the snapshot just as a missing row does, since the maximum HP
  // starts from that row.
  const Table_Level* levels = TableInfo::Level();
  const LevelInfo* level = levels ? levels->Item(r.Level) : nullptr;
  if (!level) {
    qv::Log::Warning("battleinfo: level " + std::to_string(r.Level) +
                     " is not in the level table; the snapshot is refused");
    return std::nullopt;
  }

  Payload equipment = c->Object("equipment");
  // A position the reply leaves out keeps the record's default entry.
  for (const Position& pos : kPositions)
    if (std::optional<Payload> item = equipment.OptObject(pos.name))
      r.Equipments[pos.index] = CharacterBasicInfo::ReadItem(*item, false);
  Payload stats = c->Object("stats");
  r.Strength = stats.Int("strength");
  r.Intelligence = stats.Int("intelligence");
  r.Constitution = stats.Int("constitution");
  r.Dexterity = stats.Int("dexterity");

  // The list comes from the skill table, not from the reply: rows of class 0 and of the
  // character's own class, all at level 0. The reply can only raise entries already there, so an
  // id of another class is dropped, and without the table the list stays empty.
  r.SkillList.clear();
  if (const Table_Skill* skills = TableInfo::Skill())
    for (const SkillInfo& row : skills->Skills)
      if (row.cls == 0 || row.cls == r.Class) r.SkillList.push_back(MySkillInfo{row.id, 0, 0, {}});
  for (Payload s : c->Array("skills", kMaxSkills)) {
    const int id = s.Int("id");
    for (MySkillInfo& known : r.SkillList) {
      if (known.SkillID != id) continue;
      // An entry without "point" changes nothing, and the skill stays at level 0 with no points.
      if (s.Has("point")) {
        known.SkillLevel = s.Int("level");
        known.Points = Numbers<4>(s, "point");
        known.CoolTime = kReadyCoolTime;
      }
      break;
    }
  }

  Payload slot = c->Object("skillSlot");
  r.SkillSlot.basicAttack = slot.Int("basic");
  r.SkillSlot.special = slot.Int("special");
  const char* rows[] = {"slot1", "slot2", "slot3"};
  // Three rows of four; a short or partly non-numeric row is filled up with 0.
  for (std::size_t i = 0; i < 3; ++i) r.SkillSlot.slots[i] = Numbers<4>(slot, rows[i]);

  // Checked first so that an absent or non-array member keeps the record's default passives. An
  // array that is present overwrites all 30 entries, with 0 past its end.
  if (const qv::Json* passives = qv::FindMember(c->json(), "passiveSkills");
      passives && passives->is_array()) {
    const auto levelsRead = Numbers<kMaxPassives>(*c, "passiveSkills");
    std::copy(levelsRead.begin(), levelsRead.end(), r.passiveSkills.begin());
  }

  const LevelCoeff& base = level->levelInfo[static_cast<std::size_t>(r.Class - 1)];
  const Table_Coefficient* k = TableInfo::Coefficient();
  // Without the coefficient table constitution adds nothing and the base health stands alone.
  const float perCon = k ? k->Constitution : 0;
  // The fighter starts at full HP. With base health 1000, constitution 50, 2.5 per point and an
  // option of 0 this is floor((1000 + 125) * 1) = 1125.
  r.MaxHP = r.CurHP =
      std::floor((static_cast<float>(base.health) + static_cast<float>(r.Constitution) * perCon) *
                 (1 + r.options[kHpOption] / 100));
  r.Alliance = c->Int("alliance");
  return r;
}

}  // namespace battle_snapshot

namespace {
constexpr int kBrawlMap = 500300;
constexpr int kBrawlPortal = 5003010;
}  // namespace

void NetObj_BattleCharInfo::Methods(qv::MethodTable<NetObj_BattleCharInfo>& m) {
  m.Add<&NetObj_BattleCharInfo::AZ_NetRev_BattleInfo>("AZ_NetRev_BattleInfo");
  m.Add<&NetObj_BattleCharInfo::AZ_EnterConfusedfightMap>("AZ_EnterConfusedfightMap");
}

NetObj_BattleCharInfo* NetObj_BattleCharInfo::Create(int count) {
  // Set before the component exists, because Start reads it for the request and the replies are
  // counted against it.
  Global::BattleCharCount = count;
  return qv::Object::Create(kObjectName)->AddComponent<NetObj_BattleCharInfo>();
}

void NetObj_BattleCharInfo::Start() {
  // A start pressed again while an earlier loader still waits: the new one takes its place.
  // Find answers the oldest first, and a destroyed object leaves the index at once.
  while (qv::Object* older = qv::Object::Find(kObjectName)) {
    // Reaching itself means that every older loader is gone, which ends the loop.
    if (older == object()) break;
    qv::Object::Destroy(older);
  }
  // Emptied before the request, so that size against count measures only this loader's replies.
  Global::BattleCharList.clear();
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqBattleInfo(Global::BattleCharCount);
}

void NetObj_BattleCharInfo::AZ_NetRev_BattleInfo(qv::JsonPtr payload) {
  // The object can outlive its completion, by a second in the brawl restart, so a late reply must
  // not lengthen the finished list.
  if (completed_ || !payload) return;
  std::optional<CharacterBasicInfo> record = battle_snapshot::Read(*payload);
  if (!record) {
    GiveUp();
    return;
  }
  Global::BattleCharList.push_back(std::make_shared<CharacterBasicInfo>(std::move(*record)));
  // For a count of 4 the first three replies are only stored and the fourth completes the loader.
  if (Global::BattleCharCount > 0 &&
      static_cast<int>(Global::BattleCharList.size()) >= Global::BattleCharCount)
    Complete();
}

void NetObj_BattleCharInfo::GiveUp() {
  completed_ = true;
  // Records already accepted go too, so no partial list is left for the screens that read it.
  Global::BattleCharList.clear();
  qv::Object::Destroy(object());
}

void NetObj_BattleCharInfo::Complete() {
  completed_ = true;
  if (Global::BattleCharCount >= 2) {
    // The object is not destroyed here, since the sequence runs on it and destroys it at its own
    // end.
    StartSequence(AZ_EnterConfusedfightMap(), "AZ_EnterConfusedfightMap");
    return;
  }
  qv::Object* canvas = qv::screen::InGame();
  if (qv::Object* battle = canvas ? canvas->FindChild("Wnd_Battle") : nullptr) qv::Object::Destroy(battle);
  if (canvas)
    qv::screen::OpenObject({"ui", "Prefab/UI_1VS1_Loading", ""}, canvas, "UI_DualUserInfo");
  else
    qv::Log::Warning("battleinfo: no \"Canvas_InGame\" for the duel loading screen");
  qv::Object::Destroy(object());
}

qv::Sequence<> NetObj_BattleCharInfo::AZ_EnterConfusedfightMap() {
  // The loaded map's id comes first; the player's stored map id stands in while no map record is
  // set.
  const int map = Global::mapInfo ? Global::mapInfo->id : PlayerInfo::MapID;
  if (map != kBrawlMap) {
    const Table_Portal* portals = TableInfo::Portal();
    // Looked up before the window closes and the fade starts, so a missing portal leaves the
    // screen as it was.
    if (!portals || !portals->Item(kBrawlPortal)) {
      qv::Log::Warning("brawl entry: portal " + std::to_string(kBrawlPortal) +
                       " is not in the portal table; no move");
      GiveUp();
      co_return;
    }
    if (qv::Object* battle = qv::screen::InGame("Wnd_Battle")) qv::Object::Destroy(battle);
    qv::screen::StartZoneMoveFade({.kind = qv::screen::ZoneMove::Kind::Entry, .portal = kBrawlPortal});
    co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
    object()->SetActive(false);  // ends this sequence too; the object goes with the frame
    qv::Object::Destroy(object());
    co_return;
  }
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* info = maps ? maps->Item(kBrawlMap, 1) : nullptr;
  // Already in the brawl map, as in a rematch: no move is needed, only a regeneration at the map's
  // start, or at the zero vector if the table lacks the map.
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqRegen(info ? qv::Vec3{info->startx, info->starty, info->startz} : qv::Vec3{}, false);
  if (qv::Object* manager = qv::Object::Find("CharacterManager"))
    manager->SendMessage("AZ_SetBattleCharList");
  qv::Object::Destroy(object(), 1.0f);
}
