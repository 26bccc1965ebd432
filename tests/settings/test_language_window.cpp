// The language window: the marks, Confirm without a change, and the reload behind the fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs.h"
#include "screen/fx_fade_out.h"
#include "settings/wnd_select_language.h"
#include "settings_fixture.h"

namespace {

using namespace settings_testing;
using testsupport::Shown;

constexpr const char* kKorMark = "Contents/Btn_Group/Btn_Kor/Select";
constexpr const char* kEngMark = "Contents/Btn_Group/Btn_Eng/Select";

class LanguageWindowTest : public SettingsTest {
 protected:
  // The parent is passed in because the window is opened both under the in-game canvas and under a
  // login canvas built by the test.
  qv::Object* OpenWindow(qv::Object* parent) {
    Wnd_SelectLanguage* w = Wnd_SelectLanguage::Open(parent);
    EXPECT_NE(w, nullptr);
    window = w ? w->object() : nullptr;
    Step();
    return window;
  }
  void Press(const char* path) { EXPECT_TRUE(testsupport::Press(window, path)) << path; }
  // The canvas's fade overlay.
  static qv::Object* AddFade(qv::Object* canvas) {
    return qv::screen::OpenObject({"ui", "Prefab/InGame/FX_FadeEffect", ""}, canvas, "FX_FadeEffect",
                                  qv::screen::Policy::New, qv::screen::Place::Own);
  }
  // The kind of a save is inside its data, so keeping just that part is enough to tell MoveZone
  // from SelectCharacter.
  std::vector<Json> Saves() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("save")) out.push_back(m["data"]);
    return out;
  }

  qv::Object* window = nullptr;
};

TEST_F(LanguageWindowTest, TheMarkFollowsTheChoiceAndTheSameLanguageChangesNothing) {
  Global::LanguageNo = 0;
  OpenWindow(canvas_);
  EXPECT_TRUE(Shown(window, kKorMark));
  EXPECT_FALSE(Shown(window, kEngMark));
  Press("Contents/Btn_Group/Btn_Eng");
  EXPECT_FALSE(Shown(window, kKorMark));
  EXPECT_TRUE(Shown(window, kEngMark));
  Press("Contents/Btn_Group/Btn_Kor");
  EXPECT_TRUE(Shown(window, kKorMark));
  EXPECT_FALSE(Shown(window, kEngMark));

  Press("Btn_Confirm");
  EXPECT_EQ(canvas_->FindChild("Wnd_SelectLanguage"), nullptr);
  // Two seconds is longer than the one-second wait before a reload, so a save sent late by mistake
  // would be seen too.
  StepGame(2);
  EXPECT_FALSE(qv::Preferences::HasKey(std::string(PlayerInfo::kSettingsKey)));
  EXPECT_TRUE(Saves().empty());
  EXPECT_EQ(Global::LanguageNo, 0);
}

TEST_F(LanguageWindowTest, ANewLanguageIsStoredAtOnceAndTheZoneReloadsBehindTheFade) {
  qv::Object* fade = AddFade(canvas_);
  ASSERT_NE(fade, nullptr);
  // Starts switched off so that activeSelf below can only be true because Confirm turned it on.
  fade->SetActive(false);
  Global::LanguageNo = 0;
  PlayerInfo::MapID = 100100;
  PlayerInfo::ChannelID = 3;
  OpenWindow(canvas_);
  Press("Contents/Btn_Group/Btn_Eng");
  Press("Btn_Confirm");
  EXPECT_EQ(Global::LanguageNo, 1);
  // The setting is already stored at this point, before any game time has passed and so before the
  // reload.
  ASSERT_TRUE(PlayerInfo::FetchSettingsRecord());
  EXPECT_EQ((*PlayerInfo::FetchSettingsRecord())["LanguageNo"], 1);
  EXPECT_TRUE(fade->activeSelf());
  // The fade was created before the window, so being the last child means that Confirm moved it to
  // the end.
  EXPECT_EQ(canvas_->children().back(), fade);
  EXPECT_EQ(fade->GetComponent<FX_FadeOut>()->m_EffectType, "Out");
  // The loading tip of the fade is already in the new language.
  EXPECT_EQ(Global::LoadingTip.find("_eng.png") != std::string::npos, true) << Global::LoadingTip;

  // A second Confirm in that second starts nothing more, pressed or called.
  EXPECT_FALSE(testsupport::Press(window, "Btn_Confirm"));
  // The message goes straight to the handler without the button, so the handler itself has to
  // ignore a repeat; a disabled button alone would not be enough.
  window->SendMessage("AZ_OnClick_Confirm");
  StepGame(0.9);
  EXPECT_TRUE(Saves().empty());
  // 0.9 and 0.2 make 1.1 seconds, just past the one-second wait. The save names the current map
  // and channel, so the player returns to the same place.
  StepGame(0.2);
  EXPECT_EQ(Saves(), (std::vector<Json>{{{"type", "MoveZone"}, {"nextzone", 100100}, {"channelId", 3}}}));
  EXPECT_EQ(canvas_->FindChild("Wnd_SelectLanguage"), nullptr);
  // Leaves time for a second reload, had the repeated Confirm started one.
  StepGame(2);
  EXPECT_EQ(Saves().size(), 1u);
}

class LoginLanguageTest : public LanguageWindowTest {
 protected:
  Screen Build() const override {
    Screen s;
    // Without the in-game canvas, the login canvas made by the test is the one the window works
    // with.
    s.inGameCanvas = false;
    return s;
  }
};

TEST_F(LoginLanguageTest, TheLoginSceneGoesBackToCharacterSelectionEvenWhenTheWindowGoes) {
  qv::Object* login = qv::Object::Create("Canvas_Login");
  login->SetTag("Canvas");
  qv::Object* fade = AddFade(login);
  ASSERT_NE(fade, nullptr);
  Global::LanguageNo = 1;
  // These values are all non-zero so that the zeros checked at the end prove a reset. The language
  // starts at 1 for the same reason: choosing Korean, 0, must be a real change.
  Global::PhaseIndex = 4;
  Global::PhaseQuestID = 10010010;
  PlayerInfo::PortalId = 7;
  PlayerInfo::MapID = 100100;
  OpenWindow(login);
  Press("Contents/Btn_Group/Btn_Kor");
  Press("Btn_Confirm");
  StepGame(0.5);
  // The back key in that second closes the window; the reload goes on.
  if (qv::Object* w = login->FindChild("Wnd_SelectLanguage")) qv::Object::Destroy(w);
  // The window is destroyed 0.5 seconds in and the reload is due at one second, so the wait must
  // not depend on the window being alive. The save carries zone 0 although MapID was 100100.
  StepGame(0.6);
  EXPECT_EQ(Saves(), (std::vector<Json>{{{"type", "SelectCharacter"}, {"nextzone", 0}, {"channelId", 0}}}));
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(Global::PhaseQuestID, 0);
  EXPECT_EQ(PlayerInfo::PortalId, 0);
  EXPECT_EQ(PlayerInfo::MapID, 0);
  EXPECT_EQ(Global::LanguageNo, 0);
}

}  // namespace
