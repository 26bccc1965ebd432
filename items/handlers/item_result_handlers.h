#pragma once
// The answers to the item operations (level-up, reinforcement, dismantling, fusion, promotion,
// option change, use, inventory expansion, crafting, trinium work). A success stores the currency
// amounts the answer carries, shows the outcome and redraws the windows; a failure shows its
// reason word in one of the three failure forms. The item lists themselves change only through
// the inventory messages. A success that lacks a member it needs changes nothing (one warning).
#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include "net/payload.h"

class ClientSocket;

namespace item_result_handlers {

using Json = nlohmann::ordered_json;

// At most this many received items are listed (the window's places).
constexpr std::size_t kMaxReceived = 10;
constexpr float kPotionEffectSeconds = 1.25f;

enum class Form { Charge, Message, Notice };
struct Failure {
  std::string_view answer;
  std::string_view word;
  Form form;
  int text;      // the charge box's or notice's text; the message box's title
  int body = 0;  // the message box's body
};
// Every reason word shown, by answer.
extern const Failure kFailures[];
extern const std::size_t kFailureCount;
// The form of (answer, word); nothing for an unlisted or absent word.
void ShowFailure(std::string_view answer, std::string_view word);

void Register();

void OnItemUpgrade(ClientSocket&, qv::net::Payload p);
void OnItemIntension(ClientSocket&, qv::net::Payload p);
void OnItemSplit(ClientSocket&, qv::net::Payload p);
void OnItemFusion(ClientSocket&, qv::net::Payload p);
void OnItemPromotion(ClientSocket&, qv::net::Payload p);
void OnItemChangeOption(ClientSocket&, qv::net::Payload p);
void OnItemUse(ClientSocket&, qv::net::Payload p);
void OnInventoryExpand(ClientSocket&, qv::net::Payload p);
void OnCombine(ClientSocket&, qv::net::Payload p);
void OnReceiveCombine(ClientSocket&, qv::net::Payload p);
void OnInstantCombine(ClientSocket&, qv::net::Payload p);
void OnRefineTrinium(ClientSocket&, qv::net::Payload p);
void OnPromoteTrinium(ClientSocket&, qv::net::Payload p);

}  // namespace item_result_handlers
