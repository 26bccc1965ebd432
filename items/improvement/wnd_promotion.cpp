/*
 * Draws the target item, its gold price and one material stack, and carries a promotion from the
 * press to the server request. AZ_SetItemInfo is the main drawing path: it reads the mode from the
 * item toggle, looks for a stack and either passes it to AZ_SetSubItemInfo or shows the slot empty
 * with the button off. A press checks material and gold and opens a confirm box; its yes starts
 * the animation with the toggles locked. AZ_OnPromotionComplete then sends the keys of the two
 * stored items, so both must stay unchanged until it runs.
 */
#include "items/improvement/wnd_promotion.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "items/improvement/item_card.h"
#include "items/inventory/wnd_inventory.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"

namespace {

constexpr const char* kItemToggle = "Btn_PromotionItem";
constexpr const char* kCashToggle = "Btn_PromotionCash";
// Parent of the slot's three states: the empty crystal, the empty coupon and the filled result. A
// drawn slot shows one of them. The closing slash lets child names be appended directly.
constexpr const char* kSlot = "Crystal_Promotion/TriniumItem/";
// The shortage prompts, the same Korean in both languages.
constexpr const char* kNoGoldTitle = "골드가 부족합니다.";
constexpr const char* kNoGoldMessage = "골드 준비 후 다시 시도하여 주십시오.";
constexpr const char* kNoCrystalTitle = "같은 등급의 트리니움 결정이 있어야 합니다.";
constexpr const char* kNoCouponTitle = "같은 등급의 승급권이 있어야 합니다.";
constexpr const char* kNoMaterialMessage = "재료 준비 후 다시 시도하여 주십시오.";

// Gives the first stack with this id, skipping null entries, or null when there is none. Further
// stacks of the same id are not added up.
MyItemInfoPtr FirstOf(const std::vector<MyItemInfoPtr>& list, int id) {
  auto it = std::ranges::find_if(list, [id](const MyItemInfoPtr& i) { return i && i->ID == id; });
  return it == list.end() ? nullptr : *it;
}

// The texts go to the box by message, as one JSON object. Without the in-game canvas or the prefab
// no box appears.
void ShortcutBox(const char* title, const char* message) {
  qv::Object* canvas = qv::screen::InGame();
  qv::Object* box =
      canvas ? qv::screen::OpenObject({"ui", Wnd_Promotion::kShortcutBox, {}}, canvas) : nullptr;
  if (box)
    box->SendMessage("SetMessage",
                     qv::ShareJson(nlohmann::ordered_json{{"title", title}, {"message", message}}));
}

}  // namespace

void Wnd_Promotion::Methods(qv::MethodTable<Wnd_Promotion>& m) {
  m.Add<&Wnd_Promotion::AZ_OnToggleChanged>("AZ_OnToggleChanged");
  m.Add<&Wnd_Promotion::AZ_OnClick_Promotion>("AZ_OnClick_Promotion");
  m.Add<&Wnd_Promotion::AZ_OnPromotionComplete>("AZ_OnPromotionComplete");
}

void Wnd_Promotion::Woken() {
  m_IsCrystalPromotion = true;
}

void Wnd_Promotion::Started() {
  notice_util::SetAnchoredPosition(object(), {585, 37});
  object()->SetLocalScale({1, 1, 1});
  m_IsCrystalPromotion = true;
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("Appear");
}

// Passes on the item shown last, which is null if the window was never given one.
void Wnd_Promotion::Destroyed() {
  growth_kit::BackToInventory(m_MyItemInfo);
}

// Locks both mode toggles together. A toggle change redraws the window and replaces m_SubItemInfo
// and m_IsCrystalPromotion, which the request reads only after the animation.
void Wnd_Promotion::SetToggles(bool on) {
  for (const char* path : {kItemToggle, kCashToggle})
    if (qv::Object* o = object()->FindChild(path))
      if (auto* t = o->GetComponent<qv::Toggle>()) t->SetInteractable(on);
}

void Wnd_Promotion::SetButton(bool on) {
  if (qv::Object* o = object()->FindChild("Btn_Promotion"))
    if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(on);
}

void Wnd_Promotion::AZ_SetItemInfo(MyItemInfoPtr item) {
  // Counted before the early return below, so a call that finds no item row also counts as a
  // redraw for AZ_OnPromotionComplete.
  ++redraws_;
  m_MyItemInfo = std::move(item);
  const ItemInfo* row = m_MyItemInfo ? growth_kit::Row(m_MyItemInfo->ID) : nullptr;
  // Without an item or its table row the material is dropped and the button goes off. The other
  // texts and pictures keep their last drawing, and Redrawn is not called.
  if (!row) {
    m_SubItemInfo = nullptr;
    SetButton(false);
    return;
  }
  const MyItemInfo& target = *m_MyItemInfo;
  qv::Object* self = object();
  if (auto* inventory = qv::screen::InGameComponent<Wnd_Inventory>("Wnd_Inventory"))
    inventory->Az_SetTapType(row->itemType);
  const ItemGradeInfo* grade = item_card::GradeRow(*row, target.Grade);
  const int gold = grade ? grade->promoteGold : 0;
  notice_util::SetText(self, "Crystal_Promotion/Icon_Gold/Gold_Count", growth_kit::N0(gold));
  notice_util::SetColor(self, "Crystal_Promotion/Icon_Gold/Gold_Count",
                        growth_kit::PriceColour(gold, PlayerInfo::GoldAmount()));
  growth_kit::DrawHead(self, "Crystal_Promotion/Slot_InvenItem_1/", target, *row, target.Grade);
  qv::Color faint = Global::GetGradeColor(target.Grade);
  notice_util::SetColor(self, "Crystal_Promotion/Slot_InvenItem_1/Tier_Bg", faint);

  // The toggle itself decides the mode, which is why AZ_OnToggleChanged can ignore its argument.
  // If the toggle is not found, the previous mode holds, crystal at first.
  if (qv::Object* o = self->FindChild(kItemToggle))
    if (auto* t = o->GetComponent<qv::Toggle>()) m_IsCrystalPromotion = t->isOn();
  MyItemInfoPtr stack;
  const std::string slot = kSlot;
  if (m_IsCrystalPromotion) {
    // Crystal ids rise by 10 per grade, so a grade 3 target looks for triniumBaseId + 30. Crystals
    // are searched in their own inventory, coupons in the general one.
    stack = FirstOf(PlayerInfo::TriniumInven, Global::triniumBaseId + 10 * target.Grade);
    notice_util::SetActive(self, slot + "InvenItem_Trinium_Empty", true);
    notice_util::SetActive(self, slot + "InvenItem_Slot_Empty", false);
  } else {
    // One coupon id serves all grades; the grade only changes how many are needed.
    stack = FirstOf(PlayerInfo::Inventory, Global::promotionCouponId);
    notice_util::SetActive(self, slot + "InvenItem_Trinium_Empty", false);
    notice_util::SetActive(self, slot + "InvenItem_Slot_Empty", true);
    notice_util::SetText(self, slot + "InvenItem_Slot_Empty/ItemEA",
                         "0/" + std::to_string(grade ? grade->promoteCoupon : 0));
  }
  // Runs after the empty pictures are set, because AZ_SetSubItemInfo hides both of them and shows
  // the filled slot instead.
  if (stack) {
    AZ_SetSubItemInfo(stack);
  } else {
    notice_util::SetActive(self, slot + "InvenItem_Result", false);
    m_SubItemInfo = nullptr;
    SetButton(false);
    notice_util::SetActive(self, "Crystal_Promotion/Btn_Plus", false);
  }
  Redrawn();
}

// Draws the filled slot and turns the button on. It relies on m_IsCrystalPromotion and
// m_MyItemInfo being set already, since they decide the grade shown and the amount needed.
void Wnd_Promotion::AZ_SetSubItemInfo(MyItemInfoPtr stack) {
  m_SubItemInfo = std::move(stack);
  if (!m_SubItemInfo) return;
  qv::Object* self = object();
  const std::string slot = std::string(kSlot) + "InvenItem_Result/";
  // Reverses the id rule of AZ_SetItemInfo: triniumBaseId + 30 gives 30 / 10 = grade 3. A coupon
  // takes the colour of grade 1, and its grade label is hidden below.
  const int shownGrade = m_IsCrystalPromotion ? (m_SubItemInfo->ID - Global::triniumBaseId) / 10 : 1;
  const qv::Color colour = Global::GetGradeColor(shownGrade);
  notice_util::SetActive(self, std::string(kSlot) + "InvenItem_Trinium_Empty", false);
  notice_util::SetActive(self, std::string(kSlot) + "InvenItem_Slot_Empty", false);
  notice_util::SetActive(self, std::string(kSlot) + "InvenItem_Result", true);
  const ItemInfo* row = growth_kit::Row(m_SubItemInfo->ID);
  notice_util::SetPicture(self, slot + "ItemIcon",
                          "Icon/Item/" + (row ? row->GetIconName(PlayerInfo::Sex, 1) : "") + ".png");
  notice_util::SetText(self, slot + "ItemName", row ? Texts::Of(row->name) : "");
  notice_util::SetText(self, slot + "ItemGrade", Global::GetGradeName(shownGrade));
  notice_util::SetActive(self, slot + "ItemGrade", m_IsCrystalPromotion);
  for (const char* part : {"ItemName", "ItemGrade", "ItemTier"})
    notice_util::SetColor(self, slot + part, colour);
  notice_util::SetColor(self, slot + "ItemLevel", qv::Color::White());
  notice_util::SetActive(self, slot + "ItemLevel", false);
  notice_util::SetActive(self, slot + "ItemUpgrade", false);
  const ItemInfo* targetRow = m_MyItemInfo ? growth_kit::Row(m_MyItemInfo->ID) : nullptr;
  const ItemGradeInfo* grade = targetRow ? item_card::GradeRow(*targetRow, m_MyItemInfo->Grade) : nullptr;
  // Held against needed: 7 crystals with a promoteCrystal of 5 read "7/5". Without a grade row the
  // need is shown as 0.
  const int need = !grade ? 0 : m_IsCrystalPromotion ? grade->promoteCrystal : grade->promoteCoupon;
  notice_util::SetText(self, slot + "ItemEA",
                       std::to_string(m_SubItemInfo->Count) + "/" + std::to_string(need));
  notice_util::SetActive(self, "Crystal_Promotion/Btn_Plus", false);
  // Having a stack is enough to enable the button; gold is compared only at the press.
  SetButton(true);
}

void Wnd_Promotion::AZ_OnToggleChanged(bool) {
  AZ_SetItemInfo(m_MyItemInfo);
}

void Wnd_Promotion::AZ_OnClick_Promotion() {
  if (!m_MyItemInfo) return;
  const ItemInfo* row = growth_kit::Row(m_MyItemInfo->ID);
  const ItemGradeInfo* grade = row ? item_card::GradeRow(*row, m_MyItemInfo->Grade) : nullptr;
  const int gold = grade ? grade->promoteGold : 0;
  // Gold is reported only when a stack exists. A player short of both sees the material prompt.
  if (m_SubItemInfo && gold > PlayerInfo::GoldAmount()) {
    ShortcutBox(kNoGoldTitle, kNoGoldMessage);
    return;
  }
  if (!m_SubItemInfo) {
    ShortcutBox(m_IsCrystalPromotion ? kNoCrystalTitle : kNoCouponTitle, kNoMaterialMessage);
    return;
  }
  // The count against the requirement is the server's to check.
  qv::Ref<Wnd_Promotion> self(this);
  Wnd_Popup_Submit::Open(
      Wnd_Popup_Submit::Handler::Bind(this,
                                      [self] {
                                        // The box can be answered after this window is gone, so
                                        // both handlers reach it through the Ref and test for
                                        // null.
                                        Wnd_Promotion* w = self.getUntilFreed();
                                        if (!w) return;
                                        if (auto* a = w->object()->GetComponent<qv::Animator>())
                                          a->SetTrigger("Crystal_Promotion");
                                        Global::IsEffectShow = true;
                                        w->SetToggles(false);
                                      }),
      Wnd_Popup_Submit::Handler::Bind(this, [self] {
        // Lowered before the window is looked up, so the flag is cleared even if the window no
        // longer exists.
        Global::IsEffectShow = false;
        if (Wnd_Promotion* w = self.getUntilFreed()) w->SetToggles(true);
      }));
}

qv::Sequence<> Wnd_Promotion::AZ_OnPromotionComplete() {
  bool sent = true;
  if (m_MyItemInfo && m_SubItemInfo) {
    // Only the stack's key and the mode are sent, no amount.
    sent = ClientSocket::GetInstance()->ReqItemPromotion(
        nlohmann::ordered_json{{"targetItem", m_MyItemInfo->keyId},
                               {"subItem", m_SubItemInfo->keyId},
                               {"isCrystal", m_IsCrystalPromotion}});
  }
  // Read before the wait and compared after it: 4 then 4 means nothing redrew the window, 4 then 5
  // means something did and the button it drew must be kept.
  const int before = redraws_;
  co_await qv::Seconds(0.5f);
  // A failed reply within the wait redrew the window from its item; its button stays as drawn. A
  // request that could not go leaves the button for the next try.
  if (sent && redraws_ == before) SetButton(false);
  // Undoes what the confirm handler set, whether or not the request went out.
  Global::IsEffectShow = false;
  SetToggles(true);
}
