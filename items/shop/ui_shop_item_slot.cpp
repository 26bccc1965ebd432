/*
 * Fills one shop slot and passes its buy press on. A record goes to one of two fills, each of
 * which sets either m_ShopItem or m_ItemID and clears the other, so the press can hand both to
 * shop_kit::RouteBuy. While an entry is held, Update has RefreshFreeDraw repaint the draw's face
 * from PlayerInfo::freeGacha at intervals.
 */
#include "items/shop/ui_shop_item_slot.h"

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/world.h"
#include "screen/notice_util.h"

namespace {

constexpr const char* kGemMark = "Icon/Mark/Icon_Gem.png";

float GameTime() {
  return static_cast<float>(qv::Time::time());
}

void ShowGrade(qv::Object* self, const char* path, int grade) {
  notice_util::SetText(self, path, Global::GetGradeName(grade));
  notice_util::SetColor(self, path, Global::GetGradeColor(grade));
}

}  // namespace

void UI_Shop_Item_Slot::Methods(qv::MethodTable<UI_Shop_Item_Slot>& m) {
  // The public name is bound to the record version, which picks the overload from the record's
  // type.
  m.Add<&UI_Shop_Item_Slot::AZ_SetShopItemRecord>("AZ_SetShopItemInfo");
  m.Add<&UI_Shop_Item_Slot::AZ_OnClick_Buy>("AZ_OnClick_Buy");
}

void UI_Shop_Item_Slot::AZ_SetShopItemRecord(qv::RecordPtr record) {
  shop_kit::FillFromRecord(*this, record, "UI_Shop_Item_Slot");
}

void UI_Shop_Item_Slot::AZ_SetShopItemInfo(const InvenShopItem& shopItem) {
  qv::Object* self = object();
  m_ShopItem = shopItem;
  m_ItemID = 0;
  // A fresh gate, so a request sent for the previous entry does not hold back the first one for
  // this entry.
  freeGate_ = {};
  // Refers to the slot's own copy, not to the caller's argument.
  const InvenShopItem& e = *m_ShopItem;
  const bool draw = e.type == "Gacha";
  notice_util::SetText(self, "Name", Texts::Of(e.name));
  notice_util::SetActive(self, "Grade_Badge", false);
  const std::string picture = "Icon/Item/" + e.icon + ".png";
  notice_util::SetActive(self, "Item_Card", draw);
  notice_util::SetActive(self, "Icon_Item", !draw);
  notice_util::SetActive(self, "FX_Package", !draw);
  notice_util::SetPicture(self, draw ? "Item_Card/Icon_Item" : "Icon_Item", picture);
  if (shop_kit::IsBasicDraw(e)) notice_util::SetActive(self, "Limit", true);
  notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::KoreanSlotPriceText(e, shop_kit::GradePrice(e)));
  if (e.currency == "cash") {
    notice_util::SetActive(self, "Btn_Buy/Array/Icon", false);
  } else if (const std::string mark = shop_kit::CurrencyMark(e.currency); !mark.empty()) {
    shop_kit::ShowMark(self, mark);
  }
  if (e.currency == "mark" || e.currency == "honor") {
    notice_util::SetActive(self, "Grade_Badge", true);
    // Both badges use picture 1 here, whatever the player's grade is.
    notice_util::SetPicture(
        self, "Grade_Badge",
        e.currency == "mark" ? "Icon/Mark/Icon_ExploreGrade_1.png" : "Icon/Mark/Icon_BattleGrade_1.png");
  }
  if (draw) {
    const Table_Gacha* gachas = TableInfo::Gacha();
    // For a draw, the entry's `value` is the key of its row in the draw table; that row gives the
    // lowest and highest grade shown.
    if (const GachaInfo* row = gachas ? gachas->Item(e.value) : nullptr) {
      ShowGrade(self, "Tier/Tier", row->minGrade);
      ShowGrade(self, "Tier/In_Tier", row->maxGrade);
      notice_util::SetActive(self, "Tier", true);
    } else {
      qv::Log::Warning("UI_Shop_Item_Slot: no draw row " + std::to_string(e.value) + "; its grades stay");
    }
  } else if (e.type != "Item") {
    // An entry of type "Item" reaches neither branch, so "Tier" stays as it was.
    notice_util::SetActive(self, "Tier", false);
  }
  // Must follow the price and mark set above: for the two free draws it writes over the button
  // text and the mark with the current face.
  RefreshFreeDraw();
  m_prevUpdateTime = GameTime();
}

void UI_Shop_Item_Slot::AZ_SetShopItemInfo(const ItemInfo& itemInfo) {
  qv::Object* self = object();
  m_ItemID = itemInfo.id;
  // Without an entry, Update and RefreshFreeDraw return at once, so no draw face is painted over
  // this plain item.
  m_ShopItem.reset();
  notice_util::SetActive(self, "Item_Card/Card", false);
  notice_util::SetText(self, "Name", Texts::Of(itemInfo.name));
  notice_util::SetPicture(self, "Icon_Item",
                          "Icon/Item/" + itemInfo.GetIconName(PlayerInfo::Sex, 1) + ".png");
  notice_util::SetText(self, "Btn_Buy/Array/Text", std::to_string(itemInfo.price));
}

void UI_Shop_Item_Slot::Update() {
  if (!m_ShopItem) return;
  const float now = GameTime();
  // With the interval of 0.5 s, a slot filled at 10.0 skips a frame at 10.4 and repaints at 10.5.
  if (now - m_prevUpdateTime < kRefreshSeconds) return;
  m_prevUpdateTime = now;
  RefreshFreeDraw();
}

void UI_Shop_Item_Slot::RefreshFreeDraw() {
  if (!m_ShopItem) return;
  const InvenShopItem& e = *m_ShopItem;
  const qv::DateTime now = qv::WallClock::NowLocal();
  // A test build shows the basic draw free and the advanced one counting down, whatever the time.
  const bool test = Global::IsTestServer();
  if (shop_kit::IsBasicDraw(e)) {
    const FreeGachaInfo& last = PlayerInfo::freeGacha[0];
    const bool free = test || shop_kit::BasicFree(last, now);
    shop_kit::ShowDrawFace(object(), free, free ? std::string() : shop_kit::DrawTimeText(true, last, now),
                           e.price);
  } else if (shop_kit::IsAdvancedDraw(e)) {
    const FreeGachaInfo& last = PlayerInfo::freeGacha[1];
    // This decides the face alone. A press is judged apart from it in RouteBuy, so the advanced
    // draw may still show a countdown when a press would take it free.
    const bool shownFree = !test && shop_kit::AdvancedShownFree(last, now);
    shop_kit::ShowDrawFace(object(), shownFree,
                           shownFree ? std::string() : shop_kit::DrawTimeText(false, last, now), e.price);
  }
}

void UI_Shop_Item_Slot::AZ_OnClick_Buy() {
  // With `packages` false, a package goes to the purchase question like any other entry.
  shop_kit::RouteBuy(m_ItemID, m_ShopItem, freeGate_, false, "Wnd_Popup_Buy_Question");
}
