#pragma once
// The buff strip "Buff" (`UI_Buff`: the player's buff icons under "Buff/Buff", a tooltip
// "Buff/Buff_Tip" with the remaining time), the time gauge "UIMechani_DwellTime" (`UI_MachanicTime`:
// a mechanic form's 600 s or a timed dungeon's limit, and what happens at 0) and the progress bar
// "UI_ProgressBar" (`UI_ProgressBar`: a timed interaction with a non-player object).
#include <string>

#include "engine/object.h"
#include "engine/value.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_Buff : public hud_util::ShownAgain {
  QV_COMPONENT(UI_Buff)
 public:
  static void Methods(qv::MethodTable<UI_Buff>& m);

  int m_SelectedBuff = -1;

  void SetBuffIcons();
  void AddBuffIcon(int id, bool isAlliance);
  // A press on the icon of buff `id`.
  void AZ_OnClick_Buff(int id);

  // Buffs that came or went while the HUD was hidden show now.
  void Redraw() override { SetBuffIcons(); }
  void Update() override;

 private:
  qv::Object* Container() const;
  void FillTip(int id);
  qv::screen::WindowLine line_;
};

class UI_MachanicTime : public qv::Component {
  QV_COMPONENT(UI_MachanicTime)
 public:
  std::string m_TimeAttackType = "MachanicTime";  // or "TimeLimit"
  float m_TransfomrTime = 600;
  float m_StartTransformTime = 0;

  void LoadFields(const qv::Json& fields) override;
  void Start() override;
  void Update() override;

 private:
  bool started_ = false;
};

class UI_ProgressBar : public qv::Component {
  QV_COMPONENT(UI_ProgressBar)
 public:
  static void Methods(qv::MethodTable<UI_ProgressBar>& m);

  std::string m_NPCKeyID;
  int m_NPCID = 0;
  float m_ProgressTime = 1;
  float m_OrigTime = 1;

  // By name: {"NPCKeyID", "NPCID", "ProgressTime"}.
  void AZ_SetProgressTime(const std::string& NPCKeyID, int NPCID, float ProgressTime);
  void AZ_CancelProgressBar();

  void Update() override;

 private:
  void Draw(float ratio);
};
