/*
 * Looks the canvas up by name on every call and keeps no pointer, so nothing stale survives a zone
 * change.
 */
#include "screen/in_game.h"

#include <string>

namespace qv::screen {

Object* InGame() {
  return Object::Find(kInGame);
}

Object* InGame(std::string_view path) {
  Object* canvas = InGame();
  return canvas ? canvas->FindChild(path) : nullptr;
}

bool CallInGame(std::string_view path, std::string_view method, const Value& arg, CallSite site) {
  if (Object* canvas = InGame()) return SendBelow(canvas, path, method, arg, site);
  // Without a canvas there is nothing to send below, so the miss is noted here, under the full
  // path from the canvas name down.
  DroppedCalls::Note(method, std::string(kInGame) + "/" + std::string(path), CallMiss::ObjectMissing, site);
  return false;
}

}  // namespace qv::screen
