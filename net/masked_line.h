#pragma once
// Transcript lines of messages that carry a secret (an account id, a store receipt): the line as
// it went on the wire or arrived, with the value of every member `member` of its "data" object
// replaced by its masked form (see Transcript::Mask). Nothing else of the line changes.
#include <optional>
#include <string>
#include <string_view>

namespace qv::net {

// nullopt when the text cannot be read that way (a member name written with escapes, text that is
// no envelope); the caller then writes the masked message anew.
std::optional<std::string> MaskedLine(std::string_view line, std::string_view member);

}  // namespace qv::net
