/*
 * Turns item ids and indices into asset paths, loads the templates and hangs their instances under
 * the model, then colours them from the stored fields. Face, hair, armour and weapon requests take
 * tickets from serial_ and go through Load, which attaches within the call or hands the work to
 * the LoadThen sequence. The attach callbacks check their tickets again, because a newer request
 * may have arrived during the wait. Wings and vehicle need no ticket, since PlaceNow finishes
 * before it returns. Parts are remembered differently: face and hair by tag among the model's
 * children, the rest in member references.
 */
#include "character/armor_equip.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "character/character_basic_info.h"
#include "character/skinned_mesh_tools.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"

namespace {

constexpr std::string_view kCharacterBundle = "character";
constexpr std::string_view kItemsBundle = "items";

// "00" formatting of a style or effect number.
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  if (n >= 0 && s.size() < 2) s.insert(0, 1, '0');
  return s;
}

struct ColorSet {
  int property;
  qv::Color color;
};

// Every material of every skinned mesh under the model, in one walk for all the colours given.
void SetColorsOnSkinnedMeshes(qv::Object* model, std::initializer_list<ColorSet> colors) {
  for (auto* r : model->GetComponentsInChildren<qv::SkinnedMeshRenderer>(true))
    for (const qv::MaterialPtr& m : r->materials())
      if (m)
        for (const ColorSet& c : colors) m->SetColor(c.property, c.color);
}

// The static local looks the property id up on the first call and keeps it for later ones. HairId
// and EyeId work the same way.
int SkinId() {
  static const int id = qv::ShaderProperty::ToId(ArmorEquip::kSkinColorProperty);
  return id;
}
int HairId() {
  static const int id = qv::ShaderProperty::ToId(ArmorEquip::kHairColorProperty);
  return id;
}
int EyeId() {
  static const int id = qv::ShaderProperty::ToId(ArmorEquip::kEyeColorProperty);
  return id;
}

// Null covers both a missing item table and an id without a row, so callers handle the two alike.
const ItemInfo* FindItem(int id) {
  const Table_Item* items = TableInfo::Item();
  return items ? items->Item(id) : nullptr;
}

void PlaceAtOrigin(qv::Object* o, qv::Vec3 scale = {1, 1, 1}) {
  o->SetLocalPosition({0, 0, 0});
  o->SetLocalRotation(qv::Quat());
  o->SetLocalScale(scale);
}

}  // namespace

// The string is what callers by name use. It is independent of the C++ identifier, so renaming the
// method must leave the string as it is.
void ArmorEquip::Methods(qv::MethodTable<ArmorEquip>& m) {
  m.Add<&ArmorEquip::SetVehicleRun>("SetVehicleRun");
}

void ArmorEquip::Awake() {
  m_EquippedWeapon = {};
}

// ---- record and colours -----------------------------------------------------------------------

void ArmorEquip::SetCharInfo(std::shared_ptr<const CharacterBasicInfo> info) {
  m_CharInfo = std::move(info);
}

void ArmorEquip::SetCharInfo(const CharacterBasicInfo& info) {
  m_CharInfo = std::make_shared<const CharacterBasicInfo>(info);
}

// The stored value matters beyond this pass: parts attached later arrive with their template's
// colours, and the attach methods read this field to colour them.
void ArmorEquip::SetCustomSkinColor(qv::Color color) {
  skinColor = color;
  SetColorsOnSkinnedMeshes(object(), {{SkinId(), color}});
}

void ArmorEquip::SetCustomHairColor(qv::Color color) {
  hairColor = color;
  SetColorsOnSkinnedMeshes(object(), {{HairId(), color}});
}

void ArmorEquip::SetCustomEyeColor(qv::Color color) {
  eyeColor = color;
  SetColorsOnSkinnedMeshes(object(), {{EyeId(), color}});
}

// The eye colour is left out on purpose of effect: armour parts hold their grade tint in that same
// property, and a model-wide pass here would overwrite what AttachArmor has just set.
void ArmorEquip::ReapplySkinAndHair() {
  // Skin first, then hair, as two calls would.
  SetColorsOnSkinnedMeshes(object(), {{SkinId(), skinColor}, {HairId(), hairColor}});
}

// ---- paths ------------------------------------------------------------------------------------

std::string ArmorEquip::MakeShortcutName(const CharacterBasicInfo& info) {
  // The sex and class letters are the ones Global writes for the first tribe.
  return (info.Tribe == 1 ? "H" : "N") + Global::MakeShortcutName(info.Sex, info.Class).substr(1);
}

namespace {

// tribe + "/" + class + "/" + code, or nullopt without both folders.
std::optional<std::string> CharacterFolder(const ArmorEquip& a, std::string_view between) {
  if (!a.m_CharInfo) return std::nullopt;
  auto tribe = a.dictTribes.find(a.m_CharInfo->Tribe);
  auto cls = a.dictClasses.find(a.m_CharInfo->Class);
  if (tribe == a.dictTribes.end() || cls == a.dictClasses.end()) return std::nullopt;
  // The caller's separator must bring its own slashes. Tribe 1, class 1, sex 1 with "/Prefab/"
  // gives "Hum/Warrior/Prefab/HMW".
  return tribe->second + "/" + cls->second + std::string(between) +
         ArmorEquip::MakeShortcutName(*a.m_CharInfo);
}

// Index 0 has its own suffix, and the custom models are numbered from zero, hence the minus one:
// for "Fa", index 0 ends in "_Fa_001", index 1 in "_Fa_Cust00" and index 3 in "_Fa_Cust02".
// Callers must keep the index at 0 or above; ChangeHead refuses negative ones.
std::optional<std::string> HeadPath(const ArmorEquip& a, int index, std::string_view kind) {
  std::optional<std::string> folder = CharacterFolder(a, "/");
  if (!folder) return std::nullopt;
  if (index == 0) return *folder + "_" + std::string(kind) + "_001";
  return *folder + "_" + std::string(kind) + "_Cust" + TwoDigits(index - 1);
}

}  // namespace

std::optional<std::string> ArmorEquip::FacePath(int index) const {
  return HeadPath(*this, index, "Fa");
}

std::optional<std::string> ArmorEquip::HairPath(int index) const {
  return HeadPath(*this, index, "Ha");
}

std::optional<std::string> ArmorEquip::ArmorPath(std::string_view modelName) const {
  std::optional<std::string> folder = CharacterFolder(*this, "/Prefab/");
  if (!folder) return std::nullopt;
  return "Armor/" + *folder + "_" + std::string(modelName);
}

std::optional<std::string> ArmorEquip::WeaponPath(std::string_view modelName) const {
  if (!m_CharInfo) return std::nullopt;
  // Every weapon lives in the first tribe's folder.
  static constexpr std::string_view kFolders[] = {"", "/2H/", "/MG/", "/Blaster/"};
  const int cls = m_CharInfo->Class;
  // Guards the array read below. Entry 0 of kFolders is only a filler that lets the class number
  // serve as the index, so class 2 gives "Weapon/Hum/MG/" plus the model name.
  if (cls < 1 || cls > 3) return std::nullopt;
  return "Weapon/Hum" + std::string(kFolders[cls]) + std::string(modelName);
}

// Rounds down to a multiple of five: 4 gives 0, 7 gives 5, 14 gives 10. The result becomes part of
// an effect's file name, so a new step needs a matching template.
int ArmorEquip::WeaponLevelStep(int level) {
  if (level < 5) return 0;
  return level / 5 * 5;
}

// Steps start one above a multiple of five: 10 gives 10 - 9 % 5 = 6, and 13 gives 13 - 12 % 5 =
// 11. Without its own case, 20 would fall back to 16.
int ArmorEquip::WeaponIntensionStep(int intension) {
  if (intension < 6) return 0;
  if (intension == 20) return 20;
  return intension - (intension - 1) % 5;
}

// ---- helpers ----------------------------------------------------------------------------------

qv::Object* ArmorEquip::FindBoneByName(std::string_view name, qv::Object* root) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  return root->FindDeep(name);
}

void ArmorEquip::SetLayer(qv::Object* obj, int layer) {
  if (!obj) return;
  obj->SetLayer(layer);
  for (qv::Object* c : obj->children()) SetLayer(c, layer);
}

// Appends to the existing list without looking for an earlier pair, so call it once for each newly
// attached part. If either material fails to load, the part keeps its own list unchanged.
void ArmorEquip::AttachXRayMaterial(qv::Object* part) {
  if (!part) return;
  qv::MaterialPtr mask = qv::Material::FromAsset(Global::LoadAsset(kItemsBundle, kXRayMask));
  qv::MaterialPtr xray = qv::Material::FromAsset(Global::LoadAsset(kItemsBundle, kXRay));
  if (!mask || !xray) return;  // the loader warned
  for (qv::Renderer* r : part->GetComponentsInChildren<qv::Renderer>(true)) {
    if (r->isParticles()) continue;
    std::vector<qv::MaterialPtr> list = r->sharedMaterials();
    list.push_back(mask);
    list.push_back(xray);
    r->SetSharedMaterials(std::move(list));
  }
}

bool ArmorEquip::IsMainCharacter() const {
  return object()->name() == kMainCharacter;
}

void ArmorEquip::Report(const std::string& what) const {
  // The listener is optional, and calling an empty std::function would throw.
  if (m_OnAsyncCompleted) m_OnAsyncCompleted(what);
}

void ArmorEquip::WarnMissing(std::string_view bundle, std::string_view path) const {
  // An unregistered bundle was already reported by the loader.
  if (!Global::FindAssetBundle(bundle)) return;
  qv::Log::Warning("ArmorEquip on " + object()->Path() + ": bundle '" + std::string(bundle) +
                   "' has no template '" + std::string(path) + "'; nothing attached");
}

qv::Asset ArmorEquip::LoadNow(std::string_view bundle, const std::string& path) const {
  qv::Asset templ = Global::LoadPrefab(bundle, path);
  if (!templ) WarnMissing(bundle, path);
  return templ;
}

void ArmorEquip::Load(std::string_view bundle, const std::optional<std::string>& path, std::string_view what,
                      bool isAsync, std::string report, std::function<void(const qv::Asset&)> attach) {
  if (!path) {
    qv::Log::Warning("ArmorEquip on " + object()->Path() + ": no " + std::string(what) +
                     " folder for this character (set its record: tribe 1..2, class 1..3)");
    return;
  }
  // The direct route attaches before returning and does not call Report; only the sequence does
  // that for a loaded template.
  if (!isAsync) {
    if (qv::Asset templ = LoadNow(bundle, *path)) attach(templ);
    return;
  }
  // The bundle is copied into a string because the sequence can outlive the buffer behind the
  // caller's view.
  StartSequence(LoadThen(std::string(bundle), *path, std::move(report), std::move(attach)), what);
}

// Takes its arguments by value: they live in the coroutine's frame, whereas references could
// dangle once Load has returned and the sequence is still waiting.
qv::Sequence<> ArmorEquip::LoadThen(std::string bundle, std::string path, std::string report,
                                    std::function<void(const qv::Asset&)> attach) {
  auto load = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated(bundle, path, load);
  if (!load->asset) {
    WarnMissing(bundle, path);
    co_return;
  }
  // Attaching comes before reporting, so a listener finds the new parts in place. The callback
  // checks its own ticket, which is why an outdated load still reaches the report.
  attach(load->asset);
  Report(report);
}

// The instance is only a carrier: its skinned parts are moved over to this model first, then what
// remains of it is destroyed. The tag set here is how ChangeHead later finds old face and hair
// parts. An empty result means nothing could be instantiated.
std::vector<qv::Object*> ArmorEquip::AttachParts(const qv::Asset& templ, std::string_view tag) {
  qv::Object* instance = qv::Assets::Instantiate(templ);
  if (!instance) return {};
  std::vector<qv::Object*> parts = SkinnedMeshTools::AddSkinnedMeshTo(instance, object());
  qv::Object::Destroy(instance);
  for (qv::Object* p : parts) {
    p->SetTag(std::string(tag));
    SetLayer(p, object()->layer());
  }
  return parts;
}

// ---- face and hair ----------------------------------------------------------------------------

void ArmorEquip::ChangeFace(int index, bool isAsync) {
  ChangeHead(kFace, index, isAsync);
}

void ArmorEquip::ChangeHair(int index, bool isAsync) {
  ChangeHead(kHair, index, isAsync);
}

void ArmorEquip::ChangeHead(Part part, int index, bool isAsync) {
  const std::string_view tag = part == kFace ? kFaceTag : kHairTag;
  if (index < 0) {
    qv::Log::Warning("ArmorEquip on " + object()->Path() + ": " + std::string(tag) + " number " +
                     std::to_string(index) + " is below 0; nothing changes");
    return;
  }
  // Copy first: destroying detaches children.
  const std::vector<qv::Object*> children = object()->children();
  for (qv::Object* c : children)
    if (c->tag() == tag) qv::Object::Destroy(c);
  // Taken after the index check, so a refused call leaves a running load valid. It is taken even
  // when no path can be built, and an older load then attaches nothing.
  const Ticket ticket = Take(part);

  const std::optional<std::string> path = part == kFace ? FacePath(index) : HairPath(index);
  Load(kCharacterBundle, path, tag, isAsync, path.value_or(""),
       [this, part, ticket, isAsync](const qv::Asset& templ) {
         if (Current(ticket)) AttachHead(part, templ, isAsync);
       });
}

void ArmorEquip::AttachHead(Part part, const qv::Asset& templ, bool fromSequence) {
  const std::vector<qv::Object*> parts = AttachParts(templ, part == kFace ? kFaceTag : kHairTag);
  if (IsMainCharacter())
    for (qv::Object* p : parts) AttachXRayMaterial(p);
  // New materials come with template colours, so the stored ones are set again over the whole
  // model. A face from the direct route refreshes skin and hair together; one from the sequence
  // refreshes skin only.
  if (part == kFace) {
    if (fromSequence) {
      SetCustomSkinColor(skinColor);
    } else {
      ReapplySkinAndHair();
    }
  } else {
    SetCustomHairColor(hairColor);
  }
}

// ---- armour -----------------------------------------------------------------------------------

void ArmorEquip::WearArmor(int equipPos, int armorId, int grade, bool isAsync) {
  if (equipPos < 0 || equipPos >= kArmorPositions) {
    qv::Log::Warning("ArmorEquip on " + object()->Path() + ": armour position " + std::to_string(equipPos) +
                     " is outside 0..5; nothing changes");
    return;
  }
  auto& held = m_EquippedArmors[static_cast<std::size_t>(equipPos)];
  // The old parts go before the lookup and the load, so the position stays bare while an async
  // load runs or if its template is missing.
  for (const auto& p : held) qv::Object::Destroy(p.get());
  held.clear();
  // Each position has a ticket counter of its own: position 2 uses Part 4. Taking the ticket
  // before the item lookup means that baring a position also outdates a load still running for it.
  const Ticket ticket = Take(static_cast<Part>(kArmor0 + equipPos));

  const ItemInfo* item = armorId == 0 ? nullptr : FindItem(armorId);
  if (!item) {
    Report(std::to_string(armorId));
    return;
  }
  Load(kItemsBundle, ArmorPath(item->prefab), "armour", isAsync, std::to_string(armorId),
       [this, ticket, equipPos, armorId, grade](const qv::Asset& templ) {
         if (Current(ticket)) AttachArmor(equipPos, armorId, grade, templ);
       });
}

void ArmorEquip::AttachArmor(int equipPos, int armorId, int grade, const qv::Asset& templ) {
  // Looked up again by id, since the callback carries the id and not the row pointer. A row
  // missing by now only costs the tint.
  const ItemInfo* item = FindItem(armorId);
  const std::vector<qv::Object*> parts = AttachParts(templ, kArmorTag);
  // Both the item's own grade and the requested one must be within the limit. The lower bound of 1
  // keeps the index below from going under zero: grade 1 reads colors[0].
  const bool tinted =
      item && item->grade <= Global::MAX_ITEM_GRADE && grade >= 1 && grade <= Global::MAX_ITEM_GRADE;
  auto& held = m_EquippedArmors[static_cast<std::size_t>(equipPos)];
  for (qv::Object* p : parts) {
    if (tinted) {
      if (auto* r = p->GetComponent<qv::SkinnedMeshRenderer>())
        for (const qv::MaterialPtr& m : r->materials())
          if (m) m->SetColor(EyeId(), item->colors[static_cast<std::size_t>(grade - 1)]);
    }
    held.emplace_back(p);
  }
  ReapplySkinAndHair();
  if (IsMainCharacter())
    for (qv::Object* p : parts) AttachXRayMaterial(p);
}

// ---- weapons ----------------------------------------------------------------------------------

std::vector<ArmorEquip::Part> ArmorEquip::WeaponSlots(Global::WeaponEquip equipPos) {
  switch (equipPos) {
    case Global::WeaponEquip::DualRight:
      return {kWeapon0};
    case Global::WeaponEquip::DualLeft:
      return {static_cast<Part>(kWeapon0 + 1)};
    case Global::WeaponEquip::Single:
      break;
  }
  return {kWeapon0, static_cast<Part>(kWeapon0 + 1)};
}

void ArmorEquip::EquipWeapon(int itemId, std::string boneName, int grade, int level, int intension,
                             Global::WeaponEquip equipPos, bool isAsync) {
  if (itemId == 0) {
    for (Part slot : WeaponSlots(equipPos)) {
      // Outdates any load still running for the slot, which would otherwise put a weapon back
      // after it was emptied.
      Take(slot);
      qv::Ref<qv::Object>& held = m_EquippedWeapon[static_cast<std::size_t>(slot - kWeapon0)];
      qv::Object::Destroy(held.get());
      held.Reset();
    }
    Report("0");
    return;
  }
  const ItemInfo* item = FindItem(itemId);
  if (!item) {
    Report(std::to_string(itemId));
    return;
  }
  const std::optional<std::string> path = WeaponPath(item->prefab);
  WeaponRequest request{itemId, std::move(boneName), grade, level, intension, equipPos, {}};
  // Tickets are taken only when there is a path. Without one, Load warns and returns, so the empty
  // ticket list is never read and earlier weapon loads stay valid.
  if (path)
    for (Part slot : WeaponSlots(equipPos)) request.tickets.push_back(Take(slot));
  Load(kItemsBundle, path, "weapon", isAsync, std::to_string(itemId),
       [this, request = std::move(request)](const qv::Asset& templ) { AttachWeapon(request, templ); });
}

void ArmorEquip::AttachWeapon(const WeaponRequest& request, const qv::Asset& templ) {
  // Slots a newer request has claimed are left to it.
  for (const Ticket& t : request.tickets) {
    // Each slot is judged separately. If a DualLeft request follows a Single one still loading,
    // the Single load clears and fills slot 0 but leaves slot 1 alone. If DualRight follows
    // instead, it clears slot 1 and then stops at the target check below.
    if (!Current(t)) continue;
    qv::Ref<qv::Object>& held = m_EquippedWeapon[static_cast<std::size_t>(t.part - kWeapon0)];
    qv::Object::Destroy(held.get());
    held.Reset();
  }
  const std::size_t slot = request.equipPos == Global::WeaponEquip::DualLeft ? 1 : 0;
  const Ticket& target = request.tickets.front();  // the one slot, or slot 0 of Single
  if (!Current(target)) return;

  qv::Object* weapon = qv::Assets::Instantiate(templ, nullptr, std::to_string(request.itemId));
  if (!weapon) return;
  const ItemInfo* item = FindItem(request.itemId);
  // The bound is the size of the colour array here, and grade n reads entry n - 1. Materials
  // without the tint property are skipped.
  if (item && request.grade >= 1 && request.grade <= static_cast<int>(item->colors.size())) {
    const qv::Color tint = item->colors[static_cast<std::size_t>(request.grade - 1)];
    for (qv::Renderer* r : weapon->GetComponentsInChildren<qv::Renderer>(true))
      for (const qv::MaterialPtr& m : r->materials())
        if (m && m->HasProperty(EyeId())) m->SetColor(EyeId(), tint);
  }
  // Parent first, then the local reset, so that the zero position and unit scale are relative to
  // the bone.
  weapon->SetParent(BoneOrModel(request.boneName), false);
  PlaceAtOrigin(weapon);
  // Runs before the glow effects are added below, which therefore do not receive the see-through
  // materials.
  if (IsMainCharacter()) AttachXRayMaterial(weapon);
  SetLayer(weapon, object()->layer());

  if (object()->layer() == kWorldLayer && m_CharInfo) {
    const int cls = m_CharInfo->Class;
    const std::string className =
        cls >= 1 && cls <= 3 ? std::string(Global::classNames[static_cast<std::size_t>(cls)]) : std::string();
    // Level and intension glows are independent, and a weapon can carry both: level 7 loads
    // "FX_Item_05" and intension 13 loads "FX_Item_up_11". Step 0 adds nothing.
    if (const int step = WeaponLevelStep(request.level))
      AttachWeaponEffect(weapon, "Effects/" + className + "/FX_Item_" + TwoDigits(step));
    if (const int step = WeaponIntensionStep(request.intension))
      AttachWeaponEffect(weapon, "Effects/" + className + "/FX_Item_up_" + TwoDigits(step));
  }
  m_EquippedWeapon[slot] = weapon;
}

void ArmorEquip::AttachWeaponEffect(qv::Object* weapon, const std::string& path) {
  if (qv::Object* effect = PlaceNow(kItemsBundle, path, weapon)) SetLayer(effect, object()->layer());
}

// Loads within the call, without the gate or a report. The local transform is set after parenting,
// so the scale is relative to the parent.
qv::Object* ArmorEquip::PlaceNow(std::string_view bundle, const std::string& path, qv::Object* parent,
                                 qv::Vec3 scale) {
  qv::Asset templ = LoadNow(bundle, path);
  qv::Object* o = templ ? qv::Assets::Instantiate(templ, parent) : nullptr;
  if (o) PlaceAtOrigin(o, scale);
  return o;
}

qv::Object* ArmorEquip::BoneOrModel(std::string_view bone) {
  // Without the bone a part stays with the model rather than outliving it at the scene root.
  qv::Object* found = FindBoneByName(bone, object());
  return found ? found : object();
}

// ---- wings and vehicle ------------------------------------------------------------------------

void ArmorEquip::EquipWings(int itemId) {
  // The old wings go before the lookup, so id 0 and an unknown id both leave the model without
  // any.
  qv::Object::Destroy(m_Wings.get());
  m_Wings.Reset();
  const ItemInfo* item = itemId == 0 ? nullptr : FindItem(itemId);
  if (!item) return;
  m_Wings = PlaceNow(kItemsBundle, "Wing/" + item->prefab, BoneOrModel(kWingBone));
}

void ArmorEquip::RideVehicle(int transformId) {
  if (m_IsRiding) return;
  // Sent before the table lookup, so it goes out even for an id without a record. In that case
  // m_IsRiding stays false, and GetOffVehicle does nothing.
  object()->SendMessage("SetTrigger", std::string("Ride"));
  const Table_Transform* table = TableInfo::Transform();
  const TransformTableInfo* record = table ? table->Item(transformId) : nullptr;
  if (!record) return;
  qv::Object* vehicle = PlaceNow(kCharacterBundle, "Prefabs/" + record->prefab, BoneOrModel(kVehicleBone),
                                 {record->scale, record->scale, record->scale});
  if (!vehicle) return;
  m_Vehicle = vehicle;
  // Set only once a vehicle really exists, so the flag and m_Vehicle change together;
  // GetOffVehicle clears both in the same way.
  m_IsRiding = true;
  SpawnRideEffect();
  object()->SendMessage("SetWeaponState", false);
  if (IsMainCharacter()) AttachXRayMaterial(vehicle);
}

void ArmorEquip::GetOffVehicle(bool isInstant) {
  (void)isInstant;
  if (!m_IsRiding) return;
  object()->SendMessage("SetTrigger", std::string("GetOffInst"));
  qv::Object::Destroy(m_Vehicle.get());
  m_Vehicle.Reset();
  m_IsRiding = false;
  SpawnRideEffect();
}

void ArmorEquip::SetVehicleRun(bool run) {
  qv::Object* vehicle = m_Vehicle.get();
  if (!vehicle) return;
  if (auto* animator = vehicle->GetComponentInChildren<qv::Animator>(true))
    animator->SetTrigger(run ? "Run" : "Idle");
}

// No reference to the effect is kept: the delayed destroy is its only cleanup. Mounting and
// dismounting within two seconds leaves two of them alive for a while, each with its own timer.
void ArmorEquip::SpawnRideEffect() {
  if (qv::Object* effect = PlaceNow(kCharacterBundle, std::string(kRideEffect), object()))
    qv::Object::Destroy(effect, kRideEffectSeconds);
}
