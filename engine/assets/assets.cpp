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
  if (fullName.size() < kData.size() || PathKey(fullName.substr(0, kData.size())) != kData) return {};
  std::size_t slash = fullName.find('/', kData.size());
  return slash == std::string_view::npos ? std::string() : std::string(fullName.substr(0, slash + 1));
}

// One node of a template description with its members found: null where the node has none.
struct NodePlan {
  struct Comp {
    bool typed = false;    // an object with a string "type"
    std::string typeName;  // when typed
    Json fields;           // its members but "type", when typed
    // Found at the first build and again only after the registry changed.
    mutable const ComponentRegistry::Factory* factory = nullptr;
    mutable std::uint64_t factoryGeneration = ~std::uint64_t{0};
  };
  const Json* templ = nullptr;
  const Json* name = nullptr;
  const Json* active = nullptr;
  const Json* tag = nullptr;
  const Json* layer = nullptr;
  const Json* position = nullptr;
  const Json* rotation = nullptr;
  const Json* scale = nullptr;
  const Json* components = nullptr;
  const Json* children = nullptr;
  // The members' values read once; each is null (or not ok) where the member is absent or of the
  // wrong kind, and the builder warns at every instance as it would reading the member.
  const std::string* nameText = nullptr;
  const std::string* tagText = nullptr;
  bool activeOk = false, activeValue = true;
  int layerValue = -1;
  bool positionOk = false, rotationOk = false, scaleOk = false;
  Vec3 positionValue, rotationValue, scaleValue;
  bool isObject = false;  // false for an entry of children that is no object
  bool componentsArray = false, childrenArray = false;
  std::vector<std::string> ignored;  // members a template reference does not use, in their order
  std::vector<Comp> comps;           // when components is an array: one per entry
  std::vector<NodePlan> kids;        // when children is an array: one per entry (empty for a non-object)
};

// Reads t's members once; children to depth levels below t.
void PlanNode(const Json& t, NodePlan& p, int depth) {
  p.isObject = true;
  auto member = [&](const char* key) -> const Json* {
    auto it = t.find(key);
    return it == t.end() ? nullptr : &*it;
  };
  p.templ = member("template");
  p.name = member("name");
  p.active = member("active");
  p.tag = member("tag");
  p.layer = member("layer");
  p.position = member("position");
  p.rotation = member("rotation");
  p.scale = member("scale");
  if (p.name && p.name->is_string()) p.nameText = &p.name->get_ref<const std::string&>();
  if (p.tag && p.tag->is_string()) p.tagText = &p.tag->get_ref<const std::string&>();
  if (p.active && p.active->is_boolean()) {
    p.activeOk = true;
    p.activeValue = p.active->get<bool>();
  }
  if (p.layer && p.layer->is_number_integer() && p.layer->get<std::int64_t>() >= 0 &&
      p.layer->get<std::int64_t>() < 32)
    p.layerValue = static_cast<int>(p.layer->get<std::int64_t>());
  p.positionOk = p.position && ReadVec3(*p.position, &p.positionValue);
  p.rotationOk = p.rotation && ReadVec3(*p.rotation, &p.rotationValue);
  p.scaleOk = p.scale && ReadVec3(*p.scale, &p.scaleValue);
  if (p.templ) {
    static const char* const kKnown[] = {"template", "name",     "active",   "tag",
                                         "layer",    "position", "rotation", "scale"};
    for (auto it = t.begin(); it != t.end(); ++it)
      if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
          std::end(kKnown))
        p.ignored.push_back(it.key());
    return;  // a reference builds the template it names: nothing else of it is read
  }
  p.components = member("components");
  p.children = member("children");
  p.componentsArray = p.components && p.components->is_array();
  p.childrenArray = p.children && p.children->is_array();
  if (p.componentsArray) {
    p.comps.resize(p.components->size());
    for (std::size_t i = 0; i < p.comps.size(); ++i) {
      const Json& c = (*p.components)[i];
      auto type = c.is_object() ? c.find("type") : c.end();
      if (!c.is_object() || type == c.end() || !type->is_string()) continue;
      NodePlan::Comp& comp = p.comps[i];
      comp.typed = true;
      comp.typeName = type->get<std::string>();
      comp.fields = c;
      comp.fields.erase("type");
    }
  }
  if (p.childrenArray && depth + 1 < kMaxDepth) {
    p.kids.resize(p.children->size());
    for (std::size_t i = 0; i < p.kids.size(); ++i)
      if ((*p.children)[i].is_object()) PlanNode((*p.children)[i], p.kids[i], depth + 1);
  }
}

// A template asset's plan, made at its first instantiation.
struct TemplatePlan : AssetData::BuildPlan {
  std::string key;     // PathKey of the asset's name: what a reference chain compares
  std::string prefix;  // BundlePrefix of the asset's name
  NodePlan root;
};

const TemplatePlan& PlanOf(const AssetData& asset) {
  if (auto* plan = dynamic_cast<TemplatePlan*>(asset.buildPlan())) return *plan;
  auto plan = std::make_unique<TemplatePlan>();
  plan->key = PathKey(asset.name());
  plan->prefix = BundlePrefix(asset.name());
  PlanNode(*asset.json(), plan->root, 0);
  const TemplatePlan& out = *plan;
  asset.SetBuildPlan(std::move(plan));
  return out;
}

class TreeBuilder {
 public:
  explicit TreeBuilder(std::string_view bundlePrefix = {}) : prefix_(bundlePrefix) {}

  Object* Build(const NodePlan& t, Object* parent, const std::string& givenName, int depth) {
    if (t.templ) return BuildReference(t, *t.templ, parent, givenName, depth);
    const bool root = depth == 0;
    if (t.name && !t.nameText) Warn(parent, "member 'name' is not a string");
    const std::string& name = t.nameText && (!root || givenName.empty()) ? *t.nameText : givenName;
    Object* obj = Object::Create(name.empty() ? std::string("Object") : name, parent);
    // The root stays inactive until the whole tree exists; children keep their own flag.
    const bool active = t.activeValue;
    if (t.active && !t.activeOk) Warn(obj, "member 'active' is not a bool");
    if (root) {
      rootActive_ = active;
      obj->SetActive(false);
    } else if (!active) {
      obj->SetActive(false);
    }
    ApplyProperties(t, obj);
    AddComponents(t, obj);

    if (t.children) {
      if (!t.childrenArray) {
        Warn(obj, "member 'children' is not an array");
      } else if (depth + 1 >= kMaxDepth) {
        Warn(obj, "children nested deeper than " + std::to_string(kMaxDepth) + " levels are left out");
      } else {
        // The plan holds every entry here: it was made to kMaxDepth below its own root, and the
        // build stands at least as deep.
        for (const NodePlan& kid : t.kids) {
          if (++count_ > kMaxObjects) {
            Warn(obj, "more than " + std::to_string(kMaxObjects) + " objects; the rest are left out");
            break;
          }
          if (!kid.isObject) {
            Warn(obj, "a child is not an object");
            continue;
          }
          Build(kid, obj, {}, depth + 1);
        }
      }
    }
    return obj;
  }

  bool rootActive() const { return rootActive_; }

 private:
  // {"template": path, ...}: that template built in this place; the reference's name, active flag,
  // tag, layer, position, rotation and scale apply over the template root's.
  Object* BuildReference(const NodePlan& ref, const Json& pathValue, Object* parent,
                         const std::string& givenName, int depth) {
    if (!pathValue.is_string()) {
      Warn(parent, "member 'template' is not a path; the child is left out");
      return nullptr;
    }
    const std::string& path = pathValue.get_ref<const std::string&>();
    Asset asset = Resolve(path);
    if (!asset) {
      Warn(parent, "no template '" + path + "'; the child is left out");
      return nullptr;
    }
    const TemplatePlan& plan = PlanOf(*asset);
    if (std::find(chain_.begin(), chain_.end(), plan.key) != chain_.end()) {
      Warn(parent, "template '" + path + "' contains itself; the child is left out");
      return nullptr;
    }
    for (const std::string& key : ref.ignored)
      Warn(parent, "member '" + key + "' of a template reference is ignored");
    chain_.push_back(plan.key);
    std::string_view saved = std::exchange(prefix_, plan.prefix);
    const bool root = depth == 0;
    const std::string& name = ref.nameText && (!root || givenName.empty()) ? *ref.nameText : givenName;
    Object* obj = Build(plan.root, parent, name, depth);
    prefix_ = saved;
    chain_.pop_back();
    if (!name.empty() && obj->name() != name) obj->SetName(name);
    if (ref.active) {
      if (!ref.activeOk)
        Warn(obj, "member 'active' is not a bool");
      else if (root)
        rootActive_ = ref.activeValue;
      else
        obj->SetActive(ref.activeValue);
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
      if (Asset a = inBundles(std::string(prefix_) + path)) return a;
    return templ(Resources::Load(path));
  }

  static void Warn(Object* where, const std::string& what) {
    Log::Warning("template" + (where ? " '" + where->Path() + "'" : std::string()) + ": " + what);
  }

  static void ApplyProperties(const NodePlan& t, Object* obj) {
    if (t.tag) {
      if (t.tagText)
        obj->SetTag(*t.tagText);
      else
        Warn(obj, "member 'tag' is not a string");
    }
    if (t.layer) {
      if (t.layerValue >= 0)
        obj->SetLayer(t.layerValue);
      else
        Warn(obj, "member 'layer' is not a layer number (0 to 31)");
    }
    if (t.position) {
      if (t.positionOk)
        obj->SetLocalPosition(t.positionValue);
      else
        Warn(obj, "member 'position' is not three numbers");
    }
    if (t.rotation) {
      if (t.rotationOk)
        obj->SetLocalEulerAngles(t.rotationValue);
      else
        Warn(obj, "member 'rotation' is not three numbers");
    }
    if (t.scale) {
      if (t.scaleOk)
        obj->SetLocalScale(t.scaleValue);
      else
        Warn(obj, "member 'scale' is not three numbers");
    }
  }

  static void AddComponents(const NodePlan& t, Object* obj) {
    if (!t.components) return;
    if (!t.componentsArray) {
      Warn(obj, "member 'components' is not an array");
      return;
    }
    for (const NodePlan::Comp& c : t.comps) {
      if (!c.typed) {
        Warn(obj, "a component without a type name is left out");
        continue;
      }
      if (c.factoryGeneration != ComponentRegistry::generation()) {
        c.factory = ComponentRegistry::FindFactory(c.typeName);
        c.factoryGeneration = ComponentRegistry::generation();
      }
      Component* made = c.factory ? (*c.factory)(obj) : nullptr;
      if (!made) {
        Warn(obj, "unknown component type '" + c.typeName + "'");
        continue;
      }
      try {
        made->LoadFields(c.fields);
      } catch (const std::exception& e) {
        Warn(obj, c.typeName + " fields: " + e.what());
      }
    }
  }

  bool rootActive_ = true;
  int count_ = 1;
  std::string_view prefix_;              // bundle of the template being built, for relative references
  std::vector<std::string_view> chain_;  // keys of the templates being built, outermost first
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
  NodePlan once;
  const TemplatePlan* plan = source ? &PlanOf(*source) : nullptr;
  if (!plan) PlanNode(templ, once, 0);
  TreeBuilder b(plan ? std::string_view(plan->prefix) : std::string_view());
  Object* root = b.Build(plan ? plan->root : once, parent, name, 0);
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
