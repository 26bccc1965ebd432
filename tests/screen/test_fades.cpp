// The fade overlay's three kinds and the dissolve of login pictures, against game time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "core/global.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "notices_fixture.h"
#include "screen/fx_fade_out.h"
#include "screen/sprite_burn.h"

namespace {

using testsupport::Shown;
using testsupport::TextOf;

// The overlay is not created here: it must already be a child of the canvas once the base SetUp
// has run, so that call comes first. Bg and MessageAlpha read the colours from the components on
// each call, so they show what the last frame wrote.
class FadeTest : public notices_testing::NoticesTest {
 protected:
  void SetUp() override {
    notices_testing::NoticesTest::SetUp();
    overlay_ = canvas_->FindChild("FX_FadeEffect");
    ASSERT_NE(overlay_, nullptr);
    fade_ = overlay_->GetComponent<FX_FadeOut>();
    ASSERT_NE(fade_, nullptr);
  }
  qv::Color Bg() const { return overlay_->FindChild("BG")->GetComponent<qv::Image>()->color(); }
  float MessageAlpha() const { return overlay_->FindChild("Message")->GetComponent<qv::Text>()->color().a; }

  qv::Object* overlay_ = nullptr;
  FX_FadeOut* fade_ = nullptr;
};

// The third argument of Begin is a speed in alpha per second and the fourth a wait in seconds. At
// 1.5 the cover is full after 1 / 1.5 = 0.67 s, and 3 s later, at about 3.67 s, the overlay hides,
// which the checks at 3.6 and 3.75 enclose.
TEST_F(FadeTest, OutCoversInAboutTwoThirdsOfASecondAndHidesThreeSecondsLater) {
  Global::LoadingMsg = "Entering the valley";
  Global::LoadingTip = "Icon/Mark/Mark_Raid_Adam.png";
  // Created after the overlay, this window would be drawn above it, so Begin has to move the
  // overlay behind it in sibling order for the cover to hide it.
  qv::Object* other = qv::Object::Create("Wnd_Inventory", canvas_);
  ASSERT_TRUE(FX_FadeOut::Begin(canvas_, "Out", 1.5f, 3, {0, 0, 0, 0}, true));
  EXPECT_TRUE(overlay_->activeSelf());
  EXPECT_GT(overlay_->siblingIndex(), other->siblingIndex());
  EXPECT_EQ(TextOf(overlay_, "Message"), "Entering the valley");
  EXPECT_EQ(TextOf(overlay_, "NowLoading"), "");
  EXPECT_TRUE(Shown(overlay_, "Tip"));
  EXPECT_TRUE(Shown(overlay_, "NowLoading"));
  EXPECT_TRUE(Shown(overlay_, "LoadingBar"));
  // LoadingTip holds a path relative to the ui data folder, and the sprite name carries the full
  // path.
  EXPECT_EQ(overlay_->FindChild("Tip")->GetComponent<qv::Image>()->sprite(),
            "Assets/Data/ui/Icon/Mark/Mark_Raid_Adam.png");
  EXPECT_FLOAT_EQ(overlay_->FindChild("LoadingBar")->GetComponent<qv::Slider>()->value(), 0);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 0);

  StepTo(0.5);
  // 0.5 s at 1.5 per second gives 0.75. The tolerance of 0.03 is worth 0.02 s of fading, which
  // leaves room for the frame that StepTo ends on.
  EXPECT_NEAR(fade_->m_TransValue, 0.75f, 0.03f);
  EXPECT_NEAR(Bg().a, fade_->m_TransValue, 1e-6);
  EXPECT_NEAR(MessageAlpha(), fade_->m_TransValue, 1e-6);
  StepTo(0.7);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 1);
  EXPECT_FLOAT_EQ(Bg().a, 1);
  EXPECT_FLOAT_EQ(overlay_->FindChild("LoadingBar")->GetComponent<qv::Slider>()->value(), 0);  // set once
  StepTo(3.6);
  EXPECT_TRUE(overlay_->activeSelf());
  StepTo(3.75);
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_FALSE(fade_->isFading());
}

// "In" runs the other way: it starts covered, waits for the fourth argument, then uncovers. A wait
// of 100 s therefore holds the cover, as at a zone change, until another Begin replaces it.
TEST_F(FadeTest, ANewInReplacesTheHeldCoverAndUncoversTheZone) {
  ASSERT_TRUE(FX_FadeOut::Begin(canvas_, "In", 1.5f, 100, {0, 0, 0, 1}, true));
  StepTo(2);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 1);
  EXPECT_FLOAT_EQ(Bg().a, 1);
  // This fade starts at 2 s with no wait. After 0.5 s the value is 1 - 0.75 = 0.25, and it reaches
  // 0 at about 2.67 s, between the checks at 2.64 and 2.72.
  ASSERT_TRUE(FX_FadeOut::Begin(canvas_, "In", 1.5f, 0, {0, 0, 0, 1}, true));
  StepTo(2.5);
  EXPECT_NEAR(fade_->m_TransValue, 0.25f, 0.03f);
  StepTo(2.64);
  EXPECT_TRUE(overlay_->activeSelf());
  StepTo(2.72);
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 0);
}

TEST_F(FadeTest, RepeatFlashesUpHoldsAndFallsWithoutThePicture) {
  Global::LoadingTip = "Icon/Mark/Mark_Raid_Adam.png";
  // The tip is set, yet the last argument is false, and that alone keeps the tip picture, the
  // loading text and the bar hidden.
  ASSERT_TRUE(FX_FadeOut::Begin(canvas_, "Repeat", 5, 0.5f, {1, 1, 1, 0}, false));
  EXPECT_FALSE(Shown(overlay_, "Tip"));
  EXPECT_FALSE(Shown(overlay_, "NowLoading"));
  EXPECT_FALSE(Shown(overlay_, "LoadingBar"));
  StepTo(0.1);
  EXPECT_NEAR(fade_->m_TransValue, 0.5f, 0.1f);
  StepTo(0.22);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 1);
  EXPECT_EQ(fade_->m_Repeat, 1);
  // The start colour has alpha 0. The fade replaces only the alpha and leaves the white as it was
  // given.
  EXPECT_EQ(Bg(), qv::Color(1, 1, 1, 1));
  StepTo(0.68);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 1);
  StepTo(0.82);
  EXPECT_EQ(fade_->m_Repeat, 2);
  EXPECT_LT(fade_->m_TransValue, 1);
  StepTo(0.95);
  EXPECT_FALSE(overlay_->activeSelf());
}

// The last argument asks for the picture, but with an empty LoadingTip the three loading parts
// stay hidden together. Begin still succeeds and fades without them.
TEST_F(FadeTest, TheLogoNeedsATipAndAShownOverlayRunsTheFade) {
  Global::LoadingTip.clear();
  ASSERT_TRUE(FX_FadeOut::Begin(canvas_, "Out", 1.5f, 3, {0, 0, 0, 0}, true));
  EXPECT_FALSE(Shown(overlay_, "Tip"));
  EXPECT_FALSE(Shown(overlay_, "NowLoading"));
  EXPECT_FALSE(Shown(overlay_, "LoadingBar"));

  // Started on a hidden overlay, nothing runs.
  overlay_->SetActive(false);
  // Unlike Begin, this call does not show the overlay first, so the fade does not start and the
  // value remains 0 after a second.
  fade_->AZ_SetFadeInfo("Out", 1.5f, 3, {0, 0, 0, 0}, true);
  EXPECT_FALSE(fade_->isFading());
  StepTo(1);
  EXPECT_FLOAT_EQ(fade_->m_TransValue, 0);
  EXPECT_FALSE(FX_FadeOut::Begin(nullptr, "Out", 1.5f, 3, {0, 0, 0, 0}, true));
}

// The picture gets its Image before the SpriteBurn, so the burn component finds a graphic on its
// object when it is added. Its clipping runs from 0 for a whole picture to 1 for a dissolved one.
class SpriteBurnTest : public notices_testing::NoticesTest {
 protected:
  void SetUp() override {
    notices_testing::NoticesTest::SetUp();
    picture_ = qv::Object::Create("BG", canvas_);
    picture_->AddComponent<qv::Image>();
    burn_ = picture_->AddComponent<SpriteBurn>();
  }
  qv::Object* picture_ = nullptr;
  SpriteBurn* burn_ = nullptr;
};

// Clipping grows evenly with time over the duration: 1 s of 2 gives 0.5, and 1.95 s gives 0.975,
// still visible. Only the end of the duration hides the object.
TEST_F(SpriteBurnTest, BurnOutDissolvesOverItsDurationAndHidesThePicture) {
  // Its own copy of the built-in material.
  EXPECT_EQ(burn_->mtrl.name(), "UIDissolve");
  EXPECT_FLOAT_EQ(burn_->mtrl.GetFloat("_EdgeWidth", -1), 0.05f);
  EXPECT_FLOAT_EQ(burn_->clipping(), 0);

  // The burn is started by message name with a float, so both the name and the argument type have
  // to match what SpriteBurn accepts.
  picture_->SendMessage("BurnOut", 2.0f);
  StepTo(1.0);
  EXPECT_NEAR(burn_->clipping(), 0.5f, 0.02f);
  StepTo(1.95);
  EXPECT_TRUE(picture_->activeSelf());
  EXPECT_GT(burn_->clipping(), 0.95f);
  StepTo(2.05);
  EXPECT_FALSE(picture_->activeSelf());
  // A picture shown again must be whole, otherwise it would come back active but fully clipped.
  picture_->SetActive(true);
  EXPECT_FLOAT_EQ(burn_->clipping(), 0);
}

TEST_F(SpriteBurnTest, BurnInRestoresThePictureAndClippingIsClamped) {
  // BurnIn sets clipping to 1 at once, before a frame has passed, so the picture does not flash up
  // whole before it dissolves in.
  burn_->BurnIn(1);
  EXPECT_FLOAT_EQ(burn_->clipping(), 1);
  StepTo(0.5);
  EXPECT_NEAR(burn_->clipping(), 0.5f, 0.02f);
  StepTo(1.1);
  EXPECT_FLOAT_EQ(burn_->clipping(), 0);
  EXPECT_TRUE(picture_->activeSelf());

  // The first pair gives the list its element type and the other braces convert to it. The values
  // lie above, below and inside the range 0 to 1.
  for (auto [in, out] : {std::pair{1.7f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}}) {
    burn_->SetClipping(in);
    EXPECT_FLOAT_EQ(burn_->clipping(), out) << in;
  }
  burn_->BurnOut(0);  // no duration: gone at once
  EXPECT_FALSE(picture_->activeSelf());
}

}  // namespace
