#include "core/sound/sound_source.h"

#include "core/global.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace {

constexpr std::string_view kSoundBundle = "sound";

// The loader's answer: false only when the bundle itself is missing (the caller ends its step).
bool LoadFromSoundBundle(const std::string& path, qv::AudioClipPtr& out) {
  const bool bundleLoaded = Global::FindAssetBundle(kSoundBundle) != nullptr;
  out = Global::LoadAsset<qv::AudioClip>(kSoundBundle, path);  // warns when the bundle is missing
  return bundleLoaded;
}

}  // namespace

qv::AudioSource* Sound_Source::audioSource() const {
  return object()->GetComponent<qv::AudioSource>();
}

void Sound_Source::Awake() {
  // The template brings the source; an object without one still gets a silent, non-looping one.
  if (!audioSource()) {
    qv::AudioSource* source = object()->AddComponent<qv::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(false);
  }
}

bool Sound_Source::AZ_vLoadSoundMP3(const std::string& strFileName, bool Loop) {
  const bool goOn = LoadFromSoundBundle(strFileName + ".mp3", m_SoundSource);
  if (!goOn) return false;
  if (qv::AudioSource* source = audioSource()) source->SetLoop(Loop);
  return true;
}

bool Sound_Source::AZ_LoadSoundResources(const std::string& strFileName, bool Loop) {
  m_SoundSource = nullptr;
  qv::Asset asset = qv::Resources::Load(strFileName);
  if (asset && asset->isAudioClip()) m_SoundSource = qv::AudioClips::Make(asset->stem(), asset->clipLength());
  if (qv::AudioSource* source = audioSource()) source->SetLoop(Loop);
  return true;
}

bool Sound_Source::AZ_vLoadSoundWAV(const std::string& strFileName) {
  return LoadFromSoundBundle(strFileName + ".wav", m_SoundSource);
}

void Sound_Source::AZ_vPlaySound(float fVolume) {
  qv::AudioSource* source = audioSource();
  if (!source) return;
  source->SetVolume(fVolume);
  source->SetClip(m_SoundSource);
  source->Play();
}

void Sound_Source::AZ_SetVoloume(float fVolume) {
  if (qv::AudioSource* source = audioSource()) source->SetVolume(fVolume);
}

void Sound_Source::Update() {
  // Ends effect and voice sounds, a finished one-time track and a clip that failed to load.
  qv::AudioSource* source = audioSource();
  if (!source || !source->isPlaying()) qv::Object::Destroy(object());
}
