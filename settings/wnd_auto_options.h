#pragma once
// The automatic-play options window "Wnd_Auto_Options" (template "Prefab/Wnd/Wnd_Auto_Options" of
// the "ui" bundle, under "Canvas_InGame"): four pages (potion, energy pack, buffs, equipment) that
// show the current character's options when it opens; Apply stores and applies them, Init resets
// the controls only, Close stores nothing. The zone's back key calls AZ_OnClickClose by name.
//
// Children, below "Contents": the tabs "Tab_Group/Btn_Tab_Potion", "…/Btn_Tab_EnergyPack",
// "…/Btn_Tab_Buff", "…/Btn_Tab_Equipment" and their pages "Page_Potion", "Page_TriniumEnergyPack",
// "Page_Buff", "Page_Equipment"; the drop-downs, radio boxes, switches and check boxes of
// kPaths; the buttons "Btn_Init", "Btn_Apply", "Btn_Close".
#include <array>

#include "engine/object.h"
#include "engine/ref.h"
#include "screen/window_kit.h"

namespace qv {
class Dropdown;
class Toggle;
}  // namespace qv

class Wnd_AutoOptions : public qv::screen::Window {
  QV_COMPONENT(Wnd_AutoOptions)
 public:
  static void Methods(qv::MethodTable<Wnd_AutoOptions>& m);

  static constexpr const char* kTemplate = "Wnd_Auto_Options";  // also the object's name

  // The opener's steps: created under "Canvas_InGame" (none: nothing, one warning), named, at
  // position 0 and scale 1.
  static Wnd_AutoOptions* Open();

  // Shows the current options in the controls.
  void SetAutoOptions();
  void AZ_OnTabChanged(bool isOn);
  void AZ_OnClickInit();
  // Controls into AutoOptions, stored and applied, then the centre notice; the window stays.
  void AZ_OnClickApply();
  void AZ_OnClickClose();

 protected:
  void Woken() override;

 private:
  // The sale or the split part of the equipment page.
  struct Equipment {
    std::array<qv::Ref<qv::Toggle>, 3> types;
    std::array<qv::Ref<qv::Toggle>, 6> grades;
    qv::Ref<qv::Toggle> excludeUpgrade;
    qv::Ref<qv::Toggle> excludeIntension;
  };

  void BindEquipment(Equipment& part, const char* path);
  void FillTexts();

  std::array<qv::Ref<qv::Toggle>, 4> tabs_;
  std::array<qv::Ref<qv::Object>, 4> pages_;
  qv::Ref<qv::Dropdown> potion_;
  std::array<qv::Ref<qv::Toggle>, 3> packs_;
  qv::Ref<qv::Toggle> packOff_;
  qv::Ref<qv::Toggle> packOn_;
  std::array<qv::Ref<qv::Dropdown>, 4> buy_;
  std::array<qv::Ref<qv::Dropdown>, 4> use_;
  Equipment sale_;
  Equipment split_;
};
