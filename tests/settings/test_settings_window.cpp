// The settings window: opening states, device settings, the account links and the ways out.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/sound/generator_sound.h"
#include "engine/audio/audio.h"
#include "engine/display.h"
#include "engine/prefs.h"
#include "engine/ui/controls.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/wnd_popup_type01.h"
#include "settings/wnd_option.h"
#include "settings_fixture.h"

namespace {

using namespace settings_testing;
using testsupport::SetToggle;
using testsupport::Shown;
using testsupport::TextOf;

// These tests drive a real Wnd_Option through its toggles, buttons and sliders, then read back
// what it shows and what it leaves in Global, Display, the settings record and the sent messages.
// The fixture holds the open window, and its helpers take paths relative to that window, while
// question boxes are looked up on the canvas. Most settings reach Global as soon as a control
// moves, but the graphic quality gets there only when the window closes. Tests that loop over full
// restarts call Restart before each case, because Global, PlayerInfo, Preferences and
// BuildSettings are shared by the whole program.
constexpr const char* kDevice = "Page_Device/Viewport/Content/";
constexpr const char* kFacebook = "Page_Account/Btn_FaceBook";
constexpr const char* kGoogle = "Page_Account/Btn_GooglePlay";

class SettingsWindowTest : public SettingsTest {
 protected:
  // A null parent means the fixture's canvas. A failed open is recorded without stopping the test,
  // and the window is read only after one Step.
  qv::Object* OpenWindow(qv::Object* parent = nullptr) {
    Wnd_Option* w = Wnd_Option::Open(parent ? parent : canvas_);
    EXPECT_NE(w, nullptr);
    window = w ? w->object() : nullptr;
    Step();
    return window;
  }
  // The qualified name is required: inside the class the member hides the namespace function, so a
  // plain ToggleAt(window, path) would not compile. Press below has the same need.
  qv::Toggle* ToggleAt(const std::string& path) const { return settings_testing::ToggleAt(window, path); }
  bool On(const std::string& path) const { return IsOn(window, path); }
  void Press(const std::string& path) { EXPECT_TRUE(testsupport::Press(window, path)) << path; }
  // A tap on a toggle as the player makes it.
  void Tap(const std::string& path) {
    qv::Toggle* t = ToggleAt(path);
    // ASSERT leaves only this helper, not the calling test, so the lines after a failed Tap still
    // run. The same holds for SubmitBox.
    ASSERT_NE(t, nullptr) << path;
    EXPECT_TRUE(t->Tap()) << path;
  }
  void ShowAccountPage() { SetToggle(window, "Tab_Group/Btn_Tab_Account", true); }
  // The box the window opened, pressed OK once its question is up.
  void SubmitBox() {
    // The box is a child of canvas_ and not of the window, so this helper serves only windows
    // opened without another parent.
    qv::Object* box = canvas_->FindChild("Wnd_Popup_Submit");
    ASSERT_NE(box, nullptr);
    Step();
    ASSERT_TRUE(testsupport::Press(box, "Btn_Group/Btn_Confirm"));
  }
  static std::optional<Json> Stored() { return PlayerInfo::FetchSettingsRecord(); }
  // The next case of a table: the window gone, the settings and the store as at program start.
  void Restart() {
    if (window) qv::Object::Destroy(window);
    window = nullptr;
    Step();
    // The resets come after the window is destroyed and a Step has run, so no open window is left
    // showing, or writing, the settings of the case before.
    qv::Display::Reset();
    Global::Reset();
    PlayerInfo::Reset();
    qv::Preferences::DeleteAll();
    qv::platform::BuildSettings::Reset();
    Forget();
  }

  qv::Object* window = nullptr;
};

TEST_F(SettingsWindowTest, OpensOnTheGamePageShowingTheCurrentSettings) {
  // Level 2 belongs to Btn_High. It differs from the 1 that Global::Reset leaves, so a window that
  // ignored the setting would light the wrong button.
  Global::OptionGraphicQuality = 2;
  Global::CameraRotateReverse = -1;
  Global::OptionAutoOffPrevent = false;
  Global::OptionAdShow = false;
  // 0.35f is stored slightly below 0.35: a percentage cut down from 34.9999994 would read 34,
  // while the row has to show 35.
  Global::OptionBGMVolume = 0.35f;
  Global::OptionAutoPotionOn = false;
  Global::OptionAutoPotionRate = 0.25f;
  PlayerInfo::UserID = "guest-777";
  OpenWindow();

  EXPECT_TRUE(Shown(window, "Page_Game"));
  for (const char* page : {"Page_Device", "Page_Auto", "Page_Info", "Page_Account"})
    EXPECT_FALSE(Shown(window, page)) << page;
  for (const char* tab :
       {"Btn_Tab_Game", "Btn_Tab_Device", "Btn_Tab_Battle", "Btn_Tab_Info", "Btn_Tab_Account"})
    EXPECT_TRUE(Shown(window, std::string("Tab_Group/") + tab)) << tab;
  EXPECT_TRUE(On("Page_Game/Graphic/Btn_High"));
  EXPECT_FALSE(On("Page_Game/Graphic/Btn_Normal"));
  // A reverse factor of -1 is the On side of the camera pair.
  EXPECT_TRUE(On("Page_Game/Camera/Btn_On"));
  EXPECT_FALSE(On("Page_Game/Camera/Btn_Off"));
  EXPECT_TRUE(On("Page_Game/FreeGem/Btn_Off"));
  EXPECT_FALSE(On(std::string(kDevice) + "AutoOffPrevent/Btn_On"));
  EXPECT_TRUE(On(std::string(kDevice) + "AutoOffPrevent/Btn_Off"));
  EXPECT_EQ(TextOf(window, std::string(kDevice) + "BGM_Volume/Text_Value"), "35");
  // The test never sets the master volume, so this row shows the starting value of one half.
  EXPECT_EQ(TextOf(window, std::string(kDevice) + "Master_Volume/Text_Value"), "50");
  EXPECT_FALSE(On("Page_Auto/Auto_Potion/Btn_Toggle"));
  // Page_Auto is hidden at this point, so the label's own flag is read; a check that counted its
  // parents would be false whatever the label's state.
  EXPECT_FALSE(window->FindChild("Page_Auto/Auto_Potion/Btn_Toggle/Press/Text")->activeSelf());
  EXPECT_EQ(TextOf(window, "Page_Auto/Auto_Potion/Text_Value"), "25%");
  EXPECT_EQ(TextOf(window, "Page_Info/Account_Code/Input/Code"), "guest-777");
  EXPECT_EQ(TextOf(window, "Page_Info/Version_Text"), "v" + qv::platform::BuildSettings::Get().version);
  EXPECT_TRUE(window->FindChild("Page_Account/Notice_Text")->activeSelf());
  EXPECT_EQ(canvas_->children().back(), window);

  // Opening changes nothing, and the shown line never carries the account code.
  EXPECT_EQ(Global::OptionGraphicQuality, 2);
  // Exact equality is meant: filling the slider from the setting must not write a rounded or
  // clamped rate back.
  EXPECT_EQ(Global::OptionAutoPotionRate, 0.25f);
  SetToggle(window, "Tab_Group/Btn_Tab_Info", true);
  EXPECT_TRUE(Shown(window, "Page_Info"));
  EXPECT_FALSE(Shown(window, "Page_Game"));
  // The redraw happens with the Info page open, the page that displays the account code, so any
  // line it writes there is searched as well.
  window->GetComponent<Wnd_Option>()->Redrawn();
  for (const std::string& line : testsupport::Lines("window"))
    EXPECT_EQ(line.find("guest-777"), std::string::npos) << line;
}

TEST_F(SettingsWindowTest, FromTheSelectionScreenThereAreNoInfoAndAccountPages) {
  // The parent canvas makes the difference here: the same Open call under canvas_ shows all five
  // tabs.
  qv::Object* login = qv::Object::Create("Canvas_Login");
  OpenWindow(login);
  ASSERT_EQ(window->parent(), login);
  EXPECT_FALSE(Shown(window, "Tab_Group/Btn_Tab_Info"));
  EXPECT_FALSE(Shown(window, "Tab_Group/Btn_Tab_Account"));
  EXPECT_TRUE(Shown(window, "Tab_Group/Btn_Tab_Battle"));
  // The language window opens on the same canvas.
  Press("Page_Game/Btn_Language");
  EXPECT_NE(login->FindChild("Wnd_SelectLanguage"), nullptr);
}

TEST_F(SettingsWindowTest, QualityChoosesTheResolutionAtOnceAndTheNextStartAppliesIt) {
  struct Case {
    const char* toggle;
    int level;
    int width, height;
  };
  // Level 1 has no row: it is the value Restart leaves, so the check that Global is still 1 after
  // the tap could not tell an early write from none.
  for (const Case& c :
       {Case{"Btn_Best", 3, 1920, 1080}, Case{"Btn_Low", 0, 960, 540}, Case{"Btn_High", 2, 1280, 720}}) {
    SCOPED_TRACE(c.toggle);
    Restart();
    // A windowed 800 by 600 matches no row of the table, so the size and full-screen checks pass
    // only if the tap itself changed the display.
    qv::Display::SetResolution(800, 600, false);
    OpenWindow();
    Tap(std::string("Page_Game/Graphic/") + c.toggle);
    EXPECT_EQ(qv::Display::qualityLevel(), c.level);
    EXPECT_EQ(qv::Display::width(), c.width);
    EXPECT_EQ(qv::Display::height(), c.height);
    EXPECT_TRUE(qv::Display::fullScreen());
    EXPECT_EQ(Global::OptionGraphicQuality, 1) << "taken only as the window closes";

    // No Step follows the press: closing has to take the quality over, store the record and remove
    // the window within the click.
    Press("Btn_Close");
    EXPECT_EQ(canvas_->FindChild("Wnd_Options"), nullptr) << "destroyed at once";
    ASSERT_TRUE(Stored());
    EXPECT_EQ((*Stored())["OptionGraphicQuality"], c.level);

    // The next start.
    qv::Display::Reset();
    // Display and Global are cleared but the stored record is kept, so the size and level checked
    // below can come only from LoadSettingsRecord.
    Global::Reset();
    ASSERT_TRUE(PlayerInfo::LoadSettingsRecord());
    EXPECT_EQ(qv::Display::width(), c.width);
    EXPECT_EQ(qv::Display::qualityLevel(), c.level);
  }
}

TEST_F(SettingsWindowTest, VolumesStepByATenthWithinZeroAndOne) {
  qv::Object::Create("GeneratorSound")->AddComponent<GeneratorSound>();
  struct Case {
    const char* row;
    // Points at the Global setting itself, so one table can both set the start value and read the
    // result.
    float* field;
    float start;
    const char* button;  // nullptr: the slider moved to `start`
    float value;
    const char* text;
  };
  // The first two rows hit the limits: 0.95 + 0.1 would be 1.05 and stops at 1, and 0.05 - 0.1
  // would be negative and stops at 0. The third is a plain step, 0.5 - 0.1 = 0.4.
  const Case cases[] = {
      {"Master_Volume", &Global::OptionMasterVolume, 0.95f, "Btn_Plus", 1.0f, "100"},
      {"BGM_Volume", &Global::OptionBGMVolume, 0.05f, "Btn_Minus", 0.0f, "0"},
      {"Effect_Volume", &Global::OptionEffectVolume, 0.5f, "Btn_Minus", 0.4f, "40"},
      {"Voice_Volume", &Global::OptionVoiceVolume, 0.3f, nullptr, 0.3f, "30"},
  };
  // The start values go in before the window opens, because it takes its slider positions from
  // Global at opening.
  for (const Case& c : cases) *c.field = c.start;
  OpenWindow();
  SetToggle(window, "Tab_Group/Btn_Tab_Device", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    const std::string row = std::string(kDevice) + c.row + "/";
    auto* slider = window->FindChild(row + "Group_Slider/ScrollBar")->GetComponent<qv::Slider>();
    if (c.button) {
      Press(row + c.button);
    } else {
      // The slider already stands at 0.3 from the opening. Moving it away first makes the checks
      // depend on the change handler; otherwise they would hold with no handler at all.
      slider->SetValue(0.9f);
      slider->SetValue(c.start);
    }
    EXPECT_FLOAT_EQ(*c.field, c.value);
    EXPECT_FLOAT_EQ(slider->value(), c.value);
    EXPECT_EQ(TextOf(window, row + "Text_Value"), c.text);
  }
  // The master volume reached the listener at once.
  EXPECT_FLOAT_EQ(qv::AudioListener::volume(), 1.0f);
}

TEST_F(SettingsWindowTest, PotionThresholdStepsUpByATenthAndDownBy0099) {
  struct Case {
    float start;
    const char* button;  // nullptr: the slider moved to `start`
    float value;
    const char* text;
  };
  // The ceiling is 0.99, not 1: 0.95 + 0.1 ends there, and so does a slider pushed to 1.
  // Downwards, 0.5 - 0.099 gives 0.401, shown as 40%, and 0.05 - 0.099 stops at 0.
  for (const Case& c : {Case{0.95f, "Btn_Up", 0.99f, "99%"}, Case{0.5f, "Btn_Down", 0.401f, "40%"},
                        Case{0.05f, "Btn_Down", 0.0f, "0%"}, Case{1.0f, nullptr, 0.99f, "99%"}}) {
    SCOPED_TRACE(testing::Message() << c.start << " " << (c.button ? c.button : "slider"));
    Restart();
    // The slider case starts from 0.5, so that the move to 1 is a real change.
    Global::OptionAutoPotionRate = c.button ? c.start : 0.5f;
    OpenWindow();
    SetToggle(window, "Tab_Group/Btn_Tab_Battle", true);
    if (c.button) {
      Press(std::string("Page_Auto/Auto_Potion/") + c.button);
    } else {
      window->FindChild("Page_Auto/Auto_Potion/Group_Slider/ScrollBar")
          ->GetComponent<qv::Slider>()
          ->SetValue(c.start);
    }
    EXPECT_FLOAT_EQ(Global::OptionAutoPotionRate, c.value);
    EXPECT_EQ(TextOf(window, "Page_Auto/Auto_Potion/Text_Value"), c.text);
  }
}

// Unlike the graphic quality, these settings are expected in Global while the window is still
// open. On/Off pairs are tapped on the side wanted, whereas each Btn_Toggle flips, so its expected
// false relies on the setting starting as true.
TEST_F(SettingsWindowTest, SwitchesTakeEffectAtOnce) {
  OpenWindow();
  SetToggle(window, "Tab_Group/Btn_Tab_Device", true);
  Tap(std::string(kDevice) + "AutoOffPrevent/Btn_Off");
  EXPECT_FALSE(Global::OptionAutoOffPrevent);
  EXPECT_EQ(qv::Display::sleepTimeout(), qv::SleepTimeout::SystemSetting);
  Tap(std::string(kDevice) + "Vibrate/Btn_Toggle");
  EXPECT_FALSE(Global::OptionVibrate);
  SetToggle(window, "Tab_Group/Btn_Tab_Game", true);
  Tap("Page_Game/Camera/Btn_On");
  EXPECT_EQ(Global::CameraRotateReverse, -1);
  Tap("Page_Game/FreeGem/Btn_Off");
  EXPECT_FALSE(Global::OptionAdShow);
  SetToggle(window, "Tab_Group/Btn_Tab_Battle", true);
  Tap("Page_Auto/Auto_Potion/Btn_Toggle");
  EXPECT_FALSE(Global::OptionAutoPotionOn);
  EXPECT_FALSE(Shown(window, "Page_Auto/Auto_Potion/Btn_Toggle/Press/Text"));
}

TEST_F(SettingsWindowTest, TheSecondStoreBuildHasNoPlatformLinkButton) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    Restart();
    auto& build = qv::platform::BuildSettings::Mutable();
    // A build counts as the second store's when its two identifiers are equal. It has to be set
    // before the window opens, and the Restart at the head of the loop undoes it.
    if (second) build.applicationIdentifier = build.secondStoreApplicationIdentifier;
    OpenWindow();
    ShowAccountPage();
    EXPECT_EQ(Shown(window, kGoogle), !second);
  }
}

TEST_F(SettingsWindowTest, SocialLinkSendsTheAccountMoveOnlyOnASuccessfulSignIn) {
  struct Case {
    qv::platform::LoginOutcome outcome;
    bool sends;
  };
  for (const Case& c :
       {Case{qv::platform::LoginOutcome::Cancelled, false}, Case{qv::platform::LoginOutcome::Error, false},
        Case{qv::platform::LoginOutcome::Success, true}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    Restart();
    Forget();
    qv::platform::Settings s;
    s.social.loginResult = c.outcome;
    s.social.userId = "100000000000042";
    qv::platform::Platform::Configure(s);
    OpenWindow();
    Step();  // the social service initialised: the button is marked
    EXPECT_EQ(TextOf(window, std::string(kFacebook) + "/Text"), Texts::Get(80658));

    // Ignored while the page is hidden.
    window->GetComponent<Wnd_Option>()->AZ_OnClickFacebookLink();
    EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Submit"), nullptr);

    ShowAccountPage();
    Tap(kFacebook);
    SubmitBox();
    // The sign-in answers some time after the box is confirmed, so both outcomes are checked only
    // after this wait.
    Settle(0.1);
    if (c.sends) {
      ASSERT_EQ(net->Sent("accountmove").size(), 1u);
      EXPECT_EQ(net->Sent("accountmove")[0]["data"], Json({{"id", "100000000000042"}}));
    } else {
      EXPECT_TRUE(net->Sent("accountmove").empty());
    }
    // After a successful sign-in the button locks as soon as the request is out; a cancelled or
    // failed one leaves it usable for another try.
    EXPECT_EQ(ToggleAt(kFacebook)->interactable(), !c.sends);
  }
}

TEST_F(SettingsWindowTest, ASignInThatEndsAfterTheWindowClosedChangesNothing) {
  OpenWindow();
  ShowAccountPage();
  Tap(kFacebook);
  SubmitBox();
  qv::Object::Destroy(window);  // the back key, before the sign-in answers
  window = nullptr;
  // Gives the pending sign-in time to answer. Without the wait the list would be empty merely
  // because nothing had come back yet.
  Settle(0.1);
  EXPECT_TRUE(net->Sent("accountmove").empty());
}

TEST_F(SettingsWindowTest, PlatformLinkAndTheLinkResult) {
  qv::platform::Settings s;
  // The player is already signed in to the game service, so the request is expected straight after
  // the box, with no Settle as in the social link.
  s.gameService.signedIn = true;
  s.gameService.playerId = "g0000000042";
  qv::platform::Platform::Configure(s);
  OpenWindow();
  ShowAccountPage();
  EXPECT_TRUE(ToggleAt(kGoogle)->interactable());
  EXPECT_EQ(TextOf(window, std::string(kGoogle) + "/Text"), Texts::Get(80658));
  Tap(kGoogle);
  SubmitBox();
  ASSERT_EQ(net->Sent("accountmove").size(), 1u);
  EXPECT_EQ(net->Sent("accountmove")[0]["data"], Json({{"id", "g0000000042"}}));
  EXPECT_FALSE(ToggleAt(kGoogle)->interactable());

  // The reply's success: an id beginning with "g" marks the platform button, any other the social one.
  struct Case {
    const char* id;
    const char* button;
  };
  for (const Case& c : {Case{"g0000000042", kGoogle}, Case{"100000000000042", kFacebook}}) {
    SCOPED_TRACE(c.id);
    // The handler is found by its name in a string, so renaming the method would still compile and
    // fail only here. Both cases use the same window, so the notice is already hidden when the
    // second one runs.
    window->SendMessage("AZ_OnAccountMove", std::string(c.id));
    EXPECT_EQ(TextOf(window, std::string(c.button) + "/Text"), Texts::Get(80659));
    EXPECT_TRUE(On(c.button));
    EXPECT_FALSE(ToggleAt(c.button)->interactable());
    EXPECT_FALSE(Shown(window, "Page_Account/Notice_Text"));
    EXPECT_EQ(TextOf(window, "Page_Info/Account_Code/Input/Code"), c.id);
  }
}

TEST_F(SettingsWindowTest, LogoutAsksWithBoxKindFour) {
  OpenWindow();
  SetToggle(window, "Tab_Group/Btn_Tab_Info", true);
  Press("Page_Info/Btn_Logout");
  // Logout raises a different box from the account links, so SubmitBox would not find it. The test
  // stops at the question and does not confirm it.
  qv::Object* box = canvas_->FindChild("Wnd_Popup_N");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<Wnd_Popup_Type01>()->m_PopupType, 4);
  EXPECT_EQ(TextOf(box, "Contents/Contents"), Texts::Get(80749));
}

TEST_F(SettingsWindowTest, CharacterSelectionStoresTheSettingsBeforeTheLoginScene) {
  // The start text tells a scene that never loaded apart from one that loaded with no record
  // stored.
  std::string storedQualityAtLoad = "<no load>";
  qv::SceneRegistry::Register("Scene_Login", [](std::string_view) {});
  world->SetSceneObserver([&](std::string_view name) {
    if (name != "Scene_Login") return;
    // The record is read at the moment the scene loads. Reading it after the Step would not show
    // whether storing came before loading.
    auto record = Stored();
    storedQualityAtLoad =
        record ? std::to_string((*record)["OptionGraphicQuality"].get<int>()) : "<no record>";
  });
  OpenWindow();
  Tap("Page_Game/Graphic/Btn_Best");
  SetToggle(window, "Tab_Group/Btn_Tab_Info", true);
  // Btn_Close is never pressed, so this button itself has to take over the tapped level 3 and
  // store it.
  Press("Page_Info/Btn_CharSelect");
  Step();
  EXPECT_EQ(storedQualityAtLoad, "3");
}

}  // namespace
