#pragma once
// The small widgets of the zone's screen: the event menu "Event" (`UI_EventMenu`) with the platform
// game-service box "Popup_Google" (`Popup_Google`), the quest/party tabs "QuestAndParty"
// (`UI_QuestParty`), the phone status "Phone_Info" (`UI_PhoneInfo`), the view switch
// "Viewpoint_Change" (`UI_ChangeView`), the camera drag area "RotateCamera" (`UI_RotateCamera`), the
// equipment preview's drag area (`UI_CharacterView`), a slider with a fill bar (`UI_HeightControl`)
// and the button sound (`UI_BtnScript`).
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui/graphics.h"
#include "screen/window_kit.h"

class UI_EventMenu : public qv::Component {
  QV_COMPONENT(UI_EventMenu)
 public:
  static void Methods(qv::MethodTable<UI_EventMenu>& m);

  bool IsMenuOpen = true;

  void AZ_OnClick_FoldEventMenu();
  void AZ_OnClick_Cafe();
  void AZ_OnClick_PackageShop();
  void AZ_OnClick_LevelBox();
  void AZ_OnClickNewbeePackage();
  void AZ_OnClickAttend();
  void AZ_OnClickGooglePlay();

  void Awake() override;

 private:
  static void OpenGameServiceBox();
};

// The game-service window: achievements and leaderboards.
class Popup_Google : public qv::screen::Window {
  QV_COMPONENT(Popup_Google)
 public:
  static void Methods(qv::MethodTable<Popup_Google>& m);
  void AZ_OnClickAchievement();
  void AZ_OnClickLeaderBoard();

 protected:
  void Woken() override;
};

class UI_QuestParty : public qv::Component {
  QV_COMPONENT(UI_QuestParty)
 public:
  static void Methods(qv::MethodTable<UI_QuestParty>& m);
  void AZ_OnClick_Quest();
  void AZ_OnClick_Party();
  // The tab toggles: a toggle switched on shows its page.
  void AZ_OnToggle_Quest(bool on);
  void AZ_OnToggle_Party(bool on);
};

class UI_PhoneInfo : public qv::Component {
  QV_COMPONENT(UI_PhoneInfo)
 public:
  qv::Ref<qv::Text> m_InternetState;
  qv::Ref<qv::Image> m_BatteryBar;
  qv::Ref<qv::Text> m_BatterPercent;
  qv::Ref<qv::Text> m_TimeText;
  double lastUpdateTime = 0;

  void Awake() override;
  void Update() override;
  // One refresh now.
  void Refresh();
};

class UI_ChangeView : public qv::Component {
  QV_COMPONENT(UI_ChangeView)
 public:
  static void Methods(qv::MethodTable<UI_ChangeView>& m);
  void AZ_OnClick_3D();
  void AZ_OnClick_25D();
  void Awake() override;
};

class UI_RotateCamera : public qv::Component {
  QV_COMPONENT(UI_RotateCamera)
 public:
  static void Methods(qv::MethodTable<UI_RotateCamera>& m);
  // A drag step: the pointer's movement in screen pixels.
  void OnDrag(qv::Vec3 delta);
};

class UI_CharacterView : public qv::Component {
  QV_COMPONENT(UI_CharacterView)
 public:
  static void Methods(qv::MethodTable<UI_CharacterView>& m);
  void OnDrag(qv::Vec3 delta);
};

class UI_HeightControl : public qv::Component {
  QV_COMPONENT(UI_HeightControl)
 public:
  static void Methods(qv::MethodTable<UI_HeightControl>& m);
  qv::Ref<qv::Image> m_LightingBar;
  void OnSliderValueChanged(float value);
  void SetValue(float value);
  float GetValue() const;
  void LoadFields(const qv::Json& fields) override;
  void Awake() override;

 private:
  std::string barPath_;
};

class UI_BtnScript : public qv::Component {
  QV_COMPONENT(UI_BtnScript)
 public:
  static void Methods(qv::MethodTable<UI_BtnScript>& m);
  void PlaySound(const std::string& clip);
};
