// The answers to buying and selling: what each stores and announces, the refusals' forms, and the
// card draw that follows a draw bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "items_fixture.h"
#include "net/client_socket.h"
#include "screen/chat_lines.h"
#include "support/test_main.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

// A good "invenshop" answer for the entry.
Json Bought(int shopId, int support = 0) {
  // The amounts all differ, so a handler that mixed up two fields would fail the checks. Gold is
  // 5,000,000,000, above what 32 bits hold, so a narrowing to int on the way to PlayerInfo would
  // show as well.
  return {{"result", true},         {"shopId", shopId},          {"characterGold", 5000000000LL},
          {"characterBindGold", 7}, {"characterGem", 40},        {"characterBindGem", 3},
          {"characterTrinium", 9},  {"characterBindTrinium", 1}, {"supportPoint", support},
          {"mileage", 11},          {"battlepoint", 12},         {"explorepoint", 13}};
}

// Builds a good "gacha" answer with the given number of cards. The two free draws carry different
// counts, 1 for basic and 2 for advance, so the tests can tell which one landed in freeGacha[0]
// and which in freeGacha[1].
Json Draw(int cards, std::string basicTime = "2026-12-29 10:00:00") {
  Json items = Json::array();
  // Cards differ by their first argument alone, c0, c1 and so on; all of them use item 101000010.
  for (int i = 0; i < cards; ++i) items.push_back(Wire("c" + std::to_string(i), 101000010));
  return {{"result", true},
          {"items", items},
          {"shopId", 70007},
          {"freeGacha",
           {{"basic", {{"time", basicTime}, {"count", 1}}},
            {"advance", {{"time", "2026-12-28 09:00:00"}, {"count", 2}}}}}};
}

// Each test delivers an answer through net and then reads three places: the PlayerInfo statics,
// the journal of calls the probes recorded, and the objects standing under the canvas or at the
// root of the world.
class ShopHandlers : public ItemsTest {
 protected:
  // The base set-up runs first because the objects below hang under canvas_. The journal is
  // cleared last, so whatever it holds later comes from the test and not from building the scene.
  void SetUp() override {
    ItemsTest::SetUp();
    // The chat sits above the items: its record takes the system lines through the screen's hook.
    qv::screen::SetSystemChatLineHook(
        [](const std::string& line) { CallProbe::Journal().push_back("system chat line " + line); });
    // The probe writes a call to the journal as "Wnd_Shop.AZ_SetMileage", the form the expected
    // lists below use.
    shop = Window("Wnd_Shop", {"AZ_SetMileage"});
    qv::Object* support = qv::Object::Create("Btn_Support", canvas_);
    qv::Object::Create("Support_Off", support);
    qv::Object* on = qv::Object::Create("Support_On", support);
    qv::Object::Create("Count", on)->AddComponent<qv::Text>();
    loading = qv::Object::Create("FX_Loading", canvas_);
    // Starts hidden, so finding it active after a draw's answer proves that the handler switched
    // it on.
    loading->SetActive(false);
    CallProbe::Journal().clear();
  }
  // Looks at direct children of the canvas only, which is where the purchase notice is expected.
  int Toasts() const {
    int n = 0;
    for (qv::Object* c : canvas_->children())
      if (c->name() == "Popup_Purchase_Notify") ++n;
    return n;
  }
  // The card screen is a root object and not a child of the canvas, so the roots are searched. One
  // already marked destroyed does not count as open.
  static int Screens() {
    int n = 0;
    for (qv::Object* root : qv::World::Current()->Roots())
      if (root->name() == "Draw_card" && !root->destroyed()) ++n;
    return n;
  }

  CallProbe* shop = nullptr;
  qv::Object* loading = nullptr;
};

// Runs one answer per row against a freshly built scene and compares the gold stored, the calls
// made and the notices shown.
TEST_F(ShopHandlers, AGoodAnswerStoresItsAmountsAndAnnouncesThePurchase) {
  // The name is read from the item table, so the expected chat line follows the table's text
  // instead of repeating it.
  const std::string potionName = Texts::Of(TableInfo::Item()->Item(300110010)->name);
  struct Case {
    const char* key;
    Json data;
    std::int64_t gold;
    std::vector<std::string> calls;
    int toasts;
  };
  // Text after a space in a key only labels the row. The two "invenshop" rows make the same calls
  // and differ in the notice: 70001 shows one, while the draw 70007 shows none.
  const Case cases[] = {
      {"itembuy",
       {{"result", true}, {"itemId", 300110010}, {"characterGold", 900}, {"characterBindGold", 4}},
       900,
       {"Wnd_MyGoods.AZ_SetGoodsInfo", "system chat line " + qv::Format(Texts::Get(72126), {potionName}),
        "QuestSystem.AZ_QuestProgressCheck " +
            Json({{"progresscondition", "ItemBuy"}, {"TargetID", 0}, {"SubTargetID", 0}, {"Count", 1}})
                .dump()},
       1},
      {"itembuy refused", {{"result", false}, {"itemId", 300110010}}, 0, {}, 0},
      {"itemsell", {{"result", true}, {"characterGold", 800}}, 800, {"Wnd_MyGoods.AZ_SetGoodsInfo"}, 0},
      {"massitemsell", {{"result", true}, {"characterGold", 700}}, 700, {"Wnd_MyGoods.AZ_SetGoodsInfo"}, 0},
      {"invenshop",
       Bought(70001),
       5000000000LL,
       {"PlayerInfo.AZ_SetPlayerInfo", "Wnd_MyGoods.AZ_SetGoodsInfo", "Wnd_Shop.AZ_SetMileage",
        "QuestSystem.AZ_QuestProgressCheck " +
            Json({{"progresscondition", "SummonEquip"}, {"TargetID", 0}, {"SubTargetID", 0}, {"Count", 1}})
                .dump()},
       1},
      {"invenshop of a draw",
       Bought(70007),
       5000000000LL,
       {"PlayerInfo.AZ_SetPlayerInfo", "Wnd_MyGoods.AZ_SetGoodsInfo", "Wnd_Shop.AZ_SetMileage",
        "QuestSystem.AZ_QuestProgressCheck " +
            Json({{"progresscondition", "SummonEquip"}, {"TargetID", 0}, {"SubTargetID", 0}, {"Count", 1}})
                .dump()},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The scene is taken down and built again for each row, since notices and journal entries left
    // by the row before would be counted in this one.
    testsupport::FreshStart();
    TearDown();
    SetUp();
    // Zeroed so that the refused row proves something: its expected 0 means the answer stored no
    // gold.
    PlayerInfo::Gold = 0;
    // Cuts the label off: "itembuy refused" has its space at 7 and gives "itembuy". "itemsell" has
    // none, so find returns npos and substr keeps the whole word.
    const std::string key = std::string(c.key).substr(0, std::string(c.key).find(' '));
    // Only the single sale gets an open detail window, which its answer must close; the check
    // after delivery expects it gone.
    qv::Object* detail =
        key == "itemsell" ? qv::Object::Create("Wnd_ItemDetail_Inventory", canvas_) : nullptr;
    net->Deliver(key, c.data);
    EXPECT_EQ(PlayerInfo::Gold, c.gold);
    // Comparing whole vectors checks the order of the calls too, and fails on an extra call as
    // much as on a missing one.
    EXPECT_EQ(CallProbe::Journal(), c.calls);
    EXPECT_EQ(Toasts(), c.toasts);
    if (detail) {
      EXPECT_EQ(canvas_->FindChild("Wnd_ItemDetail_Inventory"), nullptr);
    }
  }
}

TEST_F(ShopHandlers, AnInventoryShopPurchaseStoresAllTenAmountsAndTheSupportButton) {
  // Zero shows the button's Off face and anything above it the On face with the count. 1200 is
  // there for the digit grouping, "1,200". The answers follow one another in the same scene, so
  // the faces must also switch back and forth.
  for (int support : {0, 3, 1200}) {
    SCOPED_TRACE(support);
    net->Deliver("invenshop", Bought(70001, support));
    EXPECT_EQ(PlayerInfo::Gold, 5000000000LL);
    EXPECT_EQ(PlayerInfo::BindGold, 7);
    EXPECT_EQ(PlayerInfo::Gem, 40);
    EXPECT_EQ(PlayerInfo::BindGem, 3);
    EXPECT_EQ(PlayerInfo::Trinium, 9);
    EXPECT_EQ(PlayerInfo::BindTrinium, 1);
    EXPECT_EQ(PlayerInfo::SupportPoint, support);
    EXPECT_EQ(PlayerInfo::Mileage, 11);
    EXPECT_EQ(PlayerInfo::BattlePoint, 12);
    EXPECT_EQ(PlayerInfo::ExplorePoint, 13);
    EXPECT_EQ(Shown(canvas_, "Btn_Support/Support_Off"), support == 0);
    EXPECT_EQ(Shown(canvas_, "Btn_Support/Support_On"), support > 0);
    if (support > 0) {
      EXPECT_EQ(TextOf(canvas_, "Btn_Support/Support_On/Count"), support == 3 ? "3" : "1,200");
    }
  }
  // One of the ten missing: the answer is skipped whole, with one warning.
  Json partial = Bought(70001);
  // The gem amount is changed together with the removal. Gem staying at 40 then shows that the
  // fields which are present were not stored either; without the change, a half-stored answer
  // would look the same as a skipped one.
  partial.erase("mileage");
  partial["characterGem"] = 1;
  // Cleared so that the single warning counted below must come from this answer.
  qv::Log::Clear();
  net->Deliver("invenshop", partial);
  EXPECT_EQ(PlayerInfo::Gem, 40);
  EXPECT_EQ(qv::Log::Count("mileage", qv::LogLevel::Warning), 1u);
}

TEST_F(ShopHandlers, ADrawShowsItsCardsAfterTheLoadAndStoresTheFreeDraws) {
  struct Case {
    const char* name;
    int cards;
    const char* basicTime;
  };
  for (const Case& c : {Case{"one card", 1, "2026-12-29 10:00:00"}, Case{"ten cards", 10, "not a time"}}) {
    SCOPED_TRACE(c.name);
    // The loading effect and the free draws are checked straight after delivery, before a frame is
    // stepped: they do not wait for the card screen to load.
    net->Deliver("gacha", Draw(c.cards, c.basicTime));
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(PlayerInfo::freeGacha[0].count, 1);
    EXPECT_EQ(PlayerInfo::freeGacha[1].count, 2);
    // A time that cannot be read is stored as a default DateTime, and the counts in the same
    // answer are still taken over.
    if (std::string(c.basicTime) == "not a time") {
      EXPECT_EQ(PlayerInfo::freeGacha[0].time, qv::DateTime{});
    }
    ASSERT_TRUE(StepUntil([] { return Screens() == 1; }, 3));
    EXPECT_FALSE(loading->activeSelf());
    qv::Object* screen = qv::Object::Find("Draw_card");
    // With no parent, the screen stands beside the canvas and not inside it.
    EXPECT_EQ(screen->parent(), nullptr);
  }
}

TEST_F(ShopHandlers, ARefusedDrawClosesTheOpenCardsAndOpensNone) {
  net->Deliver("gacha", Draw(1));
  // The cards must be open first, or the zero at the end would hold without the refusal closing
  // anything.
  ASSERT_TRUE(StepUntil([] { return Screens() == 1; }, 3));
  net->Deliver("gacha", {{"result", false}});
  Settle(0.2);
  EXPECT_EQ(Screens(), 0);
}

TEST_F(ShopHandlers, TheCardDrawAsksAgainAfterARefusedLoadAndANewDrawStopsOneStillLoading) {
  // Another load takes every frame's one start for a while: the draw keeps asking and shows its
  // cards once a frame is free.
  net->Queue("gacha", Draw(1));
  // Five frames in a row lose their start to the other load, so the draw has to survive several
  // refusals and not just one.
  for (int i = 0; i < 5; ++i) {
    bool refused = false;
    world->Step(kFrame);
    Global::LoadPrefabAsync("ui", "Prefab/Wnd/Popup_Message", refused);
  }
  EXPECT_EQ(Screens(), 0);
  ASSERT_TRUE(StepUntil([] { return Screens() == 1; }, 3));
  // Two draws in a row: the second stops the first while it loads, so one screen shows.
  net->Queue("gacha", Draw(1));
  net->Queue("gacha", Draw(10));
  Step();
  // Accepts one or more, so a second screen does not end the wait in a timeout. The extra 0.3
  // seconds then give a first draw that was not stopped time to appear and fail the exact count.
  ASSERT_TRUE(StepUntil([] { return Screens() >= 1; }, 3));
  Settle(0.3);
  EXPECT_EQ(Screens(), 1);
}

// The canvas goes while the load is still under way. The draw must then end without showing its
// cards, although they would stand at the root and not under the canvas.
TEST_F(ShopHandlers, TheCardDrawEndsWhenTheScreenIsGone) {
  net->Deliver("gacha", Draw(1));
  qv::Object::Destroy(canvas_);
  Settle(0.3);
  EXPECT_EQ(Screens(), 0);
}

}  // namespace
