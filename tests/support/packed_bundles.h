#pragma once
// A shipped bundle of data/bundles, packed once per test binary; the file's path, empty when it
// did not pack.
#include <map>
#include <string>

#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "support/temp_dir.h"

namespace testsupport {

inline const std::string& PackedShipped(const std::string& name) {
  static TempDir dir;
  static std::map<std::string, std::string> files;
  auto it = files.find(name);
  if (it == files.end()) {
    const std::string out = (dir / name).string();
    const bool ok = qv::PackBundle(qv::build_paths::DataDir() + "/bundles/" + name, name, out);
    it = files.emplace(name, ok ? out : std::string()).first;
  }
  return it->second;
}

}  // namespace testsupport
