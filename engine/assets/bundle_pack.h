#pragma once
// Build-time packing of data/bundles/<name> folders into bundle files, and the bundle list.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One record of the bundle list "AssetBundles".
struct AssetBundleInfo {
  std::string AssetBundleName;
  std::string Hash;  // SHA-256 of the bundle file, lower-case hex
  std::int64_t FileSize = 0;
};

// Every regular file below `folder` (hidden ones skipped) becomes the entry
// "Assets/Data/<bundleName>/<asset path>" (see asset.h for the file rule). JSON content must parse;
// two files with the same look-up key are refused. Written to a temporary file, then renamed.
// false with one warning on failure. The output is byte-for-byte the same for the same input.
// A file made at build time, packed as if it stood at `path` (relative, '/'-separated) below its
// bundle's folder; a file of the folder with the same look-up key wins over it.
struct GeneratedFile {
  std::string path;
  std::string bytes;
};
bool PackBundle(const std::string& folder, const std::string& bundleName, const std::string& outFile,
                const std::vector<GeneratedFile>& generated = {});

// Packs every sub-folder of `bundlesDir` into `outDir/<name>` (the file is named like the bundle),
// with the generated files given for that bundle name, and writes `resourcesDir/AssetBundles.json`;
// the records, sorted by name, on success.
std::optional<std::vector<AssetBundleInfo>> PackAllBundles(
    const std::string& bundlesDir, const std::string& outDir, const std::string& resourcesDir,
    const std::map<std::string, std::vector<GeneratedFile>>& generated = {});

// {"Bundles": [{"AssetBundleName", "Hash", "FileSize"}...]} with the records sorted by name.
std::string BundleListJson(std::vector<AssetBundleInfo> records);

}  // namespace qv
