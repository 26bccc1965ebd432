/*
 * Shows the result of a finished dungeon and leads the player out of it. FillOnce lets the first
 * result through and starts AZ_SetResult, which hides the parts, waits, shows them and picks
 * Catacomb, Gold or Ranked by map and dungeon type. Those fill the labels and set points_; Gold
 * and Ranked also send the points through the socket. The exits share leaving_, so once one has
 * begun the others do nothing: OK opens the event map window or leaves the zone, and the
 * next-floor button enters the following floor's portal.
 */
#include "modes/adventure/wnd_clear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "hud/ui_buff_gauge.h"
#include "modes/adventure/wnd_event_map.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

namespace {

constexpr int kTextVaultHaul = 80688;
constexpr int kTextClearReward = 80225;
constexpr int kTextConfirm = 72102;
constexpr std::string_view kGauge = "UIMechani_DwellTime";
constexpr std::string_view kItems = "Reward_Item/Viewport/Content";

struct RankRow {
  std::string_view rank;
  int points;
};
// Exploration points for each rank. The names also serve as the list of ranks that have a stamp
// picture.
constexpr RankRow kRanks[] = {{"SSS", 50}, {"SS", 40}, {"S", 30}, {"A", 20}, {"B", 10}, {"C", 0}};

// Parts hidden until the result delay is over. Only some are switched on again right after it; the
// rest wait for the branch that needs them.
const char* const kParts[] = {"Skin",
                              "Deco_Title",
                              "Rank",
                              "ClearTime",
                              "EXPAndGold",
                              "Reward_Item",
                              "Btn_Group/Btn_Next",
                              "Btn_Group/Btn_Ok"};

int CurrentMap() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

// Without a socket the points are shown but not sent.
void SendExploreResult(int point) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqExploreResult(point);
}

}  // namespace

void Wnd_ClearEventMap::Methods(qv::MethodTable<Wnd_ClearEventMap>& m) {
  m.Add<&Wnd_ClearEventMap::FillOnce>("AZ_SetResult");
  m.Add<&Wnd_ClearEventMap::AZ_OnClick_OK>("AZ_OnClick_OK");
  m.Add<&Wnd_ClearEventMap::AZ_Onclick_NextFloor>("AZ_Onclick_NextFloor");
}

int Wnd_ClearEventMap::RankPoints(std::string_view rank) {
  for (const RankRow& r : kRanks)
    if (r.rank == rank) return r.points;
  // An unknown or empty rank earns the same 0 as "C", so points cannot tell whether a rank was
  // given; StampedRank answers that.
  return 0;
}

bool Wnd_ClearEventMap::StampedRank(std::string_view rank) {
  for (const RankRow& r : kRanks)
    if (r.rank == rank) return true;
  return false;
}

std::string Wnd_ClearEventMap::ClearTime(double seconds) {
  // NaN, infinity, zero and negative times count as 0, and the cap keeps the cast within 64 bits.
  // 754.6 becomes 754, shown as "00:12:34".
  const std::int64_t whole =
      std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(std::min(seconds, 1e15)) : 0;
  return qv::Format("{0:00}:{1:00}:{2:00}", whole / 3600, whole / 60 % 60, whole % 60);
}

// One quest with an id above kVeteranQuest is enough; an empty list gives false. It decides both
// the label of the OK button and where that button leads.
bool Wnd_ClearEventMap::Veteran() {
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    if (q.QuestID > kVeteranQuest) return true;
  return false;
}

// This, and not the sequence, is what is registered under the name "AZ_SetResult", so calls by
// name pass through the guard. A null result becomes an empty object, which lets the sequence
// dereference it freely.
void Wnd_ClearEventMap::FillOnce(const qv::JsonPtr& jsonObj) {
  if (set_) return;  // never re-filled
  set_ = true;
  StartSequence(AZ_SetResult(jsonObj ? jsonObj : qv::ShareJson(qv::Json::object())), "AZ_SetResult");
}

qv::Sequence<> Wnd_ClearEventMap::AZ_SetResult(qv::JsonPtr jsonObj) {
  qv::Object* self = object();
  hud_util::CancelAutoCombat();
  hud_util::CancelAutoQuest();
  hud_util::HideInGameUI(false);
  self->SetLocalScale({1, 1, 1});
  notice_util::SetAnchoredPosition(self, {0, 0});
  for (const char* part : kParts) notice_util::SetActive(self, part, false);
  // While this runs the OK button is hidden, and AZ_OnClick_OK refuses a click on a hidden button.
  co_await qv::Seconds(kResultDelay);

  for (const char* part : {"Skin", "Deco_Title", "EXPAndGold", "Reward_Item", "Btn_Group/Btn_Ok"})
    notice_util::SetActive(self, part, true);
  hud_util::Trigger(self, "Appear");
  // Cancelled a second time because automatic play may have been started again during the delay.
  hud_util::CancelAutoCombat();
  hud_util::CancelAutoQuest();
  qv::SendAt("Main Camera", "AZ_SetMissionClearEffect");
  LocalCharacter::SetCharState(LocalCharacter::Idle);
  if (qv::Object* group = self->FindChild("Btn_Group")) qv::LayoutRebuilder::ForceRebuild(group);
  points_ = 0;

  // Anything but an object is treated as empty, which Ranked shows as a clear without rank or
  // rewards.
  const qv::Json& payload = jsonObj->is_object() ? *jsonObj : qv::Json::object();
  // The catacomb is told by its map id and leaves early, so the table lookup and the veteran label
  // below do not apply to it.
  if (CurrentMap() == kCatacombMap) {
    Catacomb(payload);
    Redrawn();
    co_return;
  }
  const Table_InstantDungeon* dungeons = TableInfo::InstantDungeon();
  const InstantDungeonInfo* row =
      dungeons && Global::mapInfo ? dungeons->Item(Global::mapInfo->instantdungeonid) : nullptr;
  if (row) notice_util::SetText(self, "Deco_Title/Title", Texts::Of(row->name));
  if (row && row->type == "GoldDungeon") {
    Gold();
  } else {
    Ranked(payload);  // a map without its row too
  }
  co_await qv::EndOfFrame{};
  if (Veteran()) notice_util::SetText(self, "Btn_Group/Btn_Ok/Text", Texts::Get(kTextConfirm));
  Redrawn();
}

// The vault's figures come from Global's counters and not from the payload, so this branch takes
// no argument. Rank, time and items have no place here and are hidden.
void Wnd_ClearEventMap::Gold() {
  qv::Object* self = object();
  for (const char* part : {"Rank", "ClearTime", "Reward_Item"}) notice_util::SetActive(self, part, false);
  notice_util::SetActive(self, "Result", true);
  notice_util::SetText(self, "EXPAndGold/ClearReward", Texts::Get(kTextVaultHaul));
  points_ = Global::GetExplorationPoint;
  notice_util::SetText(self, "EXPAndGold/ExplorationPoint", std::to_string(points_));
  notice_util::SetText(self, "EXPAndGold/EXP", std::to_string(Global::GetExp));
  notice_util::SetText(self, "EXPAndGold/Gold", std::to_string(Global::GetGold));
  SendExploreResult(points_);
}

void Wnd_ClearEventMap::Ranked(const qv::Json& payload) {
  qv::Object* self = object();
  // An empty payload (a time-out clear) has no rank and no rewards to show.
  const bool sent = !payload.empty();
  notice_util::SetActive(self, "Rank", sent);
  qv::Object* gauge = qv::screen::InGame(kGauge);
  auto* timer = gauge ? gauge->GetComponent<UI_MachanicTime>() : nullptr;
  // The clear time can only be worked out from the gauge's start time, so without the gauge the
  // whole part stays hidden.
  notice_util::SetActive(self, "ClearTime", timer != nullptr);
  if (timer) {
    notice_util::SetText(self, "ClearTime/Time",
                         ClearTime(qv::Time::time() - static_cast<double>(timer->m_StartTransformTime)));
    // Destroyed only after its start time has been read; the gauge has no further use once the
    // time is on the result.
    qv::Object::Destroy(gauge);
  }

  qv::net::Payload p("conquest", payload);
  const std::string rank = p.OptString("rank");
  points_ = RankPoints(rank);
  // A rank outside the table gets no stamp, so no picture path is ever built from an unknown name.
  // "SS" gives "Icon/Mark/Stamp_Rank_SS.png".
  const bool stamped = sent && StampedRank(rank);
  notice_util::SetActive(self, "Rank/Clear_Rank", stamped);
  if (stamped) {
    const std::string stamp = "Icon/Mark/Stamp_Rank_" + rank + ".png";
    notice_util::SetPicture(self, "Rank/Clear_Rank", stamp);
    notice_util::SetPicture(self, "Rank/Clear_Rank/FX_Clear_Rank", stamp);
  }
  SendExploreResult(points_);
  notice_util::SetText(self, "EXPAndGold/ClearReward", Texts::Get(kTextClearReward));
  notice_util::SetText(self, "EXPAndGold/ExplorationPoint", std::to_string(points_));
  notice_util::SetText(self, "EXPAndGold/EXP", hud_util::N0(static_cast<double>(p.OptInt64("exp"))));
  notice_util::SetText(self, "EXPAndGold/Gold", hud_util::N0(static_cast<double>(p.OptInt64("gold"))));
  FillItems(payload, kMaxItems);
  // AZ_SetResult has already switched this part on, so an empty payload has to switch it off
  // again.
  if (!sent) notice_util::SetActive(self, "Reward_Item", false);
}

// Fills the result for the floor just cleared. CatacombFloor is taken as the floor before it: with
// 4 stored, the result shows row 5 and the next-floor button depends on row 6. The points come
// from the floor's row, not from a rank, and are only shown here, not sent.
void Wnd_ClearEventMap::Catacomb(const qv::Json& payload) {
  qv::Object* self = object();
  notice_util::SetActive(self, "EXPAndGold/EXP", false);
  notice_util::SetActive(self, "Result", true);
  const Table_Catacomb* floors = TableInfo::Catacomb();
  const CatacombInfo* row = floors ? floors->Item(PlayerInfo::CatacombFloor + 1) : nullptr;
  if (row) {
    qv::net::Payload p("conquest", payload);
    notice_util::SetText(self, "Deco_Title/Title", Texts::Of(row->name));
    notice_util::SetText(self, "EXPAndGold/Gold", hud_util::N0(static_cast<double>(p.OptInt64("gold"))));
    FillItems(payload, 1);
    points_ = row->clearpoint;
    notice_util::SetText(self, "EXPAndGold/ExplorationPoint", std::to_string(points_));
  } else {
    qv::Log::Warning("Wnd_Clear: the catacomb table has no floor " +
                     std::to_string(PlayerInfo::CatacombFloor + 1) + "; the result keeps its template");
  }
  const CatacombInfo* next = floors ? floors->Item(PlayerInfo::CatacombFloor + 2) : nullptr;
  // Hidden after the last floor in the table and while the player's level is below what the next
  // floor asks.
  notice_util::SetActive(self, "Btn_Group/Btn_Next", next && PlayerInfo::Level >= next->reqlevel);
}

// Replaces the reward slots with at most `most` entries of the payload's "items". A bad entry
// costs only its own slot, but a slot that cannot be made ends the filling.
void Wnd_ClearEventMap::FillItems(const qv::Json& payload, std::size_t most) {
  qv::Object* parent = object()->FindChild(kItems);
  if (!parent) return;
  for (qv::Object* child : parent->children()) qv::Object::Destroy(child);
  qv::net::Payload p("conquest", payload);
  const Table_Item* table = TableInfo::Item();
  std::size_t taken = 0;
  for (qv::net::Payload entry : p.Array("items", kMaxItems)) {
    // Counts entries looked at, not slots made: with a limit of 1, a null first entry leaves the
    // list empty.
    if (taken++ >= most) break;
    if (entry.json().is_null()) continue;
    const int id = entry.Int("id");
    const std::int64_t count = entry.OptInt64("count");
    // Tested after the fields are read, so an entry that fails on reading is skipped and the ones
    // after it are still shown.
    if (!entry) continue;
    const ItemInfo* item = table ? table->Item(id) : nullptr;
    if (!item) {
      qv::Log::Warning("Wnd_Clear: reward item " + std::to_string(id) + " is not in the item table; skipped");
      continue;
    }
    qv::Object* slot = Wnd_EventMap::ItemSlot(parent, *item, hud_util::N0(static_cast<double>(count)));
    if (!slot) return;
    slot->SetLocalScale({1, 1, 1});
  }
}

void Wnd_ClearEventMap::AZ_OnClick_OK() {
  qv::Object* ok = object()->FindChild("Btn_Group/Btn_Ok");
  // TakePress comes last, so a click that arrives before the button is visible does not use up the
  // press.
  if (leaving_ || !ok || !ok->activeInHierarchy() || !TakePress()) return;  // nothing to confirm yet
  leaving_ = true;
  // Veterans still in an event zone go straight to choosing the next dungeon; everyone else leaves
  // the zone.
  if (Veteran() && Wnd_EventMap::InEventZone(CurrentMap())) {
    hud_util::CancelAutoCombat();
    hud_util::CancelAutoQuest();
    qv::screen::Open<Wnd_EventMap>(qv::screen::Source::Wnd("Wnd_Event_Map"), qv::screen::InGame(),
                                   "Wnd_EventMap");
    qv::Object::Destroy(object());
    return;
  }
  AZ_ExitEventZone();
}

void Wnd_ClearEventMap::AZ_ExitEventZone() {
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Exit;
  qv::screen::StartZoneMoveFade(move);
  Close();  // "Disappear"; the fade and the move run on the canvas
}

void Wnd_ClearEventMap::AZ_Onclick_NextFloor() {
  if (leaving_) return;
  const Table_Catacomb* floors = TableInfo::Catacomb();
  // Floor + 2 as in Catacomb, because the stored floor does not yet count the one just cleared.
  // The level is not tested again; it decided whether the button was shown.
  const CatacombInfo* next = floors ? floors->Item(PlayerInfo::CatacombFloor + 2) : nullptr;
  if (!next) {
    qv::Log::Warning("Wnd_Clear: the catacomb table has no floor " +
                     std::to_string(PlayerInfo::CatacombFloor + 2) + "; no next floor");
    return;
  }
  AZ_EnterCatacomb(next->portalid);
}

// Starts the move into the given portal. The portal is looked up before the press is taken, so an
// unknown id leaves the window usable.
void Wnd_ClearEventMap::AZ_EnterCatacomb(int PortalID) {
  const Table_Portal* portals = TableInfo::Portal();
  if (!portals || !portals->Item(PortalID)) {
    qv::Log::Warning("Wnd_Clear: portal " + std::to_string(PortalID) +
                     " is not in the portal table; no move");
    return;
  }
  if (leaving_ || !TakePress()) return;
  leaving_ = true;
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Entry;
  move.portal = PortalID;
  if (!qv::screen::StartZoneMoveFade(move)) return;
  qv::Ref<Wnd_ClearEventMap> self(this);
  StartSequence(
      [](qv::Ref<Wnd_ClearEventMap> w) -> qv::Sequence<> {
        co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
        // The window may already be gone after the wait, so the Ref is tested. It is hidden rather
        // than destroyed, once the fade has had its time.
        if (w) w->object()->SetActive(false);  // the zone change removes it
      }(self),
      "AZ_EnterCatacomb");
}
