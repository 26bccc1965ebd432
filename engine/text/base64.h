#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648 section 4).
#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string Base64Encode(std::string_view bytes);
// nullopt for anything that is not padded Base64: a length that is not a multiple of 4,
// a character outside the alphabet (whitespace included), or "=" anywhere but the last two places.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace qv
