/*
 * Hands Resets one named callback for each piece of engine state that lives as long as the
 * process. Registering resets nothing by itself: the work sits in lambdas that capture nothing and
 * call static functions, so they depend on no object's lifetime. The order of the Add calls
 * matters, because callbacks that may still post or log have to come before those that empty the
 * main-thread queue and the log.
 */
#include "engine/register.h"

#include <random>

#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/assets/scenes.h"
#include "engine/background.h"
#include "engine/calls.h"
#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/display.h"
#include "engine/http.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/resets.h"
#include "engine/text/culture.h"
#include "engine/transcript.h"
#include "engine/world.h"

namespace qv {

void RegisterEngine() {
  // Work that ends with a completion or a save first: those may post or log, and the queue and
  // the log are emptied after them.
  Resets::Add("engine.warn_once", [] { Log::ForgetWarnings(); });
  Resets::Add("engine.http", [] {
    Http::Shutdown();
    Http::Configure(HttpSettings{});
    Http::SetCaFile("");
  });
  Resets::Add("engine.background", [] { Background::Shutdown(); });
  Resets::Add("engine.preferences", [] { Preferences::Close(); });
  Resets::Add("engine.components", [] { ComponentRegistry::Clear(); });
  // The observer goes along with the records, since one left installed could refer to objects that
  // no longer exist.
  Resets::Add("engine.dropped_calls", [] {
    DroppedCalls::Clear();
    DroppedCalls::SetObserver(nullptr);
  });
  Resets::Add("engine.scenes", [] {
    SceneRegistry::Clear();
    Scenes::Reset();
  });
  Resets::Add("engine.resources", [] {
    Resources::Reset();
    Assets::SetAsyncLoadFrames(1);
  });
  Resets::Add("engine.input", [] { Input::Reset(); });
  Resets::Add("engine.display", [] {
    Display::Reset();
    Display::SetObserver({});
  });
  // The time source and the offset are separate overrides, so both have to be undone.
  Resets::Add("engine.clock", [] {
    WallClock::UseSystem();
    WallClock::UseMachineOffset();
  });
  Resets::Add("engine.culture", [] { Culture::Set("en-US"); });
  // The seed is drawn when the callback runs, not when it is added, so a seed set earlier by a
  // test does not carry over. Code that needs a repeatable sequence has to seed after the reset.
  Resets::Add("engine.random", [] { Random::Seed(std::random_device{}()); });
  Resets::Add("engine.main_thread", [] { MainThread::Clear(); });
  Resets::Add("engine.log", [] {
    Log::Clear();
    Log::SetObserver({});
    Log::SetStderrLevel(LogLevel::Warning);
  });
  Resets::Add("engine.transcript", [] {
    Transcript::Clear();
    Transcript::SetSink({});
  });
}

}  // namespace qv
