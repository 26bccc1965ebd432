/*
 * Delivers one bound call at the moment its event fires. The target path is resolved from the
 * owner on each call, the argument's kind picks the method, and misses are both logged and noted
 * in DroppedCalls.
 */
#include "engine/ui/events.h"

#include "engine/calls.h"
#include "engine/log.h"

namespace qv {

bool InvokeBinding(const Binding& b, Object* owner, const Value& eventValue, std::string_view eventName) {
  // A handler earlier in the same event may have closed the window: a normal case, no warning.
  if (!owner || owner->destroyed()) return false;
  auto where = [&] { return std::string(eventName) + " of " + owner->Path(); };
  Object* target = owner->FindRelative(b.target);
  if (target && target->destroyed()) return false;
  if (!target) {
    Log::Warning(where() + ": no target '" + b.target + "' for " + b.method);
    DroppedCalls::Note(b.method, owner->Path() + "/" + b.target, CallMiss::ObjectMissing,
                       CallSite::current());
    return false;
  }
  const Value& arg = b.hasArg ? b.arg : eventValue;
  // The lookup goes by name and kind together, so a method that takes a float is not found by the
  // same key as one that takes an int.
  const ArgKind kind = KindOf(arg);
  bool received = false;
  auto comps = target->components();  // a receiver may add or remove components
  for (Component* c : comps) {
    if (c->destroyed() || (!b.component.empty() && c->TypeName() != b.component)) continue;
    // Call stands left of ||, so a second matching component is still called after the first has
    // answered.
    if (const auto* e = c->MethodsTable().Find(b.method, kind))
      received = e->Call(c, arg, b.method) || received;
  }
  if (!received && b.component.empty() && b.method == "SetActive" && kind == ArgKind::Bool) {
    target->SetActive(std::get<bool>(arg));
    return true;
  }
  if (!received) {
    Log::Warning(where() + ": nothing on " + target->Path() + " answers " + b.method + "(" +
                 ArgKindName(kind) + ")");
    DroppedCalls::Note(b.method, target->Path(), CallMiss::NoAnswer, CallSite::current());
  }
  return received;
}

}  // namespace qv
