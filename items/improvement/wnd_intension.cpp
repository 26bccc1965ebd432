/*
 * Shows what the next enhancement of the chosen item costs and risks, and sends the attempt. The
 * card, prices and risk are drawn by AZ_SetItemInfo from two table rows, one for the item's grade
 * and one for its present enhancement; the chance and gauge are drawn by SetSolutionGauge, which
 * also runs alone when the solution amount changes. Attempt sets m_Paying once a request has gone,
 * and EndPaying or the WaitForReply timer clears it. AZ_SetResultInfo has to store the outcome
 * before AZ_OnIntensionComplete hands it to the result pop-up.
 */
#include "items/improvement/wnd_intension.h"

#include <algorithm>
#include <cmath>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/item_card.h"
#include "items/improvement/wnd_result_item.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "world/quest/quest_system.h"

namespace {

constexpr const char* kCard = "Intention/Item/";
constexpr const char* kChance = "Intention/Success_Chance/Value";
constexpr const char* kGauge = "Intention/Solution_Gauge/Gauge";
constexpr const char* kGaugeValue = "Intention/Solution_Gauge/Intention_Solution_Value";
constexpr const char* kMarker = "Intention/Solution_Gauge/Gauge_Cover";
constexpr const char* kRiskText = "Intention/Description";
constexpr const char* kProtectLabel = "Intention/Protect/Item_Name";
constexpr const char* kProtectIcon = "Intention/Protect/Item_Icon";
constexpr const char* kTriniumPrice = "Intention/Icon_Trinium/Trinium_Count";
constexpr const char* kAttempt = "Intention/Btn_Intension";
constexpr const char* kAttemptPrice = "Intention/Btn_Intension/Array/Price";
constexpr const char* kLucky = "Intention/Btn_Lucky";
constexpr const char* kLuckyPrice = "Intention/Btn_Lucky/Array/Price";
constexpr const char* kSolution = "Intention/Btn_Solution_Count";

// Ids for Texts::Get, so the wording lives in the text table.
constexpr int kTextDowngradeLabel = 80539;
constexpr int kTextCrashLabel = 80540;
constexpr int kTextLevelsLost = 80541;
constexpr int kTextOtherRisk = 80542;
constexpr int kCrashLimit = -50;
constexpr qv::Vec2 kPlace{584, 38};

void SetInteractable(qv::Object* root, std::string_view path, bool on) {
  qv::Object* o = root->FindChild(path);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

// A price of the table times the grade's ratio, in single precision as the game takes it, rounded
// half to even; "N0".
std::string Price(int base, float ratio) {
  // With base 1000 and ratio 150 this gives 1500. Halves go to the even neighbour: base 5 at ratio
  // 50 is 2.5 and shows 2, base 7 at ratio 50 is 3.5 and shows 4. A result that is not finite
  // shows 0.
  const float p = static_cast<float>(base) * ratio * 0.01f;
  const double rounded = std::isfinite(p) ? std::nearbyint(static_cast<double>(p)) : 0.0;
  return qv::Format("{0:N0}", rounded);
}

}  // namespace

// AZ_SetProtectItem is entered twice, once with a record and once without an argument, so one name
// both sets and clears the protection. AZ_SetResultInfo lists its argument names, which must keep
// the order of the method's parameters.
void Wnd_Intension::Methods(qv::MethodTable<Wnd_Intension>& m) {
  m.Add<&Wnd_Intension::AZ_SetResultInfo>(
      "AZ_SetResultInfo", {"keyId", "ItemID", "ItemGrade", "prevIntension", "curIntension", "isSuccess"});
  m.Add<&Wnd_Intension::AZ_SetProtectRecord>("AZ_SetProtectItem");
  m.Add<&Wnd_Intension::AZ_ClearProtectItem>("AZ_SetProtectItem");
  m.Add<&Wnd_Intension::AZ_OnSolutionChange>("AZ_OnSolutionChange");
  m.Add<&Wnd_Intension::AZ_OnRemoveItem>("AZ_OnRemoveItem");
  m.Add<&Wnd_Intension::AZ_OnUpdateItem>("AZ_OnUpdateItem");
  m.Add<&Wnd_Intension::AZ_OnItemRemoved>("AZ_OnItemRemoved");
  m.Add<&Wnd_Intension::AZ_OnClickIntension>("AZ_OnClickIntension");
  m.Add<&Wnd_Intension::AZ_OnClickLuckyIntension>("AZ_OnClickLuckyIntension");
  m.Add<&Wnd_Intension::AZ_OnClickSolution>("AZ_OnClickSolution");
  m.Add<&Wnd_Intension::AZ_OnIntensionComplete>("AZ_OnIntensionComplete");
  m.Add<&Wnd_Intension::AZ_UnlockAttempt>("AZ_UnlockAttempt");
  m.Add<&Wnd_Intension::AZ_OnClick_Close>("AZ_OnClickClose");
  m.Add<&Wnd_Intension::AZ_FocusForItemIntension>("AZ_FocusForItemIntension");
}

// Every item type other than "Weapon" uses the armour column.
int Wnd_Intension::RiskOf(const ItemIntensionInfo& step, const ItemInfo& row) {
  return row.itemType == "Weapon" ? step.weaponRisk : step.armorRisk;
}

// The row is keyed by the level the item has now, not the one it is heading for: an item at +3
// reads row 3 for its attempt at +4.
const ItemIntensionInfo* Wnd_Intension::StepOf(const MyItemInfo& item) {
  const Table_ItemIntension* steps = TableInfo::ItemIntension();
  return steps ? steps->Item(item.Intension) : nullptr;
}

void Wnd_Intension::Started() {
  notice_util::SetAnchoredPosition(object(), kPlace);
  object()->SetLocalScale({1, 1, 1});
  notice_util::SetActive(object(), kProtectIcon, false);
  m_SolutionGauge = static_cast<float>(PlayerInfo::IntensionSolution) * 0.01f;
  // Draws nothing while no item is set; AZ_SetItemInfo then draws the gauge from the value stored
  // just above.
  SetSolutionGauge();
  if (qv::Object* tab = qv::screen::InGame("Wnd_Inventory/Btn_Tab_Consumable"))
    if (auto* toggle = tab->GetComponent<qv::Toggle>()) toggle->SetIsOn(true);
  if (Quest_System* quests = Quest_System::Find()) quests->AZ_ShowFxFocusInDetail("OpenItemIntension");
}

void Wnd_Intension::Destroyed() {
  screen_calls::DestroyInCanvas("UIBlocker");
  const ItemInfo* row = m_MyItemInfo ? screen_calls::ItemRow(m_MyItemInfo->ID) : nullptr;
  // Sends the inventory back to the tab of the shown item's type, since Started switched it to
  // consumables. Without an item or its row it goes to "Weapon".
  screen_calls::CallWithText("Wnd_Inventory", "AZ_SetTapInfo", row ? row->itemType : "Weapon");
  screen_calls::RedrawEquipment();
  // The parent may be going away together with this window, so it is messaged only while it still
  // stands.
  if (qv::Object* parent = object()->parent(); parent && !parent->destroyed())
    parent->BroadcastMessage("UncheckItem", std::string());
}

void Wnd_Intension::AZ_SetItemInfo(MyItemInfoPtr item) {
  m_MyItemInfo = std::move(item);
  qv::Object* self = object();
  const ItemInfo* row = m_MyItemInfo ? screen_calls::ItemRow(m_MyItemInfo->ID) : nullptr;
  if (!row) {
    if (m_MyItemInfo) qv::Log::Warning("Wnd_Intension: no item row " + std::to_string(m_MyItemInfo->ID));
    // An item without a table row is dropped and treated as none, which makes SetButtons lock both
    // attempt buttons.
    m_MyItemInfo = nullptr;
    item_card::Clear(self, kCard);
    for (const char* price : {kTriniumPrice, kAttemptPrice, kLuckyPrice})
      notice_util::SetText(self, price, "0");
    SetButtons();
    Redrawn();
    return;
  }
  const MyItemInfo& shown = *m_MyItemInfo;
  item_card::Fill(self, kCard, *row, shown.Grade, true);
  item_card::SetLevel(self, kCard, shown.Level);
  notice_util::SetText(self, std::string(kCard) + "ItemUpgrade",
                       shown.Intension != 0 ? "+" + std::to_string(shown.Intension) : "");
  const ItemGradeInfo* grade = item_card::GradeRow(*row, shown.Grade);
  const ItemIntensionInfo* step = StepOf(shown);
  // The prices need both rows, so when either is missing all three read 0 together. The item stays
  // chosen and its card stays drawn.
  if (!grade || !step) {
    qv::Log::Warning("Wnd_Intension: no " + std::string(!step ? "enhancement row " : "grade row for ") +
                     std::to_string(!step ? shown.Intension : shown.Grade) + " of item " +
                     std::to_string(shown.ID) + "; prices and chance read 0");
    for (const char* price : {kTriniumPrice, kAttemptPrice, kLuckyPrice})
      notice_util::SetText(self, price, "0");
    notice_util::SetText(self, kRiskText, "");
    notice_util::SetText(self, kProtectLabel, Texts::Get(kTextCrashLabel));
  } else {
    notice_util::SetText(self, kTriniumPrice, Price(step->trinium, grade->intensionRatio));
    notice_util::SetText(self, kAttemptPrice, Price(step->gold, grade->intensionRatio));
    notice_util::SetText(self, kLuckyPrice, Price(step->luckyGold, grade->intensionRatio));
    const int risk = RiskOf(*step, *row);
    std::string riskText;
    // Only -1 and -2 mean levels lost, and the sign is turned for the text: -2 is written as 2.
    // Zero leaves the text empty, and any other value takes the general risk text.
    if (risk == -1 || risk == -2) {
      riskText = qv::Format(Texts::Get(kTextLevelsLost), {-risk});
    } else if (risk != 0) {
      riskText = Texts::Get(kTextOtherRisk);
    }
    notice_util::SetText(self, kRiskText, riskText);
    notice_util::SetText(self, kProtectLabel,
                         Texts::Get(risk >= kCrashLimit ? kTextCrashLabel : kTextDowngradeLabel));
  }
  SetButtons();
  SetSolutionGauge();
  Redrawn();
}

// Chance and gauge both come from m_SolutionGauge, so that member has to be refreshed from
// PlayerInfo before the call.
void Wnd_Intension::SetSolutionGauge() {
  if (!m_MyItemInfo) return;
  qv::Object* self = object();
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  const ItemIntensionInfo* step = StepOf(*m_MyItemInfo);
  if (row && step && item_card::GradeRow(*row, m_MyItemInfo->Grade)) {
    const bool weapon = row->itemType == "Weapon";
    const int rate = weapon ? step->weaponRate : step->armorRate;
    const int subPoint = weapon ? step->weaponSubPoint : step->armorSubPoint;
    // The solution adds a share of subPoint to the base rate. With rate 40, subPoint 20 and 50
    // solution, the gauge is 0.5 and the chance 40 + 20 * 0.5 = 50, shown as "50%".
    const float chance = static_cast<float>(rate) + static_cast<float>(subPoint) * m_SolutionGauge;
    notice_util::SetText(
        self, kChance,
        qv::Format("{0}%", std::isfinite(chance) ? std::nearbyint(static_cast<double>(chance)) : 0.0));
  } else {
    notice_util::SetText(self, kChance, "0");
  }
  // Held to 0..1: outside it the chord below has no width.
  const float g = std::isfinite(m_SolutionGauge) ? std::clamp(m_SolutionGauge, 0.0f, 1.0f) : 0.0f;
  qv::Object* gauge = self->FindChild(kGauge);
  if (auto* image = gauge ? gauge->GetComponent<qv::Image>() : nullptr) image->SetFillAmount(g);
  notice_util::SetText(self, kGaugeValue, qv::Format("{0:N0}", PlayerInfo::IntensionSolution));
  if (qv::Object* marker = self->FindChild(kMarker)) {
    // The marker's place is measured from the middle of the gauge: 0.5 puts it at 0, 0.75 at 0.25
    // * 368 = 92, and a full gauge at 184.
    notice_util::SetAnchoredPosition(marker, {0, (g - 0.5f) * kMarkerTravel});
    // Scales the marker to the width of a circle at that height: 1 at the middle, about 0.87 at
    // 0.75 and about 0 at either end. acos takes only -1..1, which the clamp of g guarantees.
    const float w = std::sin(std::acos((g - 0.5f) * 2));
    marker->SetLocalScale({w, w, 1});
  }
}

// The one place that decides whether an attempt can be pressed. Call it after each change of
// m_MyItemInfo or m_Paying, or the buttons show the earlier state.
void Wnd_Intension::SetButtons() {
  const bool usable = m_MyItemInfo && !m_Paying;
  SetInteractable(object(), kAttempt, usable);
  SetInteractable(object(), kLucky, usable);
}

void Wnd_Intension::AZ_SetSolutionItem(MyItemInfoPtr item) {
  m_SolutionItemInfo = std::move(item);
  SetInteractable(object(), kSolution, m_SolutionItemInfo != nullptr);
}

void Wnd_Intension::AZ_SetProtectItem(MyItemInfoPtr item) {
  m_ProtectItemInfo = std::move(item);
  const ItemInfo* row = m_ProtectItemInfo ? screen_calls::ItemRow(m_ProtectItemInfo->ID) : nullptr;
  notice_util::SetActive(object(), kProtectIcon, m_ProtectItemInfo != nullptr);
  if (row) notice_util::SetPicture(object(), kProtectIcon, "Icon/Item/" + row->icon + ".png");
  if (auto* animator = object()->GetComponent<qv::Animator>())
    animator->SetBool("Ample", m_ProtectItemInfo != nullptr);
}

// A record without an item pointer clears the protection.
void Wnd_Intension::AZ_SetProtectRecord(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  AZ_SetProtectItem(p ? *p : nullptr);
}

void Wnd_Intension::AZ_OnClickIntension() {
  // AZ_FocusForItemIntension lays the blocker around this button, so pressing it takes the blocker
  // away. The lucky button is not the one it points at.
  screen_calls::DestroyInCanvas("UIBlocker");
  Attempt(false);
}

void Wnd_Intension::AZ_OnClickLuckyIntension() {
  Attempt(true);
}

void Wnd_Intension::Attempt(bool lucky) {
  // Repeats the test behind SetButtons, so a call that does not come through an enabled button
  // cannot start a second request either.
  if (!m_MyItemInfo || m_Paying) return;
  std::optional<std::string_view> protect;
  // The view points into the protection item's own key, which m_ProtectItemInfo keeps alive during
  // the request call.
  if (m_ProtectItemInfo) protect = m_ProtectItemInfo->keyId;
  // An attempt that cannot go locks nothing and waits for nothing.
  if (!ClientSocket::GetInstance()->ReqItemIntension(m_MyItemInfo->keyId, protect, lucky)) return;
  m_Paying = true;
  SetButtons();
  StartSequence(WaitForReply(), "WaitForReply");
}

// Frees the buttons when neither a reply nor the effect's end came in time. It clears m_Paying
// itself because EndPaying would stop this very sequence.
qv::Sequence<> Wnd_Intension::WaitForReply() {
  co_await qv::Seconds(kReplyWait);
  m_Paying = false;
  SetButtons();
}

void Wnd_Intension::EndPaying() {
  if (!m_Paying) return;
  // A timer left running would unlock a later attempt too early: with a reply after 3 seconds and
  // a new attempt at 5, the old timer would end at 10, only half way through the new wait.
  StopSequence("WaitForReply");
  m_Paying = false;
  SetButtons();
}

void Wnd_Intension::AZ_UnlockAttempt() {
  EndPaying();
}

void Wnd_Intension::AZ_OnClickSolution() {
  // Checked here as well because AZ_SetResultInfo forgets the solution item without touching its
  // button.
  if (!m_SolutionItemInfo) return;
  ClientSocket::GetInstance()->ReqItemUse(m_SolutionItemInfo->keyId);
}

void Wnd_Intension::AZ_OnSolutionChange() {
  m_SolutionGauge = static_cast<float>(PlayerInfo::IntensionSolution) * 0.01f;
  SetSolutionGauge();
  Redrawn();
}

// Only stores the outcome and hides the protection icon. The attempt buttons stay locked and the
// "Ample" flag stays as it was until AZ_OnIntensionComplete.
void Wnd_Intension::AZ_SetResultInfo(const std::string& keyId, int ItemID, int ItemGrade, int prevIntension,
                                     int curIntension, bool isSuccess) {
  m_Result = {keyId, ItemID, ItemGrade, prevIntension, curIntension, isSuccess};
  notice_util::SetActive(object(), kProtectIcon, false);
  m_SolutionItemInfo = nullptr;
  m_ProtectItemInfo = nullptr;
}

void Wnd_Intension::AZ_OnIntensionComplete() {
  AZ_SetProtectItem(nullptr);
  // Comes before the canvas check, so the buttons are freed even when no pop-up can be opened.
  EndPaying();
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  auto* result = qv::screen::Open<Wnd_ResultItem>(qv::screen::Source::Wnd(Wnd_ResultItem::kTemplate), canvas,
                                                  Wnd_ResultItem::kTemplate);
  if (result)
    result->AZ_SetIntensionItemInfo(m_Result.keyId, m_Result.ItemID, m_Result.ItemGrade,
                                    m_Result.prevIntension, m_Result.curIntension, m_Result.isSuccess);
}

void Wnd_Intension::AZ_OnClick_Close() {
  if (const Quest_System* quests = Quest_System::Find(); quests && quests->m_QuestID[0] == kTutorialQuest)
    return;
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Intension::AZ_FocusForItemIntension() {
  // Waits out the frame before the button is looked up, so its position is read after this frame's
  // changes.
  co_await qv::EndOfFrame{};
  qv::Object* button = object()->FindChild(kAttempt);
  if (!button) co_return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(button->position(), kFocusHole);
}

void Wnd_Intension::AZ_OnRemoveItem(const std::string& keyId) {
  if (m_MyItemInfo && m_MyItemInfo->keyId == keyId) AZ_SetItemInfo(nullptr);
}

void Wnd_Intension::AZ_OnUpdateItem(const std::string& keyId) {
  // Redraws from the pointer the window already holds, so it shows changes made to that same
  // object.
  if (m_MyItemInfo && m_MyItemInfo->keyId == keyId) AZ_SetItemInfo(m_MyItemInfo);
}
