#pragma once
// The vehicle button "MainMenu/Btn_Quick_Vehicle" (`UI_BtnVehicle`: mounts or dismounts the
// vehicle worn at position 11) and the mechanic panel "MechanicInfo" (`UI_MechanicInfo`: three
// quick buttons that use the helicopter, tank and robot items).
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "hud/hud_util.h"

class UI_BtnVehicle : public qv::Component {
  QV_COMPONENT(UI_BtnVehicle)
 public:
  static void Methods(qv::MethodTable<UI_BtnVehicle>& m);

  void AZ_SetIcon();
  void AZ_OnClick();
  // The mounting sequence. Global::VehicleOnBoard is set while it runs and cleared however it ends.
  qv::Sequence<> AZ_CheckOnRide();

  void OnEnable() override { AZ_SetIcon(); }

 private:
  bool hasTarget_ = false;
  qv::Vec3 target_;
  float checkTime_ = 0;
};

class UI_MechanicInfo : public hud_util::ShownAgain {
  QV_COMPONENT(UI_MechanicInfo)
 public:
  static void Methods(qv::MethodTable<UI_MechanicInfo>& m);

  std::string m_TransformSpectorKeyID;
  std::string m_TransformTankKeyID;
  std::string m_TransformRobotKeyID;
  int m_TransformSpectorID = 0;
  int m_TransformTankID = 0;
  int m_TransformRobotID = 0;

  // By name: {"SubType", "KeyID", "ItemID"}.
  void AZ_SetTransformInfo(const std::string& SubType, const std::string& KeyID, int ItemID);
  void AZ_Transform_Spector();
  void AZ_Transform_Tank();
  void AZ_Transform_Robot();
  void AZ_OnClick_FoldMechanicInfo();
  void AZ_DestroyFXFocus(const std::string& ObjName);

  // A mechanic item carried whose button holds none (one came while the panel was hidden) is
  // registered on its button.
  void Redraw() override;

 private:
  void Use(const std::string& key, bool helicopter);
};
