#pragma once
// The protocol's zone handlers: the "save" reply that picks the channel server and leaves for the
// loading scene, "initchar" and the four init pushes that hand the zone entry to the character
// manager, the paid portal move, revival, the alliance choice, the experience and currency push and
// invulnerability. They run in the frame step's dispatch on the main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ClientSocket;

namespace zone_handlers {

// At most this many "channelData" entries are looked at.
inline constexpr std::size_t kMaxChannels = 64;
// A channel below this many players is chosen when no channel was asked for.
inline constexpr int kChannelUserLimit = 50;

struct ChannelEntry {
  int userCount = 0;
  int channel = 0;
  std::string address;
  int port = 0;
};

struct ChannelChoice {
  std::string address;
  int port = 0;
  int channel = 1;
  bool operator==(const ChannelChoice&) const = default;
};

// Walks the entries in order: with requested <= 0 the first below kChannelUserLimit players, else
// the one of that channel number; the last entry when none stops the walk; nothing chosen (empty
// address, port 0, channel 1) without entries.
ChannelChoice ChooseChannel(const std::vector<ChannelEntry>& entries, int requested);

// What the in-game screen does when the server refuses a revival: reopen the box that asked while
// the local player is still dead. Filled by the screen's registration; empty: nothing.
std::function<void()>& regenRefused();

// What the in-game screen does with the experience push: the player frame's redraw and, on a
// level-up, its level-up display, which sets the new level once it has played; both whether the
// frame is shown or hidden. Filled by the screen's registration; false when no frame took it.
// Empty: the frame is told by name.
using ProgressShown = std::function<bool(int level, int exp, std::int64_t gold, bool levelUp)>;
ProgressShown& progressShown();

void Register();

}  // namespace zone_handlers
