/*
 * Drives audio sources and the static display settings and checks what they report. The audio
 * tests advance game time in fixed frames, so clip positions can be worked out by counting steps,
 * with the step right after Play not advancing the clip. Clips come either from the registry by
 * path or straight from Make, and the mix is read back as a snapshot from NowPlaying. Display
 * keeps its settings, change history and observer in static state, so its tests reset it before
 * and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/register.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/world.h"

using namespace qv;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Removes its object once its source falls silent, as the game's spawned sound objects do.
class SelfRemoving : public Component {
  QV_COMPONENT(SelfRemoving)
 public:
  void Update() override {
    // A source that was never started reads as not playing too, so Play has to come before the
    // first Update or the object goes at once. An object without a source stays.
    if (auto* s = object()->GetComponent<AudioSource>(); s && !s->isPlaying()) Object::Destroy(object());
  }
};

struct AudioTest : ::testing::Test {
  World world;
  void SetUp() override { RegisterAnimAudioComponents(); }
  AudioSource* Source(const std::string& name, float clipLength, bool loop = false) {
    auto* s = Object::Create(name)->AddComponent<AudioSource>();
    s->SetClip(AudioClips::Make("clip_" + name, clipLength));
    s->SetLoop(loop);
    return s;
  }
};

TEST_F(AudioTest, ClipRegistryFindsByPathIgnoringCaseAndRefusesBadLengths) {
  auto clip = AudioClips::Register("Assets/Data/sound/Effect/Button_Bolt.wav", 0.4f);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "Button_Bolt");
  EXPECT_EQ(AudioClips::Find("assets/data/SOUND/effect/button_bolt.wav"), clip);
  EXPECT_EQ(AudioClips::Find("Assets/Data/sound/Effect/Other.wav"), nullptr);

  auto longer = AudioClips::Register("Assets/Data/sound/Effect/Button_Bolt.wav", 0.8f);
  EXPECT_FLOAT_EQ(AudioClips::Find("Assets/Data/sound/Effect/Button_Bolt.wav")->length, 0.8f);
  EXPECT_FLOAT_EQ(clip->length, 0.4f);  // a holder of the old clip keeps what it had

  // Negative, not a number and far too long. The log is cleared per value so that the count of one
  // holds for that value alone.
  for (float bad : {-1.0f, std::nanf(""), 1e9f}) {
    Log::Clear();
    EXPECT_EQ(AudioClips::Register("Assets/Data/sound/Bad.wav", bad), nullptr);
    EXPECT_EQ(Log::Count("refused", LogLevel::Warning), 1u);
  }
  EXPECT_EQ(AudioClips::count(), 1u);

  int asked = 0;
  AudioClips::SetResolver([&](std::string_view path) -> AudioClipPtr {
    ++asked;
    return path == "Sound/BGM_InstanceField" ? AudioClips::Make("BGM_InstanceField", 90) : nullptr;
  });
  EXPECT_EQ(AudioClips::Find("Sound/BGM_InstanceField")->name, "BGM_InstanceField");
  EXPECT_TRUE(AudioClips::Find("Sound/BGM_InstanceField"));  // kept after the first answer
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(AudioClips::Find("Sound/Nothing"), nullptr);
  // Removal ignores case like lookup does. The resolved clip had been kept as a second entry, so
  // the count falls from 2 to 1.
  EXPECT_TRUE(AudioClips::Unregister("sound/bgm_instancefield"));
  EXPECT_EQ(AudioClips::count(), 1u);
}

TEST_F(AudioTest, ANonLoopingSourceStopsWhenItsClipEndsAndALoopingOneWraps) {
  AudioSource* once = Source("Once", 0.5f);
  AudioSource* loop = Source("Loop", 0.5f, true);
  world.Step(kFrame);  // Start
  once->Play();
  loop->Play();
  world.Step(kFrame);  // the frame of Play does not advance the clip
  EXPECT_FLOAT_EQ(once->time(), 0);
  world.StepFrames(29);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_NEAR(once->time(), 29 * kFrame, 1e-4);
  world.Step(kFrame);  // 30 frames = 0.5 s
  EXPECT_FALSE(once->isPlaying());
  EXPECT_FLOAT_EQ(once->time(), 0);
  EXPECT_TRUE(loop->isPlaying());
  // The loop wrapped at 0.5 s on the frame before, so 15 more frames put it at 15/60 = 0.25 s.
  world.StepFrames(15);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_NEAR(loop->time(), 0.25f, 1e-3);

  // Pause keeps the position; Stop rewinds.
  loop->Pause();
  EXPECT_FALSE(loop->isPlaying());
  world.StepFrames(10);
  EXPECT_NEAR(loop->time(), 0.25f, 1e-3);
  loop->UnPause();
  world.StepFrames(3);
  EXPECT_NEAR(loop->time(), 0.3f, 1e-3);
  loop->Stop();
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FLOAT_EQ(loop->time(), 0);
}

TEST_F(AudioTest, PitchAndTimeScaleChangeHowFastAClipRuns) {
  AudioSource* fast = Source("Fast", 1.0f);
  fast->SetPitch(2);
  AudioSource* normal = Source("Normal", 1.0f);
  world.Step(kFrame);
  fast->Play();
  normal->Play();
  world.Step(kFrame);
  // The step before was the start frame. These 30 carry the fast source through 30/60 * 2 = 1 s,
  // its whole clip, and the normal one to 0.5 s.
  world.StepFrames(30);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(normal->isPlaying());
  world.SetTimeScale(0);  // sound follows game time
  // At normal speed 60 frames would have run the remaining 0.5 s out, so the unchanged time shows
  // that scale 0 holds the clip still.
  world.StepFrames(60);
  EXPECT_TRUE(normal->isPlaying());
  EXPECT_NEAR(normal->time(), 0.5f, 1e-3);
  fast->SetPitch(-4);
  EXPECT_FLOAT_EQ(fast->pitch(), 0);
}

TEST_F(AudioTest, OneShotsOverlapEndAfterTheirLengthAndKeepTheSourceBusy) {
  AudioSource* s = Source("Model", 0);
  // With no clip of its own, the source can be playing because of its one-shots alone.
  s->SetClip(nullptr);
  s->SetVolume(0.8f);
  world.Step(kFrame);
  auto hit = AudioClips::Make("Effect_Explosion_001", 0.2f);
  auto beep = AudioClips::Make("button_beep_02", 0.5f);
  // The scale multiplies the source volume: 0.8 * 0.5 = 0.4 for this one, while the beep without a
  // scale stays at 0.8.
  s->PlayOneShot(hit, 0.5f);
  s->PlayOneShot(beep);
  EXPECT_TRUE(s->isPlaying());
  auto now = Audio::NowPlaying();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].clipName, "Effect_Explosion_001");
  EXPECT_TRUE(now[0].oneShot);
  EXPECT_FLOAT_EQ(now[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(now[1].volume, 0.8f);
  EXPECT_EQ(now[1].sourcePath, "Model");

  // The first of the 13 steps is the start frame, the other 12 make 0.2 s and end the explosion
  // while the beep runs on.
  world.StepFrames(13);  // 0.2 s after the start frame
  EXPECT_EQ(s->oneShotCount(), 1u);
  // 31 steps in all, or 30 after the start frame, which is the 0.5 s of the beep.
  world.StepFrames(18);
  EXPECT_EQ(s->oneShotCount(), 0u);
  EXPECT_FALSE(s->isPlaying());

  Log::Clear();
  s->PlayOneShot(nullptr);
  EXPECT_EQ(Log::Count("PlayOneShot without a clip", LogLevel::Warning), 1u);
}

TEST_F(AudioTest, NowPlayingReportsWhatTheListenerHears) {
  AudioListener::SetVolume(0.5f);
  AudioSource* bgm = Source("BGM", 120, true);
  bgm->SetVolume(0.5f);
  AudioSource* fx = Source("EffectSoound", 1);
  fx->SetVolume(0.75f);
  std::vector<std::string> started;
  Audio::SetStartObserver([&](const PlayingSound& p) { started.push_back(p.sourcePath + ":" + p.clipName); });
  bgm->Play();
  fx->Play();
  // No step has run yet: the observer is called from within Play, in the order of the calls.
  EXPECT_EQ(started, (std::vector<std::string>{"BGM:clip_BGM", "EffectSoound:clip_EffectSoound"}));

  auto now = Audio::NowPlaying();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(now[0].sourcePath, "BGM");
  EXPECT_EQ(now[0].clipName, "clip_BGM");
  EXPECT_TRUE(now[0].loop);
  // The reported volume is source times listener, 0.5 * 0.5 = 0.25, and 0.75 * 0.5 = 0.375 for the
  // other. sourceVolume leaves the listener out.
  EXPECT_FLOAT_EQ(now[0].volume, 0.25f);
  EXPECT_FLOAT_EQ(now[0].sourceVolume, 0.5f);
  EXPECT_FLOAT_EQ(now[1].volume, 0.375f);

  fx->SetMute(true);
  EXPECT_FLOAT_EQ(Audio::NowPlaying()[1].volume, 0);
  AudioListener::SetVolume(7);  // clamped
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  AudioListener::SetPause(true);
  EXPECT_FLOAT_EQ(Audio::NowPlaying()[0].volume, 0);
  AudioListener::SetPause(false);

  Object::Destroy(bgm->object());
  now = Audio::NowPlaying();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].sourcePath, "EffectSoound");
  world.Step(kFrame);  // freed
  EXPECT_EQ(Audio::NowPlaying().size(), 1u);
}

TEST_F(AudioTest, TemplateFieldsPlayOnActivationAndDeactivationStops) {
  AudioClips::Register("Assets/Data/sound/Theme/Medieval_Beginnings.mp3", 60);
  Object* o = Object::Create("BGM");
  // Inactive before the source is added, so the fields are in place when activation starts the
  // clip.
  o->SetActive(false);
  auto* s = static_cast<AudioSource*>(ComponentRegistry::Create(o, "AudioSource"));
  s->LoadFields(Json::parse(
      R"({"clip": "Assets/Data/sound/Theme/Medieval_Beginnings.mp3", "loop": true, "volume": 0.5, "pitch": 1})"));
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop());
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  Log::Clear();
  s->Play();
  EXPECT_EQ(Log::Count("cannot play a disabled or inactive source", LogLevel::Warning), 1u);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());

  Log::Clear();
  auto* t = Object::Create("Other")->AddComponent<AudioSource>();
  // Each bad field is handled by itself: the missing clip leaves null and the text volume leaves
  // the default 1, both with a warning, while playOnAwake is still read.
  t->LoadFields(
      Json::parse(R"({"clip": "Assets/Data/sound/Missing.wav", "volume": "loud", "playOnAwake": false})"));
  EXPECT_FALSE(t->clip());
  EXPECT_FALSE(t->playOnAwake());
  EXPECT_FLOAT_EQ(t->volume(), 1);
  EXPECT_EQ(Log::Count("no audio clip Assets/Data/sound/Missing.wav", LogLevel::Warning), 1u);
  EXPECT_EQ(Log::Count("\"volume\" must be a number", LogLevel::Warning), 1u);
  t->Play();  // no clip: silent, and no fault
  EXPECT_FALSE(t->isPlaying());
  EXPECT_TRUE(ComponentRegistry::Has("AudioListener"));
}

TEST_F(AudioTest, ASpawnedSoundObjectRemovesItselfWhenItsClipEnds) {
  Object* o = Object::Create("EffectSoound");
  auto* s = o->AddComponent<AudioSource>();
  o->AddComponent<SelfRemoving>();
  s->SetClip(AudioClips::Make("Effect_LevelUp", 0.5f));
  s->Play();
  Ref<Object> ref(o);
  // 0.45 s is inside the 0.5 s clip; the 0.1 s below carries it past the end and leaves room for
  // the removal.
  world.StepSeconds(0.45f);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.1f);
  EXPECT_FALSE(ref);

  // Without a clip the object goes on its first frame.
  Object* empty = Object::Create("EffectSoound");
  empty->AddComponent<AudioSource>()->Play();
  empty->AddComponent<SelfRemoving>();
  Ref<Object> er(empty);
  world.Step(kFrame);
  EXPECT_FALSE(er);
}

// ---- display --------------------------------------------------------------------------------

struct DisplayTest : ::testing::Test {
  void SetUp() override {
    Display::Reset();
    Log::Clear();
  }
  void TearDown() override {
    // The observer goes first: the recording test captures a local vector that no longer exists
    // when TearDown runs, so Reset must not reach it.
    Display::SetObserver(nullptr);
    Display::Reset();
  }
};

TEST_F(DisplayTest, QualityLevelsAreClampedToTheNamedPresets) {
  EXPECT_EQ(Display::qualityNames().size(), 4u);
  EXPECT_EQ(Display::qualityLevel(), 1);
  struct Case {
    int asked;
    int got;
    const char* name;
  };
  for (const Case& c :
       {Case{0, 0, "Low"}, Case{3, 3, "Best"}, Case{7, 3, "Best"}, Case{-2, 0, "Low"}, Case{2, 2, "High"}}) {
    Display::SetQualityLevel(c.asked);
    EXPECT_EQ(Display::qualityLevel(), c.got) << c.asked;
    EXPECT_EQ(Display::qualityName(), c.name);
  }
  // The level was 2 after the loop. With two names the highest is 1, so it is pulled down.
  Display::SetQualityNames({"Fast", "Fancy"});
  EXPECT_EQ(Display::qualityLevel(), 1);
  // An empty list is refused with a warning and the two names stay, so there is still a preset for
  // the level.
  Display::SetQualityNames({});
  EXPECT_EQ(Display::qualityNames().size(), 2u);
  EXPECT_EQ(Log::Count("quality levels need", LogLevel::Warning), 1u);
}

TEST_F(DisplayTest, ScreenSleepAndFrameRateAreKeptAndEveryChangeIsRecorded) {
  std::vector<std::string> seen;
  Display::SetObserver([&](const DisplayChange& c) { seen.push_back(c.text); });
  Display::SetResolution(1280, 720, true);
  Display::SetQualityLevel(3);
  Display::SetResolution(1920, 1080, true);
  Display::SetSleepTimeout(SleepTimeout::NeverSleep);
  Display::SetTargetFrameRate(30);
  Display::SetResolution(0, 720, true);  // refused
  Display::SetTargetFrameRate(0);        // refused
  Display::SetResolution(960, 540, false);
  EXPECT_EQ(Display::width(), 960);
  EXPECT_EQ(Display::height(), 540);
  EXPECT_FALSE(Display::fullScreen());
  EXPECT_EQ(Display::sleepTimeout(), SleepTimeout::NeverSleep);
  EXPECT_EQ(Display::targetFrameRate(), 30);
  EXPECT_EQ(Log::Count("refused", LogLevel::Warning), 2u);

  // Eight settings were made and six are expected: the two refused ones leave neither a value nor
  // a record.
  const std::vector<std::string> expected{"resolution 1280x720 full screen",
                                          "quality 3 Best",
                                          "resolution 1920x1080 full screen",
                                          "sleep never",
                                          "frame rate 30",
                                          "resolution 960x540 window"};
  EXPECT_EQ(seen, expected);
  auto changes = Display::changes();
  ASSERT_EQ(changes.size(), expected.size());
  EXPECT_EQ(changes[1].kind, DisplayChange::Kind::Quality);
  EXPECT_EQ(changes[3].kind, DisplayChange::Kind::SleepTimeout);
  Display::ClearChanges();
  EXPECT_TRUE(Display::changes().empty());
  // Setting the same rate again is still recorded, and the history stops growing at 256 entries.
  for (int i = 0; i < 300; ++i) Display::SetTargetFrameRate(60);
  EXPECT_EQ(Display::changes().size(), 256u);

  Display::Reset();
  EXPECT_EQ(Display::width(), 1920);
  EXPECT_EQ(Display::sleepTimeout(), SleepTimeout::SystemSetting);
  EXPECT_EQ(Display::targetFrameRate(), -1);
  EXPECT_EQ(Display::supportedResolutions().size(), 3u);
}

}  // namespace
