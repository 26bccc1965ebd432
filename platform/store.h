#pragma once
// The app store's in-app purchase service. Completions arrive on the main thread on a later frame.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/async.h"

namespace qv::platform {

struct Product {
  std::string id;
  std::string price;  // localised price text, e.g. "1,100"
};

struct StoreInitResult {
  bool success = false;
  std::string error;
};

struct PurchaseResult {
  bool success = false;
  std::string productId;
  std::string receipt;        // the store's receipt, a JSON object as text; empty on failure
  std::string transactionId;  // empty on failure
  std::string error;          // empty on success; "cancelled" when the player cancelled
};

class IStore {
 public:
  virtual ~IStore() = default;

  // Starts the store with the application's product catalogue (store product ids); the store sells
  // those of them it knows.
  virtual Async<StoreInitResult> Initialize(std::vector<std::string> catalogue,
                                            std::function<void(const StoreInitResult&)> done = {}) = 0;
  virtual bool IsInitialized() const = 0;
  // What the store sells; empty until initialised.
  virtual std::vector<Product> Catalogue() const = 0;
  // Fails (on a later frame) before initialisation and for products the store does not sell.
  virtual Async<PurchaseResult> Purchase(std::string_view productId, std::string_view developerPayload,
                                         std::function<void(const PurchaseResult&)> done = {}) = 0;
  // Paid purchases not yet confirmed, oldest first.
  virtual std::vector<PurchaseResult> PendingPurchases() const = 0;
  // Finishes (consumes) a paid purchase; false when no pending purchase has that transaction id.
  virtual bool ConfirmPurchase(std::string_view transactionId) = 0;
};

}  // namespace qv::platform
