#pragma once
// Asset, resource and scene paths compare case-insensitively (ASCII letters only) with '/' as
// the separator; every look-up in engine/assets goes through PathKey.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Look-up key of a path: ASCII lower case, '\\' turned into '/'.
std::string PathKey(std::string_view path);
// The same key written into `out`, whose storage is reused: for look-ups made again and again.
void AssignPathKey(std::string& out, std::string_view path);
bool PathEquals(std::string_view a, std::string_view b);

// The file `relPath` ('/'-separated) below `dir`, each step matched case-insensitively (an exact
// match wins). nullopt when there is none.
std::optional<std::string> FindFileNoCase(const std::string& dir, std::string_view relPath);

// The extension of the last path step, lower case with its dot (".png"); empty when none.
std::string PathExtension(std::string_view path);

}  // namespace qv
