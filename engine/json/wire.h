#pragma once
// The client's JSON text as it goes on the wire, and a parser for what comes back.
// Writing: compact, members in insertion order, an empty object or array written as null, strings
// escaped per the JSON standard (non-ASCII UTF-8 as is, invalid bytes as U+FFFD), integers exactly,
// doubles in general form with at most 15 significant digits and "." whatever the locale, a
// non-finite double as null (with a warning).
#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string WireWrite(const nlohmann::ordered_json& value);
void WireWriteAppend(const nlohmann::ordered_json& value, std::string& out);

// Nesting allowed in what comes over the wire.
inline constexpr int kMaxWireDepth = 64;
// Nesting allowed in what the client reads from files and stores (templates, scenes, built-in
// resources, records, settings): room for the deepest window a template may build (64 levels of
// objects) with its fields. Deeper text is refused before it is parsed, so nothing downstream
// (copies, template builds) recurses without bound.
inline constexpr int kMaxContentDepth = 256;

// The one JSON parser of the client. Never throws. nullopt for text that is not one JSON value, has
// invalid UTF-8 in a string, or nests objects and arrays deeper than maxDepth; `error`, when given,
// says which.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, int maxDepth = kMaxWireDepth,
                                                std::string* error = nullptr);

}  // namespace qv
