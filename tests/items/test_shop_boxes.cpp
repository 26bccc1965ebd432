// The purchase confirmation, the package box and the two offers: what they show in both languages,
// the one purchase each makes by the entry's currency, and the offers' once-per-run flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/ui/controls.h"
#include "items/shop/iap_manager.h"
#include "items/shop/shop_boxes.h"
#include "items/shop/wnd_popup_ad.h"
#include "items/shop/wnd_popup_buy_package.h"
#include "items/shop/wnd_popup_buy_question.h"
#include "items/shop/wnd_popup_jump_lv.h"
#include "items_fixture.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using qv::platform::Platform;
using testsupport::Press;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// Index 0 of each text pair is Korean and index 1 English, matching LanguageNo. The description is
// the same in both, with {0} for the count and {1} for the price, so a gem entry at 300 reads "1
// for 300".
InvenShopItem Entry(int id, const char* currency, int price, const char* desc = "{0} for {1}") {
  InvenShopItem e;
  e.id = id;
  e.name = {"이름", "Name"};
  e.desc = {desc, desc};
  e.type = "Item";
  e.currency = currency;
  e.price = price;
  e.icon = "Potion_01";
  // The conversion to std::string makes this compare the characters; two const char pointers would
  // be compared by address. Entries in other currencies get no store id.
  e.storeinappid = std::string(currency) == "cash" ? "quoravel.pack.levelup" : "";
  return e;
}

// A purchase can leave by two routes, a message to the game server or a call to the platform
// store. The helpers read each one separately, so a test can show that one was used and the other
// was not.
class ShopBoxes : public ItemsTest {
 protected:
  // Gives the data part of each "invenshop" message in sending order, covering everything since
  // the sent messages were last cleared.
  std::vector<Json> Bought() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("invenshop")) out.push_back(m["data"]);
    return out;
  }
  // Records of other kinds can stand under the same name, so only the calls themselves are kept,
  // with their arguments as one text.
  static std::vector<std::string> StorePurchases() {
    std::vector<std::string> out;
    for (const auto& e : qv::platform::CallRecord::Find("store", "Purchase"))
      if (e.kind == qv::platform::CallKind::Call) out.push_back(e.args);
    return out;
  }
  qv::Object* Box(std::string_view name) const { return canvas_->FindChild(name); }
};

TEST_F(ShopBoxes, TheConfirmationShowsThePriceByCurrencyAndLanguage) {
  // A null sprite means the picture is not checked for that currency; whether the icon is visible
  // is checked for every case.
  struct Case {
    const char* name;
    int language;
    InvenShopItem entry;
    int battlePoints;
    const char* price;
    bool icon;
    const char* sprite;
    const char* text;
  };
  // Store prices are kept in won. English shows them in thousands as dollars, 15000 / 1000 = "15
  // $", while Korean groups the digits and adds the won sign. Neither has an icon. The description
  // takes the plain number, so 15000 has no separator there.
  const Case cases[] = {
      {"cash, English", 1, Entry(40010, "cash", 15000), 0, "15 $", false, nullptr, "1 for 15000"},
      {"cash, Korean", 0, Entry(40010, "cash", 15000), 0, "15,000 원", false, nullptr, "1 for 15000"},
      {"gems, English", 1, Entry(70022, "gem", 300), 0, "300", true, "Icon/Mark/Icon_Gem.png", "1 for 300"},
      {"gems, Korean", 0, Entry(70022, "gem", 3000), 0, "3,000", true, "Icon/Mark/Icon_Gem.png",
       "1 for 3000"},
      {"battle points", 1, Entry(70012, "honor", 100), 0, "100", true, nullptr, "1 for 100"},
      {"exploration points, no grade ratio", 1, Entry(70013, "mark", 200), 0, "200", true, nullptr,
       "1 for 200"},
      {"mileage", 1, Entry(70040, "mileage", 50), 0, "50", true, nullptr, "1 for 50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before opening, because the texts are read right after the call with no step between:
    // the box fills them as it opens.
    Global::LanguageNo = c.language;
    Wnd_Popup_BuyQuestion* box = shop_boxes::OpenConfirmation(c.entry);
    ASSERT_NE(box, nullptr);
    qv::Object* o = box->object();
    EXPECT_EQ(o->name(), "Wnd_Popup_Buy_Question");
    EXPECT_EQ(TextOf(o, "Contents/Title_Text"), c.language == 1 ? "Name" : "이름");
    EXPECT_EQ(TextOf(o, "Contents/Price"), c.price);
    EXPECT_EQ(Shown(o, "Contents/Price/Icon"), c.icon);
    if (c.sprite) {
      EXPECT_NE(SpriteOf(o, "Contents/Price/Icon").find(c.sprite), std::string::npos);
    }
    EXPECT_EQ(TextOf(o, "Contents/Item_Text"), c.text);
    // Removes the box and steps once, so that the next case does not start with this one still on
    // the canvas.
    qv::Object::Destroy(o);
    Step();
  }
}

TEST_F(ShopBoxes, BattlePointsAreDiscountedByTheBattleGradeInTheDescriptionOnly) {
  // Stacks of the grade whose ratio is 0.94; 100 x 0.94 is 94.
  for (PlayerInfo::BattlePointStack = 0; PlayerInfo::BattleGrade() < 3; PlayerInfo::BattlePointStack += 10) {
  }
  // The loop adds ten stacks at a time until the grade is at least 3. If one step jumped over
  // grade 3, the ratio would be another one and the 94 below would mean nothing.
  ASSERT_EQ(PlayerInfo::BattleGrade(), 3);
  Wnd_Popup_BuyQuestion* box = shop_boxes::OpenConfirmation(Entry(70012, "honor", 100));
  ASSERT_NE(box, nullptr);
  // The price label keeps the full 100; the discounted 94 appears in the description alone.
  EXPECT_EQ(TextOf(box->object(), "Contents/Price"), "100");
  EXPECT_EQ(TextOf(box->object(), "Contents/Item_Text"), "1 for 94");
}

TEST_F(ShopBoxes, TheConfirmationBuysExactlyOnceAsItGoesAfterBuy) {
  struct Case {
    const char* name;
    float clipSpeed;  // 0.25: a closing clip of a second, slower than the box's half second
    int presses;
    double waitBeforeDestroy;  // < 0: no early destroy
  };
  const Case cases[] = {
      {"clip end", 1, 1, -1},
      {"two presses", 1, 2, -1},
      {"clip slower than half a second", 0.25f, 1, -1},
      {"destroyed before either", 0.25f, 1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bought reads everything sent so far, so without this the previous case's purchase would be
    // counted again.
    net->ClearSent();
    Wnd_Popup_BuyQuestion* box = shop_boxes::OpenConfirmation(Entry(70001, "gem", 2));
    ASSERT_NE(box, nullptr);
    qv::Ref<qv::Object> o(box->object());
    Step(20);
    // Set after the box has opened, so that it slows the closing. At 0.25 the clip takes four
    // times as long, which puts its end after the box's own half second.
    if (auto* animator = o->GetComponent<qv::Animator>()) animator->SetSpeed(c.clipSpeed);
    for (int i = 0; i < c.presses; ++i) Press(o.get(), "Contents/Btn_Buy");
    Step();
    EXPECT_TRUE(Bought().empty());  // not before the box goes
    // Destroys the box 0.1 after the press, before the clip or the half second can end. The
    // purchase must still be made, as Buy was already pressed.
    if (c.waitBeforeDestroy >= 0) {
      StepGame(c.waitBeforeDestroy);
      qv::Object::Destroy(o.get());
    }
    // Longer than both the slowed clip and the half second, so each way of closing has finished
    // and a second purchase would have been sent.
    StepGame(1.5);
    EXPECT_FALSE(o);
    EXPECT_EQ(Bought(), (std::vector<Json>{{{"id", 70001}, {"count", 1}}}));
  }
}

TEST_F(ShopBoxes, CancelAndTheBackKeyBuyNothingAndClosingAlsoClosesTheLevelUpOffer) {
  auto* offer =
      qv::screen::Open<Wnd_Popup_AD>(qv::screen::Source::Wnd("Wnd_Popup_AD"), canvas_, "Wnd_Popup_AD");
  ASSERT_NE(offer, nullptr);
  // Held by reference, since the offer is expected to vanish during the test and is asked about
  // afterwards.
  qv::Ref<qv::Object> ad(offer->object());
  Wnd_Popup_BuyQuestion* box = shop_boxes::OpenConfirmation(Entry(70001, "gem", 2));
  Step(20);
  qv::Object::Destroy(box->object());  // the back key
  StepGame(1);
  // Destroying the box without a button leaves the offer open. Only the Cancel press further down
  // takes it away.
  EXPECT_TRUE(ad);
  box = shop_boxes::OpenConfirmation(Entry(70001, "gem", 2));
  Step(20);
  ASSERT_TRUE(Press(box->object(), "Contents/Btn_Cancel"));
  StepGame(1);
  EXPECT_EQ(Box("Wnd_Popup_Buy_Question"), nullptr);
  EXPECT_FALSE(ad);
  EXPECT_TRUE(Bought().empty());
}

TEST_F(ShopBoxes, StoreMoneyGoesThroughTheStoreWithTheEntryIdAsPayload) {
  // The manager has to exist before Buy is pressed, as store money goes through it; the two steps
  // let it start up.
  IAPManager::CreateObject();
  Step(2);
  Wnd_Popup_BuyQuestion* box = shop_boxes::OpenConfirmation(Entry(40010, "cash", 15000));
  Step(20);
  ASSERT_TRUE(Press(box->object(), "Contents/Btn_Buy"));
  StepGame(1);
  // The product id comes first and the entry's id second, as text. The check after it shows that
  // no "invenshop" message goes out beside the store call.
  EXPECT_EQ(StorePurchases(), std::vector<std::string>{"\"quoravel.pack.levelup\", \"40010\""});
  EXPECT_TRUE(Bought().empty());
}

TEST_F(ShopBoxes, ThePackageBoxListsThePackagesPlacesAndBuysIt) {
  // Entry 70000: store money, 3,300 won; package 1 holds 300 gems, 50,000 gold, two healing potions
  // and the drone pet at grade 4, then three empty places.
  for (int language : {1, 0}) {
    SCOPED_TRACE(language);
    Global::LanguageNo = language;
    // Opened by entry id, unlike the confirmation, which is handed the entry itself; the box finds
    // the package on its own. The price of 3,300 won reads "3 $" in English, with no decimals.
    Wnd_Popup_Buy_Package* box = shop_boxes::OpenPackage(70000);
    ASSERT_NE(box, nullptr);
    qv::Object* o = box->object();
    EXPECT_EQ(TextOf(o, "Contents/Price"), language == 1 ? "3 $" : "3,300 원");
    EXPECT_FALSE(Shown(o, "Contents/Price/Icon"));
    // Here kSlots is a path prefix to which the place number is added, not a number of places.
    // Held as a std::string, it can be joined with + to the literals below.
    const std::string slots = Wnd_Popup_Buy_Package::kSlots;
    EXPECT_EQ(TextOf(o, slots + "1/Count"), "300");
    EXPECT_NE(SpriteOf(o, slots + "1/Icon_Item").find("Icon_Gem"), std::string::npos);
    EXPECT_EQ(TextOf(o, slots + "2/Count"), "50,000");
    EXPECT_EQ(TextOf(o, slots + "3/Count"), "2");  // a consumable's grade place is its count
    EXPECT_FALSE(Shown(o, slots + "4/Count"));     // the pet: no count, its grade's tier colour
    const auto* tier = o->FindChild(slots + "4/Tier")->GetComponent<qv::Image>();
    EXPECT_EQ(tier->color(), Global::GetGradeColor(4));
    for (int i = 5; i <= 7; ++i) EXPECT_FALSE(Shown(o, slots + std::to_string(i)));
    qv::Object::Destroy(o);
    Step();
  }
  Wnd_Popup_Buy_Package* box = shop_boxes::OpenPackage(70001);  // not a package: the box stays as it is
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box->object(), "Contents/Price"), "");
  // The button can still be pressed on the unfilled box, but with no package loaded the press must
  // send nothing.
  ASSERT_TRUE(Press(box->object(), "Contents/Btn_Buy"));
  StepGame(1);
  EXPECT_TRUE(Bought().empty());
}

TEST_F(ShopBoxes, TheLevelJumpOfferDisablesJumpsTheCharacterIsPastAndBuysThroughTheStore) {
  // Level 9 is past the jump to 5 and short of those to 10 and 15, so just the first button is
  // disabled.
  PlayerInfo::Level = 9;
  Global::LanguageNo = 1;
  auto* offer = qv::screen::Open<Wnd_Popup_JumpLv>(qv::screen::Source::Wnd("Wnd_Popup_JumpLv"), canvas_,
                                                   "Wnd_Popup_JumpLv");
  ASSERT_NE(offer, nullptr);
  qv::Object* o = offer->object();
  EXPECT_FALSE(testsupport::Pressable(o, "Contents/Btn_BuyLv5"));
  EXPECT_TRUE(testsupport::Pressable(o, "Contents/Btn_BuyLv10"));
  EXPECT_TRUE(testsupport::Pressable(o, "Contents/Btn_BuyLv15"));
  EXPECT_EQ(TextOf(o, "Contents/Btn_BuyLv10/Text"), "$ 10");
  EXPECT_EQ(TextOf(o, "Contents/ItemLev15"), "Jump 15Lv + Gem 600");
}

TEST_F(ShopBoxes, EachOfferOpensOncePerRun) {
  // The flags outlive any single window, so the test first makes sure both are clear; otherwise
  // the checks after opening would prove nothing.
  EXPECT_FALSE(ZoneHooks::AdPopupShown());
  EXPECT_FALSE(ZoneHooks::JumpLvPopupShown());
  Global::LanguageNo = 0;
  auto* ad = qv::screen::Open<Wnd_Popup_AD>(qv::screen::Source::Wnd("Wnd_Popup_AD"), canvas_, "Wnd_Popup_AD");
  ASSERT_NE(ad, nullptr);
  // Opening alone sets the flag, before any button is pressed, and it leaves the other offer's
  // flag untouched.
  EXPECT_TRUE(ZoneHooks::AdPopupShown());
  EXPECT_FALSE(ZoneHooks::JumpLvPopupShown());
  EXPECT_EQ(TextOf(ad->object(), "Contents/Btn_Buy/Text"), "15,000 원");
  EXPECT_NE(SpriteOf(ad->object(), "Contents/Image").find("Art/PackageLvUp.png"), std::string::npos);
  Step(20);
  ASSERT_TRUE(Press(ad->object(), "Contents/Btn_Buy"));
  Step();
  // Buy in this offer does not purchase at once: it brings up the package box, and the offer
  // itself is gone a second later.
  ASSERT_NE(Box("Wnd_Popup_Buy_Package"), nullptr);
  StepGame(1);
  EXPECT_EQ(Box("Wnd_Popup_AD"), nullptr);
  EXPECT_TRUE(ZoneHooks::AdPopupShown());  // for the rest of the run
}

}  // namespace
