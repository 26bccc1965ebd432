/*
 * Gathers the start-up registration of the item screens into one function, so the program makes a
 * single call for the whole folder. The calls are of two kinds: a component type is handed to the
 * component registry, while handler groups and helpers register themselves through their own
 * functions. No window is opened and no object is created here. A new item component needs its
 * line in this list or in one of the group functions it calls.
 */
#include "items/register.h"

#include "engine/component_registry.h"
#include "items/costume/wnd_costume.h"
#include "items/detail/wnd_item_detail.h"
#include "items/draw/ui_draw_card.h"
#include "items/draw/ui_gacha.h"
#include "items/equipment/wnd_auto_equip.h"
#include "items/equipment/wnd_equipment.h"
#include "items/handlers/inventory_handlers.h"
#include "items/handlers/item_result_handlers.h"
#include "items/handlers/shop_handlers.h"
#include "items/improvement/improvement_windows.h"
#include "items/inspect/wnd_other_char_info.h"
#include "items/inventory/ui_inven_scroll.h"
#include "items/inventory/ui_item_inven.h"
#include "items/inventory/wnd_inventory.h"
#include "items/received/wnd_package_item.h"
#include "items/shop/iap_manager.h"
#include "items/shop/shop_boxes.h"
#include "items/shop/ui_shop_item_slot.h"
#include "items/shop/ui_shop_itemslot.h"
#include "items/shop/wnd_cash_shop.h"
#include "items/shop/wnd_coupon.h"
#include "items/shop/wnd_npc_shop.h"
#include "items/shop/wnd_on_shop.h"
#include "items/shop/wnd_popup_buy_sale_count.h"
#include "items/shop/wnd_popup_inventory_expand.h"
#include "items/shop/wnd_popup_shortcut_shop.h"
#include "items/shop/wnd_sale_filter.h"
#include "items/shop/wnd_shop.h"

void RegisterItems() {
  inventory_handlers::Register();
  item_result_handlers::Register();
  RegisterImprovementWindows();
  qv::ComponentRegistry::Register<UI_ItemInven>();
  qv::ComponentRegistry::Register<UI_InvenScroll>();
  qv::ComponentRegistry::Register<Wnd_Inventory>();
  qv::ComponentRegistry::Register<Wnd_MyGoods>();
  qv::ComponentRegistry::Register<Wnd_ItemDetail>();
  qv::ComponentRegistry::Register<Wnd_Equipment>();
  qv::ComponentRegistry::Register<Wnd_AutoEquip>();
  qv::ComponentRegistry::Register<Wnd_OtherCharInfo>();
  qv::ComponentRegistry::Register<Wnd_Costume>();
  qv::ComponentRegistry::Register<UI_PetEntry>();
  qv::ComponentRegistry::Register<Wnd_Package_Item>();
  qv::ComponentRegistry::Register<UI_DrawCard>();
  qv::ComponentRegistry::Register<UI_Gacha>();
  qv::ComponentRegistry::Register<IAPManager>();
  // Needs no living IAPManager object: each of the handlers looks the listener up when its message
  // arrives.
  IAPManager::RegisterHandlers();
  // UI_Shop_ItemSlot and UI_Shop_Item_Slot are two distinct types, so both lines are needed.
  qv::ComponentRegistry::Register<UI_Shop_ItemSlot>();
  qv::ComponentRegistry::Register<UI_Shop_Item_Slot>();
  qv::ComponentRegistry::Register<Wnd_Shop>();
  qv::ComponentRegistry::Register<Wnd_Popup_Buy_Sale_Count>();
  qv::ComponentRegistry::Register<Wnd_NPCShop>();
  qv::ComponentRegistry::Register<Wnd_CashShop>();
  shop_handlers::Register();
  // Registers the confirmation, package, level-jump and ad boxes itself, along with the zone hooks
  // and the reset of their flags, which is why those types do not appear in this list.
  shop_boxes::Register();
  Wnd_Coupon::RegisterHandler();
  qv::ComponentRegistry::Register<Wnd_Coupon>();
  qv::ComponentRegistry::Register<Wnd_OnShop>();
  qv::ComponentRegistry::Register<Wnd_Popup_Inventory_Expand>();
  qv::ComponentRegistry::Register<Wnd_Popup_Shortcut_Shop>();
  qv::ComponentRegistry::Register<Wnd_Sale_Filter>();
}
