/*
 * Decides from a file's path which asset it stands for, and builds the shared asset object from
 * its content. ClassifyAssetFile looks only at the path, while MakeAsset works from a given kind
 * and parses the bytes for the two JSON kinds. The queries on the finished asset combine its
 * extension with its kind or parsed JSON.
 */
#include "engine/assets/asset.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

#include "engine/assets/asset_path.h"
#include "engine/json/wire.h"
#include "engine/log.h"

namespace qv {
namespace {

constexpr std::array<std::string_view, 3> kAudioExtensions = {".mp3", ".wav", ".ogg"};
constexpr std::array<std::string_view, 4> kPictureExtensions = {".png", ".jpg", ".jpeg", ".tga"};
constexpr std::array<std::string_view, 7> kTextExtensions = {".txt",  ".csv", ".xml", ".md",
                                                             ".html", ".htm", ".yaml"};

template <std::size_t N>
bool OneOf(std::string_view ext, const std::array<std::string_view, N>& list) {
  for (auto e : list)
    if (ext == e) return true;
  return false;
}

}  // namespace

const char* AssetKindName(AssetKind kind) {
  switch (kind) {
    case AssetKind::Template:
      return "template";
    case AssetKind::JsonData:
      return "json";
    case AssetKind::Text:
      return "text";
    case AssetKind::Bytes:
      return "bytes";
  }
  return "?";
}

bool IsValidAssetKind(std::uint8_t raw) {
  // The bounds are the numeric values of Template and Bytes, so a new kind has to extend them.
  return raw >= 1 && raw <= 4;
}

AssetData::AssetData(std::string name, std::string extension, AssetKind kind, std::string bytes, JsonPtr json,
                     float clipLength)
    : name_(std::move(name)),
      extension_(std::move(extension)),
      kind_(kind),
      bytes_(std::move(bytes)),
      json_(std::move(json)),
      clipLength_(clipLength) {}

std::string AssetData::stem() const {
  std::size_t slash = name_.find_last_of('/');
  std::string leaf = slash == std::string::npos ? name_ : name_.substr(slash + 1);
  // "UI/Icon/A.png" gives "A". The leaf must be longer than the extension, so a name that is only
  // ".png" stays whole instead of becoming empty.
  if (!extension_.empty() && leaf.size() > extension_.size() &&
      PathEquals(leaf.substr(leaf.size() - extension_.size()), extension_))
    leaf.resize(leaf.size() - extension_.size());
  return leaf;
}

bool AssetData::isAudioClip() const {
  // Requires parsed JSON, so raw sound data with the same extension is not a clip.
  return json_ && OneOf(extension_, kAudioExtensions);
}
bool AssetData::isPicture() const {
  return kind_ == AssetKind::Bytes && OneOf(extension_, kPictureExtensions);
}

AssetFileInfo ClassifyAssetFile(std::string_view relFilePath) {
  AssetFileInfo info;
  std::string path(relFilePath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string ext = PathExtension(path);
  bool described = false;
  if (ext == ".json") {
    // The 5 is the length of ".json". "Theme.mp3.json" has the inner extension ".mp3" and becomes
    // "Theme.mp3", while "Data.json" has none and keeps its name.
    std::string inner = PathExtension(std::string_view(path).substr(0, path.size() - 5));
    if (!inner.empty()) {
      path.resize(path.size() - 5);
      ext = inner;
      described = true;
    }
  }
  info.assetPath = std::move(path);
  info.extension = ext;
  if (ext == ".prefab") {
    info.kind = AssetKind::Template;
  } else if (described || ext == ".json") {
    info.kind = AssetKind::JsonData;
  } else if (OneOf(ext, kTextExtensions)) {
    info.kind = AssetKind::Text;
  } else {
    info.kind = AssetKind::Bytes;
  }
  return info;
}

Asset MakeAsset(std::string name, std::string extension, AssetKind kind, std::string bytes) {
  JsonPtr json;
  float clipLength = 0;
  if (kind == AssetKind::Template || kind == AssetKind::JsonData) {
    std::string why;
    std::optional<Json> text = ParseJson(bytes, kMaxContentDepth, &why);
    if (!text) {
      Log::Warning("asset '" + name + "': the content is " + why);
      return nullptr;
    }
    auto parsed = std::make_shared<Json>(std::move(*text));
    if (kind == AssetKind::Template && !parsed->is_object()) {
      Log::Warning("asset '" + name + "': a template must be a JSON object");
      return nullptr;
    }
    if (OneOf(extension, kAudioExtensions) && parsed->is_object()) {
      auto it = parsed->find("length");
      // A missing, negative or oversized length leaves 0 and does not stop the asset from loading.
      if (it != parsed->end() && it->is_number()) {
        double len = it->get<double>();
        if (std::isfinite(len) && len >= 0 && len < 1e7) clipLength = static_cast<float>(len);
      }
    }
    json = std::move(parsed);
  }
  // The name is moved only here because the warnings above still need it. The raw bytes are kept
  // beside the parsed JSON.
  return std::make_shared<const AssetData>(std::move(name), std::move(extension), kind, std::move(bytes),
                                           std::move(json), clipLength);
}

}  // namespace qv
