// The offer of a stronger piece: what it shows, its one equip, and its own end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "items/equipment/wnd_auto_equip.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::TextOf;

class AutoEquipOffer : public ItemsTest {
 protected:
  // The item is set between opening and the first frame, so that frame already has it. Returns
  // null when the window does not open, which callers assert on.
  Wnd_AutoEquip* Offer(const MyItemInfoPtr& item) {
    auto* w = qv::screen::Open<Wnd_AutoEquip>(qv::screen::Source::Wnd("Wnd_Auto_Equip"), canvas_);
    if (w) w->SetItemInfo(item);
    Step();
    return w;
  }
  // Keeps only the body of each itemmove message, so the tests compare the request without its
  // envelope.
  std::vector<Json> Moves() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("itemmove")) out.push_back(m["data"]);
    return out;
  }
};

TEST_F(AutoEquipOffer, ShowsTheItemAndEquipsItOncePerPress) {
  struct Case {
    int id;
    const char* slot;
  };
  // The three ids cover different kinds of equipment, since the target slot in the request has to
  // follow from the item and not be a constant.
  for (const Case c : {Case{101000010, "weapon"}, Case{201070010, "shoulder"}, Case{301000010, "ring"}}) {
    SCOPED_TRACE(c.slot);
    net->ClearSent();
    MyItemInfoPtr item = Item("k", c.id);
    Wnd_AutoEquip* w = Offer(item);
    ASSERT_NE(w, nullptr);
    qv::Object* o = w->object();
    EXPECT_EQ(TextOf(o, "ItemName"), Texts::Of(TableInfo::Item()->Item(c.id)->name));
    auto* icon = o->FindChild("Icon_Slot_1")->GetComponent<UI_ItemInven>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->m_MyItemInfo, item);
    EXPECT_EQ(icon->m_ItemPosition, UI_ItemInven::Offer);
    ASSERT_TRUE(testsupport::Press(o, "Btn_Equip"));
    // A second press in the same frame, before the window has gone. The single move expected below
    // shows that it sends nothing.
    w->AZ_OnClickEquip();
    Step();
    EXPECT_EQ(Moves(), (std::vector<Json>{{{"keyId", "k"}, {"from", "inventory"}, {"to", c.slot}}}));
    EXPECT_EQ(canvas_->FindChild("Wnd_Auto_Equip"), nullptr);
  }
}

TEST_F(AutoEquipOffer, GoesByItselfAfterThreeAndAHalfSecondsUnlessEquippedFirst) {
  Wnd_AutoEquip* late = Offer(Item("late", 101000010));
  ASSERT_NE(late, nullptr);
  // Just inside the 3.5 seconds, so the equip still counts.
  StepGame(3.4);
  late->AZ_OnClickEquip();
  Step();
  EXPECT_EQ(Moves().size(), 1u);
  EXPECT_EQ(canvas_->FindChild("Wnd_Auto_Equip"), nullptr);
  // Carries the clock to 5.4 s, well past the offer's own end, to show that the expired time adds
  // no second request.
  StepGame(2);
  EXPECT_EQ(Moves().size(), 1u);

  net->ClearSent();
  Wnd_AutoEquip* left = Offer(Item("left", 101000010));
  ASSERT_NE(left, nullptr);
  StepGame(3.4);
  EXPECT_FALSE(left->closing());
  // 3.4 + 0.2 = 3.6 s: the window is closing now but may still exist, so its removal is checked
  // only after two more seconds.
  StepGame(0.2);
  EXPECT_TRUE(left->closing());
  StepGame(2);
  EXPECT_EQ(canvas_->FindChild("Wnd_Auto_Equip"), nullptr);
  EXPECT_TRUE(Moves().empty());
}

}  // namespace
