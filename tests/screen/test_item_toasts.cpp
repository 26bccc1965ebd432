// Item toasts stack and leave by themselves; short messages remove themselves after 3 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "notices_fixture.h"
#include "screen/popup_get_item.h"

namespace {

using testsupport::Lines;
using testsupport::TextOf;

// Toasts are collected from the notice group by object name, leaving out those already marked
// destroyed but still listed as children. They are returned as references, which turn false when
// their object goes.
class ItemToastTest : public notices_testing::NoticesTest {
 protected:
  bool UseWindows() const override { return true; }  // for the item icon
  qv::Object* group() const { return canvas_->FindChild("NoticeGroupBeforeMenu"); }
  std::vector<qv::Ref<qv::Object>> Toasts() const {
    std::vector<qv::Ref<qv::Object>> out;
    for (qv::Object* c : group()->children())
      if (!c->destroyed() && c->name() == "Popup_Get_Item") out.emplace_back(c);
    return out;
  }
};

// Each toast in a burst waits 0.5 s longer than the one before. Toast i begins to disappear at
// about 2 + 0.5 * i seconds and is removed half a second after that.
TEST_F(ItemToastTest, ABurstStacksDiagonallyAndLeavesOneAfterAnother) {
  std::vector<qv::Ref<qv::Object>> made;
  for (int i = 0; i < 3; ++i) {
    // Created in one go without a frame between them, the three toasts count as one burst.
    Popup_Get_Item* toast = Popup_Get_Item::Create(group(), 101000010, 1, 1);
    ASSERT_NE(toast, nullptr);
    made.emplace_back(toast->object());
  }
  // Newest first among the siblings, so older toasts draw over it.
  ASSERT_EQ(Toasts().size(), 3u);
  EXPECT_EQ(made[2]->siblingIndex(), 0);
  EXPECT_EQ(made[0]->siblingIndex(), 2);
  // Position and delay are worked out when a toast starts, not in Create, so one frame has to pass
  // before they can be read.
  world->Step(1.0f / 60.0f);  // they start
  for (int i = 0; i < 3; ++i) {
    const qv::Vec2 at = qv::RectTransform::Of(made[i].get())->anchoredPosition();
    // Each later toast moves 20 units along both axes: the third, with i = 2, stands at 370, 224
    // and waits 1 s.
    EXPECT_FLOAT_EQ(at.x, 330 + 20.0f * i) << i;
    EXPECT_FLOAT_EQ(at.y, 184 + 20.0f * i) << i;
    EXPECT_FLOAT_EQ(made[i]->GetComponent<Popup_Get_Item>()->m_DelayTime, 0.5f * i);
  }

  // The animator sits on the Content child, not on the toast's root object.
  auto state = [&](int i) {
    return made[i]->FindChild("Content")->GetComponent<qv::Animator>()->GetCurrentState().name;
  };
  StepTo(1.95);
  EXPECT_NE(state(0), "Disappear");
  StepTo(2.1);
  EXPECT_EQ(state(0), "Disappear");
  EXPECT_NE(state(1), "Disappear");
  // Each removal time is checked 0.05 s before and after. Checking in rising order matters because
  // StepTo takes a point in game time, not a length.
  const double leaves[] = {2.5, 3.0, 3.5};
  for (int i = 0; i < 3; ++i) {
    StepTo(leaves[i] - 0.05);
    EXPECT_TRUE(made[i]) << i;
    StepTo(leaves[i] + 0.05);
    EXPECT_FALSE(made[i]) << i;
  }
  EXPECT_TRUE(Toasts().empty());

  // The next burst starts from the origin again.
  Popup_Get_Item* next = Popup_Get_Item::Create(group(), 101000010, 1, 1);
  // With the group empty the offset is back to zero, so x is 330 and not 330 + 3 * 20 = 390.
  world->Step(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(qv::RectTransform::Of(next->object())->anchoredPosition().x, 330);
}

// Item id, count and grade go in, in that order: 1234 pieces are written with a thousands
// separator, and grade 3 picks the colour of the Tier image.
TEST_F(ItemToastTest, TheCardShowsIconGradeColourNameAndCount) {
  Popup_Get_Item* toast = Popup_Get_Item::Create(group(), 101000010, 1234, 3);
  ASSERT_NE(toast, nullptr);
  qv::Object* o = toast->object();
  EXPECT_EQ(o->FindChild("Content/ItemSlot/Icon_Item")->GetComponent<qv::Image>()->sprite(),
            "Assets/Data/ui/Icon/Item/Weapon_101000010_1.png");
  EXPECT_EQ(o->FindChild("Content/ItemSlot/Tier")->GetComponent<qv::Image>()->color(),
            Global::GetGradeColor(3));
  EXPECT_EQ(TextOf(o, "Content/ItemName"), "Training Greatsword x1,234");
  // The language is read when the item is set, so the same toast changes from the English to the
  // Korean name on the next SetItemInfo.
  Global::LanguageNo = 0;
  toast->SetItemInfo(101000010, 5, 1);
  EXPECT_EQ(TextOf(o, "Content/ItemName"), "훈련용 대검 x5");
  // Both the call inside Create and the direct call leave one notice line each.
  EXPECT_EQ(Lines("notice"), (std::vector<std::string>{"Training Greatsword x1,234", "훈련용 대검 x5"}));

  // An item outside the table leaves the card as it was, with one warning.
  toast->SetItemInfo(42, 1, 1);
  EXPECT_EQ(TextOf(o, "Content/ItemName"), "훈련용 대검 x5");
  EXPECT_EQ(qv::Log::Count("item 42", qv::LogLevel::Warning), 1u);
}

// The 3 s run from the first frame after creation, so the checks at 2.95 and 3.1 allow for that
// frame.
TEST_F(ItemToastTest, ShortMessagesRemoveThemselvesThreeSecondsAfterTheyStart) {
  std::vector<qv::Ref<qv::Object>> made;
  // The two paths differ in the case of their folder, and both have to load.
  for (const char* templ : {"Prefab/wnd/Popup_Message", "Prefab/Wnd/Popup_Purchase_Notify"}) {
    qv::Asset t = Global::LoadPrefab("ui", templ);
    ASSERT_TRUE(t) << templ;
    qv::Object* o = qv::Assets::Instantiate(t, canvas_);
    ASSERT_NE(o, nullptr);
    o->FindChild("Text")->GetComponent<qv::Text>()->SetText(std::string("from ") + templ);
    // The trigger is sent only where the template has an animator. The state check further down
    // looks at the second template alone.
    if (auto* animator = o->GetComponent<qv::Animator>()) animator->SetTrigger("Notify");
    made.emplace_back(o);
  }
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(made[1]->GetComponent<qv::Animator>()->GetCurrentState().name, "Notify");
  StepTo(2.95);
  EXPECT_TRUE(made[0]);
  EXPECT_TRUE(made[1]);
  StepTo(3.1);
  EXPECT_FALSE(made[0]);
  EXPECT_FALSE(made[1]);
  EXPECT_EQ(Lines("notice"), (std::vector<std::string>{"from Prefab/wnd/Popup_Message",
                                                       "from Prefab/Wnd/Popup_Purchase_Notify"}));
}

}  // namespace
