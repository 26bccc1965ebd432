/*
 * Reads the filter's check boxes, previews the matching inventory items with their proceeds, and
 * sends the same choices to the server as a sale request. Count and Request each read the toggles
 * afresh through On, so there is no stored copy of the choices that could go stale.
 * AZ_OnCheckChanged redraws the total, the price and the sell button from Count, and
 * AZ_OnClickSell counts once more before it sends Request.
 */
#include "items/shop/wnd_sale_filter.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

std::string TypePath(const char* type) {
  return std::string("Sale_Filter/Group/") + type + "/CheckBox";
}
std::string GradePath(const char* grade) {
  return std::string("Sale_Filter/Tier/") + grade + "/CheckBox";
}
constexpr const char* kExclude = "Sale_Filter/Exclude/CheckBox";
constexpr const char* kSell = "Sale_Filter/Btn_Sale";

}  // namespace

void Wnd_Sale_Filter::Methods(qv::MethodTable<Wnd_Sale_Filter>& m) {
  m.Add<&Wnd_Sale_Filter::AZ_OnCheckChanged>("AZ_OnCheckChanged");
  m.Add<&Wnd_Sale_Filter::AZ_OnClickSell>("AZ_OnClickSell");
  m.Add<&Wnd_Sale_Filter::AZ_OnClick_Close>("AZ_OnClick_Close");
}

// A missing object, or one without a Toggle, reads as off, so a type or grade whose check box is
// absent counts as not chosen.
bool Wnd_Sale_Filter::On(const std::string& path) const {
  const qv::Object* o = object()->FindChild(path);
  const auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr;
  return toggle && toggle->isOn();
}

Wnd_Sale_Filter::Preview Wnd_Sale_Filter::Count() const {
  std::array<bool, kTypes.size()> types{};
  for (std::size_t i = 0; i < kTypes.size(); ++i) types[i] = On(TypePath(kTypes[i]));
  // The index is the item's grade, hence the extra entry: "Normal" lands in grades[1] and "Legend"
  // in grades[6].
  std::array<bool, kGrades.size() + 1> grades{};  // by grade; 0 never chosen
  for (std::size_t i = 0; i < kGrades.size(); ++i) grades[i + 1] = On(GradePath(kGrades[i]));
  const bool keepUpgraded = On(kExclude);
  const Table_Item* table = TableInfo::Item();
  Preview out;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory) {
    const ItemInfo* row = item && table ? table->Item(item->ID) : nullptr;
    if (!row || row->subType == "Abrasive" || item->Locked) continue;
    bool typeChosen = false;
    for (std::size_t i = 0; i < kTypes.size(); ++i)
      if (row->itemType == kTypes[i]) typeChosen = types[i];
    if (!typeChosen) continue;
    if (item->Grade < 1 || item->Grade >= static_cast<int>(grades.size()) ||
        !grades[static_cast<std::size_t>(item->Grade)])
      continue;
    // Only level 1 with no experience counts as untouched. With the exclude box on, an item at
    // level 1 with Exp 5 is left out just like one at level 2.
    if (keepUpgraded && (item->Level != 1 || item->Exp != 0)) continue;
    ++out.count;
    const float ratio = Global::ItemSellRatio[static_cast<std::size_t>(item->Grade)];
    // Each item is rounded down before it is added, so two items worth 2.5 each give 4, not 5.
    out.price += static_cast<std::int64_t>(std::floor(static_cast<float>(row->sellPrice) * ratio));
  }
  return out;
}

nlohmann::ordered_json Wnd_Sale_Filter::Request() const {
  nlohmann::ordered_json r = nlohmann::ordered_json::object();
  for (const char* type : kTypes) r[type] = On(TypePath(type));
  nlohmann::ordered_json grades = nlohmann::ordered_json::array();
  // A constant false fills index 0, so that the array index equals the grade, as in Count.
  grades.push_back(false);
  for (const char* grade : kGrades) grades.push_back(On(GradePath(grade)));
  r["Grade"] = std::move(grades);
  r["ExceptUpgrade"] = On(kExclude);
  return r;
}

void Wnd_Sale_Filter::Started() {
  AZ_OnCheckChanged();
}

void Wnd_Sale_Filter::AZ_OnCheckChanged() {
  const Preview p = Count();
  notice_util::SetText(object(), "Sale_Filter/Total",
                       qv::Format("{0} {1}{2}", {Texts::Get(80523), p.count, Texts::Get(80502)}));
  notice_util::SetText(object(), "Sale_Filter/Btn_Sale/Array/Price", std::to_string(p.price));
  qv::Object* sell = object()->FindChild(kSell);
  if (auto* button = sell ? sell->GetComponent<qv::Button>() : nullptr) button->SetInteractable(p.count > 0);
  Redrawn();
}

Wnd_Sale_Filter* Wnd_Sale_Filter::Open() {
  return qv::screen::Open<Wnd_Sale_Filter>(qv::screen::Source::Wnd(kTemplate), nullptr, kTemplate,
                                           qv::screen::Policy::Reuse);
}

void Wnd_Sale_Filter::AZ_OnClickSell() {
  // Static, so the lock is shared by all instances of the window and outlives a closed one.
  static qv::screen::RequestLock selling{{"massitemsell"}};
  // Take comes last: a press while closing, or with nothing to sell, must not use up the lock,
  // because no request would follow whose reply could free it.
  if (closing() || Count().count == 0 || !selling.Take()) return;
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqMassItemSell(Request());
}

void Wnd_Sale_Filter::AZ_OnClick_Close() {
  if (!TakePress()) return;
  Close();
}
