// The shops over loopback, through the real client and the stand-in: the menu grid's shop takes
// the free basic draw and three potions through the count box, and the merchant sells through the
// count box too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_info.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

constexpr int kPotion = 300110010;  // the first potion entry's item and the merchant's first item

class ShopRoadTest : public RoadTest {
 protected:
  void EnterVillage() {
    SignInAndStart("guest-0404", standin::DemoWorld::NewCharacter("Nora", 1, 1, 2, 3, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() != nullptr && Canvas("MainMenu") != nullptr; }, 30));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }
  static bool Shown(std::string_view path) {
    qv::Object* o = Canvas(path);
    return o && o->activeInHierarchy();
  }
  static int Count(int id) {
    int n = 0;
    for (const MyItemInfoPtr& i : PlayerInfo::Inventory)
      if (i && i->ID == id) n += i->Count;
    return n;
  }
  // The first slot's buy button of a shop's row.
  static qv::Object* FirstBuy(std::string_view row) {
    qv::Object* content = Canvas(row);
    return content && !content->children().empty() ? content->children()[0]->FindChild("Btn_Buy") : nullptr;
  }
  // The count box raised by `plus` and bought; the request it sent.
  Json BuyInCountBox(int plus, const char* key) {
    EXPECT_TRUE(StepUntil([] { return Shown("Wnd_Popup_Buy_Sale_Count/Contents/Btn_Buy"); }, 5));
    Settle(0.5);
    for (int i = 0; i < plus; ++i)
      EXPECT_TRUE(Tap(Canvas("Wnd_Popup_Buy_Sale_Count/Contents/Scroll/Btn_Plus")));
    const std::size_t before = server->Count(key);
    EXPECT_TRUE(Tap(Canvas("Wnd_Popup_Buy_Sale_Count/Contents/Btn_Buy")));
    EXPECT_TRUE(StepUntil([&] { return server->Count(key) > before; }, 5));
    return LastReceived(key)["data"];
  }
};

TEST_F(ShopRoadTest, ThreePotionsAMerchantsPurchaseAndAFreeDraw) {
  EnterVillage();
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
  ASSERT_TRUE(StepUntil([] { return Shown("MenuLink/Btn_CashShop"); }, 5));
  ASSERT_TRUE(Tap(Canvas("MenuLink/Btn_CashShop")));
  ASSERT_TRUE(StepUntil([] { return Shown("Wnd_Shop/Shop/Scroll View/Viewport/Content"); }, 5));
  Settle(0.5);

  // Potions through the count box: three of the first entry of the potions' page.
  ASSERT_TRUE(Tap(Canvas("Wnd_Shop/Shop/Menu_Tab/Btn_Tab_Menu_7")));
  Settle(0.3);
  const int potions = Count(kPotion);
  ASSERT_TRUE(Tap(FirstBuy("Wnd_Shop/Shop/Scroll View/Viewport/Content")));
  EXPECT_EQ(BuyInCountBox(2, "invenshop"), (Json{{"id", 70001}, {"count", 3}}));
  EXPECT_TRUE(StepUntil([&] { return Count(kPotion) == potions + 3; }, 5));
  EXPECT_TRUE(StepUntil([] { return HasLine("recv", "\"shopId\":70001"); }, 5))
      << "the answer after the item";
  ASSERT_TRUE(Tap(Canvas("Wnd_Shop/Shop/Btn_Close")));
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Shop") == nullptr; }, 5));

  // The merchant's shop: her first item for gold, through the count box.
  Visit("n-merchant", "Guide_Shop");
  ASSERT_TRUE(StepUntil([] { return Shown("NPCShop/ItemGroup/Contents"); }, 5));
  Settle(0.3);
  ASSERT_TRUE(Tap(FirstBuy("NPCShop/ItemGroup/Contents")));
  EXPECT_EQ(BuyInCountBox(0, "itembuy"), (Json{{"id", kPotion}, {"count", 1}}));
  EXPECT_TRUE(StepUntil([&] { return Count(kPotion) == potions + 4; }, 5));
  EXPECT_TRUE(StepUntil([] { return HasLine("recv", "\"characterGold\":49980"); }, 5));
  ASSERT_TRUE(Tap(Canvas("NPCShop/Btn_Close")));
  EXPECT_TRUE(StepUntil([] { return Canvas("NPCShop") == nullptr; }, 5));
  EXPECT_FALSE(Shown("Wnd_MyGoods"));

  // The basic draw is free: it goes out at once, and its card comes as an item and the draw.
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
  ASSERT_TRUE(StepUntil([] { return Shown("MenuLink/Btn_CashShop"); }, 5));
  ASSERT_TRUE(Tap(Canvas("MenuLink/Btn_CashShop")));
  ASSERT_TRUE(StepUntil([] { return Shown("Wnd_Shop/Shop/Scroll View/Viewport/Content"); }, 5));
  Settle(0.5);
  const std::size_t carried = PlayerInfo::Inventory.size();
  ASSERT_TRUE(Tap(FirstBuy("Wnd_Shop/Shop/Scroll View/Viewport/Content")));
  ASSERT_TRUE(StepUntil([&] { return server->Count("invenshop") >= 2; }, 5));
  EXPECT_EQ(LastReceived("invenshop")["data"], (Json{{"id", 70007}, {"count", 1}}));
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"type\":\"gacha\""); }, 5));
  EXPECT_TRUE(HasLine("recv", "\"freeGacha\":{\"basic\":{\"time\":"));
  EXPECT_TRUE(StepUntil([&] { return PlayerInfo::Inventory.size() > carried; }, 5));
  EXPECT_EQ(Canvas("Wnd_Popup_Buy_Sale_Count"), nullptr) << "a free draw opens no box";
}

}  // namespace
