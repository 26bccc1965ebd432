// The inventory side's small windows: the expansion slider and its purchase, the shop shortcut box's
// links, and the mass-sale filter's preview and request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/ui/controls.h"
#include "items/shop/wnd_popup_inventory_expand.h"
#include "items/shop/wnd_popup_shortcut_shop.h"
#include "items/shop/wnd_sale_filter.h"
#include "items_fixture.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::TextOf;

// The windows the shortcut leads to, as plain stand-ins: only their being open counts here.
std::string PlainWindow(const char* name) {
  return Json{{"name", name}, {"layer", 5}, {"components", Json::array({Json{{"type", "RectTransform"}}})}}
      .dump();
}

// Opens each box on the shared canvas with PlayerInfo filled beforehand, works it through its real
// buttons, sliders and toggles, and reads back texts, canvas children and the requests recorded in
// net.
class InventorySideBoxes : public ItemsTest {
 protected:
  Screen Build() const override {
    Screen s;
    for (const char* name : {"Wnd_Inventory", "Wnd_Equipment", "Wnd_Shop_N"})
      s.uiFiles.push_back({std::string("Prefab/Wnd/") + name + ".prefab.json", PlainWindow(name)});
    return s;
  }
  template <class T>
  T* OpenBox(const char* templ, const char* name) {
    // The twenty steps run whether or not the open succeeded, so a caller must check the returned
    // pointer before using it.
    auto* w = qv::screen::Open<T>(qv::screen::Source::Wnd(templ), canvas_, name);
    Step(20);
    return w;
  }
  // The box must have this exact path with the Slider on its last node; neither lookup is checked.
  qv::Slider* SliderOf(qv::Object* box) const {
    return box->FindChild("Contents/Scroll/Slider")->GetComponent<qv::Slider>();
  }
  // Goes through SetIsOn and not SetIsOnWithoutNotify, because the preview is expected to follow
  // the change.
  void SetToggle(qv::Object* w, const std::string& path, bool on) const {
    w->FindChild(path)->GetComponent<qv::Toggle>()->SetIsOn(on);
  }
};

TEST_F(InventorySideBoxes, TheExpansionSliderBuysFloorOfTheRemainingSlotsAtTenGemsEach) {
  // Ten slots short of the limit: the slider's full value below leads to 300.
  PlayerInfo::MaxInventory = 290;
  auto* box = OpenBox<Wnd_Popup_Inventory_Expand>("Wnd_Popup_Inventory_Expand", "Wnd_Popup_Inventory_Expand");
  ASSERT_NE(box, nullptr);
  qv::Object* o = box->object();
  EXPECT_EQ(TextOf(o, "Contents/Text/Present_Count"), "290");
  // A freshly opened box has less than one whole slot chosen, so there is nothing to buy yet.
  EXPECT_FALSE(Pressable(o, "Contents/Btn_Buy"));
  // Inside this body the local type hides the fixture's Step(), so stepping the engine here would
  // need a qualified call.
  struct Step {
    float value;
    const char* size;
    const char* cost;
    bool buyable;
  };
  // With 10 slots left, 0.55 gives 5.5, floored to 5: size 295, cost 50. A value of 0.05 gives
  // 0.5, floored to 0: the size stays 290, the cost is 0 and the button cannot be pressed.
  for (const Step s :
       {Step{0.55f, "295", "50", true}, Step{1.0f, "300", "100", true}, Step{0.05f, "290", "0", false}}) {
    SCOPED_TRACE(s.value);
    SliderOf(o)->SetValue(s.value);
    EXPECT_EQ(TextOf(o, "Contents/Text/Expand_Count"), s.size);
    EXPECT_EQ(TextOf(o, "Contents/Btn_Buy/Array/Text"), s.cost);
    EXPECT_EQ(Pressable(o, "Contents/Btn_Buy"), s.buyable);
  }
  // The loop ended on a value that buys nothing, so a buyable one is set again before pressing.
  SliderOf(o)->SetValue(0.55f);
  ASSERT_TRUE(Press(o, "Contents/Btn_Buy"));
  // A second press straight after the first may be refused or accepted, but it must not add a
  // second request.
  EXPECT_TRUE(Press(o, "Contents/Btn_Buy") == false || net->Sent("inventoryexpand").size() == 1);
  ASSERT_EQ(net->Sent("inventoryexpand").size(), 1u);
  // The request carries the number of added slots, neither the new size nor the price.
  EXPECT_EQ(net->Sent("inventoryexpand")[0]["data"], (Json{{"count", 5}}));
}

TEST_F(InventorySideBoxes, ArrowsReachTheEndInRMinusOnePressesEachAddingASlot) {
  struct Case {
    int remaining;
    int presses;  // to the end
  };
  // Ten slots in nine presses means one press is worth two, so the loop asks for growth and not
  // for exactly one slot. A single remaining slot still takes one press, and -5, a size already
  // over the limit, behaves like 0.
  for (const Case c : {Case{10, 9}, Case{13, 12}, Case{1, 1}, Case{0, 0}, Case{-5, 0}}) {
    SCOPED_TRACE(c.remaining);
    // Set before the box opens, so that the box starts from this many remaining slots.
    PlayerInfo::MaxInventory = Global::MAX_INVENTORY_COUNT - c.remaining;
    auto* box =
        OpenBox<Wnd_Popup_Inventory_Expand>("Wnd_Popup_Inventory_Expand", "Wnd_Popup_Inventory_Expand");
    ASSERT_NE(box, nullptr);
    qv::Object* o = box->object();
    // Starting from 0 makes the first press prove itself too: it must already reach at least one
    // slot.
    int last = 0;
    for (int i = 0; i < c.presses; ++i) {
      ASSERT_TRUE(Press(o, "Contents/Scroll/Btn_Right"));
      const int now = Wnd_Popup_Inventory_Expand::SlotsAt(SliderOf(o)->value());
      EXPECT_GT(now, last) << "press " << i;
      last = now;
    }
    const int remaining = std::max(0, c.remaining);
    EXPECT_EQ(Wnd_Popup_Inventory_Expand::SlotsAt(SliderOf(o)->value()), remaining);
    Press(o, "Contents/Scroll/Btn_Right");  // at the end nothing moves
    EXPECT_EQ(Wnd_Popup_Inventory_Expand::SlotsAt(SliderOf(o)->value()), remaining);
    // With no slots left even the slider's end buys nothing, so the button must stay shut.
    if (remaining == 0) {
      EXPECT_FALSE(Pressable(o, "Contents/Btn_Buy"));
    }
    // The left arrow must take a press even when no slots remain; where the slider lands is not
    // checked.
    ASSERT_TRUE(Press(o, "Contents/Scroll/Btn_Left"));
    // The next case opens a box under the same name, so this one is destroyed and stepped away
    // first.
    qv::Object::Destroy(o);
    Step();
  }
}

TEST_F(InventorySideBoxes, TheShortcutBoxLeadsOnOnceItsClipEndedAndReusesOpenWindows) {
  struct Case {
    const char* button;
    // Names the button must leave open on the canvas; an empty list means that it just closes the
    // box.
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"Contents/Btn_Inventory", {"Wnd_Inventory", "Wnd_Equipment"}},
      {"Contents/Btn_Shop", {"Wnd_Shop"}},
      {"Contents/Btn_Trade", {}},
      {"Contents/Btn_Cancel", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    auto* box = OpenBox<Wnd_Popup_Shortcut_Shop>("Wnd_Popup_ShortCut_Shop", "");
    ASSERT_NE(box, nullptr);
    box->object()->SendMessage("SetMessage",
                               qv::ShareJson(Json{{"title", "Gold"}, {"message", "Not enough"}}));
    EXPECT_EQ(TextOf(box->object(), "Contents/Message"), "Not enough");
    // The Ref turns false once the object is destroyed, which a raw pointer could not tell.
    qv::Ref<qv::Object> ref(box->object());
    ASSERT_TRUE(Press(box->object(), c.button));
    // The box goes and the windows come after the press, not within it, so game time has to pass
    // before either is checked.
    StepGame(1);
    EXPECT_FALSE(ref);
    // All three names are checked for each button, so a window opened by mistake fails as well as
    // a missing one.
    for (const std::string& name :
         {std::string("Wnd_Inventory"), std::string("Wnd_Equipment"), std::string("Wnd_Shop")}) {
      const bool want = std::find(c.opened.begin(), c.opened.end(), name) != c.opened.end();
      EXPECT_EQ(canvas_->FindChild(name) != nullptr, want) << name;
    }
    // A second shortcut to the same place brings the open window instead of a copy.
    if (!c.opened.empty()) {
      // The windows from the first press are still open here, which is what makes this a repeat.
      box = OpenBox<Wnd_Popup_Shortcut_Shop>("Wnd_Popup_ShortCut_Shop", "");
      ASSERT_TRUE(Press(box->object(), c.button));
      StepGame(1);
      // Counted by hand because FindChild returns a single object and could not reveal a copy.
      int copies = 0;
      for (qv::Object* child : canvas_->children())
        if (child->name() == c.opened[0]) ++copies;
      EXPECT_EQ(copies, 1);
    }
    // Left open, these would break the next case: Btn_Trade, for one, expects none of them.
    for (const char* name : {"Wnd_Inventory", "Wnd_Equipment", "Wnd_Shop"})
      if (qv::Object* w = canvas_->FindChild(name)) qv::Object::Destroy(w);
    Step();
  }
}

TEST_F(InventorySideBoxes, TheSaleFilterPreviewsWhatMatchesAndSendsItsToggles) {
  auto item = [](const char* key, int id, int grade, int level = 1, int exp = 0, bool locked = false) {
    MyItemInfoPtr i = Item(key, id);
    i->Grade = grade;
    i->Level = level;
    i->Exp = exp;
    i->Locked = locked;
    return i;
  };
  // The price is read from the table, so the expected sums follow the data and not a number
  // written here.
  const ItemInfo* weapon = TableInfo::Item()->Item(101000010);
  ASSERT_NE(weapon, nullptr);
  PlayerInfo::Inventory = {
      item("w4", 101000010, 4),                 // counted: floor(sellPrice x 8)
      item("w4exp", 101000010, 4, 1, 5),        // skipped while upgraded items are kept
      item("potions", 300110010, 1),            // consumables are not among the four types
      item("locked", 101000010, 6, 1, 0, true)  // never
  };
  // A stack of twenty would show up clearly in the count and the price if consumables slipped in.
  PlayerInfo::Inventory[2]->Count = 20;
  auto* w = OpenBox<Wnd_Sale_Filter>("Wnd_Sale_Filter", "Wnd_Sale_Filter");
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  EXPECT_FALSE(Pressable(o, "Sale_Filter/Btn_Sale"));
  // One type and two tiers are chosen; the request further down shows these tiers as grades 4 and
  // 6.
  SetToggle(o, "Sale_Filter/Group/Weapon/CheckBox", true);
  SetToggle(o, "Sale_Filter/Tier/Hero/CheckBox", true);
  SetToggle(o, "Sale_Filter/Tier/Legend/CheckBox", true);
  const std::int64_t one =
      static_cast<std::int64_t>(std::floor(static_cast<float>(weapon->sellPrice) * 8.0f));
  // w4 and w4exp match. The locked weapon has a chosen type and grade but is left out, and the
  // potions fail on type.
  EXPECT_EQ(w->Count().count, 2);
  EXPECT_EQ(TextOf(o, "Sale_Filter/Btn_Sale/Array/Price"), std::to_string(2 * one));
  // w4exp is still level 1, so its 5 experience alone makes it count as upgraded, and one item is
  // left.
  SetToggle(o, "Sale_Filter/Exclude/CheckBox", true);
  EXPECT_EQ(w->Count().count, 1);
  EXPECT_EQ(TextOf(o, "Sale_Filter/Btn_Sale/Array/Price"), std::to_string(one));
  ASSERT_TRUE(Press(o, "Sale_Filter/Btn_Sale"));
  ASSERT_EQ(net->Sent("massitemsell").size(), 1u);
  // Compared as text, so the order of the keys counts too. Grade has seven entries indexed by
  // grade, here with 4 and 6 set.
  EXPECT_EQ(net->Sent("massitemsell")[0]["data"].dump(),
            R"({"Weapon":true,"Armor":false,"Accessory":false,"Element":false,)"
            R"("Grade":[false,false,false,false,true,false,true],"ExceptUpgrade":true})");
  EXPECT_NE(canvas_->FindChild("Wnd_Sale_Filter"), nullptr);  // it stays for the answer
  // The window closes on the server's answer, not on the press.
  net->Deliver("massitemsell", {{"result", true}, {"characterGold", 10}});
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Sale_Filter"), nullptr);
}

}  // namespace
