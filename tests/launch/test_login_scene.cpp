// The login scene's controller from the shipped scene file: stored settings or first-launch
// defaults, the start sequence, the terms gate, the bundle check with its box, the back key and
// the screen changes, and the opening dialogue after a creation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/sound/generator_sound.h"
#include "launch/login_system.h"
#include "launch/wnd_popup_download.h"
#include "launch_fixture.h"
#include "world/quest/ui_dialog.h"

namespace {

using namespace launch_road_testing;
using qv::platform::SystemLanguage;

// Tests prepare preferences and platform settings first, then call LoadLogin, since the scene
// reads them while it loads. From there they step game time past the one-second mark, at which the
// terms window or the bundle check appears.
class LoginSceneTest : public LaunchTest {
 protected:
  // A record of an earlier run, stored as the loading scene stores it.
  void StoreRecord(int language, int quality) {
    // The values pass through the globals because the record is written from them. The two resets
    // afterwards wipe them from memory, so a test that later sees these values knows they were
    // read back from the stored record.
    Global::LanguageNo = language;
    Global::OptionGraphicQuality = quality;
    PlayerInfo::StoreSettingsRecord();
    Global::Reset();
    PlayerInfo::Reset();
  }

  qv::Object* Canvas() const { return qv::Object::Find("Canvas_Login"); }
  qv::Object* Window(std::string_view name) const {
    qv::Object* c = Canvas();
    return c ? c->FindChild(name) : nullptr;
  }
  // Looks at root objects alone, so a child of the same name is not counted. That suits objects
  // such as IAPManager, which must stay single when the scene is loaded again.
  static int CountRoots(std::string_view name) {
    int n = 0;
    for (qv::Object* root : qv::World::Current()->Roots()) n += root->name() == name ? 1 : 0;
    return n;
  }
  // The login scene past its start, waiting in the Korean terms window: nothing else runs.
  void WaitInTerms() {
    // Needs a device that resolves to Korean and no stored agreement; with either missing the gate
    // is passed and the download box opens instead. The 1.1 s go just beyond the first second, in
    // which nothing is asked.
    LoadLogin();
    StepGame(1.1);
    ASSERT_NE(Window("Wnd_TOC"), nullptr);
  }
};

TEST_F(LoginSceneTest, FirstLaunchDefaultsOrTheStoredRecordDecideTheTermsGate) {
  enum class Record { None, Korean, English, Damaged };
  struct Case {
    const char* name;
    SystemLanguage device;
    int memoryMB;
    Record record;
    bool agreedBefore;
    int language;
    int quality;
    bool terms;
  };
  // Without a usable record the device decides: Korean gives language 0 and others 1, while 1536
  // MB gives quality 1 and 2048 MB or more gives 2. Stored records use quality 3, which no default
  // here yields, so a 3 proves the record won. The terms are due when the resulting language is 0
  // and no agreement is stored, whatever the phone's own language.
  const Case cases[] = {
      {"Korean phone, 1.5 GB", SystemLanguage::Korean, 1536, Record::None, false, 0, 1, true},
      {"English phone, 4 GB", SystemLanguage::English, 4096, Record::None, false, 1, 2, false},
      {"other language, exactly 2 GB", SystemLanguage::Other, 2048, Record::None, false, 1, 2, false},
      {"Korean phone, agreed before", SystemLanguage::Korean, 3072, Record::None, true, 0, 2, false},
      {"Korean phone, English settings", SystemLanguage::Korean, 1536, Record::English, false, 1, 3, false},
      {"English phone, Korean settings", SystemLanguage::English, 4096, Record::Korean, false, 0, 3, true},
      {"record that does not decode", SystemLanguage::Korean, 1536, Record::Damaged, false, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    // Settings record and agreement both live in the preferences, so they are emptied before each
    // case; an agreement left by one case would open the gate for the next.
    qv::Preferences::DeleteAll();
    Configure([&](qv::platform::Settings& s) {
      s.device.language = c.device;
      s.device.memoryMB = c.memoryMB;
    });
    if (c.record == Record::Korean || c.record == Record::English)
      StoreRecord(c.record == Record::Korean ? 0 : 1, 3);
    // Percent signs lie outside the base64 alphabet, so decoding fails and the device defaults
    // apply: a Korean phone with 1536 MB ends at language 0 and quality 1, as in the first case.
    if (c.record == Record::Damaged) qv::Preferences::SetString("TolmexGames_100", "%%% not base64 %%%");
    if (c.agreedBefore) AgreedBefore();

    LoadLogin();
    // Checked before any time is stepped: language and quality must be settled by the load itself,
    // because the terms gate and the texts of the boxes depend on them later.
    EXPECT_EQ(Global::LanguageNo, c.language);
    EXPECT_EQ(Global::OptionGraphicQuality, c.quality);
    EXPECT_EQ(qv::Display::qualityLevel(), c.quality);

    StepGame(0.9);
    EXPECT_EQ(Window("Wnd_TOC"), nullptr) << "nothing is asked before 1 s";
    EXPECT_EQ(Window("Wnd_Popup_Download"), nullptr);
    StepGame(0.2);
    EXPECT_EQ(Window("Wnd_TOC") != nullptr, c.terms);
    // Nothing is on the device: past the terms the bundle check asks at once.
    EXPECT_EQ(Window("Wnd_Popup_Download") != nullptr, !c.terms);
    // Passing the gate stores the agreement even where nobody was asked: the English phone starts
    // with empty preferences and still reads 1 here. While the window is open the value reads 0.
    EXPECT_EQ(qv::Preferences::GetInt("TOC_Agree"), c.terms ? 0 : 1);
  }
}

// The test looks at two moments, after the first frame and after the first second. Screens, music,
// push topic and socket belong to the first; analytics and the game service must wait for the
// second, so they are checked as absent before and present after.
TEST_F(LoginSceneTest, TheStartSequenceSetsUpTheRunOncePerVisit) {
  AgreedBefore();
  LoadLogin();
  world->Step(kFrame);  // the start sequence's first step
  qv::Object* title = InLogin("Intro_Title");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->activeInHierarchy());
  EXPECT_EQ(TextOf(title, "Version"), "v1.0.0");
  for (const char* part : {"BG", "Logo_Tolmex", "Version", "Logo_Quoravel", "Copyright"})
    EXPECT_TRUE(Shown(title, part)) << part;
  for (const char* screen :
       {"Intro_UpdateAndStory", "Intro_SelectID", "Intro_SelectCharacter", "Intro_SelectClass",
        "Intro_ClassExplain", "Intro_Customize", "Intro_Skill_View"})
    EXPECT_FALSE(SignIn::IsShown(screen)) << screen;
  ASSERT_NE(GeneratorSound::Find(), nullptr);
  EXPECT_NE(qv::Object::Find("BGM"), nullptr) << "the sign-in music plays";

  const auto& standIns = qv::platform::Platform::StandIn();
  EXPECT_EQ(standIns.push.Topics(), std::vector<std::string>{"/topics/Quoravel"});
  EXPECT_EQ(qv::platform::CallRecord::Count("notifications", "RemoveAll"), 1u);
  EXPECT_NE(ClientSocket::Instance(), nullptr);
  EXPECT_FALSE(ClientSocket::Instance()->isConnected()) << "no link before the content check";
  EXPECT_EQ(CountRoots("IAPManager"), 1);
  // These two checks give the later ones their meaning: without them, a screen report or an
  // activation made too early would go unnoticed.
  EXPECT_EQ(qv::platform::CallRecord::Count("analytics", "SetCurrentScreen"), 0u);
  EXPECT_FALSE(standIns.gameService.IsActivated());

  StepGame(1.05);
  const auto screens = qv::platform::CallRecord::Find("analytics", "SetCurrentScreen");
  ASSERT_EQ(screens.size(), 1u);
  // The quotes are part of the search text: Main is also the beginning of MainLogo, and without
  // the closing quote the second name alone would satisfy both checks.
  EXPECT_NE(screens[0].args.find("\"Main\""), std::string::npos);
  EXPECT_NE(screens[0].args.find("\"MainLogo\""), std::string::npos);
  EXPECT_TRUE(standIns.gameService.IsInitialized());
  EXPECT_TRUE(standIns.gameService.IsDebugLog());
  EXPECT_TRUE(standIns.gameService.IsActivated());

  // Back from a zone: the scene runs again; the purchase listener is not made twice.
  LoadLogin();
  StepGame(1.1);
  EXPECT_EQ(CountRoots("IAPManager"), 1);
  // The topic is subscribed again on each visit, so the list grows to two, whereas the purchase
  // listener above stays at one. standIns is a reference and therefore shows the state after the
  // second load.
  EXPECT_EQ(standIns.push.Topics().size(), 2u);
}

TEST_F(LoginSceneTest, TheTermsWindowNeedsBothAgreements) {
  WaitInTerms();
  qv::Object* terms = Window("Wnd_TOC");
  // No check follows the cancel directly. The window found further down has to have outlived both
  // this press and an agree press with one toggle set.
  ASSERT_TRUE(Press(terms, "Btn_Cancel"));
  SetToggle(terms, "Btn_Agree_L", true);
  ASSERT_TRUE(Press(terms, "Btn_Agree"));
  world->Step(kFrame);
  EXPECT_NE(Window("Wnd_TOC"), nullptr) << "one agreement is not enough";
  // HasKey is asked rather than the value, because a stored 0 would read the same as no entry; a
  // refused press must write nothing.
  EXPECT_FALSE(qv::Preferences::HasKey("TOC_Agree"));
  EXPECT_EQ(Window("Wnd_Popup_Download"), nullptr);

  // The left toggle is still on from the first attempt, so this one completes the pair. No frame
  // is stepped after the press: storing the agreement, closing the window and opening the download
  // box all happen within it.
  SetToggle(terms, "Btn_Agree_R", true);
  ASSERT_TRUE(Press(terms, "Btn_Agree"));
  EXPECT_EQ(qv::Preferences::GetInt("TOC_Agree"), 1);
  EXPECT_EQ(Window("Wnd_TOC"), nullptr);
  EXPECT_NE(Window("Wnd_Popup_Download"), nullptr) << "the bundle check runs at once";
}

TEST_F(LoginSceneTest, TheDownloadBoxSpeaksTheSettingsLanguageAndDecides) {
  struct Case {
    int language;
    const char* text;
  };
  // The phone is Korean in both cases, so the second text can come from the stored settings alone.
  // Each case also tries one button: cancel asks to quit and leaves the box open, while OK closes
  // it and moves from the title to the update screen.
  for (const Case& c : {Case{0, Wnd_Popup_Download::kTextKorean}, Case{1, Wnd_Popup_Download::kTextOther}}) {
    SCOPED_TRACE(c.language);
    NewWorld();
    Configure([](qv::platform::Settings& s) { s.device.language = SystemLanguage::Korean; });
    StoreRecord(c.language, 2);
    AgreedBefore();
    LoadLogin();
    StepGame(1.1);
    qv::Object* box = Window("Wnd_Popup_Download");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box, "Contents/Text"), c.text);
    if (c.language == 0) {
      ASSERT_TRUE(Press(box, "Btn_Cancel"));
      EXPECT_TRUE(QuitAsked());
      EXPECT_NE(Window("Wnd_Popup_Download"), nullptr);
    } else {
      ASSERT_TRUE(Press(box, "Btn_Ok"));
      EXPECT_FALSE(QuitAsked());
      EXPECT_EQ(Window("Wnd_Popup_Download"), nullptr);
      EXPECT_FALSE(SignIn::IsShown("Intro_Title"));
      EXPECT_TRUE(SignIn::IsShown("Intro_UpdateAndStory"));
    }
  }
}

TEST_F(LoginSceneTest, OffAPhoneTheConnectionStartsWithoutTheUpdateScreen) {
  Configure([](qv::platform::Settings& s) { s.device.mobile = false; });
  AgreedBefore();
  // With the whole set on the device there is nothing to ask or download. The test can then wait
  // for the version request at the server as proof of the connection, and expect that no bundle
  // was fetched.
  StoreAllBundles();
  LoadLogin();
  StepGame(1.1);
  // The stored bundles are checked off the main thread first.
  StepUntil([&] { return Global::FindAssetBundle("ui") != nullptr; });
  EXPECT_FALSE(SignIn::IsShown("Intro_UpdateAndStory"));
  EXPECT_TRUE(SignIn::IsShown("Intro_Title"));
  EXPECT_NE(Global::FindAssetBundle("ui"), nullptr) << "the bundles the device holds are opened";
  ASSERT_TRUE(StepUntil([&] { return server_->Count("checkversion") == 1; }));
  EXPECT_TRUE(BundleGets().empty());
}

// One canvas is led through a series of states, each set up by hand and cleared before the next,
// so the order of the blocks matters: a window or screen left over from one block could take the
// key press meant for the following one.
TEST_F(LoginSceneTest, TheBackKeyClosesTheTopmostThingFirst) {
  // The scene is held in the terms window, ahead of its bundle check, so the ui bundle has to be
  // registered by hand here.
  ASSERT_TRUE(Global::RegisterAssetBundle("ui", (Packed().served / "ui").string()));
  WaitInTerms();
  qv::Object* canvas = Canvas();
  // The press is merely queued until the world steps, so each call pairs one press with one frame
  // and stands for exactly one back action.
  auto back = [&] {
    qv::Input::PressBack();
    world->Step(kFrame);
  };

  // The language window before the settings window under it, the notice pictures after them,
  // the one on top first.
  for (int n = 1; n <= 3; ++n) qv::Object::Create("Wnd_OnCreate_" + std::to_string(n), canvas);
  qv::Object::Create("Wnd_Options", canvas);
  qv::Object::Create("Wnd_SelectLanguage", canvas);
  back();
  EXPECT_EQ(canvas->FindChild("Wnd_SelectLanguage"), nullptr);
  EXPECT_NE(canvas->FindChild("Wnd_Options"), nullptr);
  back();
  EXPECT_EQ(canvas->FindChild("Wnd_Options"), nullptr);
  // Runs from 3 down to 1 since the picture created last lies on top. Finding picture n - 1 still
  // present shows that one press removes one picture: after the press for 3, picture 2 must
  // remain.
  for (int n = 3; n >= 1; --n) {
    back();
    EXPECT_EQ(canvas->FindChild("Wnd_OnCreate_" + std::to_string(n)), nullptr) << n;
    if (n > 1) {
      EXPECT_NE(canvas->FindChild("Wnd_OnCreate_" + std::to_string(n - 1)), nullptr) << n;
    }
  }

  // The name confirmation of customization goes as its cancel button takes it.
  SignIn::SetShown("Intro_Customize", true);
  qv::Object* confirm = canvas->FindChild("Intro_Customize/Wnd_CreateCharacter");
  ASSERT_NE(confirm, nullptr);
  confirm->SetActive(true);
  back();
  // activeSelf tells that the window itself was switched off; activeInHierarchy would also be
  // false if the whole customization screen had been hidden, which the key must not do here.
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_EQ(Lines("window").back(), "Wnd_CreateCharacter hidden");
  EXPECT_TRUE(SignIn::IsShown("Intro_Customize"));
  SignIn::SetShown("Intro_Customize", false);

  // Class choice with characters on the account: back to the selection at once.
  SignIn::SetShown("Intro_SelectClass", true);
  // The number of entries is what matters, so one default entry stands for an account with
  // characters, and the clear further down for one without.
  CharacterList::CharList.resize(1);
  back();
  EXPECT_TRUE(SignIn::IsShown("Intro_SelectCharacter"));
  EXPECT_FALSE(SignIn::IsShown("Intro_SelectClass"));

  // Without characters: the quit question, which the next press closes.
  SignIn::SetShown("Intro_SelectCharacter", false);
  SignIn::SetShown("Intro_SelectClass", true);
  CharacterList::CharList.clear();
  back();
  qv::Object* question = canvas->FindChild("Wnd_Popup_N");
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(TextOf(question, "Contents/Title_Text"), Texts::Get(72101));
  EXPECT_EQ(TextOf(question, "Contents/Contents"), Texts::Get(72104));
  EXPECT_TRUE(SignIn::IsShown("Intro_SelectClass"));
  // The second press must neither stack another question nor count as a yes: the box goes, and the
  // platform has still not been asked to quit.
  back();
  EXPECT_EQ(canvas->FindChild("Wnd_Popup_N"), nullptr);
  EXPECT_FALSE(QuitAsked());

  // A dialogue that shows only its skip button moves to its next line.
  auto* dialog = canvas->FindChild("DialogBox")->GetComponent<UI_Dialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->AZ_ShowDialogBox();
  dialog->AZ_SetQuestDialog(1, 0, 1);
  StepGame(0.3);  // the line's buttons show
  ASSERT_EQ(dialog->lineIndex(), 0);
  // Hiding the next button leaves the skip button as the one on show. The key then has to advance
  // the line from 0 to 1 instead of falling through to the quit question.
  canvas->FindChild("DialogBox/Normal/Btn_Next")->SetActive(false);
  back();
  EXPECT_EQ(dialog->lineIndex(), 1);
  EXPECT_EQ(canvas->FindChild("Wnd_Popup_N"), nullptr) << "the dialogue takes the key";
}

TEST_F(LoginSceneTest, TheBackKeyWalksTheClassScreensBack) {
  struct Case {
    const char* from;
    const char* to;
    double wait;
  };
  // The wait is how long the old screen stays up after the key. Going back from the skill view
  // takes 0.5 s, and the two ways into class choice take 0.75 s.
  const Case cases[] = {
      {"Intro_Customize", "Intro_SelectClass", 0.75},
      {"Intro_Skill_View", "Intro_ClassExplain", 0.5},
      {"Intro_ClassExplain", "Intro_SelectClass", 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    NewWorld();
    qv::Preferences::DeleteAll();
    WaitInTerms();
    qv::Object* model = qv::Object::Create("CharacterCustomize");
    // The Ref turns false when the model is destroyed, so it can be tested after the key press;
    // the raw pointer could not.
    qv::Ref<qv::Object> modelRef(model);
    SignIn::SetShown(c.from, true);
    qv::Input::PressBack();
    world->Step(kFrame);
    qv::Input::PressBack();  // a second press while the change runs starts nothing new
    world->Step(kFrame);
    EXPECT_EQ(static_cast<bool>(modelRef), std::string(c.from) == "Intro_Skill_View")
        << "the preview model goes when leaving for class choice";
    // The two checks bracket the change: for 0.75 s they fall at about 0.65 s and 0.80 s, not
    // counting the two frames already stepped. Old and new screen must swap between them.
    StepGame(c.wait - 0.1);
    EXPECT_TRUE(SignIn::IsShown(c.from));
    EXPECT_FALSE(SignIn::IsShown(c.to));
    StepGame(0.15);
    EXPECT_FALSE(SignIn::IsShown(c.from));
    EXPECT_TRUE(SignIn::IsShown(c.to));
  }
}

TEST_F(LoginSceneTest, ACreatedCharacterOpensTheOpeningDialogue) {
  WaitInTerms();
  // Two characters exist beforehand, and LastCharIndex is expected to equal that count. mapInfo
  // gets a value first, because finding it empty afterwards proves something only if it was
  // filled.
  CharacterList::CharList.resize(2);
  Global::SelectCharNo = 4;
  Global::mapInfo = MapInfo{};
  // The message is delivered by method name and handled before the call returns, so the checks
  // follow without a frame in between.
  qv::Object::Find("LoginSystem")->SendMessage("AZ_OnCreateCharacter", qv::ShareJson(Json::object()));
  EXPECT_EQ(PlayerInfo::LastCharIndex, 2);
  EXPECT_EQ(PlayerInfo::DialogImage, "Player_HWG");
  EXPECT_FALSE(Global::mapInfo.has_value());
  EXPECT_EQ(GeneratorSound::Find()->m_BGMName, "Theme/Battle_Dafult_FightToTheEnd");
  qv::Object* box = InLogin("DialogBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetComponent<UI_Dialog>()->m_DialogBoxType, 1);
  EXPECT_TRUE(Shown(box, "Normal"));
}

TEST_F(LoginSceneTest, BeforeAnyDownloadTheBackKeyAsksTheQuitQuestion) {
  // A first launch: no bundle on the device, so the question comes from the built-in resources.
  struct Case {
    const char* where;
    bool agreedBefore;
    double wait;
    const char* open;  // the box under the back key; none on the title
  };
  // The title is caught at 0.2 s, before anything is asked. At 1.1 s the stored agreement alone
  // decides which box is open: without it the terms, with it the download box.
  const Case cases[] = {{"the title", false, 0.2, nullptr},
                        {"the terms", false, 1.1, "Wnd_TOC"},
                        {"the download box", true, 1.1, "Wnd_Popup_Download"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    NewWorld();
    qv::Preferences::DeleteAll();
    // Each case ends by confirming the quit, so the platform is reset before the next one; a quit
    // left over from the case before could otherwise satisfy the last check.
    qv::platform::Platform::Reset();
    Configure([](qv::platform::Settings&) {});
    if (c.agreedBefore) AgreedBefore();
    LoadLogin();
    StepGame(c.wait);
    // Guards the premise of the test: with a ui bundle open, the question would no longer prove
    // that the built-in resources are enough.
    ASSERT_EQ(Global::FindAssetBundle("ui"), nullptr);
    if (c.open) {
      ASSERT_NE(Window(c.open), nullptr);
    }
    // A single press has to bring up the question even with the terms or the download box open; in
    // that state the key asks about quitting instead of dismissing the box.
    qv::Input::PressBack();
    world->Step(kFrame);
    qv::Object* question = Window("Wnd_Popup_N");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(TextOf(question, "Contents/Title_Text"), Texts::Get(72101));
    EXPECT_EQ(TextOf(question, "Contents/Contents"), Texts::Get(72104));
    ASSERT_TRUE(Press(question, "Btn_Group/Btn_Confirm"));
    EXPECT_TRUE(QuitAsked());
  }
}

TEST_F(LoginSceneTest, ClosedBoxesWriteTheirLineAndANewBoxPressedAtOnceWritesItsOwnFirst) {
  WaitInTerms();
  qv::Object* terms = Window("Wnd_TOC");
  SetToggle(terms, "Btn_Agree_L", true);
  SetToggle(terms, "Btn_Agree_R", true);
  ASSERT_TRUE(Press(terms, "Btn_Agree"));
  // The download box opened in this frame; pressed before it ever started.
  qv::Object* download = Window("Wnd_Popup_Download");
  ASSERT_NE(download, nullptr);
  // No frame lies between the opening of this box and the press, so its opening line cannot depend
  // on a later start step. The expected order still has that line ahead of the closing one.
  ASSERT_TRUE(Press(download, "Btn_Ok"));
  world->Step(kFrame);
  std::vector<std::string> closing;
  // Cuts each line at its first colon, so details behind it do not matter. A line without a colon
  // stays whole, because find then returns npos and substr takes everything.
  for (const std::string& line : Lines("box")) closing.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(closing, (std::vector<std::string>{"Wnd_TOC", "Wnd_TOC closed", "Wnd_Popup_Download",
                                               "Wnd_Popup_Download closed"}));
}

}  // namespace
