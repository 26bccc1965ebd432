// The shop entry slot: the free draws' states on a set clock and their one free request, prices by
// currency, language and grade, and where the buy button leads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "items/shop/ui_shop_item_slot.h"
#include "items/shop/ui_shop_itemslot.h"
#include "items/shop/wnd_popup_buy_package.h"
#include "items/shop/wnd_popup_buy_question.h"
#include "items/shop/wnd_popup_buy_sale_count.h"
#include "items_fixture.h"
#include "platform/build_settings.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// These two rows must exist in the shop table, as the tests fill slots from them by id. The basic
// draw uses freeGacha[0] and the advanced one freeGacha[1].
constexpr int kBasicDraw = 70007;
constexpr int kAdvancedDraw = 70008;
// Noon leaves room on both sides of the date: the longest step back on the same day, 3000 seconds,
// gives 11:10 and does not cross midnight.
const qv::DateTime kNoon{2026, 3, 5, 12, 0, 0, 0};

// Makes an entry without touching the table, so a test can pair any currency with any kind. The
// names stand in the order of LanguageNo, 0 Korean and 1 English. The top level is 99, and the id
// 79999 is the one the buy boxes are checked against.
InvenShopItem Entry(const std::string& currency, int price, const std::string& type = "Item",
                    int value = 300110010) {
  InvenShopItem e;
  e.id = 79999;
  e.name = {"시험", "Test"};
  e.type = type;
  e.value = value;
  e.currency = currency;
  e.price = price;
  e.icon = "Potion_01";
  e.maxlevel = 99;
  return e;
}

class ShopSlot : public ItemsTest {
 protected:
  // A fatal failure in the base set-up only leaves that function, so it is asked for here before
  // going on. The offset of zero makes the local date equal the fixed clock's date, which the free
  // draws' day rule depends on.
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    qv::WallClock::SetLocalOffsetMinutes(0);
    qv::WallClock::SetFixed(kNoon);
  }
  // Opens the slot from its real template under the canvas. The result can be null, so the tests
  // assert on it before use.
  UI_Shop_ItemSlot* Slot() {
    return qv::screen::Open<UI_Shop_ItemSlot>({"ui", "Prefab/Btn/Btn_Shop_ItemSlot", {}}, canvas_,
                                              "Btn_Shop_ItemSlot");
  }
  // Fills the slot from a row of the shop table. The row is dereferenced without a check, so the
  // id has to exist; a slot that failed to open is passed on as null.
  UI_Shop_ItemSlot* Filled(int entryId) {
    UI_Shop_ItemSlot* slot = Slot();
    if (slot) slot->AZ_SetShopItemInfo(*TableInfo::InvenShop()->Item(entryId));
    return slot;
  }
  // Sets the time of the last draw and the number taken, the two values that decide whether a draw
  // is free. It must run before the slot is filled or refreshed, as the slot shows what it read
  // then.
  static void LastDraw(int which, qv::DateTime at, int count) { PlayerInfo::freeGacha[which] = {at, count}; }
  static std::string Price(UI_Shop_ItemSlot* s) { return TextOf(s->object(), "Btn_Buy/Array/Text"); }
};

TEST_F(ShopSlot, TheBasicDrawIsFreeOnANewDayOrAfterTenMinutesWhileDrawsAreLeft) {
  struct Case {
    const char* what;
    qv::DateTime last;
    int taken;
    bool free;
    std::string time;  // when not free
  };
  // The wait is 600 seconds: 500 seconds after a draw leaves 100, shown as 1m 40s, and 601 seconds
  // after it the draw is free. An earlier date lifts both the wait and the limit of three. The row
  // from a year ago has the same day and month, so the whole date must be compared.
  const std::vector<Case> cases = {
      {"taken yesterday, all three", {2026, 3, 4, 23, 0, 0, 0}, 3, true, ""},
      {"the same day a year ago", {2025, 3, 5, 12, 0, 0, 0}, 3, true, ""},
      {"500 s ago", kNoon.AddSeconds(-500), 1, false, "Free in 1m 40s"},
      {"570 s ago", kNoon.AddSeconds(-570), 1, false, "Free in 30s"},
      {"601 s ago", kNoon.AddSeconds(-601), 1, true, ""},
      {"three taken today", kNoon.AddSeconds(-3000), 3, false, "No free draws left today"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LastDraw(0, c.last, c.taken);
    UI_Shop_ItemSlot* s = Filled(kBasicDraw);
    ASSERT_NE(s, nullptr);
    qv::Object* o = s->object();
    // The countdown and the currency icon show while the draw must be paid for, the new mark while
    // it is free; the price text switches between "30" and "Free" with them.
    EXPECT_EQ(Shown(o, "Time"), !c.free);
    EXPECT_EQ(Shown(o, "Icon_New"), c.free);
    EXPECT_EQ(Shown(o, "Btn_Buy/Array/Icon"), !c.free);
    EXPECT_EQ(Price(s), c.free ? "Free" : "30");
    if (!c.free) {
      EXPECT_EQ(TextOf(o, "Time"), c.time);
    }
    // The count is shown as stored even when a new day has made the draw free again: the first row
    // reads "Free 3/3".
    EXPECT_EQ(TextOf(o, "Limit"), "Free " + std::to_string(c.taken) + "/3");
    qv::Object::Destroy(o);
  }
}

TEST_F(ShopSlot, TheAdvancedDrawCountsADayYetAPressTakesItOnTheNextDate) {
  // The draw was taken at 23:00 and the clock stands at 01:00 on the next date. Two hours have
  // passed, so the slot counts down the other 22 of a full day and shows the price of 300.
  LastDraw(1, {2026, 3, 4, 23, 0, 0, 0}, 1);
  qv::WallClock::SetFixed({2026, 3, 5, 1, 0, 0, 0});
  UI_Shop_ItemSlot* s = Filled(kAdvancedDraw);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(TextOf(s->object(), "Time"), "Free in 22h 0m");
  EXPECT_EQ(Price(s), "300");
  // The press goes by the date and not by the 24 hours, so the request is sent at once, for one
  // draw and without a box to confirm it.
  s->AZ_OnClick_Buy();
  const std::vector<Json> sent = net->Sent("invenshop");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"id", kAdvancedDraw}, {"count", 1}}));
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Buy_Sale_Count"), nullptr);

  // Now 25 hours and one second after the draw, so the slot's own count of a day has run out too.
  // The clock alone changes nothing on screen; the slot is refreshed by hand.
  qv::WallClock::SetFixed({2026, 3, 6, 0, 0, 1, 0});
  s->RefreshFreeDraw();
  EXPECT_FALSE(Shown(s->object(), "Time")) << "past a full day the slot shows it free";
  EXPECT_EQ(Price(s), "Free");
}

TEST_F(ShopSlot, AFreeRequestIsAskedOnceUntilTheDrawsChangeOrFiveSecondsPass) {
  // Drawn yesterday with none counted, so the draw is free and a press sends its request without
  // asking.
  LastDraw(0, {2026, 3, 4, 9, 0, 0, 0}, 0);
  UI_Shop_ItemSlot* s = Filled(kBasicDraw);
  ASSERT_NE(s, nullptr);
  s->AZ_OnClick_Buy();
  s->AZ_OnClick_Buy();
  EXPECT_EQ(net->Sent("invenshop").size(), 1u) << "a second request would be a paid draw";
  // Just over the five seconds the slot waits for an answer. Sent keeps the earlier requests, so
  // the sizes below are running totals.
  StepGame(5.1);
  s->AZ_OnClick_Buy();
  EXPECT_EQ(net->Sent("invenshop").size(), 2u) << "no answer in five seconds: it may ask again";
  // Changing the stored draw stands for an answer that arrived. It frees the slot at once, without
  // another five seconds, and the date is still yesterday's, so the next press is again a free
  // one.
  LastDraw(0, {2026, 3, 4, 10, 0, 0, 0}, 1);  // the answer changed the draws; still another day
  s->AZ_OnClick_Buy();
  EXPECT_EQ(net->Sent("invenshop").size(), 3u);
}

TEST_F(ShopSlot, PricesFollowTheCurrencyTheLanguageAndTheGrade) {
  struct Case {
    const char* what;
    InvenShopItem entry;
    int language;
    int battleStack;
    int exploreStack;
    std::string price;
    std::string mark;   // empty: hidden
    std::string grade;  // empty: no grade badge
  };
  // Each grade takes 2% off in the point shops: 2500 battle points are grade 2, so 1000 becomes
  // 960, and 10000 exploration points are grade 1, so 250 becomes 245. The badge's number is the
  // grade plus one. In English the store price is whole thousands of won, 5500 giving 5, while
  // Korean shows the full amount.
  const std::vector<Case> cases = {
      {"honor at battle grade 2", Entry("honor", 1000), 1, 2500, 0, "960", "Mark_WinnerBadge",
       "Icon_BattleGrade_3"},
      {"honor at grade 0", Entry("honor", 1000), 1, 0, 0, "1,000", "Mark_WinnerBadge", "Icon_BattleGrade_1"},
      {"mark at exploration grade 1", Entry("mark", 250), 1, 0, 10000, "245", "Mark_ExploreBadge",
       "Icon_ExploreGrade_2"},
      {"cash in English", Entry("cash", 5500, "Package", 1), 1, 0, 0, " $ 5", "", ""},
      {"cash in Korean", Entry("cash", 5500, "Package", 1), 0, 0, 0, "5,500 원", "", ""},
      {"gold", Entry("gold", 1200), 1, 0, 0, "1,200", "Icon_Gold", ""},
      {"mileage", Entry("mileage", 50), 1, 0, 0, "50", "Icon_Emerald", ""},
      {"gems", Entry("gem", 30), 1, 0, 0, "30", "Icon_Gem", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // These are globals the slot reads while it is filled, so they are set before
    // AZ_SetShopItemInfo.
    Global::LanguageNo = c.language;
    PlayerInfo::BattlePointStack = c.battleStack;
    PlayerInfo::ExplorePointStack = c.exploreStack;
    UI_Shop_ItemSlot* s = Slot();
    ASSERT_NE(s, nullptr);
    s->AZ_SetShopItemInfo(c.entry);
    qv::Object* o = s->object();
    EXPECT_EQ(Price(s), c.price);
    // Store money has no currency picture: its sign is part of the price text, and the icon has to
    // be hidden.
    EXPECT_EQ(Shown(o, "Btn_Buy/Array/Icon"), !c.mark.empty());
    if (!c.mark.empty()) {
      EXPECT_NE(SpriteOf(o, "Btn_Buy/Array/Icon").find(c.mark), std::string::npos);
    }
    EXPECT_EQ(Shown(o, "Grade_Badge"), !c.grade.empty());
    if (!c.grade.empty()) {
      EXPECT_NE(SpriteOf(o, "Grade_Badge").find(c.grade), std::string::npos);
    }
    // Removed before the next row, so that one slot at a time stands under the canvas.
    qv::Object::Destroy(o);
  }
}

TEST_F(ShopSlot, BadgesPictureAndHelpFollowTheEntry) {
  // One slot is filled three times in this test, each time with less to show. A filling that only
  // switched things on would leave the badge, the help button or the glow of the entry before.
  InvenShopItem hot = Entry("gem", 10);
  hot.hotItem = true;
  hot.tipId = 80711;
  InvenShopItem plain = Entry("gem", 10, "Gacha", 20003);
  UI_Shop_ItemSlot* s = Slot();
  ASSERT_NE(s, nullptr);
  s->AZ_SetShopItemInfo(hot);
  EXPECT_TRUE(Shown(s->object(), "Badge"));
  EXPECT_NE(SpriteOf(s->object(), "Badge").find("Mark_Ribbon_Event"), std::string::npos);
  EXPECT_TRUE(Shown(s->object(), "Btn_Help"));
  EXPECT_TRUE(Shown(s->object(), "FX_Package"));
  EXPECT_EQ(TextOf(s->object(), "Name"), "Test");
  s->AZ_SetShopItemInfo(plain);
  EXPECT_FALSE(Shown(s->object(), "Badge"));
  EXPECT_FALSE(Shown(s->object(), "Btn_Help"));
  EXPECT_FALSE(Shown(s->object(), "FX_Package")) << "a draw has no glow of goods";

  // A plain item of an NPC's shop: its own name, price and help; no badges.
  s->AZ_SetShopItemInfo(*TableInfo::Item()->Item(300110012));
  // Filling with a plain item must also drop the shop entry held until then, since the buy button
  // chooses its route by what the slot holds.
  EXPECT_EQ(s->m_ItemID, 300110012);
  EXPECT_FALSE(s->m_ShopItem.has_value());
  EXPECT_EQ(Price(s), "180");
  EXPECT_FALSE(Shown(s->object(), "Grade_Badge"));
}

TEST_F(ShopSlot, TheBuyButtonRoutesByKindOfEntry) {
  struct Case {
    const char* what;
    InvenShopItem entry;
    const char* opened;  // the box under the canvas
  };
  // The type alone does not decide: the potion and the costume are both "Item" entries, yet only
  // the potion can be bought by count. The costume goes to the question, as does a paid draw, and
  // a package has its own box.
  const std::vector<Case> cases = {
      {"a potion to the count box", Entry("gem", 2), "Wnd_Popup_Buy_Sale_Count"},
      {"a package to the package box", Entry("cash", 5500, "Package", 1), "Wnd_Popup_Buy_Package"},
      {"a costume to the question", Entry("gem", 500, "Item", 204000010), "Wnd_Popup_Buy_Question"},
      {"a paid draw to the question", Entry("gem", 2700, "Gacha", 20003), "Wnd_Popup_Buy_Question"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Placed so that the press has something to take away: buying must remove a blocker left over
    // the screen.
    qv::Object::Create("UIBlocker", canvas_);
    UI_Shop_ItemSlot* s = Slot();
    ASSERT_NE(s, nullptr);
    s->AZ_SetShopItemInfo(c.entry);
    s->AZ_OnClick_Buy();
    // One frame is stepped before looking, so that the removal and the opening have both taken
    // effect.
    Step();
    EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
    qv::Object* box = canvas_->FindChild(c.opened);
    ASSERT_NE(box, nullptr);
    // Each box keeps the entry in its own way, so the component found decides the check: the count
    // box holds an optional entry, the question holds one directly.
    if (auto* count = box->GetComponent<Wnd_Popup_Buy_Sale_Count>()) {
      ASSERT_TRUE(count->m_ShopItem);
      EXPECT_EQ(count->m_ShopItem->id, c.entry.id);
    } else if (auto* question = box->GetComponent<Wnd_Popup_BuyQuestion>()) {
      EXPECT_EQ(question->m_ShopItem.id, c.entry.id);
    } else {
      EXPECT_NE(box->GetComponent<Wnd_Popup_Buy_Package>(), nullptr);  // 79999 is no package: it stays
    }
    qv::Object::Destroy(box);
    // Opening a box only asks. The request belongs to the box's own confirm, so nothing may have
    // been sent yet.
    EXPECT_TRUE(net->Sent("invenshop").empty());
    qv::Object::Destroy(s->object());
    Step();
  }
  // A plain item buys through the count box in its buy mode.
  UI_Shop_ItemSlot* s = Slot();
  ASSERT_NE(s, nullptr);
  s->AZ_SetShopItemInfo(*TableInfo::Item()->Item(300110010));
  s->AZ_OnClick_Buy();
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Buy_Sale_Count");
  ASSERT_NE(box, nullptr);
  auto* count = box->GetComponent<Wnd_Popup_Buy_Sale_Count>();
  // Which of the two fields is set is how the count box tells its modes apart: a plain item fills
  // m_ItemInfo and leaves m_ShopItem empty.
  ASSERT_TRUE(count && count->m_ItemInfo);
  EXPECT_EQ(count->m_ItemInfo->id, 300110010);
  EXPECT_FALSE(count->m_ShopItem.has_value());
}

// The older twin has no template: a hand-made slot with its card frame and grade range.
class OldShopSlot : public ShopSlot {
 protected:
  // The build settings are shared by the whole process, so the identifier goes back before the
  // base takes the scene down. Otherwise later tests would run as whichever build was set last.
  void TearDown() override {
    qv::platform::BuildSettings::Mutable().applicationIdentifier = kept_;
    ShopSlot::TearDown();
  }
  // Builds by hand the child paths the slot looks up, texts and images apart. The slot's component
  // is added last, when its children already stand.
  UI_Shop_Item_Slot* Twin() {
    qv::Object* slot = qv::Object::Create("Old_Slot", canvas_);
    for (const char* path : {"Name", "Limit", "Time", "Tier/Tier", "Tier/In_Tier", "Btn_Buy/Array/Text"})
      Child(slot, path)->AddComponent<qv::Text>();
    for (const char* path : {"Icon_Item", "Grade_Badge", "Icon_New", "FX_Package", "Item_Card/Icon_Item",
                             "Item_Card/Card", "Btn_Buy/Array/Icon"})
      Child(slot, path)->AddComponent<qv::Image>();
    slot->FindChild("Icon_New")->SetActive(false);  // as the newer slot's template has it
    return slot->AddComponent<UI_Shop_Item_Slot>();
  }
  // Walks the path one name at a time and creates only what is missing. After "Tier/Tier", the
  // path "Tier/In_Tier" finds the existing "Tier" and adds one child to it. An empty path returns
  // the root itself.
  static qv::Object* Child(qv::Object* root, std::string_view path) {
    qv::Object* at = root;
    while (!path.empty()) {
      const std::size_t cut = path.find('/');
      const std::string name(path.substr(0, cut));
      qv::Object* next = at->FindChild(name);
      at = next ? next : qv::Object::Create(name, at);
      // The last name has no slash after it, so the rest becomes empty and ends the loop.
      path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
    return at;
  }
  // A build counts as a test build when its identifier equals the test one. Adding ".live" gives
  // an identifier that is sure to differ from it.
  static void TestBuild(bool on) {
    auto& b = qv::platform::BuildSettings::Mutable();
    b.applicationIdentifier = on ? b.testApplicationIdentifier : b.testApplicationIdentifier + ".live";
  }
  // Read while the fixture is being constructed, before a test body can call TestBuild.
  std::string kept_ = qv::platform::BuildSettings::Get().applicationIdentifier;
};

TEST_F(OldShopSlot, FillsWithItsCardFrameTheDrawsGradesAndKoreanPrices) {
  Global::LanguageNo = 1;
  // A test build would show the free draws differently, so these rows are run as a live one.
  TestBuild(false);
  PlayerInfo::BattlePointStack = 2500;  // battle grade 2
  struct Case {
    const char* what;
    InvenShopItem entry;
    bool card;
    std::string price;
    std::string gradeBadge;  // empty: hidden
    bool tier;
  };
  // Three differences from the newer slot show here. Store money keeps the Korean form although
  // the language is English. The badge is always number 1, while the honor price still takes grade
  // 2 into account, 1000 giving 960. A draw shows its card frame and its range of grades.
  const std::vector<Case> cases = {
      {"a paid draw", Entry("gem", 2700, "Gacha", 20003), true, "2,700", "", true},
      {"store money in Korean form", Entry("cash", 5500, "Package", 1), false, "5,500 원", "", false},
      {"honor with the fixed badge", Entry("honor", 1000), false, "960", "Icon_BattleGrade_1", true},
      {"mark with the fixed badge", Entry("mark", 100), false, "100", "Icon_ExploreGrade_1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UI_Shop_Item_Slot* s = Twin();
    s->AZ_SetShopItemInfo(c.entry);
    qv::Object* o = s->object();
    // The card frame replaces both the plain icon and the glow, so exactly one of the two pictures
    // is visible, and the entry's icon must have gone to that one.
    EXPECT_EQ(Shown(o, "Item_Card"), c.card);
    EXPECT_EQ(Shown(o, "Icon_Item"), !c.card);
    EXPECT_EQ(Shown(o, "FX_Package"), !c.card);
    EXPECT_EQ(
        SpriteOf(o, c.card ? "Item_Card/Icon_Item" : "Icon_Item").find("Potion_01") != std::string::npos,
        true);
    EXPECT_EQ(TextOf(o, "Btn_Buy/Array/Text"), c.price);
    EXPECT_EQ(Shown(o, "Grade_Badge"), !c.gradeBadge.empty());
    if (!c.gradeBadge.empty()) {
      EXPECT_NE(SpriteOf(o, "Grade_Badge").find(c.gradeBadge), std::string::npos);
    }
    EXPECT_EQ(Shown(o, "Tier"), c.tier) << "an item keeps its tier; other kinds but draws hide it";
    if (c.card) {
      EXPECT_EQ(TextOf(o, "Tier/Tier"), Global::GetGradeName(3));  // the premium draw's grades 3 to 6
      EXPECT_EQ(TextOf(o, "Tier/In_Tier"), Global::GetGradeName(6));
      // The upper end of the range is written in the colour of its own grade, here 6.
      EXPECT_EQ(o->FindChild("Tier/In_Tier")->GetComponent<qv::Text>()->color(), Global::GetGradeColor(6));
    }
    qv::Object::Destroy(o);
  }
  // A plain item: the card's frame hidden, the price without digit groups.
  UI_Shop_Item_Slot* s = Twin();
  s->AZ_SetShopItemInfo(*TableInfo::Item()->Item(101000210));
  EXPECT_FALSE(Shown(s->object(), "Item_Card/Card"));
  EXPECT_EQ(TextOf(s->object(), "Btn_Buy/Array/Text"), "3200");
  EXPECT_EQ(s->m_ItemID, 101000210);
}

TEST_F(OldShopSlot, ATestBuildShowsTheBasicDrawFreeAndTheAdvancedCountingDown) {
  // 100 seconds is short of the 600 the basic draw waits, and the advanced draw is four days old.
  // Each is therefore the opposite of what a test build shows, so both rows of the loop prove
  // something.
  LastDraw(0, kNoon.AddSeconds(-100), 1);     // not free by the rule
  LastDraw(1, {2026, 3, 1, 12, 0, 0, 0}, 1);  // free by the rule
  for (bool test : {true, false}) {
    SCOPED_TRACE(test);
    TestBuild(test);
    // Both slots stand at the same time under one name. They are reached through their own
    // pointers, so the shared name does no harm here.
    UI_Shop_Item_Slot* basic = Twin();
    basic->AZ_SetShopItemInfo(*TableInfo::InvenShop()->Item(kBasicDraw));
    UI_Shop_Item_Slot* advanced = Twin();
    advanced->AZ_SetShopItemInfo(*TableInfo::InvenShop()->Item(kAdvancedDraw));
    EXPECT_EQ(TextOf(basic->object(), "Btn_Buy/Array/Text"), test ? "Free" : "30");
    EXPECT_EQ(Shown(advanced->object(), "Time"), test);
    EXPECT_FALSE(Shown(basic->object(), "Icon_New")) << "not even while free";
    EXPECT_EQ(TextOf(basic->object(), "Limit"), "") << "no use count on the older slot";
    qv::Object::Destroy(basic->object());
    qv::Object::Destroy(advanced->object());
  }
}

TEST_F(OldShopSlot, BuyTakesTheOlderQuestionAndHasNoPackageRoute) {
  UI_Shop_Item_Slot* s = Twin();
  qv::Object::Create("UIBlocker", canvas_);
  // The slot holds neither an entry nor an item at this point. The press must cope with that and
  // still clear the blocker.
  s->AZ_OnClick_Buy();  // as no window fills it: the blocker goes, nothing opens
  Step();
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Buy_Question"), nullptr);
  // In the newer slot a package opens the package box. Here the same kind of entry has to arrive
  // at the purchase question, with its id kept.
  s->AZ_SetShopItemInfo(*TableInfo::InvenShop()->Item(40009));  // the daily package
  s->AZ_OnClick_Buy();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Buy_Package"), nullptr);
  qv::Object* question = canvas_->FindChild("Wnd_Popup_Buy_Question");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->GetComponent<Wnd_Popup_BuyQuestion>()->m_ShopItem.id, 40009);
}

}  // namespace
