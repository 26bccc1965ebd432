/*
 * Shows the outcome of one piece of item work and reports it to the quest system. Each setter
 * stores the quest values, fills the item card, writes its own texts, shows one detail panel and
 * fires an animation trigger. The level-up, promotion and crystal setters then start the timed
 * closing, while the enhancement setter stops it. Confirming and the end of the timer both pass
 * through ReportQuest, whose flag lets a single report through.
 */
#include "items/improvement/wnd_result_item.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/item_card.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// The panels ShowPanel switches between. One left out of this list would stay visible when another
// is shown.
constexpr const char* kPanels[] = {"Item_Detail/GrowUp", "Item_Detail/Fusion_Promotion",
                                   "Item_Detail/Intension", "Item_Detail/Trinium"};
constexpr qv::Color kDestroyedTint = qv::Color::FromBytes(204, 204, 204, 255);
constexpr int kTextRefined = 80511;
constexpr int kTextCrystalPromoted = 80512;
constexpr int kTextDestroyed = 80513;
constexpr int kTextEnhanced = 80514;
constexpr int kTextEnhanceFailed = 72111;

std::string PlusSpaced(int level) {
  return "+ " + std::to_string(level);
}

}  // namespace

void Wnd_ResultItem::Methods(qv::MethodTable<Wnd_ResultItem>& m) {
  // The names stand in the order of the setter's parameters, so a change to a signature needs the
  // same change in its list.
  m.Add<&Wnd_ResultItem::AZ_SetResultItemInfo>(
      "AZ_SetResultItemInfo", {"ItemID", "ItemGrade", "itemPoint", "ItemLevel", "PrevLevel", "itemExp"});
  m.Add<&Wnd_ResultItem::AZ_SetPromotionItemInfo>("AZ_SetPromotionItemInfo",
                                                  {"ItemID", "ItemGrade", "PrevPoint", "itemPoint"});
  m.Add<&Wnd_ResultItem::AZ_SetResultTriniumInfo>("AZ_SetResultTriniumInfo",
                                                  {"ItemID", "ItemGrade", "ItemLevel", "ItemCount"});
  m.Add<&Wnd_ResultItem::AZ_SetIntensionItemInfo>(
      "AZ_SetIntensionItemInfo",
      {"keyId", "ItemID", "ItemGrade", "prevIntension", "curIntension", "isSuccess"});
  m.Add<&Wnd_ResultItem::AZ_OnClick_Confirm>("AZ_OnClick_Confirm");
}

void Wnd_ResultItem::Started() {
  // Takes away the screen's input blocker, if there is one, as soon as the result window starts.
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
  notice_util::SetAnchoredPosition(object(), {0, 0});
  object()->SetLocalScale({1, 1, 1});
}

void Wnd_ResultItem::Store(std::string condition, int id, int count) {
  m_QuestProgressCondition = std::move(condition);
  m_ItmeID = id;
  m_ItmeCount = count;
}

// Blanks the count and upgrade texts after filling, so a setter that shows either must write it
// after this call. Without an item row the card is cleared and the callers still draw the rest.
bool Wnd_ResultItem::FillCard(int ItemID, int ItemGrade) {
  const ItemInfo* row = screen_calls::ItemRow(ItemID);
  if (!row) {
    qv::Log::Warning("Wnd_ResultItem: no item row " + std::to_string(ItemID));
    item_card::Clear(object(), "InvenItem/");
    return false;
  }
  item_card::Fill(object(), "InvenItem/", *row, ItemGrade, false);
  notice_util::SetText(object(), "InvenItem/ItemEA", "");
  notice_util::SetText(object(), "InvenItem/ItemUpgrade", "");
  return true;
}

void Wnd_ResultItem::ShowPanel(const char* panel) {
  // Compares the text, not the pointers. A path that is not in kPanels would hide all four.
  for (const char* p : kPanels) notice_util::SetActive(object(), p, std::string_view(p) == panel);
}

void Wnd_ResultItem::Trigger(const char* trigger) {
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger(trigger);
}

// Stops a running timer first, so a setter called again on the same window gives the new result
// its full kLifetime and leaves no second timer behind.
void Wnd_ResultItem::StartLifetime() {
  StopSequence("AZ_ShowResultItem");
  StartSequence(AZ_ShowResultItem(), "AZ_ShowResultItem");
}

void Wnd_ResultItem::AZ_SetResultItemInfo(int ItemID, int ItemGrade, int /*itemPoint*/, int ItemLevel,
                                          int PrevLevel, int itemExp) {
  // The level reached is the count reported: a rise from 4 to 5 reports 5, not 1.
  Store("ItemGrowth", 0, ItemLevel);
  const bool card = FillCard(ItemID, ItemGrade);
  notice_util::SetText(object(), "InvenItem/ItemLevel", "Lv." + std::to_string(ItemLevel));
  notice_util::SetText(object(), "Item_Detail/GrowUp/Before_Level", "Lv." + std::to_string(PrevLevel));
  notice_util::SetText(object(), "Item_Detail/GrowUp/After_Level", "Lv." + std::to_string(ItemLevel));
  float fill = 0;
  // The row is dereferenced only when FillCard returned true, which means the same lookup has just
  // found it.
  const ItemGradeInfo* gradeRow =
      card ? item_card::GradeRow(*screen_calls::ItemRow(ItemID), ItemGrade) : nullptr;
  // The check on levelupExp also guards the division. With 50 of 200 experience the bar stands at
  // 0.25.
  if (gradeRow && gradeRow->levelupExp > 0) {
    fill = static_cast<float>(itemExp) / static_cast<float>(gradeRow->levelupExp);
  } else {
    qv::Log::Warning("Wnd_ResultItem: no level-up experience for item " + std::to_string(ItemID) + " grade " +
                     std::to_string(ItemGrade) + "; the bar stays empty");
  }
  qv::Object* bar = object()->FindChild("Item_Detail/GrowUp/Growth");
  // Sets the bar without running the slider's change listeners.
  if (auto* slider = bar ? bar->GetComponent<qv::Slider>() : nullptr) slider->SetValueWithoutNotify(fill);
  ShowPanel("Item_Detail/GrowUp");
  Trigger("Result");
  StartLifetime();
  Redrawn();
}

void Wnd_ResultItem::AZ_SetPromotionItemInfo(int ItemID, int ItemGrade, int /*PrevPoint*/,
                                             int /*itemPoint*/) {
  // Reports the grade reached as the count, under the same condition for a fusion and a promotion.
  Store("ItemCombine", 0, ItemGrade);
  FillCard(ItemID, ItemGrade);
  notice_util::SetText(object(), "InvenItem/ItemLevel", "1");
  // The earlier grade is taken as one below the new one, not received: a result of grade 4 shows
  // grades 3 and 4.
  const int before = ItemGrade - 1;
  notice_util::SetText(object(), "Item_Detail/Fusion_Promotion/Before_Tier", Global::GetGradeName(before));
  notice_util::SetColor(object(), "Item_Detail/Fusion_Promotion/Before_Tier", Global::GetGradeColor(before));
  notice_util::SetText(object(), "Item_Detail/Fusion_Promotion/After_Tier", Global::GetGradeName(ItemGrade));
  notice_util::SetColor(object(), "Item_Detail/Fusion_Promotion/After_Tier",
                        Global::GetGradeColor(ItemGrade));
  ShowPanel("Item_Detail/Fusion_Promotion");
  Trigger("Result");
  StartLifetime();
  Redrawn();
}

// Unlike the level and grade results, this one reports the item id too, with the number of
// crystals made as the count.
void Wnd_ResultItem::AZ_SetResultTriniumInfo(int ItemID, int ItemGrade, int /*ItemLevel*/, int ItemCount) {
  Store("TriniumExtraction", ItemID, ItemCount);
  FillCard(ItemID, ItemGrade);
  notice_util::SetText(object(), "InvenItem/ItemLevel", "");
  notice_util::SetActive(object(), "InvenItem/ItemLevel", false);
  // Has to follow FillCard, which empties this text.
  notice_util::SetText(object(), "InvenItem/ItemEA", std::to_string(ItemCount));
  // Grade 1 crystals get the refined message, all other grades the promoted one.
  notice_util::SetText(object(), "Item_Detail/Trinium/Message",
                       Texts::Get(ItemGrade == 1 ? kTextRefined : kTextCrystalPromoted));
  ShowPanel("Item_Detail/Trinium");
  Trigger("Result");
  StartLifetime();
  Redrawn();
}

void Wnd_ResultItem::AZ_SetIntensionItemInfo(const std::string& keyId, int ItemID, int ItemGrade,
                                             int prevIntension, int curIntension, bool isSuccess) {
  // The empty condition replaces whatever an earlier setter stored, so confirming an enhancement
  // reports no growth, fusion or extraction.
  Store("", 0, 0);
  FillCard(ItemID, ItemGrade);
  notice_util::SetText(object(), "Title/Text", Texts::Get(isSuccess ? kTextEnhanced : kTextEnhanceFailed));
  if (curIntension == -1) notice_util::SetColor(object(), "InvenItem/ItemIcon", kDestroyedTint);
  // The level is not among the parameters, so it is looked up by key in the inventory. It stays
  // blank when the item is not there, as can happen after a destruction.
  std::string level;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory)
    if (item && item->keyId == keyId) level = "Lv." + std::to_string(item->Level);
  notice_util::SetText(object(), "InvenItem/ItemLevel", level);
  notice_util::SetText(object(), "InvenItem/ItemUpgrade", item_card::UpgradeText(curIntension));
  ShowPanel("Item_Detail/Intension");
  notice_util::SetActive(object(), "Item_Detail/Intension/Success", isSuccess);
  notice_util::SetActive(object(), "Item_Detail/Intension/Fail", !isSuccess);
  if (isSuccess) {
    Trigger("Result");
    notice_util::SetText(object(), "Item_Detail/Intension/Success/Before_Level", PlusSpaced(prevIntension));
    notice_util::SetText(object(), "Item_Detail/Intension/Success/After_Level", PlusSpaced(curIntension));
  } else {
    Trigger("Intension_Fail");
    for (const char* path : {"FX_LightGlow", "Title/Img_Title_Wing_L", "Title/Img_Title_Wing_R"})
      notice_util::SetActive(object(), path, false);
    // A failure has two forms. At -1 only the destroyed message shows; otherwise the two levels
    // do, so a drop from 7 to 6 reads "+ 7" and "+ 6".
    const bool destroyed = curIntension == -1;
    notice_util::SetActive(object(), "Item_Detail/Intension/Fail/Fail_Text", destroyed);
    notice_util::SetActive(object(), "Item_Detail/Intension/Fail/Drop_Value", !destroyed);
    if (destroyed) {
      notice_util::SetText(object(), "Item_Detail/Intension/Fail/Fail_Text", Texts::Get(kTextDestroyed));
    } else {
      notice_util::SetText(object(), "Item_Detail/Intension/Fail/Drop_Value/Before_Level",
                           PlusSpaced(prevIntension));
      notice_util::SetText(object(), "Item_Detail/Intension/Fail/Drop_Value/After_Level",
                           PlusSpaced(curIntension));
    }
  }
  // An enhancement result stays until confirmed.
  StopSequence("AZ_ShowResultItem");
  Redrawn();
}

void Wnd_ResultItem::ReportQuest() {
  if (m_Reported) return;
  // Set before the call, so a report that leads back here cannot count twice.
  m_Reported = true;
  screen_calls::QuestCheck(m_QuestProgressCondition, m_ItmeID, 0, m_ItmeCount);
}

void Wnd_ResultItem::AZ_OnClick_Confirm() {
  // A press while the window is already closing is ignored.
  if (closing()) return;
  // The confirm ends the lifetime: the work is reported once.
  StopSequence("AZ_ShowResultItem");
  ReportQuest();
  Close();
}

// Destroys the window directly when the time is up, where the confirm goes through Close.
qv::Sequence<> Wnd_ResultItem::AZ_ShowResultItem() {
  co_await qv::Seconds(kLifetime);
  ReportQuest();
  qv::Object::Destroy(object());
}
