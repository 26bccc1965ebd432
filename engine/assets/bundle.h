#pragma once
// Asset bundles: one file holding the assets of one data/bundles/<name> folder under their full
// names ("Assets/Data/<name>/<path>"). Look-up is case-insensitive. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/async.h"

namespace qv {

// An asynchronous load: done after the configured number of frames (Assets::SetAsyncLoadFrames);
// asset() is then the asset, or null for a name the bundle lacks (succeeded() false).
class AssetLoadRequest : public AsyncOperation {
 public:
  explicit AssetLoadRequest(std::string path) : path_(std::move(path)) {}
  const Asset& asset() const { return asset_; }
  const std::string& path() const { return path_; }
  // Loader side: stores the result and completes.
  void Finish(Asset asset) {
    asset_ = std::move(asset);
    Complete(asset_ != nullptr);
  }

 private:
  std::string path_;
  Asset asset_;
};
using AssetRequest = std::shared_ptr<AssetLoadRequest>;

class AssetBundle {
 public:
  struct Impl;

  // nullptr with one warning when the file is missing or damaged (bad magic, truncated, sizes or
  // offsets out of bounds, duplicate names).
  static std::unique_ptr<AssetBundle> Open(const std::string& filePath);
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const;
  const std::string& filePath() const;
  bool loaded() const;

  // Full names, in any letter case. An empty name or one ending in "/" is never contained.
  bool Contains(std::string_view path) const;
  // The asset, loaded once and cached; null when the bundle lacks it (or after Unload).
  Asset LoadAsset(std::string_view path);
  // Never null; completes after the configured frames. Unloading the bundle meanwhile completes it
  // with nothing.
  AssetRequest LoadAssetAsync(std::string_view path);
  // Every full name, in the stored order (sorted by look-up key), original letter case.
  std::vector<std::string> GetAllAssetNames() const;
  std::size_t assetCount() const;

  // Closes the file and forgets the index and the cache. Assets already handed out stay valid.
  void Unload();

  // Drops cached assets of every open bundle that nothing else holds; returns how many.
  static std::size_t UnloadUnusedAssets();
  // The asset of that full name from whichever open bundle has it (first opened first); null when none.
  static Asset LoadFromAnyOpen(std::string_view fullName);
  static std::vector<std::string> OpenBundleNames();

 private:
  explicit AssetBundle(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace qv
