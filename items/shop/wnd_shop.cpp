/*
 * Draws the shop from the state of its toggles: they pick a category index, and the category's
 * layout decides which of three views is filled. AZ_OnChangeTab shows the menu tabs of the top tab
 * that is on and hands over to AZ_OnChange_Category, which stores the first visible tab that is on
 * in m_ShopIndex and calls SetShopItems. That records the first entry's id in m_InvenShopId, which
 * AZ_OnClickBuyMonthly looks up later, and fills the list or a package view. The two focus
 * sequences raise m_IsQuestEvent, which keeps Started from opening the banner.
 */
#include "items/shop/wnd_shop.h"

#include <array>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/scroll_rect.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "items/shop/shop_kit.h"
#include "items/shop/ui_shop_itemslot.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr const char* kMenuTab = "Shop/Menu_Tab/Btn_Tab_Menu_";
constexpr const char* kMonthly = "Shop/Monthly_Package/";
constexpr qv::Vec2 kTabHole{344, 98};
constexpr qv::Vec2 kBuyHole{546, 90};
constexpr float kColumnWidth = 561;  // slots stand two to a column

struct TopTab {
  const char* path;
  std::vector<int> tabs;  // menu tabs shown, of 1..17
};
// Menu tabs count from 1 and categories from 0, so tab 6 is category 5. Together the four lists
// name each tab from 1 to 17 exactly once; a tab left out would be hidden under every top tab.
const std::array<TopTab, 4>& TopTabs() {
  static const std::array<TopTab, 4> tabs = {{
      {"Shop/Top_Tab/Btn_Tab_NormalShop", {1, 3, 5, 6, 7, 8, 9, 17}},
      {"Shop/Top_Tab/Btn_Tab_GemShop", {2, 10, 11, 12}},
      {"Shop/Top_Tab/Btn_Tab_PackageShop", {4, 16}},
      {"Shop/Top_Tab/Btn_Tab_CostumeShop", {13, 14, 15}},
  }};
  return tabs;
}
// Applies when no top tab is on: tabs 1 to 15 are all shown, and 16 and 17 stay as they are.
constexpr int kTabsWithoutTopTab = 15;

qv::Toggle* ToggleAt(qv::Object* root, const std::string& path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Toggle>() : nullptr;
}

std::string MenuTab(int n) {
  return kMenuTab + std::to_string(n);
}

}  // namespace

void Wnd_Shop::Methods(qv::MethodTable<Wnd_Shop>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Shop::SetShopItems>("SetShopItems");
  m.Add<&Wnd_Shop::AZ_OnChangeTab>("AZ_OnChangeTab");
  m.Add<&Wnd_Shop::AZ_OnChange_Category>("AZ_OnChange_Category");
  m.Add<&Wnd_Shop::AZ_SetMileage>("AZ_SetMileage");
  m.Add<&Wnd_Shop::AZ_SetIsFromMenu>("AZ_SetIsFromMenu");
  m.Add<&Wnd_Shop::AZ_OnClickBuyMonthly>("AZ_OnClickBuyMonthly");
  m.Add<&Wnd_Shop::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Shop::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_Shop::AZ_FocusForShopItem>("AZ_FocusForShopItem");
  m.Add<&Wnd_Shop::AZ_FocusForItemCategoriBtn>("AZ_FocusForItemCategoriBtn");
}

// Takes the 0-based category, not the tab number: 9 to 11 are tabs 10 to 12, and 15 is tab 16.
// Anything outside 0 to kLastCategory has no layout, and SetShopItems then leaves the view alone.
Wnd_Shop::Layout Wnd_Shop::LayoutOf(int category) {
  if (category < 0 || category > kLastCategory) return Layout::None;
  if (category >= 9 && category <= 11) return Layout::Monthly;
  if (category == 15) return Layout::LevelUp;
  return Layout::List;
}

void Wnd_Shop::LoadFields(const qv::Json& fields) {
  // Without the field, m_IsFromMenu keeps its current value.
  if (auto fromMenu = qv::GetBool(fields, "m_IsFromMenu")) m_IsFromMenu = *fromMenu;
}

void Wnd_Shop::Started() {
  // This first layout uses the m_ShopIndex the window came with; AZ_OnChangeTab below may find
  // another category from the toggles and lay out again.
  SetShopItems();
  if (qv::Object* goods = qv::screen::InGame("Wnd_MyGoods")) goods->SetActive(true);
  notice_util::SetText(object(), "Shop/Mileage/Btn_Mileage/Count", shop_kit::N0(PlayerInfo::Mileage));
  AZ_OnChangeTab(true);
  growth_kit::GuideEvent("OpenCashShop");
  // The banner is put in front of its siblings, so it is skipped during a tutorial focus, which it
  // would cover, and when the steps above ended with the window destroyed.
  if (m_IsQuestEvent || object()->destroyed()) return;
  if (qv::Object* banner = shop_kit::OpenOnCanvas("Wnd_OnShop", "Wnd_OnShop")) banner->SetAsLastSibling();
}

void Wnd_Shop::Destroyed() {
  qv::Object* canvas = qv::screen::InGame();
  // Started switched Wnd_MyGoods on; it is left on while an inventory window is still on the
  // canvas.
  if (!canvas || canvas->FindChild("Wnd_Inventory")) return;
  if (qv::Object* goods = canvas->FindChild("Wnd_MyGoods")) goods->SetActive(false);
}

// A non-null result has at least one entry, which SetShopItems and LayOutPackage rely on when they
// call front(). The pointer leads into the table and is not owned by the caller.
const InvenShopCategory* Wnd_Shop::Category() const {
  const Table_InvenShop* table = TableInfo::InvenShop();
  if (!table || m_ShopIndex < 0 || static_cast<std::size_t>(m_ShopIndex) >= table->InvenShops.size()) {
    qv::Log::Warning("Wnd_Shop: the inventory shop has no category " + std::to_string(m_ShopIndex) +
                     "; the view stays");
    return nullptr;
  }
  const InvenShopCategory& category = table->InvenShops[static_cast<std::size_t>(m_ShopIndex)];
  if (category.items.empty()) {
    qv::Log::Warning("Wnd_Shop: category " + std::to_string(m_ShopIndex) + " has no entries; the view stays");
    return nullptr;
  }
  return &category;
}

void Wnd_Shop::SetShopItems() {
  const InvenShopCategory* category = Category();
  if (!category) return;
  m_InvenShopId = category->items.front().id;
  const Layout layout = LayoutOf(m_ShopIndex);
  if (layout == Layout::None) return;
  if (layout == Layout::List) {
    LayOutList(*category);
  } else {
    LayOutPackage(*category, layout);
  }
  Redrawn();
}

void Wnd_Shop::LayOutList(const InvenShopCategory& category) {
  qv::Object* self = object();
  notice_util::SetActive(self, "Shop/Scroll View", true);
  notice_util::SetActive(self, "Shop/LevelUp_Package", false);
  notice_util::SetActive(self, "Shop/Monthly_Package", false);
  if (qv::Object* content = self->FindChild(kContent)) {
    // Runs over a copy, because SetParent(nullptr) takes the child out of the list being walked.
    // Detaching before Destroy also empties the content at once, so old slots are not counted
    // among the new ones.
    for (qv::Object* child : std::vector<qv::Object*>(content->children())) {
      child->SetParent(nullptr, false);
      qv::Object::Destroy(child);
    }
    for (const InvenShopItem& entry : category.items) {
      // maxlevel is inclusive: an entry with maxlevel 30 still gets a slot at level 30 and none at
      // 31.
      if (entry.maxlevel < PlayerInfo::Level) continue;
      auto* slot = qv::screen::Open<UI_Shop_ItemSlot>({"ui", "Prefab/Btn/Btn_Shop_ItemSlot", {}}, content,
                                                      "Btn_Shop_ItemSlot");
      // All slots come from the same prefab, so once one cannot be made the rest are not tried.
      if (!slot) break;
      slot->AZ_SetShopItemInfo(entry);
    }
  }
  // A new list starts at its left end, however far the previous category was scrolled.
  if (qv::Object* view = self->FindChild("Shop/Scroll View"))
    if (auto* scroll = view->GetComponent<qv::ScrollRect>()) scroll->SetHorizontalNormalizedPosition(0);
  AZ_SetMileage();
}

void Wnd_Shop::LayOutPackage(const InvenShopCategory& category, Layout layout) {
  const InvenShopItem& first = category.items.front();
  const Table_CashPackage* packages = TableInfo::CashPackage();
  const CashPackageInfo* row = packages ? packages->Item(first.value) : nullptr;
  // Checked before any view is switched, so a missing row leaves the previous view whole instead
  // of showing a half-filled package.
  if (!row) {
    qv::Log::Warning("Wnd_Shop: the package table has no row " + std::to_string(first.value) + " of entry " +
                     std::to_string(first.id) + "; the view stays");
    return;
  }
  qv::Object* self = object();
  const bool monthly = layout == Layout::Monthly;
  notice_util::SetActive(self, "Shop/Scroll View", false);
  notice_util::SetActive(self, "Shop/Monthly_Package", monthly);
  notice_util::SetActive(self, "Shop/LevelUp_Package", !monthly);
  const std::string prefix = monthly ? kMonthly : "Shop/LevelUp_Package/";
  notice_util::SetText(self, prefix + "Btn_Buy/Array/Text", shop_kit::PackagePriceText(row->price));
  notice_util::SetText(self, prefix + "Btn_Buy/Array/Price", shop_kit::PackageUnit());
  // The level-up view takes only the price and unit; the texts and pictures below belong to the
  // monthly view.
  if (!monthly) return;
  const bool dailyGem = row->types[1] == "DailyGem";
  const std::string daily = Texts::Get(dailyGem ? 71008 : 71006);
  // values[0] is the amount shown for the first item, values[1] the daily amount. The title shows
  // 28 days' worth: 100 a day becomes 2800.
  const std::int64_t perDay = row->values[1];
  notice_util::SetText(self, prefix + "Description_Text", qv::Format(Texts::Get(80592), perDay, daily));
  notice_util::SetText(self, prefix + "Title_Text", qv::Format(Texts::Get(80593), perDay * 28, daily));
  notice_util::SetPicture(self, prefix + "Contents/Item_1/Icon_Item", "Icon/Mark/Icon_Gem.png");
  notice_util::SetText(self, prefix + "Contents/Item_1/Text_2", shop_kit::N0(row->values[0]));
  notice_util::SetPicture(self, prefix + "Contents/Item_2/Icon_Item",
                          std::string("Icon/Mark/") + (dailyGem ? "Icon_Gem.png" : "Icon_Gold.png"));
  notice_util::SetText(self, prefix + "Contents/Item_2/Text_2", shop_kit::N0(perDay));
  notice_util::SetPicture(self, prefix + "Icon_Item", "Icon/Item/" + first.icon + ".png");
}

void Wnd_Shop::AZ_OnChangeTab(bool isOn) {
  // A toggle reports going off as well as coming on; acting only on the latter keeps one switch
  // from doing the work twice.
  if (!isOn) return;
  qv::Object* self = object();
  const TopTab* on = nullptr;
  for (const TopTab& top : TopTabs()) {
    qv::Toggle* toggle = ToggleAt(self, top.path);
    if (toggle && toggle->isOn()) {
      on = &top;
      break;
    }
  }
  const int length = on ? kMenuTabs : kTabsWithoutTopTab;
  int firstShown = 0;
  bool anyOn = false;
  for (int n = 1; n <= length; ++n) {
    const bool shown = !on || std::ranges::find(on->tabs, n) != on->tabs.end();
    notice_util::SetActive(self, MenuTab(n), shown);
    if (!shown) continue;
    if (firstShown == 0) firstShown = n;
    if (qv::Toggle* toggle = ToggleAt(self, MenuTab(n)); toggle && toggle->isOn()) anyOn = true;
  }
  // Makes sure a visible tab is chosen. Coming from tab 1 to the gem shop, tabs 2, 10, 11 and 12
  // are shown; if none of them is on, tab 2 is switched on and the call below picks category 1.
  if (!anyOn && firstShown > 0)
    if (qv::Toggle* toggle = ToggleAt(self, MenuTab(firstShown))) toggle->SetIsOn(true);
  AZ_OnChange_Category(true);
}

void Wnd_Shop::AZ_OnChange_Category(bool isOn) {
  // Comes before the isOn test, so a tab going off also takes the tutorial's blocker away.
  growth_kit::RemoveBlocker();
  if (!isOn) return;
  const Table_InvenShop* table = TableInfo::InvenShop();
  const int categories = table ? static_cast<int>(table->InvenShops.size()) : 0;
  for (int i = 0; i < categories && i < kMenuTabs; ++i) {
    qv::Object* tab = object()->FindChild(MenuTab(i + 1));
    qv::Toggle* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr;
    // The activeSelf test matters because a tab hidden by the current top tab can still be on, and
    // would win here through its lower number.
    if (tab && tab->activeSelf() && toggle && toggle->isOn()) {
      m_ShopIndex = i;
      SetShopItems();
      break;
    }
  }
  // Both checks go by the stored index, so they also run when the loop found no tab and
  // m_ShopIndex kept its value.
  if (m_ShopIndex == 5) growth_kit::QuestCheck("OpenBattlePointShop");
  if (m_ShopIndex == 4) growth_kit::QuestCheck("OpenExplorePointShop");
}

// Goes by m_ShopIndex, so it has to run after the category is stored: 5 shows battle points, 4
// exploration points, and any other index mileage.
void Wnd_Shop::AZ_SetMileage() {
  const char* picture = "Icon/Mark/Icon_Emerald.png";
  std::int64_t amount = PlayerInfo::Mileage;
  if (m_ShopIndex == 5) {
    picture = "Icon/Mark/Mark_WinnerBadge.png";
    amount = PlayerInfo::BattlePoint;
  } else if (m_ShopIndex == 4) {
    picture = "Icon/Mark/Mark_ExploreBadge.png";
    amount = PlayerInfo::ExplorePoint;
  }
  notice_util::SetPicture(object(), "Shop/Mileage/Btn_Mileage", picture);
  notice_util::SetText(object(), "Shop/Mileage/Btn_Mileage/Count", shop_kit::N0(amount));
  Redrawn();
}

void Wnd_Shop::AZ_OnClickBuyMonthly() {
  const Table_InvenShop* table = TableInfo::InvenShop();
  const InvenShopItem* found = table ? table->Item(m_InvenShopId) : nullptr;
  if (!found) {
    qv::Log::Warning("Wnd_Shop: the inventory shop has no entry " + std::to_string(m_InvenShopId));
    return;
  }
  // The box is given a record of this local copy, not of the table's own entry.
  InvenShopItem entry = *found;
  if (qv::Object* box = shop_kit::OpenOnCanvas("Wnd_Popup_Buy_Question_N", "Wnd_Popup_Buy_Question"))
    box->SendMessage("SetShopItem", qv::RecordPtr::Of(&entry));
}

// Destroys the window directly and has the in-game UI shown again, whereas AZ_OnClick_Back goes
// through Close and may bring the menu grid back first.
void Wnd_Shop::AZ_OnClick_Close() {
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  qv::Object::Destroy(object());
}

void Wnd_Shop::AZ_OnClick_Back() {
  if (closing()) return;
  if (m_IsFromMenu) screen_calls::ShowMenuGrid();
  Close();
}

qv::Sequence<> Wnd_Shop::AZ_FocusForItemCategoriBtn(std::string BtnName) {
  // Raised before the first wait, so the banner is already held off if Started has not reached its
  // check yet.
  m_IsQuestEvent = true;
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()), std::move(BtnName), kTabHole);
}

qv::Sequence<> Wnd_Shop::AZ_FocusForShopItem(int ShopItemID) {
  m_IsQuestEvent = true;
  // Held as a Ref because the window can be destroyed during the waits; each use after one tests
  // it again.
  qv::Ref<qv::Object> self(object());
  co_await qv::EndOfFrame{};
  qv::Object* content = self ? self->FindChild(kContent) : nullptr;
  if (!content) co_return;
  // The slot that holds the entry: entries above the player's level have none, so an index into
  // the category would point past it.
  int index = -1;
  const std::vector<qv::Object*>& slots = content->children();
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const auto* slot = slots[i]->GetComponent<UI_Shop_ItemSlot>();
    if (slot && slot->m_ShopItem && slot->m_ShopItem->id == ShopItemID) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) co_return;
  // Two slots share a column, so index / 2 is the column to bring to the left edge: slot 5 is in
  // column 2, and the content moves to -1122.
  notice_util::SetAnchoredPosition(content, {-kColumnWidth * static_cast<float>(index / 2), 0});
  co_await qv::EndOfFrame{};
  // Content and index are both checked again after the wait, because a category change in between
  // replaces the slots and may leave fewer of them. The button's position is read only now, after
  // the content has moved.
  content = self ? self->FindChild(kContent) : nullptr;
  if (!content || static_cast<std::size_t>(index) >= content->children().size()) co_return;
  if (qv::Object* buy = content->children()[static_cast<std::size_t>(index)]->FindChild("Btn_Buy"))
    shop_kit::PlaceBlocker(buy->position(), kBuyHole);
}
