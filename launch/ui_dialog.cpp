/*
 * Plays a quest script line by line in the dialogue box. AZ_ShowDialogBox prepares the box and has
 * to come before AZ_SetQuestDialog, because it hides the buttons that ShowLine turns on. The
 * script's lines are copied in, and each press of next moves an index until ShowLine finds no line
 * left and closes.
 */
#include "launch/ui_dialog.h"

#include <vector>

#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "screen/box_common.h"
#include "screen/window_kit.h"

namespace {

constexpr const char* kButtons[] = {"Normal/Btn_Cancel", "Normal/Btn_Confirm", "Normal/Btn_Next",
                                    "Normal/Event_Next", "Normal/Btn_Skip"};

}  // namespace

void UI_Dialog::Methods(qv::MethodTable<UI_Dialog>& m) {
  m.Add<&UI_Dialog::AZ_ShowDialogBox>("AZ_ShowDialogBox");
  m.Add<&UI_Dialog::AZ_OnClick_Cancel>("AZ_OnClick_Cancel");
  m.Add<&UI_Dialog::AZ_OnClick_Next>("AZ_OnClick_Next");
}

void UI_Dialog::AZ_ShowDialogBox() {
  qv::Object* box = object();
  box->SetActive(true);
  m_DialogBoxType = 1;
  boxes::Show(box, "Panel", false);
  boxes::Show(box, "Mini", false);
  boxes::Show(box, "Normal", true);
  for (const char* button : kButtons) boxes::Show(box, button, false);
  if (qv::Object* contents = box->FindChild("Normal/SelectContentsGroup/Contents")) {
    const std::vector<qv::Object*> old = contents->children();
    for (qv::Object* entry : old) qv::Object::Destroy(entry);
  }
  boxes::SetTrigger(box->FindChild("Normal"), "Dialog_Appear");
  box->SetAsLastSibling();
}

void UI_Dialog::AZ_SetQuestDialog(int QuestID, int QuestState, int QuestTalk) {
  const Table_QuestScript* table = TableInfo::QuestScript();
  const QuestScriptInfo* record = table ? table->Item(QuestTalk) : nullptr;
  // An unknown record returns before anything is changed, so a dialogue already running keeps its
  // lines and position.
  if (!record) return;
  lines_ = record->scripts;
  m_QuestID = QuestID;
  m_QuestState = QuestState;
  lineIndex_ = 0;
  ShowLine();
}

void UI_Dialog::ShowLine() {
  // Running past the end is how a dialogue finishes: with two lines the index goes 0, 1, 2, and 2
  // closes the box. A script without lines closes at once.
  if (lineIndex_ < 0 || lineIndex_ >= static_cast<int>(lines_.size())) {
    Close();
    return;
  }
  const QuestScriptData& line = lines_[static_cast<std::size_t>(lineIndex_)];
  qv::Object* box = object();
  boxes::SetLabel(box, "Normal/Name", qv::Format(Texts::Of(line.speaker), PlayerInfo::CharName));
  boxes::SetLabel(box, "Normal/Message", qv::Format(Texts::Of(line.dialog), PlayerInfo::CharName));
  boxes::Show(box, "Normal/Btn_Next", true);
  boxes::Show(box, "Normal/Btn_Skip", true);
  std::string texts = qv::screen::ShownTexts(box->FindChild("Normal"));
  if (line_.shown()) {
    line_.Redrawn(std::move(texts));
  } else {
    line_.Shown(qv::screen::Kind::Window, box->name(), std::move(texts));
  }
}

void UI_Dialog::AZ_OnClick_Cancel() {
  if (m_DialogBoxType == 1) {
    boxes::Show(object(), "Normal/Btn_Cancel", false);
    boxes::Show(object(), "Normal/Btn_Confirm", false);
  }
  Close();
}

void UI_Dialog::AZ_OnClick_Next() {
  if (GeneratorSound* sound = GeneratorSound::Find()) sound->AZ_vPlayEffectSound("Effect/button_beep_02");
  if (m_DialogBoxType == 1) {
    // ShowLine turns Btn_Next on again if another line follows; Event_Next stays hidden.
    boxes::Show(object(), "Normal/Btn_Next", false);
    boxes::Show(object(), "Normal/Event_Next", false);
  }
  // A quest id of 0 ends the dialogue on the first press, even if lines_ holds three lines.
  if (m_QuestID == 0) {
    Close();
    return;
  }
  ++lineIndex_;
  ShowLine();
}

void UI_Dialog::Close() {
  m_DialogBoxType = 0;
  // Back at 0, the id makes a further press of next close again instead of stepping on from -1.
  m_QuestID = 0;
  m_QuestState = 0;
  lines_.clear();
  lineIndex_ = -1;
  boxes::Show(object(), "Normal", false);
  line_.Hidden();
}
