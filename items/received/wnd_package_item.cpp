/*
 * Shows received goods in a fixed set of slots, whether they come from a mail, an item list, the
 * level-up box or a crafting recipe. Each setter turns its source into Entry values and hands them
 * to Fill, which writes the slots and hides the unused ones. Input that can't be used still ends
 * in Fill with nothing to show, so the template's sample slots don't stay visible.
 * m_PackageQuestType is kept until the OK press, which reports it to the quest check and closes
 * the window.
 */
#include "items/received/wnd_package_item.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "items/handlers/screen_calls.h"
#include "net/payload.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

// The mail's currencies: name text and picture.
struct Currency {
  const char* type;
  int text;
  const char* picture;
};
// AZ_SetMailItems matches the attachment's "type" against the first column. A type without a row
// here still takes a slot, but shows just its count.
constexpr Currency kCurrencies[] = {{"gold", 71006, "Icon/Mark/Icon_Gold.png"},
                                    {"trinium", 71007, "Icon/Mark/Icon_Trinium.png"},
                                    {"gem", 71008, "Icon/Mark/Icon_Gem.png"},
                                    {"support", 71009, "Icon/Mark/Icon_Support_Alice.png"}};

std::string N0(std::int64_t v) {
  return qv::FormatValue(v, "N0").value_or("");
}

// The picture depends on the local player's sex and on the grade, so one item can have several
// icons.
std::string ItemIcon(const ItemInfo& row, int grade) {
  return "Icon/Item/" + row.GetIconName(PlayerInfo::Sex, grade) + ".png";
}

// A vehicle is a consumable by type, yet its count stays hidden.
bool CountsAsConsumable(const ItemInfo& row) {
  return row.itemType == "Consumable" && row.subType != "Vehicle";
}

// Slots are numbered from 1: SlotPath(2, "EA") gives "Item/Icon_Slot_2/EA".
std::string SlotPath(int n, const char* child) {
  return "Item/Icon_Slot_" + std::to_string(n) + "/" + child;
}

}  // namespace

void Wnd_Package_Item::Methods(qv::MethodTable<Wnd_Package_Item>& m) {
  m.Add<&Wnd_Package_Item::AZ_SetMailItems>("AZ_SetMailItems");
  m.Add<&Wnd_Package_Item::AZ_SetItems>("AZ_SetItems", {"m_PackageQuestType", "list"});
  m.Add<&Wnd_Package_Item::AZ_SetLevelUpItems>("AZ_SetLevelUpItems");
  // The by-name call carries a recipe id, so the name leads to SetCombineItemById, which looks the
  // recipe up and calls the C++ method AZ_SetCombineItem.
  m.Add<&Wnd_Package_Item::SetCombineItemById>("AZ_SetCombineItem", {"m_PackageQuestType", "id"});
  m.Add<&Wnd_Package_Item::AZ_OnClickOK>("AZ_OnClickOK");
  BaseMethods(m);
}

void Wnd_Package_Item::Started() {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("Get");
}

// Fills slots 1 to `count` from entries[0] on. With `shown` set, a false flag hides its slot
// without moving the others: true, false, true fills slots 1 and 3. `entries` may be null when
// `count` is 0.
void Wnd_Package_Item::Fill(const Entry* entries, int count, const bool* shown) {
  qv::Object* root = object();
  for (int n = 1; n <= kSlots; ++n) {
    const std::string slot = "Item/Icon_Slot_" + std::to_string(n);
    const bool filled = n <= count && (!shown || shown[n - 1]);
    notice_util::SetActive(root, slot, filled);
    if (!filled) continue;
    const Entry& e = entries[n - 1];
    // An Entry carries no level, so the template's level mark is switched off.
    notice_util::SetActive(root, SlotPath(n, "ItemLevel"), false);
    notice_util::SetText(root, SlotPath(n, "ItemName"), e.name);
    notice_util::SetPicture(root, SlotPath(n, "ItemIcon"), e.picture);
    notice_util::SetText(root, SlotPath(n, "EA"), e.count);
    notice_util::SetActive(root, SlotPath(n, "EA"), e.countShown);
    // A grade of 0 or below leaves the frame in the template's colour.
    if (e.frameGrade > 0)
      notice_util::SetColor(root, SlotPath(n, "ItemTier"), Global::GetGradeColor(e.frameGrade));
  }
  Redrawn();
}

void Wnd_Package_Item::AZ_SetMailItems(qv::JsonPtr jsonObj) {
  const Json* list = jsonObj && jsonObj->is_array() ? jsonObj.get() : nullptr;
  if (!list) qv::Log::Warning("Wnd_Package_Item: the mail attachments are not a list; nothing shown");
  Entry entries[kSlots];
  int count = 0;
  for (std::size_t i = 0; list && i < list->size() && count < kSlots; ++i) {
    const Json& a = (*list)[i];
    // The slot is taken before the item is looked up, so an unknown item still appears;
    // AZ_SetItems takes its slot after the lookup.
    Entry& e = entries[count++];
    const std::string type = qv::GetString(a, "type").value_or("");
    e.count = N0(qv::GetInt64(a, "count").value_or(0));
    e.countShown = true;
    if (type == "item") {
      const ItemInfo* row = screen_calls::ItemRow(qv::GetInt(a, "value").value_or(0));
      if (!row) continue;  // only its count
      e.name = Texts::Of(row->name);
      e.picture = ItemIcon(*row, qv::GetInt(a, "grade").value_or(1));
      e.countShown = CountsAsConsumable(*row);
      // Just consumables get a frame grade here, from the item table; the other items of a mail
      // keep the template's frame.
      if (row->itemType == "Consumable") e.frameGrade = row->grade;
      continue;
    }
    for (const Currency& c : kCurrencies) {
      if (type == c.type) {
        e.name = Texts::Get(c.text);
        e.picture = c.picture;
      }
    }
  }
  Fill(entries, count);
}

void Wnd_Package_Item::AZ_SetItems(const std::string& questType, const qv::Json& list) {
  m_PackageQuestType = questType;
  if (!list.is_array())
    qv::Log::Warning("Wnd_Package_Item: the received items are not a list; nothing shown");
  Entry entries[kSlots];
  int count = 0;
  // Entries the table lacks take no place, so the walk goes on past them.
  for (std::size_t i = 0; list.is_array() && i < list.size() && count < kSlots; ++i) {
    qv::net::Payload r("AZ_SetItems", list[i]);
    const int id = r.Int("id");
    const std::int64_t amount = r.Int64("count");
    const int grade = r.OptInt("grade", 1);
    // One test after all the reads: an entry whose id or count can't be read is skipped, while a
    // missing grade counts as 1.
    if (!r) continue;
    const ItemInfo* row = screen_calls::ItemRow(id);
    if (!row) {
      qv::Log::Warning("Wnd_Package_Item: item " + std::to_string(id) +
                       " is not in the item table; not shown");
      continue;
    }
    Entry& e = entries[count++];
    e.name = Texts::Of(row->name);
    e.picture = ItemIcon(*row, grade);
    e.count = N0(amount);
    e.countShown = (row->itemType == "Consumable" || row->itemType == "Trinium") && row->subType != "Vehicle";
    if (row->itemType == "Trinium") {
      e.frameGrade = Global::TriniumCrystalGrade(id);
    } else if (row->itemType == "Consumable" && row->subType == "Recipe") {
      // A recipe is framed in the grade of what it makes: a grade 1 recipe for a grade 4 item
      // shows grade 4. Without a recipe row the item's own grade is used.
      const Table_Recipe* recipes = TableInfo::Recipe();
      const RecipeInfo* recipe = recipes ? recipes->Item(id) : nullptr;
      e.frameGrade = recipe ? recipe->resultGrade : row->grade;
    } else if (row->itemType == "Consumable" || row->subType == "Abrasive") {
      e.frameGrade = row->grade;
    } else {
      // Other items, such as equipment, take the grade they were received with, not the one in the
      // item table.
      e.frameGrade = grade;
    }
  }
  Fill(entries, count);
}

void Wnd_Package_Item::AZ_SetLevelUpItems() {
  const Table_LevelUpBox* boxes = TableInfo::LevelUpBox();
  const LevelUpBoxInfo* box = boxes ? boxes->Item(PlayerInfo::LevelUPBox) : nullptr;
  if (!box) {
    qv::Log::Warning("Wnd_Package_Item: no level-up box row " + std::to_string(PlayerInfo::LevelUPBox) +
                     "; nothing shown");
  }
  Entry entries[kSlots];
  bool shown[kSlots] = {};
  for (int k = 0; box && k < kSlots; ++k) {
    // Entry k belongs to reward k, so the index is kept and not packed. The box row has to hold at
    // least kSlots rewards.
    const LevelUpBoxInfo::Reward& reward = box->rewards[static_cast<std::size_t>(k)];
    const ItemInfo* row = reward.itemId != 0 ? screen_calls::ItemRow(reward.itemId) : nullptr;
    if (!row) continue;
    Entry& e = entries[k];
    shown[k] = true;
    // Trinium is shown as the currency, with the same name text and picture as in kCurrencies, and
    // not as the table's item.
    if (row->itemType == "Trinium") {
      e.name = Texts::Get(71007);
      e.picture = "Icon/Mark/Icon_Trinium.png";
    } else {
      e.name = Texts::Of(row->name);
      e.picture = ItemIcon(*row, reward.grade);
    }
    e.count = N0(reward.count);
    e.countShown = CountsAsConsumable(*row);
    // Consumables have their grade in the item table; other rewards bring their own.
    e.frameGrade = row->itemType == "Consumable" ? row->grade : reward.grade;
  }
  // A reward without an item hides its own slot; the rest keep their places.
  Fill(entries, kSlots, shown);
}

void Wnd_Package_Item::AZ_SetCombineItem(const RecipeInfo& recipe) {
  Entry entry;
  const ItemInfo* row = screen_calls::ItemRow(recipe.resultId);
  if (!row) {
    qv::Log::Warning("Wnd_Package_Item: recipe " + std::to_string(recipe.id) + " makes item " +
                     std::to_string(recipe.resultId) + ", which the item table lacks; nothing shown");
    // A count of 0 hides all slots; the empty entry is never read.
    Fill(&entry, 0);
    return;
  }
  entry.name = Texts::Of(row->name);
  entry.picture = ItemIcon(*row, recipe.resultGrade);
  entry.count = N0(recipe.resultCount);
  entry.countShown = CountsAsConsumable(*row);
  entry.frameGrade = row->itemType == "Consumable" ? row->grade : recipe.resultGrade;
  Fill(&entry, 1);
}

void Wnd_Package_Item::SetCombineItemById(const std::string& questType, int recipeId) {
  m_PackageQuestType = questType;
  const Table_Recipe* recipes = TableInfo::Recipe();
  const RecipeInfo* recipe = recipes ? recipes->Item(recipeId) : nullptr;
  if (!recipe) {
    qv::Log::Warning("Wnd_Package_Item: no recipe " + std::to_string(recipeId) + "; nothing shown");
    // Null is allowed here because Fill reads no entry when the count is 0.
    Fill(nullptr, 0);
    return;
  }
  AZ_SetCombineItem(*recipe);
}

void Wnd_Package_Item::AZ_OnClickOK() {
  if (!TakePress()) return;
  // The mail and level-up setters leave the quest type as it was, so a window filled just by them,
  // with none set, reports nothing. The report goes out before Close, while the window still holds
  // the string.
  if (!m_PackageQuestType.empty()) screen_calls::QuestCheck(m_PackageQuestType, 0, 0, 1);
  Close();
}
