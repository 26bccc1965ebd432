/*
 * Keeps the values of drop-downs and input fields and shows them in Text components found by path
 * from the control. Changes from code pass through Set, which corrects the value, stops when
 * nothing changed, updates the shown text and then fires the event if asked. Choose and Type take
 * a player's input and first check that the control can be used. LoadFields only stores values;
 * Awake shows them.
 */
#include "engine/ui/text_controls.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/utf.h"
#include "engine/ui/fields.h"
#include "engine/ui/graphics.h"

namespace qv {
namespace {

Text* TextAt(const Component* from, const std::string& path) {
  if (path.empty()) return nullptr;
  Object* o = from->object()->FindRelative(path);
  return o ? o->GetComponent<Text>() : nullptr;
}

}  // namespace

// ---- Dropdown ----------------------------------------------------------------------------

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  std::vector<Option> opts;
  opts.reserve(texts.size());
  for (const auto& t : texts) opts.push_back({t, {}});
  AddOptions(opts);
}

void Dropdown::AddOptions(const std::vector<Option>& options) {
  for (const Option& o : options) {
    // The cap counts the options already there: with 998 present, a list of five adds two, logs
    // once and stops.
    if (options_.size() >= kMaxOptions) {
      Log::Warning("Dropdown on " + object()->Path() + ": more than " + std::to_string(kMaxOptions) +
                   " options; the rest was dropped");
      break;
    }
    options_.push_back(o);
  }
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  if (options_.empty()) return;
  // Clamped before the comparison, so with three options and value 2, setting 9 gives 2 again and
  // fires nothing.
  v = std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  if (v == value_) return;
  value_ = v;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(v);
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText();
  if (!caption) return;
  // With no options, value_ is 0 and still out of range, so the caption is emptied.
  const bool in = value_ >= 0 && static_cast<std::size_t>(value_) < options_.size();
  caption->SetText(in ? options_[static_cast<std::size_t>(value_)].text : std::string());
}

Text* Dropdown::captionText() const {
  return TextAt(this, captionPath_);
}

bool Dropdown::Choose(int index) {
  if (!IsPressable()) return false;
  SetValue(index);
  return true;
}

void Dropdown::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadSelectableFields(r);
  r.String("captionText", captionPath_);
  if (const Json* m = r.Member("options"); m && m->is_array()) {
    options_.clear();
    for (const Json& e : *m) {
      if (options_.size() >= kMaxOptions) {
        r.Warn("options", "has more than " + std::to_string(kMaxOptions) + " entries; the rest was dropped");
        break;
      }
      if (auto s = AsString(e)) {
        options_.push_back({std::move(*s), {}});
      } else if (e.is_object()) {
        options_.push_back({GetString(e, "text").value_or(""), GetString(e, "image").value_or("")});
      } else {
        r.WrongType("options", "an array of texts or {text, image}");
      }
    }
  } else if (m) {
    r.WrongType("options", "an array");
  }
  // Read after the options, because the clamp needs the new list's size.
  int v = value_;
  if (r.Int("value", v))
    value_ = options_.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options_.size()) - 1);
  r.Bindings("onValueChanged", onValueChanged.bindings);
}

// ---- InputField --------------------------------------------------------------------------

std::string InputField::Filter(const std::string& in) const {
  std::string s = Utf8Sanitize(in);
  std::erase(s, '\0');
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::string out;
  switch (type_) {
    case ContentType::IntegerNumber:
    case ContentType::DecimalNumber: {
      // A minus sign counts only in front and a decimal point only once: "1-2.3.4" becomes "12.34"
      // as a DecimalNumber, and "-1.5" becomes "-15" as an IntegerNumber.
      bool dot = false;
      for (char c : s) {
        if (c == '.' && type_ == ContentType::DecimalNumber && !dot) {
          dot = true;
          out.push_back(c);
        } else if (digit(c) || (c == '-' && out.empty())) {
          out.push_back(c);
        }
      }
      break;
    }
    case ContentType::Alphanumeric:
      // ASCII letters and digits only; every byte of a multi-byte character is above 0x7F.
      for (char c : s)
        if (digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) out.push_back(c);
      break;
    default:
      out = std::move(s);
  }
  // The limit is applied last, so characters the type drops do not use it up: "a123" with a limit
  // of 2 becomes "12" as an IntegerNumber.
  return limit_ > 0 ? Utf16Left(out, static_cast<std::size_t>(limit_)) : out;
}

void InputField::Set(const std::string& text, bool notify) {
  // The argument may be text_ itself, as when SetCharacterLimit calls, so the result is built
  // apart before text_ is replaced.
  std::string t = Filter(text);
  if (t == text_) return;
  text_ = std::move(t);
  UpdateDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int units) {
  limit_ = std::max(0, units);
  Set(text_, true);
}

void InputField::SetContentType(ContentType t) {
  type_ = t;
  Set(text_, true);
  // Set returns early when the text stays the same, yet a switch to or from Password changes how
  // it is shown.
  UpdateDisplay();
}

void InputField::EndEdit(bool submit) {
  onEndEdit.Invoke(text_);
  if (submit) onSubmit.Invoke(text_);
}

bool InputField::Type(const std::string& text) {
  if (!IsPressable() || readOnly) return false;
  // Entering the same text again fires no onValueChanged, but the edit still ends with onEndEdit
  // and onSubmit.
  SetText(text);
  EndEdit(true);
  return true;
}

Text* InputField::textComponent() const {
  return TextAt(this, textPath_);
}
Text* InputField::placeholder() const {
  return TextAt(this, placeholderPath_);
}

void InputField::UpdateDisplay() {
  if (Text* t = textComponent()) {
    if (type_ == ContentType::Password) {
      t->SetText(std::string(Utf8Length(text_), '*'));
    } else {
      t->SetText(text_);
    }
  }
  if (Text* p = placeholder()) p->SetEnabled(text_.empty());
}

void InputField::LoadFields(const Json& fields) {
  FieldReader r(fields, this);
  LoadSelectableFields(r);
  r.Bool("readOnly", readOnly);
  r.String("textComponent", textPath_);
  r.String("placeholder", placeholderPath_);
  // The limit and the type are read before the text, since Filter uses both.
  if (int l = limit_; r.Int("characterLimit", l)) limit_ = std::max(0, l);
  int t = static_cast<int>(type_);
  if (r.Enum("contentType", {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Password"}, t))
    type_ = static_cast<ContentType>(t);
  if (std::string s; r.String("text", s)) text_ = Filter(s);
  r.Bindings("onValueChanged", onValueChanged.bindings);
  r.Bindings("onEndEdit", onEndEdit.bindings);
  r.Bindings("onSubmit", onSubmit.bindings);
}

}  // namespace qv
