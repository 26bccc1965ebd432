// The story replay scene "WatchGameStory": scrolling, chains of episodes, skips, the menu and the
// way back to the calling scene.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/scenes.h"
#include "engine/world.h"
#include "launch/watch_game_story.h"
#include "support/packed_bundles.h"
#include "support/screen_harness.h"

namespace {

using namespace testsupport;
using Story = Global::GameStoryType;

// The link that follows an episode depends on the requested link and on the episode just watched.
// A link equal to the watched episode is used up, so Yanuke_01 after Yanuke_01 gives None, while a
// watched Yanuke_02 leads on to Alice. Nothing follows Alice, even with a link still set, so a
// chain cannot loop.
TEST(StoryFollowUp, LinksOnceAndAliceEndsEveryChain) {
  struct Case {
    Story next, watched, followUp;
  };
  for (const Case& c : {Case{Story::None, Story::WorldView, Story::None},
                        Case{Story::Yanuke_01, Story::WorldView, Story::Yanuke_01},
                        Case{Story::Yanuke_01, Story::Yanuke_01, Story::None},
                        Case{Story::Yanuke_02, Story::Yanuke_02, Story::Alice},
                        Case{Story::WorldView, Story::Alice, Story::None},
                        Case{Story::Yanuke_02, Story::Alice, Story::None}}) {
    EXPECT_EQ(WatchGameStoryContents::FollowUp(c.next, c.watched), c.followUp)
        << static_cast<int>(c.next) << " " << static_cast<int>(c.watched);
  }
  // 0 and 6 are the nearest values on either side of the accepted range, -1 and 99 lie further
  // out.
  for (int bad : {0, -1, 6, 99}) EXPECT_EQ(WatchGameStoryCanvas::EpisodeOf(bad), Story::None) << bad;
  EXPECT_EQ(WatchGameStoryCanvas::Episode(Story::WorldView)->showTime, 74);
}

// Play fills contents and player, so both are null until it has run, and they point into the most
// recently loaded story scene. The scenes string gathers loads over the whole test, so a test that
// plays twice clears it in between.
class StoryTest : public ScreenHarness {
 protected:
  Screen Build() const override { return {true, {}, false}; }
  void SetUp() override {
    ScreenHarness::SetUp();
    ASSERT_TRUE(Global::RegisterAssetBundle("sound", PackedShipped("sound")));
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    // The calling scene holds a single marker object, so a return can be checked by what was
    // loaded as well as by its name.
    qv::SceneRegistry::Register("Zone_Caller", [](std::string_view) { qv::Object::Create("CallerMarker"); });
    // Names are joined with ";" so that one string comparison covers the order of the loads,
    // repeats and unwanted extra loads.
    world->SetSceneObserver([this](std::string_view name) { scenes += std::string(name) + ";"; });
  }
  // The request and the caller go into the globals before the load, since the scene takes both
  // from there. The two steps stay well short of an episode's set-up, which lets a test act during
  // it.
  void Play(Story first, Story next, std::string from = "Zone_Caller") {
    Global::WatchGameStory = {first, next};
    Global::WatchGSFromScene = std::move(from);
    world->LoadScene("WatchGameStory");
    Step(2);
    contents = qv::Object::Find("Canvas_WatchGameStory")->FindChild("Contents");
    player = contents->GetComponent<WatchGameStoryContents>();
  }
  bool InMenu() const {
    qv::Object* canvas = qv::Object::Find("Canvas_WatchGameStory");
    return canvas && Shown(canvas, "Category") && !Shown(canvas, "Contents");
  }
  qv::Object* contents = nullptr;
  WatchGameStoryContents* player = nullptr;
  std::string scenes;
};

// The speed follows from 2220 units in 74 s, which is 30 units a second.
TEST_F(StoryTest, WorldViewScrolls2220UnitsIn74SecondsThenReturnsToTheCaller) {
  Play(Story::WorldView, Story::None);
  StepGame(0.2);
  ASSERT_TRUE(player->m_ContentsScroll);
  EXPECT_EQ(player->m_ContentsStory->parent()->name(), "Story");
  const double start = qv::Time::time();
  const float startY = player->m_ContentsPos.y;
  // Of the 0.2 s stepped, 0.1 s is set-up and 0.1 s is scrolling: 30 * 0.1 = 3 units, so y is near
  // -2022.
  EXPECT_NEAR(startY, -2025 + 30 * 0.1, 1);
  ASSERT_TRUE(StepUntil([&] { return !player->m_ContentsScroll; }, 30, [] {}));
  // The clock was read 0.1 s into the scroll, so 73.9 s remain.
  EXPECT_NEAR(qv::Time::time() - start, 74 - 0.1, 0.1);
  EXPECT_NEAR(player->m_ContentsPos.y, -2025 + 2220, 1);
  EXPECT_EQ(player->m_ContentsStory->localPosition().y, player->m_ContentsPos.y);
  // The return comes about a second after the scroll stops, so the scene log is read after 1.1 s.
  StepGame(1.1);
  EXPECT_EQ(scenes, "WatchGameStory;Zone_Caller;");
  EXPECT_NE(qv::Object::Find("CallerMarker"), nullptr);
}

TEST_F(StoryTest, ChainsPlayTheirEpisodesInOrder) {
  struct Case {
    Story first, next;
    std::vector<Story> shown;
  };
  const std::vector<Case> cases = {
      {Story::WorldView, Story::Yanuke_01, {Story::WorldView, Story::Yanuke_01}},
      {Story::Alice, Story::WorldView, {Story::Alice}},
      {Story::Yanuke_02, Story::Yanuke_02, {Story::Yanuke_02, Story::Alice}},
      {Story::WorldView, Story::Yanuke_02, {Story::WorldView, Story::Yanuke_02, Story::Alice}},
  };
  for (const Case& c : cases) {
    // Packs a case into one number for the failure text, with the first episode as the tens and
    // the link as the units.
    SCOPED_TRACE(static_cast<int>(c.first) * 10 + static_cast<int>(c.next));
    scenes.clear();
    Play(c.first, c.next);
    for (Story expected : c.shown) {
      // Gets past the 0.1 s set-up, so that the skip below hits a scrolling episode. The 1.05 s
      // after the skip cover the ending and leave the follow-up at its start.
      StepGame(0.2);
      EXPECT_EQ(player->m_WatchedGameStory, expected);
      EXPECT_TRUE(player->m_ContentsScroll);
      player->AZ_OnClick_Skip();
      StepGame(1.05);
    }
    StepGame(0.2);
    // The story scene appears once however long the chain is: follow-ups play inside the loaded
    // scene without a reload.
    EXPECT_EQ(scenes, "WatchGameStory;Zone_Caller;");
  }
  EXPECT_EQ(Global::LoadingMsg, "링크된 영상이 있습니다. - zu 데이타센터");
}

TEST_F(StoryTest, ASkipActsOnceAlsoDuringTheSetUp) {
  Play(Story::WorldView, Story::Yanuke_01);
  StepGame(0.2);
  player->AZ_OnClick_Skip();
  player->AZ_OnClick_Skip();
  // Long enough for one ending and the follow-up's set-up. Had the second skip been kept for
  // later, Yanuke_01 would not be scrolling here.
  StepGame(1.2);
  // One ending: the follow-up plays and is not skipped too.
  EXPECT_EQ(player->m_WatchedGameStory, Story::Yanuke_01);
  EXPECT_TRUE(player->m_ContentsScroll);
  EXPECT_EQ(scenes, "WatchGameStory;");

  // During the 0.1 s set-up of an episode: the normal ending, no scrolling after it.
  scenes.clear();
  Play(Story::Alice, Story::None);
  // No game time is stepped after Play, so this skip lands before scrolling has begun.
  player->AZ_OnClick_Skip();
  StepGame(0.3);
  EXPECT_FALSE(player->m_ContentsScroll);
  StepGame(1);
  EXPECT_EQ(scenes, "WatchGameStory;Zone_Caller;");
}

TEST_F(StoryTest, BadEpisodesAndAMissingCallerEndOnTheMenu) {
  Play(static_cast<Story>(9), Story::None);
  EXPECT_TRUE(InMenu());
  // A menu button outside 1..5 is no episode.
  qv::Object::Find("Canvas_WatchGameStory")->SendMessage("AZ_OnClick_Category", 6);
  EXPECT_TRUE(InMenu());
  qv::Object::Find("Canvas_WatchGameStory")->SendMessage("AZ_OnClick_Category", 4);
  StepGame(0.2);
  EXPECT_EQ(player->m_WatchedGameStory, Story::Alice);
  player->AZ_OnClick_Skip();
  StepGame(1.1);
  // An episode picked in the menu ends on the menu, although Play had named Zone_Caller as the
  // caller.
  EXPECT_TRUE(InMenu());

  // A request whose calling scene is unknown: the menu instead of a load that cannot happen.
  scenes.clear();
  Play(Story::Alice, Story::None, "No_Such_Scene");
  StepGame(0.2);
  player->AZ_OnClick_Skip();
  StepGame(1.1);
  EXPECT_TRUE(InMenu());
  EXPECT_EQ(scenes, "WatchGameStory;");
  // The menu's exit goes back when a caller is recorded.
  Global::WatchGSFromScene = "Zone_Caller";
  // The exit goes by the caller recorded at the moment of the click, so setting the global after
  // the scene has loaded is enough.
  qv::Object::Find("Canvas_WatchGameStory")->SendMessage("AZ_OnClick_Exit");
  Step(2);
  EXPECT_EQ(scenes, "WatchGameStory;Zone_Caller;");
}

}  // namespace
