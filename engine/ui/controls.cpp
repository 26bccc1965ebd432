/*
 * Implements pressable controls as a stored value plus events. Presses go through IsPressable
 * first, while value setters called from code skip that test and go to Set, which drops unchanged
 * values before it notifies. Toggles join their group's list when enabled and leave it when
 * disabled, and the two classes together keep at most one toggle on in an active group. Loading
 * fields writes the members directly and fires no event.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"
#include "engine/ui/raycaster.h"

namespace qv {

// ---- Selectable --------------------------------------------------------------------------

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::AllowsInteraction(object());
}

std::string Selectable::BlockedReason(bool pointer) const {
  // The first failing test gives the reason, so the order matters: the destroyed test comes before
  // the calls that use the object. The pointer tests run last and only for a press on the screen.
  if (destroyed() || object()->destroyed()) return "destroyed";
  if (!object()->activeInHierarchy()) return "inactive";
  if (!enabled()) return "disabled";
  if (!interactable_) return "not interactable";
  if (!CanvasGroup::AllowsInteraction(object())) return "inside a non-interactable canvas group";
  if (pointer && !CanvasGroup::AllowsRaycasts(object()))
    return "inside a canvas group that blocks no raycasts";
  if (pointer && !GraphicRaycaster::AllowsPointer(object())) return "on a canvas whose pointer input is off";
  if (pointer) {
    if (const Object* backdrop = GraphicRaycaster::CoveredBy(object())) return "under " + backdrop->Path();
  }
  return {};
}

void Selectable::LoadSelectableFields(const FieldReader& r) {
  r.Bool("interactable", interactable_);
}

// ---- Button ------------------------------------------------------------------------------

bool Button::Click() {
  if (!IsPressable()) return false;
  onClick.Invoke();
  return true;
}

bool Button::PointerDown() {
  if (!IsPressable()) return false;
  // Set before the event, so a handler that disables or hides the button still leaves it held and
  // PointerUp gets delivered.
  held_ = true;
  onPointerDown.Invoke();
  return true;
}

void Button::PointerUp() {
  if (!held_ || destroyed()) return;
  // Cleared before the event, so a handler that calls PointerUp again does not fire it twice.
  held_ = false;
  onPointerUp.Invoke();
}

void Button::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadSelectableFields(r);
  r.Bindings("onClick", onClick.bindings);
  r.Bindings("onPointerDown", onPointerDown.bindings);
  r.Bindings("onPointerUp", onPointerUp.bindings);
}

// ---- Toggle ------------------------------------------------------------------------------

ToggleGroup* Toggle::group() const {
  // Resolved on use: the template's group object may not exist yet while the tree is being built.
  if (!group_ && !groupPath_.empty()) {
    // A failed lookup leaves group_ empty and keeps the path, so the next call tries again.
    Object* o = object()->FindRelative(groupPath_);
    group_ = o ? o->GetComponent<ToggleGroup>() : nullptr;
  }
  return group_.get();
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group()) old->Unregister(this);
  group_ = g;
  // Without this, SetGroup(nullptr) would be undone by the next group() call, which would look up
  // the template path again.
  groupPath_.clear();
  if (g && isActiveAndEnabled()) {
    g->Register(this);
    if (isOn_ && g->isActiveAndEnabled()) g->TurnOthersOff(this, true);
  }
}

void Toggle::Set(bool on, bool notify) {
  if (isOn_ == on) return;
  ToggleGroup* g = group();
  const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  // This toggle is on when it gets here, so a count of 1 means it is the last one on and the
  // request is refused.
  if (grouped && !on && !g->allowSwitchOff && g->ActiveToggles().size() <= 1) return;
  // The value changes before the others are turned off, so their handlers already see this toggle
  // on. Its own event comes last.
  isOn_ = on;
  if (grouped && on) g->TurnOthersOff(this, notify);
  if (notify) onValueChanged.Invoke(on);
}

bool Toggle::Tap() {
  if (!IsPressable()) return false;
  SetIsOn(!isOn_);
  return true;
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group()) {
    g->Register(this);
    if (isOn_ && g->isActiveAndEnabled()) g->TurnOthersOff(this, true);
  }
}

void Toggle::OnDisable() {
  // Only the registration goes; isOn_ stays. A toggle that was on turns the others off again when
  // it is re-enabled in an active group.
  if (ToggleGroup* g = group()) g->Unregister(this);
}

void Toggle::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadSelectableFields(r);
  r.Bool("isOn", isOn_);
  // A new path drops the cached group, so that group() resolves it afresh.
  if (r.String("group", groupPath_)) group_.Reset();
  r.Bindings("onValueChanged", onValueChanged.bindings);
}

// ---- ToggleGroup -------------------------------------------------------------------------

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  auto all = toggles();
  std::erase_if(all, [](Toggle* t) { return !t->isOn(); });
  return all;
}

void ToggleGroup::Register(Toggle* t) {
  // Dead references are swept out on the way. A toggle already listed is not added twice and keeps
  // its place, which decides who is first in Start.
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.SameAs(t); }))
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.SameAs(t); });
}

void ToggleGroup::TurnOthersOff(Toggle* on, bool notify) {
  // toggles() returns a separate list, so a handler that registers or unregisters a toggle does
  // not disturb this loop.
  for (Toggle* t : toggles()) {
    if (t == on || !t->isOn_) continue;
    // Straight to the value: `on` is already on, so the group keeps one toggle on.
    t->isOn_ = false;
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : toggles()) {
    if (!t->isOn_) continue;
    // Written directly, because Set would refuse to turn off the last toggle in a group without
    // switch-off.
    t->isOn_ = false;
    if (notify) t->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::Start() {
  // Leaves the group valid: one toggle on (the first) unless switching off is allowed.
  auto on = ActiveToggles();
  if (on.size() > 1) {
    // Starts at 1 to keep the first. With three on, the count is 3 and then 2 at each call, so the
    // last-one rule in Set does not stop it.
    for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
  } else if (on.empty() && !allowSwitchOff) {
    auto all = toggles();
    if (!all.empty()) all.front()->SetIsOn(true);
  }
}

void ToggleGroup::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  r.Bool("allowSwitchOff", allowSwitchOff);
}

// ---- Slider ------------------------------------------------------------------------------

float Slider::Clamp(float v) const {
  // The limits may be given in reverse: min 10 and max 0 still clamp to 0..10. NaN must be
  // replaced before the clamp, since it compares false with both limits and would pass through.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return whole_ ? std::nearbyint(v) : v;
}

void Slider::Set(float v, bool notify) {
  v = Clamp(v);
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.Invoke(v);
}

float Slider::normalizedValue() const {
  const float span = max_ - min_;
  // Equal limits would divide by zero, so an empty range reads as 0.
  if (std::fabs(span) < 1e-12f) return 0;
  // Works for reversed limits too: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
  return Clamp01((value_ - min_) / span);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(min_ + (max_ - min_) * Clamp01(std::isnan(t) ? 0 : t));
}

void Slider::SetMinValue(float v) {
  if (std::isfinite(v)) min_ = v;
  // Setting the current value again clamps it to the new limits: with value 3 and a new minimum of
  // 5 it becomes 5 and the event fires. If it still fits, nothing fires.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  if (std::isfinite(v)) max_ = v;
  Set(value_, true);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  Set(value_, true);
}

void Slider::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadSelectableFields(r);
  r.Float("minValue", min_);
  r.Float("maxValue", max_);
  r.Bool("wholeNumbers", whole_);
  float v = value_;
  r.Float("value", v);
  // Clamped only after the limits and whole_ are read. This also runs without a "value" field, so
  // a range of 2..8 moves the default 0 to 2.
  value_ = Clamp(v);
  r.Bindings("onValueChanged", onValueChanged.bindings);
}

}  // namespace qv
