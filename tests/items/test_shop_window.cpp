// The in-game shop: which menu tabs each top tab shows, the layout of every category, the level
// range of the list, the counter, the package pages, the opening and closing steps, and the focus
// sequences.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "items/shop/ui_shop_itemslot.h"
#include "items/shop/wnd_popup_buy_question.h"
#include "items/shop/wnd_shop.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// Opens the real shop window over the item fixture. Tabs are numbered from 1 in the object names,
// while m_ShopIndex counts categories from 0, so tab 7 is index 6.
class ShopWindow : public ItemsTest {
 protected:
  // Level 10 lies below the limits of the packages used here, so the list is complete until a test
  // changes the level. The quest probe is put on again to record the focus call as well, and the
  // journal is cleared after that.
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    PlayerInfo::Level = 10;
    quests = CallProbe::On(quests->object(), {"AZ_QuestProgressCheck", "AZ_ShowFxFocusInDetail"});
    CallProbe::Journal().clear();
  }
  // A given tab is switched on before the first frame is stepped, as a caller opening the shop at
  // a certain page would do. The path must exist: the toggle found there is used without a check.
  // The window itself may be null.
  Wnd_Shop* Open(const char* tab = nullptr) {
    auto* shop = qv::screen::Open<Wnd_Shop>(qv::screen::Source::Wnd("Wnd_Shop_N"), canvas_, "Wnd_Shop");
    if (shop && tab) Toggle(shop, tab)->SetIsOn(true);
    Step();
    return shop;
  }
  // Gives null both for a path that is not there and for an object without a toggle.
  static qv::Toggle* Toggle(Wnd_Shop* shop, const std::string& path) {
    qv::Object* o = shop->object()->FindChild(path);
    return o ? o->GetComponent<qv::Toggle>() : nullptr;
  }
  static std::string Menu(int n) { return "Shop/Menu_Tab/Btn_Tab_Menu_" + std::to_string(n); }
  // Reads the tabs' own switches and not their visibility, so a hidden parent would not change the
  // answer. The set is ordered, which lets a test take its first element as the lowest tab.
  static std::set<int> ShownTabs(Wnd_Shop* shop) {
    std::set<int> out;
    for (int n = 1; n <= 17; ++n)
      if (shop->object()->FindChild(Menu(n))->activeSelf()) out.insert(n);
    return out;
  }
  // Returns the ids of the listed entries in the order they stand. Children without a slot or
  // without a shop entry are passed over, and so are slots already marked destroyed, which lets a
  // test read the list right after a refill.
  static std::vector<int> Listed(Wnd_Shop* shop) {
    std::vector<int> out;
    for (qv::Object* c : shop->object()->FindChild(Wnd_Shop::kContent)->children())
      if (auto* slot = c->GetComponent<UI_Shop_ItemSlot>(); slot && slot->m_ShopItem && !c->destroyed())
        out.push_back(slot->m_ShopItem->id);
    return out;
  }
  // The counter as text, digit groups included: an amount of 1234 reads "1,234".
  static std::string Counter(Wnd_Shop* shop) {
    return TextOf(shop->object(), "Shop/Mileage/Btn_Mileage/Count");
  }
};

TEST_F(ShopWindow, EachTopTabShowsItsMenuTabsAndKeepsOrPicksOne) {
  Wnd_Shop* shop = Open();
  ASSERT_NE(shop, nullptr);
  struct Case {
    const char* top;
    std::set<int> tabs;
  };
  const std::vector<Case> cases = {
      {"Btn_Tab_GemShop", {2, 10, 11, 12}},
      {"Btn_Tab_PackageShop", {4, 16}},
      {"Btn_Tab_CostumeShop", {13, 14, 15}},
      {"Btn_Tab_NormalShop", {1, 3, 5, 6, 7, 8, 9, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    Toggle(shop, std::string("Shop/Top_Tab/") + c.top)->SetIsOn(true);
    EXPECT_EQ(ShownTabs(shop), c.tabs);
    // Tab number less one is the category: the package tab shows 4 and 16, so the lowest gives
    // index 3.
    EXPECT_EQ(shop->m_ShopIndex, *c.tabs.begin() - 1) << "no shown tab was on: the first is switched on";
  }
  // The gem tab keeps its tab 2 on after the package tab chose tab 4.
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_GemShop")->SetIsOn(true);
  // Tab 2 has to be on before leaving, or coming back to index 1 would say nothing about its
  // having been kept.
  ASSERT_TRUE(Toggle(shop, Menu(2))->isOn());
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_PackageShop")->SetIsOn(true);
  EXPECT_EQ(shop->m_ShopIndex, 3);
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_GemShop")->SetIsOn(true);
  EXPECT_EQ(shop->m_ShopIndex, 1);

  // No top tab on: tabs 1 to 15 shown, 16 and 17 as they were.
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_PackageShop")->SetIsOn(true);
  // A toggle group normally holds on to one choice. Allowing none is what makes the state without
  // a top tab possible at all.
  shop->object()->FindChild("Shop/Top_Tab")->GetComponent<qv::ToggleGroup>()->allowSwitchOff = true;
  for (const char* top :
       {"Btn_Tab_NormalShop", "Btn_Tab_GemShop", "Btn_Tab_PackageShop", "Btn_Tab_CostumeShop"})
    Toggle(shop, std::string("Shop/Top_Tab/") + top)->SetIsOnWithoutNotify(false);
  // The toggles were cleared without notice, so the window has heard nothing yet; the change is
  // reported by hand.
  shop->AZ_OnChangeTab(true);
  std::set<int> all;
  // Tab 16 belongs in the expected set only because the package tab was shown just before; tab 17
  // belongs to the normal shop and was hidden by it.
  for (int n = 1; n <= 16; ++n) all.insert(n);
  EXPECT_EQ(ShownTabs(shop), all) << "16 stays shown from the package tab, 17 stays hidden";
}

TEST_F(ShopWindow, EveryCategoryHasItsLayoutWhicheverTabShowsIt) {
  Wnd_Shop* shop = Open();
  ASSERT_NE(shop, nullptr);
  const std::vector<std::pair<int, Wnd_Shop::Layout>> cases = {
      {0, Wnd_Shop::Layout::List},     {8, Wnd_Shop::Layout::List},     {9, Wnd_Shop::Layout::Monthly},
      {10, Wnd_Shop::Layout::Monthly}, {11, Wnd_Shop::Layout::Monthly}, {12, Wnd_Shop::Layout::List},
      {15, Wnd_Shop::Layout::LevelUp}, {16, Wnd_Shop::Layout::List},    {17, Wnd_Shop::Layout::None},
  };
  // The index is set directly and not through a tab, so each category is checked whichever top tab
  // happens to be on.
  for (const auto& [category, layout] : cases) {
    SCOPED_TRACE(category);
    EXPECT_EQ(Wnd_Shop::LayoutOf(category), layout);
    // Category 17 is checked through LayoutOf alone; the window is not asked to show it.
    if (category > 16) continue;
    shop->m_ShopIndex = category;
    shop->SetShopItems();
    qv::Object* o = shop->object();
    EXPECT_EQ(Shown(o, "Shop/Scroll View"), layout == Wnd_Shop::Layout::List);
    EXPECT_EQ(Shown(o, "Shop/Monthly_Package"), layout == Wnd_Shop::Layout::Monthly);
    EXPECT_EQ(Shown(o, "Shop/LevelUp_Package"), layout == Wnd_Shop::Layout::LevelUp);
    // The category number indexes the table directly, and the id kept for buying is that
    // category's first entry.
    EXPECT_EQ(shop->m_InvenShopId,
              TableInfo::InvenShop()->InvenShops[static_cast<std::size_t>(category)].items[0].id);
  }
  // A category the table lacks keeps the view, with one warning.
  const std::vector<int> before = Listed(shop);
  // Far outside the table. The list was read beforehand, as the rule is that an unknown category
  // changes nothing on screen.
  shop->m_ShopIndex = 40;
  // The number of warnings is read first, so that one more is expected and any earlier ones do not
  // matter.
  const std::size_t warned = qv::Log::Count("has no category 40", qv::LogLevel::Warning);
  shop->SetShopItems();
  EXPECT_EQ(qv::Log::Count("has no category 40", qv::LogLevel::Warning), warned + 1);
  EXPECT_EQ(Listed(shop), before);
}

TEST_F(ShopWindow, TheListHoldsTheEntriesOfThePlayersLevelRange) {
  // Packages: 40009, 40010 (level 99), 70000 (30), 70018 (20).
  struct Case {
    int level;
    std::vector<int> listed;
  };
  // The upper level is inclusive: at 20 the entry limited to 20 is still listed, at 21 it is gone,
  // and the one limited to 30 goes the same way at 31. Level 100 is past even the 99 of the first
  // two and empties the list.
  const std::vector<Case> cases = {
      {20, {40009, 40010, 70000, 70018}},
      {21, {40009, 40010, 70000}},
      {30, {40009, 40010, 70000}},
      {31, {40009, 40010}},
      {100, {}},
  };
  Wnd_Shop* shop = Open("Shop/Top_Tab/Btn_Tab_PackageShop");
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->m_ShopIndex, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    PlayerInfo::Level = c.level;
    // The list does not follow the level by itself; it is built again from the current level here.
    shop->SetShopItems();
    EXPECT_EQ(Listed(shop), c.listed);
  }
}

TEST_F(ShopWindow, TheCounterFollowsThePointShopsAndStaysOnPackagePages) {
  // Three different amounts, so the counter's text alone tells which points are shown.
  PlayerInfo::Mileage = 1234;
  PlayerInfo::ExplorePoint = 5600;
  PlayerInfo::BattlePoint = 78;
  Wnd_Shop* shop = Open();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(Counter(shop), "1,234");
  struct Case {
    int tab;
    std::string amount;
    std::string picture;
  };
  // Tab 1 comes last to show that the counter returns to the mileage and its emerald after the two
  // point shops.
  const std::vector<Case> cases = {
      {5, "5,600", "Mark_ExploreBadge"},
      {6, "78", "Mark_WinnerBadge"},
      {1, "1,234", "Icon_Emerald"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    Toggle(shop, Menu(c.tab))->SetIsOn(true);
    EXPECT_EQ(Counter(shop), c.amount);
    EXPECT_NE(SpriteOf(shop->object(), "Shop/Mileage/Btn_Mileage").find(c.picture), std::string::npos);
  }
  Toggle(shop, Menu(5))->SetIsOn(true);
  // Lowered without going through the window, so the old 5,600 stays on screen until the message
  // asks for a new reading.
  PlayerInfo::ExplorePoint = 5400;
  shop->object()->SendMessage("AZ_SetMileage");  // as the purchase answer does
  EXPECT_EQ(Counter(shop), "5,400");
  EXPECT_NE(CallsOn({"QuestSystem"}).back().find("OpenExplorePointShop"), std::string::npos);

  // The gem tab's own page puts the mileage back in place of the exploration points. Without that
  // step in between, the monthly page would leave 5,400 standing.
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_GemShop")->SetIsOn(true);
  Toggle(shop, Menu(10))->SetIsOn(true);
  EXPECT_EQ(Counter(shop), "1,234") << "the gem page set it; the monthly page leaves it";
}

TEST_F(ShopWindow, PackagePagesShowTheirRowAndPrice) {
  Wnd_Shop* shop = Open("Shop/Top_Tab/Btn_Tab_GemShop");
  ASSERT_NE(shop, nullptr);
  Toggle(shop, Menu(10))->SetIsOn(true);  // monthly gems: 300 now, 100 a day, 5,500 won
  qv::Object* o = shop->object();
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Description_Text"), "100 Gem every day");
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Title_Text"), "2800 Gem in total");
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Contents/Item_1/Text_2"), "300");
  // The sign and the number are two separate texts on these pages. The English number is whole
  // thousands of won, so 5,500 gives 5.
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Btn_Buy/Array/Text"), "5");
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Btn_Buy/Array/Price"), "$");
  Toggle(shop, Menu(11))->SetIsOn(true);  // monthly gold
  EXPECT_EQ(TextOf(o, "Shop/Monthly_Package/Description_Text"), "50000 Gold every day");
  EXPECT_NE(SpriteOf(o, "Shop/Monthly_Package/Contents/Item_2/Icon_Item").find("Icon_Gold"),
            std::string::npos);

  // Set before the tabs are switched, because the page writes its price in the language that holds
  // when it is filled.
  Global::LanguageNo = 0;
  Toggle(shop, "Shop/Top_Tab/Btn_Tab_PackageShop")->SetIsOn(true);
  Toggle(shop, Menu(16))->SetIsOn(true);  // the level-up package, 15,000 won
  EXPECT_TRUE(Shown(o, "Shop/LevelUp_Package"));
  EXPECT_EQ(TextOf(o, "Shop/LevelUp_Package/Btn_Buy/Array/Text"), "15,000");
  EXPECT_EQ(TextOf(o, "Shop/LevelUp_Package/Btn_Buy/Array/Price"), "원");
  Global::LanguageNo = 1;
  // The page has to be filled again for the new language to show: 15,000 won then reads 15.
  shop->SetShopItems();
  EXPECT_EQ(TextOf(o, "Shop/LevelUp_Package/Btn_Buy/Array/Text"), "15");

  // Its buy asks the purchase question with the category's first entry.
  EXPECT_TRUE(testsupport::Press(o, "Shop/LevelUp_Package/Btn_Buy"));
  // The id is the one stored when the page was shown, and the question must receive that same
  // entry.
  EXPECT_EQ(shop->m_InvenShopId, 40010);
  qv::Object* question = canvas_->FindChild("Wnd_Popup_Buy_Question");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetComponent<Wnd_Popup_BuyQuestion>()->m_ShopItem.id, 40010);
}

TEST_F(ShopWindow, OpeningShowsTheGoodsBarAndTheBannerAndClosingHidesIt) {
  qv::Object* bar = canvas_->FindChild("Wnd_MyGoods");
  // Hidden beforehand, so that finding it active afterwards proves the opening showed it.
  bar->SetActive(false);
  Wnd_Shop* shop = Open("Shop/Menu_Tab/Btn_Tab_Menu_7");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->m_ShopIndex, 6) << "the opener's tab chose the potions";
  EXPECT_EQ(Listed(shop).front(), 70001);
  EXPECT_TRUE(bar->activeSelf());
  qv::Object* banner = canvas_->FindChild("Wnd_OnShop");
  ASSERT_NE(banner, nullptr) << "the banner is laid over the shop";
  // The last child of the canvas is drawn over the others, which is what lays the banner on top of
  // the shop.
  EXPECT_EQ(canvas_->children().back(), banner);
  const std::vector<std::string> calls = CallsOn({"QuestSystem"});
  EXPECT_NE(std::ranges::find(calls, R"(QuestSystem.AZ_ShowFxFocusInDetail {"eventKey":"OpenCashShop"})"),
            calls.end());

  // The back button from the menu grid brings the grid back, then the shop goes.
  auto* menu = CallProbe::On(qv::Object::Create("MenuLink", canvas_), {});
  // Hidden as it is while a window opened from the grid covers it; the back button has to switch
  // it on again.
  menu->object()->SetActive(false);
  // Without this mark the window does not know that it was opened from the menu and has a grid to
  // bring back.
  shop->AZ_SetIsFromMenu(true);
  shop->AZ_OnClick_Back();
  EXPECT_TRUE(menu->object()->activeSelf());
  // The grid is back at once, but the shop is given a second of game time to finish closing before
  // it is looked for.
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Shop"), nullptr);
  EXPECT_FALSE(bar->activeSelf());

  // Beside the inventory the goods bar stays.
  qv::Object::Create("Wnd_Inventory", canvas_);
  // Switched on by hand, since the first closing hid it; the second closing must leave it alone
  // because the inventory is open.
  bar->SetActive(true);
  shop = Open();
  ASSERT_NE(shop, nullptr);
  shop->AZ_OnClick_Close();
  Step();
  EXPECT_TRUE(bar->activeSelf());
}

TEST_F(ShopWindow, TheItemFocusPointsAtTheSlotHoldingTheEntry) {
  // The first draw above the player's range: the entry's slot is the first, not the second.
  auto& draws = const_cast<InvenShopCategory&>(TableInfo::InvenShop()->InvenShops[0]);
  // The table is shared by all tests in the process, so the changed limit is kept here and written
  // back once the list is no longer needed.
  const int kept = draws.items[0].maxlevel;
  // The player is at level 10, so a limit of 1 takes 70007 out of the list and every later entry
  // moves up one place.
  draws.items[0].maxlevel = 1;
  Wnd_Shop* shop = Open();
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(Listed(shop), (std::vector<int>{70008, 70009}));
  struct Case {
    int entry;
    bool blocker;
  };
  // 70007 is in the table but not listed, and 12345 is in neither; both must leave the screen
  // unblocked. The entry that does bring a blocker comes last, since its blocker would still be
  // standing for a row after it.
  for (const Case& c : {Case{70007, false}, Case{12345, false}, Case{70009, true}}) {
    SCOPED_TRACE(c.entry);
    shop->object()->SendMessage("AZ_FocusForShopItem", c.entry);
    EXPECT_TRUE(shop->m_IsQuestEvent);
    // The focus is not placed at once; a few frames pass before the blocker is looked for.
    Step(3);
    qv::Object* blocker = canvas_->FindChild("UIBlocker");
    EXPECT_EQ(blocker != nullptr, c.blocker);
    if (blocker) {
      // 70009 stands in the second slot, where the category's index 2 would miss it.
      qv::Object* buy = shop->object()->FindChild(Wnd_Shop::kContent)->children()[1]->FindChild("Btn_Buy");
      qv::Object* hole = blocker->FindChild("Hole");
      ASSERT_TRUE(buy && hole);
      // The hole has a size of its own, 546 by 90, and is centred on the buy button; the positions
      // may differ by up to one unit.
      EXPECT_FLOAT_EQ(qv::RectTransform::Of(hole)->sizeDelta().x, 546);
      EXPECT_FLOAT_EQ(qv::RectTransform::Of(hole)->sizeDelta().y, 90);
      EXPECT_NEAR(hole->position().x, buy->position().x, 1);
      EXPECT_NEAR(hole->position().y, buy->position().y, 1);
    }
  }
  draws.items[0].maxlevel = kept;

  // The category focus shows the tab and frames it; a quest's focus keeps the banner away.
  auto* other = qv::screen::Open<Wnd_Shop>(qv::screen::Source::Wnd("Wnd_Shop_N"), canvas_, "Wnd_Shop");
  ASSERT_NE(other, nullptr);
  // Hidden first, so the focus has to show the tab before it can frame it.
  other->object()->FindChild(Menu(5))->SetActive(false);
  // Sent before this shop has had a frame. The fixture's own Open would have stepped one, and the
  // banner could then have come before the quest's mark was set.
  other->object()->SendMessage("AZ_FocusForItemCategoriBtn", Menu(5));
  if (qv::Object* banner = canvas_->FindChild("Wnd_OnShop")) qv::Object::Destroy(banner);  // the first shop's
  Step(3);
  EXPECT_TRUE(other->m_IsQuestEvent);
  EXPECT_TRUE(other->object()->FindChild(Menu(5))->activeSelf());
  EXPECT_NE(canvas_->FindChild("UIBlocker"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_OnShop"), nullptr);
}

}  // namespace
