#pragma once
// The in-game shop "Wnd_Shop" ("Prefab/Wnd/Wnd_Shop_N"): four top tabs choose which of the 17 menu
// tabs show, each menu tab one category of the inventory-shop table, laid out as a list of slots,
// the monthly package or the level-up package; a counter of mileage, battle or exploration points;
// the daily banner on opening; two tutorial focus sequences. It sends nothing itself: its slots and
// the boxes they open buy.
#include <string>

#include "engine/sequence.h"
#include "screen/window_kit.h"

struct InvenShopCategory;

class Wnd_Shop : public qv::screen::Window {
  QV_COMPONENT(Wnd_Shop)
 public:
  static void Methods(qv::MethodTable<Wnd_Shop>& m);
  static constexpr int kMenuTabs = 17;
  static constexpr int kLastCategory = 16;
  static constexpr const char* kContent = "Shop/Scroll View/Viewport/Content";

  enum class Layout { List, Monthly, LevelUp, None };
  // The layout of a category index, whichever tab shows it.
  static Layout LayoutOf(int category);

  int m_ShopIndex = 0;
  bool m_IsFromMenu = false;
  int m_InvenShopId = 0;
  bool m_IsQuestEvent = false;

  void LoadFields(const qv::Json& fields) override;
  void SetShopItems();
  void AZ_OnChangeTab(bool isOn);
  void AZ_OnChange_Category(bool isOn);
  void AZ_SetMileage();
  void AZ_SetIsFromMenu(bool fromMenu) { m_IsFromMenu = fromMenu; }
  void AZ_OnClickBuyMonthly();
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();
  qv::Sequence<> AZ_FocusForShopItem(int ShopItemID);
  qv::Sequence<> AZ_FocusForItemCategoriBtn(std::string BtnName);

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  const InvenShopCategory* Category() const;
  void LayOutList(const InvenShopCategory& category);
  void LayOutPackage(const InvenShopCategory& category, Layout layout);
};
