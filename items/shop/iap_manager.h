#pragma once
// The store purchase listener on the object "IAPManager", made by the login scene when none exists
// and kept across scene loads; buyers find it by name. It starts the store with the packed product
// catalogue (Resources "IAPProductCatalog"), starts purchases and reports every paid one to the
// server ("storeiap" with the store's receipt).
//
// A purchase is finished (consumed in the store) only once the server accepted its receipt: the
// "storeiap" reply names its receipt by "transactionId", else answers the oldest receipt of its link
// still unanswered; a "result" that is not false finishes it, false leaves it unfinished and unsent
// for the rest of the run, except a refusal for "NotInZone" (the link has no character in a zone yet),
// after which it goes again once the next zone entry's "initchar" reply came. Receipts still
// unanswered and the store's unfinished purchases go out once more on each new link, after its
// "login" or "initchar" reply.
//
// By name: "PurchaseProduct" with {"productId", "payload"}.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace qv::net {
class Payload;
}

namespace qv::platform {
struct PurchaseResult;
}

class IAPManager : public qv::Component {
  QV_COMPONENT(IAPManager)
 public:
  static void Methods(qv::MethodTable<IAPManager>& m);
  static constexpr std::string_view kObjectName = "IAPManager";
  static constexpr std::string_view kCatalogResource = "IAPProductCatalog";
  // The "storeiap" refusal that means "not now": no character in a zone on the link.
  static constexpr std::string_view kNotInZone = "NotInZone";

  // The object "IAPManager" with its listener, at the roots that survive scene loads.
  static IAPManager* CreateObject();
  // The listener on the first object named "IAPManager"; nullptr when there is none.
  static IAPManager* Find();
  // The store product ids of the packed catalogue; empty, with one warning, when it is missing or
  // damaged (the store then sells nothing).
  static std::vector<std::string> LoadCatalog();
  // The "storeiap" and sign-in listeners (items' registration).
  static void RegisterHandlers();

  // Starts the store purchase of productId with the payload; the outcome arrives later. Nothing
  // happens before the store has initialised.
  void PurchaseProduct(const std::string& productId, const std::string& payload);

  // The store reported a paid purchase: its receipt goes to the server; it stays unfinished.
  void ProcessPurchase(const qv::platform::PurchaseResult& purchase);
  // The server's "storeiap" reply.
  void OnStoreIAP(qv::net::Payload& p);
  // A sign-in or zone-entry answer came on the current link: what is unanswered goes out again
  // (what waits for a zone entry only after one).
  void OnSignedIn(bool zoneEntry);

  bool ready() const { return ready_; }
  // Receipts reported and not yet finished (refused ones included).
  std::size_t unfinished() const { return receipts_.size(); }

  void Awake() override;

 private:
  struct Receipt {
    std::string transactionId;
    std::string text;
    std::uint64_t link = 0;       // the link it last went out on; 0: never sent
    bool refused = false;         // the server said false: kept unfinished, never sent again this run
    bool afterZoneEntry = false;  // the server said "not now": sent again after the next zone entry
  };
  void Send(Receipt& receipt);
  void Track(const qv::platform::PurchaseResult& purchase);

  std::vector<std::string> m_Catalog;
  std::vector<Receipt> receipts_;
  bool ready_ = false;
};
