/*
 * Previews and sends the levelling of one item by feeding it others. The feed lives in
 * Global::UpgradeItemList, which is shared state, and AZ_SetGearInfo recomputes costs, preview
 * level and labels from it on each call, so it has to run after every change to that list. It sets
 * only a target for the bar, and Update eases the bar towards it frame by frame. An upgrade runs
 * from the click through the popup to OnConfirm and its animation, and AZ_OnUpgradeComplete then
 * sends the request.
 */
#include "items/improvement/wnd_upgrade.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/smooth_damp.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "items/improvement/item_card.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_confirm.h"

namespace {

constexpr int kTextFeeds = 80557;
constexpr int kTextNoFeed = 80515;
constexpr int kTextGold = 72026;
constexpr int kTextTrinium = 72110;
constexpr int kTextMaxLevel = 80516;
constexpr qv::Vec2 kFocusHole{330, 150};

// The power label's text id and whether the power shows a decimal.
struct PowerLabel {
  // 0 means no label, and the caller then draws an empty string instead of looking the text up.
  int text = 0;
  bool decimal = false;
};

// Accessories are told apart by the slot they are worn in and show one decimal; weapons and armour
// show whole numbers. Any other type or slot falls through to the empty label.
PowerLabel LabelOf(const ItemInfo& row) {
  if (row.itemType == "Weapon") return {80180, false};
  if (row.itemType == "Armor") return {80181, false};
  if (row.itemType == "Accessory") {
    switch (row.equipPos) {
      case Global::Index(Global::EquipPos::Ring):
        return {80562, true};
      case Global::Index(Global::EquipPos::Necklace):
        return {80418, true};
      case Global::Index(Global::EquipPos::Earring):
        return {80563, true};
      default:
        break;
    }
  }
  return {};
}

// What one feed gives: an abrasive its own points for its grade, anything else the feed values of
// the row keyed with its grade and the target's type. A grade outside the points or a missing row
// gives 0.
int FeedExp(const MyItemInfo& feed, const ItemInfo& target) {
  const ItemInfo* row = growth_kit::Row(feed.ID);
  if (row && row->subType == "Abrasive") {
    if (feed.Grade < 1 || feed.Grade > static_cast<int>(row->points.size())) return 0;
    // Points are listed from grade 1 on, so a grade 3 abrasive reads index 2; the range test above
    // keeps grade 0 from reading before the start.
    return static_cast<int>(row->points[static_cast<std::size_t>(feed.Grade - 1)]);
  }
  const Table_ItemGrade* grades = TableInfo::ItemGrade();
  const ItemGradeInfo* gradeRow =
      grades ? grades->Item(ItemGradeInfo::MakeKey(feed.Grade, target.itemType, target.subType)) : nullptr;
  return gradeRow ? gradeRow->GetFeedExp(feed.Level) : 0;
}

}  // namespace

void Wnd_Upgrade::Methods(qv::MethodTable<Wnd_Upgrade>& m) {
  m.Add<&Wnd_Upgrade::AZ_SetGearInfo>("AZ_SetGearInfo");
  m.Add<&Wnd_Upgrade::AZ_OnClick_Upgrade>("AZ_OnClick_Upgrade");
  m.Add<&Wnd_Upgrade::AZ_OnUpgradeComplete>("AZ_OnUpgradeComplete");
  m.Add<&Wnd_Upgrade::AZ_FocusForItemGearActive>("AZ_FocusForItemGearActive");
}

void Wnd_Upgrade::Woken() {
  // Looked up once here because Update needs the bar every frame.
  bar_ = Bind<qv::Image>("UpgradeGraph/Bar");
}

void Wnd_Upgrade::Started() {
  notice_util::SetAnchoredPosition(object(), {585, 37});
  object()->SetLocalScale({1, 1, 1});
  screen_calls::QuestCheck("OpenItemUpgrade", 0, 0, 1);
}

void Wnd_Upgrade::Destroyed() {
  growth_kit::BackToInventory(m_MyItemInfo);
}

void Wnd_Upgrade::SetBar(float fill) {
  if (qv::Image* bar = bar_.get()) bar->SetFillAmount(fill);
}

void Wnd_Upgrade::Update() {
  qv::Image* bar = bar_.get();
  if (!bar) return;
  // m_AmountMoveVel carries the speed from one frame to the next. It is set back to 0 wherever the
  // target changes, so an old movement does not push the bar on.
  bar->SetFillAmount(qv::SmoothDamp(bar->fillAmount(), m_TargetExpAmount, m_AmountMoveVel, kBarSmoothing));
}

// Shows the item without any animation: the bar jumps straight to its experience, so 300 of 1000
// gives 0.3, capped at 1.
void Wnd_Upgrade::AZ_SetItemInfo(MyItemInfoPtr item) {
  m_MyItemInfo = std::move(item);
  if (!m_MyItemInfo) {
    AZ_SetGearInfo();
    return;
  }
  const MyItemInfo& target = *m_MyItemInfo;
  const ItemInfo* row = growth_kit::Row(target.ID);
  if (row) growth_kit::DrawHead(object(), "Slot_InvenItem/", target, *row, target.Grade);
  const ItemGradeInfo* gradeRow = row ? item_card::GradeRow(*row, target.Grade) : nullptr;
  const int perLevel = gradeRow ? gradeRow->levelupExp : 0;
  m_TargetExpAmount =
      perLevel > 0 ? std::min(static_cast<float>(target.Exp) / static_cast<float>(perLevel), 1.0f) : 0;
  m_AmountMoveVel = 0;
  // Must be set before AZ_SetGearInfo, which compares its preview with it. Otherwise changing from
  // a level 3 item to a level 7 one would play the level-up effect.
  m_LastLevel = target.Level;
  SetBar(m_TargetExpAmount);
  AZ_SetGearInfo();
}

void Wnd_Upgrade::AZ_SetGearInfo() {
  m_NeedGold = 0;
  m_NeedTrinium = 0;
  const std::vector<MyItemInfoPtr>& feeds = Global::UpgradeItemList;
  // Entries beyond kMaxFeedItems are neither shown nor counted in the costs and the preview.
  const std::size_t count = std::min(feeds.size(), kMaxFeedItems);
  for (std::size_t i = 1; i <= kMaxFeedItems; ++i) {
    const std::string n = std::to_string(i);
    notice_util::SetActive(object(), "Gear/Gear_Out/FX_Gear_SmeltSlot/Smelt_" + n, i <= count);
    notice_util::SetActive(object(), "Gear/Gear_In/FX_Gear_In/FX_Smelt_" + n, i <= count);
  }
  const MyItemInfo* target = m_MyItemInfo.get();
  const ItemInfo* row = target ? growth_kit::Row(target->ID) : nullptr;
  const ItemGradeInfo* gradeRow = row ? item_card::GradeRow(*row, target->Grade) : nullptr;
  std::int64_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // An empty entry adds no experience and no cost, but it still counts towards the number shown
    // and lights its slot.
    if (!feeds[i] || !row) continue;
    sum += FeedExp(*feeds[i], *row);
    if (gradeRow) {
      // The price per feed comes from the target's grade row and not from the feed: three feeds at
      // a feedGold of 500 cost 1500.
      m_NeedGold += gradeRow->feedGold;
      m_NeedTrinium += gradeRow->feedTrinium;
    }
  }
  const int level = target ? target->Level : 0;
  const int perLevel = gradeRow ? gradeRow->levelupExp : 0;
  int preview = level;
  // Without a positive level-up amount the division and the remainder below would divide by zero,
  // so the preview stays at the current level and the bar is empty.
  if (target && perLevel <= 0) {
    // No level to reach and nothing to fill: the row cannot be divided by.
    qv::Log::Warning("Wnd_Upgrade: item " + std::to_string(target->ID) +
                     " has no grade row with a level-up amount");
    m_TargetExpAmount = 0;
  } else if (target) {
    // The item's own experience counts along with the feed. At level 3 with 800 experience, 1000
    // per level and a feed of 2500, the total is 3300: three levels up to 6, and 300 left over
    // fills the bar to 0.3, as long as 6 is below the cap.
    const std::int64_t total = target->Exp + sum;
    preview = static_cast<int>(std::min<std::int64_t>(kMaxLevel, level + total / perLevel));
    // At the cap the leftover is replaced by a full level, so the bar's target is exactly 1.
    // AZ_CanAddItem reads that as full.
    const std::int64_t remainder = preview < kMaxLevel ? total % perLevel : perLevel;
    m_TargetExpAmount = static_cast<float>(remainder) / static_cast<float>(perLevel);
  }
  m_AmountMoveVel = 0;
  // m_LastLevel holds the previous preview. When the level rises the bar restarts empty and fills
  // up, and when feed is taken out it restarts full and drains, so it moves the way the level
  // went.
  if (preview > m_LastLevel) {
    SetBar(0);
    m_LastLevel = preview;
    if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("FX_Graph");
  } else if (preview < m_LastLevel) {
    SetBar(1);
    m_LastLevel = preview;
  }
  m_PreviewLevel = preview;

  qv::Object* self = object();
  notice_util::SetText(self, "UpgradeMaterial", qv::Format("{0} {1}/10", {Texts::Get(kTextFeeds), count}));
  notice_util::SetText(self, "Icon_Gold/Gold_Count", growth_kit::N0(m_NeedGold));
  notice_util::SetColor(self, "Icon_Gold/Gold_Count",
                        growth_kit::PriceColour(m_NeedGold, PlayerInfo::GoldAmount()));
  notice_util::SetText(self, "Icon_Trinium/Trinium_Count", growth_kit::N0(m_NeedTrinium));
  notice_util::SetColor(self, "Icon_Trinium/Trinium_Count",
                        growth_kit::PriceColour(m_NeedTrinium, PlayerInfo::TriniumAmount()));
  notice_util::SetText(self, "UpgradeGraph/Count", qv::Format("Lv. {0}", {preview}));

  const PowerLabel label = row ? LabelOf(*row) : PowerLabel{};
  const std::string labelText = label.text != 0 ? Texts::Get(label.text) : std::string();
  const char* format = label.decimal ? "{0:N1}" : "{0:N0}";
  notice_util::SetText(self, "UpgradeBefore/Option1", labelText);
  notice_util::SetText(self, "UpgradeAfter/Option1", labelText);
  notice_util::SetText(self, "UpgradeBefore/Option2",
                       target ? qv::Format(format, {target->GetPoint(0)}) : "");
  // GetPoint takes the number of levels added: 0 above gives the present power, and preview -
  // level gives the power after the upgrade.
  notice_util::SetText(self, "UpgradeAfter/Option2",
                       target ? qv::Format(format, {target->GetPoint(preview - level)}) : "");
  notice_util::SetText(self, "UpgradeBefore/Option3", "");
  notice_util::SetText(self, "UpgradeAfter/Option3", "");

  if (qv::Object* button = self->FindChild("Btn_Upgrade"))
    if (auto* b = button->GetComponent<qv::Button>()) b->SetInteractable(count > 0);
  // OnConfirm sets this flag, and in these methods only this redraw clears it, so adding items and
  // clicking stay blocked until the window is drawn again.
  m_IsOnAction = false;
  if (target && preview == kMaxLevel) growth_kit::GuideEvent("AddItemInGearSlot");
  Redrawn();
}

bool Wnd_Upgrade::AZ_CanAddItem() const {
  if (m_IsOnAction) return false;
  // A fill below 1 leaves room for more. A full bar refuses more feed only when the preview has
  // also reached the cap.
  if (m_TargetExpAmount < 1) return true;
  return m_LastLevel < kMaxLevel;
}

// The first failing test decides the message, so a lack of gold is reported before a lack of
// trinium, and both before the level cap.
void Wnd_Upgrade::AZ_OnClick_Upgrade() {
  if (m_IsOnAction) return;
  if (Global::UpgradeItemList.empty()) {
    growth_kit::Message(kTextNoFeed);
  } else if (m_NeedGold > PlayerInfo::GoldAmount()) {
    growth_kit::Shortage(kTextGold);
  } else if (m_NeedTrinium > PlayerInfo::TriniumAmount()) {
    growth_kit::Shortage(kTextTrinium);
  } else if (m_MyItemInfo && m_MyItemInfo->Level == kMaxLevel) {
    growth_kit::Message(kTextMaxLevel);
  } else {
    AZ_UpgradeEffect();
  }
}

// Only asks. Nothing is locked yet, so a refusal has just the effect flag to clear.
void Wnd_Upgrade::AZ_UpgradeEffect() {
  Wnd_Popup_Submit::Open(Wnd_Popup_Submit::Handler::Of(this, &Wnd_Upgrade::OnConfirm),
                         Wnd_Popup_Submit::Handler::Call([] { Global::IsEffectShow = false; }));
}

// The animation started here leads to the request, and the two flags keep a second click or more
// feed out in the meantime.
void Wnd_Upgrade::OnConfirm() {
  growth_kit::RemoveBlocker();
  if (auto* animator = object()->GetComponent<qv::Animator>()) animator->SetTrigger("Upgrade");
  m_IsOnAction = true;
  Global::IsEffectShow = true;
}

qv::Sequence<> Wnd_Upgrade::AZ_OnUpgradeComplete() {
  // Only the key ids are sent, and empty entries are skipped. The list is cleared once the request
  // has gone or when there is no target to keep it for.
  nlohmann::ordered_json sources = nlohmann::ordered_json::array();
  for (const MyItemInfoPtr& feed : Global::UpgradeItemList)
    if (feed) sources.push_back(feed->keyId);
  nlohmann::ordered_json payload = {{"targetItem", m_MyItemInfo ? m_MyItemInfo->keyId : std::string()},
                                    {"sourceItems", std::move(sources)}};
  // A request that cannot go keeps the chosen feed for the next try.
  if (!m_MyItemInfo || ClientSocket::GetInstance()->ReqItemUpgrade(payload)) Global::UpgradeItemList.clear();
  Global::IsEffectShow = false;
  co_await qv::Seconds{0.5f};
}

qv::Sequence<> Wnd_Upgrade::AZ_FocusForItemGearActive() {
  std::string path = "Btn_Upgrade";
  co_await growth_kit::FocusOn(qv::Ref<qv::Object>(object()), std::move(path), kFocusHole);
}

void Wnd_Upgrade::AZ_OnClick_Close() {
  // The list is global and would outlast the window, so the next item opened would start with this
  // feed.
  Global::UpgradeItemList.clear();
  // Sent from the parent so that it reaches the windows beside this one, and before Destroy, while
  // the parent can still be asked for.
  if (qv::Object* parent = object()->parent()) parent->BroadcastMessage("UncheckItem", std::string());
  qv::Object::Destroy(object());
}
