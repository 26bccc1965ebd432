#pragma once
// The skill slot window "Wnd_SkillRigister" under "Canvas_InGame": three sets of four slots for the
// combat screen's skill buttons (the second from level 8, the third from 16, some bought once for
// gems), edited on a copy and sent whole ("saveskill"); a closed slot is bought through the submit
// box ("openskillslot"). Its list rows are `UI_SkillIconRigisterList`. One save is outstanding at a
// time (skill_save.h). `Wnd_SkillPassive` is a plain window with a back button.
#include <array>
#include <string>

#include "engine/sequence.h"
#include "engine/value.h"
#include "screen/window_kit.h"

struct SkillInfo;

class UI_SkillIconRigisterList : public qv::Component {
  QV_COMPONENT(UI_SkillIconRigisterList)
 public:
  static void Methods(qv::MethodTable<UI_SkillIconRigisterList>& m);

  int m_SkillID = 0;

  void AZ_SetSkillInfo(int SkillID);
  void AZ_OnClick_Btn();
};

class Wnd_SkillRigister : public qv::screen::Window {
  QV_COMPONENT(Wnd_SkillRigister)
 public:
  using Layout = std::array<std::array<int, 4>, 3>;
  static constexpr Layout NeedLevelForSlot{{{0, 0, 0, 0}, {8, 8, 8, 8}, {16, 16, 16, 16}}};
  static void Methods(qv::MethodTable<Wnd_SkillRigister>& m);

  Layout m_RigisterSkillID{};
  int m_SelectSkillID = -1;
  int m_MinLevelSkillID = 0;

  void AZ_OnClick_RegisterBtn_1(int ContainerNo);
  void AZ_OnClick_RegisterBtn_2(int ContainerNo);
  void AZ_OnClick_RegisterBtn_3(int ContainerNo);
  qv::Sequence<> AZ_RegisterSkillID(int BtnNo, int ContainerNo, int SkillID);
  void AZ_OnClick_Delete();
  void AZ_OnCkick_Init();
  void AZ_OnClick_Save();
  void AZ_OnClick_Skill();
  void AZ_OnClick_Back();
  void AZ_SetRigisterSkillInfo();
  void AZ_CheckRegisterSkillListBtn();
  void AZ_SelectSkillList(qv::Ref<qv::Object> ListBtn);
  // By name {"slot" 1..3, "index" 0..3}: a bought slot; anything outside the sets changes nothing.
  void AZ_OnOpenSkillSlot(int slot, int index);
  void AZ_OnSaveRefused();
  void AZ_FocusForSkillList();
  void AZ_FocusForSkillContainer();
  void AZ_FocusForSaveSkillContainer();

  void Update() override;

 protected:
  void Started() override;
  void Destroyed() override;

 private:
  void Register(int set, int slot);
  qv::Sequence<> RedrawLater();
  void Focus(qv::Object* target, qv::Vec3 offset, qv::Vec2 hole);
  static std::string SlotPath(int set, int slot);  // 1-based
};

class Wnd_SkillPassive : public qv::screen::Window {
  QV_COMPONENT(Wnd_SkillPassive)
 public:
  static void Methods(qv::MethodTable<Wnd_SkillPassive>& m);
  void AZ_OnClick_Back();

 protected:
  void Started() override;
};
