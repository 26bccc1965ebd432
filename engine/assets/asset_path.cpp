/*
 * Folds paths into keys that ignore ASCII case and slash direction, then compares and searches
 * with those keys. AssignPathKey does the folding, and equality, the directory search and the
 * extension look-up all reach it through PathKey.
 */
#include "engine/assets/asset_path.h"

#include <filesystem>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;

void AssignPathKey(std::string& out, std::string_view path) {
  out.assign(path);
  for (char& c : out) {
    // Only the bytes A to Z change, so the bytes of a non-ASCII name stay as they are and the key
    // keeps the length of the path.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
}

std::string PathKey(std::string_view path) {
  std::string out;
  AssignPathKey(out, path);
  return out;
}

bool PathEquals(std::string_view a, std::string_view b) {
  // Folding replaces byte for byte, so paths of different length cannot share a key; this skips
  // building two strings.
  if (a.size() != b.size()) return false;
  return PathKey(a) == PathKey(b);
}

std::optional<std::string> FindFileNoCase(const std::string& dir, std::string_view relPath) {
  std::error_code ec;
  fs::path current(dir);
  std::string rel(relPath);
  std::size_t start = 0;
  // Each pass takes one step and moves start past its slash; "a//b" gives "a", "" and "b", and the
  // empty one is skipped. The last step sets start to size + 1, which ends the loop.
  while (start <= rel.size()) {
    std::size_t slash = rel.find_first_of("/\\", start);
    if (slash == std::string::npos) slash = rel.size();
    std::string step = rel.substr(start, slash - start);
    start = slash + 1;
    if (step.empty() || step == ".") continue;
    if (step == "..") return std::nullopt;  // stays below dir
    fs::path exact = current / step;
    if (fs::exists(exact, ec)) {
      current = exact;
      continue;
    }
    std::string key = PathKey(step);
    bool found = false;
    // Listing order is unspecified, so when several names differ only in case, whichever comes
    // first is taken. A directory that cannot be read ends the loop through ec and counts as no
    // match.
    for (fs::directory_iterator it(current, ec), end; !ec && it != end; it.increment(ec)) {
      if (PathKey(it->path().filename().string()) == key) {
        current = it->path();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  // An empty relPath leaves current at dir itself, which ends here as nullopt, as does a path that
  // names a folder.
  if (!fs::is_regular_file(current, ec)) return std::nullopt;
  return current.string();
}

std::string PathExtension(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = leaf.rfind('.');
  // A leading dot alone starts a name, not an extension: ".cfg" gives an empty result, while
  // "a.tar.gz" gives ".gz".
  if (dot == std::string_view::npos || dot == 0) return {};
  return PathKey(leaf.substr(dot));
}

}  // namespace qv
