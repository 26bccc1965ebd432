// The card draw: the cards a draw lays out, turning by touch and all at once, the once-more
// price rule, the purchase notice, and the in-game screen's pointer input while the scene is up;
// the flat reveal's cards turned one by one and its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"
#include "items/draw/ui_draw_card.h"
#include "items/draw/ui_gacha.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

constexpr int kShop = 70009;  // ten premium draws for 2,700 gems
// Full path from the scene's root, for Object::Find and the input calls. Paths given to Shown and
// TextOf start below Draw_card and leave that part out.
constexpr const char* kTen = "Draw_card/Canvas/Card_10/";

// Builds the server's reply to a draw. Keys run g0, g1 and so on, so card k holds key g(k-1). The
// three erased fields make the items shorter than an inventory item, and the scene must cope
// without them.
Json Draw(int cards, int grade = 3) {
  Json items = Json::array();
  for (int i = 0; i < cards; ++i) {
    Json item = Wire("g" + std::to_string(i), 101000010, 1, 40, 1, grade);
    item.erase("intension");
    item.erase("lock");
    item.erase("options");
    items.push_back(item);
  }
  return {{"result", true}, {"items", items}, {"shopId", kShop}};
}

class DrawCard : public ItemsTest {
 protected:
  // The cards are set before the first frame runs. A draw without cards takes the scene down in
  // that frame, so the scene is looked up again by name and null is returned instead of a pointer
  // to a destroyed component.
  UI_DrawCard* Open(const Json& reply) {
    qv::Object* scene =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Draw_card"), nullptr, "Draw_card");
    UI_DrawCard* draw = scene ? scene->GetComponent<UI_DrawCard>() : nullptr;
    if (draw) draw->SetItems(qv::ShareJson(reply));
    Step();
    return qv::Object::Find("Draw_card") ? draw : nullptr;
  }
  // Names are padded to two digits: 3 gives Card_03, 10 gives Card_10.
  static std::string CardName(int k) { return (k < 10 ? "Card_0" : "Card_") + std::to_string(k); }
  static std::string Card(int k) { return std::string(kTen) + CardName(k); }
  // Hidden or shown: the button's own state.
  static bool Usable(const UI_DrawCard* draw, const char* path) {
    qv::Object* o = draw->object()->FindChild(path);
    auto* b = o ? o->GetComponent<qv::Button>() : nullptr;
    return b && b->interactable();
  }
  // Asks whether the in-game canvas lets pointer presses through. The scene blocks it for as long
  // as it exists.
  static bool ScreenTakesPointer() {
    return qv::GraphicRaycaster::AllowsPointer(qv::Object::Find("Canvas_InGame"));
  }
};

TEST_F(DrawCard, TheDrawLaysOutItsCards) {
  struct Case {
    const char* what;
    int cards;
    int grade;
    bool single;
    int shown;  // cards of the ten-card group shown
    bool gold;
    std::size_t warnings;
  };
  // Grades 4 and 5 stand on the two sides of the gold frame: up to 4 the card is silver, from 5 on
  // gold. Twelve cards go past the group's ten places, so ten are shown and one warning is logged.
  const Case cases[] = {
      {"one card of grade 4", 1, 4, true, 0, false, 0}, {"one card of grade 5", 1, 5, true, 0, true, 0},
      {"three cards", 3, 2, false, 3, false, 0},        {"ten cards", 10, 6, false, 10, true, 0},
      {"twelve cards", 12, 1, false, 10, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The warnings are counted per case, so the log starts empty each time.
    qv::Log::Clear();
    UI_DrawCard* draw = Open(Draw(c.cards, c.grade));
    ASSERT_NE(draw, nullptr);
    qv::Object* root = draw->object();
    EXPECT_EQ(draw->m_CardCount, std::min(c.cards, 10));
    EXPECT_EQ(draw->m_ShopId, kShop);
    EXPECT_EQ(Shown(root, "Canvas/Card_1"), c.single);
    EXPECT_EQ(Shown(root, "Canvas/Card_10"), !c.single);
    // A single card has a group of its own. Both groups call their first card Card_01, so the path
    // has to name the group.
    const std::string first = c.single ? "Canvas/Card_1/Card_01" : "Canvas/Card_10/Card_01";
    EXPECT_EQ(Shown(root, first + "/Card_Gold"), c.gold);
    EXPECT_EQ(Shown(root, first + "/Card_Silver"), !c.gold);
    EXPECT_EQ(TextOf(root, first + "/UI/InvenItem/ItemName"), "Training Greatsword");
    int shown = 0;
    for (int k = 1; k <= 10; ++k) shown += Shown(root, "Canvas/Card_10/" + CardName(k)) ? 1 : 0;
    // For a single card the ten-card group is hidden as a whole, so the count of its children is
    // left out.
    EXPECT_EQ(c.single ? 0 : shown, c.shown);
    EXPECT_TRUE(Shown(root, "Canvas/One_More/Btn_Confirm"));
    EXPECT_FALSE(Shown(root, "Canvas/One_More/Btn_OneMore"));
    EXPECT_EQ(TextOf(root, "Canvas/One_More/Btn_Confirm/Text"), c.single ? "Confirm" : "Open All");
    // The price is not part of the reply. It is found through the shopId that the reply carries.
    EXPECT_EQ(TextOf(root, "Canvas/One_More/Btn_OneMore/Array/Price"), "2,700");
    EXPECT_EQ(qv::Log::Count("cards drawn", qv::LogLevel::Warning), c.warnings);
    EXPECT_FALSE(ScreenTakesPointer()) << "the scene has the pointer";
    // Ends the scene without going through OnOK, so the pointer must be given back by the
    // destruction itself.
    qv::Object::Destroy(root);
    Step();
    EXPECT_TRUE(ScreenTakesPointer()) << "the pointer comes back however the scene ends";
  }
  // A draw without cards is no scene.
  qv::Log::Clear();
  EXPECT_EQ(Open(Draw(0)), nullptr);
  EXPECT_EQ(qv::Log::Count("no cards", qv::LogLevel::Warning), 1u);
  EXPECT_TRUE(ScreenTakesPointer());
}

TEST_F(DrawCard, TouchingTurnsEachCardOnceThenConfirmOrOnceMore) {
  // Exactly twice the price of 2,700, the lowest balance that allows another draw. The next test
  // has one gem less.
  PlayerInfo::Gem = 5400;
  UI_DrawCard* draw = Open(Draw(10));
  ASSERT_NE(draw, nullptr);
  for (int k = 1; k <= 10; ++k) {
    qv::Input::Tap(Card(k));
    Step();
    EXPECT_EQ(draw->m_FlipCount, k);
    // The closing button appears with the tenth card and not before.
    EXPECT_EQ(Shown(draw->object(), "Canvas/One_More/Btn_OK"), k == 10);
  }
  EXPECT_FALSE(Shown(draw->object(), "Canvas/One_More/Btn_Confirm"));
  EXPECT_TRUE(Shown(draw->object(), "Canvas/One_More/Btn_OneMore"));
  EXPECT_TRUE(Usable(draw, "Canvas/One_More/Btn_OneMore")) << "5,400 gems pay 2,700 twice";
  // A turned card has no collider any more: touching it again turns nothing.
  qv::Input::Tap(Card(3));
  Step();
  EXPECT_EQ(draw->m_FlipCount, 10);
  // The last tap must also be reported as having hit nothing. An unchanged count alone could mean
  // a touch that was taken and ignored.
  EXPECT_FALSE(qv::Input::TakeResults().back().ok);

  draw->OnOnceMore();
  const auto sent = net->Sent("invenshop");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["data"], (Json{{"id", kShop}, {"count", 1}}));

  // Confirming does two things: it removes the scene, and it puts the purchase notice on the
  // in-game canvas.
  draw->OnOK();
  Step();
  EXPECT_EQ(qv::Object::Find("Draw_card"), nullptr);
  EXPECT_EQ(TextOf(canvas_, "Popup_Purchase_Notify/Text"), "Premium Draw x10 purchased");
  EXPECT_TRUE(ScreenTakesPointer());
}

TEST_F(DrawCard, TurningAllShowsTheEndAtOnceAndOnceMoreNeedsThePriceLeftOver) {
  // One gem short of twice 2,700. The draw alone could be paid, but the rule asks for the price to
  // be left over as well.
  PlayerInfo::Gem = 5399;
  UI_DrawCard* draw = Open(Draw(10));
  ASSERT_NE(draw, nullptr);
  // The in-game screen takes no pointer press meanwhile.
  int clicks = 0;
  // A button on the in-game canvas with a click counter, to show that a press is kept from it
  // while the scene is up and reaches it afterwards.
  qv::Object* button = qv::Object::Create("Btn_Behind", canvas_);
  button->AddComponent<qv::Button>()->onClick.AddListener([&] { ++clicks; });
  EXPECT_FALSE(qv::Input::TapNow("Canvas_InGame/Btn_Behind").ok);
  EXPECT_EQ(clicks, 0);

  draw->OnShowAll();
  // Turning all at once does not count as touches, so the end of the scene cannot be waiting for
  // the count to reach ten.
  EXPECT_EQ(draw->m_FlipCount, 0);
  EXPECT_FALSE(Usable(draw, "Canvas/One_More/Btn_Confirm"));
  EXPECT_FALSE(Shown(draw->object(), "Canvas/One_More/Btn_Confirm"));
  EXPECT_TRUE(Shown(draw->object(), "Canvas/One_More/Btn_OK"));
  EXPECT_TRUE(Shown(draw->object(), "Canvas/One_More/Btn_OneMore"));
  EXPECT_FALSE(Usable(draw, "Canvas/One_More/Btn_OneMore")) << "5,399 gems leave less than the price";
  for (int k = 1; k <= 10; ++k) {
    qv::Object* card = qv::Object::Find(Card(k));
    ASSERT_NE(card, nullptr);
    // With its collider off a card can no longer be touched, so a late tap cannot turn it a second
    // time.
    EXPECT_FALSE(card->GetComponent<qv::BoxCollider>()->enabled()) << k;
  }
  // A second draw replaces the scene: the first one's end gives the pointer back too.
  qv::Object::Destroy(draw->object());
  Step();
  EXPECT_TRUE(qv::Input::TapNow("Canvas_InGame/Btn_Behind").ok);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DrawCard, TwoPressesOfOnceMoreSendOnePaidDrawUntilItsAnswer) {
  // Three times the price, well above the 5,400 needed, so the balance cannot be what stops the
  // later taps.
  PlayerInfo::Gem = 8100;
  UI_DrawCard* draw = Open(Draw(10));
  ASSERT_NE(draw, nullptr);
  draw->OnShowAll();
  Step();
  const std::string once = "Draw_card/Canvas/One_More/Btn_OneMore";
  ASSERT_TRUE(Usable(draw, "Canvas/One_More/Btn_OneMore"));
  // Two fingers in one frame, then a third tap while the answer is still out.
  EXPECT_TRUE(qv::Input::TapNow(once).ok);
  // No frame runs between this tap and the one before, so the lock must be set by the press itself
  // and not on the next update.
  qv::Input::TapNow(once);
  Step(3);
  qv::Input::TapNow(once);
  Step();
  EXPECT_EQ(net->Sent("invenshop").size(), 1u) << "one paid draw until its answer";
  // The refusal answers it: the next press asks again.
  net->Deliver("invenshop", {{"result", false}, {"error", "NotEnoughGem"}});
  Step();
  ASSERT_NE(qv::Object::Find("Draw_card"), nullptr) << "a refusal leaves the cards as they are";
  // The refusal has to release the lock, or the button would stay dead for as long as the scene is
  // open.
  EXPECT_TRUE(qv::Input::TapNow(once).ok);
  Step();
  EXPECT_EQ(net->Sent("invenshop").size(), 2u);
}

// The flat reveal has no shipped template: three cards named as the reveal looks them up, each
// with its hidden face and an item slot.
TEST_F(DrawCard, TheFlatRevealTurnsEachCardOnceAndEndsTwoSecondsAfterTheLast) {
  qv::Object* root = qv::Object::Create("Gacha", canvas_);
  auto* gacha = root->AddComponent<UI_Gacha>();
  // The count before any draw is given.
  EXPECT_EQ(gacha->m_CardCount, 1);
  for (int k = 1; k <= 3; ++k) {
    qv::Object* card = qv::Object::Create("Card_Back_" + std::to_string(k), root);
    card->AddComponent<qv::Button>();
    // Both the hidden face and the slot start inactive, so seeing them later proves that the card
    // was turned.
    qv::Object::Create("In", card)->SetActive(false);
    qv::Object* slot =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Btn_InvenItem"), card, "Btn_InvenItem");
    ASSERT_NE(slot, nullptr);
    slot->SetActive(false);
  }
  Step();
  gacha->SetItems(qv::ShareJson(Draw(3)));
  EXPECT_EQ(gacha->m_CardCount, 3);
  auto slotOf = [&](int k) {
    return root->FindChild("Card_Back_" + std::to_string(k) + "/Btn_InvenItem")->GetComponent<UI_ItemInven>();
  };
  ASSERT_NE(slotOf(2)->m_MyItemInfo, nullptr);
  // Cards count from 1 and items from 0: card 2 holds the second item, g1.
  EXPECT_EQ(slotOf(2)->m_MyItemInfo->keyId, "g1");

  // Card 2 turns once; numbers outside the draw change nothing.
  for (int index : {2, 2, 0, 4, -1}) gacha->OnClickCard(index);
  Step();
  // Five clicks, one turn: the repeat on card 2 and the numbers 0, 4 and -1 are all left out of
  // the count.
  EXPECT_EQ(gacha->m_FlipCount, 1);
  qv::Object* card = root->FindChild("Card_Back_2");
  EXPECT_EQ(card->GetComponent<qv::Button>(), nullptr) << "the card loses its button";
  EXPECT_TRUE(Shown(card, "In"));
  EXPECT_TRUE(Shown(card, "Btn_InvenItem"));
  auto* slotButton = card->FindChild("Btn_InvenItem")->GetComponent<qv::Button>();
  ASSERT_NE(slotButton, nullptr);
  // The item on a turned card is there to be looked at. Its slot must not react to taps as it
  // would in the inventory.
  EXPECT_FALSE(slotButton->interactable());
  EXPECT_FALSE(Shown(root, "Card_Back_1/In"));

  gacha->OnClickCard(1);
  gacha->OnClickCard(3);
  EXPECT_EQ(gacha->m_FlipCount, 3);
  // 1.5 seconds is short of the two-second wait, and the further 1.0 below takes it to 2.5.
  StepGame(1.5f);
  EXPECT_NE(qv::Object::Find("Canvas_InGame/Gacha"), nullptr) << "it stays a while after the last card";
  StepGame(1.0f);
  EXPECT_EQ(qv::Object::Find("Canvas_InGame/Gacha"), nullptr);

  // Past ten cards the first ten, one warning.
  qv::Object* other = qv::Object::Create("Gacha", canvas_);
  // No Card_Back_ children are made for this one, so SetItems must also get by when it finds no
  // card to fill.
  auto* many = other->AddComponent<UI_Gacha>();
  qv::Log::Clear();
  many->SetItems(qv::ShareJson(Draw(12)));
  EXPECT_EQ(many->m_CardCount, 10);
  EXPECT_EQ(qv::Log::Count("cards drawn", qv::LogLevel::Warning), 1u);
}

}  // namespace
