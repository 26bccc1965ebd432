/*
 * Passes party messages on to the party panel and takes the player through dungeon matching.
 * Invitations and member lists go straight to `UI_PartyInfo`. The dungeon state opens, updates or
 * removes the matching panel, and once the party is full it writes the destination into
 * `PlayerInfo` and `Global` and sends the "MoveZone" save. The party already moved is the one
 * thing remembered between messages, so that a repeated state does not start the move twice.
 */
#include "growth_social/party/party_handlers.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/resets.h"
#include "engine/ui/rect_transform.h"
#include "growth_social/party/ui_party_info.h"
#include "growth_social/party/ui_party_matching.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace party_handlers {
namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;

// Bounds both the member list of "updateparty" and the id list of "partydungeonstate".
constexpr std::size_t kMaxMembers = 64;
constexpr const char* kMatching = "UI_PartyMatching";

// The party whose match is moving the player into its dungeon: a repeated full state sends no second
// move. It ends with the match: at the next zone entry, or a state that no longer lists the player,
// so the same party's next match moves again.
std::optional<std::string>& MovedParty() {
  static std::optional<std::string> party;
  return party;
}

void DestroyMatching() {
  if (qv::Object* panel = qv::screen::InGame(kMatching)) qv::Object::Destroy(panel);
}

// Returns the open matching panel or creates it under the in-game canvas; position and scale are
// set only on creation. The result is null when there is no canvas, the panel cannot be opened or
// it lacks the component, so callers must test it.
UI_PartyMatching* Matching() {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return nullptr;
  qv::Object* panel = canvas->FindChild(kMatching);
  if (!panel) {
    panel = qv::screen::OpenObject({"ui", "Prefab/UI_Party_Matching", ""}, canvas, kMatching,
                                   qv::screen::Policy::New, qv::screen::Place::Own);
    if (!panel) return nullptr;
    notice_util::SetAnchoredPosition(panel, {-20, 315});
    panel->SetLocalScale({1, 1, 1});
  }
  return panel->GetComponent<UI_PartyMatching>();
}

void OnReqJoinParty(ClientSocket&, Payload p) {
  if (!p.Bool("result")) return;
  const std::string from = p.String("from");
  const std::string name = p.String("name");
  if (!p) return;
  if (UI_PartyInfo* panel = UI_PartyInfo::Find()) panel->AZ_OnReqJoinParty(from, name);
}

// The fields are read without being kept, and no party data changes here.
void OnRespJoinParty(ClientSocket&, Payload p) {
  // The new membership comes with "updateparty".
  p.Bool("result");
  p.Bool("accept");
  p.String("partyId");
}

void OnExitParty(ClientSocket&, const Json&) {}

// The rows are collected first and handed over only if the whole message was readable; otherwise
// the panel keeps the members it had.
void OnUpdateParty(ClientSocket&, Payload p) {
  Json members = Json::array();
  for (Payload member : p.Array("members", kMaxMembers)) members.push_back(member.json());
  if (!p) return;
  if (UI_PartyInfo* panel = UI_PartyInfo::Find()) panel->AZ_OnPartyUpdate(members);
}

// Success only clears the view by showing the in-game interface and removing the event map. The
// move itself is started by `PartyDungeonState`.
void OnJoinPartyDungeon(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  qv::Log::Debug("OnJoinPartyDungeon " + std::string(result ? "true" : "false"));
  if (!result) return;
  if (qv::Object* canvas = qv::screen::InGame()) {
    canvas->SendMessage("AZ_ShowInGameUI", true);
    if (qv::Object* map = canvas->FindChild("Wnd_EventMap")) qv::Object::Destroy(map);
  }
}

// Decides by the member count: 2 ids with a `maxCount` of 4 show 2 of 4 on the matching panel,
// while 4 ids close the panel and start the move. A state that does not list the player ends the
// matching instead.
void PartyDungeonState(ClientSocket& socket, Payload p) {
  int count = 0;
  bool listed = false;
  if (const Json* members = p.json().is_object() ? qv::GetArray(p.json(), "members") : nullptr) {
    std::size_t read = 0;
    for (const Json& m : *members) {
      // `read` counts every entry, `count` only the ids, so entries of another type use up the
      // limit without making the party look fuller.
      if (read++ >= kMaxMembers) {
        qv::Log::Warning("partydungeonstate: more than 64 members; the rest is not read");
        break;
      }
      if (!m.is_string()) continue;  // not an account id
      ++count;
      // Without the test for an empty own id, an empty entry would count as the player before the
      // account id is known.
      if (!PlayerInfo::UserID.empty() && m.get<std::string>() == PlayerInfo::UserID) listed = true;
    }
  } else {
    p.Array("members", kMaxMembers);  // the one warning
  }
  const int maxCount = p.Int("maxCount");
  const int dungeonId = p.Int("dungeonId");
  const std::string partyId = p.String("partyId");
  // The ids are never logged: the state as counts.
  qv::Log::Debug("PartyDungeonState " + std::to_string(count) + "/" + std::to_string(maxCount) + " dungeon " +
                 std::to_string(dungeonId));
  // This comes before the check of the payload on purpose of order: a state without the player
  // closes the panel even if its other fields cannot be read.
  if (!listed) {
    MovedParty().reset();
    DestroyMatching();
    return;
  }
  if (!p) return;
  if (maxCount > count) {
    if (UI_PartyMatching* panel = Matching()) panel->AZ_OnSetMemberCount(count, maxCount);
    return;
  }
  // The panel goes before the dungeon is looked up, so it also disappears when the table has no
  // such row.
  DestroyMatching();
  const Table_InstantDungeon* table = TableInfo::InstantDungeon();
  const InstantDungeonInfo* row = table ? table->Item(dungeonId) : nullptr;
  if (!row) {
    qv::Log::Warning("partydungeonstate: dungeon " + std::to_string(dungeonId) +
                     " is not in the InstantDungeon table; the party stays here");
    return;
  }
  // An empty optional equals no string, so the first full state always passes. The test stands
  // after the table lookup, so a dungeon that was not found does not mark the party as moved.
  if (MovedParty() == partyId) return;
  MovedParty() = partyId;
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;
  // All members receive the same party id, which makes it usable as the shared key of their
  // instance.
  PlayerInfo::PhaseUniqueId = partyId;
  PlayerInfo::PortalId = row->portalid;
  PlayerInfo::MapID = row->mapid;
  // Sent last, because the request takes the map id that was stored just above.
  socket.ReqSave("MoveZone", PlayerInfo::MapID, 0);
}

}  // namespace

void Register() {
  MessageCatalog::Register("reqjoinparty", &OnReqJoinParty);
  MessageCatalog::Register("respjoinparty", &OnRespJoinParty);
  MessageCatalog::Register("exitparty", &OnExitParty);
  MessageCatalog::Register("updateparty", &OnUpdateParty);
  MessageCatalog::Register("joinPartyDungeon", &OnJoinPartyDungeon);
  MessageCatalog::Register("partydungeonstate", &PartyDungeonState);
  MessageCatalog::Listen("initchar", [](ClientSocket&, const Json&) { MovedParty().reset(); });
  // The remembered party is a function-local static that lives as long as the process, so a reset
  // has to clear it explicitly.
  qv::Resets::Add("growth_social.party_dungeon", [] { MovedParty().reset(); });
}

}  // namespace party_handlers
