#pragma once
// The dialogue box "DialogBox", a fixed child of "Canvas_InGame" and of "Canvas_Login": it plays
// quest talks and NPC greetings one line at a time in its full box "Normal" or its small box
// "Mini" (with "Panel"), reports the quest's next step when a talk ends, and hosts the portal
// destination choice and the portal steps. Code never creates or destroys it.
//
// Children: "Normal" (triggers "Dialog_Appear", "Speaker_Appear", "Speaker_Disappear") with
// "Speaker", "SpeakerName", "Message", "Btn_Cancel", "Btn_Confirm", "Btn_Skip", "Btn_Next",
// "Event_Next" and "SelectContentsGroup/Contents"; "Mini" with "Skin_Mask/Speaker", "Message",
// "Event_Next"; "Panel".
//
// Transcript: "dialog <speaker>: <text>" for every line shown.
#include <string>
#include <vector>

#include "core/tables/world_tables.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"

class UI_Dialog : public qv::Component {
  QV_COMPONENT(UI_Dialog)
 public:
  static void Methods(qv::MethodTable<UI_Dialog>& m);
  // The box under "Canvas_InGame", else under "Canvas_Login"; null when neither has one.
  static UI_Dialog* Find();

  int m_DialogBoxType = 0;  // 0 closed, 1 Normal, 2 Mini
  qv::Ref<qv::Object> m_NPCObject;
  std::vector<QuestScriptData> m_DialogScripts;
  int m_QuestID = 0;
  int m_QuestState = 0;
  int m_QuestTalkCount = 0;
  int m_PortalID = 0;
  float m_CameraOrigParam = 0;
  qv::Vec3 m_CameraOrigAngle{};
  std::string m_NowSpeakerName;

  void Start() override;

  void AZ_ShowDialogBox();
  // By name: {"QuestID", "QuestState", "QuestTalk"}.
  void AZ_SetQuestDialog(int QuestID, int QuestState, int QuestTalk);
  void AZ_MeetNPC(qv::Object* NPCObject);
  bool AZ_IsShowDialobBox() const;
  void AZ_HideDialogBox();
  void AZ_HideDialogWnd();
  void AZ_HideAllButton();
  void AZ_OnClick_Next();
  void AZ_OnClick_Skip();
  void AZ_OnClick_Cancel();

  // ---- Portals ----
  void AZ_SetPortalInfo(qv::Object* NPCObject);
  void AZ_SelectPortal(int CurPortalID, int TargetPortalID);
  void AZ_OnClick_Confirm();
  // The portal steps; the caller starts them on itself or on the box.
  qv::Sequence<> AZ_UsePortal(int PortalID);
  qv::Sequence<> AZ_FocusDialogBtnForQuest(std::string BtnName);

  // The line shown, 0 based; -1 when none (tests and the login scene).
  int lineIndex() const { return m_DialogBoxType == 0 ? -1 : m_QuestTalkCount; }

 private:
  qv::Sequence<> AZ_DialogSetting(bool IsNextTalk);
  void AZ_SetCloseUp(int QuestID, int CloseUpID, float CloseUpZoom);
  void TalkEnd();
  void StartLine(bool isNextTalk);
  // Calls by name with the NPC's object.
  void ByNameMeetNPC(qv::Ref<qv::Object> npc);
  void ByNamePortalInfo(qv::Ref<qv::Object> npc);
};

// One choice button "SelectBtnIcon" of the portal choice (template "Prefab/Btn_DialogSelectContents").
class UI_DialogContentsList : public qv::Component {
  QV_COMPONENT(UI_DialogContentsList)
 public:
  static constexpr int kPortal = 20;
  static void Methods(qv::MethodTable<UI_DialogContentsList>& m);

  int m_ContentsListID = 0;
  int m_ContentsType = 0;
  int m_ContentsID = 0;

  void AZ_SetContentsInfo(int ContentsListID, int ContentsType, int ContentsID, int QuestID);
  void AZ_OnClick_Contents();
};
