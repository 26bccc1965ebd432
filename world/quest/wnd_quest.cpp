/*
 * Builds the quest window's Main and Sub lists and fills the detail panel for the selected quest.
 * Opening the window clears the panel, builds the chapter rows and presses the first unfinished
 * one; the Sub list is built on the first visit to its tab. AZ_ShowQuestDetail combines the quest
 * table's fixed data with the journal entry's state and count, and keeps the id in
 * m_SelectQuestID, from which the give-up button works. Both ways out go through TakePress before
 * the window is destroyed.
 */
#include "world/quest/wnd_quest.h"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/wnd_popup_type01.h"
#include "world/quest/quest_common.h"
#include "world/quest/quest_journal.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_btn_quest_list.h"
#include "world/quest/ui_btn_sub_quest.h"

using namespace quest_common;

namespace {

constexpr int kTextCannotGiveUp = 72084;
constexpr int kTextGiveUpQuestion = 72097;
constexpr int kTextConfirm = 72102;
constexpr int kTextNoTalk = 80628;
constexpr int kTextFailPrefix = 80629;
constexpr int kTextDieInBattle = 80630;
constexpr int kTextArrivalNpc = 80631;
constexpr qv::Vec2 kTabHole{292, 106};
constexpr const char* kCentreNotice = "NoticeGroup/Noticetype_Normal";

void SetAnchored(qv::Object* o, qv::Vec2 p) {
  if (auto* rect = qv::RectTransform::Of(o)) rect->SetAnchoredPosition(p);
}

void DestroyBlocker() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
}

// The name a failure condition names: none, the player or a non-player character of the table.
std::string FailSubject(int id) {
  if (id < 1) return {};
  if (id == 1) return "Player";
  const Table_NPC* npcs = TableInfo::NPC();
  const NPCInfo* npc = npcs ? npcs->Item(id) : nullptr;
  // An id the table lacks gives an empty name, so the failure line then shows empty brackets.
  return npc ? Texts::Of(npc->name) : std::string();
}

}  // namespace

void Wnd_Quest::Methods(qv::MethodTable<Wnd_Quest>& m) {
  m.Add<&Wnd_Quest::AZ_ShowMainQuest>("AZ_ShowMainQuest");
  m.Add<&Wnd_Quest::AZ_ShowSubQuest>("AZ_ShowSubQuest");
  m.Add<&Wnd_Quest::AZ_OnClick_MainQuest>("AZ_OnClick_MainQuest");
  m.Add<&Wnd_Quest::AZ_OnClick_SubQuest>("AZ_OnClick_SubQuest");
  m.Add<&Wnd_Quest::AZ_ShowQuestDetail>("AZ_ShowQuestDetail");
  m.Add<&Wnd_Quest::AZ_HideQuestDetail>("AZ_HideQuestDetail");
  m.Add<&Wnd_Quest::AZ_OnClick_Giveup>("AZ_OnClick_Giveup");
  m.Add<&Wnd_Quest::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Quest::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_Quest::AZ_FocusForQuestTab>("AZ_FocusForQuestTab");
}

Wnd_Quest* Wnd_Quest::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Quest>(qv::screen::Source::Wnd(kName), parent, kName);
}

// Lets a row reach the window it stands in by searching up through its parents; a null row gives
// null.
Wnd_Quest* Wnd_Quest::Of(const qv::Object* row) {
  return row ? row->GetComponentInParent<Wnd_Quest>() : nullptr;
}

void Wnd_Quest::Woken() {
  main_ = Bind<qv::Object>("Quest/Main");
  sub_ = Bind<qv::Object>("Quest/Sub");
  list_ = Bind<qv::Object>(kMainList);
  detail_ = Bind<qv::Object>("Quest/Main/Quest_Detail");
  // The result is not kept: AZ_ShowSubQuest finds the list by its path when it needs it.
  Bind<qv::Object>(kSubList);
}

void Wnd_Quest::Started() {
  object()->SetLocalScale(qv::Vec3::One());
  if (sub_) sub_->SetActive(false);
  if (main_) main_->SetActive(true);
  // The panel is cleared before the list is built, because AZ_ShowMainQuest ends by pressing a
  // row. The other order would wipe whatever that press brought up.
  AZ_HideQuestDetail();
  AZ_ShowMainQuest();
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_ShowFxFocusInDetail("OpenQuestWindow");
}

// The progress check runs as the window is destroyed, whichever button closed it.
void Wnd_Quest::Destroyed() {
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_QuestProgressCheck("OpenSubQuest", 0, 0, 1);
}

void Wnd_Quest::AZ_ShowMainQuest() {
  qv::Object* content = list_.get();
  if (!content) return;
  int complete = 0;
  int sequence = 0;
  m_SelectListObj = nullptr;
  for (const QuestInfo& q : quest_journal::Quests()) {
    // A group above 2 is the id of the chapter a quest belongs to, so a quest with group 500 is a
    // member of quest 500. Only the chapter heads, with a group of 2 or less, get a row here.
    if (q.group > 2 || q.type != "Main") continue;
    qv::Object* o = quest_journal::MakeRow("Quest_Entry", content, "QuestListBtn", nullptr);
    auto* row = o ? o->GetComponent<UI_BtnQuestList>() : nullptr;
    // Further rows would come from the same prefab, so one failure ends the loop; the rows made so
    // far stay usable.
    if (!row) break;
    row->AZ_SetQuestInfo(q.id, nullptr, sequence++);
    const auto chapter = quest_journal::Chapter(q.id);
    // A chapter is finished when its last quest is rewarded. One without quests counts as
    // unfinished.
    const bool done = !chapter.empty() && quest_journal::Rewarded(chapter.back()->id);
    row->ShowState(done, Texts::Of(q.groupname));
    // The first unfinished chapter opens wherever it stands: a chapter finished out of order
    // (the prologue sorts last) does not take the choice away from it.
    if (done) {
      ++complete;
    } else if (!m_SelectListObj) {
      m_SelectListObj = o;
    }
  }
  if (qv::Object* view = object()->FindChild("Quest/Main/List/ScrollView"))
    if (auto* scroll = view->GetComponent<qv::ScrollRect>()) scroll->SetNormalizedPosition({0, 0});
  // Shifts the list by one row height per finished chapter, so three finished ones give three
  // times kRowHeight. It follows the scroll reset so that the reset cannot undo it.
  SetAnchored(content, {0, kRowHeight * static_cast<float>(complete)});
  // The press waits until all rows are made and the list is in place. With every chapter finished
  // there is no choice, and the panel stays cleared.
  if (qv::Object* choice = m_SelectListObj.get())
    if (auto* row = choice->GetComponent<UI_BtnQuestList>()) row->AZ_OnClick_QuestList();
}

// Only switches the parts: the chapter rows built at the start are kept, not rebuilt.
void Wnd_Quest::AZ_OnClick_MainQuest() {
  DestroyBlocker();
  if (main_) main_->SetActive(true);
  if (sub_) sub_->SetActive(false);
  Redrawn();
}

void Wnd_Quest::AZ_OnClick_SubQuest() {
  DestroyBlocker();
  if (main_) main_->SetActive(false);
  // Activated before the list is filled, so that the first visit creates its rows under an active
  // parent.
  if (sub_) sub_->SetActive(true);
  AZ_ShowSubQuest();
  Redrawn();
}

void Wnd_Quest::AZ_ShowSubQuest() {
  // The list is built once per window, since another pass would add every map header a second
  // time.
  if (m_IsAlreadyOpen) return;
  m_IsAlreadyOpen = true;
  qv::Object* content = object()->FindChild(kSubList);
  if (!content) return;
  struct Group {
    int map;
    int first;
    int untaken;
  };
  // One group per starting map, in the order the journal first names them. Untaken quests on maps
  // 5, 7 and 5 give two groups: map 5 with 2 untaken and map 7 with 1.
  std::vector<Group> groups;
  for (const QuestInfo& q : quest_journal::Quests()) {
    if (q.type != "Sub" || q.group > 2) continue;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.map == q.startmap; });
    // The iterator returned by insert is used from here on, because growing the vector invalidates
    // the old one. The first quest found stands for its map when the header is filled.
    if (it == groups.end()) it = groups.insert(groups.end(), {q.startmap, q.id, 0});
    // A quest without a journal entry has not been taken yet.
    if (!quest_journal::Entry(q.id)) ++it->untaken;
  }
  std::vector<UI_BtnSubQuestMapList*> headers;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    qv::Object* o = quest_journal::MakeRow("SubQuest_Map_Entry", content, "QuestMapListBtn", nullptr);
    auto* header = o ? o->GetComponent<UI_BtnSubQuestMapList>() : nullptr;
    if (!header) break;
    header->AZ_SetSubQuestMapInfo(groups[i].first, groups[i].untaken, static_cast<int>(i));
    headers.push_back(header);
  }
  if (qv::Object* view = object()->FindChild("Quest/Sub/ScrollView"))
    if (auto* scroll = view->GetComponent<qv::ScrollRect>()) scroll->SetNormalizedPosition({0, 0});
  const int current = Global::mapInfo ? Global::mapInfo->id : 0;
  // Opens the header of the map the player is on, once all headers exist. Without such a header
  // every map stays closed.
  for (UI_BtnSubQuestMapList* header : headers)
    if (header->m_QuestMapID == current) {
      header->AZ_OnClick_MapList();
      break;
    }
}

void Wnd_Quest::AZ_ShowQuestDetail(int QuestID) {
  const QuestInfo* q = Quest(QuestID);
  qv::Object* content = detail_ ? detail_->FindChild("Content") : nullptr;
  // Either lack clears the panel, so that the details of the previous quest do not remain on view;
  // only the missing quest is logged.
  if (!q || !content) {
    if (!q) qv::Log::Warning("Wnd_Quest: quest " + std::to_string(QuestID) + " is not in the quest table");
    AZ_HideQuestDetail();
    return;
  }
  // Set only once the quest is known to exist, because AZ_OnClick_Giveup looks this id up again.
  m_SelectQuestID = QuestID;
  std::string title = Texts::Of(q->name);
  // At level 20, a quest requiring 25 gets a red title ending in " - Lv.25".
  const bool below = PlayerInfo::Level < q->reqlevel;
  if (below) title += " - Lv." + std::to_string(q->reqlevel);
  boxes::Show(content, "Quest_Title", true);
  boxes::SetLabel(content, "Quest_Title", title);
  quest_journal::SetColor(content, "Quest_Title", below ? qv::Color{1, 0, 0, 1} : qv::Color::White());

  ShowFailCondition(content, *q);
  boxes::Show(content, "Reward", true);
  quest_journal::FillGoods(content->FindChild("Reward_Goods"), *q);
  ShowItems(content, *q);

  // The panel is reused for every quest, so the blocker and the button are reset before this
  // quest's state is applied.
  boxes::Show(detail_.get(), "Blocker", false);
  qv::Object* giveUp = content->FindChild("Btn_Giveup");
  auto* button = giveUp ? giveUp->GetComponent<qv::Button>() : nullptr;
  if (giveUp) giveUp->SetActive(true);
  if (button) button->SetInteractable(false);
  const MyQuestInfo* entry = quest_journal::Entry(QuestID);
  // A quest not yet taken reads as state 0 with count 0. An entry may hold state 0 too, which is
  // why the tests below ask for the entry as well as the state.
  const int state = entry ? entry->QuestState : 0;
  const int count = entry ? entry->QuestCurCount : 0;
  // Only a quest that has been taken and not yet rewarded can be given up; for the others the
  // button stays visible but cannot be pressed.
  if (entry && state < 3 && button) button->SetInteractable(true);
  if (entry && state == 3) boxes::Show(detail_.get(), "Blocker", true);

  ShowTalk(content, *q, state);
  boxes::Show(content, "Quest_Target", true);
  // A count of 2 out of 5 is shown as the progress title followed by "2/5".
  boxes::SetLabel(
      content, "Quest_Target",
      Texts::Of(q->progresstitle) + " " + std::to_string(count) + "/" + std::to_string(q->progresscount));
  // ShowItems has just switched slots on and off, so their layout is computed anew.
  if (qv::Object* items = content->FindChild("Reward_Item")) qv::LayoutRebuilder::ForceRebuild(items);
}

void Wnd_Quest::ShowFailCondition(qv::Object* content, const QuestInfo& q) {
  // The table writes "null" for a quest that cannot fail, and the line is then hidden.
  if (q.progressfaildcondition == "null") {
    boxes::Show(content, "Quest_FailedCondition", false);
    return;
  }
  // The line is put together from prefix, subject and outcome: for "DieInBattle" with id 1 it
  // reads prefix, " : [Player]", then the text for dying in battle.
  const std::string head = Texts::Get(kTextFailPrefix) + " : [" + FailSubject(q.progressfaildid) + "]";
  std::string text;
  if (q.progressfaildcondition == "DieInBattle") text = head + Texts::Get(kTextDieInBattle);
  if (q.progressfaildcondition == "ArrivalNPC") text = head + Texts::Get(kTextArrivalNpc);
  boxes::Show(content, "Quest_FailedCondition", true);
  boxes::SetLabel(content, "Quest_FailedCondition", text);
}

void Wnd_Quest::ShowItems(qv::Object* content, const QuestInfo& q) {
  for (int i = 0; i < 4; ++i) {
    qv::Object* slot = content->FindChild("Reward_Item/Icon_Slot_" + std::to_string(i + 1));
    if (!slot) continue;
    const ItemInfo* item = quest_journal::RewardItem(q, i);
    // The slot is switched both ways, because the panel may still show the items of the quest
    // before.
    slot->SetActive(item != nullptr);
    if (!item) continue;
    quest_journal::SetSprite(slot, "ItemIcon", quest_journal::ItemIcon(*item));
    boxes::SetLabel(slot, "Item_Name", Texts::Of(item->name));
    // Consumables show their count and other items their level label, so exactly one of the two is
    // visible.
    const bool consumable = item->itemType == "Consumable";
    boxes::Show(slot, "ItemLevel", !consumable);
    boxes::Show(slot, "EA", consumable);
    if (consumable)
      boxes::SetLabel(slot, "EA", std::to_string(q.rewarditemcount[static_cast<std::size_t>(i)]));
  }
}

void Wnd_Quest::ShowTalk(qv::Object* content, const QuestInfo& q, int state) {
  boxes::Show(content, "NPC_Dialog", true);
  // Puts the text back to its start, since the player may have scrolled the previous quest's talk.
  SetAnchored(content->FindChild("NPC_Dialog/ScrollView/Viewport/Content"), {0, 0});
  const char* message = "NPC_Dialog/ScrollView/Viewport/Content/Message";
  // Written first, so that the early return below leaves this text standing when there is no talk
  // to show.
  boxes::SetLabel(content, message, Texts::Get(kTextNoTalk));
  // States 0 and 3 show the opening talk and state 2 the completing one. State 1, a quest in
  // progress, gives 0 and so keeps the text for no talk.
  const int talk = state == 0 || state == 3 ? q.starttalk : state == 2 ? q.completetalk : 0;
  const QuestScriptInfo* script = talk >= 1 ? Script(talk) : nullptr;
  if (!script) return;
  std::string text;
  for (const QuestScriptData& line : script->scripts) {
    // The player's own lines name the speaker "{0}", which the dialogue box fills too.
    const auto filled = [](const std::string& t) {
      // Only texts containing the placeholder are formatted; others pass through unchanged.
      return t.find("{0}") != std::string::npos ? qv::Format(t, PlayerInfo::CharName) : t;
    };
    // Each line becomes the speaker in brackets, a line break, the words and another line break,
    // so the whole talk fits one label.
    text += "[" + filled(Texts::Of(line.speaker)) + "]\n" + filled(Texts::Of(line.dialog)) + "\n";
  }
  boxes::SetLabel(content, message, text);
}

// Hides the parts one by one and lays the blocker over the panel; AZ_ShowQuestDetail switches them
// on again for a quest it can show.
void Wnd_Quest::AZ_HideQuestDetail() {
  qv::Object* detail = detail_.get();
  qv::Object* content = detail ? detail->FindChild("Content") : nullptr;
  for (const char* part :
       {"Quest_Title", "Quest_Target", "Quest_FailedCondition", "Reward", "Btn_Giveup", "NPC_Dialog"})
    boxes::Show(content, part, false);
  for (int i = 1; i <= quest_journal::kGoodsSlots; ++i)
    boxes::Show(content, "Reward_Goods/Goods_" + std::to_string(i), false);
  for (int i = 1; i <= 4; ++i) boxes::Show(content, "Reward_Item/Icon_Slot_" + std::to_string(i), false);
  boxes::Show(detail, "Blocker", true);
}

void Wnd_Quest::AZ_OnClick_Giveup() {
  const QuestInfo* selected = Quest(m_SelectQuestID);
  if (!selected) return;
  // A chapter member is given up as its chapter.
  const QuestInfo* key = selected->group > 2 ? Quest(selected->group) : selected;
  if (!key) {
    qv::Log::Warning("Wnd_Quest: the chapter " + std::to_string(selected->group) + " of quest " +
                     std::to_string(selected->id) + " is not in the quest table");
    return;
  }
  // The chapter decides, not the member: a quest of group 500 is refused when quest 500 itself has
  // group 2. The player then gets a notice instead of the question.
  if (key->group == 2) {
    Notice(kCentreNotice, 3, Texts::Get(kTextCannotGiveUp), 3.5f);
    return;
  }
  // Nothing is given up here: the pop-up asks first, naming the chapter, and receives the selected
  // quest's id.
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::GiveUpMainQuest), Texts::Get(kTextConfirm),
                         qv::Format(Texts::Get(kTextGiveUpQuestion), Texts::Of(key->name)), m_SelectQuestID);
}

void Wnd_Quest::AZ_OnClick_Close() {
  // Only the first press counts, so a second one before the window is gone does not repeat the
  // steps below.
  if (!TakePress()) return;
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  qv::Object::Destroy(object());
}

// Unlike Close, this returns to the menu grid the window is reached from, not to the in-game
// interface.
void Wnd_Quest::AZ_OnClick_Back() {
  if (!TakePress()) return;
  if (qv::Object* grid = qv::screen::InGame("MenuLink")) {
    grid->SetActive(true);
    boxes::SetTrigger(grid, "Appear");
  }
  qv::Object::Destroy(object());
}

void Wnd_Quest::AZ_FocusForQuestTab(const std::string& TabName) {
  qv::Object* tab = object()->FindChild(TabName);
  if (!tab) {
    qv::Log::Warning("Wnd_Quest: no tab \"" + TabName + "\" to point at");
    return;
  }
  // The name matters: both tab handlers look for "UIBlocker" under the canvas and destroy it when
  // a tab is pressed.
  qv::Object* blocker =
      qv::screen::OpenObject({"ui", "Prefab/UIBlocker_Detail", ""}, qv::screen::InGame(), "UIBlocker");
  if (!blocker) return;
  blocker->SetAsLastSibling();
  // The hole is placed at the tab's own position with the fixed size of 292 by 106, so the overlay
  // leaves that tab open.
  const qv::Vec3 at = tab->position();
  qv::Json args = {{"HolePos", {{"x", at.x}, {"y", at.y}, {"z", at.z}}},
                   {"HoleSize", {{"x", kTabHole.x}, {"y", kTabHole.y}}}};
  blocker->SendMessage("AZ_SetBlockerInfoDetail", qv::ShareJson(args));
}
