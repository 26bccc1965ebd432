/*
 * Builds a dressed character model and a camera to view it, spread over several frames. Build
 * first clears what `made` refers to, loads the model for the record's sex and class, dresses it
 * step by step and then places the camera. The results go into the owner's references through
 * Made, so the owner can destroy them at any time and the build has to check for that.
 */
#include "items/equipment/preview_model.h"

#include <utility>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/physics/layers.h"

namespace preview_model {

// Made holds pointers to the owner's references, so any copy of it acts on the same two objects.
// Clearing them lets Destroy be called again without effect.
void Made::Destroy() const {
  if (qv::Object* m = model->get()) qv::Object::Destroy(m);
  if (qv::Object* c = camera->get()) qv::Object::Destroy(c);
  *model = {};
  *camera = {};
}

std::shared_ptr<CharacterBasicInfo> PlayerRecord() {
  auto record = std::make_shared<CharacterBasicInfo>();
  record->Tribe = PlayerInfo::Tribe;
  record->Class = PlayerInfo::Class;
  record->Sex = PlayerInfo::Sex;
  record->FaceNo = PlayerInfo::Face;
  record->HairNo = PlayerInfo::Hair;
  record->SkinColor = PlayerInfo::SkinColor;
  record->HairColor = PlayerInfo::HairColor;
  // Positions start at 1; index 0 of the record is left as constructed.
  for (std::size_t pos = 1; pos <= 6; ++pos) record->Equipments[pos] = PlayerInfo::Equipments[pos];
  return record;
}

// Class 1 with sex 2, for example, puts the camera 1.27 up and 2.76 back; class 3 uses one place
// for both sexes.
qv::Vec3 CameraPosition(int cls, int sex) {
  if (cls == 1 && sex == 1) return {0, 1.35f, -3.17f};
  if (cls == 1 && sex == 2) return {0, 1.27f, -2.76f};
  if (cls == 2 && sex == 1) return {0, 1.2f, -2.72f};
  if (cls == 2 && sex == 2) return {0, 1.2f, -2.47f};
  if (cls == 3 && (sex == 1 || sex == 2)) return {0, 0.98f, -2.2f};
  return {0, 0, 0};
}

qv::Sequence<> Build(std::shared_ptr<const CharacterBasicInfo> record, Names names, Made made) {
  // A named local moved into the other overload, whose coroutine then owns it; this function is
  // not a coroutine itself.
  Placement placement;
  return Build(std::move(record), std::move(names), made, std::move(placement));
}

qv::Sequence<> Build(std::shared_ptr<const CharacterBasicInfo> record, Names names, Made made,
                     Placement placement) {
  // Removes an earlier preview before the load starts, so two models never share one owner.
  // `record` must not be null, as it is read straight after.
  made.Destroy();
  const std::string code = Global::MakeShortcutName(record->Sex, record->Class);
  auto load = std::make_shared<Global::PrefabLoad>();
  co_await Global::LoadPrefabGated("character", "Prefabs/" + code, load);
  qv::Object* model = load->asset ? qv::Assets::Instantiate(load->asset, nullptr, names.model) : nullptr;
  if (!model) {
    qv::Log::Warning(names.model + ": the character bundle has no model \"Prefabs/" + code + "\"");
    co_return;
  }
  model->SetPosition({0, 0, 0});
  model->SetRotation(qv::Quat::Identity());
  ArmorEquip::SetLayer(model, qv::LayerMask::NameToLayer(placement.layer));
  if (!placement.tag.empty()) model->SetTag(placement.tag);
  if (qv::Object* group = qv::Object::Find("ObjectGroup")) model->SetParent(group, true);
  *made.model = model;
  // Looked up again after every wait: the model may have gone meanwhile.
  const auto dresser = [made]() -> ArmorEquip* {
    qv::Object* m = made.model->get();
    return m ? m->GetComponentInChildren<ArmorEquip>(true) : nullptr;
  };
  ArmorEquip* armor = dresser();
  // A model without an ArmorEquip stays undressed and gets no camera.
  if (!armor) co_return;
  armor->SetCharInfo(record);
  armor->ChangeFace(record->FaceNo, true);
  co_await qv::EndOfFrame{};
  // The old pointer may dangle after the wait, so it is replaced, and the build ends if the model
  // has gone.
  if (!(armor = dresser())) co_return;
  armor->ChangeHair(record->HairNo, true);
  co_await qv::EndOfFrame{};
  if (!(armor = dresser())) co_return;
  armor->SetCustomSkinColor(record->SkinColor.ToColor());
  armor->SetCustomHairColor(record->HairColor.ToColor());
  const int cls = record->Class;
  for (int pos = 1; pos <= 4; ++pos) {
    const MyItemInfoPtr& worn = record->Equipments[static_cast<std::size_t>(pos)];
    if (worn && worn->ID != 0) {
      // A worn piece wins; an empty position gets the starter piece at grade 1. For class 2 that
      // is row 1 of basicArmors, while a class outside 1 to 3 leaves the position bare.
      armor->WearArmor(pos, worn->ID, worn->Grade, true);
    } else if (cls >= 1 && cls <= 3) {
      armor->WearArmor(pos,
                       Global::basicArmors[static_cast<std::size_t>(cls - 1)][static_cast<std::size_t>(pos)],
                       1, true);
    }
  }
  // Position 5 has no starter piece, so nothing is put on when it is empty.
  if (const MyItemInfoPtr& shoulders = record->Equipments[5]; shoulders && shoulders->ID != 0)
    armor->WearArmor(5, shoulders->ID, shoulders->Grade, true);
  if (const MyItemInfoPtr& weapon = record->Equipments[6]) {
    // This table is indexed by the class itself, not by class - 1 as basicArmors is; a class
    // beyond it gives an empty socket name.
    const std::string_view bone = cls >= 0 && cls < static_cast<int>(Global::weaponBackSocket.size())
                                      ? Global::weaponBackSocket[static_cast<std::size_t>(cls)]
                                      : std::string_view();
    armor->EquipWeapon(weapon->ID, std::string(bone), weapon->Grade, weapon->Level, weapon->Intension,
                       Global::WeaponEquip::Single, true);
    // `armor` is not used after this wait, so it needs no new lookup.
    co_await qv::EndOfFrame{};
  }
  qv::Asset templ = Global::LoadPrefab("ui", names.cameraTemplate);
  qv::Object* camera = templ ? qv::Assets::Instantiate(templ, nullptr, names.camera) : nullptr;
  if (camera) {
    // A place given by the caller takes precedence over the class and sex table.
    camera->SetPosition(placement.cameraAt.value_or(CameraPosition(cls, record->Sex)));
    camera->SetRotation(qv::Quat::Euler(7, 0, 0));
    camera->SetActive(true);
    *made.camera = camera;
  }
  co_await qv::NextFrame{};
}

}  // namespace preview_model
