/*
 * Draws the war's standing: a button with the player's kills and deaths, the statistics window it
 * opens, and a reward list reached from there. The button redraws two kept counts, at its start
 * and when new ones arrive by message name. The window asks the server as it starts and fills its
 * texts, ring and sliders when the reply reaches AZ_NetRev_TWStatInfo, which reads the whole reply
 * before it draws. Counts and damage pass through the same two steps: Entry makes each array slot
 * a whole number, and Shares turns three of them into fractions of their sum.
 */
#include "modes/adventure/wnd_tw_stat.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/math.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "hud/ui_blocker.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// Size of the hole that AZ_FocusForQuestTab opens over the help button.
constexpr qv::Vec2 kHelpHole{298, 104};
constexpr std::string_view kAlliances = "Contents/Alliance_Stat/Alliances/Alliance_";
constexpr std::string_view kRing = "Contents/Alliance_Stat/Alliance_Graph/Bar_Circle_Alliance_";
constexpr std::string_view kDamage = "Contents/Adam_Raid_Stat/Adam_Raid_Graph/Alliance_";

using Int64Limits = std::numeric_limits<std::int64_t>;

// Entry k of an array member as a whole number at least 0: missing entries are 0, fractions are
// cut, values past 64 bits are held at its limit; nullopt for an entry that is not a number.
std::optional<std::int64_t> Entry(const qv::net::Payload& list, std::size_t k) {
  if (k >= list.size()) return 0;
  const qv::Json& v = list[k].json();
  // is_number_integer is true for unsigned values as well, so this test has to come first. Read as
  // signed, a value above the signed limit would turn negative and end as 0 instead of being held
  // at the limit.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(Int64Limits::max()) ? Int64Limits::max()
                                                              : static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return std::max<std::int64_t>(v.get<std::int64_t>(), 0);
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // NaN fails both comparisons below and would reach the cast, so it is sorted out here together
    // with the infinities.
    if (!std::isfinite(d)) return std::nullopt;
    if (d <= 0) return 0;
    // 9.2e18 lies a little under 2^63 (about 9.223e18), so whatever gets past it fits; casting a
    // double outside the target's range is undefined. 1e19 gives the limit, while 7.9 has already
    // been cut to 7.
    return d >= 9.2e18 ? Int64Limits::max() : static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::string Path(std::string_view base, int k, std::string_view rest = {}) {
  return std::string(base) + std::to_string(k) + std::string(rest);
}

// A missing object or one without an Image is passed over, so a changed template costs one segment
// and not the whole redraw.
void SetFill(qv::Object* root, const std::string& path, double fill) {
  qv::Object* o = root->FindChild(path);
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr)
    image->SetFillAmount(static_cast<float>(fill));
}

// Turned about (0, 0, -1): a segment starts where the shares before it end.
void SetTurn(qv::Object* root, const std::string& path, double share) {
  if (qv::Object* o = root->FindChild(path))
    o->SetLocalRotation(qv::Quat::AngleAxis(static_cast<float>(share * 360.0), {0, 0, -1}));
}

}  // namespace

// ---- The button ----------------------------------------------------------------------------

void UI_TWStatBtn::Methods(qv::MethodTable<UI_TWStatBtn>& m) {
  m.Add<&UI_TWStatBtn::AZ_NetRev_TWStatInfo>("AZ_NetRev_TWStatInfo");
  // Both keys must stay in step with those OnTWUserState writes into its message.
  m.Add<&UI_TWStatBtn::SetCounts>("AZ_NetRev_TWStatInfo", {"kill", "death"});
  m.Add<&UI_TWStatBtn::AZ_OnClick_TWStat>("AZ_OnClick_TWStat");
}

// Position and scale are set in code, over whatever the template brought. The counts are drawn at
// once, as 0 and 0 unless a message has already set them.
void UI_TWStatBtn::Start() {
  if (auto* rect = object()->GetComponent<qv::RectTransform>()) rect->SetAnchoredPosition({0, 113});
  object()->SetLocalScale({1, 1, 1});
  AZ_NetRev_TWStatInfo();
}

void UI_TWStatBtn::AZ_NetRev_TWStatInfo() {
  notice_util::SetText(object(), "Battle_Stat/Kill/Score", std::to_string(m_KillCount));
  notice_util::SetText(object(), "Battle_Stat/Death/Score", std::to_string(m_DieCount));
  line_.Drawn("TW_StatBtn", object());
}

void UI_TWStatBtn::SetCounts(int kill, int death) {
  m_KillCount = kill;
  m_DieCount = death;
  AZ_NetRev_TWStatInfo();
}

// The blocker goes first, so none is left lying over the new window. The template is called
// Wnd_TW_Stat but the open window carries kName, "Wnd_TWStat", and OnTWState looks for it under
// that second name.
void UI_TWStatBtn::AZ_OnClick_TWStat() {
  hud_util::DestroyBlocker();
  // One window: a press while it is open opens no second one.
  qv::screen::Open<Wnd_TW_Stat>(qv::screen::Source::Wnd("Wnd_TW_Stat"), qv::screen::InGame(),
                                Wnd_TW_Stat::kName, qv::screen::Policy::Once);
}

// ---- The window ----------------------------------------------------------------------------

void Wnd_TW_Stat::Methods(qv::MethodTable<Wnd_TW_Stat>& m) {
  BaseMethods(m);
  m.Add<&Wnd_TW_Stat::AZ_NetRev_TWStatInfo>("AZ_NetRev_TWStatInfo");
  m.Add<&Wnd_TW_Stat::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_TW_Stat::AZ_OnClick_TriniumRaidHelp>("AZ_OnClick_TriniumRaidHelp");
  m.Add<&Wnd_TW_Stat::AZ_FocusForQuestTab>("AZ_FocusForQuestTab");
}

// {300, 100, 0} gives 0.75, 0.25 and 0. {-5, 30, 10} has the total 40 and gives 0, 0.75 and 0.25:
// the same cut at 0 is made in the sum and in the division, or the parts would no longer add up to
// 1.
std::array<double, 3> Wnd_TW_Stat::Shares(const std::array<std::int64_t, 3>& values) {
  // Summed as doubles: three values near the 64-bit limit add up without saturating, so the
  // shares stay in proportion.
  double total = 0;
  for (std::int64_t v : values) total += static_cast<double>(std::max<std::int64_t>(v, 0));
  std::array<double, 3> out{};
  if (!(total > 0)) return out;
  for (std::size_t k = 0; k < out.size(); ++k)
    out[k] = static_cast<double>(std::max<std::int64_t>(values[k], 0)) / total;
  return out;
}

// Without a socket the window still opens, but no request goes out. Opening it also counts as a
// tutorial event and as a quest step, whether or not a reply follows.
void Wnd_TW_Stat::Started() {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqTWStat();
  growth_kit::GuideEvent("OpenTWStatWindow");
  growth_kit::QuestCheck("OpenTriniumHologram");
}

void Wnd_TW_Stat::AZ_NetRev_TWStatInfo(const qv::JsonPtr& jsonObj) {
  if (!jsonObj) return;
  qv::net::Payload p("twstate", *jsonObj);
  const std::int64_t kill = p.Int64("kill");
  const std::int64_t death = p.Int64("death");
  const std::int64_t point = p.Int64("battlepoint");
  const qv::net::Payload counts = p.Array("allianceCount", 4);
  const qv::net::Payload damage = p.Array("damageSum", 4);
  std::array<std::int64_t, 3> count{}, dealt{};
  // Alliance k sits at index k of the server's arrays and at k - 1 in the local ones; index 0 is
  // not read. The loop ends as soon as p holds a fault.
  for (std::size_t k = 1; k <= 3 && p; ++k) {
    const std::optional<std::int64_t> c = Entry(counts, k);
    const std::optional<std::int64_t> d = Entry(damage, k);
    if (!c) p.Fault("allianceCount[" + std::to_string(k) + "]", "number");
    if (!d) p.Fault("damageSum[" + std::to_string(k) + "]", "number");
    count[k - 1] = c.value_or(0);
    dealt[k - 1] = d.value_or(0);
  }
  if (!p) return;  // a reply that does not read leaves the window as it was

  constexpr std::string_view kScores = "Contents/Battle_Stat/Battle_Score/";
  notice_util::SetText(object(), std::string(kScores) + "Kill/Score",
                       hud_util::N0(static_cast<double>(kill)));
  notice_util::SetText(object(), std::string(kScores) + "Death/Score",
                       hud_util::N0(static_cast<double>(death)));
  notice_util::SetText(object(), std::string(kScores) + "BattlePoint/Score",
                       hud_util::N0(static_cast<double>(point)));

  // Counts of 50, 30 and 20 fill the ring's segments to 0.5, 0.3 and 0.2. Segment 2 is then turned
  // by 0.5 (180 degrees) and segment 3 by 0.8 (288 degrees); segment 1 starts the ring and needs
  // no turn.
  const std::array<double, 3> share = Shares(count);
  for (int k = 1; k <= 3; ++k) {
    notice_util::SetText(object(), Path(kAlliances, k, "/Value"),
                         hud_util::N0(static_cast<double>(count[static_cast<std::size_t>(k - 1)])));
    SetFill(object(), Path(kRing, k), share[static_cast<std::size_t>(k - 1)]);
  }
  SetTurn(object(), Path(kRing, 2), share[0]);
  SetTurn(object(), Path(kRing, 3), share[0] + share[1]);

  const std::array<double, 3> part = Shares(dealt);
  // Shares returns three zeros when no damage was dealt, and this sum is 0 only then.
  const bool none = part[0] + part[1] + part[2] <= 0;
  for (int k = 1; k <= 3; ++k) {
    const double f = part[static_cast<std::size_t>(k - 1)];
    qv::Object* bar = object()->FindChild(Path(kDamage, k, "/Graph"));
    if (auto* slider = bar ? bar->GetComponent<qv::Slider>() : nullptr)
      slider->SetValue(static_cast<float>(f));
    notice_util::SetText(object(), Path(kDamage, k, "/Graph/Value"),
                         none ? "0%" : hud_util::N0(f * 100) + "%");
  }
  Redrawn();
}

void Wnd_TW_Stat::AZ_OnClick_Close() {
  if (!TakePress()) return;
  Close();
}

void Wnd_TW_Stat::AZ_OnClick_TriniumRaidHelp() {
  hud_util::DestroyBlocker();
  qv::screen::Open<Wnd_TriniumRaidRewardList>(qv::screen::Source::Wnd("Wnd_TW_Raid_RewardList"),
                                              qv::screen::InGame(), "Wnd_TW_Raid_RewardList",
                                              qv::screen::Policy::Once);
}

// Pressing the button under the hole runs AZ_OnClick_TriniumRaidHelp, which takes the blocker down
// again.
void Wnd_TW_Stat::AZ_FocusForQuestTab() {
  UI_Blocker::PlaceOver(object()->FindChild("Contents/Btn_Help"), kHelpHole);
}

// ---- The reward list -----------------------------------------------------------------------

void Wnd_TriniumRaidRewardList::Methods(qv::MethodTable<Wnd_TriniumRaidRewardList>& m) {
  BaseMethods(m);
  m.Add<&Wnd_TriniumRaidRewardList::AZ_OnClick_Close>("AZ_OnClick_Close");
}

// Unlike Wnd_TW_Stat, this window sends no request here; opening it is the quest step.
void Wnd_TriniumRaidRewardList::Started() {
  growth_kit::QuestCheck("OpenAdamRaidRewardWnd");
}

void Wnd_TriniumRaidRewardList::AZ_OnClick_Close() {
  if (!TakePress()) return;
  Close();
}
