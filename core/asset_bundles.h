#pragma once
// The bundle list "AssetBundles": one record per downloadable asset bundle, written by the packer
// into the built-in resources and compared by the content update with what the device holds.
// The registry of loaded bundles and the loading helpers are static operations of Global.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

struct AssetBundleInfo {
  std::string AssetBundleName;  // also the file name in the content folder and on the device
  std::string Hash;             // version of the bundle file
  std::int64_t FileSize = 0;    // bytes, summed for the download progress

  // Ascending text order of the names; any record is greater than an absent one (nullptr).
  int CompareTo(const AssetBundleInfo* other) const;
};

struct AssetBundleInfoes {
  // The records sorted ascending by name; absent when the list has no "Bundles" array.
  std::optional<std::vector<AssetBundleInfo>> Bundles;

  // The record of that name by binary search; nullptr when there is none (or no array). The
  // pointer stays valid while this list is unchanged.
  const AssetBundleInfo* Item(std::string_view name) const;

  // The built-in resource "AssetBundles". A missing or unreadable list gives one warning and a
  // list without records.
  static AssetBundleInfoes Load();
  // {"Bundles": [{"AssetBundleName", "Hash", "FileSize"}...]}. A member of the wrong type keeps its
  // default and a record that is not an object is left out, one warning each; names out of
  // ascending order (or repeated) would make the search miss, so such a list is refused as a whole
  // with one warning.
  static AssetBundleInfoes FromJson(const qv::Json& list);

  static constexpr std::string_view kResourcePath = "AssetBundles";
  static constexpr std::size_t kMaxBundles = 256;
};
