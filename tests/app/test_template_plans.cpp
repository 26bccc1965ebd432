// Every template of every shipped bundle builds from the plan kept with its asset exactly as a
// literal reading of its description by name builds it: the same objects in the same order, with
// the same names, tags, layers, active flags, components in order and transforms bit for bit; again
// when the plan is reused, and again after the component registry was filled anew.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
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

// Prints the raw pattern of the float as eight hex digits, 1.0f as 3f800000, so that two dumps
// agree only when the values agree bit for bit: 0.0 (00000000) and -0.0 (80000000) differ here
// though == calls them equal.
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

// Writes one line for the object, one for each component, then recurses into the children in
// order. Objects are indented by two spaces a level and components by one more, so the text also
// holds the shape of the tree, and a moved child or swapped component changes it.
void Dump(const Object* o, int depth, std::string& out) {
  const qv::Quat q = o->localRotation();
  // The two active flags stand side by side: "10" is an object switched on under a parent that is
  // off.
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + o->name() + " tag=" + o->tag() +
         " layer=" + std::to_string(o->layer()) + " active=" + std::to_string(o->activeSelf()) +
         std::to_string(o->activeInHierarchy()) + " p=" + Bits(o->localPosition()) + " r=" + Bits(q.x) + "," +
         Bits(q.y) + "," + Bits(q.z) + "," + Bits(q.w) + " s=" + Bits(o->localScale()) + "\n";
  for (const qv::Component* c : o->components()) {
    out += std::string(static_cast<std::size_t>(depth) * 2 + 1, ' ') + std::string(c->TypeName());
    // Of a component only the type name goes into the text, except here: a rect transform adds its
    // anchors, pivot, size and position. Other components' field values are not compared.
    if (const auto* rt = dynamic_cast<const qv::RectTransform*>(c))
      out += " min=" + Bits(rt->anchorMin()) + " max=" + Bits(rt->anchorMax()) +
             " pivot=" + Bits(rt->pivot()) + " size=" + Bits(rt->sizeDelta()) +
             " at=" + Bits(rt->anchoredPosition());
    out += "\n";
  }
  for (const Object* child : o->children()) Dump(child, depth + 1, out);
}

// Null gives an empty text, so a build that yields no object can be compared like the others.
std::string Dump(const Object* o) {
  std::string out;
  if (o) Dump(o, 0, out);
  return out;
}

// Checks all three members before it writes, so a refused array leaves *out as it was. Finiteness
// is tested on the double: 1e39 passes although it lies beyond the range of a float, while null or
// "3" is refused.
bool ReadVec3(const Json& v, qv::Vec3* out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (const Json& f : v)
    if (!f.is_number() || !std::isfinite(f.get<double>())) return false;
  *out = {static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()),
          static_cast<float>(v[2].get<double>())};
  return true;
}

// The odd-members test compares these texts with those of Assets::Instantiate, so the wording is
// part of what is tested. The path is read at the moment of the call; with no object yet, the text
// starts with a plain "template:".
void Warn(const Object* where, const std::string& what) {
  qv::Log::Warning("template" + (where ? " '" + where->Path() + "'" : std::string()) + ": " + what);
}

// The reading by name that the kept plan stands for; of the faults a description may hold it
// knows those of the object's own members, with their warnings.
class LiteralBuilder {
 public:
  // Builds one object and, depth first, all below it. The order is fixed: the object, its active
  // flag, its own members, its components, its children; both the dump and the list of warnings
  // depend on it. A description with "template" goes to BuildReference instead, which comes back
  // here with the description it found.
  Object* Build(const Json& t, Object* parent, const std::string& givenName, int depth) {
    if (auto it = t.find("template"); it != t.end()) return BuildReference(t, *it, parent, givenName, depth);
    std::string name = givenName;
    // A name given by the caller beats the description's at the root only; at greater depth the
    // description's own name wins. The object does not exist yet, so the warning names the parent.
    if (auto it = t.find("name"); it != t.end()) {
      if (!it->is_string())
        Warn(parent, "member 'name' is not a string");
      else if (depth > 0 || name.empty())
        name = it->get<std::string>();
    }
    // Reached by a missing name, an empty one and one of the wrong kind alike.
    if (name.empty()) name = "Object";
    Object* obj = Object::Create(name, parent);
    bool active = true;
    if (auto it = t.find("active"); it != t.end()) {
      if (it->is_boolean())
        active = it->get<bool>();
      else
        Warn(obj, "member 'active' is not a bool");
    }
    // The root stays switched off while its components are added and loaded, whatever its
    // description says. The wanted state waits in rootActive_, and the caller applies it once the
    // tree is complete.
    if (depth == 0) {
      rootActive_ = active;
      obj->SetActive(false);
    } else if (!active) {
      obj->SetActive(false);
    }
    Apply(t, obj);
    for (const Json& c : t.value("components", Json::array())) {
      qv::Component* comp = qv::ComponentRegistry::Create(obj, c.at("type").get<std::string>());
      // A type for which the registry gives no component is left out; the remaining components are
      // still built.
      if (!comp) continue;
      // "type" chose the class and is no field of it, so it is taken out of a copy before loading.
      Json fields = c;
      fields.erase("type");
      // A throw ends the loading of this one component, which stays on the object; the build goes
      // on.
      try {
        comp->LoadFields(fields);
      } catch (const std::exception&) {
      }
    }
    for (const Json& child : t.value("children", Json::array())) Build(child, obj, {}, depth + 1);
    return obj;
  }
  // Meaningful only after Build has returned, since a reference at the root may still replace the
  // value its template set.
  bool rootActive() const { return rootActive_; }
  // The folder of the bundle whose description is being read, with its closing slash, such as
  // "Assets/Data/ui/". The caller sets it before Build; references are looked up in it first.
  std::string prefix;

 private:
  // Finds the template, builds it at the same depth, then lays the reference's own members over
  // the result. Gives null when nothing is found or the asset holds no JSON.
  Object* BuildReference(const Json& ref, const Json& path, Object* parent, const std::string& givenName,
                         int depth) {
    const std::string p = path.get<std::string>();
    qv::Asset asset;
    // The first hit wins: the current bundle before full names, and the name with ".prefab" before
    // the bare one. "Prefab/Font_DamageEft_NPC" read from the ui bundle is first tried as
    // "Assets/Data/ui/Prefab/Font_DamageEft_NPC.prefab". Resources are asked last.
    for (const std::string& name : {prefix + p + ".prefab", prefix + p, p + ".prefab", p})
      if (!asset) asset = qv::Assets::Find(name);
    if (!asset) asset = qv::Resources::Load(p);
    if (!asset || !asset->json()) return nullptr;
    // What a reference may override. Anything else, "components" and "children" included, is
    // warned about and not merged into the template.
    const std::vector<std::string> used = {"template", "name",     "active",   "tag",
                                           "layer",    "position", "rotation", "scale"};
    for (auto it = ref.begin(); it != ref.end(); ++it)
      if (std::find(used.begin(), used.end(), it.key()) == used.end())
        Warn(parent, "member '" + it.key() + "' of a template reference is ignored");
    // References inside the found template belong to its bundle, not to this one, so the prefix
    // changes for the inner build and is put back after it for the siblings that follow.
    std::string saved = prefix;
    const std::string& full = asset->name();
    // The search starts behind the 12 characters of "Assets/Data/": in
    // "Assets/Data/ui/Prefab/Odd0.prefab" it finds the slash at 14 and keeps 15 characters. With
    // no slash, npos + 1 wraps to 0 and the prefix is empty.
    prefix = full.substr(0, full.find('/', std::string("Assets/Data/").size()) + 1);
    std::string name = givenName;
    if (auto it = ref.find("name"); it != ref.end() && it->is_string() && (depth > 0 || name.empty()))
      name = it->get<std::string>();
    Object* obj = Build(*asset->json(), parent, name, depth);
    prefix = saved;
    // Below the root the inner Build prefers the template's own name, so the reference's name is
    // set again here. An empty one leaves the template's name standing.
    if (!name.empty() && obj->name() != name) obj->SetName(name);
    // At the root only the remembered state changes, because the object must stay off until the
    // build is done.
    if (auto it = ref.find("active"); it != ref.end()) {
      if (!it->is_boolean())
        Warn(obj, "member 'active' is not a bool");
      else if (depth == 0)
        rootActive_ = it->get<bool>();
      else
        obj->SetActive(it->get<bool>());
    }
    // Runs after the template's own members were applied, so the reference wins where both name
    // one; a member of the wrong kind warns and leaves the template's value.
    Apply(ref, obj);
    return obj;
  }

  // An absent member changes nothing. The sequence tag, layer, position, rotation, scale is also
  // the sequence of the warnings.
  static void Apply(const Json& t, Object* obj) {
    if (auto it = t.find("tag"); it != t.end()) {
      if (it->is_string())
        obj->SetTag(it->get<std::string>());
      else
        Warn(obj, "member 'tag' is not a string");
    }
    if (auto it = t.find("layer"); it != t.end()) {
      // The range is checked on 64 bits before narrowing to int, so 4294967296 is refused rather
      // than becoming 0. A fraction such as 2.5 is no integer and is refused too.
      if (it->is_number_integer() && it->get<std::int64_t>() >= 0 && it->get<std::int64_t>() < 32)
        obj->SetLayer(it->get<int>());
      else
        Warn(obj, "member 'layer' is not a layer number (0 to 31)");
    }
    const struct {
      const char* key;
      void (Object::*set)(qv::Vec3);
    } vectors[] = {{"position", &Object::SetLocalPosition},
                   {"rotation", &Object::SetLocalEulerAngles},
                   {"scale", &Object::SetLocalScale}};
    for (const auto& v : vectors) {
      auto it = t.find(v.key);
      if (it == t.end()) continue;
      qv::Vec3 value;
      if (ReadVec3(*it, &value))
        (obj->*v.set)(value);
      else
        Warn(obj, std::string("member '") + v.key + "' is not three numbers");
    }
  }

  bool rootActive_ = true;
};

// Drops the first `before` warnings of the log, a count taken ahead of the build. The min keeps
// the erase within the list if the log now holds fewer.
std::vector<std::string> WarningsSince(std::size_t before) {
  std::vector<std::string> out;
  for (const qv::LogEntry& e : qv::Log::Entries())
    if (e.level == qv::LogLevel::Warning) out.push_back(e.text);
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(before, out.size())));
  return out;
}

std::string LiteralDump(const qv::Asset& asset, std::vector<std::string>* warnings = nullptr) {
  const std::size_t before = qv::Log::Count("", qv::LogLevel::Warning);
  LiteralBuilder b;
  const std::string& full = asset->name();
  b.prefix = full.substr(0, full.find('/', std::string("Assets/Data/").size()) + 1);
  Object* o = b.Build(*asset->json(), nullptr, {}, 0);
  // Only now, with every component and child in place, may the root be switched on.
  if (o && b.rootActive()) o->SetActive(true);
  // Collected before Destroy, so that nothing logged while the tree is taken down counts as a
  // warning of the build.
  if (warnings) *warnings = WarningsSince(before);
  std::string out = Dump(o);
  Object::Destroy(o);
  return out;
}

// The counterpart of LiteralDump through Assets::Instantiate. `warnings` is written without a
// check and must not be null; `texts` may be.
std::string PlannedDump(const qv::Asset& asset, std::size_t* warnings,
                        std::vector<std::string>* texts = nullptr) {
  const std::size_t before = qv::Log::Count("", qv::LogLevel::Warning);
  Object* o = qv::Assets::Instantiate(asset);
  *warnings = qv::Log::Count("", qv::LogLevel::Warning) - before;
  if (texts) *texts = WarningsSince(before);
  std::string out = Dump(o);
  Object::Destroy(o);
  return out;
}

// The shipped bundles, registered; their names in order.
std::vector<std::string> RegisterShipped() {
  qv::InstallAssetResolvers();
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  std::vector<std::string> bundles;
  for (const auto& entry : fs::directory_iterator(qv::build_paths::DataDir() + "/bundles"))
    if (entry.is_directory()) bundles.push_back(entry.path().filename().string());
  // A directory is listed in no set order; sorting makes registration the same on every machine.
  std::sort(bundles.begin(), bundles.end());
  for (const std::string& name : bundles) {
    EXPECT_FALSE(testsupport::PackedShipped(name).empty()) << name;
    EXPECT_TRUE(Global::RegisterAssetBundle(name, testsupport::PackedShipped(name))) << name;
  }
  return bundles;
}

TEST(TemplatePlans, EveryShippedTemplateBuildsAsItsDescriptionReadByName) {
  qv::World world;
  const std::vector<std::string> bundles = RegisterShipped();
  // Without these lower bounds, here and after the loops, a missing or nearly empty data folder
  // would pass unnoticed.
  ASSERT_GE(bundles.size(), 5u);
  std::size_t templates = 0;
  std::size_t references = 0;
  for (const std::string& name : bundles) {
    for (const std::string& full : Global::FindAssetBundle(name)->GetAllAssetNames()) {
      qv::Asset asset = Global::FindAssetBundle(name)->LoadAsset(full);
      if (!asset || asset->kind() != qv::AssetKind::Template) continue;
      SCOPED_TRACE(full);
      ++templates;
      // Searches the raw text, so this counts templates that mention the member, not single
      // references.
      if (asset->bytes().find("\"template\"") != std::string::npos) ++references;
      const std::string literal = LiteralDump(asset);
      std::size_t w1 = 0, w2 = 0, w3 = 0;
      const std::string first = PlannedDump(asset, &w1);
      const std::string again = PlannedDump(asset, &w2);
      EXPECT_EQ(first, literal);
      EXPECT_EQ(again, literal);
      // Warning counts are compared between planned builds only, since the literal reader does not
      // warn of every fault. A reused plan must repeat its warnings, not give them once.
      EXPECT_EQ(w1, w2);
      // The factories a plan found belong to the registry of then: filled anew, they are found again.
      qv::ComponentRegistry::Clear();
      // Needed for the next round as well: the literal reader creates its components from the same
      // registry.
      testsupport::RegisterForTests();
      EXPECT_EQ(PlannedDump(asset, &w3), literal);
      EXPECT_EQ(w3, w1);
    }
  }
  EXPECT_GT(templates, 300u);
  EXPECT_GT(references, 0u);
}

// Members of the wrong kind, odd values and references that override their template: each builds,
// and warns, at every instance as the reading by name does, under a root name given or not.
TEST(TemplatePlans, OddMembersBuildAndWarnAsReadByNameAtEveryInstance) {
  qv::World world;
  RegisterShipped();
  // In order: empty and missing names, members of the wrong kind, extreme numbers, a reference as
  // the root, and references as children. In the first, the root named "" becomes "Object" and the
  // child named 7 does too, with a warning.
  const char* const cases[] = {
      R"({"name": "", "tag": "Player", "layer": 31, "active": false,
          "children": [{"name": ""}, {"name": 7, "active": true}, {"active": false, "layer": 0}]})",
      R"({"name": ["A"], "tag": 5, "layer": 32, "active": "yes",
          "children": [{"name": "B", "tag": null, "layer": -1, "active": 0},
                       {"name": "C", "layer": 2.5, "position": [1, 2], "rotation": "r", "scale": [1, 2, "3"]}]})",
      R"({"name": "V", "position": [1e300, -0.0, 3.25], "rotation": [90, -45.5, 1e-40],
          "scale": [0, -1, 1e39], "children": [{"name": "W", "position": [1, null, 0],
          "rotation": [0.1, 0.2, 0.3], "scale": [2, 2, 2], "tag": "MainCamera"}]})",
      R"({"template": "Prefab/Font_DamageEft_NPC", "name": "Renamed", "active": false, "tag": "Respawn",
          "layer": 3, "position": [4, 5, 6], "rotation": [0, 180, 0], "scale": [2, 2, 2], "extra": 1})",
      R"({"name": "Holder", "children": [
          {"template": "Prefab/Font_DamageEft_NPC", "name": 9, "active": "no", "tag": 1, "layer": 99,
           "position": [1], "rotation": null, "scale": {}, "children": []},
          {"template": "Prefab/Font_DamageEft_NPC", "active": false, "name": ""},
          {"template": "Prefab/Font_DamageEft_NPC", "name": "Kept", "layer": 7}]})",
  };
  int n = 0;
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // The path lies in the ui bundle's folder so that the references above resolve there, and the
    // running number gives each case a name of its own.
    const qv::Asset asset = qv::MakeAsset("Assets/Data/ui/Prefab/Odd" + std::to_string(n++) + ".prefab",
                                          ".prefab", qv::AssetKind::Template, text);
    ASSERT_TRUE(asset);
    std::vector<std::string> literalWarnings, plannedWarnings, againWarnings;
    const std::string literal = LiteralDump(asset, &literalWarnings);
    std::size_t count = 0;
    EXPECT_EQ(PlannedDump(asset, &count, &plannedWarnings), literal);
    EXPECT_EQ(PlannedDump(asset, &count, &againWarnings), literal);
    // Here whole texts are compared in order, not just counts, as these faults are all ones the
    // literal reader knows.
    EXPECT_EQ(plannedWarnings, literalWarnings);
    EXPECT_EQ(againWarnings, literalWarnings);
    // A name given to the instance holds for its root only.
    Object* named = qv::Assets::Instantiate(asset, nullptr, "Given");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name(), "Given");
    if (!named->children().empty()) {
      EXPECT_NE(named->children().front()->name(), "Given");
    }
    Object::Destroy(named);
  }
}

}  // namespace
