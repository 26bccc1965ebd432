/*
 * Presses the main menu's two consumable slots, the healing potion and the energy pack, and checks
 * their texts, effects and requests. A potion press lowers the shown count at once and sends
 * "itemuse"; a later count from the server replaces that guess. An energy pack press turns on a
 * global flag and sends "energypack", and the server's answer arrives through AZ_SetState. Both
 * slots must be filled through their set calls first, since an empty slot leads to the shop
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/input.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "hud/ui_slots.h"
#include "hud_fixture.h"
#include "settings/auto_options.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

constexpr int kPotion = 300110010;

// The root must not be null. A missing child or CanvasGroup gives -1, which no check here expects.
float Alpha(qv::Object* root, const std::string& path) {
  qv::Object* o = root->FindChild(path);
  auto* g = o ? o->GetComponent<qv::CanvasGroup>() : nullptr;
  return g ? g->alpha() : -1;
}

class SlotsTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    menu = Group("MainMenu");
    potion = menu->FindChild("Potion")->GetComponent<UI_HealingPotion>();
    pack = menu->FindChild("EnergyPack")->GetComponent<UI_EnergyPack>();
    Step();
  }
  qv::Object* menu = nullptr;
  UI_HealingPotion* potion = nullptr;
  UI_EnergyPack* pack = nullptr;
};

TEST_F(SlotsTest, APotionPressShowsOneLessUsesItAndRunsTheRing) {
  potion->AZ_SetPotion("p1", kPotion, 12);
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x12");
  ASSERT_TRUE(testsupport::Press(menu, "Potion/Btn_Slot"));
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x11");
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"itemuse"});
  EXPECT_EQ(net->Sent("itemuse")[0]["data"]["keyId"], "p1");
  // The expected ring follows the item table: with no cool time there is no ring, and the repeated
  // press below is skipped.
  const float cool = TableInfo::Item()->Item(kPotion)->cooltime;
  EXPECT_EQ(Shown(menu, "Potion/Black"), cool > 0);
  EXPECT_TRUE(TriggerSet(menu, "Potion/FX_Light", "Potion"));
  // A press during the ring is ignored at the button.
  if (cool > 0) {
    testsupport::Press(menu, "Potion/Btn_Slot");
    EXPECT_EQ(net->Sent("itemuse").size(), 1u);
  }
  // The server's count replaces the guess; other keys change nothing; the count never goes below 0.
  potion->AZ_HPUpdateItem("other", kPotion, 3);
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x11");
  // Sent by name as JSON, while the line before calls the method directly, so both ways in are
  // covered.
  menu->FindChild("Potion")->SendMessage(
      "AZ_HPUpdateItem", qv::ShareJson(Json{{"ItemKeyID", "p1"}, {"ItemID", kPotion}, {"ItemCount", 0}}));
  EXPECT_EQ(potion->m_PotionCount, 0);
  // Calls the handler itself, past the button, so the stop at 0 is the slot's own.
  potion->AZ_OnClick_Potion();
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x0");
  potion->AZ_HPPotionRemove("p1");
  EXPECT_EQ(potion->m_PotionID, 0);
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "");
}

TEST_F(SlotsTest, WithTheLinkDownAPressChangesNothingOnEitherSlot) {
  potion->AZ_SetPotion("p1", kPotion, 10);
  pack->AZ_SetEnergyPack("e1", 620000000, 5);
  // Remembered instead of assumed to be 0, because the check is that the press does not change it.
  const float packShade = Alpha(menu, "EnergyPack/FX_Using");
  net->SetLinkDown(true);
  struct Case {
    const char* name;
    const char* press;
    const char* request;
  } cases[] = {
      {"potion", "Potion/Btn_Slot", "itemuse"},
      {"energy pack", "EnergyPack/Btn_Slot", "energypack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net->ClearSent();
    ASSERT_TRUE(testsupport::Press(menu, c.press));
    Step();
    // With the link down the request is still recorded as tried. What must not follow is the
    // guess: no lower count, no ring, no flag.
    EXPECT_EQ(net->Sent(c.request).size(), 1u) << "the request was tried";
  }
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x10");
  EXPECT_EQ(potion->m_PotionCount, 10);
  EXPECT_FALSE(Shown(menu, "Potion/Black"));
  EXPECT_FALSE(TriggerSet(menu, "Potion/FX_Light", "Potion"));
  EXPECT_FALSE(Global::IsEnergyPackOn);
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), packShade);
  // The link back: the same press shows one less.
  net->SetLinkDown(false);
  // This press counting, from 10 to 9, also shows that the failed one left no ring running to
  // swallow it.
  ASSERT_TRUE(testsupport::Press(menu, "Potion/Btn_Slot"));
  EXPECT_EQ(TextOf(menu, "Potion/Btn_Slot/ItemCount"), "x9");
}

TEST_F(SlotsTest, ADeadCharacterDrinksNothing) {
  MakeCharacter();
  me.alive = false;
  potion->AZ_SetPotion("p1", kPotion, 2);
  // The handler is called directly, so the refusal comes from the slot and not from its button.
  potion->AZ_OnClick_Potion();
  EXPECT_TRUE(SentTypes().empty());
  EXPECT_EQ(potion->m_PotionCount, 2);
}

TEST_F(SlotsTest, EmptySlotsOpenTheShopAtItsSeventhTabOrPostTheNoticeWithoutIt) {
  potion->AZ_OnClick_Potion();
  // The shop window is looked up only after a frame has passed since the press.
  Step();
  qv::Object* shop = canvas_->FindChild("Wnd_Shop");
  ASSERT_NE(shop, nullptr);
  qv::Object* tab = shop->FindChild("Shop/Menu_Tab/Btn_Tab_Menu_7");
  ASSERT_NE(tab, nullptr);
  EXPECT_TRUE(tab->GetComponent<qv::Toggle>()->isOn());
  EXPECT_TRUE(Notices().empty());
  // Pressed with the shop already open; an empty pack slot must not send a request either.
  pack->AZ_OnClick();
  EXPECT_TRUE(SentTypes().empty());
}

TEST_F(SlotsTest, TheEnergyPackSwitchesAndTheServerSettlesIt) {
  pack->AZ_SetEnergyPack("e1", 620000000, 5);
  EXPECT_EQ(TextOf(menu, "EnergyPack/ItemCount"), "x5");
  EXPECT_TRUE(SentTypes().empty());  // no automatic option
  // The flag and the effect change right away, before any answer from the server.
  pack->AZ_OnClick();
  EXPECT_TRUE(Global::IsEnergyPackOn);
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), 1);
  ASSERT_EQ(net->Sent("energypack").size(), 1u);
  EXPECT_EQ(net->Sent("energypack")[0]["data"]["on"], true);
  // The server says off: hidden 0.5 s later.
  pack->AZ_SetState(false);
  StepGame(0.4);
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), 1);
  // An "on" within the half second cancels the pending hide.
  pack->AZ_SetState(true);
  // The pending hide was due 0.1 s from here, so 0.5 s goes well past it and shows that it was
  // cancelled.
  StepGame(0.5);
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), 1);
  pack->AZ_SetState(false);
  StepGame(0.6);
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), 0);
  // Removing the pack hides the effect and leaves the state to the server.
  pack->AZ_SetState(true);
  pack->AZ_RemoveItem("e1");
  EXPECT_FLOAT_EQ(Alpha(menu, "EnergyPack/FX_Using"), 0);
  EXPECT_TRUE(Global::IsEnergyPackOn);
  // The slot itself asks nothing for a pack put on, whatever the automatic option.
  AutoOptions::EnergyPackAuto = true;
  net->ClearSent();
  pack->AZ_SetEnergyPack("e2", 620000000, 1);
  EXPECT_TRUE(net->Sent("energypack").empty());
}

}  // namespace
