#pragma once
// The quest tracker on "QuestAndParty/QuestInfo" under "Canvas_InGame": one row per quest slot,
// "ScrollView/Viewport/Content/Trace_1" .. "Trace_3" with the texts "Contents_Title" and
// "Contents", the marks "Mark_Exclamation", "Mark_Question", "Mark_Clear", the effects
// "FX_Auto_Quest" and "FX_Half_Top"; each row is a button calling AZ_OnClick_OK with its index.
// Its rows are written by the quest system; it keeps only a copy of the slot ids. When shown it
// takes away the automatic-quest marks of an automatic quest stopped meanwhile.
//
// Transcript: "quest Trace_<n> <title> | <contents>" whenever a row's texts change,
// "quest Trace_<n> hidden" when it goes.
#include <array>
#include <string>

#include "core/tables/world_tables.h"
#include "engine/object.h"
#include "engine/sequence.h"

class UI_QuestTrace : public qv::Component {
  QV_COMPONENT(UI_QuestTrace)
 public:
  static void Methods(qv::MethodTable<UI_QuestTrace>& m);

  std::array<int, 3> m_QuestID{};
  // The quest whose phase the quick menu's leave button gives up (0: the button leaves the zone),
  // decided by every row fill; the menu reads it when pressed, hidden or not meanwhile.
  int m_ExitQuestID = 0;
  // The tracker under "Canvas_InGame/QuestAndParty/QuestInfo", hidden or not; nullptr without one.
  static UI_QuestTrace* Find();

  void Start() override;
  void OnEnable() override;

  void AZ_SetQuestInfo(const QuestInfo& questInfo, int QuestState, std::string QuestName,
                       const std::string& ContentsInfo, int PhaseNo, bool Effect);
  void AZ_DisableQuestInfo(int QuestID);
  void AZ_ShowQuestCompleteMark(int SlotNo, bool IsShow);
  void AZ_ShowAutoQuestFocus();
  void AZ_HideAutoQuestFocus();
  void AZ_CancelAutoQuest();
  void AZ_CheckQuestLevel();
  void AZ_OnClick_OK(int BtnNo);
  qv::Sequence<> AZ_ShowQuestTraceBtnFx(int SlotNo, float ShowTime);
  // A counter's or countdown's new row text.
  void AZ_SetContents(int SlotNo, const std::string& text);

  static std::string RowPath(int slot);

 private:
  qv::Object* Row(int slot) const;
  // Writes the row's line when its texts changed.
  void WriteLine(int slot);
  std::array<std::string, 3> lastLine_;
};
