#pragma once
// Where this build keeps its data: the source data/ folder, the packed bundles and the built-in
// resources the build writes (the bundle list). Set by CMake (tools/CMakeLists.txt).
#include <string>
#include <vector>

#ifndef QV_DATA_DIR
#define QV_DATA_DIR "data"
#endif
#ifndef QV_BUILD_BUNDLES_DIR
#define QV_BUILD_BUNDLES_DIR "bundles"
#endif
#ifndef QV_BUILD_RESOURCES_DIR
#define QV_BUILD_RESOURCES_DIR "Resources"
#endif

namespace qv::build_paths {

inline std::string DataDir() {
  return QV_DATA_DIR;
}
inline std::string BundlesDir() {
  return QV_BUILD_BUNDLES_DIR;
}
inline std::string BuiltResourcesDir() {
  return QV_BUILD_RESOURCES_DIR;
}
// The roots for Resources::SetRoots: shipped files first, then what the build wrote.
inline std::vector<std::string> ResourceRoots() {
  return {DataDir() + "/Resources", BuiltResourcesDir()};
}

}  // namespace qv::build_paths
