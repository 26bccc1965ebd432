#pragma once
// The dialogue box "DialogBox" of the login canvas, as far as the login scene uses it: the opening
// dialogue after a character was created, and the back key's cancel and next. It shows the lines
// of one quest-script record in the full box "Normal" (box type 1); closing puts the type back to
// 0. The zone's box (small box, immunity, automatic play, portal at the end) is not part of it.
//
// Children: "Panel", "Mini", "Normal" with the texts "Normal/Name" and "Normal/Message", the
// buttons "Normal/Btn_Cancel", "Normal/Btn_Confirm", "Normal/Btn_Next", "Normal/Event_Next",
// "Normal/Btn_Skip" and the list "Normal/SelectContentsGroup/Contents".
#include <vector>

#include "core/tables/world_tables.h"
#include "engine/object.h"
#include "screen/window_kit.h"

class UI_Dialog : public qv::Component {
  QV_COMPONENT(UI_Dialog)
 public:
  static void Methods(qv::MethodTable<UI_Dialog>& m);

  int m_DialogBoxType = 0;  // 0 no dialogue shows, 1 the full box
  int m_QuestID = 0;
  int m_QuestState = 0;

  // Opens the full box with every button hidden and the old choices removed.
  void AZ_ShowDialogBox();
  // Plays the lines of quest-script record QuestTalk from the first; nothing when it is missing.
  void AZ_SetQuestDialog(int QuestID, int QuestState, int QuestTalk);
  void AZ_OnClick_Cancel();
  void AZ_OnClick_Next();

  // The line shown, 0 based; -1 when none.
  int lineIndex() const { return lineIndex_; }

 private:
  void ShowLine();
  void Close();

  std::vector<QuestScriptData> lines_;
  int lineIndex_ = -1;
  // "window DialogBox shown" for the first line, "redrawn" for the next, "hidden" at the end.
  qv::screen::WindowLine line_;
};
