#pragma once
// The in-game screen "Canvas_InGame" and its parts by path, for the code above it that finds them
// by name, and calls by name to those parts.
#include <string_view>

#include "engine/calls.h"
#include "engine/object.h"

namespace qv::screen {

inline constexpr std::string_view kInGame = "Canvas_InGame";

// The in-game canvas; nullptr outside a zone.
Object* InGame();
// Its part at `path` (inactive parts too); nullptr when either is missing.
Object* InGame(std::string_view path);
// The component T on that part; nullptr when the canvas, the part or the component is missing.
template <class T>
T* InGameComponent(std::string_view path) {
  Object* o = InGame(path);
  return o ? o->GetComponent<T>() : nullptr;
}
// A call by name to the part at `path`; a miss is noted as every call by name's is.
bool CallInGame(std::string_view path, std::string_view method, const Value& arg = {},
                CallSite site = CallSite::current());

}  // namespace qv::screen
