// The trinium refining window: amounts from the buttons and the slider on both tabs, the refusals,
// the confirmation and the requests at the animations' events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "items/improvement/wnd_trinium.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

// Drives the trinium window on its two tabs and checks the chosen amount, the labels worked out
// from it and the request sent in the end. Refining counts trinium in hundreds and promotion
// counts crystals in fives; each tab keeps its own amount, while plus, minus, the slider and the
// extract button serve whichever tab is open. AZ_SetCrystalTriniumInfo opens the crystal tab when
// given a stack and returns to refining on null. A request needs the extract press, the submit in
// the box and the animation's run, in that order.
constexpr int kCrystal1 = 405010020;
constexpr int kCrystal3 = 405010040;  // the top grade: no crystal above it

class TriniumWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    if (HasFatalFailure()) return;
    PlayerInfo::Gold = 100000;
    // Not a multiple of 100: the highest amount is 200, and 50 is left over.
    PlayerInfo::Trinium = 250;
  }
  Wnd_Trinium* Open() {
    auto* w = qv::screen::Open<Wnd_Trinium>(qv::screen::Source::Wnd("Wnd_Trinium"), canvas_, "Wnd_Trinium");
    if (w) Step();
    return w;
  }
  // Sets the slider as a fraction of what is owned, from 0 to 1; the window then rounds down to
  // its own step.
  static void Slide(Wnd_Trinium* w, float v) {
    w->object()->FindChild("Scroll/Slider")->GetComponent<qv::Slider>()->SetValue(v);
  }
  std::string LastMessage() const {
    std::string text = "<none>";
    for (qv::Object* child : canvas_->children())
      if (child->name().starts_with("Popup_Message")) text = TextOf(child, "Text");
    return text;
  }
};

TEST_F(TriniumWindow, RefiningStepsInHundredsOfWhatIsOwned) {
  Wnd_Trinium* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 100);
  // Refining costs 20 gold per trinium, so 100 of it costs 2,000.
  EXPECT_EQ(TextOf(w->object(), "Icon_Gold/Gold_Count"), "2,000");
  EXPECT_EQ(TextOf(w->object(), "Trinium_Count_Frame/Trinium_Count"), "1");
  EXPECT_EQ(TextOf(w->object(), "Trinium_Extraction/Item_Trinium/Count"), "250/100");
  // This local type hides the fixture's Step() for the rest of the body, so a frame can no longer
  // be stepped by that plain name.
  struct Step {
    const char* what;
    void (Wnd_Trinium::*press)();
    float slide;  // < 0: a press
    int amount;
  };
  // The rows depend on their order, since each starts from the amount the previous one left: 100,
  // 200, 200, 100, 200, 0, 0.
  const Step steps[] = {
      {"plus", &Wnd_Trinium::AZ_OnClick_TriniumPlus, -1, 200},
      {"plus again stays within 250", &Wnd_Trinium::AZ_OnClick_TriniumPlus, -1, 200},
      {"minus", &Wnd_Trinium::AZ_OnClick_TriniumMinus, -1, 100},
      {"the slider's end: 250 down to 200", nullptr, 1.0f, 200},
      {"a fifth: 50 down to 0", nullptr, 0.2f, 0},
      {"minus never below 0", &Wnd_Trinium::AZ_OnClick_TriniumMinus, -1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // A null press selects the slider; the -1 in the other rows never reaches it.
    if (s.press) {
      (w->*s.press)();
    } else {
      Slide(w, s.slide);
    }
    EXPECT_EQ(w->m_GemstoneTriniumAmount, s.amount);
    EXPECT_EQ(TextOf(w->object(), "Trinium_Count_Frame/Trinium_Count"), std::to_string(s.amount / 100));
  }
}

TEST_F(TriniumWindow, TooLittleTriniumRefinesNothing) {
  // One short of the smallest amount, so opening selects 0 instead of 100.
  PlayerInfo::Trinium = 99;
  Wnd_Trinium* w = Open();
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 0);
  EXPECT_EQ(
      w->object()->FindChild("Trinium_Extraction/Item_Trinium/Count")->GetComponent<qv::Text>()->color(),
      qv::Color::FromBytes(255, 37, 0, 255));
  w->AZ_OnClick_TriniumPlus();
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 0);
  Slide(w, 1);
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 0);
  w->AZ_OnClick_ExtractionTrinium();
  Step();
  // The refusal is silent: neither a confirmation nor a message appears.
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit"), nullptr);
  EXPECT_EQ(LastMessage(), "<none>");
  PlayerInfo::Trinium = 0;
  Slide(w, 0.5f);
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 0) << "nothing owned: no division";
}

TEST_F(TriniumWindow, ACrystalStackPromotesInFives) {
  Wnd_Trinium* w = Open();
  // Twelve crystals hold two whole fives, and the remaining two can never be selected.
  MyItemInfoPtr stack = Item("c", kCrystal1, 12);
  w->AZ_SetCrystalTriniumInfo(stack);
  EXPECT_TRUE(w->CrystalTab());
  EXPECT_EQ(w->m_CrystalTriniumAmount, 5);
  // Five crystals make one of the next grade.
  EXPECT_EQ(TextOf(w->object(), "Crystal_Extraction/TriniumItem_Result/InvenItem_Result/ItemEA"), "1");
  EXPECT_EQ(TextOf(w->object(), "Crystal_Extraction/TriniumItem/InvenItem_Result/ItemEA"), "12/5");
  w->AZ_OnClick_TriniumPlus();
  EXPECT_EQ(w->m_CrystalTriniumAmount, 10);
  w->AZ_OnClick_TriniumPlus();
  EXPECT_EQ(w->m_CrystalTriniumAmount, 10) << "min(12, 15) down to a multiple of 5";
  // Goes from 10 to 5 on the first press and stays there for the other two. Unlike refining, whose
  // minus goes down to 0, this tab stops at one promotion.
  for (int i = 0; i < 3; ++i) w->AZ_OnClick_TriniumMinus();
  EXPECT_EQ(w->m_CrystalTriniumAmount, 5) << "never below 5";
  Slide(w, 1);
  EXPECT_EQ(w->m_CrystalTriniumAmount, 10);

  // Three crystals: nothing to make.
  w->AZ_SetCrystalTriniumInfo(Item("few", kCrystal1, 3));
  // The amount is 0, yet the label still shows 5 as the need, so the player sees what is lacking.
  EXPECT_EQ(w->m_CrystalTriniumAmount, 0);
  EXPECT_EQ(TextOf(w->object(), "Crystal_Extraction/TriniumItem/InvenItem_Result/ItemEA"), "3/5");
  EXPECT_EQ(TextOf(w->object(), "Icon_Gold/Gold_Count"), "0");
  w->AZ_OnClick_ExtractionTrinium();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit"), nullptr);

  // The top grade has nothing above it.
  w->AZ_SetCrystalTriniumInfo(Item("top", kCrystal3, 6));
  // Six crystals would be enough for one promotion, so this refusal comes from the grade and not
  // from the count; it is also the one that gives a message.
  w->AZ_OnClick_ExtractionTrinium();
  Step();
  EXPECT_EQ(LastMessage(), Texts::Get(72122));

  // No stack: back to refining.
  w->AZ_SetCrystalTriniumInfo(nullptr);
  EXPECT_FALSE(w->CrystalTab());
  EXPECT_TRUE(Shown(w->object(), "Trinium_Extraction"));
}

TEST_F(TriniumWindow, TheConfirmationHoldsTheControlsAndTheEventsSend) {
  Wnd_Trinium* w = Open();
  w->AZ_OnClick_TriniumPlus();
  w->AZ_OnClick_ExtractionTrinium();
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  EXPECT_EQ(TextOf(box->object(), "Check/Text"), Texts::Get(80496));
  // The flag is up and the button locked as soon as the box opens, before anything is submitted.
  EXPECT_TRUE(Global::IsEffectShow);
  EXPECT_FALSE(w->object()->FindChild("Btn_Extraction")->GetComponent<qv::Button>()->interactable());
  box->AZ_OnSubmit();
  StepGame(2);
  std::vector<Json> sent = net->Sent("refinetrinium");
  ASSERT_EQ(sent.size(), 1u);
  // Refining sends the trinium amount itself, not the number of hundreds.
  EXPECT_EQ(sent[0]["data"], (Json{{"count", 200}}));
  EXPECT_FALSE(Global::IsEffectShow);
  // After sending, refining falls back to its opening amount, whereas the crystal tab below falls
  // to 0.
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 100);
  EXPECT_TRUE(w->object()->FindChild("Btn_Extraction")->GetComponent<qv::Button>()->interactable());

  w->AZ_SetCrystalTriniumInfo(Item("c", kCrystal1, 10));
  w->AZ_OnClick_TriniumPlus();
  w->AZ_OnClick_ExtractionTrinium();
  Step();
  // Looked up anew, since the earlier pointer belongs to the box already submitted.
  box = canvas_->FindChild("Wnd_Popup_Submit")->GetComponent<Wnd_Popup_Submit>();
  EXPECT_EQ(TextOf(box->object(), "Check/Text"), Texts::Get(80495));
  box->AZ_OnSubmit();
  StepGame(2);
  sent = net->Sent("promotetrinium");
  ASSERT_EQ(sent.size(), 1u);
  // Promotion sends the number of crystals to make: 10 selected / 5 = 2.
  EXPECT_EQ(sent[0]["data"], (Json{{"id", kCrystal1}, {"count", 2}}));
  EXPECT_EQ(w->m_CrystalTriniumAmount, 0);
}

TEST_F(TriniumWindow, TheTabSwitchSetsTheFixedTen) {
  Wnd_Trinium* w = Open();
  w->AZ_SetCrystalTriniumInfo(Item("c", kCrystal1, 10));
  // Switching by the toggle differs from passing a null stack: it leaves the amount at 10, which
  // is no multiple of 100, and clears the crystal's id.
  testsupport::SetToggle(w->object(), "Btn_Trinium_Extraction", true);
  EXPECT_FALSE(w->CrystalTab());
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 10) << "kept as the game has it";
  EXPECT_EQ(w->m_TriniumCrystalItemID, 0);
}

// The refining lesson (quest 10010200, progress count 2) fixes the amount at 200 while it is in
// progress: plus, minus and the slider all hold it there; once the lesson is done they work again.
TEST_F(TriniumWindow, DuringTheRefiningLessonTheAmountIsFixedAtItsCountOfHundreds) {
  // Enough for up to 500, so an amount held at 200 is the lesson's doing and not the limit of what
  // is owned.
  PlayerInfo::Trinium = 500;
  qv::Object::Destroy(quests->object());
  Step();
  qv::Object::Create("QuestSystem")->AddComponent<Quest_System>();
  // Must be in place before the window opens, because the opening already applies the lesson's
  // amount.
  PlayerInfo::QuestList = {{10010200, 1, 0}};
  Wnd_Trinium* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 200) << "set so from the opening";
  EXPECT_EQ(TextOf(w->object(), "Trinium_Extraction/Item_Trinium/Count"), "500/200");
  // Declared after the last plain Step() call, which this name would otherwise hide.
  struct Step {
    const char* what;
    void (Wnd_Trinium::*press)();
    float slide;  // < 0: a press
  };
  const Step steps[] = {
      {"plus", &Wnd_Trinium::AZ_OnClick_TriniumPlus, -1},
      {"minus", &Wnd_Trinium::AZ_OnClick_TriniumMinus, -1},
      {"the slider's end", nullptr, 1.0f},
      {"the slider's start", nullptr, 0.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.press) {
      (w->*s.press)();
    } else {
      Slide(w, s.slide);
    }
    EXPECT_EQ(w->m_GemstoneTriniumAmount, 200);
    EXPECT_EQ(TextOf(w->object(), "Trinium_Count_Frame/Trinium_Count"), "2");
    EXPECT_EQ(TextOf(w->object(), "Icon_Gold/Gold_Count"), "4,000");
  }
  PlayerInfo::QuestList = {{10010200, 2, 0}};  // the lesson's step is done
  // The window was not reopened, so the press itself must notice the changed quest: 200 + 100 =
  // 300.
  w->AZ_OnClick_TriniumPlus();
  EXPECT_EQ(w->m_GemstoneTriniumAmount, 300);
}

}  // namespace
