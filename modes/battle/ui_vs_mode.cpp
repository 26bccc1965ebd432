/*
 * Runs a one-to-one fight from intro to exit. AZ_ClientStart waits for both fighters and fills the
 * panels through AZ_SetVSInfo, which starts the countdown; the countdown then starts the clock and
 * switches the fight on. AZ_ClientHPInfo lowers the HP kept in PlayerInfo or in the opponent's
 * CharacterBasicInfo, redraws that side and opens the result when it is used up. The exit button
 * and the failed intro leave through the same AZ_ExitZone, guarded by exiting_.
 */
#include "modes/battle/ui_vs_mode.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/character_basic_info.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/world_tables.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "modes/battle/battle_kit.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

namespace {

constexpr float kCountDown = 3.5f;
constexpr float kMatchTime = 180;
constexpr double kLowHp = 0.3;

std::vector<qv::Object*> Fighters() {
  return qv::Object::FindAllWithTag("Object");
}

// A missing root, child or image is passed over in silence. The finite test comes before the clamp
// because clamp would let NaN through; -20 of 100 gives -0.2 and fills to 0.
void SetFill(qv::Object* root, std::string_view path, double fill) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* image = o ? o->GetComponent<qv::Image>() : nullptr)
    image->SetFillAmount(static_cast<float>(std::clamp(std::isfinite(fill) ? fill : 0.0, 0.0, 1.0)));
}

Character_Object* CharacterWithKey(std::string_view key) {
  for (qv::Object* o : Fighters())
    if (auto* c = o->GetComponent<Character_Object>(); c && c->m_KeyID == key) return c;
  return nullptr;
}

}  // namespace

void UI_VSMode::Methods(qv::MethodTable<UI_VSMode>& m) {
  m.Add<&UI_VSMode::AZ_ClientStart>("AZ_ClientStart");
  m.Add<&UI_VSMode::AZ_SetCameraView>("AZ_SetCameraView");
  m.Add<&UI_VSMode::AZ_SetVSInfo>("AZ_SetVSInfo",
                                  {"OtherName", "OtherLevel", "OtherHP", "OtherMaxHP", "OtherClass"});
  m.Add<&UI_VSMode::AZ_SetMyHP>("AZ_SetMyHP", {"CurHP", "MaxHP"});
  m.Add<&UI_VSMode::AZ_SetOtherHP>("AZ_SetOtherHP", {"CurHP", "MaxHP"});
  m.Add<&UI_VSMode::AZ_ClientHPInfo>("AZ_ClientHPInfo",
                                     {"AttackerKeyID", "TargetKeyID", "Damage", "isCritical"});
  m.Add<&UI_VSMode::AZ_OnClick_ExitZone>("AZ_OnClick_ExitZone");
}

qv::Sequence<> UI_VSMode::AZ_ClientStart() {
  // The camera turn runs beside this sequence and does its own waiting, so neither holds up the
  // other.
  StartSequence(AZ_SetCameraView(), "AZ_SetCameraView");
  notice_util::SetActive(qv::screen::InGame(), "ActionBtn", false);
  co_await qv::Seconds(1.5f);
  qv::Sequence<bool> wait = battle_kit::AwaitFighters(kFighterWait);
  // On a timeout the sequence ends after starting the exit, so no panel is filled and no countdown
  // begins from here.
  if (!co_await std::move(wait)) {
    qv::Log::Warning("VS_Mode: the fighters did not all appear within 10 s; leaving the duel");
    StartSequence(AZ_ExitZone(), "AZ_ExitZone");
    co_return;
  }
  for (qv::Object* o : Fighters())
    if (auto* c = o->GetComponent<Character_Object>()) c->AZ_SetCharacterState(CharState::Combat);
  // The player's HP is filled up before AZ_SetVSInfo, which reads it from PlayerInfo for the left
  // panel.
  PlayerInfo::CurHP = PlayerInfo::MaxHP;
  const CharacterBasicInfo* other = battle_kit::Opponent();
  // AZ_SetVSInfo is what starts the countdown, so without an opponent the intro stops here.
  if (!other) co_return;
  AZ_SetVSInfo(other->CharName, other->Level, static_cast<int>(other->CurHP), static_cast<int>(other->MaxHP),
               other->Class);
}

qv::Sequence<> UI_VSMode::AZ_SetCameraView() {
  const double until = qv::Time::time() + kFighterWait;
  // The fighters are looked up anew each frame, as they may appear late. When time runs out,
  // camera and facing stay as they were.
  while (Fighters().size() < 2) {
    if (qv::Time::time() >= until) co_return;
    co_await qv::EndOfFrame{};
  }
  const std::vector<qv::Object*> found = Fighters();
  qv::Object* me = found[0];
  qv::Object* other = found[1];
  // The order of the tag search does not tell who is who; the swap makes the player's character
  // the first of the two, so that d points from the player to the opponent.
  if (me != Global::MainCharObject.get()) std::swap(me, other);
  const qv::Vec3 d = other->position() - me->position();
  // The turn takes the way to face: each toward the other.
  if (auto* c = me->GetComponent<Character_Object>()) c->AZ_SetRotateDirection(d.Normalized());
  if (auto* c = other->GetComponent<Character_Object>()) c->AZ_SetRotateDirection((d * -1.0f).Normalized());
  if (Global::mapInfo) {
    Global::CameraParam = Global::mapInfo->camerazoomin;
    // The yaw is measured from the z axis toward x, in degrees: an opponent straight along z gives
    // 0, one straight along x gives 90. The camera thus looks along the line from the player to
    // the opponent.
    const float yaw = std::atan2(d.x, d.z) * 180.0f / 3.14159265358979f;
    Global::CameraAngle = {Global::mapInfo->cameraheight, yaw, 0};
  }
}

// More than a redraw: it ends by starting the countdown. Changes of HP during the fight go through
// AZ_SetMyHP and AZ_SetOtherHP instead.
void UI_VSMode::AZ_SetVSInfo(const std::string& OtherName, int OtherLevel, int OtherHP, int OtherMaxHP,
                             int OtherClass) {
  qv::Object* self = object();
  Panel("Player_1", PlayerInfo::CurHP, PlayerInfo::MaxHP);
  battle_kit::SetEmblem(self, "Player_1/CharClass", PlayerInfo::Class);
  notice_util::SetText(self, "Player_1/CharLevel", std::to_string(PlayerInfo::Level));
  notice_util::SetText(self, "Player_1/CharName", PlayerInfo::CharName);
  Panel("Player_2", OtherHP, OtherMaxHP);
  battle_kit::SetEmblem(self, "Player_2/CharClass", OtherClass);
  notice_util::SetText(self, "Player_2/CharLevel", std::to_string(OtherLevel));
  notice_util::SetText(self, "Player_2/CharName", OtherName);
  line_.Drawn(kName, self);
  StartSequence(AZ_StartCountDown(), "AZ_StartCountDown");
}

void UI_VSMode::Panel(const char* player, int cur, int max) {
  const std::string p(player);
  // SetFill limits the bar while the text keeps the raw numbers: -20 of 500 empties the bar and
  // reads "-20/500".
  SetFill(object(), p + "/Bar_HP", battle_kit::HpRatio(cur, max));
  notice_util::SetText(object(), p + "/Bar_HP/Value", qv::Format("{0}/{1}", cur, max));
}

void UI_VSMode::AZ_SetMyHP(int CurHP, int MaxHP) {
  SetFill(object(), "Player_1/Bar_HP", battle_kit::HpRatio(CurHP, MaxHP));
  notice_util::SetText(object(), "Player_1/Bar_HP/Value",
                       qv::Format("{0}/{1}", PlayerInfo::CurHP, PlayerInfo::MaxHP));
  // The screen effect follows every change of HP, both ways: 250 of 1000 shows it, and a rise to
  // 400 hides it again.
  hud_util::ShowHide(qv::screen::InGame("FX_Screen_Effect"), battle_kit::HpRatio(CurHP, MaxHP) <= kLowHp);
  line_.Drawn(kName, object());
}

void UI_VSMode::AZ_SetOtherHP(int CurHP, int MaxHP) {
  Panel("Player_2", CurHP, MaxHP);
  line_.Drawn(kName, object());
}

void UI_VSMode::AZ_ClientHPInfo(const std::string& AttackerKeyID, const std::string& TargetKeyID, int Damage,
                                bool isCritical) {
  // Without this a hit arriving after the death would lower HP again and ask for a second result.
  if (qv::screen::InGame("VS_Result")) return;
  CharacterBasicInfo* other = battle_kit::Opponent();
  const bool mine = TargetKeyID == PlayerInfo::keyId;
  // Past this line a hit that is not on the player has a non-null opponent, which the else branch
  // below relies on.
  if (!mine && (!other || TargetKeyID != other->KeyID)) return;
  // This only shows the hit on the target's overlay; HP is lowered below even when no overlay
  // matches.
  for (qv::Object* o : Fighters()) {
    auto* ui = o->GetComponent<Character_UI>();
    if (ui && ui->m_KeyID == TargetKeyID) {
      ui->OnDamage(0, Damage, isCritical, AttackerKeyID);
      break;
    }
  }
  bool won = false;
  if (mine) {
    PlayerInfo::CurHP -= Damage;
    AZ_SetMyHP(PlayerInfo::CurHP, PlayerInfo::MaxHP);
    // With 100 HP a hit of 30 leaves 70 and returns here; a hit of 120 leaves -20 and goes on to
    // the death and the result.
    if (PlayerInfo::CurHP > 0) return;
    qv::Send(Global::MainCharObject.get(), "AZ_OnCharacterDie");
  } else {
    other->CurHP -= static_cast<float>(Damage);
    AZ_SetOtherHP(static_cast<int>(other->CurHP), static_cast<int>(other->MaxHP));
    // The opponent's HP is a float and is tested uncut, so a remainder of 0.5 is displayed as 0
    // but keeps the fight going.
    if (other->CurHP > 0) return;
    // If the character is already gone only the death message is skipped; the win still counts.
    if (Character_Object* c = CharacterWithKey(other->KeyID)) c->object()->SendMessage("AZ_OnCharacterDie");
    won = true;
  }
  battle_kit::OpenDuelResult(won);
}

qv::Sequence<> UI_VSMode::AZ_StartCountDown() {
  battle_kit::ShowCountDown();
  co_await qv::Seconds(kCountDown);
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqImmortal(false);
  battle_kit::HideCountDown();
  co_await qv::EndOfFrame{};
  battle_kit::OpenClock(kMatchTime);
  co_await qv::EndOfFrame{};
  if (auto* group = object()->GetComponent<qv::CanvasGroup>()) group->SetAlpha(1);
  for (const char* shown : {"Joypad", "ActionBtn", "Chatting", "ExpInfo", "Phone_Info"})
    notice_util::SetActive(qv::screen::InGame(), shown, true);
  co_await qv::EndOfFrame{};
  // The clock starts and the fight is switched on last, after the HUD and the controls are
  // visible, so no match time passes behind the countdown.
  battle_kit::StartClock(kMatchTime);
  battle_kit::SetFighting(true);
}

void UI_VSMode::AZ_OnClick_ExitZone() {
  // Spares starting a second sequence. AZ_ExitZone repeats the test because AZ_ClientStart starts
  // it directly.
  if (exiting_) return;
  StartSequence(AZ_ExitZone(), "AZ_ExitZone");
}

qv::Sequence<> UI_VSMode::AZ_ExitZone() {
  if (exiting_) co_return;
  exiting_ = true;
  if (!battle_kit::ExitToLastZone()) co_return;
  co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
  // The HUD stays through the wait for the zone move and goes last; nothing here may use the
  // object afterwards.
  qv::Object::Destroy(object());
}
