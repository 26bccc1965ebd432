/*
 * Takes the server's versus, battle and ranking messages, which Register binds to their handlers
 * by message key. A handler typically reads its fields from the payload, tests the payload once
 * after the reads, and then updates PlayerInfo or passes the data to a screen. An accepted
 * challenge starts EnterVersusZone on the socket, and the file's one shared flag, `moving`, keeps
 * a second move from starting meanwhile. Screens are looked up by object name at the moment a
 * message comes, so one that is not open misses it.
 */
#include "modes/battle_handlers.h"

#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <utility>

#include "character/canvas_calls.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "modes/battle/battle_kit.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle/wnd_battle.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_type01.h"
#include "screen/zone_move_fade.h"

namespace battle_handlers {
namespace {

using qv::net::Payload;

constexpr int kTextVersusTitle = 72114;
constexpr int kTextVersusAsk = 72115;
constexpr int kTextRewardTaken = 80705;
constexpr int kTextRewardRefused = 80706;

// True while the body of EnterVersusZone runs; OnRespVersus and VersusMoveRunning read it.
bool moving = false;

// As a local of the coroutine it clears the flag on an early co_return, at the normal end, and
// when a suspended sequence is destroyed. A copy would clear the flag when it died, while the move
// still ran, so copying is deleted.
struct MoveGuard {
  MoveGuard() { moving = true; }
  ~MoveGuard() { moving = false; }
  MoveGuard(const MoveGuard&) = delete;
  MoveGuard& operator=(const MoveGuard&) = delete;
};

void OnReqVersus(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  const std::string from = p.String("from");
  const std::string name = p.String("name");
  if (!p || !result) return;
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  // The challenger's id travels with the box as `from`, while the question shows the name.
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::VersusRequest), Texts::Get(kTextVersusTitle),
                         qv::Format(Texts::Get(kTextVersusAsk), name), 0, from, {}, canvas);
}

// The answer's details are read as optional, so a refusal that lacks them still gets through to
// the branch below. A refusal, a failed result or an empty versusId forgets the stored instance
// id.
void OnRespVersus(ClientSocket& socket, Payload p) {
  const bool result = p.Bool("result");
  const bool accept = p.OptBool("accept");
  const std::string reqUser = p.OptString("reqUser");
  const std::string versusId = p.OptString("versusId");
  if (!p || !result || !accept || versusId.empty()) {
    PlayerInfo::PhaseUniqueId.reset();
    return;
  }
  // Tested before PhaseUniqueId is written, so a second acceptance cannot replace the id of the
  // move under way.
  if (moving) {
    qv::Log::Warning("respversus: a versus move is already under way; this answer is dropped");
    return;
  }
  PlayerInfo::PhaseUniqueId = versusId;
  // Both players receive an acceptance, and the portal tells them apart: the one whose id equals
  // reqUser uses 5001010, the other 5001020.
  const int portal = reqUser == socket.m_UserId ? kChallengerPortal : kChallengedPortal;
  socket.StartSequence(EnterVersusZone(portal), "EnterVersusZone");
}

void OnVersusReady(ClientSocket& socket, Payload p) {
  // Sent on every duel map; only the versus map runs the countdown from it.
  if (PlayerInfo::MapID != kVersusMap) return;
  Json info = Json::object();
  info["OtherName"] = p.String("enemyname");
  info["OtherLevel"] = p.Int("enemylevel");
  info["OtherHP"] = p.Int("enemycurhp");
  info["OtherMaxHP"] = p.Int("enemymaxhp");
  info["OtherClass"] = p.Int("enemyclass");
  // One test covers the five reads above; the HUD gets the whole set or nothing.
  if (!p) return;
  qv::Object* hud = qv::screen::InGame("VS_Mode");
  if (!hud) return;
  hud->SendMessage("AZ_SetCameraView");
  (void)socket;
  hud->SendMessage("AZ_SetVSInfo", canvas_calls::Arg(std::move(info)));
}

void OnVersusResult(ClientSocket&, Payload p) {
  const std::string winner = p.String("winnerId");
  if (!p) return;
  // The verdict is a plain comparison: a winner id other than the player's own opens the result as
  // a loss.
  battle_kit::OpenDuelResult(PlayerInfo::keyId == winner);  // one verdict per fight
}

// The loader is searched for in the scene by object name, not under the canvas, and gets the
// message whole; no field is checked here.
void OnBattleInfo(ClientSocket&, Payload p) {
  qv::Object* holder = qv::Object::Find(NetObj_BattleCharInfo::kObjectName);
  auto* loader = holder ? holder->GetComponent<NetObj_BattleCharInfo>() : nullptr;
  if (loader) loader->AZ_NetRev_BattleInfo(canvas_calls::Arg(p.json()));
}

// The four values of a mode's record, as "battleresult" names them.
struct ResultKind {
  // `type` is matched against the message and `screen` names the canvas object that shows the
  // scores. keys[i] is stored through fields[i], so both arrays must keep one order, with the
  // score at index 1, where OnBattleResult expects it.
  const char* type;
  const char* screen;
  std::array<const char*, 4> keys;
  std::array<int WeeklyRecord::*, 4> fields;
};
constexpr ResultKind kResults[] = {
    {"dual",
     "VS_Result",
     {"dualStreak", "dualScore", "dualCount", "dualWin"},
     {&WeeklyRecord::dualStreak, &WeeklyRecord::dualScore, &WeeklyRecord::dualCount, &WeeklyRecord::dualWin}},
    {"melee",
     "UI_PVPResult",
     {"meleeStreak", "meleeScore", "meleeCount", "meleeWin"},
     {&WeeklyRecord::meleeStreak, &WeeklyRecord::meleeScore, &WeeklyRecord::meleeCount,
      &WeeklyRecord::meleeWin}},
};

// Finds the row for the message's type; an unknown type matches none and changes nothing. The four
// values are read and tested before use, so a message with a missing value leaves the weekly
// record as it was.
void OnBattleResult(ClientSocket&, Payload p) {
  const std::string type = p.String("type");
  if (!p) return;
  for (const ResultKind& kind : kResults) {
    if (type != kind.type) continue;
    std::array<int, 4> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = p.Int(kind.keys[i]);
    if (!p) return;
    // The screen first: it computes the gain against the score it opened with.
    Json scores = Json::object();
    // A duel sends its score twice, as totalScore and weeklyScore, plus the streak. With a streak
    // of 3 and a score of 120 the screen gets successive 3, totalScore 120 and weeklyScore 120; a
    // melee result sends weeklyScore alone.
    if (type == "dual") {
      scores["successive"] = v[0];
      scores["totalScore"] = v[1];
    }
    scores["weeklyScore"] = v[1];
    qv::screen::CallInGame(kind.screen, "AZ_SetScores", canvas_calls::Arg(std::move(scores)));
    for (std::size_t i = 0; i < v.size(); ++i) PlayerInfo::weeklyRecord.*kind.fields[i] = v[i];
  }
}

// The values are stored before the window is called, and they stay in PlayerInfo for later readers
// when no battle window is open.
void OnBattlePoint(ClientSocket&, Payload p) {
  const int point = p.Int("battlepoint");
  const int stack = p.Int("battlepointstack");
  if (!p) return;
  PlayerInfo::BattlePoint = point;
  PlayerInfo::BattlePointStack = stack;
  qv::screen::CallInGame("Wnd_Battle", "AZ_SetBattlePoint");
}

// A page reaches only the window of its mode, and only while it waits for one.
void Ranks(std::string_view label, const char* mode, Payload& p) {
  if (!p.ExpectObject()) return;
  qv::Log::Debug(std::string(label) + p.json().dump());
  qv::Object* holder = qv::screen::InGame("Wnd_Battle");
  auto* window = holder ? holder->GetComponent<Wnd_Battle>() : nullptr;
  // After a change of mode a late page of the other ranking fails the mode test and is dropped.
  if (!window || window->m_BattleGroundType != mode || !window->m_RequestRank) return;
  window->AZ_SetRank(canvas_calls::Arg(p.json()));
}

void OnDualRanks(ClientSocket&, Payload p) {
  Ranks("OnDualRanks: ", Wnd_Battle::kDuel, p);
}
void OnMeleeRanks(ClientSocket&, Payload p) {
  Ranks("OnMeleeRanks: ", Wnd_Battle::kBrawl, p);
}

// Shows text 80705 for a true result and 80706 otherwise; nothing is stored in PlayerInfo.
void OnRankReward(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  qv::Log::Debug("OnRankReward: " + p.json().dump());
  if (UI_NoticeGroup* notice = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    notice->AZ_SetNoticeInfo(0, Texts::Get(result ? kTextRewardTaken : kTextRewardRefused), "", 0, 0, 3.5f,
                             "");
}

}  // namespace

bool VersusMoveRunning() {
  return moving;
}

qv::Sequence<> EnterVersusZone(int portal) {
  // Stands before the canvas test so that it spans the whole body; with no canvas the flag is set
  // and cleared again at once.
  MoveGuard guard;
  if (!qv::screen::InGame()) co_return;
  // The fade's own steps, awaited here so the move lives on the protocol object.
  co_await qv::screen::ZoneMoveFade({.kind = qv::screen::ZoneMove::Kind::Entry, .portal = portal});
}

void Register() {
  // The keys are the message names and must match what the server sends; a new answer needs its
  // pair here.
  const std::pair<const char*, PayloadHandler> handlers[] = {
      {"reqversus", &OnReqVersus},       {"respversus", &OnRespVersus}, {"versusready", &OnVersusReady},
      {"versusresult", &OnVersusResult}, {"battleinfo", &OnBattleInfo}, {"battleresult", &OnBattleResult},
      {"battlepoint", &OnBattlePoint},   {"dualranks", &OnDualRanks},   {"meleeranks", &OnMeleeRanks},
      {"rankreward", &OnRankReward},
  };
  for (const auto& [key, handler] : handlers) MessageCatalog::Register(key, handler);
}

}  // namespace battle_handlers
