/*
 * Delivers calls by method name and keeps a bounded record of those that reached no one. The Send
 * functions find the target and pass the call to SendMessage; when there is no target they note
 * the miss themselves. Note joins method, target, reason and site into one key, so a repeated miss
 * raises a count and a new one is stored, logged and shown to the observer. The record is shared
 * by the whole process and read or changed under its mutex.
 */
#include "engine/calls.h"

#include <charconv>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace qv {
namespace {

// The transparent hash and std::equal_to<> let the index be searched with a string_view, so
// looking up a known miss builds no std::string.
struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Record {
  std::mutex mutex;
  std::vector<DroppedCall> calls;
  // Positions stay valid because calls only grows at the end until Clear empties both together.
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index;  // key -> position in calls
  std::size_t overflow = 0;
  std::function<void(const DroppedCall&)> observer;
};

Record& TheRecord() {
  static Record r;
  return r;
}

// The folder this file stands in, from the compiler's path of it: sites are written below it.
std::string_view SourceRoot() {
  static const std::string root = [] {
    // For a compiler path "/src/engine/calls.cpp" the root is "/src/". Without a match it is
    // empty, and AppendSite then writes file names in full.
    std::string self = std::source_location::current().file_name();
    const std::size_t at = self.rfind("engine/calls.cpp");
    return at == std::string::npos ? std::string() : self.substr(0, at);
  }();
  return root;
}

// Where a path asked for scene-wide stands while the scene-wide find (active objects only) misses
// it: an inactive object of that path below a root, or nothing.
CallMiss WhyNotFound(std::string_view path) {
  // "/Canvas/Wnd/Button" gives the root name "Canvas" and the rest "Wnd/Button"; a path without a
  // further slash has an empty rest and means the root itself.
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  World* world = World::Current();
  if (!world) return CallMiss::ObjectMissing;
  for (Object* root : world->Roots()) {
    if (root->name() != first) continue;
    Object* o = rest.empty() ? root : root->FindChild(rest);
    // Several roots may share a name, so a root without the child doesn't end the search.
    if (!o) continue;
    if (o->destroyed()) return CallMiss::Destroyed;
    // The active-only find has already missed this object, so if its own flag is on, an ancestor
    // must be the inactive one.
    return o->activeSelf() ? CallMiss::InactiveParent : CallMiss::Inactive;
  }
  return CallMiss::ObjectMissing;
}

}  // namespace

const char* CallMissName(CallMiss reason) {
  switch (reason) {
    case CallMiss::ObjectMissing:
      return "object missing";
    case CallMiss::Inactive:
      return "inactive";
    case CallMiss::InactiveParent:
      return "inactive through an ancestor";
    case CallMiss::Destroyed:
      return "destroyed";
    case CallMiss::NoAnswer:
      return "no component answers";
    case CallMiss::Disabled:
      return "answering component disabled";
    case CallMiss::NoOverload:
      return "no overload for the argument";
    case CallMiss::BadArguments:
      return "arguments refused";
  }
  return "?";
}

std::string DroppedCall::Text() const {
  return method + " to " + (target.empty() ? std::string("(none)") : target) + ": " + CallMissName(reason) +
         " (" + site + ")";
}

namespace {
void AppendSite(std::string& out, const CallSite& site) {
  std::string_view file = site.file_name();
  const std::string_view root = SourceRoot();
  if (!root.empty() && file.substr(0, root.size()) == root) file.remove_prefix(root.size());
  out.append(file);
  out += ':';
  // Room enough for a 32-bit line number, which has at most 10 digits.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, site.line()).ptr;
  out.append(digits, end);
}
}  // namespace

std::string DroppedCalls::SiteText(const CallSite& site) {
  std::string text;
  AppendSite(text, site);
  return text;
}

void DroppedCalls::Note(std::string_view method, std::string_view target, CallMiss reason,
                        const CallSite& site) {
  Record& r = TheRecord();
  // A miss seen before (most of them: the same call each frame) is only counted, so its key is
  // built in a kept buffer and the record's strings only for a new one.
  thread_local std::string key;
  key.clear();
  key.append(method);
  key += '\n';
  key.append(target);
  key += '\n';
  key.append(CallMissName(reason));
  key += '\n';
  // The site is the last part of the key, so it can be cut out again from here for the record.
  const std::size_t siteAt = key.size();
  AppendSite(key, site);
  DroppedCall call;
  std::function<void(const DroppedCall&)> observer;
  {
    std::lock_guard lock(r.mutex);
    if (auto it = r.index.find(std::string_view(key)); it != r.index.end()) {
      ++r.calls[it->second].count;
      return;
    }
    // Known misses are counted before this test, so their counts still rise when the record is
    // full. An unkept miss adds to the overflow each time it recurs.
    if (r.calls.size() >= kCapacity) {
      ++r.overflow;
      return;
    }
    call = DroppedCall{std::string(method), std::string(target), reason, key.substr(siteAt), 1};
    r.index.emplace(key, r.calls.size());
    r.calls.push_back(call);
    observer = r.observer;
  }
  // Logging and the observer run after the lock is released, on copies, so an observer may call
  // All or Clear without deadlocking on the mutex.
  Log::Debug("call dropped: " + call.Text());
  if (observer) observer(call);
}

std::vector<DroppedCall> DroppedCalls::All() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  return r.calls;
}

std::size_t DroppedCalls::Overflow() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  return r.overflow;
}

void DroppedCalls::Clear() {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  r.calls.clear();
  r.index.clear();
  r.overflow = 0;
}

void DroppedCalls::SetObserver(std::function<void(const DroppedCall&)> observer) {
  Record& r = TheRecord();
  std::lock_guard lock(r.mutex);
  r.observer = std::move(observer);
}

bool Send(Object* target, std::string_view method, const Value& arg, CallSite site) {
  if (!target) {
    DroppedCalls::Note(method, {}, CallMiss::ObjectMissing, site);
    return false;
  }
  return target->SendMessage(method, arg, {}, site);
}

// The reason is worked out only after Object::Find fails, so a call that finds its object doesn't
// pay for the second search.
bool SendAt(std::string_view path, std::string_view method, const Value& arg, CallSite site) {
  if (Object* o = Object::Find(path)) return o->SendMessage(method, arg, {}, site);
  DroppedCalls::Note(method, path, WhyNotFound(path), site);
  return false;
}

bool SendBelow(Object* root, std::string_view path, std::string_view method, const Value& arg,
               CallSite site) {
  Object* o = root ? root->FindChild(path) : nullptr;
  if (o) return o->SendMessage(method, arg, {}, site);
  // With root at "Canvas" and path "Wnd/Button" the miss is noted for "Canvas/Wnd/Button"; with a
  // null root only the path asked for is known.
  std::string where = root ? root->Path() + "/" + std::string(path) : std::string(path);
  DroppedCalls::Note(method, where, CallMiss::ObjectMissing, site);
  return false;
}

}  // namespace qv
