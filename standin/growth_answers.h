#pragma once
// The demo world's answers to the growth windows, over each character's item store and purse, by
// fixed rules:
// - "itemupgrade": a level per feed item up to 20, the feeds removed; the target row's feed price;
// - "itempromotion": grade + 1 at level 1, for 5 x grade crystals of the item's grade or one
//   promotion coupon, and the grade row's gold;
// - "itemsplit": the item split table's materials and price, per dismantled item;
// - "combine": the recipe's materials and gold taken, done at now + the recipe's time (local text);
//   "receivecombine" gives the result once due; "instantcombine" finishes it for the finish-now
//   price in gems;
// - "refinetrinium": 100 trinium and 2,000 gold per grade-1 crystal; "promotetrinium": five
//   crystals into one of the next grade for its price;
// - "itemintension": the step's trinium and gold (or lucky gold) at the grade's ratio; succeeds
//   below +5 or when lucky (the step's chance), else drops one level, unless a protection item
//   was sent: then that one is used up and the level kept. Past the last step: "IntensionFull".
//   This answer goes before the item's update, so the client plays the step it showed;
// - "itemfusion": two level-20 items of one grade into the target at grade + 1 and level 1, the
//   material removed, for the grade row's gold and trinium (or gems);
// - "itemchangeoption": the options not kept rolled anew from the option table, for one crystal
//   of the item's grade (or the grade's option coupons), the kept options' fix coupons and gold.
// Each answer carries its currencies and comes after the item pushes that changed the lists; a
// shortage or an impossible ask answers false with the word the client knows.
#include <functional>

#include "standin/part.h"

namespace standin {

class World;
struct ItemWorld;
struct ZoneState;
struct GrowthWorld;

// `luck` says whether an enhancement at that chance succeeds; empty: a source seeded with a fixed
// number, which also rolls the options.
Part<GrowthWorld> MakeGrowthAnswers(World& world, ItemWorld& items, ZoneState& zone,
                                    std::function<bool(int chance)> luck);

// The gems finishing a craft costs with `secondsLeft` to go: 10, and 10 more per full 30 seconds.
int FinishNowGems(double secondsLeft);

}  // namespace standin
