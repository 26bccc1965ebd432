/*
 * Plays music, effects and voices by making one object per sound from a template and letting its
 * Sound_Source load and play the clip. Awake has to load the template first; without it
 * SpawnSoundObject returns null and the play methods end quietly. Music is found again by its
 * object name, while effect and voice objects are not looked up after they start.
 */
#include "core/sound/generator_sound.h"

#include "core/global.h"
#include "core/sound/sound_source.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/log.h"

namespace {

// Both waits are in seconds. After the first second, the end of a track is noticed within about a
// quarter of a second.
constexpr float kWatchFirstWait = 1.0f;
constexpr float kWatchPoll = 0.25f;

qv::Object* FindBGM() {
  // Looked up on each use instead of cached, because the music object outlives the scene of the
  // player that made it.
  return qv::Object::Find(GeneratorSound::kBGMObjectName);
}

}  // namespace

GeneratorSound* GeneratorSound::CreateObject() {
  return qv::Object::Create(std::string(kObjectName))->AddComponent<GeneratorSound>();
}

GeneratorSound* GeneratorSound::Find() {
  qv::Object* obj = qv::Object::Find(kObjectName);
  return obj ? obj->GetComponent<GeneratorSound>() : nullptr;
}

void GeneratorSound::Methods(qv::MethodTable<GeneratorSound>& m) {
  // The cast picks the string overload. The clip overload shares the registered name through
  // PlayEffectClipByName, which unpacks the record first.
  m.Add<static_cast<void (GeneratorSound::*)(const std::string&)>(&GeneratorSound::AZ_vPlayEffectSound)>(
      "AZ_vPlayEffectSound");
  m.Add<&GeneratorSound::PlayEffectClipByName>("AZ_vPlayEffectSound");
  m.Add<&GeneratorSound::AZ_PlayVoiceSound>("AZ_PlayVoiceSound");
  m.Add<&GeneratorSound::AZ_PlayBGMMap>("AZ_PlayBGMMap");
  m.Add<&GeneratorSound::AZ_StopBGM>("AZ_StopBGM");
  m.Add<&GeneratorSound::AZ_SetBGMVolume>("AZ_SetBGMVolume");
}

void GeneratorSound::Awake() {
  m_oSoundSource = qv::Resources::Load(kTemplatePath);
  if (!m_oSoundSource || m_oSoundSource->kind() != qv::AssetKind::Template) {
    qv::Log::Warning("GeneratorSound: no audio object template '" + std::string(kTemplatePath) +
                     "' in the built-in resources; no sound will play");
    // An asset of another kind is dropped too, so SpawnSoundObject needs to test only for null.
    m_oSoundSource = nullptr;
  }
}

Sound_Source* GeneratorSound::SpawnSoundObject(std::string_view name) {
  if (!m_oSoundSource) return nullptr;
  qv::Object* obj = qv::Assets::Instantiate(m_oSoundSource, nullptr, std::string(name));
  if (!obj) return nullptr;
  return obj->AddComponent<Sound_Source>();
}

void GeneratorSound::AZ_vPlayBGM(const std::string& SoundName, bool Loop) {
  if (qv::Object* bgm = FindBGM()) {
    // The name counts only while a music object is found, so a name left over from music that is
    // gone does not block that track.
    if (m_BGMName == SoundName) return;
    qv::Object::Destroy(bgm);
  }
  m_BGMName = SoundName;
  Sound_Source* source = SpawnSoundObject(kBGMObjectName);
  if (!source) return;
  if (!source->AZ_vLoadSoundMP3(SoundName, Loop)) return;
  source->AZ_vPlaySound(Global::OptionBGMVolume);
  qv::Object::DontDestroyOnLoad(source->object());
}

void GeneratorSound::AZ_PlayBGMEffect(const std::string& BGMName, bool PlayOneTime) {
  // The flag is inverted because a looping track would keep playing and OneTimeMusicWatch would
  // never see it end.
  AZ_vPlayBGM(BGMName, !PlayOneTime);
  if (PlayOneTime) StartSequence(OneTimeMusicWatch());
}

void GeneratorSound::AZ_PlayBGMMap() {
  if (!Global::mapInfo) {
    qv::Log::Warning("GeneratorSound: no current map, so no map music");
    return;
  }
  AZ_vPlayBGM(Global::mapInfo->bgm, true);
}

void GeneratorSound::AZ_PlayBGMResources(const std::string& SoundName, bool Loop) {
  if (qv::Object* bgm = FindBGM()) qv::Object::Destroy(bgm);
  Sound_Source* source = SpawnSoundObject(kBGMObjectName);
  if (!source) return;
  if (!source->AZ_LoadSoundResources(SoundName, Loop)) return;
  source->AZ_vPlaySound(Global::OptionBGMVolume);
  qv::Object::DontDestroyOnLoad(source->object());
}

void GeneratorSound::AZ_StopBGM() {
  if (qv::Object* bgm = FindBGM()) qv::Object::Destroy(bgm);
}

void GeneratorSound::AZ_SetBGMVolume() {
  if (qv::Object* bgm = FindBGM()) {
    // This changes music that is already playing; new music takes the setting when it starts.
    if (auto* source = bgm->GetComponent<Sound_Source>()) source->AZ_SetVoloume(Global::OptionBGMVolume);
  }
  // Stands outside the test above so that the master volume also takes effect when there is no
  // music.
  qv::AudioListener::SetVolume(Global::OptionMasterVolume);
}

void GeneratorSound::AZ_vPlayEffectSound(const std::string& SoundName) {
  Sound_Source* source = SpawnSoundObject(kEffectObjectName);
  if (!source) return;
  if (!source->AZ_vLoadSoundWAV(SoundName)) return;
  source->AZ_vPlaySound(Global::OptionEffectVolume);
}

void GeneratorSound::AZ_vPlayEffectSound(qv::AudioClipPtr clip) {
  Sound_Source* source = SpawnSoundObject(kEffectObjectName);
  if (!source) return;
  // The clip is already loaded, so it is set directly in place of the loading step of the string
  // overload.
  source->m_SoundSource = std::move(clip);
  source->AZ_vPlaySound(Global::OptionEffectVolume);
}

void GeneratorSound::PlayEffectClipByName(qv::RecordPtr clip) {
  const qv::AudioClipPtr* given = clip.As<qv::AudioClipPtr>();
  if (!given) {
    qv::Log::Warning("GeneratorSound: AZ_vPlayEffectSound was given a record that is not an audio clip");
    return;
  }
  // The pointer is passed by value and so copied, which leaves the caller's own clip pointer
  // intact.
  AZ_vPlayEffectSound(*given);
}

void GeneratorSound::AZ_PlayVoiceSound(const std::string& SoundName) {
  Sound_Source* source = SpawnSoundObject(kEffectObjectName);
  if (!source) return;
  if (!source->AZ_vLoadSoundWAV(SoundName)) return;
  // Voices share the object name and loading of effects; only the volume setting differs.
  source->AZ_vPlaySound(Global::OptionVoiceVolume);
}

qv::Sequence<> GeneratorSound::OneTimeMusicWatch() {
  co_await qv::Seconds(kWatchFirstWait);
  for (;;) {
    // The object may be destroyed or replaced during a wait, so it is looked up afresh on each
    // pass; a pointer kept across co_await could dangle.
    qv::Object* bgm = FindBGM();
    qv::AudioSource* source = bgm ? bgm->GetComponent<qv::AudioSource>() : nullptr;
    // A missing object or audio source counts as ended, just like a source that has stopped.
    if (!source || !source->isPlaying()) {
      AZ_PlayBGMMap();
      co_return;
    }
    co_await qv::Seconds(kWatchPoll);
  }
}
