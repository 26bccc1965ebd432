#pragma once
// JSON text whose member "deep" nests arrays `depth` levels: deep enough to overflow the stack of
// any recursive walk unless the reader refuses it first.
#include <string>
#include <string_view>

namespace testsupport {

inline constexpr int kHostileDepth = 100000;

// `{<head>"deep": [[[...]]]}`; head is inserted as is ("\"name\": \"W\", " for example).
inline std::string DeepMember(std::string_view head = {}, int depth = kHostileDepth) {
  std::string text = "{";
  text += head;
  text += "\"deep\": ";
  text.append(static_cast<std::size_t>(depth), '[');
  text.append(static_cast<std::size_t>(depth), ']');
  text += "}";
  return text;
}

}  // namespace testsupport
