/*
 * Runs the stat window from four pending counters that a plus click raises and that stay local
 * until apply. Each change is redrawn in three steps: the four stat totals, the points left with
 * the button states, and the battle stats computed with the pending points included. Apply moves
 * the counters into `PlayerInfo` and sends the request; the "setstatus" handler later stores the
 * server's values and calls `OnStatRestore` to draw them. The battle stats taken at opening stay
 * the baseline for every change shown.
 */
#include "growth_social/growth/wnd_stat.h"

#include <cmath>
#include <cstdlib>

#include "core/player_info.h"
#include "engine/anim/animator.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "growth_social/growth/skill_boxes.h"
#include "hud/ui_blocker.h"
#include "items/handlers/screen_calls.h"
#include "items/improvement/growth_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr qv::Color kRise = qv::Color::FromBytes(80, 232, 151, 255);
constexpr qv::Color kFall = qv::Color::FromBytes(255, 111, 111, 255);
constexpr const char* kCards[4] = {"Stat_Box/Stat_Card_Stren", "Stat_Box/Stat_Card_Int",
                                   "Stat_Box/Stat_Card_Con", "Stat_Box/Stat_Card_Dex"};

// The rows are numbered from 1, so the battle stat at index 0 is drawn in "Item_1".
std::string StatRow(std::size_t n) {
  return "CharacterInfo_Box/Scroll View/Viewport/Content/Item_" + std::to_string(n);
}

// A missing object or animator is passed over quietly, so callers may name rows that the layout
// does not have.
void Trigger(qv::Object* root, const std::string& path, const char* trigger) {
  qv::Object* o = root->FindChild(path);
  if (auto* animator = o ? o->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void Enable(qv::Object* root, const std::string& path, bool on) {
  qv::Object* o = root->FindChild(path);
  if (auto* b = o ? o->GetComponent<qv::Button>() : nullptr) b->SetInteractable(on);
}

void PlaySound(const char* clip) {
  if (qv::Object* sound = qv::Object::Find("GeneratorSound"))
    sound->SendMessage("AZ_vPlayEffectSound", std::string(clip));
}

}  // namespace

void Wnd_Stat::Methods(qv::MethodTable<Wnd_Stat>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Stat::OnClickPlusBtn>("OnClickPlusBtn");
  m.Add<&Wnd_Stat::OnStatRestore>("OnStatRestore");
  m.Add<&Wnd_Stat::OnStatApply>("OnStatApply");
  m.Add<&Wnd_Stat::OnStatReset>("OnStatReset");
  m.Add<&Wnd_Stat::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Stat::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_Stat::AZ_FocusForStatBtn>("AZ_FocusForStatBtn");
  m.Add<&Wnd_Stat::AZ_FocusForSaveStat>("AZ_FocusForSaveStat");
}

// Points still free to place: with 5 unspent points and 2 pending this gives 3.
int Wnd_Stat::Remaining() const {
  return PlayerInfo::GetRemainStatPoint() - Pending();
}

void Wnd_Stat::Started() {
  qv::Object* self = object();
  self->SetLocalScale({1, 1, 1});
  // The baseline is computed with nothing pending and is not taken again after an apply, so the
  // changes shown keep counting from the opening of the window.
  m_InitialStats = PlayerInfo::GetPlayerStats(0, 0, 0, 0, -1);
  const int alliance = PlayerInfo::Alliance;
  // Only alliances 1 to 3 have a logo; for another value the picture is hidden and no path is
  // built.
  const bool known = alliance >= 1 && alliance <= 3;
  notice_util::SetActive(self, "CharacterInfo_Box/Aliance", known);
  if (known)
    notice_util::SetPicture(self, "CharacterInfo_Box/Aliance",
                            qv::Format("Icon/Logo/Alliance_{0}.png", {alliance}));
  m_PlusStr = m_PlusInt = m_PlusCon = m_PlusDex = 0;
  SetStatText();
  notice_util::SetText(self, "CharacterInfo_Box/Title_Bg_L/Text_Character",
                       qv::Format("Lv.{0} {1}", {PlayerInfo::Level, PlayerInfo::CharName}));
  ShowRemaining();
  SetSecondStats();
  growth_kit::GuideEvent("OpenCharacterStat");
  growth_kit::QuestCheck("OpenCharacterStat");
}

// Must run after the counters change, because it derives both the number and the button states
// from them. Placing the last free point brings the number to 0 and turns the plus buttons off.
void Wnd_Stat::ShowRemaining() {
  const int remaining = Remaining();
  notice_util::SetText(object(), "Stat_Box/Stat_Point/Remain_Stat_Point", std::to_string(remaining));
  SetBUttonsActive(remaining > 0);
}

// Shows base plus pending, in the order of `kCards`. An apply leaves the sums as they were, since
// it moves the same points from the counters into the base.
void Wnd_Stat::SetStatText() {
  const int values[4] = {PlayerInfo::Strength + m_PlusStr, PlayerInfo::Intelligence + m_PlusInt,
                         PlayerInfo::Constitution + m_PlusCon, PlayerInfo::Dexterity + m_PlusDex};
  for (std::size_t i = 0; i < 4; ++i)
    notice_util::SetText(object(), std::string(kCards[i]) + "/Stat", std::to_string(values[i]));
}

void Wnd_Stat::SetBUttonsActive(bool isActive) {
  for (const char* card : kCards) Enable(object(), std::string(card) + "/Btn_Stat_Plus", isActive);
  // This button follows the pending points, not `isActive`: with the last point placed the plus
  // buttons go off while this one has to stay on.
  Enable(object(), "Stat_Box/Btn_StatReset", Pending() > 0);
}

// Recomputes the battle stats as if the pending points were already spent and compares them with
// the baseline. A stat of 1200 at opening that now comes to 1260 gives d = 60: the up arrow and
// the rise colour.
void Wnd_Stat::SetSecondStats() {
  qv::Object* self = object();
  const BattleStats s = PlayerInfo::GetPlayerStats(m_PlusStr, m_PlusInt, m_PlusCon, m_PlusDex, -1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::string row = StatRow(i + 1);
    if (!self->FindChild(row)) continue;
    notice_util::SetText(self, row + "/Value", qv::Format("{0:n0}", {s[i]}));
    const int d = s[i] - m_InitialStats[i];
    notice_util::SetActive(self, row + "/VariationValue", d != 0);
    notice_util::SetText(self, row + "/VariationValue/Value", std::to_string(d));
    // A difference of 0 also takes the fall colour here, but its whole variation group was hidden
    // above.
    notice_util::SetColor(self, row + "/VariationValue/Value", d > 0 ? kRise : kFall);
    notice_util::SetActive(self, row + "/VariationValue/Icon_Arrow_Up", d > 0);
    notice_util::SetActive(self, row + "/VariationValue/Icon_Arrow_Down", d < 0);
  }
  Redrawn();
}

// An unknown `btnType` raises no counter and plays no card animation, yet the window is still
// redrawn and the sound and guide event still follow.
void Wnd_Stat::OnClickPlusBtn(const std::string& btnType) {
  growth_kit::RemoveBlocker();
  int* pending = btnType == "Str"   ? &m_PlusStr
                 : btnType == "Int" ? &m_PlusInt
                 : btnType == "Con" ? &m_PlusCon
                 : btnType == "Dex" ? &m_PlusDex
                                    : nullptr;
  if (pending) {
    ++*pending;
    // The index has to match the order of `kCards`. The last branch can only be "Dex", because
    // `pending` is null for unknown names.
    const std::size_t card = btnType == "Str" ? 0 : btnType == "Int" ? 1 : btnType == "Con" ? 2 : 3;
    Trigger(object(), std::string(kCards[card]) + "/Stat", "StatUp");
  }
  SetStatText();
  ShowRemaining();
  SetSecondStats();
  PlaySound("Effect/Snd_UI_Status");
  growth_kit::GuideEvent("CharacterStatPlus");
}

// Drops the pending points without touching `PlayerInfo`. The stat handlers also call it by name
// after storing the server's values, so it doubles as the redraw after an answer.
void Wnd_Stat::OnStatRestore() {
  m_PlusStr = m_PlusInt = m_PlusCon = m_PlusDex = 0;
  SetStatText();
  ShowRemaining();
  SetSecondStats();
}

// Adds the pending points to the player's values before sending: strength 50 with 3 pending goes
// out as 53. If the request cannot be sent, the same amounts are subtracted again and the counters
// stay, so the player can press apply once more.
void Wnd_Stat::OnStatApply() {
  // The points go once until the server answered them.
  static qv::screen::RequestLock applying{{"setstatus"}};
  if (!applying.Take()) return;
  // The request carries the new totals; when it cannot go they are taken back before anything shows.
  PlayerInfo::Strength += m_PlusStr;
  PlayerInfo::Intelligence += m_PlusInt;
  PlayerInfo::Constitution += m_PlusCon;
  PlayerInfo::Dexterity += m_PlusDex;
  if (!ClientSocket::GetInstance()->ReqSetStatus()) {
    PlayerInfo::Strength -= m_PlusStr;
    PlayerInfo::Intelligence -= m_PlusInt;
    PlayerInfo::Constitution -= m_PlusCon;
    PlayerInfo::Dexterity -= m_PlusDex;
    // No answer will come for a request that was not sent, so the lock has to be given back here
    // or the next press would be refused.
    applying.Release();
    return;
  }
  growth_kit::RemoveBlocker();
  // The points are now part of the base; left in the counters they would be shown twice, 53 + 3 =
  // 56 in place of 53.
  m_PlusStr = m_PlusInt = m_PlusCon = m_PlusDex = 0;
  SetStatText();
  ShowRemaining();
  for (std::size_t n = 1; n <= m_InitialStats.size(); ++n)
    Trigger(object(), StatRow(n) + "/VariationValue/FX_Variation", "Flash");
  PlaySound("Effect/ConfirmStat");
  Redrawn();
}

// Leaves the pending counters alone; they are cleared through `OnStatRestore` when the
// "resetstatus" handler has stored new values.
void Wnd_Stat::OnStatReset() {
  Wnd_Popup_Skill_Stat_Reset::Open("Stat", false);
}

void Wnd_Stat::AZ_OnClick_Close() {
  if (!TakePress()) return;
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
  Close();
}

// Differs from `AZ_OnClick_Close` only in where it leads: back to the menu grid, not to the
// in-game interface.
void Wnd_Stat::AZ_OnClick_Back() {
  if (!TakePress()) return;
  screen_calls::ShowMenuGrid();
  Close();
}

qv::Sequence<> Wnd_Stat::AZ_FocusForStatBtn() {
  // The window can be destroyed during the wait for the end of the frame, so it is held by a
  // reference that is tested before use.
  qv::Ref<qv::Object> self(object());
  co_await qv::EndOfFrame{};
  if (!self) co_return;
  // With no points to spend there is no button to point at; the quest check is made at once
  // instead.
  if (PlayerInfo::GetRemainStatPoint() == 0) {
    growth_kit::QuestCheck("CharacterState");
    co_return;
  }
  // Points at the plus button of one stat by class: 1 strength, 2 dexterity, 3 intelligence.
  // Another class has no target, and the blocker is then placed at the zero position.
  const char* path = PlayerInfo::Class == 1   ? "Stat_Box/Stat_Card_Stren/Btn_Stat_Plus"
                     : PlayerInfo::Class == 2 ? "Stat_Box/Stat_Card_Dex/Btn_Stat_Plus"
                     : PlayerInfo::Class == 3 ? "Stat_Box/Stat_Card_Int/Btn_Stat_Plus"
                                              : nullptr;
  const qv::Object* target = path ? self->FindChild(path) : nullptr;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target ? target->position() : qv::Vec3{0, 0, 0}, {200, 80});
}

void Wnd_Stat::AZ_FocusForSaveStat() {
  const qv::Object* target = object()->FindChild("Stat_Box/Btn_StatFix");
  // Unlike `AZ_FocusForStatBtn`, this places no blocker at all when its button is missing.
  if (!target) return;
  if (UI_Blocker* blocker = UI_Blocker::Place("Prefab/UIBlocker_Detail"))
    blocker->AZ_SetBlockerInfoDetail(target->position(), {230, 100});
}
