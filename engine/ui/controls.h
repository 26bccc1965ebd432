#pragma once
// Pressable controls: buttons, toggles (with groups) and sliders. Setting a value from code fires
// the change event only when the value really changes; the *WithoutNotify setters fire nothing.
//
// Template fields: every control {interactable}; Button {onClick, onPointerDown, onPointerUp}; Toggle {isOn,
// group (path of the object with the ToggleGroup), onValueChanged}; ToggleGroup {allowSwitchOff}; Slider
// {minValue, maxValue, wholeNumbers, value, onValueChanged}. Event fields are arrays of bound calls
// {"target": path, "method": name, "arg": value, "argType": "int"|"float", "component": type}; without
// "arg" the event's own value is passed ("arg": null calls without one).
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui/events.h"

namespace qv {

class FieldReader;
class ToggleGroup;

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Own flag and every enclosing canvas group.
  bool IsInteractable() const;
  // Empty when a press would reach the control, else why not. `pointer`: a press on the screen,
  // which a group that blocks no raycasts also stops.
  std::string BlockedReason(bool pointer = false) const;
  bool IsPressable(bool pointer = false) const { return BlockedReason(pointer).empty(); }

 protected:
  void LoadSelectableFields(const FieldReader& r);

 private:
  bool interactable_ = true;
};

class Button : public Selectable {
  QV_COMPONENT(Button)
 public:
  UiEvent<> onClick{this, "onClick"};
  UiEvent<> onPointerDown{this, "onPointerDown"};
  UiEvent<> onPointerUp{this, "onPointerUp"};
  // A press: reaches the bound calls and listeners only when the button is active, enabled and
  // interactable, and no enclosing group forbids it. Returns whether it was delivered.
  bool Click();
  // The pointer going down on the button (as Click, delivered only when pressable) and coming up
  // again. The up reaches a button that was pressed down whatever became of it since, as long as
  // it exists: a finger lifted from a button that hid meanwhile still lets go of it.
  bool PointerDown();
  void PointerUp();
  bool held() const { return held_; }
  void LoadFields(const Json& fields) override;

 private:
  bool held_ = false;
};

class Toggle : public Selectable {
  QV_COMPONENT(Toggle)
 public:
  static void Methods(MethodTable<Toggle>& m) { m.Add<&Toggle::SetIsOn>("SetIsOn"); }

  UiEvent<bool> onValueChanged{this, "onValueChanged"};
  bool isOn() const { return isOn_; }
  // In an active group without switch-off, the only toggle that is on stays on.
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* g);
  // A press: flips the toggle when it is pressable. Returns whether it was delivered.
  bool Tap();

  void LoadFields(const Json& fields) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  bool isOn_ = false;
  std::string groupPath_;
  mutable Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
  QV_COMPONENT(ToggleGroup)
 public:
  bool allowSwitchOff = false;

  // Toggles of the group that are active and enabled, in the order they were enabled.
  std::vector<Toggle*> toggles() const;
  std::vector<Toggle*> ActiveToggles() const;  // those that are on
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  // Turns every toggle off, switch-off or not.
  void SetAllTogglesOff(bool notify = true);

  void Start() override;
  void LoadFields(const Json& fields) override;

 private:
  friend class Toggle;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void TurnOthersOff(Toggle* on, bool notify);
  std::vector<Ref<Toggle>> toggles_;
};

class Slider : public Selectable {
  QV_COMPONENT(Slider)
 public:
  static void Methods(MethodTable<Slider>& m) { m.Add<&Slider::SetValue>("SetValue"); }

  UiEvent<float> onValueChanged{this, "onValueChanged"};
  float value() const { return value_; }
  // Clamped to the range and rounded for whole numbers.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Each keeps the value inside the new range (firing when that moves it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  void LoadFields(const Json& fields) override;

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  float value_ = 0, min_ = 0, max_ = 1;
  bool whole_ = false;
};

}  // namespace qv
