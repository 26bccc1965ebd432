/*
 * Carries a zone change from the fade to the "save" request in one coroutine. StartZoneMoveFade
 * puts it on the canvas and does not wait for the move. ZoneMoveFade writes the target into
 * PlayerInfo, and for an exit into Global as well, just before it sends the request, so during the
 * wait PlayerInfo still names the zone being left.
 */
#include "screen/zone_move_fade.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/object.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/in_game.h"

namespace qv::screen {

// The move is taken by value because the coroutine needs its own copy after the wait, when the
// caller's object may be gone.
Sequence<> ZoneMoveFade(ZoneMove move) {
  if (Object* canvas = qv::screen::InGame()) boxes::BeginLeaveZoneFade(canvas);
  co_await Seconds(kZoneMoveWait);
  // Run from elsewhere than the canvas, the move ends with the screen it leaves from.
  if (!qv::screen::InGame()) co_return;
  int map = PlayerInfo::MapID;
  int channel = 0;
  switch (move.kind) {
    case ZoneMove::Kind::Entry: {
      const Table_Portal* portals = TableInfo::Portal();
      const PortalInfo* portal = portals ? portals->Item(move.portal) : nullptr;
      if (!portal) {
        Log::Warning("zone move: portal " + std::to_string(move.portal) +
                     " is not in the portal table; no move");
        co_return;
      }
      PlayerInfo::PortalId = move.portal;
      PlayerInfo::MapID = map = portal->mapid;
      channel = move.eventDungeon ? 1 : 0;
      break;
    }
    case ZoneMove::Kind::Exit:
      PlayerInfo::PortalId = 0;
      PlayerInfo::MapID = map = PlayerInfo::LastZoneId;
      Global::PhaseIndex = 0;
      Global::PhaseQuestID = 0;
      break;
    case ZoneMove::Kind::Channel:
      channel = move.channel;
      break;
  }
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqSave("MoveZone", map, channel);
}

bool StartZoneMoveFade(const ZoneMove& move) {
  Object* canvas = qv::screen::InGame();
  if (!canvas) {
    Log::Warning("zone move: no \"Canvas_InGame\"; no move");
    return false;
  }
  StartSequence(canvas, ZoneMoveFade(move), "ZoneMoveFade");
  return true;
}

}  // namespace qv::screen
