#pragma once
// Canvas_SelectClass: the class choice screen "Canvas_Login/Intro_SelectClass". Six buttons
// "Btn_HMW" .. "Btn_HWE" report the character number 1..6; the choice holds for the opening (one
// shot), places the camera, creates the preview owner "CharacterCustomize" and opens the class
// explanation beside this screen, which stays over it showing the preview's load progress until the
// preview reports 1, then dissolves its picture and closes 3 s later.
//
// Canvas_TrainingSchool: a component of the login scene with one template field and no behaviour.
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"

class Canvas_SelectClass : public qv::Component {
  QV_COMPONENT(Canvas_SelectClass)
 public:
  static void Methods(qv::MethodTable<Canvas_SelectClass>& m);

  static constexpr const char* kScreen = "Intro_SelectClass";
  static constexpr const char* kButtons[] = {"Btn_HMW", "Btn_HWW", "Btn_HMG",
                                             "Btn_HWG", "Btn_HME", "Btn_HWE"};
  static constexpr float kFirstReport = 1.0f / 17;
  static constexpr float kCreepPerSecond = 1.0f / 50;
  static constexpr float kChoiceDelay = 0.5f;
  static constexpr float kBurnSeconds = 2.0f;
  static constexpr float kCloseDelay = 3.0f;

  bool m_SelectedClass = false;
  float m_Progress = 0;
  double m_SelectTime = 0;

  // The progress text for a load fraction and the seconds since the choice: "6%".
  static std::string ProgressText(float progress, double sinceChoice);

  qv::Sequence<> AZ_ShowSelectClass();
  void AZ_OnClick_SelectClass(int BtnNo);
  qv::Sequence<> AZ_ShowClassExplain(int BtnNo);
  void AZ_OnClick_BackSelectClass();
  void AZ_CreateCharacterData();
  void OnLoadCharacter(float progress);

  void OnEnable() override;
  void Update() override;

 private:
  qv::Sequence<> LoadReport(float progress);
};

class Canvas_TrainingSchool : public qv::Component {
  QV_COMPONENT(Canvas_TrainingSchool)
 public:
  static void Methods(qv::MethodTable<Canvas_TrainingSchool>&) {}
  std::string m_Template;  // an object template path; nothing reads it
  void LoadFields(const qv::Json& fields) override;
};
