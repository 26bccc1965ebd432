/*
 * Puts the screen's questions and requests to the local character through one shared set of hooks
 * that other code fills. Ask serves the questions and Tell the requests; both look the character
 * up anew on every call and pass it to the hook first, so a changed character needs no refresh
 * here. Halt is the exception and goes by method name instead.
 */
#include "hud/local_character.h"

#include "core/global.h"
#include "hud/hud_util.h"

namespace {

template <class R, class F, class... A>
R Ask(const F& hook, R fallback, A... args) {
  qv::Object* c = LocalCharacter::Get();
  // There are two defaults: R{} without a character, the fallback with one but no hook. So Alive()
  // is false while no character exists and true with an empty hook, and CharState() gives 0 and 1
  // (Idle) in the same two cases.
  if (!c) return R{};
  return hook ? hook(c, args...) : fallback;
}

template <class F, class... A>
void Tell(const F& hook, A... args) {
  if (qv::Object* c = LocalCharacter::Get(); c && hook) hook(c, args...);
}

}  // namespace

LocalCharacter& LocalCharacter::Hooks() {
  // Built on first use, so it can be filled during start-up whatever the order of static objects.
  static LocalCharacter hooks;
  return hooks;
}

void LocalCharacter::Reset() {
  Hooks() = LocalCharacter{};
}

qv::Object* LocalCharacter::Get() {
  return Global::MainCharObject.get();
}

bool LocalCharacter::Alive() {
  return Ask<bool>(Hooks().alive, true);
}
bool LocalCharacter::MoveLocked() {
  return Ask<bool>(Hooks().moveLocked, false);
}
bool LocalCharacter::CanUseSkill(int skillId) {
  return Ask<bool>(Hooks().canUseSkill, true, skillId);
}
bool LocalCharacter::SkillRunning() {
  return Ask<bool>(Hooks().skillRunning, false);
}
bool LocalCharacter::AutoMove() {
  return Ask<bool>(Hooks().autoMove, false);
}
qv::Vec3 LocalCharacter::AutoMoveTarget() {
  return Ask<qv::Vec3>(Hooks().autoMoveTarget, qv::Vec3{});
}
float LocalCharacter::AutoMoveCheckTime() {
  return Ask<float>(Hooks().autoMoveCheckTime, 0.0f);
}
void LocalCharacter::StartAutoMove(qv::Vec3 target, float checkTime) {
  Tell(Hooks().startAutoMove, target, checkTime);
}
void LocalCharacter::StopAutoMove() {
  Tell(Hooks().stopAutoMove);
}
float LocalCharacter::FlightHeight() {
  return Ask<float>(Hooks().flightHeight, 0.0f);
}
bool LocalCharacter::Riding() {
  return Ask<bool>(Hooks().riding, false);
}
bool LocalCharacter::HasArmorEquip() {
  return Ask<bool>(Hooks().hasArmorEquip, true);
}
int LocalCharacter::CharState() {
  return Ask<int>(Hooks().state, static_cast<int>(Idle));
}
void LocalCharacter::SetCharState(int state) {
  Tell(Hooks().setState, state);
}
float LocalCharacter::Speed() {
  return Ask<float>(Hooks().speed, 0.0f);
}
void LocalCharacter::Halt() {
  hud_util::CallOnMainCharacter("SetSpeed", 0.0f);
}
void LocalCharacter::LockMove(float seconds) {
  Tell(Hooks().lockMove, seconds);
}
void LocalCharacter::DelayAutoSkill(float seconds) {
  Tell(Hooks().delayAutoSkill, seconds);
}
void LocalCharacter::SetQuestStandStart(bool on) {
  Tell(Hooks().setQuestStandStart, on);
}
