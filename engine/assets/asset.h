#pragma once
// One loaded asset: its name, kind and content. Handles are shared; a cache entry that nothing
// else holds is released by Resources::UnloadUnused.
//
// Files become assets by one rule, in bundles and built-in resources alike: a file "X.Y.json"
// describes the asset "X.Y" in JSON ("Wnd_Option.prefab.json" is the template
// "Wnd_Option.prefab", "Theme.mp3.json" the clip "Theme.mp3"); any other file is the asset of
// its own name ("Icon.png", "Notes.txt", "Data.json").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/value.h"

namespace qv {

enum class AssetKind : std::uint8_t {
  Template = 1,  // an object tree (".prefab"), JSON object
  JsonData = 2,  // any other JSON content (tables, clip and controller descriptions, lists)
  Text = 3,      // ".txt", ".csv", ".xml" ...
  Bytes = 4,     // everything else: pictures, raw data
};
const char* AssetKindName(AssetKind kind);
bool IsValidAssetKind(std::uint8_t raw);

class AssetData {
 public:
  AssetData(std::string name, std::string extension, AssetKind kind, std::string bytes, JsonPtr json,
            float clipLength);

  // The full name as stored ("Assets/Data/ui/Icon/Item/A.png") or the resource path ("UI/Art/Art_001").
  const std::string& name() const { return name_; }
  // Lower-case extension of the asset's own name, with its dot (".prefab", ".mp3", ".png").
  const std::string& extension() const { return extension_; }
  AssetKind kind() const { return kind_; }
  const std::string& bytes() const { return bytes_; }
  std::string_view text() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  // Parsed once at load: templates and JSON assets; null for text and bytes.
  const JsonPtr& json() const { return json_; }

  // The last step of the name without its extension: what a sprite or clip is called.
  std::string stem() const;
  // A JSON description of a sound (".mp3", ".wav", ".ogg") with its "length" in seconds.
  bool isAudioClip() const;
  float clipLength() const { return clipLength_; }
  // Pictures double as sprites; a sprite is known by its stem.
  bool isPicture() const;

  // What the template builder prepared from json() at the first instantiation (its members found,
  // component types and fields read), kept with the asset so that building it again reads no
  // description by name. Of the builder's own type; main thread only.
  struct BuildPlan {
    virtual ~BuildPlan() = default;
  };
  BuildPlan* buildPlan() const { return buildPlan_.get(); }
  void SetBuildPlan(std::unique_ptr<BuildPlan> plan) const { buildPlan_ = std::move(plan); }

 private:
  mutable std::unique_ptr<BuildPlan> buildPlan_;
  std::string name_;
  std::string extension_;
  AssetKind kind_;
  std::string bytes_;
  JsonPtr json_;
  float clipLength_ = 0;
};

using Asset = std::shared_ptr<const AssetData>;

// What a file on disk stands for (the rule at the top of this header).
struct AssetFileInfo {
  std::string assetPath;  // relative path of the asset ("Prefab/Wnd/A.prefab")
  std::string extension;  // lower case, of assetPath
  AssetKind kind = AssetKind::Bytes;
};
AssetFileInfo ClassifyAssetFile(std::string_view relFilePath);

// Builds an asset from its content, parsing JSON kinds. nullptr with one warning when JSON content
// does not parse, or a template is not a JSON object.
Asset MakeAsset(std::string name, std::string extension, AssetKind kind, std::string bytes);

}  // namespace qv
