/*
 * Models sound playback as bookkeeping: a clip is a name with a length, and a source moves its
 * position forward by frame time. Clips come from a shared registry behind a mutex, which asks a
 * resolver when a path is unknown. Play and PlayOneShot start sounds and tell the start observer;
 * Update advances and ends them, and Stop drops them all. Each source enters itself in a static
 * list, which Audio::NowPlaying walks to report the current sounds. The listener's volume and
 * pause come in through effectiveVolume.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/world.h"

namespace qv {
namespace {

// Frame steps that add up to a clip's length end it despite rounding.
constexpr double kEps = 1e-5;
// One day, 86400 s. The warning in Register spells the number out and has to change with it.
constexpr float kMaxClipSeconds = 24 * 3600.0f;
constexpr std::size_t kMaxOneShotsPerSource = 64;

// Changes A to Z only, whatever the locale, so the bytes of UTF-8 letters beyond ASCII stay
// intact.
std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Cuts the folder and the last extension only: "Sound/Rain.mp3" gives "Rain", "Rain.mp3.json"
// gives "Rain.mp3". A leading dot is no extension, so ".rain" stays whole.
std::string ClipNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = file.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

// `mu` guards both the map and the resolver. Keys are lower-cased paths.
struct ClipRegistry {
  std::mutex mu;
  std::unordered_map<std::string, AudioClipPtr> byPath;
  std::function<AudioClipPtr(std::string_view)> resolver;
};
ClipRegistry& Clips() {
  static ClipRegistry r;
  return r;
}

// Live sources in creation order (main thread).
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> s;
  return s;
}

struct ListenerState {
  float volume = 1;
  bool paused = false;
};
ListenerState& Listener() {
  static ListenerState s;
  return s;
}

std::function<void(const PlayingSound&)>& StartObserver() {
  static std::function<void(const PlayingSound&)> fn;
  return fn;
}

// Zero is a valid length. The finite test is needed for NaN and infinity.
bool ValidLength(float length) {
  return std::isfinite(length) && length >= 0 && length <= kMaxClipSeconds;
}

}  // namespace

// ---- clips --------------------------------------------------------------------------------

AudioClipPtr AudioClips::Register(std::string_view path, float length) {
  if (path.empty() || !ValidLength(length)) {
    Log::Warning("audio clip '" + std::string(path) + "' refused: needs a path and a length of 0 to 86400 s");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = ClipNameOf(path);
  clip->path = std::string(path);
  clip->length = length;
  auto& r = Clips();
  std::lock_guard lock(r.mu);
  // Registering a known path replaces its clip; sources that hold the old one keep it through
  // their shared pointer.
  r.byPath[LowerAscii(path)] = clip;
  return clip;
}

AudioClipPtr AudioClips::Find(std::string_view path) {
  auto& r = Clips();
  std::function<AudioClipPtr(std::string_view)> resolver;
  {
    std::lock_guard lock(r.mu);
    auto it = r.byPath.find(LowerAscii(path));
    if (it != r.byPath.end()) return it->second;
    // Copied so that it can be called after the lock is released. std::mutex is not recursive, so
    // a resolver that calls Register would otherwise lock it twice.
    resolver = r.resolver;
  }
  if (!resolver) return nullptr;
  AudioClipPtr clip = resolver(path);
  if (!clip) return nullptr;
  if (!ValidLength(clip->length)) {
    Log::Warning("audio clip '" + std::string(path) + "' refused: bad length");
    return nullptr;
  }
  std::lock_guard lock(r.mu);
  // Stored under the path asked for, so the next Find skips the resolver. Failures are not stored
  // and are resolved again each time. If two threads miss together, both resolve and the later
  // one's clip remains.
  r.byPath[LowerAscii(path)] = clip;
  return clip;
}

bool AudioClips::Unregister(std::string_view path) {
  auto& r = Clips();
  std::lock_guard lock(r.mu);
  return r.byPath.erase(LowerAscii(path)) > 0;
}

std::size_t AudioClips::count() {
  auto& r = Clips();
  std::lock_guard lock(r.mu);
  return r.byPath.size();
}

// The resolver stays, so a cleared path can still be found again through it.
void AudioClips::Clear() {
  auto& r = Clips();
  std::lock_guard lock(r.mu);
  r.byPath.clear();
}

void AudioClips::SetResolver(std::function<AudioClipPtr(std::string_view path)> resolver) {
  auto& r = Clips();
  std::lock_guard lock(r.mu);
  r.resolver = std::move(resolver);
}

// The clip is not entered in the registry and its path is not set; Find does not know it.
AudioClipPtr AudioClips::Make(std::string name, float length) {
  if (!ValidLength(length)) {
    Log::Warning("audio clip '" + name + "' refused: bad length");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = length;
  return clip;
}

// ---- listener -----------------------------------------------------------------------------

float AudioListener::volume() {
  return Listener().volume;
}
void AudioListener::SetVolume(float v) {
  // std::clamp passes NaN through, so it has to be stopped first.
  if (!std::isfinite(v)) {
    Log::Warning("AudioListener: volume is not a number");
    return;
  }
  Listener().volume = std::clamp(v, 0.0f, 1.0f);
}
bool AudioListener::paused() {
  return Listener().paused;
}
// Works through effectiveVolume, which then returns 0. Update does not look at it, so clips keep
// advancing while the listener is paused.
void AudioListener::SetPause(bool paused) {
  Listener().paused = paused;
}
void AudioListener::Reset() {
  Listener() = {};
}

// ---- source -------------------------------------------------------------------------------

AudioSource::AudioSource() {
  Sources().push_back(this);
}

AudioSource::~AudioSource() {
  auto& s = Sources();
  // Takes the raw pointer out before it dangles, and keeps the others in creation order.
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
}

void AudioSource::LoadFields(const Json& fields) {
  if (!fields.is_object()) return;
  const std::string where = "AudioSource on " + object()->Path();
  // Values go through the setters, so that scene data is clamped just as calls from code are. A
  // wrong type warns and leaves the field alone.
  auto number = [&](const char* key, auto setter) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    if (it->is_number()) {
      setter(it->template get<float>());
    } else {
      Log::Warning(where + ": \"" + key + "\" must be a number");
    }
  };
  auto flag = [&](const char* key, bool& out) {
    auto it = fields.find(key);
    if (it == fields.end()) return;
    if (it->is_boolean()) {
      out = it->get<bool>();
    } else {
      Log::Warning(where + ": \"" + key + "\" must be true or false");
    }
  };
  number("volume", [this](float v) { SetVolume(v); });
  number("pitch", [this](float v) { SetPitch(v); });
  flag("loop", loop_);
  flag("mute", mute_);
  flag("playOnAwake", playOnAwake_);
  if (auto it = fields.find("clip"); it != fields.end()) {
    if (!it->is_string()) {
      Log::Warning(where + ": \"clip\" must be an asset path");
    } else if (!it->get<std::string>().empty()) {
      // An unknown path leaves the source without a clip, whereas an empty string or a wrong type
      // keeps the current one.
      clip_ = AudioClips::Find(it->get<std::string>());
      if (!clip_) Log::Warning(where + ": no audio clip " + it->get<std::string>());
    }
  }
}

void AudioSource::SetVolume(float v) {
  if (!std::isfinite(v)) {
    Log::Warning("AudioSource on " + object()->Path() + ": volume is not a number");
    return;
  }
  volume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float p) {
  if (!std::isfinite(p)) {
    Log::Warning("AudioSource on " + object()->Path() + ": pitch is not a number");
    return;
  }
  // At 0 the position stands still although the source counts as playing. Negative values become
  // 0, so nothing plays backwards.
  pitch_ = std::clamp(p, 0.0f, 3.0f);
}

void AudioSource::SetTime(float seconds) {
  if (!std::isfinite(seconds)) return;
  const float len = clip_ ? clip_->length : 0.0f;
  // Without a clip the position is 0. Play resets it, so seek after Play, not before.
  time_ = std::clamp(seconds, 0.0f, len);
}

float AudioSource::effectiveVolume() const {
  if (mute_ || AudioListener::paused()) return 0;
  return volume_ * AudioListener::volume();
}

// sourceVolume leaves out mute and listener, while volume includes them: source 0.5, scale 0.5 and
// listener 0.5 give 0.25 and 0.125. A one-shot is reported as not looping even when the source
// loops.
void AudioSource::Announce(const AudioClip& clip, float volumeScale, bool oneShot) const {
  auto& fn = StartObserver();
  if (!fn) return;
  PlayingSound p;
  p.sourcePath = object()->Path();
  p.clipName = clip.name;
  p.sourceVolume = volume_ * volumeScale;
  p.volume = effectiveVolume() * volumeScale;
  p.loop = !oneShot && loop_;
  p.oneShot = oneShot;
  fn(p);
}

// Restarts a clip that is already playing and leaves running one-shots alone. Clearing the pause
// lets those go on as well, even when there is no clip to play.
void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on " + object()->Path() + ": cannot play a disabled or inactive source");
    return;
  }
  paused_ = false;
  if (!clip_) return;  // nothing to play; the source stays silent
  playing_ = true;
  time_ = 0;
  // Update skips this frame, whose delta covers time before the sound began.
  playFrame_ = Time::frameCount();
  Announce(*clip_, 1, false);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Set only when there is something to hold. PlayOneShot does not clear the flag, so a pause on a
  // silent source would freeze later one-shots.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on " + object()->Path() + ": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on " + object()->Path() + ": cannot play a disabled or inactive source");
    return;
  }
  // A bad scale makes the one-shot silent but still tracks it to its end; scales above 1 are kept.
  if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
  // The 65th one-shot pushes out the oldest.
  if (oneShots_.size() >= kMaxOneShotsPerSource) oneShots_.erase(oneShots_.begin());
  oneShots_.push_back({clip, volumeScale, 0, Time::frameCount()});
  Announce(*clip, volumeScale, true);
}

void AudioSource::OnEnable() {
  // Runs at every enable, not just the first. OnDisable has stopped everything, so the clip starts
  // from 0 again.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::Update() {
  if (paused_) return;
  // Pitch scales clip time: a 0.1 s frame at pitch 2 moves the position by 0.2 s. One-shots use
  // the same step.
  const double dt = double(Time::deltaTime()) * pitch_;
  const std::uint64_t frame = Time::frameCount();
  if (playing_ && frame != playFrame_) {
    const double len = clip_ ? clip_->length : 0.0;
    time_ += dt;
    if (time_ + kEps >= len) {
      if (loop_ && clip_) {
        // Keeps the overshoot so that loops stay in step: length 2 at 2.25 goes on at 0.25. Length
        // 0 is split off because fmod by zero gives NaN.
        time_ = len > 0 ? std::fmod(time_, len) : 0.0;
        // The tolerance can let in a position just short of the end, such as 1.999995 of 2, which
        // fmod returns unchanged; it counts as the start of the next round.
        if (len - time_ <= kEps) time_ = 0;
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (auto& s : oneShots_)
    if (s.startFrame != frame) s.elapsed += dt;
  // A one-shot of length 0 goes at the first Update, even in its start frame.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [](const OneShot& s) { return s.elapsed + kEps >= s.clip->length; }),
                  oneShots_.end());
}

// ---- inspection ---------------------------------------------------------------------------

std::vector<PlayingSound> Audio::NowPlaying() {
  std::vector<PlayingSound> out;
  for (const AudioSource* s : Sources()) {
    // Muted sources pass this test and are listed with volume 0.
    if (s->destroyed() || !s->object() || !s->isActiveAndEnabled() || s->paused_) continue;
    const float heard = s->effectiveVolume();
    if (s->playing_ && s->clip_) {
      out.push_back({s->object()->Path(), s->clip_->name, heard, s->volume_, s->loop_, false,
                     static_cast<float>(s->time_)});
    }
    // One source can give several entries: its main clip first, then its one-shots from oldest to
    // newest.
    for (const auto& o : s->oneShots_) {
      out.push_back({s->object()->Path(), o.clip->name, heard * o.volumeScale, s->volume_ * o.volumeScale,
                     false, true, static_cast<float>(o.elapsed)});
    }
  }
  return out;
}

void Audio::SetStartObserver(std::function<void(const PlayingSound&)> observer) {
  // There is one observer; a new one replaces it, and an empty function turns reporting off.
  StartObserver() = std::move(observer);
}

}  // namespace qv
