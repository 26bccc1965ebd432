/*
 * Builds the two-level list of sub quests: a map header opens into quest rows, and a quest row
 * brings its follow-up rows with it. A click on a closed header leads to AZ_ShowSubQuestList,
 * which closes the other headers, sorts the map's quests and lets AZ_SetSubQuestInfo draw each
 * row. Headers, rows and follow-ups are siblings under one parent, so their order depends on
 * handing along the last row made, and a row must remove its follow-ups before it is removed
 * itself. The row's own buttons send the request to take a quest or open the popup that asks about
 * giving it up.
 */
#include "world/quest/ui_btn_sub_quest.h"

#include <algorithm>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/rect_transform.h"
#include "net/client_socket.h"
#include "screen/box_common.h"
#include "screen/wnd_popup_type01.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_journal.h"
#include "world/quest/quest_system.h"
#include "world/quest/wnd_quest.h"

using namespace quest_common;

namespace {

constexpr int kTextRequiredQuest = 80175;
constexpr int kTextSlotsFull = 80633;
constexpr int kTextGiveUpQuestion = 80634;
constexpr int kTextInPhase = 80635;
constexpr int kTextConfirm = 72102;
constexpr const char* kCentreNotice = "NoticeGroup/Noticetype_Normal";
// Headers share their parent with the quest rows, and this name tells them apart when the other
// headers are closed.
constexpr const char* kHeaderName = "QuestMapListBtn";

// Listed sub quests: the "Sub" records of group 2 or less; the others follow the one their group names.
bool Listed(const QuestInfo& q) {
  return q.type == "Sub" && q.group <= 2;
}

// A required quest that the table lacks leaves the brackets empty; the rest of the text still
// shows.
std::string RequiredQuestLock(int reqquest) {
  const QuestInfo* required = Quest(reqquest);
  return "(" + (required ? Texts::Of(required->name) : std::string()) + ") " + Texts::Get(kTextRequiredQuest);
}

// A title of "Wolves", a count of 3 and a progresscount of 10 give "Wolves 3/10".
std::string TargetText(const QuestInfo& q, int count) {
  return Texts::Of(q.progresstitle) + " " + std::to_string(count) + "/" + std::to_string(q.progresscount);
}

void ShowLock(qv::Object* row, const std::string& text) {
  boxes::Show(row, "Lock", true);
  boxes::SetLabel(row, "Lock/Condition", text);
}

}  // namespace

// ---- The header ---------------------------------------------------------------------------------

void UI_BtnSubQuestMapList::Methods(qv::MethodTable<UI_BtnSubQuestMapList>& m) {
  m.Add<&UI_BtnSubQuestMapList::AZ_OnClick_MapList>("AZ_OnClick_MapList");
  m.Add<&UI_BtnSubQuestMapList::AZ_ShowSubQuestList>("AZ_ShowSubQuestList");
  m.Add<&UI_BtnSubQuestMapList::AZ_DestroySubQuestList>("AZ_DestroySubQuestList");
}

// The header is handed a quest rather than a map. It takes the map from that quest's startmap, and
// AZ_ShowSubQuestList later lists the quests that start there. An unknown quest gives map 0.
void UI_BtnSubQuestMapList::AZ_SetSubQuestMapInfo(int SubQuestID, int QuestCount, int SequenceNo) {
  m_ListSequneceNo = SequenceNo;
  m_QuestID = SubQuestID;
  const QuestInfo* q = Quest(SubQuestID);
  m_QuestMapID = q ? q->startmap : 0;
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* map = maps ? maps->Item(m_QuestMapID, 0) : nullptr;
  boxes::SetLabel(object(), "MapName", map ? Texts::Of(map->name) : std::string());
  boxes::Show(object(), "Mark_Quest", QuestCount != 0);
  boxes::Show(object(), "QuestCount", QuestCount != 0);
  if (QuestCount != 0) boxes::SetLabel(object(), "QuestCount", std::to_string(QuestCount));
}

// The active state of "Plus" is the record of whether the header is open: while it is active the
// header is closed, so the click opens it. A header without a "Plus" takes the closing branch.
void UI_BtnSubQuestMapList::AZ_OnClick_MapList() {
  qv::Object* plus = object()->FindChild("Plus");
  if (plus && plus->activeSelf()) {
    // The first quest row is placed after this object, so it has to be set before
    // AZ_ShowSubQuestList runs. AZ_DestroySubQuestList clears it again.
    m_PrevTransform = object();
    plus->SetActive(false);
    boxes::Show(object(), "Minus", true);
    boxes::Show(object(), "SelectSkin", true);
    AZ_ShowSubQuestList();
  } else {
    boxes::Show(object(), "Minus", false);
    boxes::Show(object(), "SelectSkin", false);
    boxes::Show(object(), "Plus", true);
    AZ_DestroySubQuestList();
  }
  if (Wnd_Quest* journal = Wnd_Quest::Of(object())) journal->Redrawn();
}

void UI_BtnSubQuestMapList::AZ_ShowSubQuestList() {
  qv::Object* parent = object()->parent();
  if (parent) {
    // The other headers go back to their closed look and drop their rows before the new ones are
    // made, so one map at a time stays open.
    for (qv::Object* other : parent->children()) {
      if (other == object() || other->name() != kHeaderName) continue;
      auto* header = other->GetComponent<UI_BtnSubQuestMapList>();
      if (!header) continue;
      boxes::Show(other, "Minus", false);
      boxes::Show(other, "SelectSkin", false);
      boxes::Show(other, "Plus", true);
      header->AZ_DestroySubQuestList();
    }
  }
  std::vector<TempQuestInfo> quests;
  for (const QuestInfo& q : quest_journal::Quests())
    if (Listed(q) && q.startmap == m_QuestMapID) quests.push_back({q.id, q.reqquest, q.reqlevel});
  // Quests of equal level keep their table order.
  std::stable_sort(quests.begin(), quests.end(),
                   [](const TempQuestInfo& a, const TempQuestInfo& b) { return a.ReqLevel < b.ReqLevel; });
  for (const TempQuestInfo& t : quests) {
    const MyQuestInfo* entry = quest_journal::Entry(t.QuestID);
    qv::Object* o =
        quest_journal::MakeRow("SubQuest_Entry", parent, "SubQuestListBtn", m_PrevTransform.get());
    auto* row = o ? o->GetComponent<UI_BtnSubQuestList>() : nullptr;
    if (!row) break;
    // A quest without an entry in the journal is drawn as not taken, with state and count 0.
    qv::Object* last =
        row->AZ_SetSubQuestInfo(t.QuestID, entry != nullptr, quest_journal::Rewarded(t.ReqQuest),
                                entry ? entry->QuestState : 0, entry ? entry->QuestCurCount : 0);
    // The next quest goes below the last follow-up of this one. With the row itself as the anchor,
    // it would land between this quest and its follow-ups.
    m_PrevTransform = last ? last : o;
    m_SubQuestList.push_back(o);
  }
  StartSequence(ScrollToHeader(), "AZ_ShowSubQuestList");
}

qv::Sequence<> UI_BtnSubQuestMapList::ScrollToHeader() {
  // The new rows are laid out by the end of the frame.
  co_await qv::EndOfFrame{};
  Wnd_Quest* journal = Wnd_Quest::Of(object());
  qv::Object* content = journal ? journal->object()->FindChild(Wnd_Quest::kSubList) : nullptr;
  // Sequence number 3 moves the content to 240. This fits because the other headers are closed by
  // now, so none of their quest rows lie above this one.
  if (auto* rect = qv::RectTransform::Of(content))
    rect->SetAnchoredPosition({0, static_cast<float>(m_ListSequneceNo) * kRowHeight});
}

void UI_BtnSubQuestMapList::AZ_DestroySubQuestList() {
  for (const qv::Ref<qv::Object>& ref : m_SubQuestList) {
    qv::Object* o = ref.get();
    if (!o) continue;
    // Follow-ups are siblings of the row, not its children, so they would outlive it if the row
    // did not remove them first.
    if (auto* row = o->GetComponent<UI_BtnSubQuestList>()) row->AZ_DestroySubQuestList();
    qv::Object::Destroy(o);
  }
  m_SubQuestList.clear();
  m_PrevTransform = nullptr;
}

// ---- The quest row --------------------------------------------------------------------------------

void UI_BtnSubQuestList::Methods(qv::MethodTable<UI_BtnSubQuestList>& m) {
  m.Add<&UI_BtnSubQuestList::AZ_SetSubQuestInfo>(
      "AZ_SetSubQuestInfo", {"SubQuestID", "ReceiveQuest", "IsReqQuestComplete", "QuestState", "QuestCount"});
  m.Add<&UI_BtnSubQuestList::AZ_DestroySubQuestList>("AZ_DestroySubQuestList");
  m.Add<&UI_BtnSubQuestList::AZ_OnClick_ReceiveQuest>("AZ_OnClick_ReceiveQuest");
  m.Add<&UI_BtnSubQuestList::AZ_OnClick_Giveup>("AZ_OnClick_Giveup");
}

// Draws the row and rebuilds its follow-ups. State 3 counts as finished, states 1 and 2 as under
// way. The returned object is the anchor below which the caller places the next quest.
qv::Object* UI_BtnSubQuestList::AZ_SetSubQuestInfo(int SubQuestID, bool ReceiveQuest, bool IsReqQuestComplete,
                                                   int QuestState, int QuestCount) {
  const QuestInfo* q = Quest(SubQuestID);
  if (!q) {
    qv::Log::Warning("UI_BtnSubQuestList: quest " + std::to_string(SubQuestID) +
                     " is not in the quest table");
    return nullptr;
  }
  qv::Object* row = object();
  m_QuestID = SubQuestID;
  boxes::SetLabel(row, "Quest", Texts::Of(q->name));
  boxes::SetLabel(row, "QuestTarget", TargetText(*q, QuestCount));
  quest_journal::SetColor(row, "Quest", qv::Color::White());
  quest_journal::SetColor(row, "QuestTarget", qv::Color::White());

  quest_journal::FillGoods(row->FindChild("Reward_Goods"), *q);
  for (int i = 0; i < 3; ++i) {
    // Slots are numbered from 1 and rewards from 0, so reward 0 goes to "Reward_1".
    qv::Object* slot = row->FindChild("Rewards/Reward_" + std::to_string(i + 1));
    if (!slot) continue;
    const ItemInfo* item = quest_journal::RewardItem(*q, i);
    slot->SetActive(item != nullptr);
    if (!item) continue;
    quest_journal::SetSprite(slot, "Icon", quest_journal::ItemIcon(*item));
    const bool consumable = item->itemType == "Consumable";
    boxes::Show(slot, "Count", consumable);
    if (consumable)
      boxes::SetLabel(slot, "Count", std::to_string(q->rewarditemcount[static_cast<std::size_t>(i)]));
  }

  // Follow-up quests, in table order below the row.
  AZ_DestroySubQuestList();
  // Stays true only while each follow-up is finished. It is also true when there are none, which
  // is why hasLinks is tested before it is used.
  bool allFinished = true;
  qv::Object* previous = row;
  for (const QuestInfo& f : quest_journal::Quests()) {
    // A follow-up holds the id of the quest it follows in its group.
    if (f.type != "Sub" || f.group != SubQuestID) continue;
    const MyQuestInfo* entry = quest_journal::Entry(f.id);
    const int state = entry ? entry->QuestState : 0;
    qv::Object* link =
        quest_journal::MakeRow("SubQuest_Sub_Entry", row->parent(), "SubLinkedQuestListBtn", previous);
    if (!link) break;
    boxes::SetLabel(link, "Progress/Quest", Texts::Of(f.name));
    boxes::SetLabel(link, "Progress/QuestTarget", TargetText(f, entry ? entry->QuestCurCount : 0));
    for (const char* part : {"Progress/Quest_Progress", "Progress/Quest_Complete", "Lock"})
      boxes::Show(link, part, false);
    bool finished = false;
    if (f.reqquest < 1 || IsReqQuestComplete) {
      // The level comes before the state: a follow-up above the player's level shows the lock and
      // does not count as finished, even at state 3.
      if (PlayerInfo::Level < f.reqlevel) {
        ShowLock(link, "Lv." + std::to_string(f.reqlevel));
      } else if (state == 1 || state == 2) {
        boxes::Show(link, "Progress/Quest_Progress", true);
      } else if (state == 3) {
        boxes::Show(link, "Progress/Quest_Complete", true);
        quest_journal::SetColor(link, "Progress/Quest", quest_journal::kGrey);
        finished = true;
      }
    } else {
      ShowLock(link, RequiredQuestLock(f.reqquest));
    }
    // Chaining the rows keeps them in table order; anchoring each one to the quest row would
    // reverse them.
    previous = link;
    m_LinkQuestList.push_back(link);
    allFinished = allFinished && finished;
  }

  // The code below only switches these parts on, so each drawing has to start with them off.
  for (const char* part :
       {"Btn_Receive", "Btn_Accept", "Btn_Giveup", "Quest_Progress", "Quest_Complete", "Lock"})
    boxes::Show(row, part, false);
  if (q->reqquest > 0 && !IsReqQuestComplete) ShowLock(row, RequiredQuestLock(q->reqquest));
  // This comes after the quest lock, so when both apply the label ends up showing the level.
  if (PlayerInfo::Level < q->reqlevel) {
    ShowLock(row, "Lv." + std::to_string(q->reqlevel));
  } else {
    bool finished = false;
    // With follow-ups, the row is finished only when they all are, and its own state is not used:
    // follow-ups at states 3 and 1 leave it in progress. Without them, state 3 is finished and
    // state 2 offers "Btn_Receive".
    const bool hasLinks = !m_LinkQuestList.empty();
    if (!ReceiveQuest) {
      boxes::Show(row, "Btn_Accept", true);
    } else if (hasLinks ? allFinished : QuestState == 3) {
      finished = true;
    } else if (!hasLinks && QuestState == 2) {
      boxes::Show(row, "Btn_Receive", true);
    } else {
      boxes::Show(row, "Btn_Giveup", true);
      boxes::Show(row, "Quest_Progress", true);
    }
    if (finished) {
      boxes::Show(row, "Quest_Complete", true);
      quest_journal::SetColor(row, "Quest", quest_journal::kGrey);
      quest_journal::SetColor(row, "QuestTarget", quest_journal::kGrey);
    }
  }
  if (m_LinkQuestList.empty()) return nullptr;
  qv::Object* last = previous;
  // Which follow-up closes the chain is known only after the loop, so its icon is changed here.
  boxes::Show(last, "Progress/Icon_Link_And", false);
  boxes::Show(last, "Progress/Icon_Link_End", true);
  return last;
}

// AZ_SetSubQuestInfo also calls this before it makes the follow-ups, so drawing a row again does
// not double them.
void UI_BtnSubQuestList::AZ_DestroySubQuestList() {
  for (const qv::Ref<qv::Object>& link : m_LinkQuestList)
    if (qv::Object* o = link.get()) qv::Object::Destroy(o);
  m_LinkQuestList.clear();
}

void UI_BtnSubQuestList::AZ_OnClick_ReceiveQuest() {
  if (Global::PhaseIndex != 0) {
    Notice(kCentreNotice, 3, Texts::Get(kTextInPhase), 3.5f);
    return;
  }
  // An id of 0 is a free slot: 7, 0, 9 still lets the quest be taken, while 7, 8, 9 shows the
  // notice and sends nothing.
  const Quest_System* quests = Quest_System::Find();
  if (quests &&
      std::all_of(quests->m_QuestID.begin(), quests->m_QuestID.end(), [](int id) { return id != 0; })) {
    Notice(kCentreNotice, 3, Texts::Get(kTextSlotsFull), 3.5f);
    return;
  }
  const QuestInfo* q = Quest(m_QuestID);
  if (!q) return;
  // The answer does not redraw the row: it shows the quest taken once the request went out.
  ClientSocket* socket = ClientSocket::GetInstance();
  // If the request does not go out, the buttons stay as they were and the click can be repeated.
  if (!socket || !socket->ReqQuestProgress(m_QuestID, q->startcondition == "Confirm" ? 1 : 0, 0)) return;
  boxes::Show(object(), "Btn_Receive", false);
  boxes::Show(object(), "Btn_Accept", false);
  boxes::Show(object(), "Btn_Giveup", true);
  boxes::Show(object(), "Quest_Progress", true);
  if (Wnd_Quest* journal = Wnd_Quest::Of(object())) journal->Redrawn();
}

void UI_BtnSubQuestList::AZ_OnClick_Giveup() {
  const QuestInfo* q = Quest(m_QuestID);
  if (!q) return;
  // A follow-up is given up through the quest it follows: quest 512 with group 510 asks about 510.
  // A group of 2 or less means the quest stands for itself.
  const QuestInfo* key = q->group > 2 ? Quest(q->group) : q;
  if (!key) {
    qv::Log::Warning("UI_BtnSubQuestList: the quest " + std::to_string(q->group) + " that quest " +
                     std::to_string(q->id) + " follows is not in the quest table");
    return;
  }
  // This only asks the question. The popup receives the quest's id and this row's object, and no
  // request is sent from here.
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::GiveUpSubQuest), Texts::Get(kTextConfirm),
                         qv::Format(Texts::Get(kTextGiveUpQuestion), Texts::Of(key->name)), key->id, {},
                         object());
}
