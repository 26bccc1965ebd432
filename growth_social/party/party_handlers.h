#pragma once
// The party messages: an invitation from another player, the answer to one, the member list, leaving,
// and the matching for a party dungeon, which ends with the matched party moving into the dungeon's
// zone as one instance. Account ids stay out of the log.
namespace party_handlers {

// Registers the handlers and the reset of what they remember (the last party moved into its dungeon).
void Register();

}  // namespace party_handlers
