#pragma once
// The character a link plays, and what the demo world keeps with it (DemoWorld::CharacterState):
// the one way the parts of the world that keep a character's state (its items, quest log, events,
// growth, fights, progress, mailbox, dungeon entries) find it. The zone answers set it at the link's
// "initchar", before they ask the entry sources; a link that closed plays none.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace standin {

struct ZoneState;

struct PlayedCharacter {
  std::string account;
  int index = 0;                  // its slot in the account
  nlohmann::ordered_json record;  // its stored record at the zone entry
};

// Nullptr when the link has entered no zone.
const PlayedCharacter* CharacterOf(ZoneState& zone, int session);

// Runs `change` on member `member` of what the demo world keeps with the link's character (null
// when nothing is kept there yet) and keeps the member when `change` returns true. False, running
// nothing, when the link plays no character; then `what` names the ask in one warning (nullptr:
// none).
using StateChange = std::function<bool(const PlayedCharacter& character, nlohmann::ordered_json& kept)>;
bool ChangeCharacterState(ZoneState& zone, int session, std::string_view member, const char* what,
                          const StateChange& change);

}  // namespace standin
