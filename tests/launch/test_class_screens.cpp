// Class choice, class explanation, the preview of a new character and the skill preview on the
// login scene, with the shipped scene and bundles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "core/global.h"
#include "creation_fixture.h"
#include "engine/input.h"
#include "engine/ui/rect_transform.h"
#include "launch/canvas_class_explain.h"
#include "launch/canvas_select_class.h"
#include "launch/canvas_skill_view.h"
#include "launch/character_customize.h"
#include "launch/creation_common.h"

namespace {

using creation_testing::CreationTest;
using namespace testsupport;

// Walks the login scene from class choice to the explanation and on to the skill preview, and
// checks the preview model that these screens share. A class button stores its number in
// Global::SelectCharNo and starts the load, whose steps arrive as OnLoadCharacter reports. Tests
// that open a later screen directly set that number themselves, and the others go through a tap or
// ChooseAndLoad. Waits are in game time where a delay is under test and in frames where something
// only has to load. BarWidth gives -1 for a missing bar, which no expected width equals.
float BarWidth(qv::Object* screen, const char* path) {
  qv::Object* bar = screen->FindChild(path);
  auto* rect = bar ? qv::RectTransform::Of(bar) : nullptr;
  return rect ? rect->sizeDelta().x : -1;
}

// Slot 0 and slot 1 are the two hands. A missing model, a missing dresser and an empty hand all
// give "", so an expected "" alone does not prove that the model exists.
std::string WeaponIn(qv::Object* model, std::size_t slot) {
  auto* dresser = model ? model->GetComponent<ArmorEquip>() : nullptr;
  qv::Object* weapon = dresser ? dresser->m_EquippedWeapon[slot].get() : nullptr;
  return weapon ? weapon->name() : "";
}

TEST(ClassChoiceProgress, CreepsUntilTheFirstReportThenShowsTheReports) {
  struct Case {
    float progress;
    double since;
    const char* text;
  };
  // Without a report the text creeps up with time and stops at 6%, which is also what the first
  // report shows, so the number does not fall back when that report arrives. Reports are rounded,
  // not cut: 1/17 is 5.88 and gives 6%, 2/17 is 11.76 and gives 12%.
  for (const Case& c : {Case{0, 0, "0%"}, Case{0, 0.5, "1%"}, Case{0, 2.9, "6%"}, Case{0, 30, "6%"},
                        Case{1.0f / 17, 0.5, "6%"}, Case{2.0f / 17, 0.5, "12%"}, Case{1, 0.5, "100%"}}) {
    EXPECT_EQ(Canvas_SelectClass::ProgressText(c.progress, c.since), c.text) << c.progress << " " << c.since;
  }
}

TEST_F(CreationTest,
       AChoiceLoadsThePreviewInSeventeenReportsAndClosesTheClassChoiceThreeSecondsAfterTheLast) {
  creation::SetShown("Intro_SelectClass", true);
  Step();
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HME"));
  // A second choice within the half second is no choice.
  StepGame(0.2);
  // The tap itself lands, hence the ASSERT, but the number stays 5, the one of the first choice.
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HWW"));
  EXPECT_EQ(Global::SelectCharNo, 5);
  // The load runs over many frames, so the test waits for the count and not for a time.
  ASSERT_TRUE(StepUntil([&] { return reports->Count("OnLoadCharacter") >= 17; }));
  std::vector<float> got;
  // Takes the argument of every report received, whatever its method. The size check below
  // therefore also shows that nothing else was reported.
  for (const auto& call : reports->received) got.push_back(std::get<float>(call.arg));
  ASSERT_EQ(got.size(), 17u);
  // Report k, counted from 0, carries (k + 1) / 17: no step is skipped, repeated or out of order,
  // and the last is exactly 1.
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k], static_cast<float>(k + 1) / 17) << k;
  EXPECT_EQ(voices->calls, std::vector<std::string>{"AZ_PlayVoiceSound Voice/HME_Intro_01"});
  EXPECT_TRUE(creation::PreviewModel() && creation::PreviewMirror());
  EXPECT_EQ(creation::PreviewMirror()->localScale().y, -0.75f);
  EXPECT_EQ(creation::PreviewModel()->layer(), creation::ViewLayer());

  // The explanation is open beside the choice, which covers it until the report of 1.
  EXPECT_TRUE(Screen("Intro_ClassExplain")->activeInHierarchy());
  EXPECT_FALSE(Shown(canvas, "Intro_SelectClass/Progress"));
  // 2.9 s and then 0.2 s bracket the three seconds between the last report and the closing of the
  // choice.
  StepGame(2.9);
  EXPECT_TRUE(Screen("Intro_SelectClass")->activeSelf());
  StepGame(0.2);
  EXPECT_FALSE(Screen("Intro_SelectClass")->activeSelf());
  // Later dressing counts on but neither reports to the closed screen nor plays the voice again.
  ArmorEquip* dresser = creation::PreviewModel()->GetComponent<ArmorEquip>();
  dresser->WearArmor(Global::EquipPos::Chest, 0, 1, true);
  Step(3);
  EXPECT_EQ(reports->Count("OnLoadCharacter"), 17);
  EXPECT_EQ(voices->calls.size(), 1u);
}

TEST_F(CreationTest, ThePreviewOwnerDestroyedDuringItsLoadReportsNothingMore) {
  creation::SetShown("Intro_SelectClass", true);
  Step();
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HMG"));
  // Stops in the middle of the load. The check that fewer than 17 reports have come keeps the test
  // meaningful: after a finished load, silence would prove nothing.
  ASSERT_TRUE(StepUntil([&] { return reports->Count("OnLoadCharacter") >= 3; }));
  const int before = reports->Count("OnLoadCharacter");
  ASSERT_LT(before, 17);
  qv::Object::Destroy(qv::Object::Find("CharacterCustomize"));
  // Enough frames for pending load steps to come back. They must find their owner gone and neither
  // report, nor speak, nor leave a model behind.
  Step(60);
  EXPECT_EQ(reports->Count("OnLoadCharacter"), before);
  EXPECT_TRUE(voices->calls.empty());
  EXPECT_EQ(qv::Object::Find("CustomizeCharacter"), nullptr);
}

TEST_F(CreationTest, BackFromTheExplanationBeforeTheChoiceClosedLeavesTheChoiceUsable) {
  ChooseAndLoad(1);
  auto* explain = ScreenOf<Canvas_ClassExplain>("Intro_ClassExplain");
  // Back is refused until the bars are full, so a tap before this flag would be lost.
  ASSERT_TRUE(StepUntil([&] { return explain->m_EnableBackBtn; }));
  ASSERT_TRUE(Tap("Intro_ClassExplain/Btn_Back"));
  // Longer than the three seconds after which the choice would close, so a closing still pending
  // from the first choice would hide it here.
  StepGame(4);
  EXPECT_TRUE(Screen("Intro_SelectClass")->activeSelf());
  EXPECT_FALSE(Screen("Intro_ClassExplain")->activeSelf());
  EXPECT_EQ(qv::Object::Find("CharacterCustomize"), nullptr);
  auto* choice = ScreenOf<Canvas_SelectClass>("Intro_SelectClass");
  // The mark of a made choice has to be cleared, or the next class button would be ignored.
  EXPECT_FALSE(choice->m_SelectedClass);
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HWG"));
  EXPECT_EQ(Global::SelectCharNo, 4);
}

TEST_F(CreationTest, TheWaysOnWaitForThePreviewAndBackWaitsForTheBars) {
  creation::SetShown("Intro_SelectClass", true);
  Step();
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HMW"));
  // Just past the half second after which the explanation opens.
  StepGame(0.55);
  // The explanation has opened while the preview still loads: its ways on take no press yet.
  ASSERT_TRUE(Screen("Intro_ClassExplain")->activeInHierarchy());
  // The precondition of the test: with the preview already loaded, the two buttons would rightly
  // work.
  ASSERT_FALSE(Character_Customize::Find()->Loaded());
  Tap("Intro_ClassExplain/Btn_Skill");
  Tap("Intro_ClassExplain/Btn_Create");
  StepGame(1);
  EXPECT_TRUE(Screen("Intro_ClassExplain")->activeSelf());
  EXPECT_FALSE(Screen("Intro_Skill_View")->activeSelf());
  EXPECT_FALSE(Screen("Intro_Customize")->activeSelf());
}

TEST_F(CreationTest, WarriorBarsFillAfterTheDelayAndBackWorksOnceTheyAreFull) {
  Global::SelectCharNo = 1;
  creation::SetShown("Intro_ClassExplain", true);
  qv::Object* screen = Screen("Intro_ClassExplain");
  auto* explain = screen->GetComponent<Canvas_ClassExplain>();
  // Called by hand, since this test opens the explanation without a class tap.
  explain->AZ_SetClassInfo();
  EXPECT_TRUE(Shown(screen, "Left_Info/Class_Explain_Warrior"));
  EXPECT_FALSE(Shown(screen, "Left_Info/Class_Explain_Ghost"));
  EXPECT_TRUE(Shown(screen, "Right_Info/Type/Icon_Physics_Attack"));
  EXPECT_FALSE(Shown(screen, "Right_Info/Type/Icon_ESP_Attack"));
  // The bars wait two seconds. The steps below reach 1.9, 2.2 and 2.6 s, which is inside the
  // delay, during the filling and after its end.
  StepGame(1.9);
  EXPECT_EQ(BarWidth(screen, "Right_Info/Stat/Bar_Str/Str"), 0);
  explain->AZ_OnClick_BackCharExplain();  // during the delay
  StepGame(0.3);
  explain->AZ_OnClick_BackCharExplain();  // while the bars fill
  StepGame(0.4);
  EXPECT_TRUE(screen->activeSelf());
  // 340.2 is 0.9 and 113.4 is 0.3 of the 378 of the Str bar. The tolerance absorbs float rounding.
  EXPECT_NEAR(BarWidth(screen, "Right_Info/Stat/Bar_Str/Str"), 378, 0.01);
  EXPECT_NEAR(BarWidth(screen, "Right_Info/Stat/Bar_Con/Con"), 340.2, 0.01);
  EXPECT_NEAR(BarWidth(screen, "Right_Info/Stat/Bar_Int/Int"), 113.4, 0.01);
  EXPECT_NEAR(BarWidth(screen, "Right_Info/Stat/Bar_Dex/Dex"), 113.4, 0.01);
  // One more step, because the flag is checked after the frame that brings the bars to full width.
  Step();
  EXPECT_TRUE(explain->m_EnableBackBtn);
  ASSERT_TRUE(Tap("Intro_ClassExplain/Btn_Back"));
  StepGame(1);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_TRUE(Screen("Intro_SelectClass")->activeSelf());
}

TEST_F(CreationTest, ThePinchZoomStaysBetweenTheClassViewAndTheZoomIn) {
  Global::SelectCharNo = 2;
  creation::SetShown("Intro_ClassExplain", true);
  auto* explain = ScreenOf<Canvas_ClassExplain>("Intro_ClassExplain");
  explain->AZ_SetClassInfo();
  StepGame(2.1);
  // The second finger is at 400 + spread and moved by spread in this frame, so the distance grew
  // from 300 to 300 + spread. The zoom changes by -spread / 20, negative being nearer.
  const auto pinch = [&](float spread) {
    qv::Input::SetTouches({{0, {100, 100}, {0, 0}}, {1, {400 + spread, 100}, {spread, 0}}});
    Step();
  };
  pinch(100);  // (300 - 400) / 20 = -5: clamped
  EXPECT_EQ(explain->m_ZoomValue, -1);
  // A further spread at the bound must not build up, otherwise the pinch back below would first
  // have to undo the surplus.
  pinch(100);
  EXPECT_EQ(explain->m_ZoomValue, -1);
  qv::Object* camera = creation::MainCamera();
  const qv::Object* zoomIn = creation::Anchor("CharacterZoomIn");
  EXPECT_NEAR(camera->position().x, zoomIn->position().x, 1e-4);
  EXPECT_NEAR(camera->position().y, 0.95f, 1e-4);
  EXPECT_NEAR(camera->position().z, -1.25f, 1e-4);
  pinch(-10);  // fingers together: (300 - 290) / 20 = 0.5 back
  EXPECT_FLOAT_EQ(explain->m_ZoomValue, -0.5f);
  // (300 - 200) / 20 = 5 back from -0.5 is clamped to 0, which puts the camera exactly on the
  // class anchor again.
  pinch(-100);
  EXPECT_EQ(explain->m_ZoomValue, 0);
  EXPECT_NEAR(qv::Vec3::Distance(camera->position(), creation::ClassAnchor(2)->position()), 0, 1e-4);
  // Lifts the fingers, so that no pinch is left in the input when the drag is tried.
  qv::Input::SetTouches({});
  // Not zoomed: a vertical drag keeps the camera on the class view.
  explain->OnDrag({0, 100, 0});
  EXPECT_EQ(explain->m_ZoomHeight, 0);
}

TEST_F(CreationTest, PlacementsKeepTheTableAnglesAndTheDefaultsOfNumberFour) {
  // Number 4 is class 2, sex 2, in line with the customization tests, where 2 is class 1, sex 2
  // and 5 is class 3, sex 1.
  const CharacterBasicInfo four = Character_Customize::RecordOf(4);
  EXPECT_EQ(four.Class, 2);
  EXPECT_EQ(four.Sex, 2);
  EXPECT_EQ(four.FaceNo, 0);
  EXPECT_EQ(four.HairNo, 1);
  ChooseAndLoad(4);
  Character_Customize* preview = Character_Customize::Find();
  // Repeated because the placement must set the angle and not add to it: adding would give 20 and
  // then 30.
  for (int i = 0; i < 3; ++i) {
    preview->AZ_SetCamera_ClassExplain(4);
    EXPECT_NEAR(creation::PreviewModel()->eulerAngles().y, 10, 1e-3) << i;
    EXPECT_NEAR(creation::PreviewMirror()->eulerAngles().y, 10, 1e-3) << i;
  }
  preview->AZ_SetCamera_CharCustomize(4);
  EXPECT_NEAR(creation::PreviewModel()->eulerAngles().y, 0, 1e-3);
  // The camera glides to the close-up anchor in 0.3 s.
  StepGame(0.4);
  EXPECT_NEAR(qv::Vec3::Distance(creation::MainCamera()->position(),
                                 creation::Anchor("CharacterZoomIn_4")->position()),
              0, 1e-4);
}

TEST_F(CreationTest, PlacementsAndSkillsSkipAMissingModel) {
  Global::SelectCharNo = 3;
  qv::Object* owner = qv::Object::Create("CharacterCustomize");
  // No step follows, so nothing is loaded yet. The calls below have to return quietly without a
  // model, and must not make the preview count as loaded.
  Character_Customize* preview = owner->AddComponent<Character_Customize>();
  // Before the load has made the models.
  preview->AZ_SetCamera_ClassExplain(3);
  preview->AZ_SetCamera_SkillView(3);
  preview->AZ_PlaySkill(1201900);
  EXPECT_FALSE(preview->Loaded());
}

TEST_F(CreationTest, TheDualSkillArmsThePreviewAloneAndItsRestoreGivesTheRecruitWeaponBack) {
  ChooseAndLoad(5);
  creation::SetShown("Intro_Skill_View", true);
  qv::Object* screen = Screen("Intro_Skill_View");
  auto* view = screen->GetComponent<Canvas_SkillView>();
  view->AZ_SetViewSkillInfo();
  // Number 5 belongs to class 3, and these are the three skills of that class in button order.
  EXPECT_EQ(view->m_SkillList, (std::array<int, 3>{1300700, 1304200, 1302100}));
  EXPECT_FALSE(Shown(screen, "Skill_Explain"));
  // Button names count from 1 and skill indexes from 0: Btn_Skill_2 stands for index 1, here
  // 1304200.
  EXPECT_EQ(SpriteOf(screen, "SkillList/Btn_Skill_2"), "Assets/Data/ui/Icon/Skill/Skill_1304200.png");
  // Button numbers outside 0..2 are no skill.
  view->AZ_OnClick_Skill(3);
  view->AZ_OnClick_Skill(-1);
  EXPECT_FALSE(Shown(screen, "Skill_Explain"));

  ASSERT_TRUE(Tap("Intro_Skill_View/SkillList/Btn_Skill_2"));
  EXPECT_TRUE(Shown(screen, "Skill_Explain"));
  EXPECT_EQ(TextOf(screen, "Skill_Explain/Skill_Name"), "쌍수 방출");
  // Gives the weapons a few frames to load, staying well short of the restore.
  Step(10);
  qv::Object* model = creation::PreviewModel();
  qv::Object* mirror = creation::PreviewMirror();
  EXPECT_EQ(WeaponIn(model, 0), "104000910");
  EXPECT_EQ(WeaponIn(model, 1), "104000910");
  // The reflection keeps the recruit weapon in one hand: the skill arms the model only.
  EXPECT_EQ(WeaponIn(mirror, 0), "104000120");
  EXPECT_EQ(WeaponIn(mirror, 1), "");
  // time x rangeinterval = 1.5 s later both hands go back to the recruit weapon.
  StepGame(1.6);
  Step(10);
  EXPECT_EQ(WeaponIn(model, 0), "104000120");
  EXPECT_EQ(WeaponIn(model, 1), "");
}

TEST_F(CreationTest, LeavingTheSkillPreviewEarlyKeepsTheSkillWeapons) {
  ChooseAndLoad(1);
  creation::SetShown("Intro_Skill_View", true);
  auto* view = ScreenOf<Canvas_SkillView>("Intro_Skill_View");
  view->AZ_SetViewSkillInfo();
  ASSERT_TRUE(Tap("Intro_Skill_View/SkillList/Btn_Skill_2"));
  Step(10);
  // Leaves before the weapons have been given back.
  ASSERT_TRUE(Tap("Intro_Skill_View/Btn_Back"));
  StepGame(0.6);
  EXPECT_FALSE(Screen("Intro_Skill_View")->activeSelf());
  EXPECT_TRUE(Screen("Intro_ClassExplain")->activeSelf());
  StepGame(2);
  // The second hand is the telling one, since a restore would leave it empty, as in the test
  // above.
  EXPECT_EQ(WeaponIn(creation::PreviewModel(), 1), "101000910");
}

// A screen's shown line holds what it shows once filled: reopened, the explanation shows the class
// now chosen, and the skill preview no longer the skill looked at before.
TEST_F(CreationTest, ReopenedScreensWriteWhatTheyShowNowNotWhatTheyShowedLastTime) {
  // The texts can be read before a class is chosen. They must differ, or finding one and missing
  // the other would say nothing.
  qv::Object* explain = Screen("Intro_ClassExplain");
  const std::string warrior = TextOf(explain, "Left_Info/Class_Explain_Warrior");
  const std::string esper = TextOf(explain, "Left_Info/Class_Explain_Esper");
  ASSERT_NE(warrior, esper);
  // Goes through all window lines and keeps the last match, so it gives the latest opening of that
  // screen. It gives an empty string if the screen was not shown, in which case a check that a
  // text is absent would pass by itself.
  const auto lastShown = [](std::string_view screen) {
    std::string last;
    for (const std::string& l : Lines("window"))
      if (l.rfind(std::string(screen) + " shown", 0) == 0) last = l;
    return last;
  };
  ChooseAndLoad(1);
  EXPECT_NE(lastShown("Intro_ClassExplain").find(warrior), std::string::npos)
      << lastShown("Intro_ClassExplain");
  auto* explainer = explain->GetComponent<Canvas_ClassExplain>();
  ASSERT_TRUE(StepUntil([&] { return explainer->m_EnableBackBtn; }));
  ASSERT_TRUE(Tap("Intro_ClassExplain/Btn_Back"));
  // Outlasts the pending closing of the class choice, so that the next tap meets a settled screen.
  StepGame(4);
  ASSERT_TRUE(Screen("Intro_SelectClass")->activeSelf());
  ASSERT_TRUE(Tap("Intro_SelectClass/Btn_HME"));
  // Back destroyed the first preview, so the new one is looked up in each step and may not exist
  // yet.
  ASSERT_TRUE(StepUntil([] {
    const Character_Customize* p = Character_Customize::Find();
    return p && p->Loaded();
  }));
  std::string line = lastShown("Intro_ClassExplain");
  EXPECT_NE(line.find(esper), std::string::npos) << line;
  EXPECT_EQ(line.find(warrior), std::string::npos) << line;

  // The skill preview: a skill's detail looked at, back to the explanation, and the preview again.
  ASSERT_TRUE(Tap("Intro_ClassExplain/Btn_Skill"));
  StepGame(1);
  ASSERT_TRUE(Screen("Intro_Skill_View")->activeSelf());
  ASSERT_TRUE(Tap("Intro_Skill_View/SkillList/Btn_Skill_2"));
  // Read while the detail is open, to be looked for in the line of the next opening.
  const std::string skill = TextOf(Screen("Intro_Skill_View"), "Skill_Explain/Skill_Name");
  ASSERT_TRUE(Tap("Intro_Skill_View/Btn_Back"));
  StepGame(1);
  ASSERT_TRUE(Screen("Intro_ClassExplain")->activeSelf());
  line = lastShown("Intro_ClassExplain");
  EXPECT_NE(line.find(esper), std::string::npos) << line;
  ASSERT_TRUE(StepUntil([&] { return explainer->m_EnableBackBtn; }));
  ASSERT_TRUE(Tap("Intro_ClassExplain/Btn_Skill"));
  StepGame(1);
  ASSERT_TRUE(Screen("Intro_Skill_View")->activeSelf());
  // The screen being left hides last, so the shown line of the skill preview was already written
  // at that point and has to be right by then.
  EXPECT_EQ(Lines("window").back().rfind("Intro_ClassExplain hidden", 0), 0u);
  line = lastShown("Intro_Skill_View");
  EXPECT_EQ(line.find(skill), std::string::npos) << line;
  EXPECT_FALSE(Shown(Screen("Intro_Skill_View"), "Skill_Explain"));
}

}  // namespace
