/*
 * Packs a folder of asset files, plus files generated at build time, into one bundle file, and
 * repeats this per sub-folder to produce the bundle list. PackBundle gathers all entries in
 * memory, sorts them by look-up key, builds the header and index as one string, and hands that
 * string with pointers to the entries' bytes to WriteAtomically. PackAllBundles runs it in name
 * order, then hashes and measures each finished file. The list is written last, so a failure
 * part-way leaves the earlier list in place, though bundles packed before the failure are already
 * replaced.
 */
#include "engine/assets/bundle_pack.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/assets/asset.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/bundle_format.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/sha256.h"

namespace qv {
namespace fs = std::filesystem;
namespace bf = bundle_format;

namespace {

constexpr std::uint64_t kMaxFileBytes = 1ull << 31;

// Shifting instead of copying memory gives little-endian bytes on any host: 0x0102 is stored as 02
// 01.
void PutU16(std::string& out, std::uint16_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Takes the path relative to the packed folder, so a dot folder above that folder hides nothing.
// One dotted step is enough: "a/.cache/x.png" is hidden.
bool Hidden(const fs::path& rel) {
  for (const auto& step : rel)
    if (!step.empty() && step.string().front() == '.') return true;
  return false;
}

// An empty file gives an empty string, which differs from nullopt, the failure result. The gcount
// check catches a file that shrank after its size was taken.
std::optional<std::string> ReadWhole(const fs::path& p) {
  std::error_code ec;
  auto size = fs::file_size(p, ec);
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (size > 0) in.read(bytes.data(), static_cast<std::streamsize>(size));
  if (!in || static_cast<std::uint64_t>(in.gcount()) != size) return std::nullopt;
  return bytes;
}

// `parts` holds pointers so that the data block need not be joined into a second large string; the
// strings must outlive the call. The temporary file stands beside the target, which keeps the
// rename within one folder.
bool WriteAtomically(const fs::path& out, const std::string& head,
                     const std::vector<const std::string*>& parts) {
  std::error_code ec;
  if (out.has_parent_path()) fs::create_directories(out.parent_path(), ec);
  fs::path tmp = out;
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(head.data(), static_cast<std::streamsize>(head.size()));
    for (const std::string* p : parts) f.write(p->data(), static_cast<std::streamsize>(p->size()));
    // Pushes buffered bytes out now, so a full disk shows in the stream state before the rename
    // replaces a good file.
    f.flush();
    if (!f) {
      f.close();
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, out, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// `key` serves sorting and duplicate checks and is not written; `name` goes into the file in its
// original letter case.
struct PackEntry {
  std::string key;
  std::string name;
  AssetKind kind;
  std::string bytes;
};

}  // namespace

// Nothing is written until every entry has been collected and checked, so on failure an older file
// at `outFile` survives.
bool PackBundle(const std::string& folder, const std::string& bundleName, const std::string& outFile,
                const std::vector<GeneratedFile>& generated) {
  auto fail = [&](const std::string& why) {
    Log::Warning("pack bundle '" + bundleName + "': " + why);
    return false;
  };
  if (bundleName.empty() || bundleName.size() > bf::kMaxNameBytes) return fail("bad bundle name");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail("no folder " + folder);

  std::vector<PackEntry> entries;
  std::map<std::string, std::string> seen;  // key -> source file
  const std::string prefix = "Assets/Data/" + bundleName + "/";
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    fs::path rel = it->path().lexically_relative(folder);
    if (Hidden(rel)) continue;
    std::string relText = rel.generic_string();
    AssetFileInfo info = ClassifyAssetFile(relText);
    PackEntry e;
    e.name = prefix + info.assetPath;
    e.key = PathKey(e.name);
    e.kind = info.kind;
    // Also keeps the name length within the u16 field written below.
    if (e.name.size() > bf::kMaxPathBytes) return fail("path too long: " + relText);
    // `seen` keeps the first file's text so that the warning can name both. On a case-sensitive
    // disk "Icon.png" and "icon.png" would clash here.
    if (auto [pos, fresh] = seen.emplace(e.key, relText); !fresh)
      return fail("'" + relText + "' and '" + pos->second + "' name the same asset");
    auto bytes = ReadWhole(it->path());
    if (!bytes) return fail("cannot read " + relText);
    e.bytes = std::move(*bytes);
    // Bad JSON stops the build here instead of surfacing at load time. The parsed value is
    // dropped; the original bytes are packed.
    if (e.kind == AssetKind::Template || e.kind == AssetKind::JsonData) {
      std::string why;
      const std::optional<Json> parsed = ParseJson(e.bytes, kMaxContentDepth, &why);
      if (!parsed) return fail(relText + " is " + why);
      if (e.kind == AssetKind::Template && !parsed->is_object())
        return fail(relText + ": a template must be an object");
    }
    entries.push_back(std::move(e));
    if (entries.size() > bf::kMaxEntries) return fail("too many files");
  }
  // The loop also ends on a listing error; without this test a bundle lacking some files would be
  // written.
  if (ec) return fail("cannot list " + folder + ": " + ec.message());
  for (const GeneratedFile& g : generated) {
    AssetFileInfo info = ClassifyAssetFile(g.path);
    PackEntry e;
    e.name = prefix + info.assetPath;
    e.key = PathKey(e.name);
    e.kind = info.kind;
    if (e.name.size() > bf::kMaxPathBytes) return fail("path too long: " + g.path);
    // Folder files were entered first, so they hold their keys already; among generated files the
    // first one given wins.
    if (!seen.emplace(e.key, g.path).second) continue;  // the folder's own file, or made twice
    e.bytes = g.bytes;
    entries.push_back(std::move(e));
    if (entries.size() > bf::kMaxEntries) return fail("too many files");
  }
  // Directory order is unspecified; sorting makes the output repeatable. Keys are unique, so there
  // are no ties.
  std::sort(entries.begin(), entries.end(),
            [](const PackEntry& a, const PackEntry& b) { return a.key < b.key; });

  std::string head(bf::kMagic, sizeof bf::kMagic);
  PutU32(head, bf::kVersion);
  PutU32(head, static_cast<std::uint32_t>(bundleName.size()));
  head += bundleName;
  PutU32(head, static_cast<std::uint32_t>(entries.size()));
  std::uint64_t dataSize = 0;
  for (const auto& e : entries) dataSize += e.bytes.size();
  PutU64(head, dataSize);
  std::uint64_t offset = 0;
  std::vector<const std::string*> parts;
  // Offsets count from the start of the data block: sizes 10, 0 and 5 get offsets 0, 10 and 10,
  // with a dataSize of 15. `parts` must be filled in this same order, and `entries` must not
  // change until the write is done, since `parts` points into it.
  for (const auto& e : entries) {
    PutU16(head, static_cast<std::uint16_t>(e.name.size()));
    head += e.name;
    // The enumerator's number becomes part of the file format, so renumbering AssetKind changes
    // the meaning of existing bundles.
    head.push_back(static_cast<char>(e.kind));
    PutU64(head, offset);
    PutU64(head, e.bytes.size());
    offset += e.bytes.size();
    parts.push_back(&e.bytes);
  }
  if (!WriteAtomically(outFile, head, parts)) return fail("cannot write " + outFile);
  return true;
}

std::string BundleListJson(std::vector<AssetBundleInfo> records) {
  std::sort(records.begin(), records.end(), [](const AssetBundleInfo& a, const AssetBundleInfo& b) {
    return a.AssetBundleName < b.AssetBundleName;
  });
  // Starting from an array makes an empty list come out as [] and not null.
  Json list = Json::array();
  for (const auto& r : records)
    list.push_back({{"AssetBundleName", r.AssetBundleName}, {"Hash", r.Hash}, {"FileSize", r.FileSize}});
  Json root = Json::object();
  root["Bundles"] = std::move(list);
  return root.dump(2) + "\n";
}

std::optional<std::vector<AssetBundleInfo>> PackAllBundles(
    const std::string& bundlesDir, const std::string& outDir, const std::string& resourcesDir,
    const std::map<std::string, std::vector<GeneratedFile>>& generated) {
  std::error_code ec;
  if (!fs::is_directory(bundlesDir, ec)) {
    Log::Warning("pack: no bundle folder " + bundlesDir);
    return std::nullopt;
  }
  std::vector<std::string> names;
  for (fs::directory_iterator it(bundlesDir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (it->is_directory(ec) && !n.empty() && n.front() != '.') names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  std::vector<AssetBundleInfo> records;
  for (const auto& n : names) {
    fs::path out = fs::path(outDir) / n;
    auto made = generated.find(n);
    // A named static lets the conditional below yield a reference, so a bundle's generated files
    // are not copied.
    static const std::vector<GeneratedFile> kNone;
    if (!PackBundle((fs::path(bundlesDir) / n).string(), n, out.string(),
                    made == generated.end() ? kNone : made->second))
      return std::nullopt;
    // Read back from the finished file, so the record describes what is on disk.
    auto hash = Sha256FileHex(out.string());
    auto size = fs::file_size(out, ec);
    if (!hash || ec) {
      Log::Warning("pack: cannot hash " + out.string());
      return std::nullopt;
    }
    records.push_back({n, *hash, static_cast<std::int64_t>(size)});
  }
  std::string list = BundleListJson(records);
  if (!WriteAtomically(fs::path(resourcesDir) / "AssetBundles.json", list, {})) {
    Log::Warning("pack: cannot write the bundle list into " + resourcesDir);
    return std::nullopt;
  }
  return records;
}

}  // namespace qv
