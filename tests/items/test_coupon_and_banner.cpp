// The coupon entry and its reply, and the daily shop banner with its hide-for-today choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/local_day.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/prefs.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_controls.h"
#include "items/shop/wnd_coupon.h"
#include "items/shop/wnd_on_shop.h"
#include "items_fixture.h"
#include "platform/build_settings.h"
#include "standin/content_folder.h"
#include "support/temp_dir.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::TextOf;

// Presses the real buttons of the coupon window and reads back what went to the server and which
// notice appeared.
class CouponWindow : public ItemsTest {
 protected:
  // Notices are drawn by this prefab, so it has to be on the canvas before a reply can show one.
  void SetUp() override {
    ItemsTest::SetUp();
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_),
              nullptr);
  }
  Wnd_Coupon* Open() {
    auto* w = qv::screen::Open<Wnd_Coupon>(qv::screen::Source::Wnd("Wnd_Coupon"), canvas_, "Wnd_Coupon");
    Step(20);
    return w;
  }
  void Type(Wnd_Coupon* w, const std::string& text) {
    w->object()->FindChild("Contents/InputBox")->GetComponent<qv::InputField>()->SetText(text);
  }
  // The codes in the order they were sent, so a test can compare a whole series of presses at
  // once.
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const Json& m : net->Sent("coupon")) out.push_back(m["data"]["coupon"].get<std::string>());
    return out;
  }
  // Searches the text recorded so far, not just what is on screen now. A test that looks for a
  // notice after an earlier one has to clear the transcript first.
  bool Noticed(int text) const {
    for (const std::string& line : qv::Transcript::Lines())
      if (line.find(Texts::Get(text)) != std::string::npos) return true;
    return false;
  }
};

// Carriage returns and line feeds are cut at both ends, while spaces and a break inside the code
// are sent as typed. An empty field is sent too, as an empty code.
TEST_F(CouponWindow, SendsTheCodeWithoutItsOuterLineBreaksOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"QUORAVEL\n", "QUORAVEL"},
      {"\r\nQUORAVEL\r\n", "QUORAVEL"},
      {" QUORAVEL ", " QUORAVEL "},
      {"QUO\nRAVEL", "QUO\nRAVEL"},
      {"", ""},
  };
  // One window serves all the cases. No reply is delivered, so it stays open and each press sends
  // again.
  Wnd_Coupon* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<std::string> expected;
  for (const auto& [typed, sent] : cases) {
    Type(w, typed);
    ASSERT_TRUE(Press(w->object(), "Contents/Btn_OK"));
    expected.push_back(sent);
  }
  EXPECT_EQ(Codes(), expected);
  EXPECT_NE(canvas_->FindChild("Wnd_Coupon"), nullptr);  // it stays for the answer
}

TEST_F(CouponWindow, PasteTakesTheClipboard) {
  Wnd_Coupon* w = Open();
  // The old text shows that pasting replaces the field's content and does not append to it.
  Type(w, "old");
  testsupport::Device().SetClipboard("PASTED-1");
  ASSERT_TRUE(Press(w->object(), "Contents/Btn_Paste"));
  EXPECT_EQ(w->object()->FindChild("Contents/InputBox")->GetComponent<qv::InputField>()->text(), "PASTED-1");
}

TEST_F(CouponWindow, TheReplyNamesTheOutcomeAndAnAcceptedCouponClosesTheWindow) {
  struct Case {
    const char* name;
    Json reply;
    int text;  // 0: no notice
    bool closes;
  };
  const Case cases[] = {
      {"accepted", {{"result", true}}, 72050, true},
      {"error", {{"result", false}, {"message", "Error"}}, 72060, false},
      {"not matched", {{"result", false}, {"message", "CouponNotMatched"}}, 72052, false},
      {"used", {{"result", false}, {"message", "CouponUsed"}}, 72053, false},
      {"expired", {{"result", false}, {"message", "CouponExpired"}}, 72054, false},
      {"other word", {{"result", false}, {"message", "Busy"}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a notice from the case before could satisfy the search below.
    qv::Transcript::Clear();
    // The reference turns empty once the window is destroyed, which is how closing is seen further
    // down. A plain pointer would dangle after the accepted coupon.
    qv::Ref<qv::Object> w(Open()->object());
    net->Deliver("coupon", c.reply);
    StepGame(1);  // the notice shows 3.5 s; the next case waits for it below
    if (c.text) {
      EXPECT_TRUE(Noticed(c.text));
    }
    EXPECT_EQ(!w, c.closes);
    if (w) qv::Object::Destroy(w.get());
    StepGame(4);
  }
}

// Runs the banner against a local content folder and a clock the tests can set, since both the
// picture's presence and today's date decide whether it shows.
class ShopBanner : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    ASSERT_TRUE(folder_.Start({(scratch_.path() / "no_bundles").string(), "1.0.0", false}));
    // The address can be read once the folder has started, and it must be in place before a banner
    // opens and asks for its picture.
    qv::platform::BuildSettings::Mutable().contentBaseUrl = folder_.baseUrl();
    // A zero offset makes the times set below local times as written, so 23:59 and 0:00 fall on
    // the dates the tests name.
    qv::WallClock::SetLocalOffsetMinutes(0);
  }
  void TearDown() override {
    ItemsTest::TearDown();
    folder_.Stop();
    // The clock and the offset are global. Left fixed, they would carry over into the tests that
    // run next.
    qv::WallClock::UseSystem();
    qv::WallClock::UseMachineOffset();
  }
  qv::Ref<qv::Object> Open() {
    auto* w = qv::screen::Open<Wnd_OnShop>(qv::screen::Source::Wnd("Wnd_OnShop"), canvas_, "Wnd_OnShop");
    EXPECT_NE(w, nullptr);
    qv::Ref<qv::Object> ref(w ? w->object() : nullptr);
    // Waits for either outcome: the banner has removed itself, or it has faded in fully. The
    // result then tests false or true, which is all that most callers look at.
    StepUntil([&] { return !ref || Alpha(ref.get()) == 1.0f; });
    return ref;
  }
  static float Alpha(const qv::Object* window) {
    auto* group = window ? window->GetComponent<qv::CanvasGroup>() : nullptr;
    // -1 can never equal the full alpha of 1 that Open waits for, so a window without a group does
    // not count as shown.
    return group ? group->alpha() : -1;
  }

  testsupport::TempDir scratch_;
  standin::ContentFolder folder_;
};

TEST_F(ShopBanner, ShowsTheDaysPictureWithItsFixedPriceAndGoesWithoutIt) {
  qv::Ref<qv::Object> missing = Open();
  EXPECT_FALSE(missing);  // no picture: gone silently
  folder_.PutFile("Notice/OnShop.jpg", "banner");
  folder_.PutFile("Notice/OnShop_Eng.jpg", "english banner");
  // Language 0 takes the plain picture and the price in won, language 1 the _Eng picture and the
  // price in dollars.
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    Global::LanguageNo = language;
    qv::Ref<qv::Object> w = Open();
    ASSERT_TRUE(w);
    EXPECT_EQ(TextOf(w.get(), "Btn_Buy/Text"), language == 1 ? "$ 33" : "33,000 원");
    ASSERT_TRUE(Press(w.get(), "Btn_Close"));
    EXPECT_FALSE(w);
  }
  // Closing by the button is not the hide-for-today choice, so nothing may be stored.
  EXPECT_FALSE(qv::Preferences::HasKey(Wnd_OnShop::kPreferenceKey));
}

TEST_F(ShopBanner, HiddenForTodayItStaysAwayUntilTheDateChanges) {
  folder_.PutFile("Notice/OnShop_Eng.jpg", "banner");
  const qv::DateTime lateEvening = *qv::DateTime::Make(2027, 1, 10, 23, 59, 0);
  qv::WallClock::SetFixed(lateEvening);
  qv::Ref<qv::Object> w = Open();
  ASSERT_TRUE(w);
  // Ticking the box is enough: it stores the day and closes the banner with no further press.
  ASSERT_TRUE(w->FindChild("Btn_Check")->GetComponent<qv::Toggle>()->Tap());
  EXPECT_FALSE(w);
  EXPECT_FALSE(Open());  // the same day
  // One minute after the tick. The banner is back because the date differs, not because a full day
  // has gone by.
  qv::WallClock::SetFixed(*qv::DateTime::Make(2027, 1, 11, 0, 0, 0));
  EXPECT_TRUE(Open());  // midnight passed
  qv::WallClock::SetFixed(*qv::DateTime::Make(2028, 1, 10, 12, 0, 0));
  EXPECT_TRUE(Open());  // the same day of another year is another day
  qv::Preferences::SetString(Wnd_OnShop::kPreferenceKey, "not a date");
  EXPECT_TRUE(Open());  // a stored value that does not read hides nothing
}

TEST_F(ShopBanner, BuyOpensTheDailyPackageAndClosesTheBanner) {
  folder_.PutFile("Notice/OnShop_Eng.jpg", "banner");
  qv::Ref<qv::Object> w = Open();
  ASSERT_TRUE(w);
  // Ticks the box without telling its listener. With the listener called, the banner would already
  // close here and there would be no Btn_Buy to press.
  w->FindChild("Btn_Check")->GetComponent<qv::Toggle>()->SetIsOnWithoutNotify(true);
  ASSERT_TRUE(Press(w.get(), "Btn_Buy"));
  Step();
  EXPECT_FALSE(w);
  EXPECT_NE(canvas_->FindChild("Wnd_Popup_Buy_Package"), nullptr);
}

}  // namespace
