#pragma once
// The demo world's skill and stat answers over what each character keeps of its growth (member
// "growth" of its demo-world state): bought skill points, the attribute points of each skill, the 30
// passive levels, the 3 × 4 skill slots (−1 closed until bought) and the four stats. Zone entry
// carries them in "initchar" ("buySkillPoint", "passiveSkills", "skillSlot", "stats") and
// "initskills". "saveskillstat" and "saveskill" are refused beyond the points available, for a
// skill of another class or a skill in a closed slot; "openskillslot" costs 150 gems
// ("NotEnoughGem", "AlreadyOpen"); "buyskillpoints" 100 gems a point, 50 in a life, answered as
// "buyskillpoint"; "resetskillstat" 10,000 gold; "setstatus" is refused beyond the remaining points
// and always answers with the kept "status"; "resetstatus" costs 1,000 gems.
#include <nlohmann/json_fwd.hpp>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct SkillWorld;
struct PlayedCharacter;
using Json = nlohmann::ordered_json;

inline constexpr int kSlotGems = 150;
inline constexpr int kSkillPointGems = 100;
inline constexpr int kMaxBoughtPoints = 50;
inline constexpr int kSkillResetGold = 10000;
inline constexpr int kStatResetGems = 1000;

Part<SkillWorld> MakeSkillAnswers(World& world, ZoneState& zone);

// What the character a link plays carries of its growth into its zone entry (a zone entry source:
// "character" members and "skills").
Json SkillsAtEntry(SkillWorld& skills, Session& session, const PlayedCharacter& character);

}  // namespace standin
