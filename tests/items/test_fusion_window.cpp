// The fusion window: the two items and the price of each mode, the shortages checked in order
// before the confirmation, submit and cancel, the request at the effect's end, and what its end
// gives back to the inventory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/item_card.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// Drives the fusion window from picking two items to the request sent to the server. The fixture
// puts two equal swords in the inventory, reads their prices from the shipped grade table and sets
// the purse to match. Open() places the first item; each test adds the second where it needs it.
// Pressing the fusion button leads either to a shortage message or to the submit box, and
// submitting starts an effect at whose end the request goes out. Steps between these actions let
// boxes appear and windows go.
constexpr int kSword = 101000010;  // weapon of class 1, grade row 1 of the shipped table
// Price colours: kShort when the purse doesn't cover the price, kEnough when it does.
constexpr qv::Color kShort = qv::Color::FromBytes(255, 37, 0, 255);
constexpr qv::Color kEnough = qv::Color::FromBytes(254, 246, 182, 255);

class FusionWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    first = Piece("a", 20);
    second = Piece("b", 20);
    PlayerInfo::Inventory = {first, second};
    // Both pieces have the same id, so this one row prices the fusion whichever is looked at. It
    // is copied into grade for the tests to compare with.
    const ItemGradeInfo* g = item_card::GradeRow(*first);
    ASSERT_NE(g, nullptr);
    grade = *g;
    Afford(true, true, true);
  }
  static MyItemInfoPtr Piece(const std::string& key, int level) {
    MyItemInfoPtr i = Item(key, kSword);
    i->Level = level;
    return i;
  }
  // Sets each currency to exactly its price, or to one below it when the flag is false. At a price
  // of 500, true leaves 500 and false 499, so both sides of the limit are tested. The Bind amounts
  // are zeroed so that they can't make up the missing unit.
  void Afford(bool gold, bool trinium, bool gem) {
    PlayerInfo::Gold = grade.fusionGold - (gold ? 0 : 1);
    PlayerInfo::BindGold = 0;
    PlayerInfo::Trinium = grade.fusionTrinium - (trinium ? 0 : 1);
    PlayerInfo::BindTrinium = 0;
    PlayerInfo::Gem = grade.fusionGem - (gem ? 0 : 1);
    PlayerInfo::BindGem = 0;
  }
  Wnd_Fusion* Open() {
    auto* w = qv::screen::Open<Wnd_Fusion>(qv::screen::Source::Wnd("Wnd_Fusion"), canvas_, "Wnd_Fusion");
    // Only the first item is set here, so tests can look at the window without material before
    // they call AZ_SetFusionItem2.
    if (w) w->AZ_SetFusionItem1(first);
    Step();
    return w;
  }
  // Brings the canvas and the shared state back to the start between the cases of one test. The
  // inner loop removes several objects of the same name, and the step after each Destroy lets it
  // leave the canvas before the next search.
  void CloseAll() {
    for (const char* name : {"Wnd_Fusion", "Wnd_Popup_Confirm", "Wnd_Popup_Submit", "Wnd_ResultItem_Upgrade"})
      while (qv::Object* o = canvas_->FindChild(name)) {
        qv::Object::Destroy(o);
        Step();
      }
    // A static flag, which would otherwise carry over into the next case.
    Global::IsEffectShow = false;
    net->ClearSent();
  }
  std::string ShortageText() const {
    qv::Object* box = canvas_->FindChild("Wnd_Popup_Confirm");
    // No box gives an empty text, which lets the cases without a shortage compare with ""
    // directly.
    return box ? TextOf(box, "Contents/Message") : "";
  }
  ItemGradeInfo grade;
  MyItemInfoPtr first, second;
};

// Gold is checked first in both modes, then the currency of the mode: trinium in normal mode, gems
// in gem mode. A lack of the other mode's currency must not stop the fusion.
TEST_F(FusionWindow, ShortagesStopBeforeTheConfirmationInOrderAndByMode) {
  struct Case {
    const char* name;
    bool gem;
    bool gold, trinium, gems;  // affordable
    const char* shortage;      // nullptr: the confirmation
  };
  const std::vector<Case> cases = {
      {"gold and trinium short: gold first", false, false, false, true, Wnd_Fusion::kNoGold},
      {"trinium short", false, true, false, true, Wnd_Fusion::kNoTrinium},
      {"normal mode ignores the gems", false, true, true, false, nullptr},
      {"gem mode: gems short", true, true, true, false, Wnd_Fusion::kNoGem},
      {"gem mode ignores the trinium", true, true, false, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Afford(c.gold, c.trinium, c.gems);
    Wnd_Fusion* w = Open();
    // The window opens in normal mode, so only the gem cases need to switch.
    if (c.gem) testsupport::SetToggle(w->object(), "Btn_FusionGem", true);
    w->AZ_SetFusionItem2(second);
    ASSERT_TRUE(Press(w->object(), "Btn_Fusion"));
    Step();
    EXPECT_EQ(ShortageText(), c.shortage ? c.shortage : "");
    // The submit box may appear only when nothing is short; a shortage message and a confirmation
    // never belong together.
    EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit") != nullptr, c.shortage == nullptr);
    CloseAll();
  }
}

TEST_F(FusionWindow, TheModeRedrawsTheSecondCurrencyAndKeepsTheMaterial) {
  // Trinium is one short while gems suffice, so the two modes must differ in colour as well as in
  // picture and price.
  Afford(true, false, true);
  Wnd_Fusion* w = Open();
  qv::Object* root = w->object();
  w->AZ_SetFusionItem2(second);
  struct Case {
    bool gem;
    std::string picture;
    int price;
    qv::Color colour;
  };
  // Gem mode comes first because the window starts in normal mode, so each toggle is a real
  // change. Both modes draw into the same Icon_Trinium object; its name stays while its picture
  // becomes the gem.
  for (const Case& c : std::vector<Case>{{true, "Icon_Gem", grade.fusionGem, kEnough},
                                         {false, "Icon_Trinium", grade.fusionTrinium, kShort}}) {
    SCOPED_TRACE(c.gem);
    testsupport::SetToggle(root, c.gem ? "Btn_FusionGem" : "Btn_FusionNormal", true);
    EXPECT_EQ(w->m_IsGemFusion, c.gem);
    EXPECT_NE(SpriteOf(root, "Fusion/Icon_Trinium").find(c.picture), std::string::npos);
    EXPECT_EQ(TextOf(root, "Fusion/Icon_Trinium/Gem_Count"), std::to_string(c.price));
    EXPECT_EQ(root->FindChild("Fusion/Icon_Trinium/Gem_Count")->GetComponent<qv::Text>()->color(), c.colour);
    EXPECT_EQ(w->m_FusionItem2, second);
  }
}

TEST_F(FusionWindow, TheMaterialTurnsTheButtonOnAndLevel20ShowsInItsColour) {
  Wnd_Fusion* w = Open();
  qv::Object* root = w->object();
  EXPECT_FALSE(Pressable(root, "Btn_Fusion"));
  EXPECT_EQ(TextOf(root, "Fusion/Slot_InvenItem_2/ItemName"), "");
  w->AZ_SetFusionItem2(second);
  EXPECT_TRUE(Pressable(root, "Btn_Fusion"));
  for (const char* slot : {"Fusion/Slot_InvenItem_1/ItemLevel", "Fusion/Slot_InvenItem_2/ItemLevel"}) {
    EXPECT_EQ(TextOf(root, slot), "Lv.20");
    EXPECT_EQ(root->FindChild(slot)->GetComponent<qv::Text>()->color(), Global::Level20ItemColor);
  }
  // Passing null takes the material out again: the button goes off and the slot returns to its
  // empty icon.
  w->AZ_SetFusionItem2(nullptr);
  EXPECT_FALSE(Pressable(root, "Btn_Fusion"));
  EXPECT_NE(SpriteOf(root, "Fusion/Slot_InvenItem_2/ItemIcon").find("Icon_Empty"), std::string::npos);
}

TEST_F(FusionWindow, CancelLeavesItAsItWasAndSubmitSendsAtTheEffectsEnd) {
  Wnd_Fusion* w = Open();
  // The reference turns null when the window is destroyed, so the test can ask whether it still
  // exists. A raw pointer would be left dangling.
  qv::Ref<qv::Object> root(w->object());
  w->AZ_SetFusionItem2(second);
  ASSERT_TRUE(Press(root.get(), "Btn_Fusion"));
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  box->AZ_OnCancel();
  // Game time passes after the cancel, so an effect started by mistake would show up in the checks
  // below.
  StepGame(1);
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(Pressable(root.get(), "Btn_Fusion"));
  EXPECT_EQ(w->m_FusionItem2, second);

  ASSERT_TRUE(Press(root.get(), "Btn_Fusion"));
  Step();
  canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>()->AZ_OnSubmit();
  Step();
  EXPECT_TRUE(Global::IsEffectShow);
  // While the effect runs, neither the fusion nor the mode can be changed, so the request must
  // match what was confirmed.
  EXPECT_FALSE(Pressable(root.get(), "Btn_Fusion"));
  EXPECT_FALSE(Pressable(root.get(), "Btn_FusionGem"));
  EXPECT_TRUE(net->Sent("itemfusion").empty()) << "not before the effect ends";
  // Long enough for the effect to end; only then is the request sent and the window closed.
  StepGame(3);
  ASSERT_EQ(net->Sent("itemfusion").size(), 1u);
  // The item from Open() is the target and the second one the source that is used up. No mode was
  // toggled, so gemfusion is false.
  EXPECT_EQ(net->Sent("itemfusion")[0]["data"],
            (Json{{"targetItem", "a"}, {"sourceItem", "b"}, {"gemfusion", false}}));
  EXPECT_EQ(root.get(), nullptr);
  EXPECT_FALSE(Global::IsEffectShow);
}

TEST_F(FusionWindow, WithTheLinkDownTheEffectsEndLeavesTheWindowWithItsItems) {
  Wnd_Fusion* w = Open();
  qv::Ref<qv::Object> root(w->object());
  w->AZ_SetFusionItem2(second);
  ASSERT_TRUE(Press(root.get(), "Btn_Fusion"));
  Step();
  canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>()->AZ_OnSubmit();
  // The link drops after the submit but before the effect ends, so the failure meets the request
  // itself and not the earlier checks.
  net->SetLinkDown(true);
  StepGame(3);
  // The attempt is still recorded once, but the window must stay open with its material and a
  // working button, so the player can try again.
  EXPECT_EQ(net->Sent("itemfusion").size(), 1u);
  ASSERT_NE(root.get(), nullptr) << "nothing was fused";
  EXPECT_EQ(w->m_FusionItem2, second);
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(Pressable(root.get(), "Btn_Fusion"));
}

TEST_F(FusionWindow, ItsEndRelistsTheInventoryWithEveryTabUsable) {
  // An object under the inventory's name that counts the two messages the closing window should
  // send it.
  auto* inventory = Window("Wnd_Inventory", {"AZ_SetInventoryItem", "AZ_SetEnableAllTabs"});
  Wnd_Fusion* w = Open();
  // Set by hand, since no effect was started; the window's end has to clear it all the same.
  Global::IsEffectShow = true;
  qv::Object::Destroy(w->object());
  Step();
  EXPECT_EQ(inventory->Count("AZ_SetInventoryItem"), 1u);
  EXPECT_EQ(inventory->Count("AZ_SetEnableAllTabs"), 1u);
  EXPECT_FALSE(Global::IsEffectShow);
}

TEST_F(FusionWindow, CloseIsRefusedDuringItsTutorialQuest) {
  auto* quest = quests->object()->AddComponent<Quest_System>();
  for (int main : {Wnd_Fusion::kTutorialQuest, 10010500}) {
    SCOPED_TRACE(main);
    // The first round makes the tutorial quest the current one, the second a different quest.
    quest->m_QuestID[0] = main;
    qv::Ref<qv::Object> root(Open()->object());
    EXPECT_TRUE(Press(root.get(), "Btn_Close"));
    Step();
    // The press itself succeeds both times, so the button isn't disabled; during the tutorial the
    // window just stays open.
    EXPECT_EQ(root.get() != nullptr, main == Wnd_Fusion::kTutorialQuest);
    CloseAll();
  }
}

}  // namespace
