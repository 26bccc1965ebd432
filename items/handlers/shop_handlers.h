#pragma once
// The answers to buying and selling: "itembuy" (a merchant's goods), "itemsell" and "massitemsell",
// "invenshop" (the inventory shop in any currency) and "gacha" (the cards of a draw bought). They
// store the answer's currencies in PlayerInfo, announce the purchase (chat line, toast), count
// quest progress and run the card draw. Only a good answer changes anything; "invenshop"'s refusals
// show their form (item_result_handlers' failure table).
//
// The card draw is a step sequence on the protocol object, so it outlives a zone change: it looks
// "Canvas_InGame" up at every step and ends when it is gone; a new "gacha" stops one still loading;
// a loaded "Prefab/Draw_card" that is not an object template warns and hides "FX_Loading".
#include <nlohmann/json_fwd.hpp>

#include <string>
#include "net/payload.h"

class ClientSocket;

namespace shop_handlers {

using Json = nlohmann::ordered_json;

constexpr const char* kDrawRoutine = "DrawCardRoutine";
// At most this many cards are read from one draw.
constexpr std::size_t kMaxCards = 10;

void Register();

void OnItemBuy(ClientSocket&, qv::net::Payload p);
void OnItemSell(ClientSocket&, qv::net::Payload p);
void OnMassItemSell(ClientSocket&, qv::net::Payload p);
void OnInvenShop(ClientSocket&, qv::net::Payload p);
void OnGacha(ClientSocket&, qv::net::Payload p);

}  // namespace shop_handlers
