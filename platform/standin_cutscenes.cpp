/*
 * Runs cutscenes as plain timers. Play adds an entry with a length to playing_, Advance adds game
 * time to the entries, and one that reaches its length settles its handle true and is announced to
 * the handlers registered for its name. Stop, or a second Play of the same name, settles the
 * handle false and calls no handler. Bindings are stored and read back without any effect on
 * playing.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/standins.h"

namespace qv::platform {
namespace {
constexpr const char* kService = "cutscenes";
}  // namespace

void StandInCutscenes::Bind(std::string_view cutscene, std::string_view track, std::string_view objectName) {
  Record(kService, "Bind", Quoted(cutscene) + ", " + Quoted(track) + ", " + Quoted(objectName));
  auto it = bindings_.find(cutscene);
  if (it == bindings_.end())
    it = bindings_.emplace(std::string(cutscene), std::map<std::string, std::string>{}).first;
  // Binding the same track again replaces the object name.
  it->second[std::string(track)] = std::string(objectName);
}

// An unknown cutscene and an unknown track both give an empty string.
std::string StandInCutscenes::Binding(std::string_view cutscene, std::string_view track) const {
  auto it = bindings_.find(cutscene);
  if (it == bindings_.end()) return {};
  auto t = it->second.find(std::string(track));
  return t == it->second.end() ? std::string() : t->second;
}

float StandInCutscenes::LengthOf(std::string_view cutscene) const {
  auto it = settings_.seconds.find(std::string(cutscene));
  return it == settings_.seconds.end() ? settings_.defaultSeconds : it->second;
}

Async<bool> StandInCutscenes::Play(std::string_view cutscene) {
  float length = LengthOf(cutscene);
  Record(kService, "Play", Quoted(cutscene), CallKind::Call, NumberText(length) + " s");
  // Playing again restarts: the earlier run ends as if stopped.
  for (auto& p : playing_) {
    if (p.name == cutscene) p.handle.Complete(false);
  }
  std::erase_if(playing_, [&](const Playing& p) { return p.name == cutscene; });
  // The entry and the caller hold copies of one handle, which is how Advance or Stop can settle
  // what Play returned. A length of 0 is not finished here but at the next Advance, even one of 0
  // seconds.
  Playing p{std::string(cutscene), 0, length, Async<bool>{}};
  playing_.push_back(p);
  return p.handle;
}

void StandInCutscenes::Stop(std::string_view cutscene) {
  Record(kService, "Stop", Quoted(cutscene));
  for (auto& p : playing_) {
    if (p.name == cutscene) p.handle.Complete(false);
  }
  std::erase_if(playing_, [&](const Playing& p) { return p.name == cutscene; });
}

bool StandInCutscenes::IsPlaying(std::string_view cutscene) const {
  bool playing =
      std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) { return p.name == cutscene; });
  Record(kService, "IsPlaying", Quoted(cutscene), CallKind::Query, playing ? "true" : "false");
  return playing;
}

// finished_ holds the function and handlerCutscene_ the cutscene name under the same id, so the
// two must be changed together.
int StandInCutscenes::AddFinishedHandler(std::string_view cutscene,
                                         std::function<void(const std::string&)> handler) {
  int id = finished_.Add(std::move(handler));
  handlerCutscene_[id] = std::string(cutscene);
  Record(kService, "AddFinishedHandler", Quoted(cutscene), CallKind::Call, std::to_string(id));
  return id;
}

void StandInCutscenes::RemoveFinishedHandler(int id) {
  Record(kService, "RemoveFinishedHandler", std::to_string(id));
  finished_.Remove(id);
  handlerCutscene_.erase(id);
}

void StandInCutscenes::Advance(float gameSeconds) {
  // Negative, infinite and NaN steps count as 0; a NaN added to elapsed would make the length test
  // false for good.
  float dt = std::isfinite(gameSeconds) && gameSeconds > 0 ? gameSeconds : 0.0f;
  // Take the finished ones out first: a handler may start or stop cutscenes while they are announced.
  std::vector<Playing> done;
  for (auto& p : playing_) p.elapsed += dt;
  for (auto it = playing_.begin(); it != playing_.end();) {
    // Time beyond the length is dropped: with length 3 and two steps of 2, elapsed is 4 at the
    // second step and the cutscene ends there.
    if (it->elapsed >= it->length) {
      done.push_back(std::move(*it));
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : done) {
    Record(kService, "Finished", Quoted(p.name), CallKind::Event);
    p.handle.Complete(true);
    // The ids are gathered before any handler runs, because a handler that adds or removes
    // handlers changes handlerCutscene_ while it would be iterated. A handler added during the
    // calls is not told of this finish.
    std::vector<int> ids;
    for (const auto& [id, name] : handlerCutscene_) {
      if (name == p.name) ids.push_back(id);
    }
    for (int id : ids) finished_.CallOne(id, p.name);
  }
}

}  // namespace qv::platform
