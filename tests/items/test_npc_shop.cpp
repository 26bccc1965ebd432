// The NPC shop: one slot per item of its row, the row's width, the tutorial blocker over the first
// buy button, and closing with the goods bar; the cash-shop window's close.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "items/shop/ui_shop_itemslot.h"
#include "items/shop/wnd_cash_shop.h"
#include "items/shop/wnd_npc_shop.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "world/quest/quest_system.h"

namespace {

using namespace items_testing;

// The tests rely on the shipped content of this row: nine items, the first being 300110010 at a
// price of 20.
constexpr int kGeneralStore = 1;

// Open creates the window and fills it from a shop row, and the helpers read the result from the
// children of the contents row. Tests that change a table row put the old values back, because the
// tables outlive the window.
class NpcShop : public ItemsTest {
 protected:
  // The shop is filled directly after opening, so a caller sees the finished row without another
  // call; null means that the window could not be opened.
  Wnd_NPCShop* Open(int shopId) {
    auto* shop = qv::screen::Open<Wnd_NPCShop>(qv::screen::Source::Wnd("Wnd_NPC_Shop_N"), canvas_, "NPCShop");
    if (shop) shop->AZ_SetShopInfo(shopId);
    return shop;
  }
  // Skips slots already marked as destroyed. After a refill the old ones can still hang under the
  // row until the next step, and counting them would double the result.
  static std::vector<int> Sold(Wnd_NPCShop* shop) {
    std::vector<int> out;
    for (qv::Object* c : shop->object()->FindChild("ItemGroup/Contents")->children())
      if (auto* slot = c->GetComponent<UI_Shop_ItemSlot>(); slot && !c->destroyed())
        out.push_back(slot->m_ItemID);
    return out;
  }
  static float RowWidth(Wnd_NPCShop* shop) {
    return qv::RectTransform::Of(shop->object()->FindChild("ItemGroup/Contents"))->sizeDelta().x;
  }
  // The main quest offers a start whose condition names the NPC menu.
  void OfferMenuQuest() {
    // The fixture's quest system is removed, with a step to let it go, before a new one takes its
    // place.
    qv::Object::Destroy(quests->object());
    Step();
    qv::Object::Create("QuestSystem")->AddComponent<Quest_System>();
    const QuestInfo& first = TableInfo::Quest()->Quests.front();
    // The cast allows the loaded table row to be edited in place. The pointer also tells TearDown
    // that there is a condition to restore.
    questRow_ = &const_cast<QuestInfo&>(first);
    keptCondition_ = questRow_->startcondition;
    questRow_->startcondition = "OpenNPCMenu";
    PlayerInfo::QuestList = {MyQuestInfo{first.id, 0, 0}};
  }
  // Restoring here and not at the end of the test means that it also happens when an assertion
  // leaves the test early. It comes before the base teardown, while the fixture is still up.
  void TearDown() override {
    if (questRow_) questRow_->startcondition = keptCondition_;
    ItemsTest::TearDown();
  }
  QuestInfo* questRow_ = nullptr;
  std::string keptCondition_;
};

TEST_F(NpcShop, TheRowHoldsOneSlotPerItemAndCountsEveryPlaceInItsWidth) {
  auto& row = const_cast<ShopInfo&>(*TableInfo::Shop()->Item(kGeneralStore));
  const auto kept = row.item;
  struct Case {
    const char* what;
    std::vector<int> items;
    std::vector<int> sold;
    float width;
  };
  // Each place with an id adds 500 to the width, whether or not the item exists: 300110010, 999
  // and 300110012 give 1500 although only two slots appear, while a 0 adds nothing and leaves
  // 1000.
  const std::vector<Case> cases = {
      {"an empty place between", {300110010, 0, 300110012}, {300110010, 300110012}, 1000},
      {"an item the table lacks is left out", {300110010, 999, 300110012}, {300110010, 300110012}, 1500},
      {"nothing to sell", {0, 0}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row has a fixed number of places, so those beyond the case's list must be zeroed or
    // shipped items would remain on sale.
    row.item.fill(0);
    std::copy(c.items.begin(), c.items.end(), row.item.begin());
    Wnd_NPCShop* shop = Open(kGeneralStore);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(Sold(shop), c.sold);
    EXPECT_FLOAT_EQ(RowWidth(shop), c.width);
    qv::Object::Destroy(shop->object());
    Step();
  }
  // The shipped items come back before the checks below, which count on them.
  row.item = kept;

  // A second fill replaces the slots; a row the table lacks keeps them, with one warning.
  Wnd_NPCShop* shop = Open(kGeneralStore);
  ASSERT_NE(shop, nullptr);
  shop->AZ_SetShopInfo(kGeneralStore);
  // Still nine after two fills, not eighteen.
  EXPECT_EQ(Sold(shop).size(), 9u);
  EXPECT_EQ(Sold(shop).front(), 300110010);
  EXPECT_EQ(testsupport::TextOf(shop->object()->FindChild("ItemGroup/Contents")->children()[0],
                                "Btn_Buy/Array/Text"),
            "20");
  // The log may already hold this warning, so the difference is checked and not the total.
  const std::size_t warned = qv::Log::Count("no row 77", qv::LogLevel::Warning);
  shop->AZ_SetShopInfo(77);
  EXPECT_EQ(qv::Log::Count("no row 77", qv::LogLevel::Warning), warned + 1);
  EXPECT_EQ(Sold(shop).size(), 9u);
}

TEST_F(NpcShop, AMenuQuestFramesTheFirstBuyButtonUnlessABlockerIsShown) {
  OfferMenuQuest();
  Wnd_NPCShop* shop = Open(kGeneralStore);
  ASSERT_NE(shop, nullptr);
  // The blocker must come from filling the shop, as the test has not created one itself.
  qv::Object* blocker = canvas_->FindChild("UIBlocker");
  ASSERT_NE(blocker, nullptr);
  qv::Object* hole = blocker->FindChild("Hole");
  qv::Object* buy = shop->object()->FindChild("ItemGroup/Contents")->children()[0]->FindChild("Btn_Buy");
  ASSERT_TRUE(hole && buy);
  // The hole has to frame the first slot's button: 546 by 90 in size, with its centre within 1 of
  // the button horizontally.
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(hole)->sizeDelta().x, 546);
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(hole)->sizeDelta().y, 90);
  EXPECT_NEAR(hole->position().x, buy->position().x, 1);

  // With one shown, none is added; the slot's buy takes it away and opens the count box.
  shop->AZ_SetShopInfo(kGeneralStore);
  std::size_t blockers = 0;
  // Destroyed blockers are left out, since they can stay among the children until the next step.
  for (qv::Object* c : canvas_->children()) blockers += c->name() == "UIBlocker" && !c->destroyed();
  EXPECT_EQ(blockers, 1u);
  ASSERT_TRUE(testsupport::Press(shop->object()->FindChild("ItemGroup/Contents")->children()[0], "Btn_Buy"));
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Buy_Sale_Count"), nullptr);
}

TEST_F(NpcShop, ClosingHidesTheGoodsBarAndTheCashShopGoesBackToTheMenuGrid) {
  qv::Object* bar = canvas_->FindChild("Wnd_MyGoods");
  // Hidden first, so that finding it active afterwards proves that opening the shop showed it.
  bar->SetActive(false);
  Wnd_NPCShop* shop = Open(kGeneralStore);
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(bar->activeSelf());
  // Later children are drawn on top, so the last place keeps the bar visible above the window.
  EXPECT_EQ(canvas_->children().back(), bar) << "drawn over the shop";
  shop->AZ_OnClick_Close();
  Step();
  EXPECT_EQ(canvas_->FindChild("NPCShop"), nullptr);
  EXPECT_FALSE(bar->activeSelf());

  auto* menu = CallProbe::On(qv::Object::Create("MenuLink", canvas_), {});
  // The link starts inactive, so only closing the cash shop can have switched it on.
  menu->object()->SetActive(false);
  auto* cash = qv::Object::Create("Wnd_CashShop", canvas_)->AddComponent<Wnd_CashShop>();
  cash->AZ_OnClick_Close();
  Step();
  EXPECT_TRUE(menu->object()->activeSelf());
  EXPECT_EQ(canvas_->FindChild("Wnd_CashShop"), nullptr);
}

}  // namespace
