/*
 * Carries a store purchase from payment to the server's answer, and finishes it in the store only
 * after that answer. Paid purchases enter receipts_ through Track, either from a purchase callback
 * or from the store's pending list, and Send stamps each with the link it goes out on. OnSignedIn
 * repeats on a new link what is still unanswered, and OnStoreIAP removes, parks or refuses the
 * receipt a reply belongs to. The stamp and the two flags of a receipt decide together whether it
 * may be sent, so they have to be changed together.
 */
#include "items/shop/iap_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"

namespace {

using qv::platform::Platform;
using qv::platform::PurchaseResult;

// More product ids than any store lists for one application.
constexpr std::size_t kMaxCatalog = 256;
// Unfinished receipts kept for one run; a store holds far fewer unfinished purchases.
constexpr std::size_t kMaxReceipts = 256;

void CatalogWarning(std::string_view what) {
  qv::Log::Warning("IAPManager: the product catalogue " + std::string(IAPManager::kCatalogResource) + " " +
                   std::string(what) + "; the store sells nothing");
}

}  // namespace

void IAPManager::Methods(qv::MethodTable<IAPManager>& m) {
  m.Add<&IAPManager::PurchaseProduct>("PurchaseProduct", {"productId", "payload"});
}

// Does not look for an existing listener, so the caller tests Find() first; with two objects of
// this name Find() would serve only the first.
IAPManager* IAPManager::CreateObject() {
  qv::Object* obj = qv::Object::Create(std::string(kObjectName));
  qv::Object::DontDestroyOnLoad(obj);
  return obj->AddComponent<IAPManager>();
}

// Also gives nullptr when the object exists but carries no IAPManager component.
IAPManager* IAPManager::Find() {
  qv::Object* obj = qv::Object::Find(kObjectName);
  return obj ? obj->GetComponent<IAPManager>() : nullptr;
}

// Bad entries are skipped one by one, while a bad file or array gives an empty list. Products with
// the ids "a", "", "a", "b" yield "a", "b" and one warning, for the empty id; the repeated "a" is
// dropped silently.
std::vector<std::string> IAPManager::LoadCatalog() {
  qv::Asset asset = qv::Resources::Load(kCatalogResource);
  if (!asset || !asset->json() || !asset->json()->is_object()) {
    CatalogWarning("is missing or is not a JSON object");
    return {};
  }
  const auto it = asset->json()->find("products");
  if (it == asset->json()->end() || !it->is_array()) {
    CatalogWarning("has no \"products\" array");
    return {};
  }
  std::vector<std::string> ids;
  for (const auto& product : *it) {
    // Tested before the entry is read, so a list of exactly 256 ids passes without the warning.
    if (ids.size() == kMaxCatalog) {
      qv::Log::Warning("IAPManager: the product catalogue lists more than " + std::to_string(kMaxCatalog) +
                       " products; the rest are left out");
      break;
    }
    const auto id = product.is_object() ? qv::GetString(product, "id") : std::nullopt;
    if (!id || id->empty()) {
      qv::Log::Warning("IAPManager: a product of the catalogue has no \"id\" text; it is left out");
      continue;
    }
    if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  }
  return ids;
}

void IAPManager::RegisterHandlers() {
  // The listener is looked up for each message instead of being captured, because the handlers may
  // outlive it or be registered before it exists.
  MessageCatalog::Register("storeiap", [](ClientSocket&, qv::net::Payload p) {
    if (IAPManager* iap = Find()) {
      iap->OnStoreIAP(p);
    } else {
      qv::Log::Warning("storeiap: no IAPManager; the reply is skipped");
    }
  });
  MessageCatalog::Listen("login", [](ClientSocket&, const nlohmann::ordered_json&) {
    if (IAPManager* iap = Find()) iap->OnSignedIn(false);
  });
  MessageCatalog::Listen("initchar", [](ClientSocket&, const nlohmann::ordered_json&) {
    if (IAPManager* iap = Find()) iap->OnSignedIn(true);
  });
}

void IAPManager::Awake() {
  m_Catalog = LoadCatalog();
  // The store answers later, when this component may already be gone; the Ref lets the callback
  // notice that, where a plain this pointer would dangle.
  const qv::Ref<IAPManager> self(this);
  Platform::Store().Initialize(m_Catalog, [self](const qv::platform::StoreInitResult& r) {
    if (!self) return;
    // A store that cannot start stays silent for the player; purchases asked for do nothing.
    if (!r.success) {
      qv::Log::Info("IAPManager: the store did not initialise: " + r.error);
      return;
    }
    IAPManager* iap = self.get();
    iap->ready_ = true;
    // Paid in an earlier run and never finished: reported once a link is signed in.
    for (const PurchaseResult& p : Platform::Store().PendingPurchases()) iap->Track(p);
    // Covers a store that becomes ready after the sign-in replies: OnSignedIn then ran with ready_
    // still false and did not read the pending purchases, which would otherwise wait for another
    // "login" or "initchar".
    if (ClientSocket* socket = ClientSocket::Instance(); socket && socket->isConnected()) {
      for (Receipt& receipt : iap->receipts_)
        if (receipt.link == 0) iap->Send(receipt);
    }
  });
}

void IAPManager::PurchaseProduct(const std::string& productId, const std::string& payload) {
  if (!ready_) {
    qv::Log::Info("IAPManager: purchase of " + productId +
                  " asked before the store is ready; nothing is bought");
    return;
  }
  const qv::Ref<IAPManager> self(this);
  Platform::Store().Purchase(productId, payload, [self](const PurchaseResult& r) {
    if (!r.success) {
      // Cancelled or refused by the store: silent for the player.
      qv::Log::Info("IAPManager: purchase of " + r.productId + " ended without payment: " + r.error);
      return;
    }
    if (IAPManager* iap = self.get()) iap->ProcessPurchase(r);
  });
}

// The store's pending list is read again at every sign-in once the store is ready, so the same
// purchase comes back repeatedly. The known entry is kept untouched, because a fresh one would
// lose its link and its refused flag and be sent again.
void IAPManager::Track(const PurchaseResult& purchase) {
  if (purchase.transactionId.empty() || purchase.receipt.empty()) return;
  const auto known = std::find_if(receipts_.begin(), receipts_.end(), [&](const Receipt& r) {
    return r.transactionId == purchase.transactionId;
  });
  if (known != receipts_.end()) return;
  if (receipts_.size() == kMaxReceipts) {
    qv::Log::Warning("IAPManager: too many unfinished purchases; " + purchase.productId +
                     " waits for the next run");
    return;
  }
  receipts_.push_back({purchase.transactionId, purchase.receipt, 0, false});
}

// Track may add nothing (empty id or receipt, known purchase, full list), so the receipt is
// searched for by its id. The link test keeps a second report of the same purchase from sending it
// twice.
void IAPManager::ProcessPurchase(const PurchaseResult& purchase) {
  Track(purchase);
  for (Receipt& receipt : receipts_)
    if (receipt.transactionId == purchase.transactionId && receipt.link == 0 && !receipt.refused)
      Send(receipt);
}

void IAPManager::Send(Receipt& receipt) {
  ClientSocket* socket = ClientSocket::Instance();
  if (!socket || !socket->isConnected()) return;  // goes out after the next sign-in
  // OnStoreIAP uses this stamp to match a reply that names no transaction, and OnSignedIn uses it
  // to avoid a second send on the same link. Without a connection the old stamp stays, so the
  // receipt remains due.
  receipt.link = socket->linkGeneration();
  socket->ReqStoreIAP(receipt.text);
}

// Example: a receipt sent on link 3 gets no reply and the connection drops. The "login" reply on
// link 4 sends it and stamps it 4, so the "initchar" reply on link 4 skips it. A receipt waiting
// for a zone is passed over at "login" and goes out at "initchar".
void IAPManager::OnSignedIn(bool zoneEntry) {
  ClientSocket* socket = ClientSocket::Instance();
  if (!socket || !socket->isConnected()) return;
  if (ready_) {
    for (const PurchaseResult& p : Platform::Store().PendingPurchases()) Track(p);
  }
  const std::uint64_t link = socket->linkGeneration();
  for (Receipt& receipt : receipts_) {
    if (receipt.refused || receipt.link == link || (receipt.afterZoneEntry && !zoneEntry)) continue;
    receipt.afterZoneEntry = false;
    Send(receipt);
  }
}

void IAPManager::OnStoreIAP(qv::net::Payload& p) {
  ClientSocket* socket = ClientSocket::Instance();
  const std::uint64_t link = socket ? socket->linkGeneration() : 0;
  const std::string named = p.OptString("transactionId");
  auto it = receipts_.end();
  if (!named.empty()) {
    it = std::find_if(receipts_.begin(), receipts_.end(),
                      [&](const Receipt& r) { return r.transactionId == named && !r.refused; });
  } else {
    // New receipts are appended, so the first match is the oldest one. The test for 0 matters when
    // there is no socket: link is then 0 too and would match receipts that were never sent.
    it = std::find_if(receipts_.begin(), receipts_.end(),
                      [&](const Receipt& r) { return r.link != 0 && r.link == link && !r.refused; });
  }
  if (it == receipts_.end()) {
    qv::Log::Warning("storeiap: the reply answers no receipt waiting for one; nothing is finished");
    return;
  }
  const auto result = p.json().is_object() ? qv::GetBool(p.json(), "result") : std::nullopt;
  // The comparison with false is deliberate in its effect: an empty optional is not equal to
  // false, so a reply without "result" goes on to finish the purchase. Writing !result instead
  // would turn it into a refusal.
  if (result == false && p.OptString("message") == kNotInZone) {
    // Not now: the server credits a receipt only to a character in a zone. It goes again after the
    // next zone entry.
    qv::Log::Info("IAPManager: the receipt of " + it->transactionId + " waits for the zone entry");
    // Zone entry happens on the same link, so the stamp must be cleared or OnSignedIn would take
    // the receipt as already sent there.
    it->link = 0;
    it->afterZoneEntry = true;
    return;
  }
  if (result == false) {
    qv::Log::Info("IAPManager: the server refused the receipt of " + it->transactionId +
                  "; the purchase stays unfinished");
    // The entry stays in receipts_ so that Track still recognises the purchase when the store
    // lists it as pending again.
    it->refused = true;
    return;
  }
  // Copied first because erase destroys the receipt that holds the id.
  const std::string transactionId = it->transactionId;
  receipts_.erase(it);
  Platform::Store().ConfirmPurchase(transactionId);
}
