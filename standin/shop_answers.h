#pragma once
// The demo world's shop answers, over each character's item store (items, mileage, battle and
// exploration points, free draws) and its purse (gold, gems):
// - "itembuy" {id, count}: an item an NPC's shop row sells, for its table price in gold;
// - "itemsell" {keyId, count}: part of an unlocked stack of the inventory, for its sale price at the
//   stack grade's ratio;
// - "invenshop" {id, count}: an inventory-shop entry paid in its currency (what is bound first; the
//   demo world binds nothing); a "Gacha" entry, free when its free draw is due, draws its row's
//   items and is followed by "gacha"; store money ("cash") is the store's and is refused here.
// Goods go out as "itemadd" before the answer; a refusal answers false (with the word the client
// knows for "invenshop").
#include <cstdint>
#include <string_view>

#include "standin/part.h"

namespace standin {

class World;
struct ItemWorld;
struct ZoneState;
struct ShopWorld;
struct FreeDraw;
struct ItemRow;

Part<ShopWorld> MakeShopAnswers(World& world, ItemWorld& items, ZoneState& zone);

// The free-draw rule the shop keeps: the basic draw (`basic`) is free on another local day than the
// last one or after 600 s with fewer than 3 taken; the advanced one on another local day. A last
// time that does not read counts as the earliest.
bool FreeDrawDue(const FreeDraw& last, bool basic, std::string_view nowLocal);

// The gold `count` items of that row and grade sell for: the row's `sellPrice` times count at the
// grade's ratio, rounded down; 0 without a row or for a grade outside the ratios.
std::int64_t SaleGold(const ItemRow* row, int grade, int count);

}  // namespace standin
