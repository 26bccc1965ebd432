/*
 * Opens packed asset files, checks the whole index up front and reads the bytes of an asset only
 * when it is first asked for. The state of a bundle sits in a shared Impl: the AssetBundle holds
 * it strongly, while the list of open bundles and pending asynchronous loads hold it weakly. A
 * look-up turns the path into a key, finds the entry and returns the kept asset or reads it from
 * the file. Unloading empties the Impl, so later look-ups through any of these routes find
 * nothing.
 */
#include "engine/assets/bundle.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle_format.h"
#include "engine/log.h"

namespace qv {
namespace bf = bundle_format;

struct AssetBundle::Impl {
  struct Entry {
    std::string name;  // original case
    std::string extension;
    AssetKind kind = AssetKind::Bytes;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
  };

  std::string path;
  std::string name;
  std::ifstream file;
  std::uint64_t dataStart = 0;
  // entries, byKey and loaded belong together: byKey stores positions in entries, and loaded has
  // one slot per entry. Reordering or erasing in one of them alone would hand out the wrong asset.
  std::vector<Entry> entries;
  std::unordered_map<std::string, std::size_t> byKey;
  std::vector<Asset> loaded;  // by entry: what Load made of it, kept until unloaded
  bool open = false;

  // A folder's path names no asset.
  static bool Nameable(std::string_view assetPath) {
    return !assetPath.empty() && assetPath.back() != '/' && assetPath.back() != '\\';
  }
  // The key written into a kept buffer, one per thread.
  static const std::string& KeyOf(std::string_view assetPath) {
    // The returned reference is overwritten by the next KeyOf call on the same thread, so use it
    // up before asking for another key.
    thread_local std::string key;
    AssignPathKey(key, assetPath);
    return key;
  }
  // The result points into entries and is valid only until Close clears them.
  const Entry* FindKey(const std::string& key) const {
    if (!open) return nullptr;
    auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : &entries[it->second];
  }
  const Entry* Find(std::string_view assetPath) const {
    return Nameable(assetPath) ? FindKey(KeyOf(assetPath)) : nullptr;
  }

  Asset Load(std::string_view assetPath) {
    const Entry* e = Find(assetPath);
    if (!e) {
      Log::Debug("asset bundle '" + name + "' has no asset '" + std::string(assetPath) + "'");
      return nullptr;
    }
    return Load(*e);
  }

  // e: one of entries (the index keeps one entry per key, so an entry stands for its key).
  Asset Load(const Entry& e) {
    // The position comes from the address of e, so e has to be the element inside entries; a copy
    // would give a meaningless index.
    const auto i = static_cast<std::size_t>(&e - entries.data());
    if (loaded[i]) return loaded[i];
    std::string bytes(static_cast<std::size_t>(e.size), '\0');
    // A failed read leaves the stream in an error state in which seekg does nothing; clearing it
    // lets one bad read not block the loads after it.
    file.clear();
    file.seekg(static_cast<std::streamoff>(dataStart + e.offset));
    if (e.size > 0) {
      file.read(bytes.data(), static_cast<std::streamsize>(e.size));
      // Nothing is stored in loaded on failure, so the next request for this entry tries the file
      // again.
      if (!file || static_cast<std::uint64_t>(file.gcount()) != e.size) {
        Log::Warning("asset bundle '" + name + "': cannot read '" + e.name + "' from " + path);
        return nullptr;
      }
    }
    Asset a = MakeAsset(e.name, e.extension, e.kind, std::move(bytes));
    if (a && i < loaded.size()) loaded[i] = a;
    return a;
  }

  // path and name stay readable after closing, while the asset count drops to zero. Assets already
  // handed out live on through their holders; only the references kept here are dropped.
  void Close() {
    open = false;
    if (file.is_open()) file.close();
    entries.clear();
    byKey.clear();
    loaded.clear();
  }
};

namespace {

// Bundles opened and not yet unloaded, in opening order (main thread only).
std::vector<std::weak_ptr<AssetBundle::Impl>>& OpenList() {
  static std::vector<std::weak_ptr<AssetBundle::Impl>> list;
  return list;
}

void PruneOpenList() {
  // Drops bundles whose Impl is gone as well as those closed while something still holds the Impl.
  std::erase_if(OpenList(), [](const std::weak_ptr<AssetBundle::Impl>& w) {
    auto p = w.lock();
    return !p || !p->open;
  });
}

// Sequential reads over the file with every size checked against what is left.
class Reader {
 public:
  Reader(std::ifstream& in, std::uint64_t fileSize) : in_(in), left_(fileSize) {}
  std::uint64_t left() const { return left_; }
  bool Bytes(void* out, std::uint64_t n) {
    if (n > left_) return false;
    if (n == 0) return true;
    in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    if (!in_ || static_cast<std::uint64_t>(in_.gcount()) != n) return false;
    left_ -= n;
    return true;
  }
  template <class T>
  bool Uint(T* out) {
    unsigned char b[sizeof(T)];
    if (!Bytes(b, sizeof(T))) return false;
    T v = 0;
    // Builds the value from the last byte down, so the file is little-endian whatever the host:
    // bytes 34 12 (hex) give 0x12, then 0x1234.
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<T>((v << 8) | b[i]);
    *out = v;
    return true;
  }
  bool String(std::string* out, std::uint64_t n) {
    // Checked before the string is sized, so a corrupt length cannot cause an allocation larger
    // than the rest of the file.
    if (n > left_) return false;
    out->assign(static_cast<std::size_t>(n), '\0');
    return Bytes(out->data(), n);
  }

 private:
  std::ifstream& in_;
  std::uint64_t left_;
};

// Reads header and index; an empty string on success, else what is wrong.
std::string ReadIndex(AssetBundle::Impl& b) {
  b.file.seekg(0, std::ios::end);
  std::streamoff end = b.file.tellg();
  // tellg gives -1 on failure, which would turn into a huge size once made unsigned.
  if (end < 0) return "cannot read the file size";
  b.file.seekg(0);
  const auto fileSize = static_cast<std::uint64_t>(end);
  Reader r(b.file, fileSize);

  char magic[8];
  if (!r.Bytes(magic, sizeof magic)) return "truncated header";
  if (std::memcmp(magic, bf::kMagic, sizeof magic) != 0) return "not a bundle file (bad magic)";
  std::uint32_t version = 0, nameLen = 0, count = 0;
  if (!r.Uint(&version)) return "truncated header";
  if (version != bf::kVersion) return "unsupported version " + std::to_string(version);
  if (!r.Uint(&nameLen)) return "truncated header";
  if (nameLen == 0 || nameLen > bf::kMaxNameBytes) return "bad name length";
  if (!r.String(&b.name, nameLen)) return "truncated header";
  std::uint64_t dataSize = 0;
  if (!r.Uint(&count) || !r.Uint(&dataSize)) return "truncated header";
  if (count > bf::kMaxEntries) return "entry count " + std::to_string(count) + " out of bounds";
  // The count is widened before multiplying so the product cannot wrap in 32 bits. Passing this
  // test also bounds the reserve below by what the file can really hold.
  if (static_cast<std::uint64_t>(count) * bf::kEntryFixedBytes > r.left())
    return "index larger than the file";
  if (dataSize > r.left()) return "truncated data";

  b.entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    AssetBundle::Impl::Entry e;
    std::uint16_t pathLen = 0;
    std::uint8_t kind = 0;
    if (!r.Uint(&pathLen)) return "truncated index";
    if (pathLen == 0 || pathLen > bf::kMaxPathBytes) return "bad path length in entry " + std::to_string(i);
    if (!r.String(&e.name, pathLen) || !r.Uint(&kind) || !r.Uint(&e.offset) || !r.Uint(&e.size))
      return "truncated index";
    if (!IsValidAssetKind(kind)) return "bad kind in entry " + std::to_string(i);
    e.kind = static_cast<AssetKind>(kind);
    e.extension = PathExtension(e.name);
    b.entries.push_back(std::move(e));
  }
  // The earlier test only showed that the data could fit. With the index consumed, what is left
  // must be exactly the data, or the computed dataStart would not be where the index ends.
  if (r.left() != dataSize) return r.left() < dataSize ? "truncated data" : "trailing bytes after the data";
  // Entry offsets count from here: in a file of 1000 bytes with 600 bytes of data, offset 0 is
  // file position 400.
  b.dataStart = fileSize - dataSize;
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const auto& e = b.entries[i];
    // Subtracting instead of adding offset and size avoids overflow, and the first test keeps the
    // difference from wrapping. With 100 bytes of data, offset 90 and size 20 fail because 20 >
    // 10.
    if (e.offset > dataSize || e.size > dataSize - e.offset) return "entry '" + e.name + "' out of bounds";
    // Names that differ only in case or slash direction share a key and are refused as duplicates,
    // so each entry can be reached by its own name.
    if (!b.byKey.emplace(PathKey(e.name), i).second) return "duplicate entry '" + e.name + "'";
  }
  b.loaded.resize(b.entries.size());
  return {};
}

}  // namespace

AssetBundle::AssetBundle(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
AssetBundle::~AssetBundle() {
  Unload();
}

std::unique_ptr<AssetBundle> AssetBundle::Open(const std::string& filePath) {
  auto impl = std::make_shared<Impl>();
  impl->path = filePath;
  impl->file.open(filePath, std::ios::binary);
  if (!impl->file.is_open()) {
    Log::Warning("asset bundle " + filePath + ": cannot open the file");
    return nullptr;
  }
  std::string error = ReadIndex(*impl);
  if (!error.empty()) {
    Log::Warning("asset bundle " + filePath + ": " + error);
    return nullptr;
  }
  // Set only once the index has passed every check; a bundle that fails earlier never enters the
  // open list.
  impl->open = true;
  PruneOpenList();
  OpenList().push_back(impl);
  return std::unique_ptr<AssetBundle>(new AssetBundle(std::move(impl)));
}

const std::string& AssetBundle::name() const {
  return impl_->name;
}
const std::string& AssetBundle::filePath() const {
  return impl_->path;
}
bool AssetBundle::loaded() const {
  return impl_->open;
}
bool AssetBundle::Contains(std::string_view path) const {
  return impl_->Find(path) != nullptr;
}
Asset AssetBundle::LoadAsset(std::string_view path) {
  return impl_->Load(path);
}
std::size_t AssetBundle::assetCount() const {
  return impl_->entries.size();
}

AssetRequest AssetBundle::LoadAssetAsync(std::string_view path) {
  auto req = std::make_shared<AssetLoadRequest>(std::string(path));
  // A weak reference lets the bundle go away while the request is pending. The request then
  // finishes with null, as it does when the bundle was unloaded but still exists, since look-ups
  // fail once open is false.
  std::weak_ptr<Impl> weak = impl_;
  // The produce function runs in a later frame, when the caller's view may no longer be valid, so
  // it keeps its own copy.
  std::string p(path);
  Assets::CompleteAfterFrames(req, [weak, p]() -> Asset {
    auto impl = weak.lock();
    return impl ? impl->Load(p) : nullptr;
  });
  return req;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> out;
  out.reserve(impl_->entries.size());
  for (const auto& e : impl_->entries) out.push_back(e.name);
  return out;
}

void AssetBundle::Unload() {
  // Makes a second call harmless, which the destructor relies on after an explicit Unload.
  if (!impl_ || !impl_->open) return;
  impl_->Close();
  PruneOpenList();
}

std::size_t AssetBundle::UnloadUnusedAssets() {
  std::size_t released = 0;
  for (auto& w : OpenList()) {
    auto b = w.lock();
    if (!b) continue;
    for (Asset& a : b->loaded) {
      // A count of 1 means only the slot in loaded still holds the asset. Its entry stays in the
      // index, so a later request reads it from the file again.
      if (a && a.use_count() == 1) {
        a.reset();
        ++released;
      }
    }
  }
  return released;
}

Asset AssetBundle::LoadFromAnyOpen(std::string_view fullName) {
  if (!Impl::Nameable(fullName)) return nullptr;
  const std::string& key = Impl::KeyOf(fullName);  // one key for every bundle asked
  for (auto& w : OpenList()) {
    auto b = w.lock();
    // The bundle opened first wins when several hold the key. If reading its entry fails the
    // result is null; later bundles are not tried.
    if (const Impl::Entry* e = b ? b->FindKey(key) : nullptr) return b->Load(*e);
  }
  return nullptr;
}

std::vector<std::string> AssetBundle::OpenBundleNames() {
  std::vector<std::string> out;
  for (auto& w : OpenList())
    if (auto b = w.lock(); b && b->open) out.push_back(b->name);
  return out;
}

}  // namespace qv
