#pragma once
// The behaviour of every audio object the sound player spawns: loads one clip, plays it on the
// object's audio source, and removes the object as soon as the source falls silent.
#include <string>

#include "engine/audio/audio.h"
#include "engine/object.h"

class Sound_Source : public qv::Component {
  QV_COMPONENT(Sound_Source)
 public:
  qv::AudioClipPtr m_SoundSource;  // the clip to play

  // Clip = strFileName + ".mp3" from the "sound" bundle; sets the loop flag. The loaders return
  // false only when the "sound" bundle is not loaded (one warning): the caller ends its step. A
  // name the bundle lacks leaves no clip and returns true.
  bool AZ_vLoadSoundMP3(const std::string& strFileName, bool Loop);
  // Clip from the built-in resources at that path; sets the loop flag.
  bool AZ_LoadSoundResources(const std::string& strFileName, bool Loop);
  // Clip = strFileName + ".wav" from the "sound" bundle; the loop flag stays the template's.
  bool AZ_vLoadSoundWAV(const std::string& strFileName);
  // Sets the volume, assigns the clip and starts playing.
  void AZ_vPlaySound(float fVolume);
  // Volume of the playing source.
  void AZ_SetVoloume(float fVolume);

  qv::AudioSource* audioSource() const;

  void Awake() override;
  void Update() override;
};
