/*
 * Carries a fusion from two chosen items to one server request. The first item sets the prices and
 * the second unlocks the button; a press checks gold, then gems or trinium, and opens a question
 * answered through Submit or Cancel. Submit only starts the effect, and the effect's end sends the
 * request. m_Effect marks the time between those two and keeps the button locked, while
 * Global::IsEffectShow is raised with it and cleared on cancel, at the effect's end and on
 * destruction.
 */
#include "items/improvement/wnd_fusion.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/item_card.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace {

constexpr const char* kSlot1 = "Fusion/Slot_InvenItem_1/";
constexpr const char* kSlot2 = "Fusion/Slot_InvenItem_2/";
constexpr const char* kGoldPrice = "Fusion/Icon_Gold/Gold_Count";
constexpr const char* kSecondCurrency = "Fusion/Icon_Trinium";
constexpr const char* kSecondPrice = "Fusion/Icon_Trinium/Gem_Count";
constexpr const char* kFusion = "Btn_Fusion";
constexpr const char* kNormal = "Btn_FusionNormal";
constexpr const char* kGem = "Btn_FusionGem";
constexpr qv::Color kShort = qv::Color::FromBytes(255, 37, 0, 255);
constexpr qv::Color kEnough = qv::Color::FromBytes(254, 246, 182, 255);
constexpr qv::Vec2 kPlace{584, 38};

// Serves the fusion button and the two mode controls alike: whichever of Button and Toggle the
// object carries is switched, and a missing object is skipped.
void SetInteractable(qv::Object* root, std::string_view path, bool on) {
  qv::Object* o = root->FindChild(path);
  if (!o) return;
  if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(on);
  if (auto* t = o->GetComponent<qv::Toggle>()) t->SetInteractable(on);
}

// levelOf only picks the colour of the level text. With a first item at level 20 and a material at
// 12, the material still shows its own level but in the level-20 colour. An item without a table
// row leaves the slot cleared instead of half drawn.
void FillSlot(qv::Object* root, const char* slot, const MyItemInfo& item, int levelOf) {
  const ItemInfo* row = screen_calls::ItemRow(item.ID);
  if (!row) {
    qv::Log::Warning("Wnd_Fusion: no item row " + std::to_string(item.ID));
    item_card::Clear(root, slot);
    return;
  }
  item_card::Fill(root, slot, *row, item.Grade, true);
  item_card::SetLevel(root, slot, item.Level);
  // The material's level takes the level-20 colour by the first item's level.
  notice_util::SetColor(root, std::string(slot) + "ItemLevel",
                        levelOf == 20 ? Global::Level20ItemColor : qv::Color::White());
  const std::string upgrade = std::string(slot) + "ItemUpgrade";
  notice_util::SetText(root, upgrade, item_card::UpgradeText(item.Intension));
  notice_util::SetActive(root, upgrade, item.Intension > 0);
}

}  // namespace

// Two entries share the name AZ_SetFusionItem2: one takes the item as a record, the other takes
// nothing and clears the slot. Calls by name depend on these strings, so they must stay when a
// method is renamed.
void Wnd_Fusion::Methods(qv::MethodTable<Wnd_Fusion>& m) {
  m.Add<&Wnd_Fusion::AZ_SetFusionItem2Record>("AZ_SetFusionItem2");
  m.Add<&Wnd_Fusion::AZ_ClearFusionItem2>("AZ_SetFusionItem2");
  m.Add<&Wnd_Fusion::AZ_OnToggleChanged>("AZ_OnToggleChanged");
  m.Add<&Wnd_Fusion::AZ_OnClick_StartItemFusion>("AZ_OnClick_StartItemFusion");
  m.Add<&Wnd_Fusion::AZ_OnFusionAniEnd>("AZ_OnFusionAniEnd");
  m.Add<&Wnd_Fusion::AZ_PlaySound>("AZ_PlaySound");
  m.Add<&Wnd_Fusion::AZ_FocusForItemFusionActive>("AZ_FocusForItemFusionActive");
}

void Wnd_Fusion::Started() {
  object()->SetLocalScale({1, 1, 1});
  notice_util::SetAnchoredPosition(object(), kPlace);
  // The empty material also locks the fusion button until an item is set.
  AZ_SetFusionItem2(nullptr);
}

void Wnd_Fusion::Destroyed() {
  screen_calls::RedrawInventory();
  screen_calls::Call("Wnd_Inventory", "AZ_SetEnableAllTabs");
  screen_calls::RedrawEquipment();
  // Covers a window destroyed in the middle of its effect, when AZ_OnFusionAniEnd may not run to
  // clear the flag.
  Global::IsEffectShow = false;
}

// Also serves as the redraw after a mode change, so the second price and its icon are chosen from
// m_IsGemFusion on each call. With null the call ends before any drawing.
void Wnd_Fusion::AZ_SetFusionItem1(MyItemInfoPtr item) {
  m_FusionItem1 = std::move(item);
  m_MyItemInfo = m_FusionItem1;
  if (!m_FusionItem1) return;
  qv::Object* self = object();
  FillSlot(self, kSlot1, *m_FusionItem1, m_FusionItem1->Level);
  const ItemGradeInfo* grade = item_card::GradeRow(*m_FusionItem1);
  if (!grade) qv::Log::Warning("Wnd_Fusion: no grade row for item " + std::to_string(m_FusionItem1->ID));
  const int gold = grade ? grade->fusionGold : 0;
  notice_util::SetText(self, kGoldPrice, qv::Format("{0:N0}", gold));
  // The exact price is enough: 500 owned against 500 takes kEnough, 499 takes kShort.
  notice_util::SetColor(self, kGoldPrice, PlayerInfo::GoldAmount() < gold ? kShort : kEnough);
  const int second = grade ? (m_IsGemFusion ? grade->fusionGem : grade->fusionTrinium) : 0;
  const std::int64_t owned = m_IsGemFusion ? PlayerInfo::GemAmount() : PlayerInfo::TriniumAmount();
  notice_util::SetPicture(self, kSecondCurrency,
                          m_IsGemFusion ? "Icon/Mark/Icon_Gem.png" : "Icon/Mark/Icon_Trinium.png");
  notice_util::SetText(self, kSecondPrice, qv::Format("{0:N0}", second));
  notice_util::SetColor(self, kSecondPrice, owned < second ? kShort : kEnough);
  Redrawn();
}

void Wnd_Fusion::AZ_SetFusionItem2(MyItemInfoPtr item) {
  m_FusionItem2 = std::move(item);
  qv::Object* self = object();
  if (m_FusionItem2) {
    FillSlot(self, kSlot2, *m_FusionItem2, m_FusionItem1 ? m_FusionItem1->Level : 0);
  } else {
    notice_util::SetActive(self, std::string(kSlot2) + "ItemIcon", true);
    notice_util::SetPicture(self, std::string(kSlot2) + "ItemIcon", "Icon/Item/Icon_Empty.png");
    notice_util::SetColor(self, std::string(kSlot2) + "ItemIcon", qv::Color::White());
    for (const char* child : {"ItemName", "ItemLevel", "ItemGrade"})
      notice_util::SetText(self, std::string(kSlot2) + child, "");
    notice_util::SetActive(self, std::string(kSlot2) + "ItemUpgrade", false);
  }
  // A material set while the effect plays is drawn but does not unlock the button.
  SetInteractable(self, kFusion, m_FusionItem2 != nullptr && !m_Effect);
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_ShowFxFocusInDetail("SetFusionItem2");
  Redrawn();
}

// A record that holds no item pointer counts as no material and clears the slot.
void Wnd_Fusion::AZ_SetFusionItem2Record(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  AZ_SetFusionItem2(p ? *p : nullptr);
}

void Wnd_Fusion::AZ_OnToggleChanged(bool isOn) {
  m_IsGemFusion = !isOn;
  // The parameter is taken by value, so the item is copied before it is moved back into the same
  // member.
  AZ_SetFusionItem1(m_FusionItem1);
}

// Gold is tested first and the first shortage ends the press, so a player short of both currencies
// sees only the gold prompt. Nothing is locked or sent yet; that waits for Submit.
void Wnd_Fusion::AZ_OnClick_StartItemFusion() {
  if (!m_FusionItem1 || !m_FusionItem2 || m_Effect) return;
  const ItemGradeInfo* grade = item_card::GradeRow(*m_FusionItem1);
  const int gold = grade ? grade->fusionGold : 0;
  if (PlayerInfo::GoldAmount() < gold) {
    Wnd_Popup_Confirm::Open(kNoGold);
    return;
  }
  if (m_IsGemFusion) {
    if (PlayerInfo::GemAmount() < (grade ? grade->fusionGem : 0)) {
      Wnd_Popup_Confirm::Open(kNoGem);
      return;
    }
  } else if (PlayerInfo::TriniumAmount() < (grade ? grade->fusionTrinium : 0)) {
    Wnd_Popup_Confirm::Open(kNoTrinium);
    return;
  }
  using Handler = Wnd_Popup_Submit::Handler;
  Wnd_Popup_Submit::Open(Handler::Of(this, &Wnd_Fusion::Submit), Handler::Of(this, &Wnd_Fusion::Cancel));
}

// The mode controls follow usable alone, while the fusion button also needs a material, so
// unlocking after a cancel cannot enable it for an empty slot.
void Wnd_Fusion::SetControls(bool usable) {
  SetInteractable(object(), kFusion, usable && m_FusionItem2 != nullptr);
  SetInteractable(object(), kNormal, usable);
  SetInteractable(object(), kGem, usable);
}

void Wnd_Fusion::Submit() {
  // The answer may come after the window has gone, so this is checked before the object is used.
  if (object()->destroyed()) return;
  screen_calls::DestroyInCanvas("UIBlocker");
  Global::IsEffectShow = true;
  // Must be set before the effect starts: AZ_OnFusionAniEnd returns at once while it is false, and
  // the request would not go.
  m_Effect = true;
  SetControls(false);
  if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
    sound->SendMessage("AZ_vPlayEffectSound", std::string("Effect/Effect_ItemFusion"));
  if (auto* animator = object()->GetComponent<qv::Animator>()) {
    animator->SetTrigger(m_IsGemFusion ? "Gem_Fusion" : "Fusion");
  } else {
    // Without an Animator there is no effect whose end could send the request, so the end is run
    // directly.
    AZ_OnFusionAniEnd();
  }
}

void Wnd_Fusion::Cancel() {
  // Cleared ahead of the destroyed check, so the flag falls even when the window is already gone.
  Global::IsEffectShow = false;
  if (object()->destroyed()) return;
  SetControls(true);
}

void Wnd_Fusion::AZ_OnFusionAniEnd() {
  if (!m_Effect) return;
  // Dropped first, so a second end event for the same effect finds it false and sends no second
  // request.
  m_Effect = false;
  // A missing item skips the request through the short circuit and counts as sent, so the window
  // closes.
  const bool sent =
      !m_FusionItem1 || !m_FusionItem2 ||
      ClientSocket::GetInstance()->ReqItemFusion(m_FusionItem1->keyId, m_FusionItem2->keyId, m_IsGemFusion);
  Global::IsEffectShow = false;
  // Nothing was fused when the request could not go: the window stays with its items.
  if (!sent) {
    SetControls(true);
    return;
  }
  qv::Object::Destroy(object());
}

void Wnd_Fusion::AZ_PlaySound() {
  if (auto* source = object()->GetComponent<qv::AudioSource>()) {
    source->Stop();
    source->Play();
  }
}

void Wnd_Fusion::AZ_OnClick_Close() {
  if (const Quest_System* quests = Quest_System::Find(); quests && quests->m_QuestID[0] == kTutorialQuest)
    return;
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Fusion::AZ_FocusForItemFusionActive() {
  qv::Object* button = object()->FindChild(kFusion);
  if (!button) co_return;
  button->SetActive(true);
  co_await qv::EndOfFrame{};
  // Looked up again because the button may have gone during the wait. Its position is read a frame
  // after it was made active.
  button = object()->FindChild(kFusion);
  if (!button) co_return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(button->position(), kFocusHole);
}
