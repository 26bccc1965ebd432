/*
 * Connects the platform store to the server: Awake initialises the store, a purchase is started
 * directly or by name, and the receipt of a successful one goes out through ClientSocket. The
 * purchase callback uses nothing of the component, so it does not depend on the component's
 * lifetime.
 */
#include "launch/iap_manager.h"

#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "platform/platform.h"

void IAPManager::Methods(qv::MethodTable<IAPManager>& m) {
  m.Add<&IAPManager::PurchaseProductByName>("PurchaseProduct");
}

IAPManager* IAPManager::CreateObject() {
  qv::Object* obj = qv::Object::Create(std::string(kObjectName));
  qv::Object::DontDestroyOnLoad(obj);
  return obj->AddComponent<IAPManager>();
}

void IAPManager::Awake() {
  // The store may answer after this component is gone, so the callback tests the Ref before it
  // touches the member.
  const qv::Ref<IAPManager> self(this);
  qv::platform::Platform::Store().Initialize([self](const qv::platform::StoreInitResult& r) {
    if (!self) return;
    if (!r.success) {
      qv::Log::Warning("IAPManager: the store did not initialise: " + r.error);
      return;
    }
    self.get()->storeReady_ = true;
  });
}

void IAPManager::PurchaseProduct(const std::string& productId, const std::string& payload) {
  // storeReady_ decides only this log line; the request goes to the store either way.
  if (!storeReady_) qv::Log::Info("IAPManager: purchase asked before the store is ready; the store decides");
  qv::platform::Platform::Store().Purchase(productId, payload, [](const qv::platform::PurchaseResult& r) {
    if (!r.success) {
      qv::Log::Info("IAPManager: purchase of " + r.productId + " ended without payment: " + r.error);
      return;
    }
    // The server checks the receipt; its reply changes nothing here.
    if (ClientSocket* socket = ClientSocket::Instance()) socket->ReqStoreIAP(r.receipt);
  });
}

void IAPManager::PurchaseProductByName(qv::JsonPtr args) {
  // Null args or a missing productId ends the call here, so the dereference of args further down
  // is reached only with a real object.
  const auto productId = args ? qv::GetString(*args, "productId") : std::nullopt;
  if (!productId) {
    qv::Log::Warning("IAPManager: PurchaseProduct needs a \"productId\" text; nothing is bought");
    return;
  }
  const auto payload = qv::GetString(*args, "payload");
  PurchaseProduct(*productId, payload.value_or(""));
}
