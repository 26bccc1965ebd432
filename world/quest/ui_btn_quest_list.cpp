/*
 * Opens and closes the quests of a chapter in the journal and passes a picked quest to the detail.
 * One component serves both kinds of row, told apart by m_BtnType. A chapter click closes the
 * other chapters, then creates its quest rows, chained through m_PrevTransform; a quest click
 * moves the highlight by way of its chapter row, which holds the list of rows.
 */
#include "world/quest/ui_btn_quest_list.h"

#include "core/tables/texts.h"
#include "engine/ui/fields.h"
#include "engine/ui/rect_transform.h"
#include "screen/box_common.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_journal.h"
#include "world/quest/wnd_quest.h"

namespace {

UI_BtnQuestList* RowOf(const qv::Object* o) {
  return o ? o->GetComponent<UI_BtnQuestList>() : nullptr;
}

void SetContentY(qv::Object* content, float y) {
  if (auto* rect = qv::RectTransform::Of(content)) rect->SetAnchoredPosition({0, y});
}

}  // namespace

void UI_BtnQuestList::Methods(qv::MethodTable<UI_BtnQuestList>& m) {
  m.Add<&UI_BtnQuestList::AZ_OnClick_QuestList>("AZ_OnClick_QuestList");
  m.Add<&UI_BtnQuestList::AZ_ShowQuestGroup>("AZ_ShowQuestGroup");
  m.Add<&UI_BtnQuestList::AZ_DestroySubList>("AZ_DestroySubList");
  m.Add<&UI_BtnQuestList::AZ_HideSelectSkin>("AZ_HideSelectSkin");
}

void UI_BtnQuestList::LoadFields(const qv::Json& fields) {
  qv::FieldReader r(fields, this);
  r.String("m_BtnType", m_BtnType);
}

void UI_BtnQuestList::AZ_SetQuestInfo(int QuestID, qv::Object* QuestGroupBtn, int SequenceNo) {
  m_QuestID = QuestID;
  m_QuestGroupBtn = QuestGroupBtn;
  m_ListSequneceNo = SequenceNo;
}

qv::Object* UI_BtnQuestList::StateGroup() const {
  qv::Object* progress = object()->FindChild("Progress");
  if (progress && progress->activeSelf()) return progress;
  return object()->FindChild("Completion");
}

void UI_BtnQuestList::ShowState(bool complete, const std::string& text) {
  boxes::Show(object(), "Progress", !complete);
  boxes::Show(object(), "Completion", complete);
  boxes::SetLabel(object(), complete ? "Completion/Quest" : "Progress/Quest", text);
}

void UI_BtnQuestList::AZ_OnClick_QuestList() {
  Wnd_Quest* journal = Wnd_Quest::Of(object());
  if (m_BtnType == "Entry") {
    if (m_PrevTransform) {
      AZ_DestroySubList();
      if (journal) journal->AZ_HideQuestDetail();
      return;
    }
    qv::Object* parent = object()->parent();
    if (parent)
      for (qv::Object* sibling : parent->children())
        if (UI_BtnQuestList* row = sibling != object() ? RowOf(sibling) : nullptr) row->AZ_DestroySubList();
    // Counts chapter rows alone, so the other groups must be closed first: sequence number 3 gives
    // an offset of three row heights.
    SetContentY(parent, static_cast<float>(m_ListSequneceNo) * Wnd_Quest::kRowHeight);
    m_PrevTransform = object();
    qv::Object* group = StateGroup();
    boxes::Show(group, "Plus", false);
    boxes::Show(group, "Minus", true);
    boxes::Show(group, "SelectSkin", true);
    AZ_ShowQuestGroup();
  } else {
    // Clear before set: the chapter takes the highlight off all its quest rows, this one included.
    if (UI_BtnQuestList* chapter = RowOf(m_QuestGroupBtn.get())) chapter->AZ_HideSelectSkin();
    boxes::Show(StateGroup(), "SelectSkin", true);
    if (journal) journal->AZ_ShowQuestDetail(m_QuestID);
  }
  if (journal) journal->Redrawn();
}

void UI_BtnQuestList::AZ_ShowQuestGroup() {
  m_SubQuestList.clear();
  const auto chapter = quest_journal::Chapter(m_QuestID);
  if (chapter.empty()) return;
  qv::Object* parent = object()->parent();
  int selected = 0;
  qv::Object* selectedRow = nullptr;
  UI_BtnQuestList* last = nullptr;
  for (const QuestInfo* q : chapter) {
    qv::Object* o =
        quest_journal::MakeRow("Quest_Sub_Entry", parent, "SubQuestListBtn", m_PrevTransform.get());
    UI_BtnQuestList* row = RowOf(o);
    if (!row) break;
    row->AZ_SetQuestInfo(q->id, object(), 0);
    // Each new row becomes the anchor handed to the next MakeRow, starting from the chapter row,
    // which keeps the quests in chapter order.
    m_PrevTransform = o;
    m_SubQuestList.push_back(o);
    const MyQuestInfo* entry = quest_journal::Entry(q->id);
    const bool complete = entry && entry->QuestState == 3;
    row->ShowState(complete, Texts::Of(q->name));
    if (!entry) quest_journal::SetColor(o, "Progress/Quest", quest_journal::kGrey);
    // StateGroup goes by the group that is shown, so this has to follow ShowState.
    boxes::Show(row->StateGroup(), "SelectSkin", false);
    // Picks the first quest not in state 3, and one without a journal entry counts too: states 3,
    // 3, none select the third. If all are complete, selected stays 0 and no detail is opened.
    if (!complete && selected == 0) {
      selected = q->id;
      selectedRow = o;
    }
    last = row;
  }
  if (last) {
    boxes::Show(last->StateGroup(), "Icon_Link_And", false);
    boxes::Show(last->StateGroup(), "Icon_Link_End", true);
  }
  if (selected != 0) {
    if (Wnd_Quest* journal = Wnd_Quest::Of(object())) journal->AZ_ShowQuestDetail(selected);
    // The fixed path works because only an incomplete quest is selected, and ShowState gave it the
    // Progress group.
    boxes::Show(selectedRow, "Progress/SelectSkin", true);
  }
}

// Leaves the detail alone, since it also runs on sibling chapters when another one opens; the
// click that closes a chapter hides the detail itself.
void UI_BtnQuestList::AZ_DestroySubList() {
  if (m_SubQuestList.empty()) return;
  for (const qv::Ref<qv::Object>& row : m_SubQuestList)
    if (qv::Object* o = row.get()) qv::Object::Destroy(o);
  m_SubQuestList.clear();
  m_PrevTransform = nullptr;
  qv::Object* group = StateGroup();
  boxes::Show(group, "SelectSkin", false);
  boxes::Show(group, "Minus", false);
  boxes::Show(group, "Plus", true);
}

// Touches the quest rows only; the chapter row keeps its own highlight.
void UI_BtnQuestList::AZ_HideSelectSkin() {
  for (const qv::Ref<qv::Object>& row : m_SubQuestList)
    if (UI_BtnQuestList* quest = RowOf(row.get())) boxes::Show(quest->StateGroup(), "SelectSkin", false);
}
