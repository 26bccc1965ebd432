#pragma once
// The reader behind ParseJson: JSON text straight into a document, as the library's own parser
// builds it (the same values, number kinds, member order and repeated names, a leading byte order
// mark skipped, a NUL where a token would start taken as the end, the same texts refused), without
// its per-character bookkeeping. Containers nested deeper than maxDepth are refused too.
#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace qv::json_text {

// False, with `out` unspecified, when the text is not one JSON value within maxDepth.
bool Read(std::string_view text, int maxDepth, nlohmann::ordered_json& out);

}  // namespace qv::json_text
