// The first scene: the maintenance probe against the stand-in content folder, the screen set-up,
// the platform services check, and the one outcome each launch ends in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/empty_canvas.h"
#include "launch/wnd_popup_play_service.h"
#include "launch_fixture.h"

namespace {

using namespace launch_road_testing;

enum class Folder { Maintenance, NotFound, NoNetwork };

// Launch brings a test to the frame in which the first scene has been built but not yet started;
// the test then steps the world itself. The display observer set in SetUp records along the way
// how many children the canvas had.
class FirstSceneTest : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    qv::platform::BuildSettings::Mutable().servicesStoreHost = "https://store.test/app/";
    // The login scene's own road is not under test here.
    qv::SceneRegistry::Register("Scene_Login", [](std::string_view) { qv::Object::Create("LoginStub"); });
    // Other display changes are dropped, so the list holds one entry per resolution set. A -1
    // stands for a resolution set while no canvas existed, which keeps that case apart from an
    // empty canvas, counted as 0.
    qv::Display::SetObserver([this](const qv::DisplayChange& c) {
      if (c.kind != qv::DisplayChange::Kind::Resolution) return;
      qv::Object* canvas = qv::Object::Find("Canvas_Empty");
      boxesAtResolution_.push_back(canvas ? static_cast<int>(canvas->childCount()) : -1);
    });
  }

  void Launch(Folder folder, int servicesCode,
              qv::platform::SystemLanguage language = qv::platform::SystemLanguage::Korean) {
    Configure([&](qv::platform::Settings& s) {
      s.services.resultCode = servicesCode;
      s.device.language = language;
      // The wanted 1280x720 comes second behind a larger mode, so a screen left at the first mode
      // in the list would fail the width and height checks.
      s.device.resolutions = {{2560, 1440}, {1280, 720}};
    });
    if (folder == Folder::Maintenance) folder_.SetMaintenance(true);
    if (folder == Folder::NoNetwork)
      qv::platform::BuildSettings::Mutable().contentBaseUrl =
          "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    world->LoadScene("Scene_First");
    world->Step(kFrame);  // the scene is built after this frame; the probe answers while it is built
    canvas_ = qv::Ref<qv::Object>(qv::Object::Find("Canvas_Empty"));
    ASSERT_TRUE(canvas_);
  }

  // Gives null once the canvas is gone, so LogoShown can still be asked after the login scene has
  // replaced the first one.
  qv::Object* Logo() const { return canvas_ ? canvas_.get()->FindChild("Logotolmex") : nullptr; }
  bool LogoShown() const { return Logo() && Logo()->activeInHierarchy(); }
  std::string Scene() const { return world->activeSceneName(); }

  // Held as a Ref because the scene change destroys the canvas: the Ref then tests false, where a
  // plain pointer would dangle.
  qv::Ref<qv::Object> canvas_;
  std::vector<int> boxesAtResolution_;  // children of the canvas when the screen was set
};

TEST_F(FirstSceneTest, OutcomesFollowTheirOrderOfPrecedence) {
  struct Case {
    const char* name;
    Folder folder;
    int services;
    const char* box;  // the box that opens, or nullptr for the logo road
  };
  // A nonzero services code outranks the maintenance picture: the fourth case has both and expects
  // the services box alone. A probe that gets no connection counts as no maintenance, so the third
  // case ends on the logo road like the second.
  const Case cases[] = {
      {"maintenance announced", Folder::Maintenance, 0, "Wnd_OnCheck"},
      {"no maintenance picture", Folder::NotFound, 0, nullptr},
      {"no network", Folder::NoNetwork, 0, nullptr},
      {"services missing and maintenance", Folder::Maintenance, 2, "Wnd_Popup_PlayService"},
      {"services missing", Folder::NotFound, 9, "Wnd_Popup_PlayService"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    // Launch switches the announcement and the closed port on but not off again, so both are set
    // back here; otherwise the no-network case would pass its dead address on to the cases after
    // it.
    folder_.SetMaintenance(false);
    qv::platform::BuildSettings::Mutable().contentBaseUrl = folder_.baseUrl();
    boxesAtResolution_.clear();
    Launch(c.folder, c.services);
    world->Step(kFrame);  // the scene starts

    EXPECT_EQ(qv::Display::width(), 1280);
    EXPECT_EQ(qv::Display::height(), 720);
    EXPECT_TRUE(qv::Display::fullScreen());
    ASSERT_EQ(boxesAtResolution_.size(), 1u);
    EXPECT_EQ(boxesAtResolution_[0], 1) << "only the logo was under the canvas when the screen was set";

    // Six seconds outlast the logo's three frames and four seconds, so a launch without a box has
    // reached the login scene, and one still in the first scene is truly held there.
    StepGame(6);
    if (c.box) {
      EXPECT_NE(canvas_.get()->FindChild(c.box), nullptr);
      EXPECT_EQ(canvas_.get()->childCount(), 2u) << "exactly one box beside the logo";
      EXPECT_FALSE(LogoShown());
      EXPECT_EQ(Scene(), "Scene_First") << "a box the player cannot get past keeps the first scene";
    } else {
      EXPECT_EQ(Scene(), "Scene_Login");
      EXPECT_FALSE(canvas_) << "the first scene is gone";
    }
  }
}

TEST_F(FirstSceneTest, TheProbeAsksForTheMaintenancePictureOnce) {
  Launch(Folder::NotFound, 0);
  EXPECT_EQ(folder_.Requests(), std::vector<std::string>{"HEAD /Notice/OnCheck.jpg"});
  world->Step(kFrame);
  EXPECT_TRUE(qv::Log::Contains("Resolution: 2560x1440"));
  EXPECT_TRUE(qv::Log::Contains("Resolution: 1280x720"));
}

TEST_F(FirstSceneTest, TheLogoShowsAfterThreeFramesForFourSecondsThenTheLoginScene) {
  Launch(Folder::NotFound, 0);
  std::vector<bool> shown;
  for (int frame = 0; frame < 4; ++frame) {
    world->Step(kFrame);
    shown.push_back(LogoShown());
  }
  EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true}))
      << "hidden, then shown at the end of the third frame";

  // The two steps bracket the four seconds: 3.9 s is still short of the end, and 0.2 s more makes
  // 4.1 s, just past it.
  StepGame(3.9);
  EXPECT_EQ(Scene(), "Scene_First");
  StepGame(0.2);
  EXPECT_EQ(Scene(), "Scene_Login");
  EXPECT_NE(qv::Object::Find("LoginStub"), nullptr);
}

TEST_F(FirstSceneTest, TheServicesBoxFollowsTheDeviceLanguageAndEndsTheRun) {
  struct Case {
    qv::platform::SystemLanguage language;
    const char* text;
    const char* button;
    bool opensStore;
  };
  // English and Other expect the same text but press different buttons. Together the rows show
  // that both buttons end the run and that Btn_Ok alone opens the store page first.
  const Case cases[] = {
      {qv::platform::SystemLanguage::Korean, Wnd_Popup_PlayService::kTextKorean, "Btn_Ok", true},
      {qv::platform::SystemLanguage::English, Wnd_Popup_PlayService::kTextOther, "Btn_Cancel", false},
      {qv::platform::SystemLanguage::Other, Wnd_Popup_PlayService::kTextOther, "Btn_Ok", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NewWorld();
    Launch(Folder::NotFound, 1, c.language);
    // A stored English setting does not matter here: no settings are read yet.
    Global::LanguageNo = 1;
    world->Step(kFrame);
    world->Step(kFrame);
    qv::Object* box = canvas_.get()->FindChild("Wnd_Popup_PlayService");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(box, "Contents/Text"), c.text);
    EXPECT_FALSE(QuitAsked());
    ASSERT_TRUE(Press(box, c.button));
    EXPECT_TRUE(QuitAsked());
    const auto& pages = qv::platform::Platform::StandIn().services.OpenedPages();
    if (c.opensStore) {
      ASSERT_EQ(pages.size(), 1u);
      // The expected address starts with the servicesStoreHost given in SetUp, so it proves that
      // the page is built from the build settings.
      EXPECT_EQ(pages[0], "https://store.test/app/store/apps/details?id=com.google.android.gms");
    } else {
      EXPECT_TRUE(pages.empty());
    }
  }
}

}  // namespace
