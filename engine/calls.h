#pragma once
// Calls by method name that are meant to arrive, and the record of those that reached no one.
//
//   qv::Send(window, "AZ_SetMails", qv::ShareJson(e));              // an object in hand
//   qv::SendAt("Canvas_InGame/Wnd_MyGoods", "AZ_SetGoodsInfo");     // scene-wide, as Object::Find
//   qv::SendBelow(canvas, "NoticeGroupBeforeMenu/Noticetype_Zone", "AZ_SetNoticeInfo", args);
//
// Object::SendMessage, SendMessageUpwards, BroadcastMessage and delayed calls note a miss the same
// way. A miss is noted once per (method, target, reason, calling site) with a count, and its first
// occurrence is logged at the debug level; tests and the debug executable read the record, and an
// allow list decides which misses are expected. Engine events that an object answers only if it
// cares (triggers, drags, pointer clicks) are sent with SendOptions::event and never noted.
#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace qv {

using CallSite = std::source_location;

enum class CallMiss {
  ObjectMissing,   // no object by that name or path, or a null target
  Inactive,        // the object itself is inactive
  InactiveParent,  // active itself, inactive through an ancestor
  Destroyed,       // destroyed earlier in the frame
  NoAnswer,        // no component has a method of that name
  Disabled,        // only disabled components answer it
  NoOverload,      // answered by name, but not for this kind of argument
  BadArguments,    // named parameters missing or mistyped (the warning says which)
};
const char* CallMissName(CallMiss reason);

struct DroppedCall {
  std::string method;
  std::string target;  // the object's path, or the path asked for
  CallMiss reason;
  std::string site;  // "folder/file.cpp:LINE" of the call
  std::size_t count = 0;
  std::string Text() const;  // "METHOD to TARGET: REASON (SITE)"
};

class DroppedCalls {
 public:
  // Distinct misses kept; later new ones are only counted.
  static constexpr std::size_t kCapacity = 2000;
  static void Note(std::string_view method, std::string_view target, CallMiss reason, const CallSite& site);
  static std::vector<DroppedCall> All();  // in the order first seen
  static std::size_t Overflow();          // misses not kept past the capacity
  static void Clear();
  // Called on the first occurrence of each distinct miss (the debug executable writes a line).
  static void SetObserver(std::function<void(const DroppedCall&)> observer);
  // "engine/calls.cpp:12" from a compiler's path of the file.
  static std::string SiteText(const CallSite& site);
};

// To `target` (nullptr is noted as a missing object).
bool Send(Object* target, std::string_view method, const Value& arg = {},
          CallSite site = CallSite::current());
// To the first active object of that name or path in the scene, as Object::Find finds it.
bool SendAt(std::string_view path, std::string_view method, const Value& arg = {},
            CallSite site = CallSite::current());
// To the object at `path` below `root`, as FindChild finds it (inactive children too, so the miss
// says why).
bool SendBelow(Object* root, std::string_view path, std::string_view method, const Value& arg = {},
               CallSite site = CallSite::current());

}  // namespace qv
