#include "engine/assets/assets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/asset_path.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/object.h"

namespace qv {
namespace {

constexpr int kMaxDepth = 64;
constexpr int kMaxObjects = 100000;

int g_asyncFrames = 1;

bool ReadVec3(const Json& v, Vec3* out) {
  if (!v.is_array() || v.size() != 3) return false;
  float f[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (!v[i].is_number()) return false;
    double d = v[i].get<double>();
    if (!std::isfinite(d)) return false;
    f[i] = static_cast<float>(d);
  }
  *out = {f[0], f[1], f[2]};
  return true;
}

// "Assets/Data/<bundle>/" of a bundle asset's full name; "" for a built-in resource.
std::string BundlePrefix(std::string_view fullName) {
  constexpr std::string_view kData = "assets/data/";
  std::string key = PathKey(fullName);
  if (key.rfind(kData, 0) != 0) return {};
  std::size_t slash = fullName.find('/', kData.size());
  return slash == std::string_view::npos ? std::string() : std::string(fullName.substr(0, slash + 1));
}

class TreeBuilder {
 public:
  // `source`: the asset the description came from, whose component fields are then made only once.
  explicit TreeBuilder(std::string bundlePrefix = {}, const AssetData* source = nullptr)
      : source_(source), prefix_(std::move(bundlePrefix)) {}

  Object* Build(const Json& t, Object* parent, const std::string& givenName, int depth) {
    if (auto it = t.find("template"); it != t.end()) return BuildReference(t, *it, parent, givenName, depth);
    const bool root = depth == 0;
    std::string name = givenName;
    if (auto it = t.find("name"); it != t.end()) {
      if (it->is_string()) {
        if (!root || name.empty()) name = it->get<std::string>();
      } else {
        Warn(parent, "member 'name' is not a string");
      }
    }
    if (name.empty()) name = "Object";
    Object* obj = Object::Create(name, parent);
    // The root stays inactive until the whole tree exists; children keep their own flag.
    bool active = true;
    if (auto it = t.find("active"); it != t.end()) {
      if (it->is_boolean())
        active = it->get<bool>();
      else
        Warn(obj, "member 'active' is not a bool");
    }
    if (root) {
      rootActive_ = active;
      obj->SetActive(false);
    } else if (!active) {
      obj->SetActive(false);
    }
    ApplyProperties(t, obj);
    AddComponents(t, obj);

    if (auto it = t.find("children"); it != t.end()) {
      if (!it->is_array()) {
        Warn(obj, "member 'children' is not an array");
      } else if (depth + 1 >= kMaxDepth) {
        Warn(obj, "children nested deeper than " + std::to_string(kMaxDepth) + " levels are left out");
      } else {
        for (const Json& child : *it) {
          if (++count_ > kMaxObjects) {
            Warn(obj, "more than " + std::to_string(kMaxObjects) + " objects; the rest are left out");
            break;
          }
          if (!child.is_object()) {
            Warn(obj, "a child is not an object");
            continue;
          }
          Build(child, obj, {}, depth + 1);
        }
      }
    }
    return obj;
  }

  bool rootActive() const { return rootActive_; }

 private:
  // {"template": path, ...}: that template built in this place; the reference's name, active flag,
  // tag, layer, position, rotation and scale apply over the template root's.
  Object* BuildReference(const Json& ref, const Json& pathValue, Object* parent, const std::string& givenName,
                         int depth) {
    if (!pathValue.is_string()) {
      Warn(parent, "member 'template' is not a path; the child is left out");
      return nullptr;
    }
    const std::string path = pathValue.get<std::string>();
    Asset asset = Resolve(path);
    if (!asset) {
      Warn(parent, "no template '" + path + "'; the child is left out");
      return nullptr;
    }
    const std::string key = PathKey(asset->name());
    if (std::find(chain_.begin(), chain_.end(), key) != chain_.end()) {
      Warn(parent, "template '" + path + "' contains itself; the child is left out");
      return nullptr;
    }
    for (auto it = ref.begin(); it != ref.end(); ++it) {
      static const char* const kKnown[] = {"template", "name",     "active",   "tag",
                                           "layer",    "position", "rotation", "scale"};
      if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
          std::end(kKnown))
        Warn(parent, "member '" + it.key() + "' of a template reference is ignored");
    }
    chain_.push_back(key);
    std::string saved = std::exchange(prefix_, BundlePrefix(asset->name()));
    const AssetData* savedSource = std::exchange(source_, asset.get());
    const bool root = depth == 0;
    std::string name = givenName;
    if (auto it = ref.find("name"); it != ref.end() && it->is_string() && (!root || name.empty()))
      name = it->get<std::string>();
    Object* obj = Build(*asset->json(), parent, name, depth);
    prefix_ = std::move(saved);
    source_ = savedSource;
    chain_.pop_back();
    if (!name.empty() && obj->name() != name) obj->SetName(name);
    if (auto it = ref.find("active"); it != ref.end()) {
      if (!it->is_boolean())
        Warn(obj, "member 'active' is not a bool");
      else if (root)
        rootActive_ = it->get<bool>();
      else
        obj->SetActive(it->get<bool>());
    }
    ApplyProperties(ref, obj);
    return obj;
  }

  // A full name ("Assets/Data/ui/Prefab/A"), a path inside the enclosing template's bundle, or a
  // built-in resource; ".prefab" may be left off.
  Asset Resolve(const std::string& path) const {
    auto templ = [](Asset a) { return a && a->kind() == AssetKind::Template && a->json() ? a : nullptr; };
    auto inBundles = [&](const std::string& name) {
      Asset a = templ(Assets::Find(name + ".prefab"));
      return a ? a : templ(Assets::Find(name));
    };
    if (!BundlePrefix(path).empty()) return inBundles(path);
    if (!prefix_.empty())
      if (Asset a = inBundles(prefix_ + path)) return a;
    return templ(Resources::Load(path));
  }

  static void Warn(Object* where, const std::string& what) {
    Log::Warning("template" + (where ? " '" + where->Path() + "'" : std::string()) + ": " + what);
  }

  static void ApplyProperties(const Json& t, Object* obj) {
    if (auto it = t.find("tag"); it != t.end()) {
      if (it->is_string())
        obj->SetTag(it->get<std::string>());
      else
        Warn(obj, "member 'tag' is not a string");
    }
    if (auto it = t.find("layer"); it != t.end()) {
      if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < 32)
        obj->SetLayer(static_cast<int>(it->get<std::int64_t>()));
      else
        Warn(obj, "member 'layer' is not a layer number (0 to 31)");
    }
    Vec3 v;
    if (auto it = t.find("position"); it != t.end()) {
      if (ReadVec3(*it, &v))
        obj->SetLocalPosition(v);
      else
        Warn(obj, "member 'position' is not three numbers");
    }
    if (auto it = t.find("rotation"); it != t.end()) {
      if (ReadVec3(*it, &v))
        obj->SetLocalEulerAngles(v);
      else
        Warn(obj, "member 'rotation' is not three numbers");
    }
    if (auto it = t.find("scale"); it != t.end()) {
      if (ReadVec3(*it, &v))
        obj->SetLocalScale(v);
      else
        Warn(obj, "member 'scale' is not three numbers");
    }
  }

  void AddComponents(const Json& t, Object* obj) const {
    auto it = t.find("components");
    if (it == t.end()) return;
    if (!it->is_array()) {
      Warn(obj, "member 'components' is not an array");
      return;
    }
    for (const Json& c : *it) {
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string()) {
        Warn(obj, "a component without a type name is left out");
        continue;
      }
      const std::string typeName = type->get<std::string>();
      Component* comp = ComponentRegistry::Create(obj, typeName);
      if (!comp) {
        Warn(obj, "unknown component type '" + typeName + "'");
        continue;
      }
      Json copy;
      if (!source_) {
        copy = c;
        copy.erase("type");
      }
      const Json& fields = source_ ? source_->ComponentFields(c) : copy;
      try {
        comp->LoadFields(fields);
      } catch (const std::exception& e) {
        Warn(obj, typeName + " fields: " + e.what());
      }
    }
  }

  const AssetData* source_;
  bool rootActive_ = true;
  int count_ = 1;
  std::string prefix_;              // bundle of the template being built, for relative references
  std::vector<std::string> chain_;  // templates being built, outermost first
};

}  // namespace

std::string Assets::FullName(std::string_view bundle, std::string_view path) {
  std::string out = "Assets/Data/";
  out += bundle;
  out += '/';
  out += path;
  return out;
}

namespace {

Object* BuildTemplate(const Json& templ, Object* parent, const std::string& name, const AssetData* source) {
  if (!templ.is_object()) {
    Log::Warning("Instantiate: the template is not a JSON object");
    return nullptr;
  }
  TreeBuilder b(source ? BundlePrefix(source->name()) : std::string(), source);
  Object* root = b.Build(templ, parent, name, 0);
  if (root && b.rootActive()) root->SetActive(true);
  return root;
}

}  // namespace

Object* Assets::Instantiate(const Json& templ, Object* parent, std::string name) {
  return BuildTemplate(templ, parent, name, nullptr);
}

Object* Assets::Instantiate(const Asset& templ, Object* parent, std::string name) {
  if (!templ || !templ->json()) {
    Log::Warning(std::string("Instantiate: ") +
                 (templ ? "'" + templ->name() + "' is not a template" : "no template"));
    return nullptr;
  }
  return BuildTemplate(*templ->json(), parent, name, templ.get());
}

void Assets::SetAsyncLoadFrames(int frames) {
  g_asyncFrames = frames < 1 ? 1 : frames;
}
int Assets::asyncLoadFrames() {
  return g_asyncFrames;
}

namespace {
struct Countdown {
  AssetRequest req;
  std::function<Asset()> produce;
  int left;
  int total;
  void operator()() {
    if (--left > 0) {
      req->SetProgress(static_cast<float>(total - left) / static_cast<float>(total));
      MainThread::Post(*this);
      return;
    }
    req->Finish(produce ? produce() : nullptr);
  }
};
}  // namespace

void Assets::CompleteAfterFrames(AssetRequest req, std::function<Asset()> produce) {
  if (!req) return;
  MainThread::Post(Countdown{std::move(req), std::move(produce), g_asyncFrames, g_asyncFrames});
}

Asset Assets::Find(std::string_view fullName) {
  return AssetBundle::LoadFromAnyOpen(fullName);
}

namespace {
// A JSON asset by full bundle name (with or without ".controller"), else a built-in resource.
Asset FindJsonAsset(std::string_view path, std::string_view extension) {
  if (Asset a = Assets::Find(path); a && a->json()) return a;
  if (!extension.empty()) {
    if (Asset a = Assets::Find(std::string(path) + std::string(extension)); a && a->json()) return a;
  }
  if (Asset a = Resources::Load(path); a && a->json()) return a;
  return nullptr;
}
}  // namespace

void InstallAssetResolvers() {
  Animator::SetControllerLoader([](std::string_view path) -> JsonPtr {
    if (Asset a = FindJsonAsset(path, ".controller")) return a->json();
    return nullptr;
  });
  // Audio clips by full bundle name or built-in resource path ("Sound/BGM_InstanceField").
  AudioClips::SetResolver([](std::string_view path) -> AudioClipPtr {
    Asset a = Assets::Find(path);
    if (!a) a = Resources::Load(path);
    if (!a || !a->isAudioClip()) return nullptr;
    return AudioClips::Make(a->stem(), a->clipLength());
  });
}

}  // namespace qv
