#pragma once
// The skill point window "Wnd_SkillActive" under "Canvas_InGame": the active skills' four
// attributes and the passive levels edited on a working copy, the point totals, what the selected
// attribute gives now and at the next point, undo, save ("saveskillstat"), and the purchase and
// reset boxes. Working entries find their `PlayerInfo.SkillList` entry by skill id, so a skill gone
// from the list since opening is skipped. One save is outstanding at a time (skill_save.h).
#include <array>
#include <vector>

#include "core/battle_stats.h"
#include "core/player_records.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

struct SkillInfo;

// One row of the skill list: "Prefab/Btn/Btn_SkillList".
class UI_BtnSkillList : public qv::Component {
  QV_COMPONENT(UI_BtnSkillList)
 public:
  static void Methods(qv::MethodTable<UI_BtnSkillList>& m);

  MySkillInfo m_SkillInfo;
  bool m_HasSkill = false;

  void SetSkill(const MySkillInfo& skill);
  // Only for the row of that skill: its point total from the working values.
  void RefreshSkill(int skillId, const std::array<int, 4>& points);
  void OnToggleChanged(bool toggle);

 private:
  void SetPointText(const std::array<int, 4>& points);
};

class Wnd_SkillActive : public qv::screen::Window {
  QV_COMPONENT(Wnd_SkillActive)
 public:
  static constexpr int kPassives = 30;
  static void Methods(qv::MethodTable<Wnd_SkillActive>& m);

  struct SkillPointInfo {
    int SkillID = 0;
    std::array<int, 4> Points{};
    std::array<int, 4> PrevPoints{};
    bool isChanged = false;
  };

  std::vector<SkillPointInfo> m_SkillPointList;
  std::array<PassiveLevels, 2> m_PassiveSkills{};  // 0: edited, 1: last saved
  int m_SkillIndex = -1;
  int m_SkillAttrIdx = -1;
  int m_SumSkillPt = 0;
  int m_NormalSkillPt = 0;
  bool m_NowActive = true;

  // Points earned by the player's level, and those available with the bought ones.
  static int EarnedPoints();
  int AvailablePoints() const;

  void AZ_OnClickCategory(bool active);
  // The attribute k (1..4) or passive i toggle changed.
  void AZ_OnSelectActiveSkill(int k);
  void AZ_OnSelectPassiveSkill(int i);
  void AZ_OnClickPlus(int idx);
  void AZ_OnClickMinus(int idx);
  void AZ_OnClickInit();
  void AZ_OnClickInitAll();
  void AZ_OnClickSave();
  void AZ_OnClickBuySkillPoint();
  void AZ_OnClick_SkillRigster();
  void AZ_OnClick_Back();
  void AZ_OnSkillReset(bool isActive);
  void AZ_OnSkillPointBuy() {}
  void SetSkillPoints();
  void SetSkillInfo(const MySkillInfo& skill);
  void SetSkillList(bool resetSel);
  void SetSkillDesc();
  // An attribute's or a passive's toggle changed: its look follows, and a toggle turned on is shown.
  void SelectToggle(const std::string& path, int index);
  qv::Sequence<> AZ_FocusForSkillPoint();
  // A refused save: the values it replaced come back into the working copy.
  void PutBack(const std::vector<std::pair<int, std::array<int, 4>>>& active, const PassiveLevels& passive);

  void Update() override;

 protected:
  void Woken() override;
  void Started() override;

 private:
  SkillPointInfo* Selected();
  const SkillInfo* SelectedRow() const;
  bool SkillUnlocked() const;
  void SetButtons(const std::string& row, int points, bool unlocked);
  void RefreshRows(const SkillPointInfo& entry);
  std::string AttributePath(int k) const;
  std::string PassivePath(int i) const;
};
