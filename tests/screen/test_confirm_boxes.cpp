// The confirm box and its callbacks, the charge box and the support box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "screen/wnd_popup_confirm.h"

namespace {

using namespace boxes_testing;
using Handler = Wnd_Popup_Submit::Handler;

// Opens the pop-up boxes over a test canvas, presses their buttons and steps the world until the
// closing animation has destroyed them. A submit box holds two handlers: OK runs the submit at the
// press, while the cancel handler runs when the box is destroyed without a submit, whatever
// destroyed it. The opener component counts these calls into the test's counters, so each test can
// prove that at most one of the two ran, and only once. The charge and support boxes are checked
// through what they cause: the shop window, the goods bar and the request sent.
constexpr const char* kOk = "Btn_Group/Btn_Confirm";
constexpr const char* kCancel = "Btn_Group/Btn_Cancel";

struct Counts {
  int submits = 0;
  int cancels = 0;
};

// An opener's window that counts its callbacks (into the test's counts, which outlive it).
class Opener : public qv::Component {
  QV_COMPONENT(Opener)
 public:
  // The pointer must have been set after AddComponent; a callback before that would write through
  // null.
  void Submit() { ++counts->submits; }
  // As the openers' undo steps do, it puts shared state back.
  void Undo() {
    ++counts->cancels;
    Global::IsEffectShow = false;
  }
  // Not owned. It points into the test fixture, so a late callback during teardown still has
  // somewhere to count.
  Counts* counts = nullptr;
};

class ConfirmBoxTest : public BoxesTest {
 protected:
  // The base fixture has to run first because it provides canvas_. The opener is made a child of
  // that canvas so that destroying the canvas takes both opener and box.
  void SetUp() override {
    BoxesTest::SetUp();
    opener_ = qv::Object::Create("Wnd_Opener", canvas_)->AddComponent<Opener>();
    opener_->counts = &counts_;
  }
  // Gives null when a question is already open, so tests that expect a box use the result only
  // when none is showing.
  Wnd_Popup_Submit* OpenAsked(const std::string& text = "Really?") {
    return Wnd_Popup_Submit::Open(Handler::Of(opener_, &Opener::Submit), Handler::Of(opener_, &Opener::Undo),
                                  text);
  }
  // Steps until the box is gone (its closing animation ends with the call that destroys it).
  bool StepUntilGone(qv::Object* box, double seconds = 2) {
    // A raw pointer would dangle once the box is freed; the reference turns false when the box is
    // destroyed and can be tested on every pass.
    qv::Ref<qv::Object> ref(box);
    // A limit in game time, so a box that never closes gives false instead of an endless loop.
    const double end = qv::Time::time() + seconds;
    while (ref && qv::Time::time() < end) world->Step(1.0f / 60.0f);
    return !ref;
  }

  Opener* opener_ = nullptr;
  Counts counts_;
};

// The press only starts the closing animation. The undo waits for the destruction, which is the
// one point that button, back key and scene change all pass through.
TEST_F(ConfirmBoxTest, CancelRunsTheCancelCallbackOnceWhenTheBoxIsGoneNotWhenPressed) {
  Wnd_Popup_Submit* box = OpenAsked();
  qv::Object* obj = box->object();
  EXPECT_EQ(obj->name(), "Wnd_Popup_Submit");
  EXPECT_EQ(canvas_->children().back(), obj);
  world->StepFrames(2);
  EXPECT_EQ(StateOf(obj), "Appear");
  ASSERT_TRUE(Press(obj, kCancel));
  // The first press locks both buttons, so a quick second tap cannot turn a cancel into a submit.
  EXPECT_FALSE(Press(obj, kCancel));
  EXPECT_FALSE(Press(obj, kOk));
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(StateOf(obj), "Disappear");
  EXPECT_EQ(counts_.cancels, 0);
  ASSERT_TRUE(StepUntilGone(obj));
  EXPECT_EQ(counts_.cancels, 1);
  EXPECT_EQ(counts_.submits, 0);
}

// A submit marks the box as answered, so its later destruction does not count as a cancel.
TEST_F(ConfirmBoxTest, OkRunsTheSubmitOnceAndTheCancelNever) {
  qv::Object* blocker = qv::Object::Create("UIBlocker", canvas_);
  Wnd_Popup_Submit* box = OpenAsked();
  qv::Object* obj = box->object();
  ASSERT_TRUE(Press(obj, kOk));
  EXPECT_FALSE(Press(obj, kOk)) << "a second tap during the closing repeats nothing";
  // Direct calls go round the locked buttons, so this checks that the methods themselves refuse a
  // second answer.
  box->AZ_OnSubmit();
  box->AZ_OnCancel();
  EXPECT_EQ(counts_.submits, 1);
  EXPECT_TRUE(blocker->destroyed());
  ASSERT_TRUE(StepUntilGone(obj));
  EXPECT_EQ(counts_.cancels, 0);
}

// One question at a time: a second open while a box asks opens nothing and keeps neither of its
// callbacks, so a second press of an opener can neither confirm nor undo anything; the name is free
// again as soon as the box closes. The shortage box opens once the same way.
TEST_F(ConfirmBoxTest, OneQuestionAtATimeAndARefusedOpenKeepsNoCallback) {
  const auto named = [this](std::string_view name) {
    int n = 0;
    // A destroyed object can stay among the children until the end of the frame, so it is left out
    // of the count.
    for (qv::Object* c : canvas_->children()) n += c->name() == name && !c->destroyed() ? 1 : 0;
    return n;
  };
  Wnd_Popup_Submit* first = OpenAsked();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OpenAsked(), nullptr);
  EXPECT_EQ(named("Wnd_Popup_Submit"), 1);
  qv::Object* obj = first->object();
  ASSERT_TRUE(Press(obj, kOk));
  ASSERT_TRUE(StepUntilGone(obj));
  EXPECT_EQ(counts_.submits, 1);
  EXPECT_EQ(counts_.cancels, 0) << "the refused open's undo never runs";
  Wnd_Popup_Submit* next = OpenAsked();
  ASSERT_NE(next, nullptr) << "free again once the box closed";
  qv::Object::Destroy(next->object());
  // Destroying the third box ran its undo once. The refused open would have added another if its
  // handlers had been kept.
  EXPECT_EQ(counts_.cancels, 1);

  ASSERT_NE(Wnd_Popup_Confirm::Open("first"), nullptr);
  EXPECT_EQ(Wnd_Popup_Confirm::Open("second"), nullptr);
  EXPECT_EQ(named("Wnd_Popup_Confirm"), 1);
}

// The undo belongs to the destruction and not to a button, so every other way of closing the box
// also leads to it.
TEST_F(ConfirmBoxTest, DestroyedWithoutAnyButtonTheCancelRuns) {
  // The back key.
  Wnd_Popup_Submit* box = OpenAsked();
  qv::Object::Destroy(box->object());
  EXPECT_EQ(counts_.cancels, 1);

  // A scene change: the cancel callback runs while the old scene is torn down.
  int cancels = 0;
  bool sawCanvas = false;
  Wnd_Popup_Submit::Open(Handler::Call([] {}), Handler::Call([&] {
                           ++cancels;
                           // Becomes true when the canvas can no longer be found by name, which
                           // means the callback runs while the teardown is already under way. A
                           // cancel handler must therefore not count on finding the screen.
                           sawCanvas = qv::Object::Find("Canvas_InGame") == nullptr;
                         }));
  qv::SceneRegistry::Register("Boxes_NextZone", [](std::string_view) {});
  world->LoadScene("Boxes_NextZone");
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(sawCanvas) << "the box goes with its canvas";
}

// A handler made with Of is tied to its component. Once that component is freed, Run does nothing
// and returns false, so a box that outlives its opener can still be answered.
TEST_F(ConfirmBoxTest, CallbacksOfAnOpenerGoneInAnEarlierFrameAreSkipped) {
  Wnd_Popup_Submit* box = OpenAsked();
  qv::Object* obj = box->object();
  // A separate handler on the same opener, so the result of Run can be read directly and not only
  // through the box.
  Handler kept = Handler::Of(opener_, &Opener::Submit);
  qv::Object::Destroy(opener_->object());
  opener_ = nullptr;
  world->Step(1.0f / 60.0f);  // the opener is freed at the end of the frame
  EXPECT_FALSE(kept.Run());
  ASSERT_TRUE(Press(obj, kOk));
  ASSERT_TRUE(StepUntilGone(obj));
  EXPECT_EQ(counts_.submits, 0);
  EXPECT_EQ(counts_.cancels, 0);
  // An empty handler also reports false, while one made from a plain function has no owner to lose
  // and runs.
  EXPECT_FALSE(Handler().Run());
  EXPECT_TRUE(Handler::Call([] {}).Run());
}

// Here the opener is destroyed together with the box but not yet freed, so its undo still has to
// run. Treating it like an opener gone in an earlier frame would leave the shared flag set.
TEST_F(ConfirmBoxTest, TheUndoOfTheOpenerRunsWhenBothGoInOneTeardown) {
  // The opener's undo puts shared state back; it must run even though the opener goes too.
  struct Case {
    const char* how;
    std::function<void(qv::World&, qv::Object* canvas)> tearDown;
  };
  qv::SceneRegistry::Register("Boxes_NextZone", [](std::string_view) {});
  const Case cases[] = {
      {"a scene change",
       [](qv::World& w, qv::Object*) {
         w.LoadScene("Boxes_NextZone");
         w.Step(1.0f / 60.0f);
       }},
      {"the canvas destroyed", [](qv::World&, qv::Object* canvas) { qv::Object::Destroy(canvas); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    counts_ = {};
    // Set before the box opens, so the flag can only be false afterwards if the undo ran.
    Global::IsEffectShow = true;
    OpenAsked();
    c.tearDown(*world, canvas_);
    EXPECT_EQ(counts_.cancels, 1);
    EXPECT_FALSE(Global::IsEffectShow);
    EXPECT_EQ(counts_.submits, 0);
    // A fresh screen and opener for the next case.
    canvas_ = qv::Object::Create("Canvas_InGame");
    // Each teardown removed the old canvas and opener, so the next case needs a new root with the
    // same name and tag.
    canvas_->SetTag("Canvas");
    opener_ = qv::Object::Create("Wnd_Opener", canvas_)->AddComponent<Opener>();
    opener_->counts = &counts_;
  }
}

TEST_F(ConfirmBoxTest, ASubmitThatClosesTheBoxItselfDoesNotCancel) {
  int cancels = 0;
  qv::Ref<qv::Object> box;
  // The reference is captured before it is filled; it is assigned right after Open and is
  // therefore valid when the press runs this handler.
  Wnd_Popup_Submit* self = Wnd_Popup_Submit::Open(Handler::Call([&box] { qv::Object::Destroy(box.get()); }),
                                                  Handler::Call([&cancels] { ++cancels; }));
  box = self->object();
  ASSERT_TRUE(Press(self->object(), kOk));
  EXPECT_FALSE(box);
  // The box is destroyed in the middle of its own submit, so it must have been marked as answered
  // before the handler was called.
  EXPECT_EQ(cancels, 0);
}

// The question depends on which known windows are shown behind the box. The opener's own text is
// used only when none of them matches.
TEST_F(ConfirmBoxTest, TheWindowBehindChoosesTheQuestion) {
  struct Window {
    const char* name;
    bool shown = true;
  };
  struct Case {
    std::vector<Window> windows;
    std::string text;  // expected
    bool craftRunning = false;
    int craftSecondsLeft = 0;
  };
  const std::string mine = "the opener's own question";
  // With two windows open the rows also fix which one wins, such as Wnd_Upgrade over Wnd_Combine,
  // and a hidden window does not count. The craft figures fit 10 for each full 30 s left plus 10:
  // 95 s gives 3 x 10 + 10 = 40, 30 s gives 20 and 3600 s gives 1,210.
  const std::vector<Case> cases = {
      {{{"Wnd_Combine"}, {"Wnd_Upgrade"}}, Texts::Get(80492)},
      {{{"Wnd_Fusion"}, {"Wnd_Options"}}, Texts::Get(80493)},
      {{{"Wnd_Promotion"}}, Texts::Get(80494)},
      {{{"Wnd_Trinium"}, {"Wnd_Trinium/Crystal_Extraction"}}, Texts::Get(80495)},
      {{{"Wnd_Trinium"}, {"Wnd_Trinium/Crystal_Extraction", false}}, Texts::Get(80496)},
      {{{"Wnd_Combine"}}, Texts::Get(80497)},
      {{{"Wnd_Combine"}}, qv::Format(Texts::Get(80498), "40"), true, 95},
      {{{"Wnd_Combine"}}, qv::Format(Texts::Get(80498), "20"), true, 30},
      {{{"Wnd_Combine"}}, qv::Format(Texts::Get(80498), "1,210"), true, 3600},
      {{{"Wnd_Options"}}, Texts::Get(80499)},
      {{{"Wnd_SkillRigister"}, {"Wnd_Popup_Support"}}, Texts::Get(80500)},
      {{{"Wnd_Popup_Support"}}, Texts::Get(80709)},
      {{{"Wnd_Event_Map"}}, mine},
      {{{"Wnd_Upgrade", false}}, mine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<qv::Object*> made;
    for (const Window& w : c.windows) {
      const std::string path = w.name;
      const auto slash = path.find('/');
      // A name with a slash becomes a child of a window made earlier, so the parent must stand
      // before it in the row.
      qv::Object* parent = slash == std::string::npos ? canvas_ : canvas_->FindChild(path.substr(0, slash));
      qv::Object* o = qv::Object::Create(slash == std::string::npos ? path : path.substr(slash + 1), parent);
      o->SetActive(w.shown);
      // Only top-level windows are kept for the clean-up; children go with their parent.
      if (parent == canvas_) made.push_back(o);
    }
    // Clears the craft of the previous row, which would otherwise change the question for
    // Wnd_Combine.
    PlayerInfo::combineItem.reset();
    if (c.craftRunning)
      PlayerInfo::combineItem = CombineItem{1, qv::WallClock::NowLocal().AddSeconds(c.craftSecondsLeft)};
    Wnd_Popup_Submit* box = OpenAsked(mine);
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(TextOf(box->object(), "Check/Text"), c.text);
    // The box has to go before the next row, because a second open is refused while one is
    // showing.
    qv::Object::Destroy(box->object());
    for (qv::Object* o : made) qv::Object::Destroy(o);
  }
  // If the texts were missing and came back empty, the comparisons above would prove nothing.
  EXPECT_FALSE(Texts::Get(80492).empty());
}

// A charge press does three things: it removes the blocker, opens the shop as the last child of
// the canvas and starts closing the box. The locked buttons keep a second tap from opening another
// shop.
TEST_F(ConfirmBoxTest, ChargeOpensTheShopOnItsPackageTabAndTheBoxCloses) {
  qv::Object* blocker = qv::Object::Create("UIBlocker", canvas_);
  Wnd_Popup_Confirm* box = Wnd_Popup_Confirm::Open(Texts::Get(72023));
  ASSERT_NE(box, nullptr);
  qv::Object* obj = box->object();
  EXPECT_EQ(obj->name(), "Wnd_Popup_Confirm");
  EXPECT_EQ(TextOf(obj, "Contents/Message"), Texts::Get(72023));
  world->Step(1.0f / 60.0f);
  ASSERT_TRUE(Press(obj, "Btn_Group/Btn_Charge"));
  EXPECT_FALSE(Press(obj, "Btn_Group/Btn_Charge"));
  EXPECT_FALSE(Press(obj, "Btn_Group/Btn_Close"));
  EXPECT_TRUE(blocker->destroyed());
  qv::Object* shop = qv::Object::Find("Wnd_Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->parent(), canvas_);
  EXPECT_EQ(canvas_->children().back(), shop);
  auto* tab = shop->FindChild("Shop/Top_Tab/Btn_Tab_PackageShop")->GetComponent<qv::Toggle>();
  EXPECT_TRUE(tab->isOn());
  EXPECT_EQ(shop->GetComponent<CallProbe>()->calls, std::vector<std::string>{"AZ_SetIsFromMenu false"})
      << "the shop is told it was not opened from the menu";
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(StateOf(obj), "Disappear");
  ASSERT_TRUE(StepUntilGone(obj));
  // Counted after the box is gone, so a shop opened late by the closing would be noticed as well.
  int shops = 0;
  for (qv::Object* c : canvas_->children()) shops += c->name() == "Wnd_Shop";
  EXPECT_EQ(shops, 1);
}

// An empty message means the box keeps its default text instead of showing a blank one.
TEST_F(ConfirmBoxTest, ChargeBoxWithoutAMessageKeepsItsOwnAndCloseChangesNothing) {
  Wnd_Popup_Confirm* box = Wnd_Popup_Confirm::Open("");
  qv::Object* obj = box->object();
  EXPECT_EQ(TextOf(obj, "Contents/Message"), Texts::Get(80958));
  ASSERT_TRUE(Press(obj, "Btn_Group/Btn_Close"));
  ASSERT_TRUE(StepUntilGone(obj));
  EXPECT_EQ(qv::Object::Find("Wnd_Shop"), nullptr);
}

// A press on an offer only opens a question; the request leaves from that question's submit. The
// goods bar is shown while the support box is open.
TEST_F(ConfirmBoxTest, SupportChargeSendsOneRequestOnlyWhenConfirmed) {
  Link();
  qv::Object* goods = qv::Object::Create("Wnd_MyGoods", canvas_);
  goods->SetActive(false);
  PlayerInfo::SupportPoint = 1500;
  Wnd_Popup_Support* support = Wnd_Popup_Support::Open();
  ASSERT_NE(support, nullptr);
  qv::Object* obj = support->object();
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(TextOf(obj, "Contents/Support_Point"), qv::Format(Texts::Get(80529), 1500));
  EXPECT_TRUE(goods->activeSelf());

  // Cancelled: nothing is sent.
  ASSERT_TRUE(Press(obj, "Offers/Btn_Charge_2"));
  qv::Object* question = qv::Object::Find("Wnd_Popup_Submit");
  ASSERT_NE(question, nullptr);
  // The offer button still reacts, but the open question refuses a second one, so the first offer
  // stays the one being asked about.
  ASSERT_TRUE(Press(obj, "Offers/Btn_Charge_1"));
  int questions = 0;
  for (qv::Object* c : canvas_->children()) questions += c->name() == "Wnd_Popup_Submit";
  EXPECT_EQ(questions, 1) << "one question at a time";
  world->Step(1.0f / 60.0f);
  // The support box is the window behind, so the question takes its text from there.
  EXPECT_EQ(TextOf(question, "Check/Text"), Texts::Get(80709));
  ASSERT_TRUE(Press(question, kCancel));
  ASSERT_TRUE(StepUntilGone(question));
  EXPECT_TRUE(Sent().empty());

  // Confirmed: one request, however often OK is tapped.
  ASSERT_TRUE(Press(obj, "Offers/Btn_Charge_1"));
  question = qv::Object::Find("Wnd_Popup_Submit");
  ASSERT_TRUE(Press(question, kOk));
  EXPECT_FALSE(Press(question, kOk));
  ASSERT_EQ(Sent().size(), 1u);
  // The index is that of the offer confirmed last. Neither the cancelled offer nor the refused
  // press left anything behind.
  EXPECT_EQ(Sent()[0].dump(), R"({"type":"supportcharge","data":{"index":1}})");

  // The points change only when the reply calls back.
  PlayerInfo::SupportPoint = 900;
  // Changing the stored points does not touch the label; it is written again only when AZ_SetPoint
  // is called.
  EXPECT_EQ(TextOf(obj, "Contents/Support_Point"), qv::Format(Texts::Get(80529), 1500));
  obj->SendMessage("AZ_SetPoint");
  EXPECT_EQ(TextOf(obj, "Contents/Support_Point"), qv::Format(Texts::Get(80529), 900));

  ASSERT_TRUE(Press(obj, "Btn_Close"));
  // The goods bar is hidden at the press and does not wait for the closing animation.
  EXPECT_FALSE(goods->activeSelf());
  ASSERT_TRUE(StepUntilGone(obj));
}

}  // namespace
