#pragma once
// The store purchase listener on the object "IAPManager", made by the login scene when none exists
// and kept across scene loads; buyers find it by name. It initialises the store's purchase service
// and forwards the receipt of every completed purchase to the server ("storeiap").
//
// By name: "PurchaseProduct" with {"productId", "payload"}.
#include <string>
#include <string_view>

#include "engine/object.h"

class IAPManager : public qv::Component {
  QV_COMPONENT(IAPManager)
 public:
  static void Methods(qv::MethodTable<IAPManager>& m);
  static constexpr std::string_view kObjectName = "IAPManager";

  // The object "IAPManager" with its listener, at the roots that survive scene loads.
  static IAPManager* CreateObject();

  // Starts the store purchase of productId with the payload; the outcome arrives later.
  void PurchaseProduct(const std::string& productId, const std::string& payload);
  void PurchaseProductByName(qv::JsonPtr args);

  void Awake() override;

 private:
  bool storeReady_ = false;
};
