#pragma once
// The per-scene sound player on the object "GeneratorSound": background music on the one "BGM"
// object, which survives scene loads, and effect and voice sounds on short-lived "EffectSoound"
// objects, at the volumes of the settings in Global.
//
// By name: "AZ_vPlayEffectSound" with a sound name (string) or with a clip (a RecordPtr to a
// qv::AudioClipPtr: qv::RecordPtr::Of(&clipPtr)), "AZ_PlayVoiceSound" with a sound name, and
// "AZ_PlayBGMMap", "AZ_StopBGM", "AZ_SetBGMVolume" without an argument.
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/audio/audio.h"
#include "engine/object.h"
#include "engine/sequence.h"

class Sound_Source;

class GeneratorSound : public qv::Component {
  QV_COMPONENT(GeneratorSound)
 public:
  static constexpr std::string_view kObjectName = "GeneratorSound";
  static constexpr std::string_view kBGMObjectName = "BGM";
  static constexpr std::string_view kEffectObjectName = "EffectSoound";
  static constexpr std::string_view kTemplatePath = "Sound/SoundSource";
  static constexpr std::string_view kBundle = "sound";

  qv::Asset m_oSoundSource;  // the audio object template, from the built-in resources
  std::string m_BGMName;     // track last asked for through AZ_vPlayBGM by this player

  // Creates the object "GeneratorSound" with its player (at the root of the active scene).
  static GeneratorSound* CreateObject();
  // The player of the active object "GeneratorSound"; nullptr when the scene has none.
  static GeneratorSound* Find();

  // SoundName + ".mp3" from "sound" as the music; the track already asked for keeps playing.
  void AZ_vPlayBGM(const std::string& SoundName, bool Loop);
  // AZ_vPlayBGM(BGMName, !PlayOneTime); a one-time track is followed by the current map's music.
  void AZ_PlayBGMEffect(const std::string& BGMName, bool PlayOneTime);
  // The current map's music, looping.
  void AZ_PlayBGMMap();
  // A music clip from the built-in resources, always replacing the current music.
  void AZ_PlayBGMResources(const std::string& SoundName, bool Loop);
  void AZ_StopBGM();
  // The music's volume from OptionBGMVolume, the listener's from OptionMasterVolume.
  void AZ_SetBGMVolume();
  // SoundName + ".wav" from "sound", once, at OptionEffectVolume.
  void AZ_vPlayEffectSound(const std::string& SoundName);
  // The given clip once at OptionEffectVolume.
  void AZ_vPlayEffectSound(qv::AudioClipPtr clip);
  // SoundName + ".wav" from "sound", once, at OptionVoiceVolume.
  void AZ_PlayVoiceSound(const std::string& SoundName);

  void Awake() override;

  static void Methods(qv::MethodTable<GeneratorSound>& m);

 private:
  Sound_Source* SpawnSoundObject(std::string_view name);
  void PlayEffectClipByName(qv::RecordPtr clip);
  // Polls the music after a one-time track and starts the map's music once it has ended.
  qv::Sequence<> OneTimeMusicWatch();
};
