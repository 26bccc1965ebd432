/*
 * Answers quest questions from two sources, the player's list in PlayerInfo for state and the
 * tables in TableInfo for records, and writes the results into rows. The state queries share one
 * linear search and read a quest absent from the list as state 0. The colour and sprite helpers do
 * nothing when the object, the child or its component is missing, so a row template may lack
 * parts. Records are handed out as pointers into the list and tables, not as copies.
 */
#include "world/quest/quest_journal.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "screen/box_common.h"
#include "screen/window_kit.h"

namespace quest_journal {

// The pointer leads into PlayerInfo::QuestList itself, so use it at once and do not keep it across
// a change of the list.
const MyQuestInfo* Entry(int questId) {
  const auto& list = PlayerInfo::QuestList;
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const MyQuestInfo& q) { return q.QuestID == questId; });
  return it == list.end() ? nullptr : &*it;
}

int StateOf(int questId) {
  const MyQuestInfo* e = Entry(questId);
  return e ? e->QuestState : 0;
}

bool Rewarded(int questId) {
  const MyQuestInfo* e = Entry(questId);
  return e && e->QuestState == 3;
}

// Returns a reference, so an empty static list stands in while the quest table is not there.
const std::vector<QuestInfo>& Quests() {
  static const std::vector<QuestInfo> kNone;
  const Table_Quest* table = TableInfo::Quest();
  return table ? table->Quests : kNone;
}

std::vector<const QuestInfo*> Chapter(int headId) {
  std::vector<const QuestInfo*> out;
  const auto& quests = Quests();
  const auto head =
      std::find_if(quests.begin(), quests.end(), [&](const QuestInfo& q) { return q.id == headId; });
  if (head == quests.end()) return out;
  out.push_back(&*head);
  // The run ends at the first record of another group, so a chapter has to be contiguous: with
  // head 10 followed by groups 10, 10, 20, 10, only the first two are added.
  for (auto it = head + 1; it != quests.end() && it->group == headId; ++it) out.push_back(&*it);
  return out;
}

void FillGoods(qv::Object* goods, const QuestInfo& q) {
  if (!goods) return;
  goods->SetActive(true);
  for (int i = 1; i <= kGoodsSlots; ++i) boxes::Show(goods, "Goods_" + std::to_string(i), false);
  struct Good {
    bool pays;
    int amount;
    const char* icon;
  };
  const std::array<Good, 4> kinds{{{q.rewardexp >= 1, q.rewardexp, "Icon/Mark/Icon_EXP.png"},
                                   {q.rewardgold >= 1, q.rewardgold, "Icon/Mark/Icon_Bind_Gold.png"},
                                   {q.rewardtrinium > 0, q.rewardtrinium, "Icon/Mark/Icon_Bind_Trinium.png"},
                                   {q.rewardgem > 0, q.rewardgem, "Icon/Mark/Icon_Bind_Gem.png"}}};
  int slot = 0;
  for (const Good& g : kinds) {
    if (!g.pays) continue;
    // The counter moves only for rewards that pay, which leaves no gaps: gold 500 and gem 20 alone
    // fill Goods_1 and Goods_2.
    const std::string path = "Goods_" + std::to_string(++slot);
    qv::Object* o = goods->FindChild(path);
    if (!o) continue;
    o->SetActive(true);
    if (auto* label = o->GetComponent<qv::Text>()) label->SetText(std::to_string(g.amount));
    SetSprite(o, "Icon", g.icon);
  }
}

const ItemInfo* RewardItem(const QuestInfo& q, int index) {
  if (index < 0 || index >= static_cast<int>(q.rewarditemid.size())) return nullptr;
  const int id = q.rewarditemid[static_cast<std::size_t>(index)];
  if (id < 1) return nullptr;
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* item = items ? items->Item(id) : nullptr;
  if (!item)
    qv::Log::Warning("quest " + std::to_string(q.id) + ": reward item " + std::to_string(id) +
                     " is not in the item table; its slot stays hidden");
  return item;
}

std::string ItemIcon(const ItemInfo& item) {
  return "Icon/Item/" + item.GetIconName(PlayerInfo::Sex, 1) + ".png";
}

qv::Object* MakeRow(std::string_view templ, qv::Object* parent, std::string_view name, qv::Object* after) {
  qv::Object* row = qv::screen::OpenObject({"ui", "Prefab/Btn/" + std::string(templ), ""}, parent, name);
  if (!row) return nullptr;
  // Sibling indexes count within one parent, so an `after` from elsewhere is ignored and the row
  // goes last.
  if (after && after->parent() == parent)
    row->SetSiblingIndex(after->siblingIndex() + 1);
  else
    row->SetAsLastSibling();
  return row;
}

void SetColor(qv::Object* root, std::string_view path, qv::Color c) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* text = o ? o->GetComponent<qv::Text>() : nullptr) text->SetColor(c);
}

void SetSprite(qv::Object* root, std::string_view path, const std::string& sprite) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr) image->SetSprite(sprite);
}

}  // namespace quest_journal
