/*
 * Reads the sorted list of downloadable bundles from JSON and keeps the registry of opened bundles
 * that asset loads go through. A list is accepted only in strictly ascending name order, which the
 * binary search depends on; otherwise it carries no records. A bundle has to be registered before
 * a load by its name can succeed: the load looks the bundle up, builds the full asset name and
 * asks the bundle for it. Asynchronous prefab loads also share one frame number that turns away a
 * second load in the same frame, and the coroutine form waits for its turn.
 */
#include "core/asset_bundles.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/world.h"

// ---- bundle list --------------------------------------------------------------------------

int AssetBundleInfo::CompareTo(const AssetBundleInfo* other) const {
  if (!other) return 1;
  // compare may return any magnitude, so the result is reduced to -1, 0 or 1.
  const int c = AssetBundleName.compare(other->AssetBundleName);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const AssetBundleInfo* AssetBundleInfoes::Item(std::string_view name) const {
  if (!Bundles) return nullptr;
  const std::vector<AssetBundleInfo>& list = *Bundles;
  int lower = 0;
  // An empty list gives upper = -1, so the loop never starts. With names a, c, e a search for d
  // visits c, then e, and ends with lower 2 above upper 1.
  int upper = static_cast<int>(list.size()) - 1;
  while (lower <= upper) {
    const int middle = lower + (upper - lower) / 2;
    const AssetBundleInfo& record = list[static_cast<std::size_t>(middle)];
    const int c = std::string_view(record.AssetBundleName).compare(name);
    if (c == 0) return &record;
    if (c < 0) {
      lower = middle + 1;
    } else {
      upper = middle - 1;
    }
  }
  return nullptr;
}

namespace {

void ListWarning(const std::string& what) {
  qv::Log::Warning("bundle list " + std::string(AssetBundleInfoes::kResourcePath) + ": " + what);
}

// A missing key silently leaves the default in place, while a wrong type also warns. The type is
// tested before get, which would otherwise throw on a mismatch.
template <class T, class Check>
void ReadMember(const qv::Json& record, std::size_t index, const char* key, T& out, Check isRightType,
                const char* expected) {
  auto it = record.find(key);
  if (it == record.end()) return;
  if (!isRightType(*it)) {
    ListWarning("record " + std::to_string(index) + ": \"" + key + "\" is not " + expected);
    return;
  }
  out = it->template get<T>();
}

}  // namespace

AssetBundleInfoes AssetBundleInfoes::FromJson(const qv::Json& list) {
  AssetBundleInfoes out;
  if (!list.is_object()) {
    ListWarning("is not a JSON object");
    return out;
  }
  auto bundles = list.find("Bundles");
  // No "Bundles" key leaves the optional unset, whereas an empty array yields a list that is
  // present with zero records.
  if (bundles == list.end()) return out;
  if (!bundles->is_array()) {
    ListWarning("\"Bundles\" is not an array");
    return out;
  }
  std::vector<AssetBundleInfo> records;
  // Counts array positions, including elements left out, so a warning points at the element in the
  // JSON and not at its place in records.
  std::size_t index = 0;
  for (const qv::Json& r : *bundles) {
    // Tested before the next element is read: exactly kMaxBundles kept records pass without a
    // warning, and only a further element triggers it.
    if (records.size() >= kMaxBundles) {
      ListWarning("more than " + std::to_string(kMaxBundles) + " records; the rest are left out");
      break;
    }
    if (!r.is_object()) {
      ListWarning("record " + std::to_string(index) + " is not an object; left out");
      ++index;
      continue;
    }
    AssetBundleInfo info;
    ReadMember(
        r, index, "AssetBundleName", info.AssetBundleName, [](const qv::Json& v) { return v.is_string(); },
        "a string");
    ReadMember(
        r, index, "Hash", info.Hash, [](const qv::Json& v) { return v.is_string(); }, "a string");
    ReadMember(
        r, index, "FileSize", info.FileSize, [](const qv::Json& v) { return v.is_number_integer(); },
        "a whole number");
    // Comparing with the last kept record is enough to prove the whole list ascending; >= also
    // catches a repeated name.
    if (!records.empty() && records.back().AssetBundleName.compare(info.AssetBundleName) >= 0) {
      ListWarning("record " + std::to_string(index) + " \"" + info.AssetBundleName + "\" is not after \"" +
                  records.back().AssetBundleName + "\"; the list is refused");
      // out.Bundles is still unset here, so the records accepted so far are dropped too.
      return out;
    }
    records.push_back(std::move(info));
    ++index;
  }
  out.Bundles = std::move(records);
  return out;
}

AssetBundleInfoes AssetBundleInfoes::Load() {
  qv::Asset asset = qv::Resources::Load(kResourcePath);
  if (!asset || !asset->json()) {
    ListWarning("is missing from the built-in resources or is not JSON");
    return {};
  }
  return FromJson(*asset->json());
}

// ---- registry -----------------------------------------------------------------------------

namespace {

// The registered bundle, or nullptr with the one warning the callers rely on.
qv::AssetBundle* RegisteredOrWarn(std::string_view bundle, std::string_view path, const char* op) {
  if (qv::AssetBundle* b = Global::FindAssetBundle(bundle)) return b;
  qv::Log::Warning(std::string(op) + ": asset bundle '" + std::string(bundle) + "' is not loaded; '" +
                   std::string(path) + "' is skipped");
  return nullptr;
}

constexpr std::string_view kPrefabExtension = ".prefab";

}  // namespace

// The first registration of a name wins: a repeat returns true without looking at filePath. A
// failed open leaves no entry, so the same name can be tried again.
bool Global::RegisterAssetBundle(const std::string& name, const std::string& filePath) {
  if (assetBundles.find(name) != assetBundles.end()) return true;
  std::unique_ptr<qv::AssetBundle> bundle = qv::AssetBundle::Open(filePath);
  if (!bundle) {
    qv::Log::Debug("asset bundle '" + name + "' is not registered");  // Open wrote the warning
    return false;
  }
  assetBundles.emplace(name, std::move(bundle));
  return true;
}

// The registry keeps ownership; the pointer is dead once CloseAssetBundles has run.
qv::AssetBundle* Global::FindAssetBundle(std::string_view name) {
  auto it = assetBundles.find(name);
  return it == assetBundles.end() ? nullptr : it->second.get();
}

template <>
std::shared_ptr<const qv::AssetData> Global::LoadAsset<qv::AssetData>(std::string_view bundle,
                                                                      std::string_view path) {
  qv::AssetBundle* b = RegisteredOrWarn(bundle, path, "LoadAsset");
  if (!b) return nullptr;
  return b->LoadAsset(qv::Assets::FullName(bundle, path));
}

// Goes through the raw asset load, so an unregistered bundle is warned about there; an asset that
// is not audio gives nullptr.
template <>
std::shared_ptr<const qv::AudioClip> Global::LoadAsset<qv::AudioClip>(std::string_view bundle,
                                                                      std::string_view path) {
  qv::Asset asset = LoadAsset<qv::AssetData>(bundle, path);
  if (!asset || !asset->isAudioClip()) return nullptr;
  qv::AudioClipPtr made = qv::AudioClips::Make(asset->stem(), asset->clipLength());
  if (!made) return nullptr;
  // The path is set on a separate copy, which leaves the clip returned by Make unchanged.
  auto clip = std::make_shared<qv::AudioClip>(*made);
  clip->path = asset->name();
  return clip;
}

// Callers pass the path without its extension: "ui/Shop" is looked up as "ui/Shop.prefab". An
// asset of another kind counts as not found.
qv::Asset Global::LoadPrefab(std::string_view bundle, std::string_view path) {
  std::string withExtension(path);
  withExtension += kPrefabExtension;
  qv::Asset asset = LoadAsset<qv::AssetData>(bundle, withExtension);
  if (asset && asset->kind() != qv::AssetKind::Template) return nullptr;
  return asset;
}

qv::AssetRequest Global::LoadAssetAsync(std::string_view bundle, std::string_view path) {
  qv::AssetBundle* b = RegisteredOrWarn(bundle, path, "LoadAssetAsync");
  if (!b) return nullptr;
  const std::string fullName = qv::Assets::FullName(bundle, path);
  // Checked up front so that a name the bundle does not hold gives a null request instead of one
  // that is started and fails.
  if (fullName.back() == '/' || !b->Contains(fullName)) return nullptr;
  return b->LoadAssetAsync(fullName);
}

// A null result has two meanings, told apart by alreadyCall: true means this frame's load is taken
// and the call may be repeated later, false means there is nothing to load.
qv::AssetRequest Global::LoadPrefabAsync(std::string_view bundle, std::string_view path, bool& alreadyCall) {
  // Frame numbers past the int range wrap, as the stored field does; only equality matters.
  const int frame = static_cast<int>(qv::Time::frameCount());
  if (lastLoadFrame == frame) {
    alreadyCall = true;
    return nullptr;
  }
  // The frame is claimed before the lookup, so a load that finds nothing still uses it up.
  lastLoadFrame = frame;
  alreadyCall = false;
  std::string withExtension(path);
  withExtension += kPrefabExtension;
  return LoadAssetAsync(bundle, withExtension);
}

// The strings are taken by value because the coroutine outlives the call and reads them again
// after each suspension.
qv::Sequence<> Global::LoadPrefabGated(std::string bundle, std::string path,
                                       std::shared_ptr<PrefabLoad> result) {
  bool alreadyCall = true;
  qv::AssetRequest request;
  for (;;) {
    request = LoadPrefabAsync(bundle, path, alreadyCall);
    co_await qv::EndOfFrame{};
    if (!alreadyCall) break;
    // Refused: tried again from the next frame on, where a waiter would be refused again while
    // that frame's load is taken, so it is woken only once the load is free (in the waiters' order).
    const std::uint64_t refusedIn = qv::Time::frameCount();
    co_await qv::Until([refusedIn] {
      // Refused in frame 10, a waiter stays asleep in frame 11 if another load has already set
      // lastLoadFrame to 11, and wakes in frame 12 if that is free.
      const std::uint64_t now = qv::Time::frameCount();
      return now > refusedIn && lastLoadFrame != static_cast<int>(now);
    });
  }
  // Without a request the result is left untouched, so its asset keeps whatever the caller put
  // there.
  if (!request) co_return;
  co_await request;
  if (result) result->asset = request->asset();
}

// Destroys the bundles and also forgets the last load frame, so a prefab load made earlier in this
// frame no longer blocks the next one.
void Global::CloseAssetBundles() {
  assetBundles.clear();
  lastLoadFrame = 0;
}
