/*
 * Moves the automatic-play options between the static fields of AutoOptions and the window's
 * controls. Woken binds the controls, fills the drop-downs and then shows the stored values, in
 * that order, since a choice is an index into the filled options. From then on the controls hold
 * the edits, until Apply copies them back into the fields and calls SaveSettings. The id lists in
 * AutoOptions serve both directions: a position in a list is the same position in its drop-down,
 * and position 0 carries the "none" text.
 */
#include "settings/wnd_auto_options.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "core/tables/item_tables.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_controls.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "settings/auto_options.h"

namespace {

using A = AutoOptions;

constexpr int kTextPotionNone = 80733;
// Indexed by the same kind as the list and field tables below, so one k picks the text, the list
// and the field of one drop-down.
constexpr std::array<int, 4> kTextBuyNone{90253, 90254, 90255, 90256};
constexpr std::array<int, 4> kTextUseNone{90257, 90258, 90259, 90260};
constexpr int kTextApplied = 80729;

// By kind: Vitality, Damage, CriticalRatio, CriticalDamage.
const std::array<std::span<const int>, 4> kBuyLists{A::autoVitalityBuy, A::autoDamageBuy,
                                                    A::autoCriticalRatioBuy, A::autoCriticalDamageBuy};
const std::array<std::span<const int>, 4> kUseLists{A::autoVitalityUse, A::autoDamageUse,
                                                    A::autoCriticalRatioUse, A::autoCriticalDamageUse};
// Pointers to the live fields: SetAutoOptions reads and Apply writes through them. An entry out of
// step with kBuyLists would store one kind's item id in another kind's field.
const std::array<int*, 4> kBuyFields{&A::VitalityBuy, &A::DamageBuy, &A::CriticalRatioBuy,
                                     &A::CriticalDamageBuy};
const std::array<int*, 4> kUseFields{&A::VitalityUse, &A::DamageUse, &A::CriticalRatioUse,
                                     &A::CriticalDamageUse};

constexpr const char* kBuffContent = "Contents/Page_Buff/Scroll View/Viewport/Content";
constexpr const char* kEquipmentContent = "Contents/Page_Equipment/Scroll View/Viewport/Content";

// Position of the first match, or 0 when the value is missing, so a stored id that is not in the
// list shows as the "none" option. In a list {0, 501, 502}, 502 gives 2 and 999 gives 0.
int IndexOf(std::span<const int> list, int value) {
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

// The list's entry at the drop-down's choice; no choice when the choice is outside the list.
int EntryAt(std::span<const int> list, const qv::Ref<qv::Dropdown>& box) {
  // A missing drop-down counts as choice 0 and so gives the list's first entry, or 0 if the list
  // is empty.
  const qv::Dropdown* d = box.get();
  const int i = d ? d->value() : 0;
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : 0;
}

void Choose(const qv::Ref<qv::Dropdown>& box, int index) {
  if (qv::Dropdown* d = box.get()) d->SetValue(index);
}

void SetOn(const qv::Ref<qv::Toggle>& toggle, bool on) {
  if (qv::Toggle* t = toggle.get()) t->SetIsOn(on);
}

// A missing toggle counts as off, so Apply stores false for it.
bool IsOn(const qv::Ref<qv::Toggle>& toggle) {
  const qv::Toggle* t = toggle.get();
  return t && t->isOn();
}

// Empty when there is no item table or no record of the id. Fill still adds the empty name as an
// option, so the options after it keep their positions.
std::string ItemName(int id) {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* record = items ? items->Item(id) : nullptr;
  return record ? Texts::Of(record->name) : std::string();
}

// Option 0 and the caption read the text; the other options name the list's items.
void Fill(const qv::Ref<qv::Dropdown>& box, int textId, std::span<const int> list) {
  qv::Dropdown* d = box.get();
  if (!d) return;
  const std::string none = Texts::Get(textId);
  std::vector<std::string> options{none};
  // Starts at 1 because the "none" text already stands in the place of entry 0; option i then
  // matches list[i]. A list of four ids gives four options: the text and three names.
  for (std::size_t i = 1; i < list.size(); ++i) options.push_back(ItemName(list[i]));
  d->ClearOptions();
  d->AddOptions(options);
  if (qv::Text* caption = d->captionText()) caption->SetText(none);
}

}  // namespace

// Callers find the methods by these strings, as the back key does with AZ_OnClickClose, so a
// string has to stay as its callers spell it.
void Wnd_AutoOptions::Methods(qv::MethodTable<Wnd_AutoOptions>& m) {
  m.Add<&Wnd_AutoOptions::AZ_OnTabChanged>("AZ_OnTabChanged");
  m.Add<&Wnd_AutoOptions::AZ_OnClickInit>("AZ_OnClickInit");
  m.Add<&Wnd_AutoOptions::AZ_OnClickApply>("AZ_OnClickApply");
  m.Add<&Wnd_AutoOptions::AZ_OnClickClose>("AZ_OnClickClose");
}

Wnd_AutoOptions* Wnd_AutoOptions::Open() {
  return qv::screen::Open<Wnd_AutoOptions>(qv::screen::Source::Wnd(kTemplate), qv::screen::InGame(),
                                           kTemplate, qv::screen::Policy::Reuse);
}

// The children count from 1 and the arrays from 0: types[0] is found at "Group/Option1/CheckBox"
// and grades[5] at "Tier/Option6/CheckBox". Sale and split share this layout and differ only in
// path.
void Wnd_AutoOptions::BindEquipment(Equipment& part, const char* path) {
  const std::string base = std::string(kEquipmentContent) + "/" + path + "/";
  for (std::size_t i = 0; i < part.types.size(); ++i)
    part.types[i] = Bind<qv::Toggle>(base + "Group/Option" + std::to_string(i + 1) + "/CheckBox");
  for (std::size_t i = 0; i < part.grades.size(); ++i)
    part.grades[i] = Bind<qv::Toggle>(base + "Tier/Option" + std::to_string(i + 1) + "/CheckBox");
  part.excludeUpgrade = Bind<qv::Toggle>(base + "Exclude1/CheckBox");
  part.excludeIntension = Bind<qv::Toggle>(base + "Exclude2/CheckBox");
}

void Wnd_AutoOptions::Woken() {
  const std::array<const char*, 4> tabs{"Potion", "EnergyPack", "Buff", "Equipment"};
  // Entry i is the page of tab i, a pairing AZ_OnTabChanged relies on. The names do not follow
  // from each other: "EnergyPack" goes with "Page_TriniumEnergyPack".
  const std::array<const char*, 4> pages{"Page_Potion", "Page_TriniumEnergyPack", "Page_Buff",
                                         "Page_Equipment"};
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    tabs_[i] = Bind<qv::Toggle>(std::string("Contents/Tab_Group/Btn_Tab_") + tabs[i]);
    pages_[i] = Bind<qv::Object>(std::string("Contents/") + pages[i]);
  }
  potion_ = Bind<qv::Dropdown>("Contents/Page_Potion/Dropdown_Box");
  const std::string pack = "Contents/Page_TriniumEnergyPack/";
  for (std::size_t i = 0; i < packs_.size(); ++i)
    packs_[i] = Bind<qv::Toggle>(pack + "Buy_TriniumEnergyPack/Option" + std::to_string(i + 1) + "/RadioBox");
  packOff_ = Bind<qv::Toggle>(pack + "Auto_TriniumEnergyPack/Btn_Off");
  packOn_ = Bind<qv::Toggle>(pack + "Auto_TriniumEnergyPack/Btn_On");
  for (std::size_t k = 0; k < buy_.size(); ++k) {
    // Box k + 1 belongs to kind k of the tables above: "Dropdown_Box_1" is Vitality,
    // "Dropdown_Box_4" is CriticalDamage.
    const std::string box = "/Dropdown_Box_" + std::to_string(k + 1);
    buy_[k] = Bind<qv::Dropdown>(std::string(kBuffContent) + "/Buy_Buff/Buy_Buff_Item" + box);
    use_[k] = Bind<qv::Dropdown>(std::string(kBuffContent) + "/Use_Buff/Use_Buff_Item" + box);
  }
  BindEquipment(sale_, "Equipment_Sale");
  BindEquipment(split_, "Equipment_Split");

  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (qv::Object* page = pages_[i].get()) page->SetActive(i == 0);
  FillTexts();
  SetAutoOptions();
}

void Wnd_AutoOptions::FillTexts() {
  Fill(potion_, kTextPotionNone, A::autoPotionIds);
  for (std::size_t k = 0; k < buy_.size(); ++k) {
    Fill(buy_[k], kTextBuyNone[k], kBuyLists[k]);
    Fill(use_[k], kTextUseNone[k], kUseLists[k]);
  }
}

// Copies the fields into the controls without reading the controls first, so calling it again
// drops edits that were not applied.
void Wnd_AutoOptions::SetAutoOptions() {
  Choose(potion_, IndexOf(A::autoPotionIds, A::BuyPotion));
  // If EnergyPack is none of the listed ids, each box is set off.
  for (std::size_t i = 0; i < packs_.size(); ++i) SetOn(packs_[i], A::EnergyPack == A::autoEnergyPackIds[i]);
  SetOn(packOff_, !A::EnergyPackAuto);
  SetOn(packOn_, A::EnergyPackAuto);
  for (std::size_t k = 0; k < buy_.size(); ++k) {
    Choose(buy_[k], IndexOf(kBuyLists[k], *kBuyFields[k]));
    Choose(use_[k], IndexOf(kUseLists[k], *kUseFields[k]));
  }
  const auto show = [](Equipment& part, const std::vector<std::string>& types, const std::vector<int>& grades,
                       bool excludeUpgrade, bool excludeIntension) {
    for (std::size_t i = 0; i < part.types.size(); ++i)
      SetOn(part.types[i], std::find(types.begin(), types.end(), A::kItemTypes[i]) != types.end());
    // Grades are stored counting from 1, so box i stands for grade i + 1: the stored list {1, 3}
    // turns on boxes 0 and 2.
    for (std::size_t i = 0; i < part.grades.size(); ++i)
      SetOn(part.grades[i], std::find(grades.begin(), grades.end(), static_cast<int>(i) + 1) != grades.end());
    SetOn(part.excludeUpgrade, excludeUpgrade);
    SetOn(part.excludeIntension, excludeIntension);
  };
  show(sale_, A::SellItemTypes, A::SellItemTiers, A::SellExcludeUpgrade, A::SellExcludeIntension);
  show(split_, A::SplitItemTypes, A::SplitItemTiers, A::SplitExcludeUpgrade, A::SplitExcludeIntension);
}

void Wnd_AutoOptions::AZ_OnTabChanged(bool isOn) {
  // Only a tab going on changes the pages. Each page then follows its own tab, and a page whose
  // tab is missing is hidden.
  if (!isOn) return;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (qv::Object* page = pages_[i].get()) page->SetActive(IsOn(tabs_[i]));
}

// Sets fixed starting values, not the stored ones: "none" in the drop-downs, the first energy
// pack, its switch on Off, and no equipment box ticked.
void Wnd_AutoOptions::AZ_OnClickInit() {
  Choose(potion_, 0);
  // Each box by itself: a hidden page's group does not switch its other boxes off.
  for (std::size_t i = 0; i < packs_.size(); ++i) SetOn(packs_[i], i == 0);
  SetOn(packOn_, false);
  SetOn(packOff_, true);
  for (std::size_t k = 0; k < buy_.size(); ++k) {
    Choose(buy_[k], 0);
    Choose(use_[k], 0);
  }
  for (Equipment* part : {&sale_, &split_}) {
    for (auto& t : part->types) SetOn(t, false);
    for (auto& t : part->grades) SetOn(t, false);
    SetOn(part->excludeUpgrade, false);
    SetOn(part->excludeIntension, false);
  }
}

void Wnd_AutoOptions::AZ_OnClickApply() {
  A::BuyPotion = EntryAt(A::autoPotionIds, potion_);
  for (std::size_t i = 0; i < packs_.size(); ++i) {
    // The first box that is on decides; with none on, the stored pack id stays as it was.
    if (IsOn(packs_[i])) {
      A::EnergyPack = A::autoEnergyPackIds[i];
      break;
    }
  }
  // Only the On toggle is read, so a pair with neither toggle on counts as off.
  A::EnergyPackAuto = IsOn(packOn_);
  for (std::size_t k = 0; k < buy_.size(); ++k) {
    *kBuyFields[k] = EntryAt(kBuyLists[k], buy_[k]);
    *kUseFields[k] = EntryAt(kUseLists[k], use_[k]);
  }
  const auto take = [](const Equipment& part, std::vector<std::string>& types, std::vector<int>& grades,
                       bool& excludeUpgrade, bool& excludeIntension) {
    // These are the live AutoOptions lists. Without clearing them, each Apply would add the ticked
    // entries to those of the last one.
    types.clear();
    for (std::size_t i = 0; i < part.types.size(); ++i)
      if (IsOn(part.types[i])) types.emplace_back(A::kItemTypes[i]);
    grades.clear();
    for (std::size_t i = 0; i < part.grades.size(); ++i)
      if (IsOn(part.grades[i])) grades.push_back(static_cast<int>(i) + 1);
    excludeUpgrade = IsOn(part.excludeUpgrade);
    excludeIntension = IsOn(part.excludeIntension);
  };
  take(sale_, A::SellItemTypes, A::SellItemTiers, A::SellExcludeUpgrade, A::SellExcludeIntension);
  take(split_, A::SplitItemTypes, A::SplitItemTiers, A::SplitExcludeUpgrade, A::SplitExcludeIntension);
  // Comes after the last field is written, so that the call works on the complete new set.
  A::SaveSettings();
  // The options are already saved here; without a notice group only the message is lost.
  if (UI_NoticeGroup* notice = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    notice->AZ_SetNoticeInfo(0, Texts::Get(kTextApplied), "", 0, 0, 3.5f, "");
}

void Wnd_AutoOptions::AZ_OnClickClose() {
  Close();
}
