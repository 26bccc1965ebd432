#pragma once
// SHA-256 digests as lowercase hex.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

std::string Sha256Hex(std::string_view bytes);
// Reads the file in blocks; nullopt (and one warning) when it cannot be opened or read.
std::optional<std::string> Sha256FileHex(const std::string& path);

}  // namespace qv
