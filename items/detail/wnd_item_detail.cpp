/*
 * Draws the item detail popup for one item record: icon, name, growth, main value, options, set
 * block and buttons. A call by name enters at AZ_SetItemRecord, which unwraps the record for
 * AZ_SetItemInfo; that keeps it in m_MyItemInfo, finds its table row and hands the row to the Fill
 * methods. FillSet has to run before FillWornSet, because it clears the markers and line colours
 * that FillWornSet then lights. m_ItemPosition steers the comparison, the buttons and the side of
 * the screen, so it should be set before the record arrives; 1 stands for an item in the
 * inventory.
 */
#include "items/detail/wnd_item_detail.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "items/handlers/screen_calls.h"
#include "items/inspect/wnd_other_char_info.h"
#include "items/inventory/ui_item_inven.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr qv::Color kOtherClassTint = qv::Color::FromBytes(144, 69, 69, 255);
// The gain and loss colours also stand as hex text in AZ_SetItemInfo, 00FF00FF and FF6F6FFF (111
// is 6F), so a change here needs the same change there.
constexpr qv::Color kGain = qv::Color::FromBytes(0, 255, 0, 255);
constexpr qv::Color kLoss = qv::Color::FromBytes(255, 111, 111, 255);
constexpr qv::Color kLockedOption = qv::Color::FromBytes(156, 156, 156, 255);
constexpr qv::Color kWornSetLine = qv::Color::FromBytes(94, 200, 104, 255);

// These names end up in object paths through MarkerPath and must match what PositionName returns,
// or FillSet and FillWornSet would address different markers.
constexpr const char* kArmorMarkers[] = {"Chest", "Gloves", "Pants", "Legs"};
constexpr const char* kAccessoryMarkers[] = {"Necklace", "Earring", "Ring"};
// FillSet hides this whole list first, so a popup refilled with a ring after a chest piece keeps
// no armour marker.
constexpr const char* kAllMarkers[] = {"Chest", "Gloves", "Pants", "Legs", "Necklace", "Earring", "Ring"};

// Consumables of these sub types get no use button. The comparison is exact, so each spelling has
// to equal the one in the item table.
constexpr const char* kNotUsable[] = {"TierUpgrade", "OptionChange",     "Material",    "Recipe",
                                      "Jewely",      "Helicopter",       "Tank",        "Robot",
                                      "Solution",    "DowngradeProtect", "CrashProtect"};

bool OneOf(std::string_view value, std::initializer_list<std::string_view> list) {
  return std::ranges::find(list, value) != list.end();
}

// An option row's description formatted with an amount; empty without the row.
std::string OptionLine(int optionId, float value) {
  // Both the table and the row may be absent; either way the result is an empty string, which
  // callers show as a blank line.
  const Table_ItemOption* options = TableInfo::ItemOption();
  const Table_ItemOptionInfo* option = options ? options->Item(optionId) : nullptr;
  return option ? qv::Format(Texts::Of(option->desc), {value}) : std::string();
}

std::string MarkerPath(std::string_view position) {
  return "Contents/OptionAttribute/EquipSlot_" + std::string(position);
}

// The Global::EquipPos name of a position: "Chest", "Ring", ...; empty outside the markers.
std::string_view PositionName(int equipPos) {
  // The returned views point at literals and stay valid. FillWornSet relies on the empty result to
  // skip a piece without a marker, such as a weapon.
  switch (equipPos) {
    case Global::Index(Global::EquipPos::Chest):
      return "Chest";
    case Global::Index(Global::EquipPos::Gloves):
      return "Gloves";
    case Global::Index(Global::EquipPos::Pants):
      return "Pants";
    case Global::Index(Global::EquipPos::Legs):
      return "Legs";
    case Global::Index(Global::EquipPos::Necklace):
      return "Necklace";
    case Global::Index(Global::EquipPos::Earring):
      return "Earring";
    case Global::Index(Global::EquipPos::Ring):
      return "Ring";
    default:
      return {};
  }
}

}  // namespace

void Wnd_ItemDetail::Methods(qv::MethodTable<Wnd_ItemDetail>& m) {
  m.Add<&Wnd_ItemDetail::AZ_SetItemPosition>("AZ_SetItemPosition");
  // The public name AZ_SetItemInfo leads to the wrapper, which takes the untyped record that a
  // call by name delivers.
  m.Add<&Wnd_ItemDetail::AZ_SetItemRecord>("AZ_SetItemInfo");
  m.Add<&Wnd_ItemDetail::AZ_ResetItemInfo>("AZ_ResetItemInfo");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_ItemDetail::AZ_OnRemoveItem>("AZ_OnRemoveItem");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Equipment>("AZ_OnClick_Equipment");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_ClearEquip>("AZ_OnClick_ClearEquip");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Use>("AZ_OnClick_Use");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Sell>("AZ_OnClick_Sell");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Lock>("AZ_OnClick_Lock");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Combine>("AZ_OnClick_Combine");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Upgrade>("AZ_OnClick_Upgrade");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Intension>("AZ_OnClick_Intension");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Fusion>("AZ_OnClick_Fusion");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Promotion>("AZ_OnClick_Promotion");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_OptionChange>("AZ_OnClick_OptionChange");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Split>("AZ_OnClick_Split");
  m.Add<&Wnd_ItemDetail::AZ_OnClick_Innate_Option>("AZ_OnClick_Innate_Option");
  m.Add<&Wnd_ItemDetail::AZ_FocusForEquipBtn>("AZ_FocusForEquipBtn");
  m.Add<&Wnd_ItemDetail::AZ_FocusForItemDetailBtn>("AZ_FocusForItemDetailBtn");
}

// Nothing is cached: the answer follows whether the other character's window is open at the moment
// of the call.
bool Wnd_ItemDetail::Inspecting() {
  return qv::screen::InGame("Wnd_OtherCharacter") != nullptr;
}

// The key packs kind and grade into one number: a grade 3 armour with a sub type gives 3 + 10 +
// 100 = 113, a grade 3 weapon with sub type "None" gives 3. A sum of 0 becomes 1, which happens
// for grade 0 without either addition.
int Wnd_ItemDetail::GradeRowKey(const MyItemInfo& item, const ItemInfo& row) {
  int key = item.Grade;
  if (row.itemType == "Armor") key += 10;
  if (row.subType != "None") key += 100;
  return key == 0 ? 1 : key;
}

// Returns 0 for items without a main value, which leaves the label empty. The abrasive test comes
// first, so that sub type wins over whatever item type the row carries.
int Wnd_ItemDetail::ValueLabelId(const ItemInfo& row) {
  if (row.subType == "Abrasive") return 0;
  if (row.itemType == "Armor") return 80181;
  if (row.itemType == "Weapon") return 80180;
  if (row.itemType != "Accessory") return 0;
  switch (row.equipPos) {
    case 9:
      return 80430;
    case 8:
      return 80429;
    case 7:
      return 80428;
    default:
      return 0;
  }
}

void Wnd_ItemDetail::AZ_SetItemRecord(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  if (!p) {
    qv::Log::Warning("Wnd_ItemDetail.AZ_SetItemInfo: the argument is not an item record");
    return;
  }
  AZ_SetItemInfo(*p);
}

void Wnd_ItemDetail::Started() {
  // m_ItemPosition 2 puts the popup on the left, any other value on the right, so two popups can
  // stand side by side. It is read here once; a later change does not move the window.
  notice_util::SetAnchoredPosition(object(), {m_ItemPosition == 2 ? -572.0f : 572.0f, 32.0f});
  object()->SetLocalScale({1, 1, 1});
  if (qv::Object* quests = qv::Object::Find("QuestSystem"))
    quests->SendMessage("AZ_ShowFxFocusInDetail", qv::ShareJson(qv::Json{{"eventKey", "OpenItemDetail"}}));
  if (qv::Object* notices = qv::screen::InGame("NoticeGroup")) notices->SetAsLastSibling();
}

void Wnd_ItemDetail::AZ_OnClick_Close() {
  qv::Object::Destroy(object());
}

// Compares keyId, not the table ID, so removing another item of the same kind leaves this popup
// open.
void Wnd_ItemDetail::AZ_OnRemoveItem(const std::string& keyId) {
  if (m_MyItemInfo && m_MyItemInfo->keyId == keyId) qv::Object::Destroy(object());
}

// The record is stored before the checks. A null record or an ID without a table row returns
// early: nothing is drawn and Redrawn is not called.
void Wnd_ItemDetail::AZ_SetItemInfo(MyItemInfoPtr myItemInfo) {
  m_MyItemInfo = std::move(myItemInfo);
  if (!m_MyItemInfo) return;
  const ItemInfo* found = screen_calls::ItemRow(m_MyItemInfo->ID);
  if (!found) {
    qv::Log::Warning("Wnd_ItemDetail: the item table has no row " + std::to_string(m_MyItemInfo->ID));
    return;
  }
  const MyItemInfo& item = *m_MyItemInfo;
  const ItemInfo& row = *found;
  qv::Object* self = object();
  const bool inspecting = Inspecting();
  const Table_ItemGrade* grades = TableInfo::ItemGrade();
  const ItemGradeInfo* gradeRow = grades ? grades->Item(GradeRowKey(item, row)) : nullptr;
  // The shown grade drives only the grade text and the colours; icon, set and button rules go by
  // the item's own Grade.
  const int shownGrade = UI_ItemInven::DisplayGrade(item, row);

  notice_util::SetPicture(self, "ItemIcon/Icon",
                          "Icon/Item/" + row.GetIconName(PlayerInfo::Sex, item.Grade) + ".png");
  // Class 0 in the row fits every class. While inspecting, the tint is left out, since the item is
  // not the player's to wear.
  const bool otherClass = row.cls != 0 && row.cls != PlayerInfo::Class && !inspecting;
  notice_util::SetColor(self, "ItemIcon/Icon", otherClass ? kOtherClassTint : qv::Color::White());
  notice_util::SetText(self, "Contents/Item_Name", Texts::Of(row.name));

  const bool unlevelled =
      OneOf(row.itemType, {"Consumable", "Accessory", "Costume"}) || row.subType == "Abrasive";
  notice_util::SetActive(self, "ItemIcon/ItemLevel", !unlevelled);
  notice_util::SetText(self, "ItemIcon/ItemLevel", "Lv." + std::to_string(item.Level));
  notice_util::SetColor(self, "ItemIcon/ItemLevel",
                        item.Level == Global::MAX_ITEM_LEVEL ? Global::Level20ItemColor : qv::Color::White());

  // Unlike the level, the grade stays visible on accessories. Materials and recipes show it even
  // when they are consumables.
  const bool plain = OneOf(row.itemType, {"Consumable", "Costume"}) || row.subType == "Abrasive";
  notice_util::SetActive(self, "ItemIcon/Grade", !plain || OneOf(row.subType, {"Material", "Recipe"}));
  notice_util::SetText(self, "ItemIcon/Grade", Global::GetGradeName(shownGrade));
  const qv::Color gradeColour = Global::GetGradeColor(shownGrade);
  for (const char* path : {"ItemIcon/Grade", "Contents/Item_Name", "ItemIcon/Tier"})
    notice_util::SetColor(self, path, gradeColour);

  notice_util::SetActive(self, "ItemIcon/ItemUpgrade", item.Intension > 0);
  notice_util::SetText(self, "ItemIcon/ItemUpgrade", "+" + std::to_string(item.Intension));
  notice_util::SetActive(self, "ItemIcon/ItemEA", row.itemType == "Consumable");
  notice_util::SetText(self, "ItemIcon/ItemEA", qv::Format("{0:N0}", {item.Count}));

  const Table_ItemOption* options = TableInfo::ItemOption();
  // Null covers a missing table, option id 0, a missing row and the excluded item types; the icon
  // is then hidden and no picture path is built.
  const Table_ItemOptionInfo* innate =
      options && row.optionId[0] != 0 && !OneOf(row.itemType, {"Consumable", "Costume"})
          ? options->Item(row.optionId[0])
          : nullptr;
  notice_util::SetActive(self, "ItemIcon/Innate_Options", innate != nullptr);
  if (innate)
    notice_util::SetPicture(self, "ItemIcon/Innate_Options",
                            "Icon/Innate_Options/" + innate->innateIcon + ".png");
  notice_util::SetActive(self, "ItemIcon/Lock", item.Locked);
  // A tip left open for the previous item would otherwise stay up over the new one.
  notice_util::SetActive(self, "Innate_Options_Tip", false);

  // A grade without a row, or a row that asks for nothing, shows an empty bar.
  const float growth =
      gradeRow && gradeRow->levelupExp > 0
          ? std::min(1.0f, static_cast<float>(item.Exp) / static_cast<float>(gradeRow->levelupExp))
          : 0.0f;
  // Setting the value without notifying keeps the slider's change handlers from taking a redraw
  // for user input.
  if (qv::Object* bar = self->FindChild("Contents/Growth"))
    if (auto* slider = bar->GetComponent<qv::Slider>()) slider->SetValueWithoutNotify(growth);
  // By default nearbyint rounds ties to even: 50 of 400 experience is 0.125, thus 12.5, and reads
  // 12%. Experience beyond the requirement was capped above and reads 100%.
  notice_util::SetText(self, "Contents/Growth/Value",
                       std::to_string(static_cast<int>(std::nearbyint(growth * 100.0f))) + "%");

  // Described items swap the ability blocks for their text. This sets the starting visibility;
  // FillOptions and FillSet run later and may change it.
  const bool described =
      row.itemType == "Consumable" || row.subType == "Abrasive" || row.itemType == "Costume";
  for (const char* path :
       {"Contents/Basic_Ability", "Contents/Growth", "Contents/OptionList", "Contents/OptionAttribute"})
    notice_util::SetActive(self, path, !described);
  notice_util::SetActive(self, "Contents/Description", described);
  if (described) notice_util::SetText(self, "Contents/Description", Texts::Of(row.desc));

  const int labelId = ValueLabelId(row);
  const std::string label = labelId != 0 ? Texts::Get(labelId) : std::string();
  const float own = item.GetPoint(0);
  std::string line;
  // Only an inventory item whose class equals the player's is compared; others with a label get
  // the plain value line.
  const bool compared = m_ItemPosition == 1 && row.cls == PlayerInfo::Class && row.subType != "Recipe" &&
                        row.subType != "Abrasive";
  notice_util::SetActive(self, "Contents/Basic_Ability/BasicAbility/Arrow", compared);
  if (compared) {
    const float worn = screen_calls::WornPower(row.equipPos);
    // A tie counts as better. With 1250 against a worn 1310 the line shows 1250 and a difference
    // of 60 in the loss colour with the down arrow; the sign is carried by arrow and colour alone.
    const bool better = worn <= own;
    line = qv::Format("{0}: {1:N0} <color=#{2}>({3:N0}</color>",
                      {label, own, better ? "00FF00FF" : "FF6F6FFF", std::fabs(own - worn)});
    notice_util::SetActive(self, "Contents/Basic_Ability/BasicAbility/Arrow/Arrow_Up", better);
    notice_util::SetActive(self, "Contents/Basic_Ability/BasicAbility/Arrow/Arrow_Down", !better);
    notice_util::SetColor(self, "Contents/Basic_Ability/BasicAbility/Arrow/Bracket", better ? kGain : kLoss);
  } else if (!label.empty()) {
    line = qv::Format("{0}: {1:N0}", {label, own});
  }
  notice_util::SetActive(self, "Contents/Basic_Ability/BasicAbility", !line.empty());
  notice_util::SetText(self, "Contents/Basic_Ability/BasicAbility", line);
  notice_util::SetText(self, "Contents/Basic_Ability/TradeCount", "");

  FillOptions(row);
  FillSet(row);
  FillButtons(row, inspecting);
  FillWornSet(row);
  Redrawn();
}

// Relies on AZ_SetItemInfo having checked m_MyItemInfo, as do the other Fill methods. Every line
// is written, also for an empty option, so no text of an earlier item remains.
void Wnd_ItemDetail::FillOptions(const ItemInfo& row) {
  qv::Object* self = object();
  const MyItemInfo& item = *m_MyItemInfo;
  bool any = false;
  for (std::size_t i = 0; i < item.Options.size(); ++i) {
    const std::string path = "Contents/OptionList/Option" + std::to_string(i + 1);
    const std::optional<MyItemOption>& option = item.Options[i];
    std::string text;
    if (option) {
      const std::string desc = OptionLine(option->ID, option->Value);
      // A missing option row leaves its line empty.
      if (!desc.empty()) text = qv::Format(Texts::Get(80528), {static_cast<int>(i + 1) * 5}) + desc;
      // Set even when the description came out empty, so an option without a table row still keeps
      // the list visible.
      any = true;
    }
    notice_util::SetText(self, path, text);
    // Integer division opens one line per five levels: the third line (i = 2) is locked at level
    // 14, where 14 / 5 is 2, and open at 15.
    const bool locked = static_cast<int>(i) >= item.Level / 5;
    notice_util::SetColor(self, path, locked ? kLockedOption : qv::Color::White());
  }
  if (!any || row.itemType == "Accessory") notice_util::SetActive(self, "Contents/OptionList", false);
}

void Wnd_ItemDetail::FillSet(const ItemInfo& row) {
  qv::Object* self = object();
  const MyItemInfo& item = *m_MyItemInfo;
  const bool armour = row.itemType == "Armor";
  const bool accessory = row.itemType == "Accessory";
  // Consumables and costumes leave here; AZ_SetItemInfo has already hidden their set block.
  if (!armour && row.itemType != "Weapon" && !accessory) return;
  for (const char* marker : kAllMarkers) {
    const std::string path = MarkerPath(marker);
    notice_util::SetActive(self, path + "/Set", false);
    notice_util::SetActive(self, path, false);
  }
  for (int k = 1; k <= 3; ++k)
    notice_util::SetColor(self, "Contents/OptionAttribute/Set_Option" + std::to_string(k),
                          qv::Color::White());

  const Table_SetItem* sets = TableInfo::SetItem();
  // A set counts from grade 3 up and needs a set id other than 0. Without a set the whole block is
  // hidden further down.
  const SetItemInfo* set = sets && item.Grade > 2 && row.setId != 0 ? sets->Item(row.setId) : nullptr;
  notice_util::SetText(self, "Contents/OptionAttribute/Set_Name",
                       Texts::Get(accessory ? 80526
                                  : armour  ? 80525
                                            : 80527));
  notice_util::SetActive(self, "Contents/OptionAttribute", set != nullptr);
  if (set) {
    // The first two options are always looked up; later ones only with an id of at least 1, and
    // otherwise their line is blanked.
    for (std::size_t k = 0; k < set->options.size(); ++k) {
      const SetItemInfo::Option& o = set->options[k];
      const std::string text =
          k < 2 || o.optionId >= 1 ? OptionLine(o.optionId, o.ValueForGrade(item.Grade)) : "";
      notice_util::SetText(self, "Contents/OptionAttribute/Set_Option" + std::to_string(k + 1), text);
    }
  }
  if (accessory) {
    for (const char* marker : kAccessoryMarkers) notice_util::SetActive(self, MarkerPath(marker), true);
    // Overrides AZ_SetItemInfo, which had switched the growth bar on for accessories.
    notice_util::SetActive(self, "Contents/Growth", false);
  } else if (armour) {
    for (const char* marker : kArmorMarkers) notice_util::SetActive(self, MarkerPath(marker), true);
  }
}

void Wnd_ItemDetail::FillWornSet(const ItemInfo& row) {
  const MyItemInfo& item = *m_MyItemInfo;
  // An inventory item is not part of the worn set, so nothing is counted for it; grade and set id
  // follow the same limits as in FillSet.
  if (m_ItemPosition == 1 || item.Grade <= 2 || row.setId == 0) return;
  qv::Object* self = object();
  // An inspected piece is counted against the inspected character's equipment.
  const EquipmentSlots* inspected = Inspecting() ? Wnd_OtherCharInfo::InspectedEquipment() : nullptr;
  const EquipmentSlots& equipment = inspected ? *inspected : PlayerInfo::Equipments;
  int k = 1;
  for (int j = 0; j < Global::kEquipPosCount; ++j) {
    // The item's own position is skipped, or a worn piece would match itself.
    if (j == row.equipPos) continue;
    const MyItemInfoPtr& worn = equipment[static_cast<std::size_t>(j)];
    const ItemInfo* wornRow = worn ? screen_calls::ItemRow(worn->ID) : nullptr;
    if (!wornRow || wornRow->setId != row.setId || worn->Grade != item.Grade) continue;
    const std::string_view wornAt = PositionName(wornRow->equipPos);
    const std::string_view ownAt = PositionName(row.equipPos);
    if (!wornAt.empty()) notice_util::SetActive(self, MarkerPath(wornAt) + "/Set", true);
    // The item's own marker is lit only on a match, so a lone piece shows no marker lit.
    if (!ownAt.empty()) notice_util::SetActive(self, MarkerPath(ownAt) + "/Set", true);
    // At most three other pieces can match; a fourth has no line to colour.
    if (k <= 3)
      notice_util::SetColor(self, "Contents/OptionAttribute/Set_Option" + std::to_string(k), kWornSetLine);
    ++k;
  }
}

void Wnd_ItemDetail::FillButtons(const ItemInfo& row, bool inspecting) {
  qv::Object* self = object();
  const MyItemInfo& item = *m_MyItemInfo;
  const bool inventory = m_ItemPosition == 1;
  const bool unlocked = !item.Locked;
  const bool free = !inspecting && unlocked;
  // True while this recipe is the one being combined, which takes its sell button away. No running
  // combination or no recipe row counts as false.
  const bool crafting = [&] {
    if (row.subType != "Recipe" || !PlayerInfo::combineItem) return false;
    const Table_Recipe* recipes = TableInfo::Recipe();
    const RecipeInfo* recipe = recipes ? recipes->Item(item.ID) : nullptr;
    return recipe && PlayerInfo::combineItem->Id == recipe->id;
  }();
  const bool growable =
      !OneOf(row.itemType, {"Consumable", "Accessory", "Costume"}) && row.subType != "Abrasive";
  // Fusion and promotion need the top level while upgrading needs a lower one, so Btn_Upgrade
  // never shows together with them.
  const bool topLevel = row.itemType != "Consumable" && item.Level == Global::MAX_ITEM_LEVEL &&
                        item.Grade < Global::MAX_ITEM_GRADE;
  // A consumable with an equip position gets the equip button instead of the use button.
  const bool usable = row.itemType == "Consumable" && row.equipPos < 0 &&
                      std::ranges::find(kNotUsable, row.subType) == std::end(kNotUsable);
  struct Rule {
    const char* path;
    bool shown;
  };
  // A locked item keeps its equip, use and lock buttons; the last has to stay, or the lock could
  // not be undone from here.
  const Rule rules[] = {
      {"BtnGroup/Bottom/Btn_Clear", !inventory && free},
      {"BtnGroup/Bottom/Btn_Equip", inventory && row.equipPos >= 0},
      {"BtnGroup/Bottom/Btn_Sale", inventory && row.sellPrice > 0 && unlocked && !crafting},
      {"BtnGroup/Bottom/Btn_Use", inventory && usable},
      {"BtnGroup/SubMenu/Btn_Combine", inventory && row.subType == "Recipe" && unlocked},
      {"BtnGroup/SubMenu/Btn_Split", inventory && free && row.splitId != 0},
      {"BtnGroup/SubMenu/Btn_Upgrade", free && growable && item.Level < Global::MAX_ITEM_LEVEL},
      {"BtnGroup/SubMenu/Btn_Fusion", free && topLevel},
      {"BtnGroup/SubMenu/Btn_Promotion", free && topLevel},
      {"BtnGroup/SubMenu/Btn_OptionChange",
       free && !OneOf(row.itemType, {"Consumable", "Accessory"}) && item.Grade > 2},
      {"BtnGroup/SubMenu/Btn_Intension", free && growable},
      {"BtnGroup/Btn_Lock", !inspecting},
  };
  // Each rule is written whether it shows or hides, so a redraw after locking or levelling also
  // brings back buttons hidden before.
  for (const Rule& rule : rules) notice_util::SetActive(self, rule.path, rule.shown);
  // Only hidden here, never shown: in the inventory this button keeps the state it already had.
  if (!inventory) notice_util::SetActive(self, "BtnGroup/Bottom/Btn_TradeRegist", false);
  // The rebuild comes after all switching, so the layout is computed from the buttons that remain
  // visible.
  for (const char* group : {"BtnGroup/SubMenu", "BtnGroup/Bottom"})
    if (qv::Object* o = self->FindChild(group)) qv::LayoutRebuilder::ForceRebuild(o);
}
