/*
 * Lets the player reroll the options of an item while keeping some of them fixed. SetOptionIcons
 * is the centre: a new item, a fix toggle, a mode change and the end of a wait all lead to it, and
 * it works out the material, the fix coupons and m_CanChange from the toggles and the player's
 * present stock. A press relies on that stored m_CanChange, checks gold by itself, sends the
 * request and then sets m_Paying. AZ_ResetItemInfo or the WaitForReply timer clears m_Paying
 * again.
 */
#include "items/improvement/wnd_option_change.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/item_card.h"
#include "items/inventory/wnd_inventory.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace {

constexpr const char* kCard = "OptionChange_Items/Btn_OptionItem/";
constexpr const char* kMaterialIcon = "OptionChange_Items/Ingredient/OptionItem1/Icon";
constexpr const char* kMaterialCount = "OptionChange_Items/Ingredient/OptionItem1/Count";
constexpr const char* kFixIcon = "OptionChange_Items/Ingredient/OptionItem2/Icon";
constexpr const char* kFixCount = "OptionChange_Items/Ingredient/OptionItem2/Count";
constexpr const char* kChange = "Btn_OptionChange";
constexpr const char* kPrice = "Btn_OptionChange/Array/Price";
constexpr const char* kNormal = "Btn_OptionNormal";
constexpr const char* kFixIconOn = "Icon/Item/Consumable/Icon_Option_Fix.png";
constexpr const char* kFixIconGrey = "Icon/Item/Consumable/Icon_Option_Fix_Gray.png";
constexpr qv::Color kPayable = qv::Color::FromBytes(231, 237, 122, 255);
constexpr qv::Color kUnpayable = qv::Color::FromBytes(255, 0, 0, 255);

// Rows are numbered from 1 to kOptionSlots, so Row(1) ends in "Option1".
std::string Row(int i) {
  return "OptionList/Options/Option" + std::to_string(i);
}

// Gives nullptr when the row, its check box or the Toggle is absent; the callers test for it.
qv::Toggle* FixToggle(qv::Object* root, int i) {
  qv::Object* o = root->FindChild(Row(i) + "/CheckBox");
  return o ? o->GetComponent<qv::Toggle>() : nullptr;
}

std::string IconOf(int itemId) {
  const ItemInfo* row = screen_calls::ItemRow(itemId);
  return row ? "Icon/Item/" + row->icon + ".png" : std::string();
}

}  // namespace

void Wnd_OptionChange::Methods(qv::MethodTable<Wnd_OptionChange>& m) {
  m.Add<&Wnd_OptionChange::AZ_ResetItemInfo>("AZ_ResetItemInfo");
  m.Add<&Wnd_OptionChange::AZ_OnChangeOptionList>("AZ_OnChangeOptionList");
  m.Add<&Wnd_OptionChange::AZ_OnTabChange>("AZ_OnTabChange");
  m.Add<&Wnd_OptionChange::AZ_OnClickChangeBtn>("AZ_OnClickChangeBtn");
  m.Add<&Wnd_OptionChange::AZ_OnClickMaterialPlus>("AZ_OnClickMaterialPlus");
  m.Add<&Wnd_OptionChange::AZ_OnClickOptionFixPlus>("AZ_OnClickOptionFixPlus");
}

void Wnd_OptionChange::Started() {
  object()->SetLocalScale({1, 1, 1});
  // Sets the counts, colours and the change button before an item is given. Without an item
  // m_CanChange comes out false, so the button starts locked.
  SetOptionIcons();
}

// Draws the card, the option rows and the gold price, and leaves materials and the button to
// SetOptionIcons, which runs on both ways out and also reports the redraw.
void Wnd_OptionChange::AZ_SetItemInfo(MyItemInfoPtr item) {
  m_MyItemInfo = std::move(item);
  qv::Object* self = object();
  const ItemInfo* row = m_MyItemInfo ? screen_calls::ItemRow(m_MyItemInfo->ID) : nullptr;
  if (!row) {
    if (m_MyItemInfo) qv::Log::Warning("Wnd_OptionChange: no item row " + std::to_string(m_MyItemInfo->ID));
    item_card::Clear(self, kCard);
    for (int i = 1; i <= kOptionSlots; ++i) notice_util::SetActive(self, Row(i), false);
    notice_util::SetText(self, kPrice, "0");
    SetOptionIcons();
    return;
  }
  const MyItemInfo& shown = *m_MyItemInfo;
  item_card::Fill(self, kCard, *row, shown.Grade, false);
  notice_util::SetText(self, std::string(kCard) + "ItemLevel", "Lv." + std::to_string(shown.Level));
  notice_util::SetText(self, std::string(kCard) + "ItemUpgrade", item_card::UpgradeText(shown.Intension));
  const Table_ItemOption* options = TableInfo::ItemOption();
  for (int i = 1; i <= kOptionSlots; ++i) {
    // Object names count from 1 and the array from 0, so row "Option3" shows Options[2].
    const std::optional<MyItemOption>& option = shown.Options[static_cast<std::size_t>(i - 1)];
    // An option counts as held only when it is present and its ID is not 0; the row is hidden
    // otherwise.
    const bool held = option && option->ID != 0;
    notice_util::SetActive(self, Row(i), held);
    if (!held) continue;
    const Table_ItemOptionInfo* record = options ? options->Item(option->ID) : nullptr;
    if (!record) qv::Log::Warning("Wnd_OptionChange: no option row " + std::to_string(option->ID));
    // An option unknown to the table keeps its row visible with an empty text, so its check box
    // can still be reached.
    notice_util::SetText(self, Row(i) + "/Text",
                         record ? qv::Format(Texts::Of(record->desc), {option->Value}) : "");
  }
  const ItemGradeInfo* grade = item_card::GradeRow(*row, shown.Grade);
  notice_util::SetText(self, kPrice, qv::Format("{0:N0}", grade ? grade->optionGold : 0));
  SetOptionIcons();
}

// The wait has to end first: AZ_SetItemInfo finishes in SetOptionIcons, which reads m_Paying to
// decide whether the button can be pressed.
void Wnd_OptionChange::AZ_ResetItemInfo() {
  EndPaying();
  AZ_SetItemInfo(m_MyItemInfo);
}

// Reads the check boxes afresh on each call, so no copy of the choice can go stale. Index 0 stands
// for "Option1", and a missing toggle counts as not fixed. The request sends the flags in this
// same order.
std::array<bool, Wnd_OptionChange::kOptionSlots> Wnd_OptionChange::Fixed() const {
  std::array<bool, kOptionSlots> fixed{};
  for (int i = 1; i <= kOptionSlots; ++i) {
    const qv::Toggle* t = FixToggle(object(), i);
    fixed[static_cast<std::size_t>(i - 1)] = t && t->isOn();
  }
  return fixed;
}

void Wnd_OptionChange::SetOptionIcons() {
  qv::Object* self = object();
  const ItemGradeInfo* grade = m_MyItemInfo ? item_card::GradeRow(*m_MyItemInfo) : nullptr;
  if (m_MyItemInfo && !grade)
    qv::Log::Warning("Wnd_OptionChange: no grade row for item " + std::to_string(m_MyItemInfo->ID));
  const int itemGrade = m_MyItemInfo ? m_MyItemInfo->Grade : 0;
  bool materialEnough = false;
  if (isNormalChange) {
    // Each grade has its own crystal, ten ids apart: grade 3 uses triniumBaseId + 30. A normal
    // change needs one of them.
    const int crystal = Global::triniumBaseId + 10 * itemGrade;
    const int owned = PlayerInfo::GetTriniumCrystalCount(crystal);
    notice_util::SetPicture(self, kMaterialIcon, IconOf(crystal));
    notice_util::SetText(self, kMaterialCount, "1/" + std::to_string(owned));
    materialEnough = owned >= 1;
  } else {
    const int owned = PlayerInfo::GetOwnItemCount(Global::optionCouponId);
    const int needed = grade ? grade->optionCoupon : 0;
    notice_util::SetPicture(self, kMaterialIcon, IconOf(Global::optionCouponId));
    notice_util::SetText(self, kMaterialCount, qv::Format("{0}/{1}", owned, needed));
    // The coupon price comes from the grade row: with 3 owned and 5 needed the count turns red and
    // the change is locked. Without a grade row needed is 0, but m_CanChange still fails on the
    // missing grade.
    materialEnough = owned >= needed;
  }
  notice_util::SetColor(self, kMaterialCount, materialEnough ? kPayable : kUnpayable);

  const std::array<bool, kOptionSlots> fixed = Fixed();
  const int n = static_cast<int>(std::count(fixed.begin(), fixed.end(), true));
  // The cost grows with each fixed option: two fixed at a fixCouponCount of 3 cost 6, so a player
  // with 5 coupons sees the count in red and cannot change.
  const int fixCost = n * (grade ? grade->fixCouponCount : 0);
  const int fixOwned = PlayerInfo::GetOwnItemCount(Global::optionFixCouponId);
  // At most optionCount - 1 options are kept; a kept one can always be released.
  const bool more = grade && n < grade->optionCount - 1;
  for (int i = 1; i <= kOptionSlots; ++i)
    if (qv::Toggle* t = FixToggle(self, i)) t->SetInteractable(more || t->isOn());
  // The coloured icon needs at least one fixed option and enough coupons for it. With nothing
  // fixed the icon is grey and half transparent, though the cost of 0 still counts as payable.
  notice_util::SetPicture(self, kFixIcon, n >= 1 && fixOwned >= fixCost ? kFixIconOn : kFixIconGrey);
  notice_util::SetColor(self, kFixIcon, qv::Color::FromBytes(255, 255, 255, n == 0 ? 128 : 255));
  notice_util::SetText(self, kFixCount, "X " + std::to_string(fixCost));
  notice_util::SetColor(self, kFixCount, fixOwned < fixCost ? kUnpayable : kPayable);
  // Gold is left out on purpose of this flag's use: a shortage keeps the button open, and the
  // press answers it with a prompt. m_Paying is kept apart too, so both are tested for the button
  // and again at the press.
  m_CanChange = m_MyItemInfo && grade && materialEnough && fixOwned >= fixCost;
  qv::Object* button = self->FindChild(kChange);
  if (auto* b = button ? button->GetComponent<qv::Button>() : nullptr)
    b->SetInteractable(m_CanChange && !m_Paying);
  Redrawn();
}

void Wnd_OptionChange::AZ_OnChangeOptionList() {
  SetOptionIcons();
}

// The mode is read from the normal tab's toggle, so the method needs no argument. Without that
// toggle the coupon mode applies.
void Wnd_OptionChange::AZ_OnTabChange() {
  qv::Object* o = object()->FindChild(kNormal);
  const auto* normal = o ? o->GetComponent<qv::Toggle>() : nullptr;
  isNormalChange = normal && normal->isOn();
  SetOptionIcons();
}

void Wnd_OptionChange::AZ_OnClickChangeBtn() {
  // m_CanChange is as old as the last SetOptionIcons, so a change of the player's stock needs a
  // redraw before it counts here.
  if (!m_MyItemInfo || m_Paying || !m_CanChange) return;
  const ItemGradeInfo* grade = item_card::GradeRow(*m_MyItemInfo);
  if (PlayerInfo::GoldAmount() < (grade ? grade->optionGold : 0)) {
    Wnd_Popup_Confirm::Open(kNoGold);
    return;
  }
  qv::Json fixed = qv::Json::array();
  // One flag for each slot, held or not, so the array always has kOptionSlots entries.
  for (bool on : Fixed()) fixed.push_back(on);
  // A change that cannot go plays nothing and waits for nothing.
  if (!ClientSocket::GetInstance()->ReqItemChangeOption(
          {{"keyId", m_MyItemInfo->keyId}, {"isNormal", isNormalChange}, {"fixed", std::move(fixed)}}))
    return;
  // Set only after the request has gone, and before SetOptionIcons, which turns the button off
  // because of it. The timer started next is the way back if no reply ends the wait.
  m_Paying = true;
  SetOptionIcons();
  StartSequence(WaitForReply(), "WaitForReply");
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("OptionChange");
  for (int i = 1; i <= kOptionSlots; ++i) {
    qv::Object* fx = object()->FindChild(Row(i) + "/FX_Variation");
    if (auto* animator = fx ? fx->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger("Flash");
  }
}

// Unlocks the window when the wait runs out. m_Paying is cleared directly because EndPaying would
// stop the sequence that is running here.
qv::Sequence<> Wnd_OptionChange::WaitForReply() {
  co_await qv::Seconds(kReplyWait);
  m_Paying = false;
  SetOptionIcons();
}

// Stops the timer so that it cannot cut short the wait of a later change. It does not redraw, so
// the caller has to run SetOptionIcons afterwards for the button to follow.
void Wnd_OptionChange::EndPaying() {
  if (!m_Paying) return;
  StopSequence("WaitForReply");
  m_Paying = false;
}

// Opens the shop in front of its siblings and switches on the two tabs in order, the top tab
// before the menu tab. Without a canvas or a shop object it does nothing, and a missing tab is
// passed over.
void Wnd_OptionChange::OpenShop() {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  qv::Object* shop = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Shop_N"), canvas, "Wnd_Shop");
  if (!shop) return;
  shop->SetPosition({0, 0, 0});
  shop->SetLocalScale({1, 1, 1});
  shop->SetAsLastSibling();
  shop->SendMessage("AZ_SetIsFromMenu", false);
  for (const char* path : {"Shop/Top_Tab/Btn_Tab_NormalShop", "Shop/Menu_Tab/Btn_Tab_Menu_9"}) {
    qv::Object* o = shop->FindChild(path);
    if (auto* toggle = o ? o->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
  }
}

void Wnd_OptionChange::AZ_OnClickMaterialPlus() {
  if (isNormalChange) {
    // The inventory is destroyed and opened anew below, this time on its "Trinium" tab beside the
    // trinium window.
    screen_calls::DestroyInCanvas("Wnd_Inventory");
    screen_calls::DestroyInCanvas("Wnd_Equipment");
    qv::Object* canvas = qv::screen::InGame();
    qv::Object* trinium =
        canvas ? qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Trinium"), canvas, "Wnd_Trinium")
               : nullptr;
    if (canvas) {
      if (auto* inventory = qv::screen::Open<Wnd_Inventory>(qv::screen::Source::Wnd("Wnd_Inventory"), canvas,
                                                            "Wnd_Inventory"))
        inventory->AZ_SetTapInfo("Trinium");
    }
    if (Quest_System* quests = Quest_System::Find()) quests->AZ_ShowFxFocusInDetail("OpenTriniumWnd");
    // Moved to the end only after the inventory has been opened, so the inventory does not come
    // after it among the siblings.
    if (trinium) trinium->SetAsLastSibling();
  } else {
    OpenShop();
  }
  // This window goes in both modes, whether or not the other windows could be opened.
  qv::Object::Destroy(object());
}

// Fix coupons are bought in the shop in either mode, so isNormalChange is not consulted here.
void Wnd_OptionChange::AZ_OnClickOptionFixPlus() {
  OpenShop();
  qv::Object::Destroy(object());
}

void Wnd_OptionChange::AZ_OnClick_Close() {
  Close();
}
