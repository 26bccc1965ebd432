#pragma once
// Controls that hold text: drop-downs (options with a caption child) and input fields.
//
// Template fields: Dropdown {options [text or {"text", "image"}], value, captionText (path, default
// "Label"), interactable, onValueChanged}; InputField {text, characterLimit, contentType
// "Standard"|"IntegerNumber"|"DecimalNumber"|"Alphanumeric"|"Password", readOnly, textComponent
// (path, default "Text"), placeholder (path, default "Placeholder"), interactable, onValueChanged,
// onEndEdit, onSubmit}.
#include <string>
#include <vector>

#include "engine/ui/controls.h"

namespace qv {

class Text;

class Dropdown : public Selectable {
  QV_COMPONENT(Dropdown)
 public:
  static void Methods(MethodTable<Dropdown>& m) { m.Add<&Dropdown::SetValue>("SetValue"); }
  static constexpr std::size_t kMaxOptions = 1000;

  struct Option {
    std::string text;
    std::string image;
  };
  UiEvent<int> onValueChanged{this, "onValueChanged"};

  const std::vector<Option>& options() const { return options_; }
  void AddOptions(const std::vector<std::string>& texts);
  void AddOptions(const std::vector<Option>& options);
  void ClearOptions();  // value back to 0, without an event
  int value() const { return value_; }
  // Clamped to the options; with no options nothing changes.
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Writes the chosen option's text into the caption.
  void RefreshShownValue();
  Text* captionText() const;
  // A player's pick from the open list: only when pressable.
  bool Choose(int index);

  void LoadFields(const Json& fields) override;
  void Awake() override { RefreshShownValue(); }

 private:
  void Set(int v, bool notify);
  std::vector<Option> options_;
  int value_ = 0;
  std::string captionPath_ = "Label";
};

class InputField : public Selectable {
  QV_COMPONENT(InputField)
 public:
  static void Methods(MethodTable<InputField>& m) { m.Add<&InputField::SetText>("SetText"); }
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Password };

  UiEvent<std::string> onValueChanged{this, "onValueChanged"};
  UiEvent<std::string> onEndEdit{this, "onEndEdit"};
  UiEvent<std::string> onSubmit{this, "onSubmit"};

  const std::string& text() const { return text_; }
  // Filtered by the content type and cut to the limit; fires onValueChanged when the text changed.
  void SetText(const std::string& text) { Set(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Set(text, false); }
  // In UTF-16 code units, as the game counts string lengths; 0: no limit. A character above
  // U+FFFF that would not fit whole is left out.
  int characterLimit() const { return limit_; }
  void SetCharacterLimit(int units);
  ContentType contentType() const { return type_; }
  void SetContentType(ContentType t);
  bool readOnly = false;

  // The end of an edit: onEndEdit, then onSubmit when `submit`.
  void EndEdit(bool submit = true);
  // A player's entry: when pressable and not read-only, sets the text and ends the edit.
  bool Type(const std::string& text);

  Text* textComponent() const;
  Text* placeholder() const;

  void LoadFields(const Json& fields) override;
  void Awake() override { UpdateDisplay(); }

 private:
  std::string Filter(const std::string& text) const;
  void Set(const std::string& text, bool notify);
  void UpdateDisplay();
  std::string text_;
  int limit_ = 0;
  ContentType type_ = ContentType::Standard;
  std::string textPath_ = "Text";
  std::string placeholderPath_ = "Placeholder";
};

}  // namespace qv
