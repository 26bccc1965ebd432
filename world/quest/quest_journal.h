#pragma once
// What the journal's rows and detail share: the player's entry of a quest, the reward slots, the
// row templates and the grey of finished quests.
#include <string>
#include <string_view>
#include <vector>

#include "core/player_records.h"
#include "core/tables/item_tables.h"
#include "core/tables/world_tables.h"
#include "engine/math.h"
#include "engine/object.h"

namespace quest_journal {

// Finished quests' text colour.
constexpr qv::Color kGrey = qv::Color::FromBytes(102, 118, 141, 255);
// Goods slots "Goods_1" .. "Goods_4": experience, gold, trinium and gem can all show at once.
constexpr int kGoodsSlots = 4;

// The player's entry of the quest, or null (not taken: state 0, count 0).
const MyQuestInfo* Entry(int questId);
int StateOf(int questId);
bool Rewarded(int questId);

// The quest records in table order.
const std::vector<QuestInfo>& Quests();
// A chapter: the head and the records right after it whose `group` is the head's id, in table
// order; empty when the table lacks the head.
std::vector<const QuestInfo*> Chapter(int headId);

// Fills the goods slots "Goods_1".. below `goods` in the order experience, gold, trinium, gem; the
// slots left over are hidden.
void FillGoods(qv::Object* goods, const QuestInfo& q);
// The record of a reward item, or null: ids below 1 are no item; an id the item table lacks is
// none too, with one warning naming the quest.
const ItemInfo* RewardItem(const QuestInfo& q, int index);
// "Icon/Item/<icon>.png" for the player's sex.
std::string ItemIcon(const ItemInfo& item);

// A row from the template "Prefab/Btn/<name>" of the "ui" bundle under parent, scale 1, placed
// right after `after` (last when none); null (one warning) without the template.
qv::Object* MakeRow(std::string_view templ, qv::Object* parent, std::string_view name, qv::Object* after);

void SetColor(qv::Object* root, std::string_view path, qv::Color c);
void SetSprite(qv::Object* root, std::string_view path, const std::string& sprite);

}  // namespace quest_journal
