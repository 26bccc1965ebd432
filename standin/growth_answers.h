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
//   crystals into one of the next grade for its price.
// Each answer carries its currencies and comes after the item pushes that changed the lists; a
// shortage or an impossible ask answers false with the word the client knows. Thread-safe.
#include <memory>

namespace standin {

class Server;
struct ItemWorld;
struct ZoneState;
struct DemoTables;

void InstallGrowthAnswers(Server& server, std::shared_ptr<ItemWorld> items, std::shared_ptr<ZoneState> zone,
                          std::shared_ptr<const DemoTables> tables);

// The gems finishing a craft costs with `secondsLeft` to go: 10, and 10 more per full 30 seconds.
int FinishNowGems(double secondsLeft);

}  // namespace standin
