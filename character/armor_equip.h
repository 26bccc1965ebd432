#pragma once
// ArmorEquip: the component on every character model that puts its look together from templates
// of the "character" and "items" bundles: face and hair, skin, hair and eye colours, the armour
// parts of equipment positions 0..5, the weapons on named bones with their grade tint and glow
// effects, the wings and the ridden vehicle. It decides nothing about what is worn: callers pass
// item ids, grades and indices from a CharacterBasicInfo or PlayerInfo.
//
// Paths come from the record set with SetCharInfo (tribe, class and sex), which must be set before
// any load. Face, hair and armour templates are skinned parts rebound onto the model's skeleton
// (SkinnedMeshTools); every part takes the model's layer, and on the model named "MainCharacter"
// the see-through materials.
//
// Loads with isAsync run as step sequences on this component: one gated template load a frame
// (Global::LoadPrefabGated), then the attach. m_OnAsyncCompleted hears the end of each: the model
// path for face and hair, the item id in decimal for armour and weapons; at once the requested id
// when it is 0 or unknown to the item table. A template missing from its bundle attaches nothing
// and reports nothing. When a later request for the same part, position or weapon slot came in
// while a load was under way, the earlier load still reports but attaches nothing, so a model never
// wears two faces or two sets of one position.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

struct CharacterBasicInfo;

class ArmorEquip : public qv::Component {
  QV_COMPONENT(ArmorEquip)
 public:
  static void Methods(qv::MethodTable<ArmorEquip>& m);

  static constexpr std::string_view kFaceTag = "Face";
  static constexpr std::string_view kHairTag = "Hair";
  static constexpr std::string_view kArmorTag = "Armor";
  static constexpr std::string_view kSkinColorProperty = "_SkinColor";
  static constexpr std::string_view kHairColorProperty = "_HairColor";
  static constexpr std::string_view kEyeColorProperty = "_EyeColor";  // also the grade tint
  static constexpr std::string_view kMainCharacter = "MainCharacter";
  static constexpr std::string_view kWingBone = "Wing";
  static constexpr std::string_view kVehicleBone = "Vehicle";
  static constexpr std::string_view kXRayMask = "XRayMask.mat";
  static constexpr std::string_view kXRay = "XRay.mat";
  static constexpr std::string_view kRideEffect = "Effects/FX_PC_Ride";
  static constexpr float kRideEffectSeconds = 2;  // the ride effect removes itself after this
  static constexpr int kArmorPositions = 6;       // Belt, Chest, Gloves, Legs, Pants, Shoulders
  static constexpr int kWorldLayer = 0;           // "Default": weapon glow only on models in the world

  // ---- Fields ----
  std::map<int, std::string> dictTribes{{1, "Hum"}, {2, "Nak"}};
  std::map<int, std::string> dictClasses{{1, "Warrior"}, {2, "Ghost"}, {3, "Esper"}};
  // Parts worn at positions 0..5.
  std::array<std::vector<qv::Ref<qv::Object>>, kArmorPositions> m_EquippedArmors{};
  // [0] single or right-hand weapon, [1] left-hand weapon.
  std::array<qv::Ref<qv::Object>, 2> m_EquippedWeapon{};
  qv::Ref<qv::Object> m_Vehicle;
  qv::Ref<qv::Object> m_Wings;
  // Told when a load ends (see the top of this header). Capture handles, not pointers: the
  // listener may be gone before a load ends.
  std::function<void(const std::string&)> m_OnAsyncCompleted;
  std::shared_ptr<const CharacterBasicInfo> m_CharInfo;
  qv::Color skinColor = qv::Color::FromBytes(218, 156, 127, 255);
  qv::Color hairColor = qv::Color::FromBytes(87, 65, 42, 255);
  qv::Color eyeColor = qv::Color(0, 0, 0, 1);
  bool m_IsRiding = false;

  // ---- Record and colours ----
  void SetCharInfo(std::shared_ptr<const CharacterBasicInfo> info);
  void SetCharInfo(const CharacterBasicInfo& info);  // keeps a copy
  // Stores the colour, then sets it on every material of every skinned mesh under the model.
  void SetCustomSkinColor(qv::Color color);
  void SetCustomHairColor(qv::Color color);
  void SetCustomEyeColor(qv::Color color);

  // ---- Face, hair, armour ----
  // Index 0 is the stock model, n >= 1 the custom model n - 1. The old parts go at the call.
  // A negative index changes nothing (one warning).
  void ChangeFace(int index, bool isAsync);
  void ChangeHair(int index, bool isAsync);
  // Positions 0..5 only (another changes nothing, one warning). Id 0, or one the item table lacks,
  // leaves the position bare. The tint needs the item's own grade <= 6 and `grade` in 1..6.
  void WearArmor(int equipPos, int armorId, int grade, bool isAsync);
  void WearArmor(Global::EquipPos equipPos, int armorId, int grade, bool isAsync) {
    WearArmor(Global::Index(equipPos), armorId, grade, isAsync);
  }

  // ---- Weapons, wings, vehicle ----
  // Id 0 empties the slots that `equipPos` names (Single both, DualRight slot 0, DualLeft slot 1) at
  // once; another id the item table lacks changes nothing. Through the step sequence the old
  // weapons go only when the new one has loaded. A missing bone puts the weapon under the model.
  void EquipWeapon(int itemId, std::string boneName, int grade, int level, int intension,
                   Global::WeaponEquip equipPos, bool isAsync);
  // At once; id 0 (or one the item table lacks) takes the wings off.
  void EquipWings(int itemId);
  // Nothing while riding. Sends "SetTrigger"("Ride"); for a transform record mounts its vehicle at
  // the record's scale, plays the ride effect and sheathes the weapon ("SetWeaponState"(false)).
  void RideVehicle(int transformId);
  // Nothing unless riding. Sends "SetTrigger"("GetOffInst"), removes the vehicle, plays the ride
  // effect. The flag changes nothing.
  void GetOffVehicle(bool isInstant);
  // The vehicle's own trigger "Run" or "Idle"; nothing without a vehicle. Also by name.
  void SetVehicleRun(bool run);
  bool IsRiding() const { return m_IsRiding; }

  // ---- Helpers ----
  // The root itself when its name matches, else each child in order, searched the same way.
  static qv::Object* FindBoneByName(std::string_view name, qv::Object* root);
  // The layer on the object and every descendant.
  static void SetLayer(qv::Object* obj, int layer);
  // "H"/"N" by tribe 1 / other, "M"/"W" by sex 1 / other, "W"/"G"/"E" by class 1..3 (nothing for
  // another class): "HMW", "NWE".
  static std::string MakeShortcutName(const CharacterBasicInfo& info);
  // Every drawer under `part` but particle drawers gets "XRayMask.mat" then "XRay.mat" of the
  // "items" bundle behind its own materials.
  static void AttachXRayMaterial(qv::Object* part);

  // Asset paths of the current record; nullopt when it has no folder for them (no record, a tribe
  // outside 1..2, a class outside 1..3).
  std::optional<std::string> FacePath(int index) const;
  std::optional<std::string> HairPath(int index) const;
  std::optional<std::string> ArmorPath(std::string_view modelName) const;
  std::optional<std::string> WeaponPath(std::string_view modelName) const;
  // The glow steps of a weapon: 0 for none. Level: 5, 10, 15, 20 from level 5 on. Enhancement: 6,
  // 11, 16 from 6 on, and 20 for exactly 20.
  static int WeaponLevelStep(int level);
  static int WeaponIntensionStep(int intension);

  void Awake() override;

 private:
  // What a request is the newest of: the face, the hair, an armour position, a weapon slot.
  enum Part {
    kFace = 0,
    kHair = 1,
    kArmor0 = 2,
    kWeapon0 = kArmor0 + kArmorPositions,
    kPartCount = kWeapon0 + 2
  };
  struct Ticket {
    Part part;
    unsigned serial;
  };
  struct WeaponRequest {
    int itemId;
    std::string boneName;
    int grade, level, intension;
    Global::WeaponEquip equipPos;
    std::vector<Ticket> tickets;  // the slots it empties
  };

  Ticket Take(Part part) { return {part, ++serial_[static_cast<std::size_t>(part)]}; }
  bool Current(const Ticket& t) const { return serial_[static_cast<std::size_t>(t.part)] == t.serial; }
  static std::vector<Part> WeaponSlots(Global::WeaponEquip equipPos);

  void ChangeHead(Part part, int index, bool isAsync);
  void AttachHead(Part part, const qv::Asset& templ, bool fromSequence);
  void AttachArmor(int equipPos, int armorId, int grade, const qv::Asset& templ);
  void AttachWeapon(const WeaponRequest& request, const qv::Asset& templ);
  void AttachWeaponEffect(qv::Object* weapon, const std::string& path);
  void SpawnRideEffect();
  void ReapplySkinAndHair();
  void Report(const std::string& what) const;
  // The rebound parts of a template's instance under this model, which takes them on its layer.
  std::vector<qv::Object*> AttachParts(const qv::Asset& templ, std::string_view tag);
  // `path` of `bundle` at once or through the step sequence, then `attach` with the template. No
  // path: the record has no folder for `what` (one warning).
  void Load(std::string_view bundle, const std::optional<std::string>& path, std::string_view what,
            bool isAsync, std::string report, std::function<void(const qv::Asset&)> attach);
  // Loads `path` of `bundle` through the gate, then `attach` with the template and the report.
  // Ends at once, attaching and reporting nothing, when the bundle lacks it.
  qv::Sequence<> LoadThen(std::string bundle, std::string path, std::string report,
                          std::function<void(const qv::Asset&)> attach);
  // An instance of a template of `bundle` under `parent` at its origin; null when there is none.
  qv::Object* PlaceNow(std::string_view bundle, const std::string& path, qv::Object* parent,
                       qv::Vec3 scale = {1, 1, 1});
  // The model's bone of that name, or the model itself.
  qv::Object* BoneOrModel(std::string_view bone);
  // A template of `bundle` at once; null with one warning when the bundle lacks it.
  qv::Asset LoadNow(std::string_view bundle, const std::string& path) const;
  void WarnMissing(std::string_view bundle, std::string_view path) const;
  bool IsMainCharacter() const;

  std::array<unsigned, kPartCount> serial_{};
};
