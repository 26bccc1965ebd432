// The option change window: what a re-roll costs in each mode, how many options may be kept, the
// request it sends, the gold check before it, and one re-roll at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/improvement/improvement_windows.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::SetToggle;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// A weapon; by the shipped grade rows grade 1 keeps no option, grade 5 up to two (optionCount 3),
// coupons 2 and fix coupons 2 per kept option; grade 8 asks 3 coupons.
constexpr int kSword = 101000010;
// Marks a cost that the player can pay; kRed marks one that is short.
constexpr qv::Color kPayable = qv::Color::FromBytes(231, 237, 122, 255);
constexpr qv::Color kRed = qv::Color::FromBytes(255, 0, 0, 255);

// Clear, the answer for a missing child, equals neither of the two cost colours, so a wrong path
// cannot pass for a paid or an unpaid cost.
qv::Color ColourOf(qv::Object* root, const std::string& path) {
  qv::Object* o = root->FindChild(path);
  if (auto* t = o ? o->GetComponent<qv::Text>() : nullptr) return t->color();
  if (auto* i = o ? o->GetComponent<qv::Image>() : nullptr) return i->color();
  return qv::Color::Clear();
}

// A missing row or toggle counts as not usable.
bool ToggleUsable(qv::Object* root, int i) {
  qv::Object* o = root->FindChild("OptionList/Options/Option" + std::to_string(i) + "/CheckBox");
  auto* t = o ? o->GetComponent<qv::Toggle>() : nullptr;
  return t && t->IsPressable();
}

// Open shows the window for one item and lets a step pass; Close ends a case by clearing whatever
// the next one could inherit. What the player owns has to be set before Open, as the window reads
// it when it is filled.
class OptionChangeWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // A failed assertion in the base SetUp only leaves that function, so the rest of this one must
    // be skipped by hand.
    if (HasFatalFailure()) return;
    // Plenty of gold, so that only a test which lowers it meets the gold check.
    PlayerInfo::Gold = 1000000;
  }
  // The first places get options 1, 2 and so on with the value 5, and the rest stay as the item
  // was made.
  static MyItemInfoPtr Piece(int grade, int options = 3) {
    MyItemInfoPtr i = Item("x", kSword);
    i->Grade = grade;
    for (int o = 0; o < options; ++o) i->Options[static_cast<std::size_t>(o)] = MyItemOption{o + 1, 5.0f};
    return i;
  }
  static MyItemInfoPtr Stack(const std::string& key, int id, int count) { return Item(key, id, count); }
  Wnd_OptionChange* Open(const MyItemInfoPtr& item) {
    auto* w = qv::screen::Open<Wnd_OptionChange>(qv::screen::Source::Wnd("Wnd_OptionChange"), canvas_,
                                                 "Wnd_OptionChange");
    if (w) w->AZ_SetItemInfo(item);
    Step();
    return w;
  }
  // Looks for each window again until none is left, with a step in between so that a destroyed one
  // is not found twice. Requests and both inventories are emptied too, because they live outside
  // the window.
  void Close() {
    for (const char* name : {"Wnd_OptionChange", "Wnd_Popup_Confirm"})
      while (qv::Object* o = canvas_->FindChild(name)) {
        qv::Object::Destroy(o);
        Step();
      }
    net->ClearSent();
    PlayerInfo::Inventory.clear();
    PlayerInfo::TriniumInven.clear();
  }
};

TEST_F(OptionChangeWindow, CostsShowWhatTheReRollTakesAndWhetherItIsOwned) {
  // Material is written as owned/needed, fix coupons as the needed number alone. The kept field
  // works as a flag: any value but 0 ticks the first option.
  struct Case {
    const char* name;
    int grade;
    bool coupon;
    int crystals, coupons, fixCoupons, kept;
    std::string material;
    bool materialPaid;
    std::string fix, fixIcon;
    int fixAlpha;
    bool fixPaid, button;
  };
  // The fix coupon has three looks. With nothing kept it needs 0, counts as paid and is grey at
  // alpha 128. One kept option at grade 5 needs 2: owning 1 gives the grey icon at full alpha with
  // a red count, owning 2 the coloured icon. The button requires both costs to be paid, so 1/1
  // crystals with a short fix coupon still blocks it.
  const std::vector<Case> cases = {
      {"no crystal of the grade", 5, false, 0, 0, 0, 0, "1/0", false, "X 0", "Icon_Option_Fix_Gray", 128,
       true, false},
      {"one crystal", 5, false, 1, 0, 0, 0, "1/1", true, "X 0", "Icon_Option_Fix_Gray", 128, true, true},
      {"coupons short", 8, true, 0, 2, 0, 0, "2/3", false, "X 0", "Icon_Option_Fix_Gray", 128, true, false},
      {"coupons enough", 5, true, 0, 2, 0, 0, "2/2", true, "X 0", "Icon_Option_Fix_Gray", 128, true, true},
      {"one kept, fix coupons short", 5, false, 1, 0, 1, 1, "1/1", true, "X 2", "Icon_Option_Fix_Gray", 255,
       false, false},
      {"one kept and paid", 5, false, 1, 0, 2, 1, "1/1", true, "X 2", "Icon_Option_Fix.png", 255, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Crystals are told apart by id, ten per grade: grade 5 looks for the base id plus 50.
    if (c.crystals) PlayerInfo::TriniumInven = {Stack("c", Global::triniumBaseId + 10 * c.grade, c.crystals)};
    if (c.coupons) PlayerInfo::Inventory.push_back(Stack("o", Global::optionCouponId, c.coupons));
    if (c.fixCoupons) PlayerInfo::Inventory.push_back(Stack("f", Global::optionFixCouponId, c.fixCoupons));
    Wnd_OptionChange* w = Open(Piece(c.grade));
    qv::Object* root = w->object();
    // The mode and the kept option are switched after opening, so the window must redraw its costs
    // on each toggle.
    if (c.coupon) SetToggle(root, "Btn_OptionCoupon", true);
    if (c.kept) SetToggle(root, "OptionList/Options/Option1/CheckBox", true);
    EXPECT_EQ(w->isNormalChange, !c.coupon);
    EXPECT_EQ(TextOf(root, "OptionChange_Items/Ingredient/OptionItem1/Count"), c.material);
    EXPECT_EQ(ColourOf(root, "OptionChange_Items/Ingredient/OptionItem1/Count"),
              c.materialPaid ? kPayable : kRed);
    EXPECT_EQ(TextOf(root, "OptionChange_Items/Ingredient/OptionItem2/Count"), c.fix);
    EXPECT_EQ(ColourOf(root, "OptionChange_Items/Ingredient/OptionItem2/Count"), c.fixPaid ? kPayable : kRed);
    // Searched as part of the sprite's path. The coloured icon is given with its extension because
    // its bare name is also the beginning of the grey one's.
    EXPECT_NE(SpriteOf(root, "OptionChange_Items/Ingredient/OptionItem2/Icon").find(c.fixIcon),
              std::string::npos);
    // The byte goes through the same conversion as the window's colour, so the two fractions can
    // be compared exactly.
    EXPECT_EQ(ColourOf(root, "OptionChange_Items/Ingredient/OptionItem2/Icon").a,
              qv::Color::FromBytes(255, 255, 255, c.fixAlpha).a);
    EXPECT_EQ(Pressable(root, "Btn_OptionChange"), c.button);
    Close();
  }
}

TEST_F(OptionChangeWindow, AtMostOneOptionFewerThanTheGradesCountIsKept) {
  struct Case {
    const char* name;
    int grade;
    std::vector<int> kept;
    std::vector<bool> usable;
  };
  // Grade 5 has an option count of 3, so two may be kept: after ticking 1 and 2 the third is
  // blocked, while the ticked ones stay usable so that they can be released. Grade 1 has a count
  // of 1, which leaves nothing to keep.
  const std::vector<Case> cases = {
      {"none kept", 5, {}, {true, true, true}},
      {"two kept of three: the third is not offered", 5, {1, 2}, {true, true, false}},
      {"one released again", 5, {1}, {true, true, true}},
      {"a grade of one option keeps none", 1, {}, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd_OptionChange* w = Open(Piece(c.grade));
    for (int i : c.kept)
      SetToggle(w->object(), "OptionList/Options/Option" + std::to_string(i) + "/CheckBox", true);
    // Options are numbered from 1 in the window but from 0 in the expectation, hence the offset.
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(ToggleUsable(w->object(), i), c.usable[static_cast<std::size_t>(i - 1)]) << i;
    Close();
  }
}

TEST_F(OptionChangeWindow, TheReRollSendsTheKeptOptionsOnceUntilItsReply) {
  // Enough for two re-rolls: each takes one crystal, and the kept option takes 2 of the 5 coupons.
  PlayerInfo::TriniumInven = {Stack("c", Global::triniumBaseId + 50, 3)};
  PlayerInfo::Inventory = {Stack("f", Global::optionFixCouponId, 5)};
  Wnd_OptionChange* w = Open(Piece(5, 2));
  qv::Object* root = w->object();
  EXPECT_TRUE(Shown(root, "OptionList/Options/Option2"));
  EXPECT_FALSE(Shown(root, "OptionList/Options/Option3")) << "an item of two options";
  // The row is hidden but its toggle still exists, and switching it shows that the request carries
  // the toggles by position.
  SetToggle(root, "OptionList/Options/Option3/CheckBox", true);
  ASSERT_TRUE(Press(root, "Btn_OptionChange"));
  // The first press has already locked the button, so this one does not reach the window.
  EXPECT_FALSE(Press(root, "Btn_OptionChange")) << "a double tap pays once";
  const auto sent = net->Sent("itemchangeoption");
  ASSERT_EQ(sent.size(), 1u);
  // The list has three entries in option order, ticked or not.
  EXPECT_EQ(sent[0]["data"], (Json{{"keyId", "x"}, {"isNormal", true}, {"fixed", {false, false, true}}}));
  net->Deliver("itemchangeoption", {{"result", false}, {"code", "NotEnoughCoupon"}});
  Step();
  EXPECT_TRUE(Pressable(root, "Btn_OptionChange")) << "a refusal gives the button back";
  EXPECT_TRUE(Press(root, "Btn_OptionChange"));
  // This second request gets no reply at all. The extra half second puts the clock past the end of
  // the wait.
  StepGame(Wnd_OptionChange::kReplyWait + 0.5);
  EXPECT_TRUE(Pressable(root, "Btn_OptionChange")) << "and so do 10 s without a reply";
}

TEST_F(OptionChangeWindow, WithTheLinkDownTheReRollPlaysNothingAndWaitsForNothing) {
  PlayerInfo::TriniumInven = {Stack("c", Global::triniumBaseId + 50, 3)};
  Wnd_OptionChange* w = Open(Piece(5, 2));
  qv::Object* root = w->object();
  net->SetLinkDown(true);
  ASSERT_TRUE(Press(root, "Btn_OptionChange"));
  // The request is recorded although the link is down, so the count tells that it was attempted
  // and not that it arrived.
  EXPECT_EQ(net->Sent("itemchangeoption").size(), 1u);
  // The prefab may have no animator, in which case nothing can have been triggered.
  const auto* animator = root->GetComponent<qv::Animator>();
  EXPECT_FALSE(animator && animator->IsTriggerSet("OptionChange"));
  EXPECT_TRUE(Pressable(root, "Btn_OptionChange")) << "nothing to wait for";
  net->SetLinkDown(false);
  // The same press with the link up locks the button, which shows that the earlier one stayed
  // usable because of the link.
  ASSERT_TRUE(Press(root, "Btn_OptionChange"));
  EXPECT_FALSE(Pressable(root, "Btn_OptionChange"));
}

TEST_F(OptionChangeWindow, AGoldShortageOpensTheChargeBoxInstead) {
  // The material is there, so gold is the only thing missing. The button stays pressable all the
  // same: gold is checked on the press and is not part of the button's state.
  PlayerInfo::TriniumInven = {Stack("c", Global::triniumBaseId + 50, 3)};
  PlayerInfo::Gold = 10;
  Wnd_OptionChange* w = Open(Piece(5));
  ASSERT_TRUE(Press(w->object(), "Btn_OptionChange"));
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Confirm");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(TextOf(box, "Contents/Message"), Wnd_OptionChange::kNoGold);
  EXPECT_TRUE(net->Sent("itemchangeoption").empty());
}

TEST_F(OptionChangeWindow, ThePlusButtonsLeadToTheTriniumWindowOrTheShop) {
  for (bool coupon : {false, true}) {
    SCOPED_TRACE(coupon);
    // The reference turns null once the object is destroyed, so it can be asked after the step
    // whether the window closed itself.
    qv::Ref<qv::Object> root(Open(Piece(5))->object());
    if (coupon) SetToggle(root.get(), "Btn_OptionCoupon", true);
    ASSERT_TRUE(Press(root.get(), "OptionChange_Items/Ingredient/OptionItem1/Btn_Plus"));
    Step();
    EXPECT_EQ(root.get(), nullptr);
    // Outside the normal change the shop opens on the material page of the normal shop.
    qv::Object* shop = canvas_->FindChild("Wnd_Shop");
    // The normal change must not open the shop, and the coupon mode must.
    ASSERT_EQ(shop != nullptr, coupon);
    if (shop) {
      EXPECT_TRUE(shop->FindChild("Shop/Menu_Tab/Btn_Tab_Menu_9")->GetComponent<qv::Toggle>()->isOn());
      // Close looks only for the change window and the confirm box, so the shop has to be removed
      // here.
      qv::Object::Destroy(shop);
      Step();
    }
    Close();
  }
}

}  // namespace
