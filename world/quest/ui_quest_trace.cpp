/*
 * Fills the tracker's rows for the quest system and turns a press on a row into automatic questing
 * or its cancelling. Quest_System decides which slot a quest holds; m_QuestID keeps the id per
 * slot, 0 for an empty one, and removal, level checks and presses go by that copy. Text changes
 * end in WriteLine, which compares with the slot's last line so that repeats stay out of the
 * transcript. The effect "FX_Auto_Quest" is also state: a press on a row reads whether it is
 * active to choose between starting and cancelling.
 */
#include "world/quest/ui_quest_trace.h"

#include <string>

#include "character/auto/character_auto_combat.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/window_kit.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_system.h"

using namespace quest_common;

namespace {

constexpr int kTextLevelTooLow = 72078;
constexpr int kGameTitleQuest = 10002900;
constexpr qv::Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr qv::Color kYellow{1, 0.8980392f, 0.20392157f, 1};
constexpr qv::Color kBlue{0.537037f, 0.8980392f, 1, 1};

void SetColor(qv::Object* row, qv::Color c) {
  qv::Object* title = row ? row->FindChild("Contents_Title") : nullptr;
  if (auto* text = title ? title->GetComponent<qv::Text>() : nullptr) text->SetColor(c);
}

// A missing row, child or text component gives an empty string, so a line can be built without
// checks.
std::string TextAt(qv::Object* row, std::string_view path) {
  qv::Object* o = row ? row->FindChild(path) : nullptr;
  auto* text = o ? o->GetComponent<qv::Text>() : nullptr;
  return text ? text->text() : std::string();
}

// Returns null when the object cannot be opened; one without a RectTransform is still returned,
// just not positioned. Being the last sibling puts it in front of the other children.
qv::Object* MakeUnder(qv::Object* parent, std::string_view path, std::string_view name, qv::Vec2 at) {
  qv::Object* o = qv::screen::OpenObject({"ui", std::string(path), ""}, parent, name);
  if (!o) return nullptr;
  if (auto* rect = o->GetComponent<qv::RectTransform>()) rect->SetAnchoredPosition(at);
  o->SetAsLastSibling();
  return o;
}

void CancelCharacterAutoQuest() {
  qv::Send(LocalCharObject(), "AZ_CancelAutoQuest");
}

}  // namespace

void UI_QuestTrace::Methods(qv::MethodTable<UI_QuestTrace>& m) {
  m.Add<&UI_QuestTrace::AZ_OnClick_OK>("AZ_OnClick_OK");
  m.Add<&UI_QuestTrace::AZ_CancelAutoQuest>("AZ_CancelAutoQuest");
  m.Add<&UI_QuestTrace::AZ_CheckQuestLevel>("AZ_CheckQuestLevel");
  m.Add<&UI_QuestTrace::AZ_ShowAutoQuestFocus>("AZ_ShowAutoQuestFocus");
  m.Add<&UI_QuestTrace::AZ_HideAutoQuestFocus>("AZ_HideAutoQuestFocus");
}

// Slots count from 0 and the row objects from 1: slot 0 is "Trace_1", slot 2 is "Trace_3".
std::string UI_QuestTrace::RowPath(int slot) {
  return "ScrollView/Viewport/Content/Trace_" + std::to_string(slot + 1);
}

qv::Object* UI_QuestTrace::Row(int slot) const {
  if (slot < 0 || slot >= 3) return nullptr;
  return object()->FindChild(RowPath(slot));
}

UI_QuestTrace* UI_QuestTrace::Find() {
  qv::Object* o = qv::screen::InGame("QuestAndParty/QuestInfo");
  return o ? o->GetComponent<UI_QuestTrace>() : nullptr;
}

void UI_QuestTrace::Start() {
  // A slot filled before Start ran already holds an id, so its row is left as it is.
  for (int i = 0; i < 3; ++i)
    if (m_QuestID[i] == 0)
      if (qv::Object* row = Row(i)) row->SetActive(false);
}

void UI_QuestTrace::OnEnable() {
  for (int i = 0; i < 3; ++i) {
    qv::Object* row = m_QuestID[i] > 0 ? Row(i) : nullptr;
    if (!row) continue;
    row->SetActive(true);
    // Automatic questing stopped while the tracker was hidden takes its mark away.
    if (!Global::IsAutoQuest) boxes::Show(row, "FX_Auto_Quest", false);
  }
}

// A row titled "Hunt" with contents "0/5" in slot 0 gives "Trace_1 Hunt | 0/5". The row's own
// active flag is tested, not the hierarchy's, so hiding the whole tracker does not count as hiding
// its rows.
void UI_QuestTrace::WriteLine(int slot) {
  qv::Object* row = Row(slot);
  const std::string name = "Trace_" + std::to_string(slot + 1);
  std::string line;
  if (row && row->activeSelf()) {
    line = name + " " + TextAt(row, "Contents_Title") + " | " + TextAt(row, "Contents");
  } else {
    line = name + " hidden";
  }
  if (line == lastLine_[slot]) return;
  // A row that never showed is not reported hidden.
  if (lastLine_[slot].empty() && !(row && row->activeSelf())) return;
  lastLine_[slot] = line;
  qv::Transcript::Emit("quest", line);
}

void UI_QuestTrace::AZ_SetQuestInfo(const QuestInfo& questInfo, int QuestState, std::string QuestName,
                                    const std::string& ContentsInfo, int PhaseNo, bool Effect) {
  Quest_System* quests = Quest_System::Find();
  const int slot = quests ? quests->AZ_GetSlotNoFromQuestID(questInfo.id) : -1;
  if (slot < 0) return;
  // Stored before the row is looked up or hidden, so that AZ_DisableQuestInfo can find the slot
  // even when no text is showing.
  m_QuestID[slot] = questInfo.id;
  qv::Object* row = Row(slot);
  if (!row) return;
  // The word "null" stands for no contents. The return also leaves the exit button and
  // m_ExitQuestID as the last fill set them.
  if (ContentsInfo == "null") {
    row->SetActive(false);
    WriteLine(slot);
    return;
  }
  // With the player at level 10 and a required level of 12, the title turns red and ends in " -
  // Lv.12". QuestName is taken by value, so the caller's text stays unchanged.
  if (PlayerInfo::Level < questInfo.reqlevel) {
    SetColor(row, kRed);
    QuestName += " - Lv." + std::to_string(questInfo.reqlevel);
  } else {
    SetColor(row, slot == 0 ? kYellow : kBlue);
  }
  row->SetActive(true);
  boxes::SetLabel(row, "Contents_Title", QuestName);
  boxes::SetLabel(row, "Contents", ContentsInfo);
  // Both marks are cleared first because the row may still carry the one of an earlier state.
  // States 0 and 1 then get the exclamation mark, later ones the question mark.
  boxes::Show(row, "Mark_Question", false);
  boxes::Show(row, "Mark_Exclamation", false);
  boxes::Show(row, QuestState == 0 || QuestState == 1 ? "Mark_Exclamation" : "Mark_Question", true);
  WriteLine(slot);

  const std::string subtype = Global::mapInfo ? Global::mapInfo->subtype : std::string();
  if (qv::Object* exit = qv::screen::InGame("MainMenu/Menu/Btn_IM_Exit")) {
    // The button shows while the quest is in a phase, and on a Conquest map whatever the phase. A
    // Conquest fill does not name its quest as the one to give up.
    if (PhaseNo > 0 || subtype == "Conquest") {
      exit->SetActive(true);
      if (subtype != "Conquest") m_ExitQuestID = questInfo.id;
    } else {
      exit->SetActive(false);
    }
  }
  // Only the flash depends on the tracker being visible; the texts above are written either way.
  if (Effect && object()->activeInHierarchy())
    StartSequence(AZ_ShowQuestTraceBtnFx(slot, 3), "AZ_ShowQuestTraceBtnFx");
}

void UI_QuestTrace::AZ_SetContents(int SlotNo, const std::string& text) {
  // While the tracker is hidden the new text is dropped, not kept for later.
  if (!object()->activeInHierarchy()) return;
  qv::Object* row = Row(SlotNo);
  if (!row) return;
  boxes::SetLabel(row, "Contents", text);
  WriteLine(SlotNo);
}

void UI_QuestTrace::AZ_DisableQuestInfo(int QuestID) {
  for (int i = 0; i < 3; ++i) {
    if (m_QuestID[i] != QuestID) continue;
    // Cleared before the row is hidden, so that OnEnable does not bring the row back.
    m_QuestID[i] = 0;
    if (qv::Object* row = Row(i)) {
      boxes::SetLabel(row, "Contents", "");
      boxes::Show(row, "FX_Auto_Quest", false);
      boxes::Show(row, "Mark_Clear", false);
      row->SetActive(false);
    }
    WriteLine(i);
    return;
  }
}

void UI_QuestTrace::AZ_ShowQuestCompleteMark(int SlotNo, bool IsShow) {
  boxes::Show(Row(SlotNo), "Mark_Clear", IsShow);
}

void UI_QuestTrace::AZ_ShowAutoQuestFocus() {
  // Testing the first effect is enough, since the two are created and removed as a pair. No hint
  // is given while automatic questing already runs.
  if (object()->FindChild("FX_AutoQuest_Focus") || Global::IsAutoQuest) return;
  MakeUnder(object(), "Prefab/FX_Focus_Quest", "FX_AutoQuest_Focus", {0, 60});
  MakeUnder(object(), "Prefab/FX_AutoQuest_Focus", "FX_AutoQuest_Arrow", {280, 60});
}

void UI_QuestTrace::AZ_HideAutoQuestFocus() {
  for (const char* name : {"FX_AutoQuest_Focus", "FX_AutoQuest_Arrow"})
    if (qv::Object* fx = object()->FindChild(name)) qv::Object::Destroy(fx);
}

void UI_QuestTrace::AZ_CancelAutoQuest() {
  for (int i = 0; i < 3; ++i) boxes::Show(Row(i), "FX_Auto_Quest", false);
  CancelCharacterAutoQuest();
}

void UI_QuestTrace::AZ_CheckQuestLevel() {
  for (int i = 0; i < 3; ++i) {
    if (m_QuestID[i] <= 0) continue;
    const QuestInfo* q = Quest(m_QuestID[i]);
    if (q) SetColor(Row(i), PlayerInfo::Level < q->reqlevel ? kRed : kYellow);
  }
}

void UI_QuestTrace::AZ_OnClick_OK(int BtnNo) {
  if (BtnNo < 0 || BtnNo >= 3) return;
  // The guiding overlay and the focus effects go on any valid press, even one refused below for
  // its level.
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  AZ_HideAutoQuestFocus();
  Quest_System* quests = Quest_System::Find();
  const int questId = m_QuestID[BtnNo];
  for (int i = 0; i < 3; ++i) {
    qv::Object* row = Row(i);
    if (i != BtnNo) {
      // An unpressed row gives up its mark, since the character is handed a single quest id.
      boxes::Show(row, "FX_Auto_Quest", false);
      continue;
    }
    const QuestInfo* q = Quest(questId);
    if (q && PlayerInfo::Level < q->reqlevel) {
      Notice("NoticeGroup/Noticetype_Normal", 3, qv::Format(Texts::Get(kTextLevelTooLow), q->reqlevel), 3.5f);
      break;
    }
    qv::Object* fx = row ? row->FindChild("FX_Auto_Quest") : nullptr;
    // An active mark means this quest is already being run, so the second press cancels it instead
    // of starting again.
    if (fx && fx->activeSelf()) {
      CancelCharacterAutoQuest();
      fx->SetActive(false);
      continue;
    }
    // The mark goes on only when the quest system finds where the quest leads. Automatic combat is
    // stopped before the character receives its automatic quest.
    if (quests && quests->AZ_FindQuestCodinate(questId, true)) {
      if (Global::IsAutoCombat) Character_AutoCombat::StopAutoCombat();
      qv::Send(LocalCharObject(), "AZ_SetAutoQuest", questId);
      boxes::Show(row, "FX_Auto_Quest", true);
    } else {
      boxes::Show(row, "FX_Auto_Quest", false);
    }
  }
  const int state = quests ? quests->AZ_GetQuestState(questId) : 0;
  // The title plays for this one quest while its state is 0. Looking for "FXGameTitle" keeps a
  // second press from stacking another copy during the 15 seconds the first one lives.
  if (state == 0 && questId == kGameTitleQuest && !qv::screen::InGame("FXGameTitle")) {
    if (qv::Object* canvas = qv::screen::InGame()) {
      if (qv::Object* title = MakeUnder(canvas, "Prefab/FX_GameTitle", "FXGameTitle", {0, -361})) {
        qv::Object::Destroy(title, 15);
        if (GeneratorSound* sound = GeneratorSound::Find())
          sound->AZ_PlayBGMEffect("Theme/Cinematic_Vendetta", true);
      }
    }
  }
}

// The row is looked up again after the wait, so no object pointer is held while the sequence is
// suspended.
qv::Sequence<> UI_QuestTrace::AZ_ShowQuestTraceBtnFx(int SlotNo, float ShowTime) {
  boxes::Show(Row(SlotNo), "FX_Half_Top", true);
  co_await qv::Seconds(ShowTime);
  boxes::Show(Row(SlotNo), "FX_Half_Top", false);
}
