#pragma once
// Object templates and the shared parts of asset loading.
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/bundle.h"
#include "engine/value.h"

namespace qv {

class Object;

class Assets {
 public:
  // "Assets/Data/" + bundle + "/" + path: the full name of an asset inside its bundle.
  static std::string FullName(std::string_view bundle, std::string_view path);

  // Builds the template's object tree under parent (nullptr: a root of the active scene, or of
  // the scene being built). The tree is built inactive: objects, transforms, tags, layers, active
  // flags and components, each component's LoadFields with its members (all but "type"); then
  // the root is activated when the template's root is active, so Awake and OnEnable of every
  // component run after every field is set. An empty name takes the template root's name.
  // An unknown component type gives one warning; the object is still created. nullptr (one
  // warning) when the template is not an object.
  static Object* Instantiate(const Json& templ, Object* parent = nullptr, std::string name = "");
  static Object* Instantiate(const Asset& templ, Object* parent = nullptr, std::string name = "");

  // Frames an asynchronous load takes (at least 1, default 1).
  static void SetAsyncLoadFrames(int frames);
  static int asyncLoadFrames();
  // Counts the request down one frame per frame loop (through the main-thread queue, which every
  // frame drains first), then finishes it with produce(). Needs no object, so it works the same in
  // every world and across scene loads. MainThread::Clear drops pending countdowns with the queue.
  static void CompleteAfterFrames(AssetRequest req, std::function<Asset()> produce);

  // The asset of a full name from any open bundle; null when none has it.
  static Asset Find(std::string_view fullName);
};

// Connects the asset look-ups that other engine parts need (animator controllers, audio clips).
// Safe to call more than once.
void InstallAssetResolvers();

}  // namespace qv
