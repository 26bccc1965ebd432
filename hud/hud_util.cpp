/*
 * Gathers small helpers for the in-game screen: notices, windows, animator triggers, the current
 * form and calls to the local character. Most look up their target on the in-game canvas at each
 * call and do nothing when it is absent. HudQueries holds questions that other code answers by
 * filling hooks, with a fixed answer while a hook is empty.
 */
#include "hud/hud_util.h"

#include "character/auto/character_auto_combat.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"

namespace hud_util {

void DestroyBlocker() {
  if (qv::Object* blocker = qv::screen::InGame("UIBlocker")) qv::Object::Destroy(blocker);
}

bool BlockerExists() {
  return qv::screen::InGame("UIBlocker") != nullptr;
}

std::string Text(int textId) {
  return Texts::Get(textId);
}

void Notice(int textId, int priority, float seconds) {
  NoticeText(Text(textId), priority, seconds);
}

void NoticeText(const std::string& text, int priority, float seconds) {
  UI_NoticeGroup::PostNormal(text, priority, seconds);
}

bool CallOnMainCharacter(std::string_view method, const qv::Value& arg, qv::CallSite site) {
  return qv::Send(Global::MainCharObject.get(), method, arg, site);
}

void CancelAutoQuest(qv::CallSite site) {
  Character_AutoCombat::StopAutoQuest(site);
}

void CancelAutoCombat(qv::CallSite site) {
  Character_AutoCombat::StopAutoCombat(site);
}

void Trigger(qv::Object* obj, std::string_view trigger) {
  auto* animator = obj ? obj->GetComponent<qv::Animator>() : nullptr;
  // The parameter is checked first, so objects whose animator lacks this trigger are passed over.
  if (animator && animator->HasParameter(trigger)) animator->SetTrigger(trigger);
}

void Trigger(qv::Object* root, std::string_view path, std::string_view trigger) {
  Trigger(root ? root->FindChild(path) : nullptr, trigger);
}

std::string N0(double value) {
  return qv::Format("{0:N0}", value);
}

// Returns early when nothing changes, so the transcript records only real switches and callers may
// repeat the call every frame.
void ShowHide(qv::Object* obj, bool show) {
  if (!obj || obj->activeSelf() == show) return;
  obj->SetActive(show);
  qv::Transcript::Emit("hud", obj->name() + (show ? " shown" : " hidden"));
}

// Null without an active form, and also while the table is not there, so callers need just one
// test.
const ::TransformTableInfo* CurrentForm() {
  if (PlayerInfo::TransformId <= 0) return nullptr;
  const Table_Transform* t = TableInfo::Transform();
  return t ? t->Item(PlayerInfo::TransformId) : nullptr;
}

bool OnVehicle() {
  const ::TransformTableInfo* form = CurrentForm();
  return form && form->type == "vehicle";
}

// Has a side effect: a failed check tells the player at once, so callers need no notice of their
// own.
bool CanOpen(std::string_view templ) {
  if (qv::screen::Available(qv::screen::Source::Wnd(templ), qv::screen::InGame())) return true;
  Notice(72079);
  return false;
}

qv::Object* OpenWindow(std::string_view templ, std::string_view name) {
  return qv::screen::OpenObject(qv::screen::Source::Wnd(templ), qv::screen::InGame(), name,
                                qv::screen::Policy::Reuse);
}

// The window may be a reused one, so its position, scale and drawing order are set again on each
// opening. An empty or unknown tab path leaves the tab as it is.
qv::Object* OpenShop(std::string_view tabPath) {
  if (!CanOpen("Wnd_Shop_N")) return nullptr;
  qv::Object* shop = OpenWindow("Wnd_Shop_N", "Wnd_Shop");
  if (!shop) return nullptr;
  shop->SetPosition({0, 0, 0});
  shop->SetLocalScale({1, 1, 1});
  shop->SetAsLastSibling();
  // Sent before the tab is switched, so the shop already knows how it was opened when the toggle
  // changes.
  shop->SendMessage("AZ_SetIsFromMenu", false);
  qv::Object* tab = tabPath.empty() ? nullptr : shop->FindChild(tabPath);
  if (auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr) toggle->SetIsOn(true);
  return shop;
}

void HideInGameUI(bool value) {
  qv::SendAt(qv::screen::kInGame, "AZ_HideInGameUI", value);
}

void ShowInGameUI(bool value) {
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", value);
}

void NoticesOnTop() {
  if (qv::Object* notices = qv::screen::InGame("NoticeGroup")) notices->SetAsLastSibling();
}

// Created on first use, so hooks can be filled at any point of start-up.
HudQueries& HudQueries::Hooks() {
  static HudQueries hooks;
  return hooks;
}

int TrackedQuest() {
  const auto& hook = HudQueries::Hooks().trackedQuest;
  return hook ? hook() : 0;
}

// With no hook the clock counts as running, so the brawl revival box stays open instead of closing
// itself as after a match.
bool BrawlClockRunning() {
  const auto& hook = HudQueries::Hooks().brawlClockRunning;
  return !hook || hook();
}

}  // namespace hud_util
