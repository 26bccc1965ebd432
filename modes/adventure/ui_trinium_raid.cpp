/*
 * Turns raid calls into labels and bars on the panel's child objects. The keeper call stores a
 * start time and a duration, and Update derives the time left from the clock, so there is no
 * running counter to keep in step. Trinium and hit point calls write straight to their children.
 * Apart from Awake, the methods that change the panel finish with Redrawn, which passes it to
 * line_.
 */
#include "modes/adventure/ui_trinium_raid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/global.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "screen/notice_util.h"

namespace {

constexpr int kTextNoticeKorean = 72150;
constexpr int kTextNoticeOther = 72159;

// A missing child, or one without an Image, is passed over. The fraction is held to 0..1 before it
// is narrowed to float.
void SetFill(qv::Object* root, std::string_view path, double fill) {
  qv::Object* o = root->FindChild(path);
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr)
    image->SetFillAmount(static_cast<float>(std::clamp(fill, 0.0, 1.0)));
}

}  // namespace

void UI_TriniumRaid::Methods(qv::MethodTable<UI_TriniumRaid>& m) {
  m.Add<&UI_TriniumRaid::AZ_ShowTriniumRaidUI>("AZ_ShowTriniumRaidUI");
  m.Add<&UI_TriniumRaid::AZ_ShowKeeperInfo>("AZ_ShowKeeperInfo", {"TriniumRaid", "RaidTime"});
  m.Add<&UI_TriniumRaid::AZ_NetRev_AccumulateTrinium>("AZ_NetRev_AccumulateTrinium");
  m.Add<&UI_TriniumRaid::AZ_NetRev_KeeperHP>("AZ_NetRev_KeeperHP", {"MaxHP", "CurHP"});
}

std::string UI_TriniumRaid::Countdown(double remaining) {
  // The negated test also catches NaN, which fails every comparison, so it gives the empty string
  // just as a negative value does.
  if (!(remaining >= 0)) return {};
  // Whole seconds in 64 bits: a long raid neither wraps nor loses its last digits.
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 2);
  const std::int64_t total = static_cast<std::int64_t>(std::min(std::trunc(remaining), kMax));
  // 3725.9 was cut to 3725: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, which gives
  // "01:02:05".
  return qv::Format("{0:00}:{1:00}:{2:00}", {total / 3600, (total / 60) % 60, total % 60});
}

void UI_TriniumRaid::Awake() {
  notice_util::SetActive(object(), "RaidTime_Text", false);
  notice_util::SetActive(object(), "AdamRaid_Notice", false);
  notice_util::SetText(object(), "AdamRaid_Notice",
                       Texts::Get(Global::LanguageNo == 0 ? kTextNoticeKorean : kTextNoticeOther));
}

void UI_TriniumRaid::AZ_ShowTriniumRaidUI() {
  notice_util::SetActive(object(), "Accrue_Amount", Global::mapInfo && Global::mapInfo->id == kWarMap);
  Redrawn();
}

void UI_TriniumRaid::AZ_ShowKeeperInfo(bool TriniumRaid, float RaidTime) {
  m_CheckRaidTime = TriniumRaid;
  m_RaidDurationTime = TriniumRaid ? RaidTime : 0;
  m_RaidStartTime = TriniumRaid ? qv::Time::time() : 0;
  notice_util::SetActive(object(), "AdamRaid_Notice", !TriniumRaid);
  notice_util::SetActive(object(), "RaidTime_Text", TriniumRaid);
  // Fills the label now instead of at the next frame. It reads the three fields above, so they
  // must be set first; between raids it returns at once, which is why Redrawn still follows.
  Update();
  Redrawn();
}

void UI_TriniumRaid::AZ_NetRev_AccumulateTrinium(int TriniumAmount) {
  notice_util::SetText(object(), "Accrue_Amount/Accrue_Text", std::to_string(TriniumAmount));
  Redrawn();
}

void UI_TriniumRaid::AZ_NetRev_KeeperHP(std::int64_t MaxHP, std::int64_t CurHP) {
  (void)MaxHP;  // the layers count from the current value alone
  const std::int64_t hp = std::max<std::int64_t>(CurHP, 0);
  notice_util::SetText(object(), "Keeper_HP/HP_Remain_Text", qv::Format("{0} x", {hp / kLayer}));
  const bool upper = hp >= kLayer;
  // Shown again when the value rises past a layer after it fell below one.
  notice_util::SetActive(object(), "Keeper_HP/Keeper_HP_Frame_1", upper);
  notice_util::SetActive(object(), "Keeper_HP/Keeper_HP_1", upper);
  // 1,250,000 shows "2 x", the upper bar at 250,000 / 500,000 = 0.5 and the lower bar full.
  // 300,000 shows "0 x", no upper bar and the lower one at 0.6.
  if (upper) {
    SetFill(object(), "Keeper_HP/Keeper_HP_1", static_cast<double>(hp % kLayer) / kLayer);
    SetFill(object(), "Keeper_HP/Keeper_HP_2", 1);
  } else {
    SetFill(object(), "Keeper_HP/Keeper_HP_2", static_cast<double>(hp) / kLayer);
  }
  Redrawn();
}

void UI_TriniumRaid::Update() {
  if (!m_CheckRaidTime) return;
  const std::string text = Countdown(m_RaidDurationTime - (qv::Time::time() - m_RaidStartTime));
  if (text.empty()) return;  // past the end the label keeps its last text
  // The text changes about once a second while this runs far more often, so equal text skips both
  // the write and the redraw.
  if (text == notice_util::GetText(object(), "RaidTime_Text")) return;
  notice_util::SetText(object(), "RaidTime_Text", text);
  Redrawn();
}

void UI_TriniumRaid::Redrawn() {
  line_.Drawn("Trinium_Accrue", object());
}
