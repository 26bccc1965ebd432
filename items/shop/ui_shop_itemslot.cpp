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

constexpr const char* kGemMark = "Icon/Mark/Icon_Gem.png";
constexpr int kBasicLimit = 3;

bool SameDraws(const std::array<FreeGachaInfo, 2>& a, const PlayerInfo::FreeGachaPair& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].time != b[i].time || a[i].count != b[i].count) return false;
  return true;
}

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
  if (const InvenShopItem* entry = record.As<InvenShopItem>()) {
    AZ_SetShopItemInfo(*entry);
  } else if (const ItemInfo* item = record.As<ItemInfo>()) {
    AZ_SetShopItemInfo(*item);
  } else {
    qv::Log::Warning("UI_Shop_ItemSlot.AZ_SetShopItemInfo: the argument is neither a shop entry nor an item");
  }
}

void UI_Shop_ItemSlot::ShowMark(const char* picture) {
  notice_util::SetActive(object(), "Btn_Buy/Array/Icon", true);
  notice_util::SetPicture(object(), "Btn_Buy/Array/Icon", picture);
}

void UI_Shop_ItemSlot::AZ_SetShopItemInfo(const InvenShopItem& shopItem) {
  qv::Object* self = object();
  m_ShopItem = shopItem;
  m_ItemID = 0;
  freeAskedAt_.reset();
  const InvenShopItem& e = *m_ShopItem;
  notice_util::SetText(self, "Name", Texts::Of(e.name));
  notice_util::SetActive(self, "Badge", e.newItem || e.hotItem);
  if (e.hotItem) notice_util::SetPicture(self, "Badge", "Icon/Mark/Mark_Ribbon_Event.png");
  notice_util::SetActive(self, "Grade_Badge", false);
  notice_util::SetActive(self, "Btn_Help", e.tipId != 0);
  notice_util::SetPicture(self, "Icon_Item", "Icon/Item/" + e.icon + ".png");
  notice_util::SetActive(self, "FX_Package", e.type != "Gacha");
  if (shop_kit::IsBasicDraw(e)) notice_util::SetActive(self, "Limit", true);
  notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::SlotPriceText(e, shop_kit::GradePrice(e)));
  if (e.currency == "cash") {
    notice_util::SetActive(self, "Btn_Buy/Array/Icon", false);
  } else if (const std::string mark = shop_kit::CurrencyMark(e.currency); !mark.empty()) {
    ShowMark(mark.c_str());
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
  RefreshFreeDraw();
  m_prevUpdateTime = GameTime();
}

void UI_Shop_ItemSlot::AZ_SetShopItemInfo(const ItemInfo& itemInfo) {
  qv::Object* self = object();
  m_ItemID = itemInfo.id;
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
    notice_util::SetActive(self, "Time", !free);
    notice_util::SetActive(self, "Icon_New", free);
    if (free) {
      notice_util::SetActive(self, "Btn_Buy/Array/Icon", false);
      notice_util::SetText(self, "Btn_Buy/Array/Text", Texts::Get(80666));
    } else {
      const std::int64_t left =
          Global::FreeGachaBasicTime * std::int64_t{1000} - qv::MillisBetween(last.time, now);
      notice_util::SetText(self, "Time",
                           last.count < kBasicLimit ? shop_kit::TimeLeft(left) : Texts::Get(80667));
      ShowMark(kGemMark);
      notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::N0(e.price));
    }
    notice_util::SetText(self, "Limit", qv::Format(Texts::Get(80708), last.count, kBasicLimit));
  } else if (shop_kit::IsAdvancedDraw(e)) {
    const FreeGachaInfo& last = PlayerInfo::freeGacha[1];
    const bool shownFree = shop_kit::AdvancedShownFree(last, now);
    notice_util::SetActive(self, "Time", !shownFree);
    if (shownFree) {
      notice_util::SetActive(self, "Btn_Buy/Array/Icon", false);
      notice_util::SetText(self, "Btn_Buy/Array/Text", Texts::Get(80666));
    } else {
      const std::int64_t left =
          Global::FreeGachaAdvanceTime * std::int64_t{1000} - qv::MillisBetween(last.time, now);
      notice_util::SetText(self, "Time", shop_kit::TimeLeft(left));
      ShowMark(kGemMark);
      notice_util::SetText(self, "Btn_Buy/Array/Text", shop_kit::N0(e.price));
    }
  }
}

void UI_Shop_ItemSlot::AZ_OnClick_Buy() {
  screen_calls::DestroyInCanvas("UIBlocker");
  if (!m_ShopItem) {
    if (m_ItemID == 0) return;
    if (qv::Object* box = shop_kit::OpenOnCanvas("Wnd_Popup_Buy_Sale_Count", "Wnd_Popup_Buy_Sale_Count"))
      box->SendMessage("SetBuyItem", m_ItemID);
    return;
  }
  InvenShopItem entry = *m_ShopItem;  // the boxes take the record while the call runs
  if (shop_kit::FreeDrawNow(entry, qv::WallClock::NowLocal())) {
    const float now = GameTime();
    if (freeAskedAt_ && now - *freeAskedAt_ < kFreeRequestSeconds &&
        SameDraws(freeAskedWith_, PlayerInfo::freeGacha))
      return;  // the first request is on its way; a second would be a paid draw
    freeAskedAt_ = now;
    freeAskedWith_ = PlayerInfo::freeGacha;
    ClientSocket::GetInstance()->ReqInvenShop(entry.id, 1);
    return;
  }
  const ItemInfo* item = entry.type == "Item" ? screen_calls::ItemRow(entry.value) : nullptr;
  if (item && item->itemType == "Consumable" && item->subType != "Vehicle") {
    if (qv::Object* box = shop_kit::OpenOnCanvas("Wnd_Popup_Buy_Sale_Count", "Wnd_Popup_Buy_Sale_Count"))
      box->SendMessage("SetShopItem", qv::RecordPtr::Of(&entry));
  } else if (entry.type == "Package") {
    if (qv::Object* box = shop_kit::OpenOnCanvas("Wnd_Popup_Buy_Package", "Wnd_Popup_Buy_Package"))
      box->SendMessage("SetPackage", entry.id);
  } else if (qv::Object* box = shop_kit::OpenOnCanvas("Wnd_Popup_Buy_Question_N", "Wnd_Popup_Buy_Question")) {
    box->SendMessage("SetShopItem", qv::RecordPtr::Of(&entry));
  }
}

void UI_Shop_ItemSlot::AZ_OnClickHelp() {
  if (m_ShopItem) {
    Wnd_Help::Open(Texts::Of(m_ShopItem->name), Texts::Get(m_ShopItem->tipId));
  } else if (const ItemInfo* item = screen_calls::ItemRow(m_ItemID)) {
    Wnd_Help::Open(Texts::Of(item->name), Texts::Get(item->tipId));
  }
}
