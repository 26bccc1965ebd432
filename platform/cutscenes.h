#pragma once
// The cutscene player of additive cutscene scenes. Cutscenes are addressed by name.
#include <functional>
#include <string>
#include <string_view>

#include "platform/async.h"

namespace qv::platform {

class ICutscenes {
 public:
  virtual ~ICutscenes() = default;

  // Binds the cutscene's actor track to a scene object by name (the local character).
  virtual void Bind(std::string_view cutscene, std::string_view track, std::string_view objectName) = 0;
  // Starts (or restarts) it. The handle settles true when it finishes, false when stopped first.
  virtual Async<bool> Play(std::string_view cutscene) = 0;
  // Ends it at once without the finished event.
  virtual void Stop(std::string_view cutscene) = 0;
  virtual bool IsPlaying(std::string_view cutscene) const = 0;
  // The finished event of one cutscene, on the main thread. Returns an id for removal.
  virtual int AddFinishedHandler(std::string_view cutscene,
                                 std::function<void(const std::string& cutscene)> handler) = 0;
  virtual void RemoveFinishedHandler(int id) = 0;

  // Advances playing cutscenes by game time; the frame loop calls it once per frame (Platform::Tick).
  virtual void Advance(float gameSeconds) = 0;
};

}  // namespace qv::platform
