/*
 * Mounts and dismounts the worn vehicle from one button and uses transform items from three
 * others. A press on the vehicle button either asks for a dismount at once or starts a sequence
 * that halts the character, leaves combat, requests the use of the vehicle item and then resumes
 * automatic movement. The mechanic panel keeps one item key per button: AZ_SetTransformInfo
 * registers it, Redraw fills gaps from the inventory, and the click methods pass their key to Use,
 * which tests the situation before sending. Both classes read PlayerInfo and send through
 * ClientSocket.
 */
#include "hud/ui_vehicle_mechanic.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/physics/physics.h"
#include "engine/ui/controls.h"
#include "hud/hud_util.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

constexpr int kVehiclePos = 11;

// Returns a reference into PlayerInfo::Equipments, so a change of equipment shows on the next
// call. It tests false while nothing is worn.
const MyItemInfoPtr& Vehicle() {
  return PlayerInfo::Equipments[kVehiclePos];
}

// Clears Global::VehicleOnBoard when the mounting sequence ends, however it ends.
struct OnBoard {
  OnBoard() { Global::VehicleOnBoard = true; }
  ~OnBoard() { Global::VehicleOnBoard = false; }
  // Copying is deleted because the destructor of a second copy would clear the flag while the
  // sequence still runs.
  OnBoard(const OnBoard&) = delete;
  OnBoard& operator=(const OnBoard&) = delete;
};

}  // namespace

// ---- Vehicle ------------------------------------------------------------------------------------

void UI_BtnVehicle::Methods(qv::MethodTable<UI_BtnVehicle>& m) {
  m.Add<&UI_BtnVehicle::AZ_SetIcon>("AZ_SetIcon");
  m.Add<&UI_BtnVehicle::AZ_OnClick>("AZ_OnClick");
}

void UI_BtnVehicle::AZ_SetIcon() {
  const Table_Item* items = TableInfo::Item();
  // With no vehicle worn, no item table or no row for the id, info is null and the button falls
  // back to the general vehicle picture.
  const ItemInfo* info = Vehicle() && items ? items->Item(Vehicle()->ID) : nullptr;
  notice_util::SetPicture(object(), "Icon",
                          info ? "Icon/Item/" + info->icon + ".png" : "Icon/Item/Vehicle/Icon_Vehicle.png");
}

void UI_BtnVehicle::AZ_OnClick() {
  // These tests come before the riding check, so a dismount needs them to pass as well.
  if (!Vehicle() || !LocalCharacter::Exists() || !LocalCharacter::HasArmorEquip()) return;
  if (!LocalCharacter::Riding()) {
    if (LocalCharacter::CharState() == LocalCharacter::TriniumMining) {
      hud_util::Notice(72076, 1);
      return;
    }
    // A repeated press replaces the attempt under way. The stop must come first, since it goes by
    // the name that the new sequence also bears.
    StopSequence("AZ_CheckOnRide");
    StartSequence(AZ_CheckOnRide(), "AZ_CheckOnRide");
    return;
  }
  hasTarget_ = LocalCharacter::AutoMove();
  if (hasTarget_) target_ = LocalCharacter::AutoMoveTarget();
  LocalCharacter::LockMove(1);
  if (LocalCharacter::Speed() > 0) LocalCharacter::Halt();
  ClientSocket::GetInstance()->ReqRide(0);
}

qv::Sequence<> UI_BtnVehicle::AZ_CheckOnRide() {
  // Must be a named local: it then lives in the coroutine frame across the waits, whereas a
  // temporary would clear the flag at the end of this statement.
  OnBoard onBoard;
  bool resume = false;
  if (LocalCharacter::AutoMove()) {
    resume = true;
    // Target and check time are read before StopAutoMove, so the restart at the end gets the
    // values of the interrupted movement.
    target_ = LocalCharacter::AutoMoveTarget();
    checkTime_ = LocalCharacter::AutoMoveCheckTime();
    LocalCharacter::StopAutoMove();
    co_await qv::Seconds(0.5f);
  }
  // The waits add up. A character stopped from automatic movement, still in motion and in combat,
  // waits 0.5 + 0.5 + 1 = 2 seconds before the item request; one standing idle waits none.
  if (LocalCharacter::Speed() > 0) {
    LocalCharacter::LockMove(1.5f);
    LocalCharacter::Halt();
    co_await qv::Seconds(0.5f);
  } else {
    LocalCharacter::LockMove(1);
  }
  if (LocalCharacter::CharState() == LocalCharacter::Combat) {
    LocalCharacter::SetCharState(LocalCharacter::Idle);
    co_await qv::Seconds(1);
  }
  // The vehicle is read again because it may have been taken off during the waits. Interrupted
  // movement resumes even if no request was sent.
  if (const MyItemInfoPtr& vehicle = Vehicle()) ClientSocket::GetInstance()->ReqItemUse(vehicle->keyId);
  co_await qv::Seconds(0.5f);
  if (resume) LocalCharacter::StartAutoMove(target_, checkTime_);
}

// ---- Mechanic panel -----------------------------------------------------------------------------

void UI_MechanicInfo::Methods(qv::MethodTable<UI_MechanicInfo>& m) {
  m.Add<&UI_MechanicInfo::AZ_SetTransformInfo>("AZ_SetTransformInfo", {"SubType", "KeyID", "ItemID"});
  m.Add<&UI_MechanicInfo::AZ_Transform_Spector>("AZ_Transform_Spector");
  m.Add<&UI_MechanicInfo::AZ_Transform_Tank>("AZ_Transform_Tank");
  m.Add<&UI_MechanicInfo::AZ_Transform_Robot>("AZ_Transform_Robot");
  m.Add<&UI_MechanicInfo::AZ_OnClick_FoldMechanicInfo>("AZ_OnClick_FoldMechanicInfo");
  m.Add<&UI_MechanicInfo::AZ_DestroyFXFocus>("AZ_DestroyFXFocus");
}

// Stores key and id under the button of the subtype, replacing what was held, and enables that
// button. An unknown subtype changes nothing. "Helicopter" belongs to the Spector fields.
void UI_MechanicInfo::AZ_SetTransformInfo(const std::string& SubType, const std::string& KeyID, int ItemID) {
  const char* button = nullptr;
  if (SubType == "Helicopter") {
    m_TransformSpectorKeyID = KeyID;
    m_TransformSpectorID = ItemID;
    button = "Btn_Quick_Spector";
  } else if (SubType == "Tank") {
    m_TransformTankKeyID = KeyID;
    m_TransformTankID = ItemID;
    button = "Btn_Quick_Tank";
  } else if (SubType == "Robot") {
    m_TransformRobotKeyID = KeyID;
    m_TransformRobotID = ItemID;
    button = "Btn_Quick_Robot";
  } else {
    return;
  }
  qv::Object* b = object()->FindChild(button);
  hud_util::Trigger(b, "Normal");
  if (auto* control = b ? b->GetComponent<qv::Button>() : nullptr) control->SetInteractable(true);
}

// Registers the first inventory item of a subtype whose stored key is empty or no longer carried.
// The test is repeated for each item, so with tank items A and B and no key stored, A is
// registered and B then finds A's key carried and is skipped.
void UI_MechanicInfo::Redraw() {
  const Table_Item* items = TableInfo::Item();
  if (!items) return;
  auto carried = [](const std::string& key) {
    if (key.empty()) return false;
    for (const MyItemInfoPtr& owned : PlayerInfo::Inventory)
      if (owned && owned->keyId == key) return true;
    return false;
  };
  for (const MyItemInfoPtr& owned : PlayerInfo::Inventory) {
    const ItemInfo* info = owned ? items->Item(owned->ID) : nullptr;
    if (!info || info->itemType != "Consumable") continue;
    const std::string* registered = info->subType == "Helicopter" ? &m_TransformSpectorKeyID
                                    : info->subType == "Tank"     ? &m_TransformTankKeyID
                                    : info->subType == "Robot"    ? &m_TransformRobotKeyID
                                                                  : nullptr;
    if (registered && !carried(*registered)) AZ_SetTransformInfo(info->subType, owned->keyId, owned->ID);
  }
}

// The first test that fails shows its notice and ends the call, so at most one notice appears and
// no request goes out.
void UI_MechanicInfo::Use(const std::string& key, bool helicopter) {
  if (PlayerInfo::TransformId > 0) {
    hud_util::Notice(72085);
    return;
  }
  if (helicopter) {
    qv::Object* me = LocalCharacter::Get();
    const qv::Vec3 p = me ? me->position() : qv::Vec3{};
    qv::RaycastHit hit;
    // The ray starts at height 1000 and points straight down, so the character's own height plays
    // no part. A helicopter needs a hit on the HeliGround layer at that x and z.
    if (!qv::Physics::Raycast({p.x, 1000, p.z}, {0, -1, 0}, &hit, qv::Physics::kInfinity,
                              qv::LayerMask::GetMask({"HeliGround"}))) {
      hud_util::Notice(72086);
      return;
    }
  }
  // Holds for tank and robot too, not just the helicopter. With no map info the test is passed
  // over.
  if (Global::mapInfo && Global::mapInfo->id == 50004) {
    hud_util::Notice(72086);
    return;
  }
  // Removed once the tests have passed, so a refused press leaves the focus effect in place.
  AZ_DestroyFXFocus("FXFocus");
  ClientSocket::GetInstance()->ReqItemUse(key);
}

void UI_MechanicInfo::AZ_Transform_Spector() {
  Use(m_TransformSpectorKeyID, true);
}
void UI_MechanicInfo::AZ_Transform_Tank() {
  Use(m_TransformTankKeyID, false);
}
void UI_MechanicInfo::AZ_Transform_Robot() {
  Use(m_TransformRobotKeyID, false);
}

void UI_MechanicInfo::AZ_OnClick_FoldMechanicInfo() {
  qv::Object* robot = object()->FindChild("Btn_Quick_Robot");
  // The active state of the robot button stands for the fold state of the panel. A missing button
  // counts as folded and triggers "Open".
  hud_util::Trigger(object(), robot && robot->activeSelf() ? "Shut" : "Open");
}

void UI_MechanicInfo::AZ_DestroyFXFocus(const std::string& ObjName) {
  hud_util::DestroyBlocker();
  if (qv::Object* focus = object()->FindChild(ObjName)) qv::Object::Destroy(focus);
}
