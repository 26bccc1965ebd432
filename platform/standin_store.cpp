/*
 * Simulates a store in which a paid purchase stays pending until it is confirmed. Initialize
 * narrows the application's catalogue to selling_, Purchase works out a result whose completion
 * puts a paid one into pending_, and ConfirmPurchase moves its transaction id to confirmed_.
 * Purchases can succeed only after an Initialize has completed with success. The notifications at
 * the end are a plain list keyed by id, with no timer behind it.
 */
#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/standins.h"

namespace qv::platform {
namespace {
constexpr const char* kStore = "store";

// The receipt goes into the record masked, while product, transaction id and error text stay
// readable.
std::string Describe(const PurchaseResult& r) {
  std::string text = r.success ? "success" : "failed";
  text += " product=" + Quoted(r.productId);
  if (r.success) {
    text += " transaction=" + Quoted(r.transactionId) + " receipt=" + Masked(r.receipt);
  } else {
    text += " error: " + r.error;
  }
  return text;
}
}  // namespace

StandInStore::StandInStore(const Settings::Store& settings) : settings_(settings) {
  // Seeds go through Paid, so they take the first transaction numbers and later purchases count on
  // from there. They can be listed and confirmed even before Initialize.
  for (const auto& seed : settings_.pending) pending_.push_back(Paid(seed.productId, seed.payload));
}

PurchaseResult StandInStore::Paid(std::string_view productId, std::string_view payload) {
  PurchaseResult r;
  r.success = true;
  r.productId = std::string(productId);
  // The counter moves on with every call, so ids are unique within this object; ConfirmPurchase
  // relies on that to find the right entry.
  r.transactionId = "standin-" + std::to_string(++lastTransaction_);
  // By default dump throws on text that is not valid UTF-8. The replace handler puts a substitute
  // character there instead, so an odd product id or payload cannot break a purchase. The indent
  // of -1 keeps the receipt on one line.
  r.receipt = nlohmann::json{{"store", "standin"},
                             {"transactionId", r.transactionId},
                             {"productId", r.productId},
                             {"payload", std::string(payload)}}
                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return r;
}

Async<StoreInitResult> StandInStore::Initialize(std::vector<std::string> catalogue,
                                                std::function<void(const StoreInitResult&)> done) {
  Record(kStore, "Initialize", std::to_string(catalogue.size()) + " products");
  // Once initialised, the selection is fixed and a further call leaves it alone. Until then each
  // call builds it afresh.
  if (!initialized_) {
    selling_.clear();
    for (const std::string& id : catalogue) {
      // An id repeated in the catalogue is taken once, at its first place.
      if (std::any_of(selling_.begin(), selling_.end(), [&](const Product& p) { return p.id == id; }))
        continue;
      auto listed = std::find_if(settings_.products.begin(), settings_.products.end(),
                                 [&](const Product& p) { return p.id == id; });
      // An empty product list in the settings means everything sells, with an empty price.
      // Otherwise only listed ids pass: catalogue a, b, c with only b listed leaves b, with the
      // price from the settings.
      if (!settings_.products.empty() && listed == settings_.products.end()) continue;
      selling_.push_back(listed == settings_.products.end() ? Product{id, ""} : *listed);
    }
  }
  StoreInitResult result{settings_.initSucceeds, settings_.initSucceeds ? "" : "purchasing unavailable"};
  Async<StoreInitResult> handle;
  Later([this, handle, result, done = std::move(done)] {
    // Once true, this never goes back to false.
    initialized_ = initialized_ || result.success;
    Record(kStore, "Initialize", "", CallKind::Completion,
           result.success ? "success" : "failed: " + result.error);
    handle.Complete(result);
    if (done) done(handle.Result());
  });
  return handle;
}

bool StandInStore::IsInitialized() const {
  Record(kStore, "IsInitialized", "", CallKind::Query, initialized_ ? "true" : "false");
  return initialized_;
}

std::vector<Product> StandInStore::Catalogue() const {
  // selling_ is filled during the Initialize call, so it is held back here until the completion
  // has set initialized_.
  std::vector<Product> products = initialized_ ? selling_ : std::vector<Product>{};
  Record(kStore, "Catalogue", "", CallKind::Query, std::to_string(products.size()) + " products");
  return products;
}

Async<PurchaseResult> StandInStore::Purchase(std::string_view productId, std::string_view developerPayload,
                                             std::function<void(const PurchaseResult&)> done) {
  Record(kStore, "Purchase", Quoted(productId) + ", " + Quoted(developerPayload));
  bool listed =
      std::any_of(selling_.begin(), selling_.end(), [&](const Product& p) { return p.id == productId; });
  PurchaseResult result;
  if (!initialized_) {
    result.error = "store not initialised";
  } else if (!listed) {
    result.error = "product unavailable";
  } else if (settings_.purchaseResult == PurchaseOutcome::Cancelled) {
    result.error = "cancelled";
  } else if (settings_.purchaseResult == PurchaseOutcome::Failed) {
    result.error =
        settings_.purchaseError.empty() ? std::string("payment declined") : settings_.purchaseError;
  } else {
    // The transaction number is drawn at the call, so numbers follow the order of requests.
    result = Paid(productId, developerPayload);
  }
  // Failed results were built without an id; this lets the caller tell which product any result
  // belongs to.
  result.productId = std::string(productId);
  Async<PurchaseResult> handle;
  Later([this, handle, result, done = std::move(done)] {
    // Added before the handle settles and done runs, so a callback can pass the transaction id
    // straight to ConfirmPurchase.
    if (result.success) pending_.push_back(result);
    Record(kStore, "Purchase", "", CallKind::Completion, Describe(result));
    handle.Complete(result);
    if (done) done(handle.Result());
  });
  return handle;
}

// Returns a copy, so a caller can confirm purchases while looping over it.
std::vector<PurchaseResult> StandInStore::PendingPurchases() const {
  Record(kStore, "PendingPurchases", "", CallKind::Query, std::to_string(pending_.size()) + " pending");
  return pending_;
}

bool StandInStore::ConfirmPurchase(std::string_view transactionId) {
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const PurchaseResult& p) { return p.transactionId == transactionId; });
  bool found = it != pending_.end();
  Record(kStore, "ConfirmPurchase", Quoted(transactionId), CallKind::Call,
         found ? "confirmed" : "not pending");
  if (found) {
    // The id is copied before the erase, which invalidates the iterator. Confirming the same id
    // again finds nothing and returns false.
    confirmed_.push_back(it->transactionId);
    pending_.erase(it);
  }
  return found;
}

void StandInNotifications::Schedule(int id, std::string_view title, std::string_view text, double seconds) {
  Record("notifications", "Schedule",
         std::to_string(id) + ", " + Quoted(title) + ", " + Quoted(text) + ", " + NumberText(seconds));
  // Scheduling an id again replaces the earlier notification, so the list holds at most one for
  // each id, and the new one goes to the end.
  std::erase_if(scheduled_, [id](const auto& n) { return n.id == id; });
  scheduled_.push_back({id, std::string(title), std::string(text), seconds});
}

void StandInNotifications::RemoveAll() {
  Record("notifications", "RemoveAll", "");
  scheduled_.clear();
}

}  // namespace qv::platform
