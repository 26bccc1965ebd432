// Every template of every shipped bundle builds from the plan kept with its asset exactly as a
// literal reading of its description by name builds it: the same objects in the same order, with
// the same names, tags, layers, active flags, components in order and transforms bit for bit; again
// when the plan is reused, and again after the component registry was filled anew.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "support/packed_bundles.h"
#include "support/test_main.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using qv::Object;

std::string Bits(float f) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(f));
  return buf;
}
std::string Bits(qv::Vec3 v) {
  return Bits(v.x) + "," + Bits(v.y) + "," + Bits(v.z);
}
std::string Bits(qv::Vec2 v) {
  return Bits(v.x) + "," + Bits(v.y);
}

void Dump(const Object* o, int depth, std::string& out) {
  const qv::Quat q = o->localRotation();
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + o->name() + " tag=" + o->tag() +
         " layer=" + std::to_string(o->layer()) + " active=" + std::to_string(o->activeSelf()) +
         std::to_string(o->activeInHierarchy()) + " p=" + Bits(o->localPosition()) + " r=" + Bits(q.x) + "," +
         Bits(q.y) + "," + Bits(q.z) + "," + Bits(q.w) + " s=" + Bits(o->localScale()) + "\n";
  for (const qv::Component* c : o->components()) {
    out += std::string(static_cast<std::size_t>(depth) * 2 + 1, ' ') + std::string(c->TypeName());
    if (const auto* rt = dynamic_cast<const qv::RectTransform*>(c))
      out += " min=" + Bits(rt->anchorMin()) + " max=" + Bits(rt->anchorMax()) +
             " pivot=" + Bits(rt->pivot()) + " size=" + Bits(rt->sizeDelta()) +
             " at=" + Bits(rt->anchoredPosition());
    out += "\n";
  }
  for (const Object* child : o->children()) Dump(child, depth + 1, out);
}

std::string Dump(const Object* o) {
  std::string out;
  if (o) Dump(o, 0, out);
  return out;
}

bool ReadVec3(const Json& v, qv::Vec3* out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const Json& f : v)
    if (!f.is_number()) return false;
  *out = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()),
          static_cast<float>(v[2].get<double>())};
  return true;
}

// The reading by name that the kept plan stands for, for well-formed descriptions.
class LiteralBuilder {
 public:
  Object* Build(const Json& t, Object* parent, const std::string& givenName, int depth) {
    if (auto it = t.find("template"); it != t.end()) return BuildReference(t, *it, parent, givenName, depth);
    std::string name = givenName;
    if (auto it = t.find("name"); it != t.end() && it->is_string() && (depth > 0 || name.empty()))
      name = it->get<std::string>();
    if (name.empty()) name = "Object";
    Object* obj = Object::Create(name, parent);
    const bool active = t.value("active", true);
    if (depth == 0) {
      rootActive_ = active;
      obj->SetActive(false);
    } else if (!active) {
      obj->SetActive(false);
    }
    Apply(t, obj);
    for (const Json& c : t.value("components", Json::array())) {
      qv::Component* comp = qv::ComponentRegistry::Create(obj, c.at("type").get<std::string>());
      if (!comp) continue;
      Json fields = c;
      fields.erase("type");
      try {
        comp->LoadFields(fields);
      } catch (const std::exception&) {
      }
    }
    for (const Json& child : t.value("children", Json::array())) Build(child, obj, {}, depth + 1);
    return obj;
  }
  bool rootActive() const { return rootActive_; }
  std::string prefix;

 private:
  Object* BuildReference(const Json& ref, const Json& path, Object* parent, const std::string& givenName,
                         int depth) {
    const std::string p = path.get<std::string>();
    qv::Asset asset;
    for (const std::string& name : {prefix + p + ".prefab", prefix + p, p + ".prefab", p})
      if (!asset) asset = qv::Assets::Find(name);
    if (!asset) asset = qv::Resources::Load(p);
    if (!asset || !asset->json()) return nullptr;
    std::string saved = prefix;
    const std::string& full = asset->name();
    prefix = full.substr(0, full.find('/', std::string("Assets/Data/").size()) + 1);
    std::string name = givenName;
    if (auto it = ref.find("name"); it != ref.end() && it->is_string() && (depth > 0 || name.empty()))
      name = it->get<std::string>();
    Object* obj = Build(*asset->json(), parent, name, depth);
    prefix = saved;
    if (!name.empty() && obj->name() != name) obj->SetName(name);
    if (auto it = ref.find("active"); it != ref.end()) {
      if (depth == 0)
        rootActive_ = it->get<bool>();
      else
        obj->SetActive(it->get<bool>());
    }
    Apply(ref, obj);
    return obj;
  }

  static void Apply(const Json& t, Object* obj) {
    if (auto it = t.find("tag"); it != t.end()) obj->SetTag(it->get<std::string>());
    if (auto it = t.find("layer"); it != t.end()) obj->SetLayer(it->get<int>());
    qv::Vec3 v;
    if (auto it = t.find("position"); it != t.end() && ReadVec3(*it, &v)) obj->SetLocalPosition(v);
    if (auto it = t.find("rotation"); it != t.end() && ReadVec3(*it, &v)) obj->SetLocalEulerAngles(v);
    if (auto it = t.find("scale"); it != t.end() && ReadVec3(*it, &v)) obj->SetLocalScale(v);
  }

  bool rootActive_ = true;
};

std::string LiteralDump(const qv::Asset& asset) {
  LiteralBuilder b;
  const std::string& full = asset->name();
  b.prefix = full.substr(0, full.find('/', std::string("Assets/Data/").size()) + 1);
  Object* o = b.Build(*asset->json(), nullptr, {}, 0);
  if (o && b.rootActive()) o->SetActive(true);
  std::string out = Dump(o);
  Object::Destroy(o);
  return out;
}

std::string PlannedDump(const qv::Asset& asset, std::size_t* warnings) {
  const std::size_t before = qv::Log::Count("", qv::LogLevel::Warning);
  Object* o = qv::Assets::Instantiate(asset);
  *warnings = qv::Log::Count("", qv::LogLevel::Warning) - before;
  std::string out = Dump(o);
  Object::Destroy(o);
  return out;
}

TEST(TemplatePlans, EveryShippedTemplateBuildsAsItsDescriptionReadByName) {
  qv::World world;
  qv::InstallAssetResolvers();
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  std::vector<std::string> bundles;
  for (const auto& entry : fs::directory_iterator(qv::build_paths::DataDir() + "/bundles"))
    if (entry.is_directory()) bundles.push_back(entry.path().filename().string());
  std::sort(bundles.begin(), bundles.end());
  ASSERT_GE(bundles.size(), 5u);
  for (const std::string& name : bundles) {
    ASSERT_FALSE(testsupport::PackedShipped(name).empty()) << name;
    ASSERT_TRUE(Global::RegisterAssetBundle(name, testsupport::PackedShipped(name))) << name;
  }
  std::size_t templates = 0;
  std::size_t references = 0;
  for (const std::string& name : bundles) {
    for (const std::string& full : Global::FindAssetBundle(name)->GetAllAssetNames()) {
      qv::Asset asset = Global::FindAssetBundle(name)->LoadAsset(full);
      if (!asset || asset->kind() != qv::AssetKind::Template) continue;
      SCOPED_TRACE(full);
      ++templates;
      if (asset->bytes().find("\"template\"") != std::string::npos) ++references;
      const std::string literal = LiteralDump(asset);
      std::size_t w1 = 0, w2 = 0, w3 = 0;
      const std::string first = PlannedDump(asset, &w1);
      const std::string again = PlannedDump(asset, &w2);
      EXPECT_EQ(first, literal);
      EXPECT_EQ(again, literal);
      EXPECT_EQ(w1, w2);
      // The factories a plan found belong to the registry of then: filled anew, they are found again.
      qv::ComponentRegistry::Clear();
      testsupport::RegisterForTests();
      EXPECT_EQ(PlannedDump(asset, &w3), literal);
      EXPECT_EQ(w3, w1);
    }
  }
  EXPECT_GT(templates, 300u);
  EXPECT_GT(references, 0u);
}

}  // namespace
