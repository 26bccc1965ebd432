/*
 * Fills one shop slot from an entry or a plain item, keeps its free-draw face current and answers
 * its buy and help buttons. Whichever fill ran last leaves one of m_ShopItem and m_ItemID set and
 * the other cleared, and both buttons depend on that. Update repaints through RefreshFreeDraw,
 * which reads the clock and PlayerInfo::freeGacha anew each time, so a changed draw record shows
 * without refilling the slot.
 */
#include "items/shop/ui_shop_itemslot.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/world.h"
#include "hud/wnd_exit_menu.h"
#include "items/handlers/screen_calls.h"
#include "items/shop/shop_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

// This is just the figure printed in the "Limit" text. Whether a draw is free is decided by
// shop_kit::BasicFree with its own limit, so the two have to agree.
constexpr int kBasicLimit = 3;

float GameTime() {
  return static_cast<float>(qv::Time::time());
}

}  // namespace

void UI_Shop_ItemSlot::Methods(qv::MethodTable<UI_Shop_ItemSlot>& m) {
  m.Add<&UI_Shop_ItemSlot::AZ_SetShopItemRecord>("AZ_SetShopItemInfo");
  m.Add<&UI_Shop_ItemSlot::AZ_OnClick_Buy>("AZ_OnClick_Buy");
  m.Add<&UI_Shop_ItemSlot::AZ_OnClickHelp>("AZ_OnClickHelp");
}

void UI_Shop_ItemSlot::AZ_SetShopItemRecord(qv::RecordPtr record) {
  shop_kit::FillFromRecord(*this, record, "UI_Shop_ItemSlot");
}

void UI_Shop_ItemSlot::AZ_SetShopItemInfo(const InvenShopItem& shopItem) {
  qv::Object* self = object();
  m_ShopItem = shopItem;
  m_ItemID = 0;
  // The wait belongs to the entry shown before; a refilled slot may send a free request at once.
  freeGate_.Reset();
  const InvenShopItem& e = *m_ShopItem;
  notice_util::SetText(self, "Name", Texts::Of(e.name));
  // Either flag shows the badge, but hotItem alone changes its picture; a merely new entry keeps
  // the picture the slot already has.
  notice_util::SetActive(self, "Badge", e.newItem || e.hotItem);
  if (e.hotItem) notice_util::SetPicture(self, "Badge", "Icon/Mark/Mark_Ribbon_Event.png");
  notice_util::SetActive(self, "Grade_Badge", false);
  notice_util::SetActive(self, "Btn_Help", e.tipId != 0);
  notice_util::SetPicture(self, "Icon_Item", "Icon/Item/" + e.icon + ".png");
  notice_util::SetActive(self, "FX_Package", e.type != "Gacha");
  if (shop_kit::IsBasicDraw(e)) notice_util::SetActive(self, "Limit", true);
  // GradePrice lowers or keeps the table price by the player's grade when the slot is filled; a
  // later grade change shows after the next fill.
  notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::SlotPriceText(e, shop_kit::GradePrice(e)));
  if (e.currency == "cash") {
    notice_util::SetActive(self, "Btn_Buy/Array/Icon", false);
  } else if (const std::string mark = shop_kit::CurrencyMark(e.currency); !mark.empty()) {
    shop_kit::ShowMark(self, mark);
  }
  if (e.currency == "mark" || e.currency == "honor") {
    const bool explore = e.currency == "mark";
    const int grade = explore ? PlayerInfo::ExploreGrade() : PlayerInfo::BattleGrade();
    notice_util::SetActive(self, "Grade_Badge", true);
    notice_util::SetPicture(
        self, "Grade_Badge",
        std::string(explore ? "Icon/Mark/Icon_ExploreGrade_" : "Icon/Mark/Icon_BattleGrade_") +
            std::to_string(grade + 1) + ".png");
  }
  // Comes last because a free draw replaces the button text and hides the mark set above.
  RefreshFreeDraw();
  m_prevUpdateTime = GameTime();
}

void UI_Shop_ItemSlot::AZ_SetShopItemInfo(const ItemInfo& itemInfo) {
  qv::Object* self = object();
  m_ItemID = itemInfo.id;
  // Dropping the entry also stops the timed repaint, which would otherwise draw the old entry's
  // face on this item.
  m_ShopItem.reset();
  for (const char* path : {"Badge", "Grade_Badge", "Icon_New"}) notice_util::SetActive(self, path, false);
  notice_util::SetText(self, "Name", Texts::Of(itemInfo.name));
  notice_util::SetPicture(self, "Icon_Item",
                          "Icon/Item/" + itemInfo.GetIconName(PlayerInfo::Sex, 1) + ".png");
  notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::N0(itemInfo.price));
  notice_util::SetActive(self, "Btn_Help", itemInfo.tipId != 0);
}

void UI_Shop_ItemSlot::Update() {
  if (!m_ShopItem) return;
  const float now = GameTime();
  // The fill stamps m_prevUpdateTime too, so the first timed repaint comes a full interval after
  // it.
  if (now - m_prevUpdateTime < kRefreshSeconds) return;
  m_prevUpdateTime = now;
  RefreshFreeDraw();
}

void UI_Shop_ItemSlot::RefreshFreeDraw() {
  if (!m_ShopItem) return;
  qv::Object* self = object();
  const InvenShopItem& e = *m_ShopItem;
  const qv::DateTime now = qv::WallClock::NowLocal();
  if (shop_kit::IsBasicDraw(e)) {
    const FreeGachaInfo& last = PlayerInfo::freeGacha[0];
    const bool free = shop_kit::BasicFree(last, now);
    // The "new" icon follows the basic draw's free state, so it goes out once the draw is taken
    // and returns when the next one is free.
    notice_util::SetActive(self, "Icon_New", free);
    shop_kit::ShowDrawFace(self, free, free ? std::string() : shop_kit::DrawTimeText(true, last, now),
                           e.price);
    // Written whether the draw is free or not; after two draws the text is given 2 and 3.
    notice_util::SetText(self, "Limit", qv::Format(Texts::Get(80708), last.count, kBasicLimit));
  } else if (shop_kit::IsAdvancedDraw(e)) {
    const FreeGachaInfo& last = PlayerInfo::freeGacha[1];
    const bool shownFree = shop_kit::AdvancedShownFree(last, now);
    shop_kit::ShowDrawFace(self, shownFree,
                           shownFree ? std::string() : shop_kit::DrawTimeText(false, last, now), e.price);
  }
}

void UI_Shop_ItemSlot::AZ_OnClick_Buy() {
  // With `packages` true, a package entry opens the package box instead of the question.
  shop_kit::RouteBuy(m_ItemID, m_ShopItem, freeGate_, true, "Wnd_Popup_Buy_Question_N");
}

void UI_Shop_ItemSlot::AZ_OnClickHelp() {
  if (m_ShopItem) {
    Wnd_Help::Open(Texts::Of(m_ShopItem->name), Texts::Get(m_ShopItem->tipId));
  } else if (const ItemInfo* item = screen_calls::ItemRow(m_ItemID)) {
    Wnd_Help::Open(Texts::Of(item->name), Texts::Get(item->tipId));
  }
}
