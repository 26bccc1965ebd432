// qv-pack <bundle sources> <bundle output folder> <resources output folder>
// Packs each sub-folder of the sources into one bundle file named like the folder and writes the
// bundle list AssetBundles.json. Runs at build time; a failure fails the build.
#include <cstdio>

#include "engine/assets/bundle_pack.h"
#include "engine/log.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: qv-pack <data/bundles> <bundles out> <Resources out>\n");
    return 2;
  }
  auto records = qv::PackAllBundles(argv[1], argv[2], argv[3]);
  if (!records) return 1;
  for (const auto& r : *records)
    std::printf("qv-pack: %s %lld bytes %s\n", r.AssetBundleName.c_str(), static_cast<long long>(r.FileSize),
                r.Hash.c_str());
  return 0;
}
