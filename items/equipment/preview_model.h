#pragma once
// The dressed character preview of the equipment, costume and inspection windows: a model of the
// "character" bundle on the "CharacterView" layer, dressed over frames (face; hair; colours, armour
// with the class's starter pieces where nothing is worn, and the weapon at the class's back socket),
// then a camera placed by class and sex, pitched 7° down. Costume positions are not dressed.
#include <memory>
#include <optional>
#include <string>

#include "core/player_records.h"
#include "engine/ref.h"
#include "engine/sequence.h"

struct CharacterBasicInfo;

namespace preview_model {

struct Names {
  std::string model;           // "InventoryChar", "CostumeChar", "OtherCharView"
  std::string camera;          // "CharCamera", "CostumeCamera", "CharCamera2"
  std::string cameraTemplate;  // "Prefab/CharCamera", "Prefab/CharCamera2"
};

// Where a window keeps what the build made (its `m_CharObject`, `m_CharViewCamera`).
struct Made {
  qv::Ref<qv::Object>* model;
  qv::Ref<qv::Object>* camera;
  // Destroys both, when they exist.
  void Destroy() const;
};

// A record of the local player: look and the worn pieces of positions 1 to 6, shared.
std::shared_ptr<CharacterBasicInfo> PlayerRecord();
// The camera's position by class and sex; the origin outside the table.
qv::Vec3 CameraPosition(int cls, int sex);

// Where the model stands out of the default: its layer, a tag, the camera's place.
struct Placement {
  std::string layer = "CharacterView";
  std::string tag;                   // empty: untagged
  std::optional<qv::Vec3> cameraAt;  // none: CameraPosition by class and sex
};

// Runs on the window that owns `made`: the window's end ends the build where it is.
qv::Sequence<> Build(std::shared_ptr<const CharacterBasicInfo> record, Names names, Made made,
                     Placement placement);
// The same in the default placement. (Not a default argument: the compiler destroys a coroutine's
// defaulted argument twice.)
qv::Sequence<> Build(std::shared_ptr<const CharacterBasicInfo> record, Names names, Made made);

}  // namespace preview_model
