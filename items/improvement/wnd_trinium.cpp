/*
 * Two pages share one slider, one count label and one gold label: refining trinium and promoting a
 * crystal stack. The active page, read through CrystalTab, decides which amount the buttons and
 * the slider act on. Plus and minus change the amount and move the slider with notification, while
 * the drag handler turns the slider's value back into an amount and redraws. The extraction button
 * checks the amount and the gold, then Confirm locks the controls and sets Global::IsEffectShow. A
 * refusal in the popup or the event handlers that send the request release both again.
 */
#include "items/improvement/wnd_trinium.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_confirm.h"
#include "world/quest/quest_system.h"

namespace {

constexpr const char* kRefining = "Trinium_Extraction";
constexpr const char* kPromoting = "Crystal_Extraction";
constexpr const char* kSlider = "Scroll/Slider";
constexpr int kTextNoHigher = 72122;
constexpr int kTextNoGold = 72123;
constexpr int kTextFewCrystals = 72124;
constexpr int kTextFewTrinium = 72125;
constexpr qv::Vec2 kFocusHole{330, 150};

// Half to the even neighbour, as the slider's amounts round.
int RoundHalfEven(double v) {
  // std::nearbyint follows the current rounding mode, which by default takes a half to the even
  // side: 2.5 gives 2 and 3.5 gives 4.
  return static_cast<int>(std::nearbyint(v));
}

// v of the slider over `whole`, rounded, then down to a multiple of `step`; 0 for nothing to divide.
int FromSlider(float v, int whole, int step) {
  // This guard covers an empty stack and an empty purse alike.
  if (whole <= 0) return 0;
  // Rounding must come before the integer division. 700 of 1000 is stored as a float just under
  // 0.7, so the product is about 699.99999; cut off, it would fall to 600, but rounded it is 700
  // and stays 700. A value between steps goes down: 0.5 of 13 crystals is 6.5, rounds to 6 and
  // becomes 5.
  return RoundHalfEven(static_cast<double>(v) * whole) / step * step;
}

// amount over whole for the slider; 0 when there is nothing to divide by.
float Share(int amount, int whole) {
  // Both sides are made float first, since an integer division would give 0 for any part smaller
  // than the whole.
  return whole > 0 ? static_cast<float>(amount) / static_cast<float>(whole) : 0.0f;
}

// Crystal ids lie 10 apart per grade above the base id, so base + 10 is grade 1 and base + 30 is
// grade 3. NextCrystal and the result slot rely on the same spacing.
int GradeOf(int crystalId) {
  return (crystalId - Global::triniumBaseId) / 10;
}

}  // namespace

void Wnd_Trinium::Methods(qv::MethodTable<Wnd_Trinium>& m) {
  m.Add<&Wnd_Trinium::AZ_SetGemstoneTriniumInfo>("AZ_SetGemstoneTriniumInfo");
  // This name is bound twice, once for a call that carries a record and once for a call without
  // arguments, which clears the choice. The two tab names below are paired the same way: one
  // handler takes the toggle's state, the other takes nothing.
  m.Add<&Wnd_Trinium::AZ_SetCrystalRecord>("AZ_SetCrystalTriniumInfo");
  m.Add<&Wnd_Trinium::AZ_ClearCrystal>("AZ_SetCrystalTriniumInfo");
  m.Add<&Wnd_Trinium::OnGemstoneToggle>("AZ_OnClick_TabGemstoneRefine");
  m.Add<&Wnd_Trinium::AZ_OnClick_TabGemstoneRefine>("AZ_OnClick_TabGemstoneRefine");
  m.Add<&Wnd_Trinium::OnCrystalToggle>("AZ_OnClick_TabCrystaleRefine");
  m.Add<&Wnd_Trinium::AZ_OnClick_TabCrystaleRefine>("AZ_OnClick_TabCrystaleRefine");
  m.Add<&Wnd_Trinium::AZ_OnClick_TriniumPlus>("AZ_OnClick_TriniumPlus");
  m.Add<&Wnd_Trinium::AZ_OnClick_TriniumMinus>("AZ_OnClick_TriniumMinus");
  m.Add<&Wnd_Trinium::AZ_OnDrag_TriniumChangeValue>("AZ_OnDrag_TriniumChangeValue");
  m.Add<&Wnd_Trinium::AZ_OnClick_ExtractionTrinium>("AZ_OnClick_ExtractionTrinium");
  m.Add<&Wnd_Trinium::AZ_OnExtractionEvent>("AZ_OnExtractionEvent");
  m.Add<&Wnd_Trinium::AZ_OnCrystalEvent>("AZ_OnCrystalEvent");
  m.Add<&Wnd_Trinium::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Trinium::AZ_FocusForTriniumExtraction>("AZ_FocusForTriniumExtraction");
}

// A result above 0 also serves as the flag that the tutorial holds the amount: plus and minus then
// do nothing and a drag is overruled. A quest row with a progresscount of 3 gives 300 trinium. A
// missing quest system, table or row gives 0, which leaves the player free to choose.
int Wnd_Trinium::TutorialAmount() {
  const Quest_System* quests = Quest_System::Find();
  if (!quests || quests->AZ_GetIsQuestCondition("TriniumExtraction", 1) <= 0) return 0;
  const Table_Quest* table = TableInfo::Quest();
  const QuestInfo* quest = table ? table->Item(kTutorialQuest) : nullptr;
  return quest ? quest->progresscount * kRefineRatio : 0;
}

// The page's active state is the only record of the current tab, so no separate field has to be
// kept in step with it. A missing page counts as the refining tab.
bool Wnd_Trinium::CrystalTab() const {
  const qv::Object* page = object()->FindChild(kPromoting);
  return page && page->activeSelf();
}

void Wnd_Trinium::Started() {
  notice_util::SetAnchoredPosition(object(), {585, 37});
  object()->SetLocalScale({1, 1, 1});
  // The pages are switched directly and not through AZ_OnClick_TabGemstoneRefine, which would
  // replace the starting amount set below with its own.
  notice_util::SetActive(object(), kRefining, true);
  notice_util::SetActive(object(), kPromoting, false);
  const int tutorial = TutorialAmount();
  m_GemstoneTriniumAmount = tutorial > 0                                  ? tutorial
                            : PlayerInfo::TriniumAmount() >= kRefineRatio ? kRefineRatio
                                                                          : 0;
  AZ_SetGemstoneTriniumInfo();
}

void Wnd_Trinium::Destroyed() {
  // This stands here and not in the close handler, so it also runs when something else destroys
  // the window.
  growth_kit::BackToMenuGrid(false);
}

// With notify the slider's listeners run, and plus and minus depend on that because they do not
// redraw by themselves. The drawing methods pass false, since a notification from there could lead
// back into the drag handler that called them.
void Wnd_Trinium::SetSlider(float value, bool notify) {
  qv::Object* o = object()->FindChild(kSlider);
  auto* slider = o ? o->GetComponent<qv::Slider>() : nullptr;
  if (!slider) return;
  if (notify) {
    slider->SetValue(value);
  } else {
    slider->SetValueWithoutNotify(value);
  }
}

float Wnd_Trinium::SliderValue() const {
  const qv::Object* o = object()->FindChild(kSlider);
  const auto* slider = o ? o->GetComponent<qv::Slider>() : nullptr;
  return slider ? slider->value() : 0.0f;
}

// Locks or frees everything that could change the amount between the question and the request, so
// that the amount sent is the one the player agreed to.
void Wnd_Trinium::SetControls(bool on) {
  for (const char* path : {"Btn_Extraction", "Btn_Trinium_Plus", "Btn_Trinium_Minus"})
    if (qv::Object* o = object()->FindChild(path))
      if (auto* b = o->GetComponent<qv::Button>()) b->SetInteractable(on);
  if (qv::Object* o = object()->FindChild(kSlider))
    if (auto* s = o->GetComponent<qv::Slider>()) s->SetInteractable(on);
}

// The row one grade up sits at id + 10. The type test matters because that id may exist and belong
// to another kind of item. The test for 0 keeps an empty choice from being read as item 10.
const ItemInfo* Wnd_Trinium::NextCrystal() const {
  const ItemInfo* next = growth_kit::Row(m_TriniumCrystalItemID + 10);
  return m_TriniumCrystalItemID != 0 && next && next->itemType == "Trinium" ? next : nullptr;
}

// Draws from m_GemstoneTriniumAmount alone, so callers set that first. With 300 chosen n is 3, the
// count reads 300 after the slash and the price is 6000 gold.
void Wnd_Trinium::AZ_SetGemstoneTriniumInfo() {
  qv::Object* self = object();
  const int owned = PlayerInfo::TriniumAmount();
  const int n = m_GemstoneTriniumAmount / kRefineRatio;
  const std::string page = kRefining;
  notice_util::SetText(self, page + "/Item_Trinium/Count", qv::Format("{0}/{1}", {owned, n * kRefineRatio}));
  // The colour is judged against one step of 100, so it tells whether any refining is possible and
  // not whether the chosen amount is covered.
  notice_util::SetColor(self, page + "/Item_Trinium/Count", growth_kit::PriceColour(kRefineRatio, owned));
  // Widened before the multiplication, so a large amount times 20 cannot overflow an int. The
  // price follows the raw amount and not n.
  const std::int64_t gold = static_cast<std::int64_t>(m_GemstoneTriniumAmount) * kRefineGold;
  notice_util::SetText(self, "Icon_Gold/Gold_Count", growth_kit::N0(gold));
  notice_util::SetColor(self, "Icon_Gold/Gold_Count",
                        growth_kit::PriceColour(gold, PlayerInfo::GoldAmount()));
  const std::string result = page + "/TriniumItem_Result/";
  notice_util::SetActive(self, result + "InvenItem_Result_Empty", n == 0);
  notice_util::SetActive(self, result + "InvenItem_Result", n > 0);
  if (n > 0) {
    const ItemInfo* crystal = growth_kit::Row(Global::triniumBaseId + 10);
    notice_util::SetText(self, result + "InvenItem_Result/ItemName", crystal ? Texts::Of(crystal->name) : "");
    notice_util::SetText(self, result + "InvenItem_Result/ItemGrade", Global::GetGradeName(1));
    notice_util::SetText(self, result + "InvenItem_Result/ItemEA", std::to_string(n));
    // Puts the handle on the stepped amount. With 250 owned, a drag to 0.5 gives 125, which steps
    // down to 100, and the handle settles at 0.4.
    SetSlider(Share(m_GemstoneTriniumAmount, owned), false);
  } else {
    SetSlider(0, false);
  }
  notice_util::SetText(self, "Trinium_Count_Frame/Trinium_Count", std::to_string(n));
  Redrawn();
}

void Wnd_Trinium::AZ_SetCrystalRecord(qv::RecordPtr stack) {
  // A record that holds no item pointer is treated as no stack and clears the choice.
  const MyItemInfoPtr* p = stack.As<MyItemInfoPtr>();
  AZ_SetCrystalTriniumInfo(p ? *p : nullptr);
}

void Wnd_Trinium::AZ_SetCrystalTriniumInfo(MyItemInfoPtr stack) {
  qv::Object* self = object();
  if (!stack) {
    // The stack is used up: nothing of it stays chosen.
    m_TriniumCrystalInfo = nullptr;
    // Setting the toggle may already switch the page through OnGemstoneToggle. The CrystalTab test
    // after it calls the tab only if that has not happened, so the page is not reset twice.
    if (qv::Object* o = self->FindChild("Btn_Trinium_Extraction"))
      if (auto* t = o->GetComponent<qv::Toggle>()) t->SetIsOn(true);
    if (CrystalTab()) AZ_OnClick_TabGemstoneRefine();
    return;
  }
  // The tab has to be shown before the stack is stored and drawn: AZ_OnClick_TabCrystaleRefine
  // sets the amount to 0 and empties the source slot, which would wipe a choice made earlier. As
  // above, the direct call only steps in when the toggle did not switch the page.
  if (!CrystalTab()) {
    if (qv::Object* o = self->FindChild("Btn_Crystal_Extraction"))
      if (auto* t = o->GetComponent<qv::Toggle>()) t->SetIsOn(true);
    if (!CrystalTab()) AZ_OnClick_TabCrystaleRefine();
  }
  m_TriniumCrystalInfo = std::move(stack);
  const MyItemInfo& chosen = *m_TriniumCrystalInfo;
  m_TriniumCrystalItemID = chosen.ID;
  // Starts at a single promotion if the stack can pay for one, else at 0, which
  // AZ_SetCrystalExtractionInfo draws as too few.
  m_CrystalTriniumAmount = chosen.Count >= kPromoteRatio ? kPromoteRatio : 0;
  SetSlider(Share(m_CrystalTriniumAmount, chosen.Count), false);
  const std::string source = std::string(kPromoting) + "/TriniumItem/";
  notice_util::SetActive(self, source + "InvenItem_Result_Empty", false);
  notice_util::SetActive(self, source + "InvenItem_Result", true);
  const ItemInfo* row = growth_kit::Row(chosen.ID);
  const int grade = GradeOf(chosen.ID);
  notice_util::SetPicture(self, source + "InvenItem_Result/ItemIcon",
                          "Icon/Item/" + (row ? row->icon : "") + ".png");
  notice_util::SetText(self, source + "InvenItem_Result/ItemName", row ? Texts::Of(row->name) : "");
  notice_util::SetText(self, source + "InvenItem_Result/ItemGrade", Global::GetGradeName(grade));
  for (const char* part : {"ItemName", "ItemGrade", "ItemTier"})
    notice_util::SetColor(self, source + "InvenItem_Result/" + part, Global::GetGradeColor(grade));
  AZ_SetCrystalExtractionInfo();
}

// Draws one of three states: nothing to promote, no higher grade, or a result with its price. The
// source slot's icon and name are left to AZ_SetCrystalTriniumInfo, since they change with the
// stack and not with the amount. With 15 chosen from a stack of 17, n is 3 and the label reads
// 17/15.
void Wnd_Trinium::AZ_SetCrystalExtractionInfo() {
  qv::Object* self = object();
  const int n = m_CrystalTriniumAmount / kPromoteRatio;
  const int count = m_TriniumCrystalInfo ? m_TriniumCrystalInfo->Count : 0;
  const std::string source = std::string(kPromoting) + "/TriniumItem/InvenItem_Result/ItemEA";
  const std::string result = std::string(kPromoting) + "/TriniumItem_Result/";
  const ItemInfo* next = NextCrystal();
  if (n == 0) {
    notice_util::SetText(self, "Icon_Gold/Gold_Count", "0");
    notice_util::SetColor(self, "Icon_Gold/Gold_Count", growth_kit::kPrice);
    notice_util::SetActive(self, result + "InvenItem_Result_Empty", true);
    notice_util::SetActive(self, result + "InvenItem_Result", false);
    SetSlider(0, false);
    notice_util::SetText(self, source, qv::Format("{0}/5", {count}));
    notice_util::SetColor(self, source, growth_kit::kShort);
  } else if (!next) {
    notice_util::SetText(self, "Icon_Gold/Gold_Count", "0");
    SetSlider(0, false);
    notice_util::SetText(self, source, "0/5");
  } else {
    const std::int64_t gold = static_cast<std::int64_t>(n) * next->price;
    notice_util::SetText(self, "Icon_Gold/Gold_Count", growth_kit::N0(gold));
    notice_util::SetColor(self, "Icon_Gold/Gold_Count",
                          growth_kit::PriceColour(gold, PlayerInfo::GoldAmount()));
    notice_util::SetActive(self, result + "InvenItem_Result_Empty", false);
    notice_util::SetActive(self, result + "InvenItem_Result", true);
    // One above the chosen stack's grade, which matches the id + 10 that NextCrystal looked up.
    const int grade = GradeOf(m_TriniumCrystalItemID) + 1;
    notice_util::SetPicture(self, result + "InvenItem_Result/ItemIcon", "Icon/Item/" + next->icon + ".png");
    notice_util::SetText(self, result + "InvenItem_Result/ItemName", Texts::Of(next->name));
    notice_util::SetText(self, result + "InvenItem_Result/ItemGrade", Global::GetGradeName(grade));
    for (const char* part : {"ItemName", "ItemGrade", "ItemTier"})
      notice_util::SetColor(self, result + "InvenItem_Result/" + part, Global::GetGradeColor(grade));
    notice_util::SetText(self, result + "InvenItem_Result/ItemEA", std::to_string(n));
    notice_util::SetText(self, source, qv::Format("{0}/{1}", {count, n * kPromoteRatio}));
    notice_util::SetColor(self, source, growth_kit::kPrice);
  }
  notice_util::SetText(self, "Trinium_Count_Frame/Trinium_Count", std::to_string(n));
  Redrawn();
}

void Wnd_Trinium::OnGemstoneToggle(bool isOn) {
  if (isOn) AZ_OnClick_TabGemstoneRefine();
}

void Wnd_Trinium::OnCrystalToggle(bool isOn) {
  if (isOn) AZ_OnClick_TabCrystaleRefine();
}

void Wnd_Trinium::AZ_OnClick_TabGemstoneRefine() {
  notice_util::SetActive(object(), kRefining, true);
  notice_util::SetActive(object(), kPromoting, false);
  // With no id NextCrystal returns nullptr, so no higher grade can be offered until a stack is
  // chosen again.
  m_TriniumCrystalItemID = 0;
  // A fixed 10, not a hundred, as the game has it: the first move of the slider or a button sets
  // a multiple of 100 again.
  m_GemstoneTriniumAmount = PlayerInfo::TriniumAmount() > 9 ? 10 : 0;
  SetSlider(0, false);
  AZ_SetGemstoneTriniumInfo();
}

// Leaves the page with an empty source slot and an amount of 0. Code that wants a stack shown must
// set it after this call, as AZ_SetCrystalTriniumInfo does.
void Wnd_Trinium::AZ_OnClick_TabCrystaleRefine() {
  notice_util::SetActive(object(), kRefining, false);
  notice_util::SetActive(object(), kPromoting, true);
  const std::string source = std::string(kPromoting) + "/TriniumItem/";
  notice_util::SetActive(object(), source + "InvenItem_Result_Empty", true);
  notice_util::SetActive(object(), source + "InvenItem_Result", false);
  m_CrystalTriniumAmount = 0;
  SetSlider(0, false);
  AZ_SetCrystalExtractionInfo();
}

void Wnd_Trinium::AZ_OnClick_TriniumPlus() {
  if (TutorialAmount() > 0) return;
  if (CrystalTab()) {
    const int count = m_TriniumCrystalInfo ? m_TriniumCrystalInfo->Count : 0;
    if (!m_TriniumCrystalInfo || count < kPromoteRatio) return;
    // Capped by the stack and then stepped down to a multiple of 5, so a remainder is never
    // chosen: with 13 crystals 5 goes to 10, and 10 stays 10, because 13 steps down to 10.
    m_CrystalTriniumAmount =
        std::min(count, m_CrystalTriniumAmount + kPromoteRatio) / kPromoteRatio * kPromoteRatio;
    SetSlider(Share(m_CrystalTriniumAmount, count), true);
    return;
  }
  const int owned = PlayerInfo::TriniumAmount();
  if (owned < kRefineRatio) return;
  // The division also brings an uneven amount back into step: with 250 owned, 10 becomes 110 and
  // then 100, while 200 is capped at 250 and stays 200.
  m_GemstoneTriniumAmount =
      std::min(owned, m_GemstoneTriniumAmount + kRefineRatio) / kRefineRatio * kRefineRatio;
  SetSlider(Share(m_GemstoneTriniumAmount, owned), true);
}

void Wnd_Trinium::AZ_OnClick_TriniumMinus() {
  if (TutorialAmount() > 0) return;
  if (CrystalTab()) {
    if (!m_TriniumCrystalInfo) return;
    // The floor here is one promotion, so 10 gives 5 and 5 stays 5. Refining below goes down to 0
    // instead, so 100 gives 0.
    m_CrystalTriniumAmount =
        std::max(kPromoteRatio, m_CrystalTriniumAmount - kPromoteRatio) / kPromoteRatio * kPromoteRatio;
    SetSlider(Share(m_CrystalTriniumAmount, m_TriniumCrystalInfo->Count), true);
    return;
  }
  m_GemstoneTriniumAmount = std::max(0, m_GemstoneTriniumAmount - kRefineRatio) / kRefineRatio * kRefineRatio;
  SetSlider(Share(m_GemstoneTriniumAmount, PlayerInfo::TriniumAmount()), true);
}

void Wnd_Trinium::AZ_OnDrag_TriniumChangeValue() {
  // The tutorial amount is written back and the redraw returns the handle to it, so dragging has
  // no lasting effect.
  if (const int tutorial = TutorialAmount(); tutorial > 0) {
    m_GemstoneTriniumAmount = tutorial;
    AZ_SetGemstoneTriniumInfo();
    return;
  }
  const float v = SliderValue();
  if (CrystalTab()) {
    if (!m_TriniumCrystalInfo) {
      // Without a stack there is nothing to take a share of, so the handle goes back to the start
      // without calling this handler again.
      SetSlider(0, false);
      return;
    }
    const int count = m_TriniumCrystalInfo->Count;
    m_CrystalTriniumAmount = count < kPromoteRatio ? 0 : FromSlider(v, count, kPromoteRatio);
    AZ_SetCrystalExtractionInfo();
    return;
  }
  const int owned = PlayerInfo::TriniumAmount();
  m_GemstoneTriniumAmount = owned >= kRefineRatio ? FromSlider(v, owned, kRefineRatio) : 0;
  AZ_SetGemstoneTriniumInfo();
}

// Asks first and starts the animation only on yes; the request itself waits for the animation's
// event. The popup can outlive the window, so the callbacks hold a Ref and test it before touching
// anything. The trigger is copied into a string that the callback owns.
void Wnd_Trinium::Confirm(const char* trigger, bool removesBlocker) {
  qv::Ref<Wnd_Trinium> self(this);
  const std::string name = trigger;
  Wnd_Popup_Submit::Open(
      Wnd_Popup_Submit::Handler::Bind(this,
                                      [self, name, removesBlocker] {
                                        Wnd_Trinium* w = self.getUntilFreed();
                                        if (!w) return;
                                        if (removesBlocker) growth_kit::RemoveBlocker();
                                        if (auto* a = w->object()->GetComponent<qv::Animator>())
                                          a->SetTrigger(name);
                                      }),
      Wnd_Popup_Submit::Handler::Bind(this, [self] {
        // The flag is global and is cleared even if the window is gone by then; only the controls
        // need the window.
        Global::IsEffectShow = false;
        if (Wnd_Trinium* w = self.getUntilFreed()) w->SetControls(true);
      }));
  // On yes these stay locked through the animation until AZ_OnExtractionEvent or AZ_OnCrystalEvent
  // frees them.
  SetControls(false);
  Global::IsEffectShow = true;
}

void Wnd_Trinium::AZ_OnClick_ExtractionTrinium() {
  if (CrystalTab()) {
    if (m_CrystalTriniumAmount <= 0) return;
    const ItemInfo* next = NextCrystal();
    const int n = m_CrystalTriniumAmount / kPromoteRatio;
    // Must come before the price test, which reads through next.
    if (!next) {
      growth_kit::Message(kTextNoHigher);
    } else if (static_cast<std::int64_t>(n) * next->price > PlayerInfo::GoldAmount()) {
      growth_kit::Message(kTextNoGold);
    } else if (n == 0) {
      growth_kit::Message(kTextFewCrystals);
    } else {
      Confirm("Crystal_Extraction", false);
    }
    return;
  }
  if (m_GemstoneTriniumAmount <= 0) return;
  if (static_cast<std::int64_t>(m_GemstoneTriniumAmount) * kRefineGold > PlayerInfo::GoldAmount()) {
    growth_kit::Message(kTextNoGold);
  } else if (m_GemstoneTriniumAmount / kRefineRatio == 0) {
    growth_kit::Message(kTextFewTrinium);
  } else {
    Confirm("Extraction", true);
  }
}

// A request that cannot go keeps the chosen amount for the next try.
void Wnd_Trinium::AZ_OnExtractionEvent() {
  // The request carries the trinium amount, such as 300, and not the number of crystals. Once it
  // has gone, the choice falls back to one step, or to 0 below 100.
  if (ClientSocket::GetInstance()->ReqRefineTrinium(m_GemstoneTriniumAmount))
    m_GemstoneTriniumAmount = PlayerInfo::TriniumAmount() >= kRefineRatio ? kRefineRatio : 0;
  // Done for both outcomes, since otherwise a request that did not go would leave the window
  // locked and the effect flag set.
  SetControls(true);
  Global::IsEffectShow = false;
}

void Wnd_Trinium::AZ_OnCrystalEvent() {
  // Unlike refining, this sends the number of promotions: 15 chosen crystals go out as 3.
  if (ClientSocket::GetInstance()->ReqPromoteTrinium(m_TriniumCrystalItemID,
                                                     m_CrystalTriniumAmount / kPromoteRatio)) {
    growth_kit::QuestCheck("CrystalExtraction");
    // At 0 the extraction button returns at once, so the same choice cannot be sent again until an
    // amount is chosen anew.
    m_CrystalTriniumAmount = 0;
  }
  SetControls(true);
  Global::IsEffectShow = false;
}

void Wnd_Trinium::AZ_OnClick_Close() {
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_Trinium::AZ_FocusForTriniumExtraction() {
  std::string path = "Btn_Extraction";
  // The path is moved into the call, and the window is passed as a Ref because it may be closed
  // while the sequence is waiting.
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()), std::move(path), kFocusHole);
}
