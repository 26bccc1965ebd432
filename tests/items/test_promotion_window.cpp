// The promotion window: the material of each mode, the shortage boxes, the confirmation, the
// request at the animation's event and the failed reply's redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/controls.h"
#include "items/improvement/wnd_promotion.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

constexpr int kSword = 101000010;  // weapon: grade 2 asks 10,000 gold and 10 crystals or 1 coupon
// The crystal that fits the target, which is of grade 2; the one for grade 1 has the id 405010020.
constexpr int kCrystal2 = 405010030;
constexpr int kCoupon = 600010010;

// Replaces the shortcut box with a bare object whose probe accepts SetMessage and writes the call
// to its journal, so a test can read which prompt was passed.
testsupport::UiFiles ShortcutBox() {
  const Json templ = {{"name", "Wnd_Popup_ShortCut_Shop"},
                      {"layer", 5},
                      {"components", Json::array({{{"type", "CallProbe"}, {"answers", {"SetMessage"}}}})}};
  return {{"Prefab/Wnd/Wnd_Popup_ShortCut_Shop.prefab.json", templ.dump()}};
}

// The target is a weapon of grade 2 at level 20, and the player has ten times the gold that its
// promotion costs. Tests set the inventories before Open, which hands the target to the window.
class PromotionWindow : public ItemsTest {
 protected:
  Screen Build() const override { return {.uiFiles = ShortcutBox()}; }
  void SetUp() override {
    ItemsTest::SetUp();
    // An assertion that fails in the base SetUp does not stop this function by itself.
    if (HasFatalFailure()) return;
    PlayerInfo::Gold = 100000;
    target = Item("t", kSword);
    target->Level = 20;
    target->Grade = 2;
  }
  Wnd_Promotion* Open() {
    auto* w =
        qv::screen::Open<Wnd_Promotion>(qv::screen::Source::Wnd("Wnd_Promotion"), canvas_, "Wnd_Promotion");
    if (!w) return nullptr;
    w->AZ_SetItemInfo(target);
    Step();
    return w;
  }
  static bool Usable(Wnd_Promotion* w) {
    return w->object()->FindChild("Btn_Promotion")->GetComponent<qv::Button>()->interactable();
  }
  static void Coupons(Wnd_Promotion* w) { testsupport::SetToggle(w->object(), "Btn_PromotionCash", true); }
  // The journal is shared by all probes, so only the calls made on the shortcut box are picked
  // out.
  std::vector<std::string> Shortcuts() const {
    std::vector<std::string> out;
    for (const std::string& call : CallProbe::Journal())
      if (call.starts_with("Wnd_Popup_ShortCut_Shop.")) out.push_back(call);
    return out;
  }
  MyItemInfoPtr target;
};

TEST_F(PromotionWindow, EachModeFindsItsMaterial) {
  // Found means that a fitting stack exists, whatever its size.
  struct Case {
    const char* what;
    std::vector<MyItemInfoPtr> trinium, inventory;
    bool coupons;
    bool found;
    std::string count;  // the material slot's count
  };
  // A single crystal where 10 are asked still counts as found and shows 1/10. In crystal mode
  // neither the twelve crystals of grade 1 nor the coupon in the inventory may stand in for one of
  // grade 2; in coupon mode the crystals are ignored in turn.
  const std::vector<Case> cases = {
      {"crystals of the target's grade",
       {Item("g1", 405010020, 12), Item("g2", kCrystal2, 1)},
       {},
       false,
       true,
       "1/10"},
      {"no crystal of that grade", {Item("g1", 405010020, 12)}, {Item("c", kCoupon)}, false, false, ""},
      {"a coupon for any grade", {}, {Item("c", kCoupon, 2)}, true, true, "2/1"},
      {"no coupon", {Item("g2", kCrystal2, 12)}, {}, true, false, "0/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerInfo::TriniumInven = c.trinium;
    PlayerInfo::Inventory = c.inventory;
    Wnd_Promotion* w = Open();
    ASSERT_NE(w, nullptr);
    if (c.coupons) Coupons(w);
    EXPECT_EQ(w->m_IsCrystalPromotion, !c.coupons);
    EXPECT_EQ(w->m_SubItemInfo != nullptr, c.found);
    EXPECT_EQ(Usable(w), c.found) << "the count is not compared: the server answers that";
    EXPECT_EQ(Shown(w->object(), "Crystal_Promotion/TriniumItem/InvenItem_Result"), c.found);
    // With material the count is on the filled slot. Without it, coupon mode writes 0/1 on the
    // empty slot, and for crystals no text is checked.
    if (c.found) {
      EXPECT_EQ(TextOf(w->object(), "Crystal_Promotion/TriniumItem/InvenItem_Result/ItemEA"), c.count);
    } else if (c.coupons) {
      EXPECT_EQ(TextOf(w->object(), "Crystal_Promotion/TriniumItem/InvenItem_Slot_Empty/ItemEA"), c.count);
    }
    // The gold price is the same in both modes.
    EXPECT_EQ(TextOf(w->object(), "Crystal_Promotion/Icon_Gold/Gold_Count"), "10,000");
    qv::Object::Destroy(w->object());
    Step();
  }
}

TEST_F(PromotionWindow, ShortagesOpenTheShopShortcutWithTheirPrompt) {
  struct Case {
    const char* what;
    std::int64_t gold;
    bool crystals;  // a stack of the grade is there
    bool coupons;   // coupon mode
    const char* title;
  };
  // One thing is short per case. The first has 10 fitting crystals but 100 gold against a price of
  // 10,000; the other two have the gold and lack the material.
  const Case cases[] = {
      {"gold", 100, true, false, "골드가 부족합니다."},
      {"no crystal", 100000, false, false, "같은 등급의 트리니움 결정이 있어야 합니다."},
      {"no coupon", 100000, false, true, "같은 등급의 승급권이 있어야 합니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The journal keeps growing across windows, and the check below expects exactly one call.
    CallProbe::Journal().clear();
    PlayerInfo::Gold = c.gold;
    PlayerInfo::TriniumInven =
        c.crystals ? std::vector<MyItemInfoPtr>{Item("g2", kCrystal2, 10)} : std::vector<MyItemInfoPtr>{};
    PlayerInfo::Inventory.clear();
    Wnd_Promotion* w = Open();
    if (c.coupons) Coupons(w);
    // Called directly, since without material the button is not interactable and a press would not
    // get through.
    w->AZ_OnClick_Promotion();
    Step();
    const std::vector<std::string> boxes = Shortcuts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(c.title), std::string::npos) << boxes[0];
    // A shortage replaces the confirmation; the two must not appear together.
    EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit"), nullptr);
    // Walks over a copy of the list, so destroying children cannot disturb the loop. Both the
    // promotion window and the shortcut box go this way.
    for (qv::Object* child : std::vector<qv::Object*>(canvas_->children()))
      if (child->name().starts_with("Wnd_")) qv::Object::Destroy(child);
    Step();
  }
}

TEST_F(PromotionWindow, TheConfirmLocksTheModesAndTheEventSendsTheRequest) {
  // Three crystals of the needed ten are enough to reach the confirmation, because the window does
  // not compare the count.
  PlayerInfo::TriniumInven = {Item("g2", kCrystal2, 3)};
  Wnd_Promotion* w = Open();
  w->AZ_OnClick_Promotion();
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  box->AZ_OnSubmit();
  // Submitting starts the animation, and the modes are locked with it so that the material cannot
  // change before the request goes out.
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_FALSE(w->object()->FindChild("Btn_PromotionCash")->GetComponent<qv::Toggle>()->interactable());
  // The request is sent by an event inside the animation, so game time has to pass before it can
  // be found.
  StepGame(1.3);
  const std::vector<Json> sent = net->Sent("itempromotion");
  ASSERT_EQ(sent.size(), 1u);
  // The material is named by the key of its stack, and the flag tells the server which mode was
  // used.
  EXPECT_EQ(sent[0]["data"], (Json{{"targetItem", "t"}, {"subItem", "g2"}, {"isCrystal", true}}));
  // The server's refusal within the wait: the window is drawn again from its item and stays so.
  net->Deliver("itempromotion", {{"result", false}, {"code", "NotEnoughSubItem"}});
  // Lets the rest of the wait run out, so the checks see the state that lasts and not just the
  // first redraw.
  StepGame(1);
  EXPECT_TRUE(Usable(w));
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(w->object()->FindChild("Btn_PromotionCash")->GetComponent<qv::Toggle>()->interactable());
}

TEST_F(PromotionWindow, ACancelledConfirmationGivesTheModesBack) {
  PlayerInfo::TriniumInven = {Item("g2", kCrystal2, 10)};
  Wnd_Promotion* w = Open();
  w->AZ_OnClick_Promotion();
  Step();
  // Opening the box alone commits to nothing: after cancelling, no request may follow and no
  // effect may be left running.
  canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>()->AZ_OnCancel();
  StepGame(1);
  EXPECT_FALSE(Global::IsEffectShow);
  EXPECT_TRUE(net->Sent("itempromotion").empty());
  // The other mode's toggle is checked here, so between the two tests both are seen to come back.
  EXPECT_TRUE(w->object()->FindChild("Btn_PromotionItem")->GetComponent<qv::Toggle>()->interactable());
}

}  // namespace
