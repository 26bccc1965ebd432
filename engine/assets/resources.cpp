/*
 * Finds files under a list of root folders by a path without extension and turns them into cached
 * assets. ListFiles fills an index from the roots in order; SetRoots and Refresh drop the cache
 * and rebuild the index, while a look-up builds it if no listing has happened yet. Load tries the
 * cache, then the index, then reads the file and passes its bytes to MakeAsset. Index, cache and
 * roots live in one static State without a lock.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/bundle.h"
#include "engine/log.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFiles = 200000;
constexpr std::uintmax_t kMaxFileBytes = 256ull << 20;

struct FileEntry {
  std::string file;
  std::string extension;
  AssetKind kind;
};

struct State {
  std::vector<std::string> roots;
  std::unordered_map<std::string, FileEntry> files;  // key: PathKey of the path without extension
  std::unordered_map<std::string, Asset> cache;
  // Tells "not listed yet" from "listed and empty", so that empty roots are not scanned again on
  // each miss.
  bool listed = false;
};

State& S() {
  static State s;
  return s;
}

// Cuts by length alone and does not compare the ending: an `ext` of ".png" takes the last 4
// characters off.
std::string WithoutExtension(const std::string& assetPath, const std::string& ext) {
  if (ext.empty() || assetPath.size() < ext.size()) return assetPath;
  return assetPath.substr(0, assetPath.size() - ext.size());
}

void ListFiles() {
  State& s = S();
  s.files.clear();
  s.listed = true;
  for (const auto& root : s.roots) {
    std::error_code ec;
    // A root that does not exist is passed over silently; Refresh picks it up once it has been
    // created.
    if (!fs::is_directory(root, ec)) continue;
    std::vector<fs::path> rels;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      fs::path rel = it->path().lexically_relative(root);
      std::string leaf = rel.filename().string();
      if (leaf.empty() || leaf.front() == '.') continue;
      rels.push_back(std::move(rel));
      if (rels.size() > kMaxFiles) {
        Log::Warning("resources: more than " + std::to_string(kMaxFiles) + " files under " + root);
        break;
      }
    }
    // Directory order is unspecified; sorting makes "the first is used" pick the same file on
    // every run.
    std::sort(rels.begin(), rels.end());
    // Separates a clash inside one root, which warns, from a path an earlier root already holds,
    // which is ordinary precedence and stays silent.
    std::unordered_map<std::string, std::string> fromThisRoot;
    for (const auto& rel : rels) {
      std::string relText = rel.generic_string();
      AssetFileInfo info = ClassifyAssetFile(relText);
      std::string key = PathKey(WithoutExtension(info.assetPath, info.extension));
      if (auto [pos, fresh] = fromThisRoot.emplace(key, relText); !fresh) {
        Log::Warning("resources: '" + relText + "' and '" + pos->second + "' under " + root +
                     " have the same path; the first is used");
        continue;
      }
      // emplace leaves an existing key alone; this is what lets the earlier root win.
      s.files.emplace(key, FileEntry{(fs::path(root) / rel).string(), info.extension, info.kind});
    }
  }
}

std::string ResourceKey(std::string_view path) {
  while (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
  return PathKey(path);
}

// The pointer leads into the index and dies with the next ListFiles or Reset.
const FileEntry* FindEntry(const std::string& key) {
  State& s = S();
  if (!s.listed) ListFiles();
  auto it = s.files.find(key);
  return it == s.files.end() ? nullptr : &it->second;
}

}  // namespace

// The cache is cleared because the same path may now lead to another file. Assets already handed
// out live on through their own references.
void Resources::SetRoots(std::vector<std::string> roots) {
  S().roots = std::move(roots);
  S().cache.clear();
  ListFiles();
}

const std::vector<std::string>& Resources::roots() {
  return S().roots;
}

void Resources::Refresh() {
  S().cache.clear();
  ListFiles();
}

bool Resources::Exists(std::string_view path) {
  return FindEntry(ResourceKey(path)) != nullptr;
}

Asset Resources::Load(std::string_view path) {
  std::string key = ResourceKey(path);
  State& s = S();
  // A hit never looks at the disk, so a changed file is noticed only after Refresh or once its
  // asset has left the cache.
  if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
  const FileEntry* e = FindEntry(key);
  if (!e) {
    Log::Debug("resources: no resource '" + std::string(path) + "'");
    return nullptr;
  }
  std::error_code ec;
  auto size = fs::file_size(e->file, ec);
  if (ec || size > kMaxFileBytes) {
    Log::Warning("resources: cannot read " + e->file);
    return nullptr;
  }
  std::ifstream in(e->file, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0) in.read(bytes.data(), static_cast<std::streamsize>(size));
  // Also catches a file that could not be opened, even an empty one, for which no read is tried.
  if (!in || static_cast<std::uintmax_t>(in.gcount()) != size) {
    Log::Warning("resources: cannot read " + e->file);
    return nullptr;
  }
  Asset a = MakeAsset(std::string(path), e->extension, e->kind, std::move(bytes));
  // Failures are not cached, so the next Load tries again. Later callers using other letter case
  // share the asset made for the first spelling.
  if (a) s.cache.emplace(std::move(key), a);
  return a;
}

Object* Resources::Instantiate(std::string_view path, Object* parent, std::string name) {
  Asset a = Load(path);
  if (!a) {
    Log::Warning("resources: no template '" + std::string(path) + "'");
    return nullptr;
  }
  return Assets::Instantiate(a, parent, std::move(name));
}

std::size_t Resources::UnloadUnused() {
  // A count of 1 means that the cache holds the last reference.
  std::size_t released = std::erase_if(S().cache, [](const auto& kv) { return kv.second.use_count() == 1; });
  return released + AssetBundle::UnloadUnusedAssets();
}

void Resources::Reset() {
  State& s = S();
  s.roots.clear();
  s.files.clear();
  s.cache.clear();
  s.listed = false;
}

}  // namespace qv
