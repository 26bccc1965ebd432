#pragma once
// The protocol's zone handlers: the "save" reply that picks the channel server and leaves for the
// loading scene, "initchar" and the four init pushes that hand the zone entry to the character
// manager, the paid portal move, revival, the alliance choice, the experience and currency push and
// invulnerability. They run in the frame step's dispatch on the main thread.
#include <cstddef>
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

void Register();

}  // namespace zone_handlers
