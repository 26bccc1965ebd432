// The sound player: the one surviving music object, one-shot effects and voices that remove
// themselves, the volumes of the settings, the one-time music watch and the calls by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/register.h"
#include "core/sound/generator_sound.h"
#include "core/sound/sound_source.h"
#include "core/tables/table_info.h"
#include "engine/anim/register.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/world.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using core_testing::WriteFile;

// One frame at 60 frames per second. Tests step by it when the world has to run once, for instance
// to let a scene load take effect or a leftover object go.
constexpr float kFrame = 1 / 60.f;

// GoogleTest builds a fresh fixture for each test, so the world and the temporary folder are new
// each time. The values in Global are static and outlive a fixture.
class SoundTest : public ::testing::Test {
 protected:
  // Component types are registered and the clips packed before a test body creates a player. The
  // fatal assertions matter: if packing or registering fails here, GoogleTest skips the test body
  // instead of running it without sounds.
  void SetUp() override {
    // The shipped template "Sound/SoundSource" and music "Sound/BGM_InstanceField".
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::RegisterAnimAudioComponents();
    RegisterCoreComponents();

    // Clips of known lengths.
    const fs::path src = dir_ / "src";
    // A source clip is just a JSON file giving its length in seconds; no audio data is needed. The
    // lengths are chosen for the timing: Short ends inside a test, while Long and Map outlast the
    // time that tests let them play.
    WriteFile(src / "Theme/Long.mp3.json", R"({"length": 30})");
    WriteFile(src / "Theme/Other.mp3.json", R"({"length": 20})");
    WriteFile(src / "Theme/Short.mp3.json", R"({"length": 2})");
    WriteFile(src / "Theme/Map.mp3.json", R"({"length": 40})");
    WriteFile(src / "Effect/Beep.wav.json", R"({"length": 0.5})");
    WriteFile(src / "Voice/Hello.wav.json", R"({"length": 1})");
    // The bundle has to be packed before it can be registered, and its name must stay "sound", the
    // name the player looks for in its warning when the bundle is closed.
    ASSERT_TRUE(qv::PackBundle(src.string(), "sound", (dir_ / "sound").string()));
    ASSERT_TRUE(Global::RegisterAssetBundle("sound", (dir_ / "sound").string()));

    // A fresh MapInfo drops what an earlier test left behind, then gets the track that
    // AZ_PlayBGMMap and the one-time watch fall back to.
    Global::mapInfo = MapInfo{};
    Global::mapInfo->bgm = "Theme/Map";
  }
  // Looks the object up anew on every call, because changing the track replaces the object. A
  // pointer held across a play call may no longer be valid.
  static qv::Object* BGM() { return qv::Object::Find("BGM"); }
  // Null when there is no music object or it has no source, so a test that dereferences the result
  // must have music at that point.
  static qv::AudioSource* BGMSource() {
    qv::Object* bgm = BGM();
    return bgm ? bgm->GetComponent<qv::AudioSource>() : nullptr;
  }
  // Gives the bare clip name, without folder or extension: "Theme/Other" reads as "Other". Without
  // music or a clip it gives an empty string, so a comparison fails cleanly instead of
  // dereferencing null.
  static std::string BGMClip() {
    qv::AudioSource* s = BGMSource();
    return s && s->clip() ? s->clip()->name : std::string();
  }
  // Returns a snapshot in the order of NowPlaying. A volume changed later shows up only in a new
  // call.
  static std::vector<qv::PlayingSound> Playing(std::string_view clipName) {
    std::vector<qv::PlayingSound> out;
    for (auto& p : qv::Audio::NowPlaying())
      if (p.clipName == clipName) out.push_back(p);
    return out;
  }
  // Counts the roots because Find returns a single object and would hide a second one of the same
  // name.
  static std::size_t MusicObjects() {
    std::size_t n = 0;
    for (qv::Object* root : qv::World::Current()->Roots())
      if (root->name() == "BGM") ++n;
    return n;
  }

  qv::World world;
  core_testing::TempDir dir_;
};

// ---- music ----------------------------------------------------------------------------------

TEST_F(SoundTest, SameTrackIsNotRestartedAndAnotherReplacesIt) {
  // The player compares the requested name with m_BGMName. A match leaves the running object
  // alone; another name replaces it.
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_vPlayBGM("Theme/Long", true);
  // 30 frames are 0.5 s, which leaves a margin above the 0.4 s expected below.
  world.StepFrames(30);
  // A Ref turns false once its object is destroyed, so it can tell a replaced object from the same
  // one, which a raw pointer could not.
  const qv::Ref<qv::Object> first = BGM();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->scene(), qv::kSurviveScene);
  const float timeBefore = BGMSource()->time();
  EXPECT_GT(timeBefore, 0.4f);

  // Loop flag and volume stay as they were.
  Global::OptionBGMVolume = 0.9f;
  // Asks for the opposite loop flag under a changed volume setting: neither may reach the source,
  // so the loop stays on and the volume stays 0.5 rather than 0.9.
  gs->AZ_vPlayBGM("Theme/Long", false);
  EXPECT_TRUE(first.SameAs(BGM()));
  EXPECT_TRUE(BGMSource()->loop());
  EXPECT_FLOAT_EQ(BGMSource()->volume(), 0.5f);
  EXPECT_FLOAT_EQ(BGMSource()->time(), timeBefore);
  world.Step(kFrame);
  EXPECT_GT(BGMSource()->time(), timeBefore);

  // The new object takes the current setting, 0.9, and the new loop flag. The old one is gone as
  // soon as the call returns, before any frame runs.
  gs->AZ_vPlayBGM("Theme/Other", false);
  EXPECT_FALSE(first);
  EXPECT_EQ(BGMClip(), "Other");
  EXPECT_FALSE(BGMSource()->loop());
  EXPECT_FLOAT_EQ(BGMSource()->volume(), 0.9f);
  EXPECT_EQ(gs->m_BGMName, "Theme/Other");
  world.Step(kFrame);
  EXPECT_EQ(MusicObjects(), 1u);
  ASSERT_EQ(Playing("Other").size(), 1u);
  EXPECT_TRUE(Playing("Long").empty());
}

TEST_F(SoundTest, MusicSurvivesSceneLoadsAndANewPlayerRestartsIt) {
  // Each scene creates its own player when it loads, so the loads below exchange the player while
  // the music object stays.
  qv::SceneRegistry::Register("SoundTest_A", [](std::string_view) { GeneratorSound::CreateObject(); });
  qv::SceneRegistry::Register("SoundTest_B", [](std::string_view) { GeneratorSound::CreateObject(); });
  world.LoadScene("SoundTest_A");
  world.Step(kFrame);
  const qv::Ref<GeneratorSound> playerA = GeneratorSound::Find();
  ASSERT_TRUE(playerA);
  playerA->AZ_vPlayBGM("Theme/Long", true);
  // 60 frames are 1 s of play, enough to tell music that went on from music that started over.
  world.StepFrames(60);
  const qv::Ref<qv::Object> music = BGM();
  const float timeBefore = BGMSource()->time();

  world.LoadScene("SoundTest_B");
  world.Step(kFrame);
  EXPECT_FALSE(playerA) << "the player belongs to its scene";
  ASSERT_TRUE(music.SameAs(BGM()));
  EXPECT_GT(BGMSource()->time(), timeBefore);
  ASSERT_EQ(Playing("Long").size(), 1u);

  // The new scene's player has no track name yet, so the same track starts over.
  GeneratorSound* playerB = GeneratorSound::Find();
  ASSERT_NE(playerB, nullptr);
  EXPECT_TRUE(playerB->m_BGMName.empty());
  // The empty m_BGMName matches no track, so the player replaces the music although the same clip
  // is already heard. That call stores the name, so the second one leaves the new object alone.
  playerB->AZ_vPlayBGM("Theme/Long", true);
  EXPECT_FALSE(music);
  EXPECT_FLOAT_EQ(BGMSource()->time(), 0.0f);
  playerB->AZ_vPlayBGM("Theme/Long", true);
  world.Step(kFrame);
  EXPECT_EQ(MusicObjects(), 1u);
}

TEST_F(SoundTest, StopThenPlayTheSameTrackPlaysItAgain) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_StopBGM();  // nothing to stop
  gs->AZ_vPlayBGM("Theme/Long", true);
  world.StepFrames(10);
  // The stop takes effect at once: BGM is null without a frame in between. The play that follows
  // must not mistake the stopped track for one still running.
  gs->AZ_StopBGM();
  EXPECT_EQ(BGM(), nullptr);
  gs->AZ_vPlayBGM("Theme/Long", true);
  ASSERT_NE(BGM(), nullptr);
  EXPECT_TRUE(BGMSource()->isPlaying());
  EXPECT_FLOAT_EQ(BGMSource()->time(), 0.0f);
}

TEST_F(SoundTest, ResourceMusicAlwaysReplacesAndKeepsTheTrackName) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_vPlayBGM("Theme/Long", true);
  // Resource music leaves m_BGMName untouched, so the name and the clip actually playing differ
  // from here on.
  gs->AZ_PlayBGMResources("Sound/BGM_InstanceField", true);
  EXPECT_EQ(BGMClip(), "BGM_InstanceField");
  ASSERT_TRUE(BGMSource()->clip());
  // No clip in the test bundle is 60 s long, so this length shows that the clip came from the
  // resources.
  EXPECT_FLOAT_EQ(BGMSource()->clip()->length, 60.0f);
  EXPECT_TRUE(BGMSource()->loop());
  EXPECT_EQ(BGM()->scene(), qv::kSurviveScene);
  EXPECT_EQ(gs->m_BGMName, "Theme/Long");

  const qv::Ref<qv::Object> first = BGM();
  gs->AZ_PlayBGMResources("Sound/BGM_InstanceField", true);
  EXPECT_FALSE(first) << "replaced even for the same clip";
  world.Step(kFrame);
  EXPECT_EQ(MusicObjects(), 1u);
  // The player still takes the kept name for its current track.
  gs->AZ_vPlayBGM("Theme/Long", true);
  EXPECT_EQ(BGMClip(), "BGM_InstanceField");
}

TEST_F(SoundTest, OneTimeTrackIsFollowedByTheMapMusic) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  // The track plays once, and a sequence on the player's object watches for its end.
  gs->AZ_PlayBGMEffect("Theme/Short", true);
  EXPECT_EQ(BGMClip(), "Short");
  EXPECT_FALSE(BGMSource()->loop());
  // 1.9 s is just short of the 2 s clip. The next 0.4 s reach 2.3 s, past the poll at 2.25 s, so
  // the switch is seen even if the poll at 2 s comes too early.
  world.StepSeconds(1.9f);
  EXPECT_EQ(BGMClip(), "Short");
  // The track ends at 2 s; the watch polls every 0.25 s.
  world.StepSeconds(0.4f);
  EXPECT_EQ(BGMClip(), "Map");
  EXPECT_TRUE(BGMSource()->loop());
  // The watch ends itself once it has started the map music; otherwise each one-time track would
  // leave a sequence polling.
  EXPECT_EQ(gs->object()->runningSequenceCount(), 0u);
}

TEST_F(SoundTest, WatchOnTheCurrentLoopingTrackKeepsPollingUntilTheMusicIsGone) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_PlayBGMMap();
  const qv::Ref<qv::Object> music = BGM();
  // The map track is already current, so the call keeps the object and its loop flag but still
  // starts a watch. A looping track does not end, which is why the sequence is still running after
  // 5 s.
  gs->AZ_PlayBGMEffect("Theme/Map", true);
  EXPECT_TRUE(music.SameAs(BGM()));
  EXPECT_TRUE(BGMSource()->loop());
  world.StepSeconds(5);
  EXPECT_TRUE(music.SameAs(BGM()));
  EXPECT_EQ(gs->object()->runningSequenceCount(), 1u);

  gs->AZ_StopBGM();
  // 0.3 s covers one polling interval of 0.25 s. The watch finds no music, starts the map track in
  // a new object and ends.
  world.StepSeconds(0.3f);
  ASSERT_NE(BGM(), nullptr);
  EXPECT_EQ(BGMClip(), "Map");
  EXPECT_EQ(gs->object()->runningSequenceCount(), 0u);
}

TEST_F(SoundTest, MapMusicWithoutAMapPlaysNothing) {
  // An empty mapInfo means there is no current map: the call logs one warning and creates no music
  // object.
  Global::mapInfo.reset();
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_PlayBGMMap();
  EXPECT_EQ(BGM(), nullptr);
  EXPECT_EQ(qv::Log::Count("no current map", qv::LogLevel::Warning), 1u);
}

// ---- effects and voices ---------------------------------------------------------------------

TEST_F(SoundTest, OneShotsOverlapAndRemoveThemselvesAfterTheirClip) {
  struct Case {
    const char* name;
    // This signature also selects the overload, since AZ_vPlayEffectSound takes a clip pointer as
    // well as a name.
    void (GeneratorSound::*play)(const std::string&);
    const char* clip;
    float length;
  };
  // The lengths must match those written in SetUp, because the waits below are derived from them.
  const Case cases[] = {
      {"Effect/Beep", &GeneratorSound::AZ_vPlayEffectSound, "Beep", 0.5f},
      {"Voice/Hello", &GeneratorSound::AZ_PlayVoiceSound, "Hello", 1.0f},
  };
  GeneratorSound* gs = GeneratorSound::CreateObject();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (gs->*c.play)(c.name);
    (gs->*c.play)(c.name);
    world.Step(kFrame);
    const auto playing = Playing(c.clip);
    ASSERT_EQ(playing.size(), 2u);
    EXPECT_NE(playing[0].sourcePath, "BGM");
    EXPECT_FALSE(playing[0].loop);
    // Voices and effects share the object name "EffectSoound". The lookup has to keep exactly this
    // spelling.
    EXPECT_NE(qv::Object::Find("EffectSoound")->scene(), qv::kSurviveScene) << "belongs to its scene";
    // For Beep, one frame plus 0.4 s is about 0.42 s, still inside its 0.5 s; another 0.15 s gives
    // about 0.57 s, past the end. Hello goes from about 0.92 s to 1.07 s in the same way.
    world.StepSeconds(c.length - 0.1f);
    EXPECT_EQ(Playing(c.clip).size(), 2u);
    world.StepSeconds(0.15f);
    EXPECT_TRUE(Playing(c.clip).empty());
    EXPECT_EQ(qv::Object::Find("EffectSoound"), nullptr);
  }
}

TEST_F(SoundTest, MissingClipPlaysNothingAndItsObjectGoesNextFrame) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  // The object is created before its clip is known to be missing, so it exists until the next
  // frame although nothing is heard.
  gs->AZ_vPlayEffectSound("Effect/Nope");
  gs->AZ_PlayVoiceSound("");  // a character number without a voice
  gs->AZ_vPlayBGM("Theme/Nope", true);
  gs->AZ_vPlayEffectSound(qv::AudioClipPtr{});
  EXPECT_TRUE(qv::Audio::NowPlaying().empty());
  EXPECT_NE(qv::Object::Find("EffectSoound"), nullptr);
  EXPECT_NE(BGM(), nullptr);
  world.Step(kFrame);
  EXPECT_EQ(qv::Object::Find("EffectSoound"), nullptr);
  EXPECT_EQ(BGM(), nullptr);
  EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), 0u) << "no message for a missing sound";
}

TEST_F(SoundTest, UnloadedSoundBundleEndsTheStepWithAWarning) {
  // With the bundle closed, each of the three calls below stops at its load and logs its own
  // warning, hence the count of 3. The objects made before the load still disappear in the next
  // frame.
  Global::CloseAssetBundles();
  GeneratorSound* gs = GeneratorSound::CreateObject();
  gs->AZ_vPlayBGM("Theme/Long", true);
  ASSERT_NE(BGM(), nullptr);
  EXPECT_NE(BGM()->scene(), qv::kSurviveScene) << "the step ended before the music was kept";
  gs->AZ_vPlayEffectSound("Effect/Beep");
  gs->AZ_PlayVoiceSound("Voice/Hello");
  EXPECT_EQ(qv::Log::Count("'sound' is not loaded", qv::LogLevel::Warning), 3u);
  EXPECT_TRUE(qv::Audio::NowPlaying().empty());
  world.Step(kFrame);
  EXPECT_EQ(BGM(), nullptr);
  EXPECT_EQ(qv::Object::Find("EffectSoound"), nullptr);
  // The built-in music does not need the bundle.
  gs->AZ_PlayBGMResources("Sound/BGM_InstanceField", true);
  EXPECT_EQ(Playing("BGM_InstanceField").size(), 1u);
}

// ---- volumes --------------------------------------------------------------------------------

TEST_F(SoundTest, VolumesFollowTheSettings) {
  Global::OptionMasterVolume = 0.8f;
  Global::OptionBGMVolume = 0.3f;
  Global::OptionEffectVolume = 0.6f;
  Global::OptionVoiceVolume = 0.4f;
  GeneratorSound* gs = GeneratorSound::CreateObject();
  // Without music the call must skip the source and still pass the master volume to the listener.
  gs->AZ_SetBGMVolume();  // no music yet: only the listener
  EXPECT_FLOAT_EQ(qv::AudioListener::volume(), 0.8f);

  gs->AZ_vPlayBGM("Theme/Long", true);
  gs->AZ_vPlayEffectSound("Effect/Beep");
  gs->AZ_PlayVoiceSound("Voice/Hello");
  ASSERT_EQ(Playing("Long").size(), 1u);
  EXPECT_FLOAT_EQ(Playing("Long")[0].sourceVolume, 0.3f);
  // sourceVolume is the source's own setting; volume is what is heard after the listener's share,
  // here 0.3 * 0.8 = 0.24.
  EXPECT_FLOAT_EQ(Playing("Long")[0].volume, 0.3f * 0.8f);
  EXPECT_FLOAT_EQ(Playing("Beep")[0].sourceVolume, 0.6f);
  EXPECT_FLOAT_EQ(Playing("Hello")[0].sourceVolume, 0.4f);

  // The music follows only through AZ_SetBGMVolume; sounds already started keep theirs.
  Global::OptionMasterVolume = 0.5f;
  Global::OptionBGMVolume = 0.7f;
  Global::OptionEffectVolume = 0.2f;
  // Changing the settings alone does not touch the running music; it needs the call that follows,
  // which gives 0.7 * 0.5 = 0.35.
  EXPECT_FLOAT_EQ(Playing("Long")[0].sourceVolume, 0.3f);
  gs->AZ_SetBGMVolume();
  EXPECT_FLOAT_EQ(Playing("Long")[0].sourceVolume, 0.7f);
  EXPECT_FLOAT_EQ(Playing("Long")[0].volume, 0.7f * 0.5f);
  EXPECT_FLOAT_EQ(Playing("Beep")[0].sourceVolume, 0.6f);
  gs->AZ_vPlayEffectSound("Effect/Beep");
  // No frame has passed, so the first beep is still playing. It comes first and keeps 0.6, while
  // the newer one at index 1 has 0.2.
  const auto beeps = Playing("Beep");
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_FLOAT_EQ(beeps[1].sourceVolume, 0.2f);
}

// ---- calls by name, registration, shipped data ------------------------------------------------

TEST_F(SoundTest, CallsByNameReachThePlayer) {
  GeneratorSound* gs = GeneratorSound::CreateObject();
  qv::Object* obj = gs->object();
  Global::OptionEffectVolume = 0.6f;
  Global::OptionVoiceVolume = 0.4f;
  EXPECT_TRUE(obj->SendMessage("AZ_vPlayEffectSound", std::string("Effect/Beep")));
  EXPECT_TRUE(obj->SendMessage("AZ_PlayVoiceSound", std::string("Voice/Hello")));
  // This clip exists only in memory. The record holds its address, so the variable must live
  // through the call.
  qv::AudioClipPtr click = qv::AudioClips::Make("Click", 0.3f);
  EXPECT_TRUE(obj->SendMessage("AZ_vPlayEffectSound", qv::RecordPtr::Of(&click)));
  ASSERT_EQ(Playing("Beep").size(), 1u);
  EXPECT_FLOAT_EQ(Playing("Beep")[0].sourceVolume, 0.6f);
  ASSERT_EQ(Playing("Hello").size(), 1u);
  EXPECT_FLOAT_EQ(Playing("Hello")[0].sourceVolume, 0.4f);
  ASSERT_EQ(Playing("Click").size(), 1u);
  EXPECT_FLOAT_EQ(Playing("Click")[0].sourceVolume, 0.6f);

  // A record of another type must be refused with a warning, not read as a clip.
  int notAClip = 3;
  obj->SendMessage("AZ_vPlayEffectSound", qv::RecordPtr::Of(&notAClip));
  EXPECT_EQ(qv::Log::Count("not an audio clip", qv::LogLevel::Warning), 1u);

  EXPECT_TRUE(obj->SendMessage("AZ_PlayBGMMap"));
  EXPECT_EQ(BGMClip(), "Map");
  EXPECT_TRUE(obj->SendMessage("AZ_StopBGM"));
  EXPECT_EQ(BGM(), nullptr);
}

TEST_F(SoundTest, ComponentsAreKnownByTypeName) {
  for (const char* type : {"GeneratorSound", "Sound_Source", "Localize"}) {
    EXPECT_TRUE(qv::ComponentRegistry::Has(type)) << type;
  }
  // The shipped template's source must not loop, or effects would never end.
  qv::Object* copy = qv::Resources::Instantiate("Sound/SoundSource");
  ASSERT_NE(copy, nullptr);
  auto* source = copy->GetComponent<qv::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->loop());
  EXPECT_FALSE(source->playOnAwake());
}

TEST_F(SoundTest, ShippedSoundBundleHoldsEveryTrackAndSound) {
  // The test clips hold the name "sound", so they are closed before the shipped bundle is
  // registered under it.
  Global::CloseAssetBundles();
  const std::string out = (dir_ / "shipped_sound").string();
  ASSERT_TRUE(qv::PackBundle(qv::build_paths::DataDir() + "/bundles/sound", "sound", out));
  ASSERT_TRUE(Global::RegisterAssetBundle("sound", out));

  std::vector<std::string> music = {"Theme/Battle_Dafult_FightToTheEnd", "Theme/Cinematic_Vendetta",
                                    "Theme/Cinematic_Bats", "Theme/Medieval_Beginnings"};
  // Drops cached tables so that the map list is read from the roots set in SetUp. If the map table
  // cannot be loaded, only the four tracks named above are checked.
  TableInfo::Reset();
  if (const Table_Map* maps = TableInfo::Map()) {
    for (const MapInfo& m : maps->MapInfos) music.push_back(m.bgm);
  }
  for (const std::string& name : music) {
    auto clip = Global::LoadAsset<qv::AudioClip>("sound", name + ".mp3");
    ASSERT_TRUE(clip) << name;
    // Ten seconds separates the two kinds: music must be longer, while effects and voices must be
    // shorter and not empty.
    EXPECT_GT(clip->length, 10.0f) << name;
  }
  for (const char* name :
       {"Effect/Button_Bolt", "Effect/button_beep_02", "Effect/Effect_LevelUp", "Effect/Effect_Explosion_001",
        "Effect/Effect_ItemFusion", "Effect/Snd_UI_Status", "Effect/ConfirmStat", "Voice/HMW_Intro_01",
        "Voice/HWW_Intro_01", "Voice/HMG_Intro_01", "Voice/HWG_Intro_01", "Voice/HME_Intro_01",
        "Voice/HWE_Intro_01"}) {
    auto clip = Global::LoadAsset<qv::AudioClip>("sound", std::string(name) + ".wav");
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->length, 0.0f) << name;
    EXPECT_LT(clip->length, 10.0f) << name;
  }
  TableInfo::Reset();
}

}  // namespace
