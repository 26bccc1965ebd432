#pragma once
// The client's quest controller on the zone's object "QuestSystem": three tracked places (slot 0
// the main quest, slots 1 and 2 sub quests), one step sequence each time a tracked quest enters a
// state, the objective counters and timers, navigation to quest targets, scripted positions,
// phases and the guidance on controls. The server owns quest state: the client reports
// "questprogress" {id, state, count} and only the server's answers move PlayerInfo::QuestList on;
// the local reward sequence runs before the Reward state is reported.
//
// Everything runs on the component, so it all ends with the zone scene.
#include <array>
#include <string>
#include <vector>

#include "core/tables/world_tables.h"
#include "engine/object.h"
#include "engine/sequence.h"

class UI_QuestTrace;

class Quest_System : public qv::Component {
  QV_COMPONENT(Quest_System)
 public:
  static constexpr int kSlots = 3;
  // Quest ids up to this one invite to automatic quest on the tracker.
  static constexpr int kLastGuidedQuest = 10021500;

  static void Methods(qv::MethodTable<Quest_System>& m);
  // The component on "QuestSystem"; null outside a zone.
  static Quest_System* Find();

  std::array<int, kSlots> m_QuestID{};
  std::array<int, kSlots> m_QuestState{};
  std::array<int, kSlots> m_QuestCurCount{};
  int m_FindTargetID = 0;
  std::array<bool, kSlots> m_Progress_OneExcute{};
  qv::Ref<qv::Object> m_WndQuestTrace;
  std::array<bool, kSlots> m_IsKillingTime{};
  std::array<float, kSlots> m_KillingTime{};
  int m_FocusEftIndex = 0;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- Slots and the server ----
  void AZ_NetRev_UpdateQuestInfo(int TempQuestID);
  // By name: {"QuestID", "QuestStep", "Count"}.
  void AZ_NetReq_QuestProgress(int QuestID, int QuestStep, int Count);
  qv::Sequence<> AZ_QuestProcess_Start(int QuestID, int SlotNo);
  qv::Sequence<> AZ_QuestProcess_Progress(int QuestID, int SlotNo);
  qv::Sequence<> AZ_QuestProcess_Complete(int QuestID, int SlotNo);
  qv::Sequence<> AZ_QuestProcess_Reward(int QuestID);
  void AZ_SetClearQuestInfo(int QuestID);
  int AZ_GetSlotNoFromQuestID(int QuestID) const;
  int AZ_GetQuestState(int QuestID) const;
  int AZ_GetCurQuestProgressCount(int QuestID) const;
  int AZ_GetIsQuestCondition(const std::string& Condition, int QuestState) const;
  qv::Sequence<> AZ_WaitingOpenTalkingTime(int QuestID, int QuestState, int QuestScriptD);
  qv::Sequence<> AZ_WaitingQuestRewardOpenTime(int QuestID);
  qv::Sequence<> AZ_CloseOpenWindowForCondition(std::string CloseCondition);
  qv::Sequence<> AZ_GotoWatchGameStory(int QuestID);
  // The reward of the quest runs or shows now: a second start does nothing.
  bool RewardPending(int QuestID) const;
  // The pop-up's confirm reported the reward.
  void RewardReported(int QuestID);

  // ---- Counting ----
  // By name: {"progresscondition", "TargetID", "SubTargetID", "Count"} and {"FaildCondition", "FaildID"}.
  void AZ_QuestProgressCheck(const std::string& progresscondition, int TargetID, int SubTargetID, int Count);
  bool AZ_QuestProgressCheck_QuestFaild(const std::string& FaildCondition, int FaildID);
  void AZ_QuestProgressCheck_MoveMap();
  void AZ_QuestProgressCheck_Mining(int Amount);
  void AZ_Update_CheckPosition();
  void AZ_Update_KillingTime();
  // The failure pop-up stops the failed quest's countdown.
  void AZ_StopKillingTime(int QuestID);

  // ---- Navigation, positions, phases, guidance ----
  bool AZ_FindQuestCodinate(int QuestID, bool FromQuestTrace);
  qv::Sequence<> AZ_QuestSettingPosition(std::string SettingName, std::string phaseoption);
  bool AZ_EnterQuestPhase(int QuestID, int SlotNo, int PhaseNo, const std::string& PhaseOption);
  void AZ_ShowFxFocusInGameScreen(int SlotNo);
  qv::Sequence<> AZ_WaitingMenuLinkQuest();
  qv::Sequence<> AZ_ShowFxFocusInMenuLink();
  // By name with the event, or {"eventKey"}.
  void AZ_ShowFxFocusInDetail(const std::string& event);
  qv::Sequence<> AZ_InstantiateFXFocus(qv::Ref<qv::Object> TargetObj, float ShowTime);

  // The tracker, found once on "Canvas_InGame".
  UI_QuestTrace* Trace();

 private:
  // Starts the sequence of the slot's state.
  void StartStateSequence(int slot);
  // The row text of a counted quest.
  std::string CountText(const QuestInfo& q, int slot) const;
  void WriteRowContents(int slot, const std::string& text);

  bool traceLooked_ = false;
  std::vector<int> rewardQuests_;  // quests whose reward runs or shows (at most one per slot)
};
