#pragma once
// The mass-sale filter ("Wnd_Sale_Filter"): item types, grades 1 to 6 and "keep levelled items"
// toggles, a preview of how many inventory items match and what they fetch, and one "massitemsell"
// request with the toggles (the server applies the filter; abrasive and locked items are never
// previewed). The window stays open after a sale until the reply closes it; a sale goes once until
// that reply. One filter at a time.
//
// By name: "AZ_OnCheckChanged", "AZ_OnClickSell", "AZ_OnClick_Close".
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "screen/window_kit.h"

class Wnd_Sale_Filter : public qv::screen::Window {
  QV_COMPONENT(Wnd_Sale_Filter)
 public:
  static void Methods(qv::MethodTable<Wnd_Sale_Filter>& m);
  static constexpr const char* kTemplate = "Wnd_Sale_Filter";
  // Under the in-game canvas; the open one is brought to the front instead of a second.
  static Wnd_Sale_Filter* Open();
  static constexpr std::array<const char*, 4> kTypes{"Weapon", "Armor", "Accessory", "Element"};
  static constexpr std::array<const char*, 6> kGrades{"Normal", "Superior", "Rare",
                                                      "Hero",   "Noble",    "Legend"};

  struct Preview {
    int count = 0;
    std::int64_t price = 0;
  };
  // What the toggles now choose among PlayerInfo.Inventory.
  Preview Count() const;
  // The request: the four types, "Grade" (false, then grades 1 to 6), "ExceptUpgrade".
  nlohmann::ordered_json Request() const;

  void AZ_OnCheckChanged();
  void AZ_OnClickSell();
  void AZ_OnClick_Close();

 protected:
  void Started() override;

 private:
  bool On(const std::string& path) const;
};
