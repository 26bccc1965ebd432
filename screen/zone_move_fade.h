#pragma once
// The zone change out of a window: every mode, dungeon and channel entry and exit runs these steps.
// "FX_FadeEffect" of "Canvas_InGame" shown on top with a game tip and a tip picture, faded "Out"
// (1.5 a second, held 3 s); after 1 s the move's own state (an entry: the portal and its map; an
// exit: portal 0, the last zone, phase and phase quest 0; a channel change: the map kept) and then
// "save" {"MoveZone", map, channel} (1 for an event dungeon entry, the chosen channel for a channel
// change, else 0). The "save" reply carries the player through the loading scene.
//
// The steps run on "Canvas_InGame", so the window that asked may go meanwhile; run elsewhere, they
// end without a move when the canvas is gone by then. A channel change
// leaves PlayerInfo::ChannelID to the "save" reply: after a refusal the player still stands on the
// channel it never left.
#include "engine/sequence.h"

namespace qv::screen {

struct ZoneMove {
  enum class Kind { Entry, Exit, Channel };
  Kind kind = Kind::Exit;
  int portal = 0;             // Entry: the portal taken
  int channel = 0;            // Channel: the channel chosen
  bool eventDungeon = false;  // Entry: an event dungeon goes to channel 1
};

inline constexpr double kZoneMoveWait = 1.0;

Sequence<> ZoneMoveFade(ZoneMove move);
// Starts the steps on "Canvas_InGame"; false (one warning) without it.
bool StartZoneMoveFade(const ZoneMove& move);

}  // namespace qv::screen
