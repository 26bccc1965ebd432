#pragma once
// The data scene "WatchGameStory": one of five story episodes as a picture with its Korean text
// scrolling up over it (30 units a second from -2025, for the episode's show time) and the story
// music, then a linked follow-up, the calling scene or the category menu.
//
// Callers set Global::WatchGameStory (the episode and a follow-up), Global::WatchGSFromScene and load
// the scene. An episode outside 1..5 counts as none. With no calling scene, or one that cannot be
// loaded, an ending goes to the menu; the menu's exit loads the calling scene when one is recorded.
// A skip ends an episode once; the ending that is already under way stands.
#include <array>
#include <string>
#include <string_view>

#include "core/global.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

struct GameStoryEpisode {
  const char* picture;
  float showTime;
  const char* text;  // lines ending with a line feed
};

class WatchGameStoryCanvas : public qv::Component {
  QV_COMPONENT(WatchGameStoryCanvas)
 public:
  static void Methods(qv::MethodTable<WatchGameStoryCanvas>& m);

  static constexpr std::string_view kSceneName = "WatchGameStory";
  static constexpr std::string_view kMusic = "Theme/Medieval_Beginnings";

  // The episode of a number 1..5; None for any other.
  static Global::GameStoryType EpisodeOf(int number);
  // The episode's picture, show time and text; nullptr for None.
  static const GameStoryEpisode* Episode(Global::GameStoryType type);
  // The fade overlay of this scene, active and drawn last, with this fade; nothing without it.
  static void Fade(const std::string& type, float speed, float delay, qv::Color color);

  void AZ_OnClick_Category(int CategoryNo);
  void AZ_OnClick_Exit();

  void Awake() override;
  void Start() override;
};

class WatchGameStoryContents : public qv::Component {
  QV_COMPONENT(WatchGameStoryContents)
 public:
  static void Methods(qv::MethodTable<WatchGameStoryContents>& m);

  static constexpr float kStartY = -2025;
  static constexpr float kScrollPerSecond = 30;

  qv::Ref<qv::Object> m_ContentsStory;
  bool m_ContentsScroll = false;
  qv::Vec3 m_ContentsPos;
  float m_ShowTime = 0;
  Global::GameStoryType m_WatchedGameStory = Global::GameStoryType::None;

  // The follow-up after `watched` for the request (requested, next); None for none.
  static Global::GameStoryType FollowUp(Global::GameStoryType next, Global::GameStoryType watched);

  void AZ_SetContentsInfo(int type);
  qv::Sequence<> AZ_StartStoryScroll(int type);
  void AZ_OnClick_Skip();
  qv::Sequence<> AZ_EndWatchGameStory();
  // Starts an episode: the set-up step sequence.
  void Play(Global::GameStoryType type);

  void Awake() override;
  void Update() override;

 private:
  void End();
  bool ending_ = false;
};
