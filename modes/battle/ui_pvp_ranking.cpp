/*
 * Runs a brawl from the entrance to the last kill. AZ_ClientStart waits for the fighters, counts
 * down, fills m_BattleList, draws the rows and only then starts the clock and the fighting. From
 * then on each hit lowers the target's HP in that list, and a hit that brings it to 0 goes to
 * Kill, which credits the attacker, sorts the list and redraws. AZ_SetRevival gives a dead entry
 * HP again so that it can be hit once more.
 */
#include "modes/battle/ui_pvp_ranking.h"

#include <algorithm>
#include <cmath>

#include "character/auto/character_auto_combat.h"
#include "character/character_basic_info.h"
#include "character/character_key.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/world_tables.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "modes/battle/battle_kit.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr float kCountDown = 3.5f;
constexpr float kMatchTime = 180;

// Row names count from 1, while the list counts from 0.
std::string Row(int n) {
  return "PVP_List_" + std::to_string(n);
}

// The first tagged object whose plate carries the key, or null when none does.
Character_UI* PlateWithKey(std::string_view key) {
  for (qv::Object* o : qv::Object::FindAllWithTag("Object"))
    if (auto* ui = o->GetComponent<Character_UI>(); ui && ui->m_KeyID == key) return ui;
  return nullptr;
}

}  // namespace

void UI_PVP_Ranking::Methods(qv::MethodTable<UI_PVP_Ranking>& m) {
  m.Add<&UI_PVP_Ranking::AZ_ClientStart>("AZ_ClientStart");
  // The names stand in the order of the method's parameters, so both must change together.
  m.Add<&UI_PVP_Ranking::AZ_ClientHPInfo>("AZ_ClientHPInfo",
                                          {"AttackerKeyID", "TargetKeyID", "Damage", "isCritical"});
  m.Add<&UI_PVP_Ranking::AZ_SetRevival>("AZ_SetRevival", {"KeyID", "CurHP"});
  m.Add<&UI_PVP_Ranking::AZ_SetBattleListInfo>("AZ_SetBattleListInfo");
}

qv::Sequence<> UI_PVP_Ranking::AZ_ClientStart() {
  qv::Object* canvas = qv::screen::InGame();
  // Hidden for the wait and the countdown; the loop after the first redraw shows it again.
  notice_util::SetActive(canvas, "ActionBtn", false);
  if (Global::mapInfo) {
    Global::CameraParam = Global::mapInfo->camerazoomin;
    Global::CameraAngle = {Global::mapInfo->cameraheight, Global::mapInfo->characterdirection - 180.0f, 0};
  }
  co_await qv::Seconds(2);
  qv::Sequence<bool> wait = battle_kit::AwaitFighters(kFighterWait);
  if (!co_await std::move(wait)) {
    qv::Log::Warning("UI_PVP_Ranking: the fighters did not all appear within 10 s; leaving the brawl");
    // leaving_ keeps a second run of this start from asking for the exit twice.
    if (!leaving_) {
      leaving_ = true;
      battle_kit::ExitToLastZone();
    }
    co_return;
  }
  battle_kit::ForEachFighter([](qv::Object* fighter, bool mine) {
    if (auto* c = fighter->GetComponent<Character_Object>()) c->AZ_SetCharacterState(CharState::Combat);
    if (auto* automatic = mine ? fighter->GetComponent<Character_AutoCombat>() : nullptr)
      automatic->m_WhenAutoCombatHitCount = 0;
  });
  battle_kit::ShowCountDown();
  co_await qv::Seconds(kCountDown);
  battle_kit::HideCountDown();
  // Must precede FillList, which copies the player's HP into the list.
  PlayerInfo::CurHP = PlayerInfo::MaxHP;
  FillList();
  battle_kit::OpenClock(kMatchTime);
  co_await qv::EndOfFrame{};
  AZ_SetBattleListInfo();
  // Made visible only after the rows are written, so the template's placeholder rows are not seen.
  if (auto* group = object()->GetComponent<qv::CanvasGroup>()) group->SetAlpha(1);
  for (const char* shown : {"Joypad", "ActionBtn", "Chatting", "ExpInfo", "Phone_Info", "PlayerInfo"})
    notice_util::SetActive(canvas, shown, true);
  qv::screen::CallInGame("PlayerInfo", "AZ_ShowHP");
  co_await qv::EndOfFrame{};
  // The clock opened above starts only now, and fighting is switched on last, so no combat time is
  // lost to the setup.
  battle_kit::StartClock(kMatchTime);
  battle_kit::SetFighting(true);
}

void UI_PVP_Ranking::FillList() {
  // Rebuilt from nothing, so a new fight starts with all kills at 0. The player goes last and
  // therefore stands below the others until a kill changes the order.
  m_BattleList.clear();
  for (const auto& info : Global::BattleCharList)
    if (info) m_BattleList.push_back({info->KeyID, static_cast<int>(std::trunc(info->CurHP)), 0});
  m_BattleList.push_back({PlayerInfo::keyId, PlayerInfo::CurHP, 0});
}

void UI_PVP_Ranking::AZ_ClientHPInfo(const std::string& AttackerKeyID, const std::string& TargetKeyID,
                                     int Damage, bool isCritical) {
  // Before the start there is no fight to count; after the result the list was read.
  if (m_BattleList.empty() || qv::screen::InGame("UI_PVPResult")) return;
  const bool mine = TargetKeyID == PlayerInfo::keyId;
  if (mine) {
    // Floored at 0: 120 HP and a hit of 150 leave 0, not -30.
    PlayerInfo::CurHP = std::max(0, PlayerInfo::CurHP - Damage);
    qv::screen::CallInGame("PlayerInfo", "AZ_ShowHP");
  }
  // Only an entry with HP left matches, so further hits on a dead fighter are dropped and one
  // death credits one kill.
  auto member = std::find_if(m_BattleList.begin(), m_BattleList.end(),
                             [&](const PvPMemberInfo& m) { return m.KeyID == TargetKeyID && m.CurHP > 0; });
  if (member == m_BattleList.end()) return;
  // The player's damage was already taken off PlayerInfo::CurHP above, so that value is copied;
  // subtracting again would count the hit twice.
  member->CurHP = std::max(0, mine ? PlayerInfo::CurHP : member->CurHP - Damage);
  Character_UI* plate = PlateWithKey(TargetKeyID);
  if (!plate) return;
  plate->m_CurHP = member->CurHP;
  plate->OnDamage(member->CurHP, Damage, isCritical, AttackerKeyID);
  if (plate->m_CurHP > 0) return;
  // Kill re-sorts m_BattleList, after which member may point at another fighter; do not use it
  // past this call.
  Kill(plate->object(), AttackerKeyID, mine);
}

void UI_PVP_Ranking::Kill(qv::Object* target, const std::string& attacker, bool mine) {
  // The player's automatic combat is cancelled, while a battle character has its AI switched off
  // and is told of the revival.
  if (mine) {
    hud_util::CancelAutoCombat();
  } else {
    target->SendMessage("AZ_AI_ON", false);
    target->SendMessage("AZ_AI_Revival", true);
  }
  if (auto* plate = target->GetComponent<Character_UI>()) plate->AZ_ShowHPBar();
  target->SendMessage("AZ_OnCharacterDie");
  // An attacker that is not in the list earns nobody a kill, but the death still goes through.
  auto killer = std::find_if(m_BattleList.begin(), m_BattleList.end(),
                             [&](const PvPMemberInfo& m) { return m.KeyID == attacker; });
  if (killer != m_BattleList.end()) ++killer->KillCount;
  // With kills 2, 1, 1 and a kill by the third, the list 2, 1, 2 becomes first, third, second: the
  // earlier leader stays ahead on a tie.
  std::stable_sort(m_BattleList.begin(), m_BattleList.end(),
                   [](const PvPMemberInfo& a, const PvPMemberInfo& b) { return a.KillCount > b.KillCount; });
  AZ_SetBattleListInfo();
}

void UI_PVP_Ranking::AZ_SetRevival(const std::string& KeyID, int CurHP) {
  for (PvPMemberInfo& m : m_BattleList) {
    if (m.KeyID != KeyID) continue;
    // HP above 0 makes the entry match hits again; its kills are kept. An unknown key changes
    // nothing.
    m.CurHP = CurHP;
    return;
  }
}

void UI_PVP_Ranking::AZ_SetBattleListInfo() {
  qv::Object* self = object();
  // At most five rows are drawn, and fewer when the list is shorter.
  const int shown = std::min<int>(kRows, static_cast<int>(m_BattleList.size()));
  for (int i = 0; i < shown; ++i) {
    const PvPMemberInfo& m = m_BattleList[static_cast<std::size_t>(i)];
    const Character_Object* c = CharacterKey::Find<Character_Object>(m.KeyID, "Object");
    // The name, class and mark come from the live character, so an entry without one leaves its
    // row as last drawn.
    if (!c) continue;
    const std::string row = Row(i + 1);
    notice_util::SetActive(self, row + "/Mark", c->m_KeyID == PlayerInfo::keyId);
    battle_kit::SetEmblem(self, row + "/Class", c->m_Class);
    notice_util::SetText(self, row + "/Name", c->m_CharName);
    notice_util::SetText(self, row + "/KillCount", std::to_string(m.KillCount));
    // Three points a kill, so 4 kills show 12.
    notice_util::SetText(self, row + "/Score", std::to_string(m.KillCount * 3));
  }
  // Each row as "name kills score", the player's marked with a leading "*".
  std::string rows;
  // Reads the texts back from the screen instead of the list, so the line reports what the rows
  // really show, including rows not drawn this time. Two rows might read "*A 2 6 | B 1 3".
  for (int n = 1; n <= kRows; ++n) {
    const std::string row = Row(n);
    const qv::Object* mark = self->FindChild(row + "/Mark");
    if (n > 1) rows += " | ";
    rows += (mark && mark->activeSelf() ? "*" : "") + notice_util::GetText(self, row + "/Name") + " " +
            notice_util::GetText(self, row + "/KillCount") + " " + notice_util::GetText(self, row + "/Score");
  }
  qv::Transcript::Emit("hud", std::string(kName) + ": " + rows);
}
