#pragma once
// Canvas_SkillView: the skill preview "Canvas_Login/Intro_Skill_View". Three characteristic skills
// of the chosen class as buttons; a tap shows the skill's icon, name and description and plays it
// on both preview models, with a short switch to two weapons on the preview model for a two-weapon
// skill. A skill the table lacks keeps its picture and its tap does nothing; button numbers outside
// 0..2 are ignored.
#include <array>
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"

class Canvas_SkillView : public qv::Component {
  QV_COMPONENT(Canvas_SkillView)
 public:
  static void Methods(qv::MethodTable<Canvas_SkillView>& m);

  static constexpr const char* kScreen = "Intro_Skill_View";
  static constexpr std::array<std::array<int, 3>, 3> kSkills{{
      {1101000, 1100900, 1101200},
      {1201900, 1201510, 1202010},
      {1300700, 1304200, 1302100},
  }};

  std::array<int, 3> m_SkillList{};

  void AZ_SetViewSkillInfo();
  void AZ_OnClick_Skill(int BtnNo);
  void AZ_OnClick_BackSkillView();
  void AZ_OnClick_Next();
  qv::Sequence<> AZ_DestroyChangeWeapon(float DelayTime, std::string ActionType);
  qv::Sequence<> AZ_ChangeToClassExplain();
  qv::Sequence<> AZ_ChangeToCustomize();

  void OnEnable() override;

 private:
  bool leaving_ = false;
};
