/*
 * Interns property names to small ids, stores material values under those ids, and builds
 * materials from JSON assets. Names go through ShaderProperty::ToId into one process-wide table,
 * and a material then searches short per-kind lists by id. Load finds an asset and passes it to
 * FromAsset, which returns the cached material or has FromJson parse a new one. The cache holds
 * only weak references, so a material lives as long as its users keep it.
 */
#include "engine/render/material.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/resources.h"
#include "engine/json/json_access.h"
#include "engine/log.h"

namespace qv {
namespace {

// Far more names than any content uses; a flood of made-up names from a damaged file stops here.
constexpr std::size_t kMaxPropertyNames = 65536;

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Ids are indexes into `names`, and the keys of `ids` are views into those same strings. Entries
// are never removed, and a deque does not move its elements when it grows at the end, so both the
// views and the ids stay valid. A vector would move short strings on growth and leave the keys
// dangling.
struct PropertyTable {
  std::deque<std::string> names;  // stable addresses for Name()
  std::unordered_map<std::string_view, int, NameHash, std::equal_to<>> ids;
  bool fullWarned = false;
};

PropertyTable& Table() {
  static PropertyTable t;
  return t;
}

// Rejects the -1 of a full table as well as numbers that were never handed out, which a
// PropertyKey built from an int can carry.
bool ValidId(int id) {
  return id >= 0 && static_cast<std::size_t>(id) < Table().names.size();
}

void Warn(std::string_view source, const std::string& what) {
  Log::Warning("material " + std::string(source) + ": " + what);
}

bool ReadVec2(const Json& v, Vec2& out) {
  float f[2];
  if (!ReadNumbers(v, 2, 2, f)) return false;
  out = {f[0], f[1]};
  return true;
}

bool ReadColor(const Json& v, Color& out) {
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
  float c[4] = {1, 1, 1, 1};
  if (!ReadNumbers(v, 3, 4, c)) return false;
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

// Every member of the object form is optional: {"scale": [2, 2]} gives no texture name, offset (0,
// 0) and scale (2, 2). On failure `out` may already be partly filled, so the caller has to discard
// it.
bool ReadTexture(const Json& v, MaterialTexture& out) {
  if (auto s = AsString(v)) {
    out.texture = std::move(*s);
    return true;
  }
  if (!v.is_object()) return false;
  if (const Json* t = FindMember(v, "texture")) {
    auto s = AsString(*t);
    if (!s) return false;
    out.texture = std::move(*s);
  }
  if (const Json* o = FindMember(v, "offset"); o && !ReadVec2(*o, out.offset)) return false;
  if (const Json* s = FindMember(v, "scale"); s && !ReadVec2(*s, out.scale)) return false;
  return true;
}

// Runs `read(name, value)` over the members of one section, bounded; a false from read warns that
// the member is not `expected`.
template <class Read>
void ReadSection(const Json& j, const char* key, std::string_view source, const char* what,
                 const char* expected, Read read) {
  const Json* section = FindMember(j, key);
  if (!section) return;
  if (!section->is_object()) {
    Warn(source, std::string("\"") + key + "\" is not an object");
    return;
  }
  std::size_t count = 0;
  for (auto& [name, v] : section->items()) {
    // Rejected members count too, which bounds the work and the warnings: at the 257th member the
    // loop warns once and stops.
    if (++count > Material::kMaxProperties) {
      Warn(source, std::string("more than ") + std::to_string(Material::kMaxProperties) + " " + key +
                       "; the rest are left out");
      break;
    }
    if (!read(name, v)) Warn(source, std::string(what) + " \"" + name + "\" is not " + expected);
  }
}

struct CacheEntry {
  std::weak_ptr<const AssetData> asset;
  std::weak_ptr<Material> material;
};

std::unordered_map<std::string, CacheEntry>& Cache() {
  static std::unordered_map<std::string, CacheEntry> cache;
  return cache;
}

}  // namespace

int ShaderProperty::ToId(std::string_view name) {
  PropertyTable& t = Table();
  // Known names are looked up before the size check, so they keep resolving after the table is
  // full.
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  if (t.names.size() >= kMaxPropertyNames) {
    if (!t.fullWarned) Log::Warning("shader properties: more than 65536 names; further names are ignored");
    t.fullWarned = true;
    return -1;
  }
  const int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  // The key must view the stored string, not `name`, whose characters belong to the caller and may
  // be gone after this call.
  t.ids.emplace(t.names.back(), id);
  return id;
}

std::string_view ShaderProperty::Name(int id) {
  return ValidId(id) ? std::string_view(Table().names[static_cast<std::size_t>(id)]) : std::string_view();
}

template <class V>
void Material::Put(std::vector<Prop<V>>& props, int id, V value) {
  // An existing value is overwritten in place, so an id appears at most once per list. A new entry
  // needs a valid id; otherwise all names refused by a full table would share one value under -1.
  if (V* v = Find(props, id)) {
    *v = std::move(value);
  } else if (ValidId(id)) {
    props.push_back({id, std::move(value)});
  }
}

int Material::MainTextureId() {
  static const int id = ShaderProperty::ToId(kMainTexture);
  return id;
}

float Material::GetFloat(PropertyKey p, float fallback) const {
  const float* v = Find(floats_, p.id);
  return v ? *v : fallback;
}

void Material::SetFloat(PropertyKey p, float value) {
  Put(floats_, p.id, value);
}

Color Material::GetColor(PropertyKey p, Color fallback) const {
  const Color* v = Find(colors_, p.id);
  return v ? *v : fallback;
}

void Material::SetColor(PropertyKey p, Color value) {
  Put(colors_, p.id, value);
}

const MaterialTexture* Material::FindTexture(PropertyKey p) const {
  return Find(textures_, p.id);
}

// Finds or creates the entry; nullptr for an invalid id. The pointer goes into a vector, so adding
// another texture property may invalidate it; callers use it at once.
MaterialTexture* Material::TextureSlot(int id) {
  if (MaterialTexture* t = Find(textures_, id)) return t;
  if (!ValidId(id)) return nullptr;
  textures_.push_back({id, {}});
  return &textures_.back().value;
}

const std::string& Material::GetTexture(PropertyKey p) const {
  // Static, because the function returns a reference that has to outlive the call.
  static const std::string kNone;
  const MaterialTexture* t = FindTexture(p);
  return t ? t->texture : kNone;
}

void Material::SetTexture(PropertyKey p, std::string texture) {
  if (MaterialTexture* t = TextureSlot(p.id)) t->texture = std::move(texture);
}

Vec2 Material::GetTextureOffset(PropertyKey p) const {
  const MaterialTexture* t = FindTexture(p);
  return t ? t->offset : Vec2{0, 0};
}

void Material::SetTextureOffset(PropertyKey p, Vec2 offset) {
  if (MaterialTexture* t = TextureSlot(p.id)) t->offset = offset;
}

Vec2 Material::GetTextureScale(PropertyKey p) const {
  const MaterialTexture* t = FindTexture(p);
  return t ? t->scale : Vec2{1, 1};
}

void Material::SetTextureScale(PropertyKey p, Vec2 scale) {
  if (MaterialTexture* t = TextureSlot(p.id)) t->scale = scale;
}

std::optional<Material> Material::FromJson(const Json& j, std::string_view source) {
  if (!j.is_object()) {
    Warn(source, "is not a JSON object");
    return std::nullopt;
  }
  Material m;
  if (auto s = GetString(j, "name")) m.name_ = std::move(*s);
  if (auto s = GetString(j, "shader")) m.shader_ = std::move(*s);
  ReadSection(j, "floats", source, "float", "a number", [&](const std::string& name, const Json& v) {
    auto f = AsFloat(v);
    // A false return makes ReadSection warn and skip this member only; the rest of the material
    // still loads.
    if (!f || !std::isfinite(*f)) return false;
    m.SetFloat(name, *f);
    return true;
  });
  ReadSection(j, "colors", source, "colour", "[r, g, b] or [r, g, b, a]",
              [&](const std::string& name, const Json& v) {
                Color c;
                if (!ReadColor(v, c)) return false;
                m.SetColor(name, c);
                return true;
              });
  ReadSection(j, "textures", source, "texture", "a path or {texture, offset, scale}",
              [&](const std::string& name, const Json& v) {
                MaterialTexture t;
                if (!ReadTexture(v, t)) return false;
                // A null slot means the name table is full. ToId has its own warning for that, so
                // the member is not reported as having the wrong type.
                if (MaterialTexture* slot = m.TextureSlot(ShaderProperty::ToId(name))) *slot = std::move(t);
                return true;
              });
  return m;
}

MaterialPtr Material::FromAsset(const Asset& asset) {
  if (!asset) return nullptr;
  auto& cache = Cache();
  const std::string key = PathKey(asset->name());
  auto it = cache.find(key);
  // The same name is not enough for a hit: the entry must come from this very asset object. If a
  // bundle is reopened and yields a new asset under an old name, the material is parsed again. An
  // expired entry locks to null, which cannot equal `asset` after the check above.
  if (it != cache.end() && it->second.asset.lock() == asset) {
    if (MaterialPtr m = it->second.material.lock()) return m;
  }
  if (!asset->json()) {
    Warn(asset->name(), "is not a material description");
    return nullptr;
  }
  auto parsed = FromJson(*asset->json(), asset->name());
  if (!parsed) return nullptr;
  if (parsed->name_.empty()) parsed->name_ = asset->stem();
  auto m = std::make_shared<Material>(std::move(*parsed));
  // Entries of released materials are dropped as new ones come, so the cache stays small.
  std::erase_if(cache, [](const auto& kv) { return kv.second.material.expired(); });
  // Looked up afresh by key, since the clean-up above may have erased the entry that `it` points
  // to.
  cache[key] = CacheEntry{asset, m};
  return m;
}

MaterialPtr Material::Load(std::string_view path) {
  // Open bundles are asked first, so a bundle can override a built-in material of the same path.
  Asset a = Assets::Find(path);
  if (!a) a = Resources::Load(path);
  if (!a) {
    Warn(path, "is in no open bundle and no built-in resource");
    return nullptr;
  }
  return FromAsset(a);
}

std::vector<MaterialPtr> CloneMaterials(const std::vector<MaterialPtr>& materials) {
  std::vector<MaterialPtr> out;
  out.reserve(materials.size());
  // Null entries stay null, so positions match the source list. A material listed twice becomes
  // two separate copies.
  for (const auto& m : materials) out.push_back(m ? m->Clone() : nullptr);
  return out;
}

}  // namespace qv
