/*
 * Draws one item into a slot and decides what a click on it does. AZ_SetInvenItemInfo stores the
 * record and its position, draws the parts common to all positions and then branches on where the
 * slot stands. A click goes first to RouteToWindow, which hands the item to the first improvement
 * window found open, and opens a detail window if none was. The tick has no field of its own: it
 * is the active state of the "CheckBox" child, redrawn from the choices those windows and
 * Global::UpgradeItemList hold.
 */
#include "items/inventory/ui_item_inven.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/improvement_windows.h"
#include "items/improvement/wnd_combine.h"
#include "items/improvement/wnd_promotion.h"
#include "items/improvement/wnd_split.h"
#include "items/improvement/wnd_trinium.h"
#include "items/improvement/wnd_upgrade.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "world/item_manager.h"

namespace {

constexpr qv::Color kGreyName = qv::Color::FromBytes(126, 126, 126, 255);
constexpr qv::Color kGreyIcon = qv::Color::FromBytes(144, 69, 69, 255);
// Indexed by the set mark less one, so there must be a colour for each non-zero value SetMark
// returns.
constexpr qv::Color kSetMarkColours[] = {qv::Color::FromBytes(254, 246, 182, 255),
                                         qv::Color::FromBytes(254, 182, 182, 255)};

bool IsConsumableKind(const ItemInfo& row) {
  return row.itemType == "Consumable" || row.subType == "Abrasive" || row.itemType == "Costume";
}

// The parent's children include the clicked slot itself, so a caller that wants its own slot
// ticked must call CheckItem after this, not before.
void UncheckSiblings(qv::Object* slot, const std::string& subtype) {
  qv::Object* parent = slot->parent();
  if (!parent) return;
  // Hidden rows too: a row shown again later must not come back checked.
  for (qv::Object* child : parent->children())
    for (UI_ItemInven* row : child->GetComponentsInChildren<UI_ItemInven>(true)) row->UncheckItem(subtype);
}

}  // namespace

// UI_InvenScroll sends "CheckItem" by this name, so the two strings must stay the same.
void UI_ItemInven::Methods(qv::MethodTable<UI_ItemInven>& m) {
  m.Add<&UI_ItemInven::AZ_OnClick_Item>("AZ_OnClick_Item");
  m.Add<&UI_ItemInven::UncheckItem>("UncheckItem");
  m.Add<&UI_ItemInven::UncheckAny>("UncheckItem");
  m.Add<&UI_ItemInven::CheckItem>("CheckItem");
}

// The grade used for colour and letter. Trinium carries it in its id: 34 above the base id gives 3
// by integer division. A recipe takes the grade of what it makes, or 0 when its row is not found,
// and must be tested before the general consumable case; other gear uses the grade of its own
// record.
int UI_ItemInven::DisplayGrade(const MyItemInfo& item, const ItemInfo& row) {
  if (row.itemType == "Trinium") return (item.ID - Global::triniumBaseId) / 10;
  if (row.itemType == "Consumable" && row.subType == "Recipe") {
    const Table_Recipe* recipes = TableInfo::Recipe();
    const RecipeInfo* recipe = recipes ? recipes->Item(item.ID) : nullptr;
    return recipe ? recipe->resultGrade : 0;
  }
  if (row.itemType == "Consumable" || row.subType == "Abrasive") return row.grade;
  return item.Grade;
}

// Returns 0 for no mark, 1 for the first matching group and 2 for a later one. Two worn pieces of
// the same set and grade form a group. If sets 7 and 9 each have such a pair, an item matching set
// 7 gets 1 and one matching set 9 gets 2; if set 7 has pairs at grades 4 and 5, its grade 5 items
// get 2.
int UI_ItemInven::SetMark(const MyItemInfo& item, const EquipmentSlots& worn) {
  std::map<int, std::array<int, 10>> counts;  // set id -> count per grade 1..10
  for (const MyItemInfoPtr& w : worn) {
    // The upper bound also guards the array index below, which is the grade less one. A count seen
    // for the first time starts at zero because the map value-initialises it.
    if (!w || w->Grade < 3 || w->Grade > 10) continue;
    const ItemInfo* row = screen_calls::ItemRow(w->ID);
    if (row && row->setId != 0) ++counts[row->setId][static_cast<std::size_t>(w->Grade - 1)];
  }
  const ItemInfo* row = screen_calls::ItemRow(item.ID);
  if (!row || counts.empty() || item.Grade < 1 || item.Grade > 10) return 0;
  auto set = counts.find(row->setId);
  if (set == counts.end() || set->second[static_cast<std::size_t>(item.Grade - 1)] < 2) return 0;
  // Relies on the map being ordered by set id: begin() is the lowest set with a counted piece,
  // even if it has just one.
  if (set != counts.begin()) return 2;
  for (int g = 1; g < item.Grade; ++g)
    if (set->second[static_cast<std::size_t>(g - 1)] >= 2) return 2;
  return 1;
}

bool UI_ItemInven::Checked() const {
  qv::Object* box = object()->FindChild("CheckBox");
  return box && box->activeSelf();
}

void UI_ItemInven::CheckItem() {
  notice_util::SetActive(object(), "CheckBox", true);
}

// An empty sub-type clears the tick whatever the item is; otherwise the table row must match. A
// slot that holds no item is left alone.
void UI_ItemInven::UncheckItem(const std::string& subtype) {
  if (!m_MyItemInfo) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  if (subtype.empty() || (row && row->subType == subtype))
    notice_util::SetActive(object(), "CheckBox", false);
}

void UI_ItemInven::Grey() {
  notice_util::SetColor(object(), "ItemName", kGreyName);
  notice_util::SetColor(object(), "ItemIcon", kGreyIcon);
}

// Writes how much stronger the item is than what is worn at that position, and shows it only above
// the threshold. A gain of 0.05 passes with 0 but not with the 0.1 used for offers. The caller
// must have hidden "Value" before, as nothing is hidden here.
void UI_ItemInven::DrawGain(const ItemInfo& row, float over) {
  const float gain = m_MyItemInfo->GetPoint(0) - screen_calls::WornPower(row.equipPos);
  if (!(gain > over)) return;
  const char* format =
      row.itemType == "Accessory" ? "<color=#00FF00FF>{0:N1}</color>" : "<color=#00FF00FF>{0:N0}</color>";
  notice_util::SetText(object(), "Value", qv::Format(format, gain));
  notice_util::SetActive(object(), "Value", true);
}

void UI_ItemInven::DrawSetMark() {
  if (!object()->FindChild("Title_Set")) return;
  // Counts the inspected character's equipment when the owner of the slot has set it, and the
  // player's own otherwise.
  const int mark = SetMark(*m_MyItemInfo, m_SetEquipment ? *m_SetEquipment : PlayerInfo::Equipments);
  notice_util::SetActive(object(), "Title_Set", mark != 0);
  if (mark == 0) return;
  notice_util::SetPicture(object(), "Title_Set", "Icon/Slot/Mark_Set_" + std::to_string(mark) + ".png");
  notice_util::SetColor(object(), "Title_Set/Text", kSetMarkColours[mark - 1]);
}

// Slots are reused, so each part is set whether or not the new item has it. With a null item or an
// id without a table row, the tick is cleared and the rest keeps its former look.
void UI_ItemInven::AZ_SetInvenItemInfo(MyItemInfoPtr myItemInfo, int Position, int Sex) {
  m_ItemPosition = Position;
  m_MyItemInfo = std::move(myItemInfo);
  notice_util::SetActive(object(), "CheckBox", false);
  if (!m_MyItemInfo) return;
  const MyItemInfo& item = *m_MyItemInfo;
  const ItemInfo* found = screen_calls::ItemRow(item.ID);
  if (!found) return;
  const ItemInfo& row = *found;
  qv::Object* self = object();
  const int sex = Sex == 0 ? PlayerInfo::Sex : Sex;
  notice_util::SetPicture(self, "ItemIcon", "Icon/Item/" + row.GetIconName(sex, item.Grade) + ".png");
  notice_util::SetColor(self, "ItemIcon", qv::Color::White());

  const bool levelled = row.itemType != "Trinium" && row.itemType != "Consumable" &&
                        row.itemType != "Accessory" && row.itemType != "Costume" && row.subType != "Abrasive";
  notice_util::SetActive(self, "ItemLevel", levelled);
  notice_util::SetText(self, "ItemLevel", "Lv." + std::to_string(item.Level));
  notice_util::SetColor(self, "ItemLevel", item.Level == 20 ? Global::Level20ItemColor : qv::Color::White());

  // Materials and recipes may be consumables, so they are let back in after the general test.
  // Other gear passes too but keeps an empty letter, which wipes the text of the item the slot
  // showed before.
  const bool lettered = !IsConsumableKind(row) || row.subType == "Material" || row.subType == "Recipe";
  notice_util::SetActive(self, "ItemGrade", lettered);
  if (lettered) {
    std::string letter;
    if (row.itemType == "Trinium" || row.subType == "Recipe") {
      letter = Global::GetGradeName(DisplayGrade(item, row));
    } else if (row.subType == "Material") {
      letter = Global::GetGradeName(row.grade);
    }
    notice_util::SetText(self, "ItemGrade", letter);
  }

  const Table_ItemOption* options = TableInfo::ItemOption();
  const Table_ItemOptionInfo* innate =
      options && row.optionId[0] != 0 && row.itemType != "Consumable" && row.itemType != "Costume"
          ? options->Item(row.optionId[0])
          : nullptr;
  notice_util::SetActive(self, "Innate_Options", innate != nullptr);
  if (innate)
    notice_util::SetPicture(self, "Innate_Options", "Icon/Innate_Options/" + innate->innateIcon + ".png");

  const qv::Color grade = Global::GetGradeColor(DisplayGrade(item, row));
  for (const char* part : {"ItemTier", "ItemName", "ItemGrade"}) notice_util::SetColor(self, part, grade);
  qv::Color faint = grade;
  // The tier background takes the grade colour at about 27 percent opacity, on a copy so that
  // grade itself stays opaque.
  faint.a = 70.0f / 255.0f;
  notice_util::SetColor(self, "Tier_Bg", faint);

  notice_util::SetActive(self, "Value", false);
  notice_util::SetText(self, "ItemUpgrade", item.Intension != 0 ? "+" + std::to_string(item.Intension) : "");
  notice_util::SetActive(self, "Lock", item.Locked);

  // Class 0 in the table fits every class and does not count as foreign.
  const bool otherClass = row.cls != 0 && row.cls != PlayerInfo::Class;
  const bool stack = row.itemType == "Trinium" || row.itemType == "Consumable";
  notice_util::SetText(self, "ItemEA", qv::Format("{0:N0}", item.Count));
  // The cases run after the common drawing and may overwrite its colours: an inventory name turns
  // white, while a card keeps the grade colour unless the class is wrong.
  switch (Position) {
    case Inventory: {
      notice_util::SetText(self, "ItemName", Texts::Of(row.name));
      notice_util::SetActive(self, "ItemEA", stack);
      if (stack) {
        notice_util::SetColor(self, "ItemName", qv::Color::White());
        if (auto* craft = qv::screen::InGameComponent<Wnd_Combine>("Wnd_Combine");
            craft && row.subType == "Recipe") {
          // Recipes are matched by item id, since both places that remember the choice hold an id
          // and not a record.
          if ((PlayerInfo::combineItem && PlayerInfo::combineItem->Id == item.ID) ||
              craft->m_MyItemId == item.ID)
            CheckItem();
        }
        if (auto* intension = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension")) {
          // Compared by pointer: the tick appears if the window holds the very record this slot
          // shows.
          if (row.subType == "Solution" && intension->m_SolutionItemInfo == m_MyItemInfo) CheckItem();
          if ((row.subType == "DowngradeProtect" || row.subType == "CrashProtect") &&
              intension->m_ProtectItemInfo == m_MyItemInfo)
            CheckItem();
        }
      } else if (qv::screen::InGame("Wnd_Upgrade")) {
        // Also by pointer; SetItemList in the grid adds a second pass by key for records that were
        // replaced.
        if (std::ranges::find(Global::UpgradeItemList, m_MyItemInfo) != Global::UpgradeItemList.end())
          CheckItem();
      } else if (auto* intension = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension")) {
        if (intension->m_MyItemInfo == m_MyItemInfo) CheckItem();
      } else if (auto* split = qv::screen::InGameComponent<Wnd_Split>("Wnd_Split")) {
        if (split->m_MyItemInfo && split->m_MyItemInfo->keyId == item.keyId) CheckItem();
      }
      if (otherClass) {
        // Replaces the white set above and returns before the gain, so gear of another class shows
        // no comparison.
        Grey();
        return;
      }
      // A crystal has no equipment of its own to be measured against (its position is the potion's).
      if (row.itemType == "Costume" || row.itemType == "Consumable" || row.itemType == "Trinium") return;
      notice_util::SetColor(self, "ItemName", qv::Color::White());
      // A negative position has nothing worn to compare with.
      if (row.equipPos < 0) return;
      DrawGain(row, 0);
      return;
    }
    case Equipped:
      if (row.itemType == "Consumable") notice_util::SetActive(self, "ItemEA", true);
      DrawSetMark();
      return;
    case Card:
      notice_util::SetText(self, "ItemName", Texts::Of(row.name));
      notice_util::SetActive(self, "ItemEA", false);
      if (otherClass) Grey();
      return;
    case Offer:
      DrawGain(row, 0.1f);
      return;
    default:
      return;
  }
}

// The blocker is removed first, even if the click then does nothing because the slot is empty or
// an effect is playing.
void UI_ItemInven::AZ_OnClick_Item() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  if (!m_MyItemInfo || Global::IsEffectShow) return;
  if (RouteToWindow()) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  // Tested after the routing, so a crystal still reaches an open improvement window but opens no
  // detail.
  if (row && row->itemType == "Trinium") return;
  // The object name depends on the position, so an inventory detail and an equipment detail can be
  // open side by side, and a new one replaces just its own kind. Cards and offers have no name and
  // open nothing.
  const char* name = m_ItemPosition == Inventory  ? "Wnd_ItemDetail_Inventory"
                     : m_ItemPosition == Equipped ? "Wnd_ItemDetail_Equipment"
                                                  : nullptr;
  qv::Object* canvas = qv::screen::InGame();
  if (!name || !canvas) return;
  if (qv::Object* open = canvas->FindChild(name)) qv::Object::Destroy(open);
  if (qv::Object* detail = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_ItemDetail"), canvas, name)) {
    detail->SendMessage("AZ_SetItemPosition", m_ItemPosition);
    // A copy of the pointer, so the address passed on does not lead into this slot, whose item may
    // change during the call.
    MyItemInfoPtr held = m_MyItemInfo;
    detail->SendMessage("AZ_SetItemInfo", qv::RecordPtr::Of(&held));
  }
}

// The improvement windows in their order; true when one of them was open.
bool UI_ItemInven::RouteToWindow() {
  // Held locally because a call below can relist the inventory and give this slot another item.
  // Without a table row both strings are empty and match none of the kinds tested.
  const MyItemInfoPtr item = m_MyItemInfo;
  const ItemInfo* row = screen_calls::ItemRow(item->ID);
  const std::string type = row ? row->itemType : std::string();
  const std::string sub = row ? row->subType : std::string();
  if (auto* upgrade = qv::screen::InGameComponent<Wnd_Upgrade>("Wnd_Upgrade")) {
    // The target itself and locked items cannot be fed. Returning true swallows the click, so no
    // detail opens over the window.
    if ((upgrade->m_MyItemInfo && upgrade->m_MyItemInfo->keyId == item->keyId) || item->Locked) return true;
    auto& feeds = Global::UpgradeItemList;
    if (Checked()) {
      UncheckItem({});
      auto same =
          std::ranges::find_if(feeds, [&](const MyItemInfoPtr& f) { return f && f->keyId == item->keyId; });
      // The tick and the list can disagree, and erasing end() is undefined, so the result is
      // checked first.
      if (same != feeds.end()) feeds.erase(same);
    } else if (feeds.size() >= Wnd_Upgrade::kMaxFeedItems) {
      // The fixed limit is tested before the window's own rule, so ten feeds give this message
      // even when AZ_CanAddItem would refuse too.
      screen_calls::ShortMessage(Texts::Get(kTextTooManyFeeds));
    } else if (!upgrade->AZ_CanAddItem()) {
      screen_calls::ShortMessage(Texts::Get(kTextNoMoreFeeds));
    } else {
      CheckItem();
      feeds.push_back(item);
    }
    // Sent after the list has changed, since the window works out price and preview from that
    // list.
    upgrade->object()->SendMessage("AZ_SetGearInfo");
    return true;
  }
  if (auto* fusion = qv::screen::InGameComponent<Wnd_Fusion>("Wnd_Fusion")) {
    if ((fusion->m_FusionItem1 && fusion->m_FusionItem1->keyId == item->keyId) || item->Locked) return true;
    // Clicking the chosen second item again takes it back; any other item replaces it.
    if (fusion->m_FusionItem2 && fusion->m_FusionItem2->keyId == item->keyId) {
      UncheckItem({});
      fusion->AZ_SetFusionItem2(nullptr);
    } else {
      UncheckSiblings(object(), {});
      CheckItem();
      fusion->AZ_SetFusionItem2(item);
    }
    return true;
  }
  if (auto* trinium = qv::screen::InGameComponent<Wnd_Trinium>("Wnd_Trinium")) {
    // Other items are ignored, yet the click still counts as handled.
    if (type == "Trinium") trinium->AZ_SetCrystalTriniumInfo(item);
    return true;
  }
  if (auto* promotion = qv::screen::InGameComponent<Wnd_Promotion>("Wnd_Promotion")) {
    if (!item->Locked) promotion->AZ_SetItemInfo(item);
    return true;
  }
  if (auto* craft = qv::screen::InGameComponent<Wnd_Combine>("Wnd_Combine")) {
    // While PlayerInfo::combineItem is set, the choice of recipe cannot be changed.
    if (item->Locked || PlayerInfo::combineItem) return true;
    if (Checked()) {
      // Id 0 clears the choice in the craft window.
      craft->AZ_SetItemInfo(0);
      UncheckItem({});
    } else {
      UncheckSiblings(object(), {});
      craft->AZ_SetItemInfo(item->ID);
      CheckItem();
      if (qv::Object* quests = qv::Object::Find("QuestSystem"))
        quests->SendMessage("AZ_ShowFxFocusInDetail",
                            qv::ShareJson(qv::Json{{"eventKey", "ClickRecipeItem"}}));
    }
    return true;
  }
  if (auto* intension = qv::screen::InGameComponent<Wnd_Intension>("Wnd_Intension")) {
    if (item->Locked) return true;
    int risk = 0;
    if (const MyItemInfoPtr& target = intension->m_MyItemInfo) {
      const ItemInfo* targetRow = screen_calls::ItemRow(target->ID);
      const ItemIntensionInfo* step = Wnd_Intension::StepOf(*target);
      // Stays 0 until a target with both a step and a table row is chosen. The value decides which
      // protection fits: -50 still takes "DowngradeProtect", -51 takes "CrashProtect".
      if (step && targetRow) risk = Wnd_Intension::RiskOf(*step, *targetRow);
    }
    if (type == "Weapon" || type == "Armor" || type == "Accessory") {
      if (Checked()) {
        UncheckItem({});
        intension->AZ_SetItemInfo(nullptr);
      } else {
        // The target must be stored before the redraw: the relist compares each slot with
        // m_MyItemInfo, which ticks this one and clears the former target.
        intension->AZ_SetItemInfo(item);
        Item_Manager::RedrawInventoryWindow();  // the relist draws the tick
      }
    } else if (sub == "Solution") {
      if (Checked()) {
        UncheckItem({});
        intension->AZ_SetSolutionItem(nullptr);
      } else {
        // Limited to one sub-type, so the ticks on the target and on the protection item survive.
        UncheckSiblings(object(), "Solution");
        intension->AZ_SetSolutionItem(item);
        CheckItem();
      }
    } else if ((sub == "DowngradeProtect" && risk >= -50) || (sub == "CrashProtect" && risk < -50)) {
      if (Checked()) {
        UncheckItem({});
        intension->AZ_SetProtectItem(nullptr);
      } else {
        UncheckSiblings(object(), sub);
        CheckItem();
        intension->AZ_SetProtectItem(item);
      }
    }
    return true;
  }
  if (auto* split = qv::screen::InGameComponent<Wnd_Split>("Wnd_Split")) {
    if (item->Locked) return true;
    // A second click on the chosen item changes nothing; here the tick cannot be taken back by
    // clicking.
    if (!split->m_MyItemInfo || split->m_MyItemInfo->keyId != item->keyId) {
      UncheckSiblings(object(), {});
      CheckItem();
      split->AZ_SetItemInfo(item);
    }
    return true;
  }
  return false;
}
