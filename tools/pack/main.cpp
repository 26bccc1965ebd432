// qv-pack <bundle sources> <bundle output folder> <resources output folder> [<item table>]
// Packs each sub-folder of the sources into one bundle file named like the folder and writes the
// bundle list AssetBundles.json; with the item table, the "ui" bundle also gets a stand-in picture
// for every item icon the table names. Runs at build time; a failure fails the build.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/bundle_pack.h"
#include "engine/log.h"
#include "tools/pack/item_icons.h"

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: qv-pack <data/bundles> <bundles out> <Resources out> [<item table>]\n");
    return 2;
  }
  std::map<std::string, std::vector<qv::GeneratedFile>> generated;
  if (argc == 5) {
    auto icons = qv::pack::ItemIconPictures(argv[4]);
    if (!icons) return 1;
    generated["ui"] = std::move(*icons);
  }
  auto records = qv::PackAllBundles(argv[1], argv[2], argv[3], generated);
  if (!records) return 1;
  for (const auto& r : *records)
    std::printf("qv-pack: %s %lld bytes %s\n", r.AssetBundleName.c_str(), static_cast<long long>(r.FileSize),
                r.Hash.c_str());
  return 0;
}
