/*
 * Wraps object and component lookups so that a null root, missing child or missing component makes
 * the call do nothing, and passes the rest on to the text table, build settings, device or socket.
 * Leaving a zone takes two independent calls: one fills the loading texts and starts the fade, the
 * other rewrites the player's place and sends the save. Neither waits for the other, so the caller
 * sets their timing.
 */
#include "screen/box_common.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"

namespace boxes {

qv::Object* CanvasOf(const qv::Object* box) {
  if (!box) return nullptr;
  for (qv::Object* o = box->parent(); o; o = o->parent())
    if (o->tag() == "Canvas") return o;
  return box->parent();
}

qv::Object* OpenInGame(std::string_view path) {
  qv::Object* o = qv::screen::InGame(path);
  // InGame finds inactive parts too, so this check tells open from closed; a part under a hidden
  // parent counts as closed.
  return o && o->activeInHierarchy() ? o : nullptr;
}

void SetTrigger(qv::Object* obj, std::string_view trigger) {
  if (auto* animator = obj ? obj->GetComponent<qv::Animator>() : nullptr) animator->SetTrigger(trigger);
}

void SetLabel(qv::Object* root, std::string_view path, const std::string& text) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  if (auto* label = o ? o->GetComponent<qv::Text>() : nullptr) label->SetText(text);
}

void Show(qv::Object* root, std::string_view path, bool shown) {
  if (qv::Object* o = root ? root->FindChild(path) : nullptr) o->SetActive(shown);
}

std::string Text(int textId) {
  return Texts::Get(textId);
}

void QuitApplication() {
  qv::platform::Platform::Device().Quit(0);
}

void BeginLeaveZoneFade(qv::Object* canvas) {
  Global::LoadingMsg = Global::GetGameTip();
  Global::LoadingTip = Global::GetGameImageTip();
  // At 1.5 a second the cover is opaque after about 0.67 s; with the 3 s hold the overlay hides
  // itself after about 3.7 s.
  FX_FadeOut::Begin(canvas, "Out", 1.5f, 3.0f, qv::Color{0, 0, 0, 0}, true);
}

void ReturnToLastZone() {
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;
  PlayerInfo::PortalId = 0;
  // Written before the request below, which sends MapID as its argument.
  PlayerInfo::MapID = PlayerInfo::LastZoneId;
  ClientSocket::GetInstance()->ReqSave("MoveZone", PlayerInfo::MapID, 0);
}

void OpenPage(const std::string& url) {
  if (url.empty()) {
    qv::Log::Warning("boxes: no page address is set; nothing opens");
    return;
  }
  qv::platform::Platform::Device().OpenUrl(url);
}

const std::string& CommunityPageUrl() {
  return qv::platform::BuildSettings::Get().communityPageUrl;
}

std::string ContentUrl(std::string_view path) {
  std::string base = qv::platform::BuildSettings::Get().contentBaseUrl;
  // Bases "a/b" and "a/b/" both give "a/b/c.jpg" for "c.jpg"; an empty base gives the bare path,
  // without a leading slash.
  if (!base.empty() && base.back() != '/') base += '/';
  return base + std::string(path);
}

}  // namespace boxes
