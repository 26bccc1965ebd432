#pragma once
// The boxes that bring the local player back: the failure box "WndMissionFaild" (`UI_PopupFail`,
// template "Prefab/Wnd/Wnd_Popup_Fail") after a death outside the duel and brawl maps, a failed
// quest or a time limit, and the brawl revival box "Wnd_Popup_Regen_N" (`Wnd_Popup_Regen`) after a
// death in the brawl (map 500300). Both end in "regen" and go; each acts on at most one press that
// does something, and a revival started in the brawl box stops its countdown.
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class UI_PopupFail : public qv::screen::Box {
  QV_COMPONENT(UI_PopupFail)
 public:
  static void Methods(qv::MethodTable<UI_PopupFail>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Fail";
  static constexpr const char* kName = "WndMissionFaild";

  std::string m_FaildType = "None";  // "Normal": death mode; anything else: failure mode
  int m_FaildQuestID = 0;

  // Under "Canvas_InGame", drawn last, with its mode and quest; an open one is destroyed first
  // when `replace` is set (a quest failure). nullptr (one warning) without the template.
  static UI_PopupFail* Open(const std::string& type, int questId, bool replace = false);
  // The box a death outside the duel and brawl maps opens: death mode unless on a "Conquest" map.
  static UI_PopupFail* OpenAfterDeath();

  // By name {"m_FaildType", "m_FaildQuestID"} (the mode may be left out), before the box's first
  // frame: the opener below the screen names the failed quest.
  void AZ_SetFaildInfo(std::optional<std::string> m_FaildType, int m_FaildQuestID);

  void AZ_OnClick_PositionRegen();
  void AZ_OnClick_RightNowRegen();
  void AZ_OnClick_Exit();
  void AZ_OnClick_Inventory();
  void AZ_OnClick_SkillChange();
  void AZ_OnClick_CashShop();

  qv::Sequence<> AZ_Appear();
  qv::Sequence<> AZ_Disappear_PositionRegen();
  qv::Sequence<> AZ_Disappear_PositionRightNow(bool isGem);
  qv::Sequence<> AZ_ExitEventZone();
  qv::Sequence<> AZ_QuestReleaseAndRegen();

  void LoadFields(const qv::Json& fields) override;

 protected:
  void Started() override;
  bool ReportsOnStart() const override { return false; }

 private:
  void Shortcut(const char* event);
};

class Wnd_Popup_Regen : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Regen)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Regen>& m);
  static constexpr const char* kTemplate = "Wnd_Popup_Regen_N";  // also the object name
  static constexpr float kFreeRevival = 10;

  bool m_IsAutoRevival = false;
  float m_AutoRevivalTime = kFreeRevival;

  static Wnd_Popup_Regen* Open();

  void AZ_OnClick_PositionRegen();
  void AZ_OnClick_RightNowRegen();
  qv::Sequence<> AZ_Disappear_PositionRegen();
  qv::Sequence<> AZ_Disappear_PositionRightNow(bool isGem);

  void Update() override;

 protected:
  void Started() override;
};

namespace death_boxes {

// A refused "regen" while the local player is dead: the box its death opened comes back (the brawl
// box on the brawl map, the failure box outside the duel maps) unless one is open.
void OnRegenRefused();

}  // namespace death_boxes
