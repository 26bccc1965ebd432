#pragma once
// Built-in resources: files shipped with the application (data/Resources) and written by the
// build (<build>/Resources: the bundle list), loaded by path without a bundle.
//
// A caller names a resource without its extension ("Tables/Item", "AssetBundles", "UI/Wnd_TOC",
// "Sound/BGM_InstanceField", "UI/Art/Art_001"). The files are "Tables/Item.json",
// "UI/Wnd_TOC.prefab.json", "Sound/BGM_InstanceField.mp3.json" ({"length": seconds}),
// "UI/Art/Art_001.png" (see asset.h for the file rule). Look-up is case-insensitive; the first root
// holding a path wins. Main thread only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace qv {

class Object;

class Resources {
 public:
  // Sets the folders searched, in order, and lists their files.
  static void SetRoots(std::vector<std::string> roots);
  static const std::vector<std::string>& roots();
  // Lists the roots' files again (files written after SetRoots).
  static void Refresh();

  static bool Exists(std::string_view path);
  // Cached; null when there is no such resource (or it does not parse).
  static Asset Load(std::string_view path);
  // A template (or JSON object) resource built under parent (see Assets::Instantiate); nullptr
  // with one warning when it is missing or no template.
  static Object* Instantiate(std::string_view path, Object* parent = nullptr, std::string name = "");

  // Releases every cached asset that nothing else refers to: built-in resources and the assets of
  // open bundles (the bundles stay open). Returns how many were released.
  static std::size_t UnloadUnused();
  // Forgets the roots and the cache (tests).
  static void Reset();
};

}  // namespace qv
