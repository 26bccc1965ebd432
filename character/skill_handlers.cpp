/*
 * Handles the server's answers about transforming, riding and skills. Each handler is bound to a
 * message name and receives the parsed reply; most check "result" first and leave the stored state
 * alone when it is false. On success the purchase and reset handlers write the new balances into
 * PlayerInfo before they ask the screen to redraw. The two save handlers also pass the result to
 * SkillSaveHooks, which lets the window that sent the save react without this code knowing it.
 */
#include "character/skill_handlers.h"

#include "character/skill_save_hook.h"

#include <nlohmann/json.hpp>
#include <string>

#include "core/player_info.h"
#include "engine/log.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/failure_forms.h"
#include "screen/in_game.h"

namespace {

using qv::net::Payload;
using qv::platform::Platform;

constexpr int kSaveSkillDone = 72043;
constexpr int kSaveSkillFailed = 72044;
constexpr int kNotEnoughGem = 72023;
constexpr int kAlreadyOpenTitle = 72113;
constexpr int kAlreadyOpenBody = 72047;
constexpr int kSaveStatDone = 72045;
constexpr int kSaveStatFailed = 72046;
constexpr int kResetDone = 80654;

// Outside the game screen the notice is dropped, not queued.
void Notice(int textId) {
  if (qv::screen::InGame()) failure_forms::CentreNotice(textId);
}

void RedrawGoods() {
  qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
  qv::screen::CallInGame("Wnd_MyGoods", "AZ_SetGoodsInfo");
}

// The default argument is evaluated where ToManager is called, so the site passed on is that of
// the handler and not of this helper.
void ToManager(std::string_view method, const qv::Json& e, qv::CallSite site = qv::CallSite::current()) {
  qv::SendAt("CharacterManager", method, qv::ShareJson(e), site);
}

void OnTransform(ClientSocket&, const qv::Json& e) {
  ToManager("AZ_OnTransform", e);
}

void OnRide(ClientSocket&, Payload p) {
  if (p.Bool("result")) ToManager("AZ_OnRide", p.json());
}

void OnSaveSkill(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  // The hook runs before the branch on the result, so the waiting window hears of a refusal as
  // well as a success.
  if (const auto& answered = SkillSaveHooks::Get().skillSlotsAnswered) answered(result);
  if (!result) {
    Notice(kSaveSkillFailed);
    return;
  }
  qv::screen::CallInGame("ActionBtn", "AZ_EquipGeneralSkill");
  qv::screen::CallInGame("ActionBtn", "AZ_ActionBtnLockUnlock");
  Notice(kSaveSkillDone);
}

void OnOpenSkillSlot(ClientSocket&, Payload p) {
  if (!p.Bool("result")) {
    // Two refusal words open a box; any other word, or a reply without one, ends here silently
    // with the balances unchanged.
    const std::string word = p.OptString("message");
    if (!qv::screen::InGame()) return;
    if (word == "NotEnoughGem") {
      failure_forms::ChargeBox(kNotEnoughGem);
    } else if (word == "AlreadyOpen") {
      failure_forms::MessageBox(kAlreadyOpenTitle, kAlreadyOpenBody);
    }
    return;
  }
  Platform::Analytics().LogEvent("BuySkillContainer");
  // The current value is the fallback, so a reply that omits a currency keeps the balance instead
  // of zeroing it.
  PlayerInfo::Gem = p.Int("gem", PlayerInfo::Gem);
  PlayerInfo::BindGem = p.Int("bindgem", PlayerInfo::BindGem);
  RedrawGoods();
  const int slot = p.Int("slot");
  const int index = p.Int("index");
  // Slots count from 1 and indexes from 0: slot 3 with index 0 passes, slot 0 or index 4 does not.
  // The check comes after the balances are stored, so a bad position loses only the window update.
  if (slot < 1 || slot > 3 || index < 0 || index > 3) {
    qv::Log::Warning("openskillslot: slot " + std::to_string(slot) + " index " + std::to_string(index) +
                     " is outside the skill slots; the window is left as it is");
    return;
  }
  if (qv::Object* wnd = qv::screen::InGame("Wnd_SkillRigister")) {
    wnd->SendMessage("AZ_OnOpenSkillSlot", qv::ShareJson(qv::Json{{"slot", slot}, {"index", index}}));
  }
}

void OnSaveSkillStat(ClientSocket&, Payload p) {
  const bool result = p.Bool("result");
  if (const auto& answered = SkillSaveHooks::Get().skillStatAnswered) answered(result);
  Notice(result ? kSaveStatDone : kSaveStatFailed);
}

void OnResetSkillStat(ClientSocket&, Payload p) {
  if (!p.Bool("result")) return;
  Platform::Analytics().LogEvent("SkillReset");
  PlayerInfo::Gold = p.Int64("gold", PlayerInfo::Gold);
  PlayerInfo::BindGold = p.Int("bindgold", static_cast<int>(PlayerInfo::BindGold));
  RedrawGoods();
  qv::screen::CallInGame("Wnd_SkillActive", "AZ_OnSkillReset", p.Bool("active"));
  Notice(kResetDone);
}

void OnBuySkillPoint(ClientSocket&, Payload p) {
  if (!p.Bool("result")) return;
  Platform::Analytics().LogEvent("BuySkillPoint");
  PlayerInfo::BuySkillPoints = p.Int("skillpoint", PlayerInfo::BuySkillPoints);
  PlayerInfo::Gem = p.Int("gem", PlayerInfo::Gem);
  PlayerInfo::BindGem = p.Int("bindgem", PlayerInfo::BindGem);
  // The call carries no number, so the new total has to be in PlayerInfo before it is made.
  qv::screen::CallInGame("Wnd_SkillActive", "SetSkillPoints");
  RedrawGoods();
  Platform::Analytics().LogCustomEvent("Buy Skill",
                                       {{"Total", static_cast<std::int64_t>(PlayerInfo::BuySkillPoints)}});
}

}  // namespace

// A function-local static, built on first use, so the code that fills the hooks, the handlers and
// the reset all work on the same object whatever order they run in.
SkillSaveHooks& SkillSaveHooks::Get() {
  static SkillSaveHooks hooks;
  return hooks;
}

void RegisterSkillHandlers() {
  MessageCatalog::Register("transform", &OnTransform);
  MessageCatalog::Register("ride", &OnRide);
  MessageCatalog::Register("saveskill", &OnSaveSkill);
  MessageCatalog::Register("openskillslot", &OnOpenSkillSlot);
  MessageCatalog::Register("saveskillstat", &OnSaveSkillStat);
  MessageCatalog::Register("resetskillstat", &OnResetSkillStat);
  MessageCatalog::Register("buyskillpoint", &OnBuySkillPoint);
}
