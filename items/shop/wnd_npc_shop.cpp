/*
 * Builds an NPC's shop from its shop-table row and takes it down again. AZ_SetShopInfo empties the
 * row of slots, sizes it for the items, opens a slot for each, brings the player's goods window to
 * the front and, when the quest asks for it, places the tutorial blocker. It may be called again
 * on an open window, because the old slots go first.
 */
#include "items/shop/wnd_npc_shop.h"

#include <vector>

#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "items/handlers/screen_calls.h"
#include "items/shop/shop_kit.h"
#include "items/shop/ui_shop_itemslot.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "world/quest/quest_system.h"

namespace {

constexpr const char* kRow = "ItemGroup/Contents";

void DestroyChildren(qv::Object* parent) {
  if (!parent) return;
  // Walks a copy, since detaching a child changes the parent's own list. Each child is detached
  // before it is destroyed so that the row is already empty when new slots come in.
  for (qv::Object* child : std::vector<qv::Object*>(parent->children())) {
    child->SetParent(nullptr, false);
    qv::Object::Destroy(child);
  }
}

}  // namespace

void Wnd_NPCShop::Methods(qv::MethodTable<Wnd_NPCShop>& m) {
  BaseMethods(m);
  m.Add<&Wnd_NPCShop::AZ_SetShopInfo>("AZ_SetShopInfo");
  m.Add<&Wnd_NPCShop::AZ_OnClick_Close>("AZ_OnClick_Close");
}

void Wnd_NPCShop::AZ_SetShopInfo(int ShopID) {
  const Table_Shop* shops = TableInfo::Shop();
  const ShopInfo* shop = shops ? shops->Item(ShopID) : nullptr;
  if (!shop) {
    qv::Log::Warning("Wnd_NPCShop: the shop table has no row " + std::to_string(ShopID) + "; the view stays");
    return;
  }
  qv::Object* self = object();
  notice_util::SetPicture(self, "NPC", "Art/DialogChar/" + shop->dialogimage + ".png");
  qv::Object* row = self->FindChild(kRow);
  DestroyChildren(row);
  int places = 0;
  // Ids of 0 or less are empty places and take no width: {101, 0, 102} counts 2, which makes the
  // row 1000 wide.
  for (int id : shop->item) places += id > 0 ? 1 : 0;
  if (auto* rect = row ? row->GetComponent<qv::RectTransform>() : nullptr) {
    // Anchors and pivot go to the left edge so the row starts at x 0 and grows to the right; the
    // vertical values are kept.
    rect->SetAnchors({0, rect->anchorMin().y}, {0, rect->anchorMax().y});
    rect->SetPivot({0, rect->pivot().y});
    rect->SetSizeDelta({kSlotWidth * static_cast<float>(places), rect->sizeDelta().y});
    rect->SetAnchoredPosition({0, 0});
  }
  qv::Object* firstBuy = nullptr;
  for (std::size_t i = 0; row && i < shop->item.size(); ++i) {
    const ItemInfo* item = shop->item[i] > 0 ? screen_calls::ItemRow(shop->item[i]) : nullptr;
    if (!item) continue;
    auto* slot =
        qv::screen::Open<UI_Shop_ItemSlot>({"ui", "Prefab/Btn/Btn_Shop_ItemSlot", {}}, row, "ShopItemIcon");
    if (!slot) break;
    slot->AZ_SetShopItemInfo(*item);
    // The blocker's target is the first place of the table row, not the first slot made; if that
    // place is empty, no blocker is put up.
    if (i == 0) firstBuy = slot->object()->FindChild("Btn_Buy");
  }
  if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) {
    goods->SetActive(true);
    goods->SetAsLastSibling();
  }
  const Quest_System* quests = Quest_System::Find();
  if (firstBuy && quests && quests->AZ_GetIsQuestCondition("OpenNPCMenu", 0) >= 1 &&
      !qv::screen::InGame("UIBlocker")) {
    // The new slots have no final positions until the layout runs, and the blocker's hole is
    // placed from the button's position just below.
    qv::LayoutRebuilder::ForceRebuild(row);
    shop_kit::PlaceBlocker(firstBuy->position(), kBuyHole);
  }
  Redrawn();
}

void Wnd_NPCShop::AZ_OnClick_Close() {
  // The goods window is hidden rather than destroyed, so the next shop can show it again.
  if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) goods->SetActive(false);
  if (qv::Object* group = object()->FindChild("ItemGroup")) DestroyChildren(group);
  qv::Object::Destroy(object());
}
