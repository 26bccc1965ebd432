#pragma once
// The demo world's attendance and achievement answers over each character's event book
// (standin/event_book.h), kept with the character in the demo world: its attendance, bound amounts
// and achievement counters go into "initchar" and "initachievement" at zone entry; "attend" {type}
// answered with the three attendance records (refused when that board was claimed today, weekly
// also at seven days or outside its event), its items as "itemadd"; "achievementreward" {id} paid in
// ladder order with the totals, then the type's "achievementprogress". Kills count "MonsterKill"
// and zone entry sets "Level", each change pushed as "achievementprogress".
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <optional>
#include <string>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct EventWorld;
struct PlayedCharacter;
struct ZoneState;
struct EventBook;
using Json = nlohmann::ordered_json;

Part<EventWorld> MakeEventAnswers(World& world, ZoneState& zone);

// What the character a link plays keeps of its events at its zone entry (the zone's event source):
// "character" members and "achievements".
Json EventsAtEntry(EventWorld& events, Session& session, const PlayedCharacter& character);

// `by` more of the achievement type for the character of that link, pushed to it.
void CountAchievement(EventWorld& events, int session, const std::string& type, int by);

// Where reward items go: the "itemadd" push for (link, item id, count), nullopt when not given.
using EventItemGiver = std::function<std::optional<nlohmann::ordered_json>(int session, int id, int count)>;
void SetEventItemGiver(EventWorld& events, EventItemGiver giver);

// Runs `change` on the book of the link's character and keeps it; false (nothing run) when the link
// has no character in a zone. For the other answers that pay or read its bound amounts and points.
bool ChangeEventBook(EventWorld& events, int session, const std::function<void(EventBook&)>& change);

}  // namespace standin
