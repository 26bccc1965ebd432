#pragma once
// Sound without a sound card: clips are names with lengths, sources keep their play state and
// time as a real mixer would, and the listener holds the overall volume. Tests and the transcript
// ask what is playing now.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace qv {

struct AudioClip {
  std::string name;  // file name without folder and extension
  std::string path;  // asset path it was registered under (empty for a made clip)
  float length = 0;  // seconds
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Clips by asset path (case-insensitive). The asset system registers what its bundles hold.
class AudioClips {
 public:
  // Registers or replaces a clip; nullptr (with a warning) for a bad length.
  static AudioClipPtr Register(std::string_view path, float length);
  // nullptr when unknown (after asking the resolver, when one is installed).
  static AudioClipPtr Find(std::string_view path);
  static bool Unregister(std::string_view path);
  static std::size_t count();
  static void Clear();
  // Asked for paths that are not registered; what it returns is registered.
  static void SetResolver(std::function<AudioClipPtr(std::string_view path)> resolver);
  // A clip outside the registry.
  static AudioClipPtr Make(std::string name, float length);
};

class AudioSource : public Component {
  QV_COMPONENT(AudioSource)
 public:
  AudioSource();
  ~AudioSource() override;

  // Fields: "clip" (asset path), "volume", "pitch", "loop", "mute", "playOnAwake".
  void LoadFields(const Json& fields) override;

  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float p);  // clamped to 0..3; playback runs at this rate
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }

  // The clip, or any one-shot, is sounding (paused sources are not playing).
  bool isPlaying() const { return (playing_ && !paused_) || (!oneShots_.empty() && !paused_); }
  bool isPaused() const { return paused_; }
  // Playback position of the clip in seconds.
  float time() const { return static_cast<float>(time_); }
  void SetTime(float seconds);

  // Starts the clip from the beginning. Needs an active, enabled source and a clip.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip once over whatever plays, at volume x volumeScale.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
  std::size_t oneShotCount() const { return oneShots_.size(); }

  // What the listener hears from the clip: volume, mute and the listener's volume and pause.
  float effectiveVolume() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  friend class Audio;
  struct OneShot {
    AudioClipPtr clip;
    float volumeScale = 1;
    double elapsed = 0;
    std::uint64_t startFrame = 0;
  };
  void Announce(const AudioClip& clip, float volumeScale, bool oneShot) const;

  AudioClipPtr clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  std::uint64_t playFrame_ = 0;  // the frame Play was called in does not advance the clip
  std::vector<OneShot> oneShots_;
};

// The ear of the scene. The volume and pause are global, as on the device.
class AudioListener : public Component {
  QV_COMPONENT(AudioListener)
 public:
  static float volume();
  static void SetVolume(float v);  // clamped to 0..1
  static bool paused();
  static void SetPause(bool paused);
  static void Reset();  // volume 1, not paused
};

struct PlayingSound {
  std::string sourcePath;  // object path of the source
  std::string clipName;
  float volume = 0;        // what is heard: source volume x one-shot scale x listener, 0 when muted
  float sourceVolume = 0;  // source volume x one-shot scale
  bool loop = false;
  bool oneShot = false;
  float time = 0;  // seconds into the clip
};

// Inspection for tests and the transcript.
class Audio {
 public:
  // Every sounding clip and one-shot of live sources, in source creation order.
  static std::vector<PlayingSound> NowPlaying();
  // Called when a clip or one-shot starts.
  static void SetStartObserver(std::function<void(const PlayingSound&)> observer);
};

}  // namespace qv
