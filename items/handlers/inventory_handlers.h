#pragma once
// The server's inventory messages: each applies one change to the character's item lists in
// PlayerInfo and then tells the item manager, the quest system, the character manager and the
// open windows. Outside a zone only the lists change. A message that lacks a member it needs, or
// carries a mistyped one, changes nothing (one warning).
//
// Lists are bounded: three options per item, 64 pets. "costumeremove" {result, keyId} removes the
// costume from CostumeInven and from a slot holding it; without those members it is ignored.
// An "itemmove" answer naming "shoulders" moves to position 5 as "shoulder" does. Taking off the
// pet only empties its slot: the pet stays in PetInfo alone.
#include <nlohmann/json_fwd.hpp>
#include "net/payload.h"

class ClientSocket;

namespace inventory_handlers {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxPets = 64;
// The items whose arrival never offers itself (the recruit chests).
constexpr int kNoOfferItems[] = {201030010, 202030010, 203030010};
constexpr int kTextNewItem = 80644;

void Register();

void OnItemAdd(ClientSocket&, qv::net::Payload p);
void OnItemRemove(ClientSocket&, qv::net::Payload p);
void OnItemUpdate(ClientSocket&, qv::net::Payload p);
void OnItemMove(ClientSocket&, qv::net::Payload p);
void OnPetInfo(ClientSocket&, qv::net::Payload p);
void OnTriniumAdd(ClientSocket&, qv::net::Payload p);
void OnTriniumRemove(ClientSocket&, qv::net::Payload p);
void OnTriniumUpdate(ClientSocket&, qv::net::Payload p);
void OnCostumeAdd(ClientSocket&, qv::net::Payload p);
void OnCostumeRemove(ClientSocket&, qv::net::Payload p);
void OnIntensionSolution(ClientSocket&, qv::net::Payload p);
void OnEnergyPack(ClientSocket&, qv::net::Payload p);
void OnCollect(ClientSocket&, qv::net::Payload p);

}  // namespace inventory_handlers
