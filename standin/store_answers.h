#pragma once
// The demo world's answers to store purchases and coupons:
// - "storeiap": the receipt's product is credited once per transaction, sending what a purchase of it
//   sends: an inventory-shop entry bought with store money (the receipt's payload is its id, its
//   store product id the receipt's) gives its package's gems, gold, trinium and items ("itemadd"),
//   then the "invenshop" answer with the purse; "tk_char" adds an account slot ("explandcharslot").
//   The answer {result, transactionId} follows; a transaction credited before is accepted again
//   without a second credit; a receipt that is not the stand-in store's, or a product that does not
//   match, is refused for good ("message" "InvalidReceipt"); a receipt on a link without a character
//   in a zone is refused for now ("NotInZone"), and credited when it comes again from the zone.
// - "coupon": "QUORAVEL" is accepted once per character ("CouponUsed" after), "OLDCODE" has expired
//   ("CouponExpired"), any other code is "CouponNotMatched".
// - "inventoryexpand": {count} slots at 10 gems each, up to 300 slots ("NotEnoughGem" when short).
// - "massitemsell": every inventory item of the chosen types and grades (and, with "ExceptUpgrade",
//   at level 1 without experience) sold at its row's price times the grade's sale ratio; locked and
//   abrasive items stay. "itemremove" for each, then {result, characterGold}.
#include "standin/part.h"

namespace standin {

class World;
struct ItemWorld;
struct ZoneState;
struct StoreWorld;

Part<StoreWorld> MakeStoreAnswers(World& world, ItemWorld& items, ZoneState& zone);

}  // namespace standin
