// The count box: what each mode shows, the count by slider and arrows, the totals and their limits,
// and the one request (or the dismantle window's count) it hands on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/shop/wnd_popup_buy_sale_count.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;
using Box = Wnd_Popup_Buy_Sale_Count;

// The plain-buy cases name this id directly and Entry puts it in as the value sold. The last test
// also relies on its having no dismantling price in the table.
constexpr int kPotion = 300110010;
constexpr int kCoat = 201030000;  // armour, sells for 60

// Builds a shop row in memory so a test can pair any currency with any price without a table
// entry. In desc, {0} takes the count and {1} the amount to pay, so three at 100 honor with the
// 0.9 discount reads "3 for 270".
InvenShopItem Entry(const std::string& currency, int price) {
  InvenShopItem e;
  e.id = 79998;
  e.name = {"시험", "Test"};
  e.desc = {"{0}개 {1}", "{0} for {1}"};
  e.type = "Item";
  e.value = kPotion;
  e.currency = currency;
  e.price = price;
  return e;
}

class CountBox : public ItemsTest {
 protected:
  // Opening picks no mode. The box knows its item and limit after one of SetBuyItem, SetShopItem,
  // SetSellItem or SetSplitItem, so a test calls one of them before it reads or counts anything.
  Box* Open() {
    auto* box = qv::screen::Open<Box>(qv::screen::Source::Wnd("Wnd_Popup_Buy_Sale_Count"), canvas_,
                                      "Wnd_Popup_Buy_Sale_Count");
    if (box) Step();
    return box;
  }
  // Goes through the slider handler, which takes a fraction of the limit: 3 of 100 is sent as 0.03
  // and must come back as 3. The mode has to be set first and m_MaxCount must be above 0, since it
  // is the divisor.
  static void Count(Box* box, int count) {
    box->AZ_OnChangeSlider(static_cast<float>(count) / static_cast<float>(box->m_MaxCount));
  }
  static std::string Text(Box* box, const char* path) { return TextOf(box->object(), path); }
  static bool Usable(Box* box, const char* button) { return Pressable(box->object(), button); }
  static qv::Color PriceColour(Box* box) {
    return box->object()->FindChild("Contents/Price/Value")->GetComponent<qv::Text>()->color();
  }
  // Puts the stack in the player's inventory, where the box looks it up by key. The count becomes
  // the limit of a sale or a dismantling, and the grade sets the sale ratio.
  MyItemInfoPtr Own(const std::string& key, int id, int count, int grade) {
    MyItemInfoPtr item = Item(key, id, count);
    item->Grade = grade;
    PlayerInfo::Inventory.push_back(item);
    return item;
  }
};

TEST_F(CountBox, EachModeShowsItsTitleButtonAndLimit) {
  // Four pieces give the limit of 4 expected below. Grade 2 is chosen to differ from 1, because
  // the tier colour is checked against grade 1 whatever the stack's own grade.
  Own("s", kCoat, 4, 2);
  struct Case {
    const char* what;
    std::function<void(Box*)> open;
    std::string title;
    const char* button;
    int max;
    std::string owned;
  };
  const std::vector<Case> cases = {
      {"a plain item", [](Box* b) { b->SetBuyItem(kPotion); }, "Buy", "Contents/Btn_Buy", 100, "0"},
      {"a shop entry", [](Box* b) { b->SetShopItem(Entry("gem", 2)); }, "Buy", "Contents/Btn_Buy", 100, "0"},
      {"a sale", [](Box* b) { b->SetSellItem("s", kCoat); }, "Sell", "Contents/Btn_Sale", 4, "4"},
      {"a dismantling", [](Box* b) { b->SetSplitItem("s", kCoat); }, "Dismantle", "Contents/Btn_Split", 4,
       "4"},
      {"a sale of a stack not owned", [](Box* b) { b->SetSellItem("gone", kCoat); }, "Sell",
       "Contents/Btn_Sale", 0, "0"},
  };
  // Plenty of gold and gems, so that a button's state in this test depends on the count and not on
  // the balance.
  PlayerInfo::Gold = 100000;
  PlayerInfo::Gem = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box* box = Open();
    ASSERT_NE(box, nullptr);
    c.open(box);
    qv::Object* o = box->object();
    EXPECT_EQ(Text(box, "Contents/Title_Text"), c.title);
    // The string_view makes this a comparison of text. Two const char pointers would be compared
    // by address.
    for (const char* b : {"Contents/Btn_Buy", "Contents/Btn_Sale", "Contents/Btn_Split"})
      EXPECT_EQ(Shown(o, b), std::string_view(b) == c.button) << b;
    EXPECT_EQ(box->m_MaxCount, c.max);
    // The box starts at one piece, or at none when the limit is 0, as for a key the inventory does
    // not hold.
    EXPECT_EQ(box->m_Count, c.max > 0 ? 1 : 0);
    EXPECT_EQ(Text(box, "Contents/Keep_EA/Value"), c.owned);
    EXPECT_FALSE(Shown(o, "Contents/Item_Slot/EA"));
    EXPECT_EQ(box->object()->FindChild("Contents/Item_Slot/Tier")->GetComponent<qv::Image>()->color(),
              Global::GetGradeColor(1));
    EXPECT_EQ(Usable(box, c.button), c.max > 0);
    // The old box has to be gone before the next case opens another under the same name.
    qv::Object::Destroy(o);
    Step();
  }
}

// Each currency is checked against its own balance, and a total equal to the balance still passes:
// 10 x 2 gems against 20, or 2 x 50 mileage against 100. Gold shows both sides of the limit, 8 x
// 60 = 480 and 9 x 60 = 540 against 500. Cash has no balance here and stays usable.
TEST_F(CountBox, ABuyIsJudgedAgainstTheEntrysOwnCurrency) {
  struct Case {
    const char* what;
    InvenShopItem entry;
    int count;
    std::string total;
    bool usable;
  };
  PlayerInfo::Gold = 500;
  PlayerInfo::Gem = 20;
  PlayerInfo::Mileage = 100;
  PlayerInfo::BattlePoint = 300;
  PlayerInfo::ExplorePoint = 0;
  const std::vector<Case> cases = {
      {"gold at 8", Entry("gold", 60), 8, "480", true},
      {"gold at 9", Entry("gold", 60), 9, "540", false},
      {"gems", Entry("gem", 2), 10, "20", true},
      {"gems short", Entry("gem", 2), 11, "22", false},
      {"mileage", Entry("mileage", 50), 2, "100", true},
      {"honor within the battle points", Entry("honor", 100), 3, "300", true},
      {"mark without exploration points", Entry("mark", 10), 1, "10", false},
      {"store money is the store's to judge", Entry("cash", 5500), 1, "5,500", true},
      {"nothing chosen", Entry("gold", 60), 0, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box* box = Open();
    ASSERT_NE(box, nullptr);
    box->SetShopItem(c.entry);
    Count(box, c.count);
    EXPECT_EQ(box->m_Count, c.count);
    EXPECT_EQ(Text(box, "Contents/Count/Value"), std::to_string(c.count));
    EXPECT_EQ(Text(box, "Contents/Price/Value"), c.total);
    EXPECT_EQ(Usable(box, "Contents/Btn_Buy"), c.usable);
    // With nothing chosen the button is off, yet the total of 0 is not short of anything, so the
    // price keeps its normal colour.
    EXPECT_EQ(PriceColour(box), c.usable || c.count == 0 ? Box::kPriceColor : Box::kShortColor);
    EXPECT_EQ(Shown(box->object(), "Contents/Item_Text"), c.count > 0);
    qv::Object::Destroy(box->object());
    Step();
  }
}

// The discount reaches the sentence but not the price field: 3 x 100 shows as 300, while the
// sentence has 300 x 0.9 = 270. The badge stays that of grade 1 although the player is at grade 5.
TEST_F(CountBox, HonorShowsItsDiscountInTheSentenceAndGradeOnesBadge) {
  PlayerInfo::BattlePointStack = 9980;  // grade 5: 0.9
  PlayerInfo::BattlePoint = 1000;
  Box* box = Open();
  ASSERT_NE(box, nullptr);
  box->SetShopItem(Entry("honor", 100));
  Count(box, 3);
  EXPECT_EQ(Text(box, "Contents/Price/Value"), "300");
  EXPECT_EQ(Text(box, "Contents/Item_Text"), "3 for 270");
  EXPECT_TRUE(Shown(box->object(), "Contents/Grade_Badge"));
  EXPECT_NE(SpriteOf(box->object(), "Contents/Grade_Badge").find("Icon_BattleGrade_1"), std::string::npos);
  EXPECT_NE(SpriteOf(box->object(), "Contents/Price/Icon").find("Mark_WinnerBadge"), std::string::npos);
}

TEST_F(CountBox, ASaleDropsTheFractionAfterTheRatio) {
  // Edits the loaded table row itself, which other tests share, so the old price is kept and put
  // back further down. A price of 7 is needed to get a fraction out of the ratio.
  auto& coat = const_cast<ItemInfo&>(*TableInfo::Item()->Item(kCoat));
  const int kept = coat.sellPrice;
  coat.sellPrice = 7;
  Own("s", kCoat, 5, 3);  // grade 3 sells at 4.5
  Box* box = Open();
  ASSERT_NE(box, nullptr);
  box->SetSellItem("s", kCoat);
  // 7 x 4.5 = 31.5, shown as 31.
  EXPECT_EQ(Text(box, "Contents/Price/Value"), "31");
  Count(box, 5);
  // 5 x 7 x 4.5 = 157.5, shown as 157. Dropping the fraction per piece would give 5 x 31 = 155, so
  // the cut must come after the whole product.
  EXPECT_EQ(Text(box, "Contents/Price/Value"), "157");
  EXPECT_TRUE(Usable(box, "Contents/Btn_Sale"));
  EXPECT_NE(Text(box, "Contents/Item_Text").find(" will be sold."), std::string::npos);
  coat.sellPrice = kept;
  // Two clicks in a row must sell once. The request carries the key and the count but no price, so
  // the restored table row does not affect it.
  box->AZ_OnClickSale();
  box->AZ_OnClickSale();
  const std::vector<Json> sent = net->Sent("itemsell");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"keyId", "s"}, {"count", 5}}));
  // No reply has been delivered, so the box closes on its own after sending.
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Buy_Sale_Count"), nullptr);
}

TEST_F(CountBox, TheArrowsStayWithinNoneAndTheLimit) {
  PlayerInfo::Gold = 100000;
  Box* box = Open();
  ASSERT_NE(box, nullptr);
  box->SetBuyItem(kPotion);
  box->AZ_OnClickArrow(-1);
  EXPECT_EQ(box->m_Count, 0);
  box->AZ_OnClickArrow(-1);
  EXPECT_EQ(box->m_Count, 0);
  EXPECT_FALSE(Usable(box, "Contents/Btn_Buy"));
  EXPECT_TRUE(testsupport::Press(box->object(), "Contents/Scroll/Btn_Plus"));
  EXPECT_EQ(box->m_Count, 1);
  box->AZ_OnChangeSlider(1);
  box->AZ_OnClickArrow(1);
  EXPECT_EQ(box->m_Count, 100) << "a buy never goes past 100";
  // 0.125 and 0.375 are exact in binary, so the products are true halves and not float noise.
  // Together they pin the rule: rounding halves up would give 13 for the first, rounding them down
  // 37 for the second.
  box->AZ_OnChangeSlider(0.125f);
  EXPECT_EQ(box->m_Count, 12) << "12.5 goes to the even 12";
  box->AZ_OnChangeSlider(0.375f);
  EXPECT_EQ(box->m_Count, 38) << "37.5 goes to the even 38";
}

TEST_F(CountBox, ABuyGoesOutOnceAsItsKindOfRequest) {
  PlayerInfo::Gold = 100000;
  PlayerInfo::Gem = 100;
  Box* box = Open();
  ASSERT_NE(box, nullptr);
  // A row from the real table this time. Its id goes into the request, where the plain buy further
  // down sends the item's id under another message name.
  box->SetShopItem(*TableInfo::InvenShop()->Item(70001));
  Count(box, 3);
  EXPECT_TRUE(testsupport::Press(box->object(), "Contents/Btn_Buy"));
  // The second click comes straight after the press and must add no request.
  box->AZ_OnClickBuy();
  std::vector<Json> sent = net->Sent("invenshop");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"id", 70001}, {"count", 3}}));
  EXPECT_TRUE(net->Sent("itembuy").empty());

  box = Open();
  ASSERT_NE(box, nullptr);
  box->SetBuyItem(kPotion);
  Count(box, 2);
  box->AZ_OnClickBuy();
  sent = net->Sent("itembuy");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"id", kPotion}, {"count", 2}}));
}

TEST_F(CountBox, ADismantlingHandsTheCountToTheDismantleWindow) {
  PlayerInfo::Gold = 100000;
  Own("d", kCoat, 5, 1);
  // Registers a window that records calls to AZ_SetSplitCount, so CallsOn can show the count that
  // was handed over.
  auto* split = Window("Wnd_Split", {"AZ_SetSplitCount"});
  Box* box = Open();
  ASSERT_NE(box, nullptr);
  box->SetSplitItem("d", kCoat);
  EXPECT_NE(Text(box, "Contents/Item_Text").find(" will be dismantled."), std::string::npos);
  Count(box, 3);
  EXPECT_NE(Text(box, "Contents/Item_Text").find(" will be dismantled."), std::string::npos)
      << "the count keeps the dismantling's own ending";
  EXPECT_TRUE(Usable(box, "Contents/Btn_Split"));
  PlayerInfo::Gold = 0;
  // The same count is set again because the balance is judged when the count changes, not when the
  // gold does.
  Count(box, 3);
  EXPECT_FALSE(Usable(box, "Contents/Btn_Split")) << "the price is not there";
  PlayerInfo::Gold = 100000;
  Count(box, 3);
  box->AZ_OnClickSplit();
  EXPECT_EQ(CallsOn({"Wnd_Split"}), std::vector<std::string>{"Wnd_Split.AZ_SetSplitCount 3"});
  EXPECT_TRUE(net->Sent("itemsplit").empty()) << "the dismantle window sends it";
  (void)split;

  // An item whose split group the table lacks: price 0, no dismantling.
  Own("c", kPotion, 4, 1);
  box = Open();
  ASSERT_NE(box, nullptr);
  box->SetSplitItem("c", kPotion);
  Count(box, 2);
  EXPECT_EQ(Text(box, "Contents/Price/Value"), "0");
  // A total of 0 would fit any balance, so the button has to be refused for the missing split
  // price itself.
  EXPECT_FALSE(Usable(box, "Contents/Btn_Split"));
}

}  // namespace
