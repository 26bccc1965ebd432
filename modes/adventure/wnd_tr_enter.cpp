/*
 * Runs the window that sends a player into the mine: it shows the current raid lines, steps the
 * channel label and moves the player through one of two portals chosen by alliance. Both enter
 * buttons meet in StartEntry, which checks the portal and raises entering_ before the Entry
 * sequence fades out; from then on further entry and close presses are ignored.
 */
#include "modes/adventure/wnd_tr_enter.h"

#include <string>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "hud/hud_util.h"
#include "hud/ui_blocker.h"
#include "items/improvement/growth_kit.h"
#include "modes/adventure/ui_trinium_raid_notice.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

namespace {

constexpr qv::Vec2 kFocusHole{370, 105};

}  // namespace

void Wnd_EnterTriniumMine::Methods(qv::MethodTable<Wnd_EnterTriniumMine>& m) {
  BaseMethods(m);
  m.Add<&Wnd_EnterTriniumMine::AZ_OnClick_ChangeChannel>("AZ_OnClick_ChangeChannel");
  m.Add<&Wnd_EnterTriniumMine::AZ_OnClick_EnterTriniumMine>("AZ_OnClick_EnterTriniumMine");
  m.Add<&Wnd_EnterTriniumMine::AZ_OnClick_EnterBeginerTriniumMine>("AZ_OnClick_EnterBeginerTriniumMine");
  m.Add<&Wnd_EnterTriniumMine::AZ_OnClick_CloseWnd>("AZ_OnClick_CloseWnd");
  m.Add<&Wnd_EnterTriniumMine::AZ_FocusForEnterTriniumMine>("AZ_FocusForEnterTriniumMine");
  m.Add<&Wnd_EnterTriniumMine::AZ_NoticeTriniumMine>("AZ_NoticeTriniumMine");
}

// Alliance 2 gives 2001020. Values outside 1 to 3 give 0, which StartEntry takes as "no portal".
int Wnd_EnterTriniumMine::WarPortal(int alliance) {
  return alliance >= 1 && alliance <= 3 ? 2001000 + 10 * alliance : 0;
}

// One above the war portal of the same alliance: alliance 2 gives 2001021.
int Wnd_EnterTriniumMine::BeginnerPortal(int alliance) {
  return alliance >= 1 && alliance <= 3 ? 2001001 + 10 * alliance : 0;
}

void Wnd_EnterTriniumMine::Started() {
  // The channel label keeps the template's text until the channel button is pressed.
  m_ChannelNo = 1;
  const TriniumRaidLines lines = TriniumRaidLines::Now();
  notice_util::SetText(object(), "Event_Notice/Text", lines.headline);
  notice_util::SetText(object(), "Notice/Text", lines.detail);
  growth_kit::QuestCheck("OpenTriniumGate");
  StartSequence(Opening(), "Opening");
}

// The guide event follows half a second after opening, as a sequence, so Started does not wait for
// it.
qv::Sequence<> Wnd_EnterTriniumMine::Opening() {
  co_await qv::Seconds(0.5f);
  growth_kit::GuideEvent("OpenTriniumGate");
}

void Wnd_EnterTriniumMine::AZ_OnClick_ChangeChannel() {
  if (locked()) return;
  // Channels run from 1 to kMaxChannel and wrap back to 1, never to 0.
  m_ChannelNo = m_ChannelNo + 1 > kMaxChannel ? 1 : m_ChannelNo + 1;
  notice_util::SetText(object(), "ChannelInfo/ChannelNo", "CH_" + std::to_string(m_ChannelNo));
  Redrawn();
}

void Wnd_EnterTriniumMine::AZ_OnClick_EnterTriniumMine() {
  StartEntry(WarPortal(PlayerInfo::Alliance));
}

void Wnd_EnterTriniumMine::AZ_OnClick_EnterBeginerTriniumMine() {
  StartEntry(BeginnerPortal(PlayerInfo::Alliance));
}

// The checks that can refuse come before TakePress(), so a refused entry does not use up the
// press. entering_ is set last, once the sequence is certain to be started.
void Wnd_EnterTriniumMine::StartEntry(int portal) {
  if (entering_ || locked()) return;
  // Without an alliance there is no portal: the entry does nothing, no fade.
  if (portal == 0) {
    qv::Log::Warning("Wnd_EnterTriniumMine: alliance " + std::to_string(PlayerInfo::Alliance) +
                     " has no war portal; no entry");
    return;
  }
  const Table_Portal* portals = TableInfo::Portal();
  if (!portals || !portals->Item(portal)) {
    qv::Log::Warning("Wnd_EnterTriniumMine: portal " + std::to_string(portal) +
                     " is not in the portal table; no entry");
    return;
  }
  if (!TakePress()) return;
  entering_ = true;
  StartSequence(Entry(portal), "Entry");
}

// The window closes only after the zone move's wait, and stays open when the fade does not start.
qv::Sequence<> Wnd_EnterTriniumMine::Entry(int portal) {
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Entry;
  move.portal = portal;
  if (!qv::screen::StartZoneMoveFade(move)) co_return;
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  Close();
}

void Wnd_EnterTriniumMine::AZ_OnClick_CloseWnd() {
  if (entering_ || !TakePress()) return;
  // Clears a guide blocker that may still lie over the entry button, as it would otherwise outlast
  // the window it points into.
  hud_util::DestroyBlocker();
  Close();
}

qv::Sequence<> Wnd_EnterTriniumMine::AZ_FocusForEnterTriniumMine() {
  co_await qv::Seconds(0.25f);
  // The button is switched on first and given until the end of the frame before the hole is placed
  // over it.
  qv::Object* button = object()->FindChild("Btn_Random_Enter");
  if (button) button->SetActive(true);
  co_await qv::EndOfFrame{};
  UI_Blocker::PlaceOver(object()->FindChild("Btn_Random_Enter"), kFocusHole);
}
