#include "screen/box_common.h"

#include "core/global.h"
#include "core/tables/texts.h"
#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace boxes {

qv::Object* CanvasOf(const qv::Object* box) {
  if (!box) return nullptr;
  for (qv::Object* o = box->parent(); o; o = o->parent())
    if (o->tag() == "Canvas") return o;
  return box->parent();
}

qv::Object* ScreenRoot() {
  if (qv::Object* inGame = qv::Object::Find("Canvas_InGame")) return inGame;
  return qv::Object::FindWithTag("Canvas");
}

qv::Object* OpenInGame(std::string_view path) {
  qv::Object* canvas = qv::Object::Find("Canvas_InGame");
  qv::Object* o = canvas ? canvas->FindChild(path) : nullptr;
  return o && o->activeInHierarchy() ? o : nullptr;
}

qv::Object* MakeWindow(std::string_view templateName, qv::Object* parent, std::string name) {
  const std::string path = "Prefab/Wnd/" + std::string(templateName);
  qv::Asset templ = Global::LoadPrefab("ui", path);
  if (!templ) {
    qv::Log::Warning("boxes: the window template " + path + " is missing; nothing opens");
    return nullptr;
  }
  if (!parent) parent = ScreenRoot();
  qv::Object* window = qv::Assets::Instantiate(templ, parent, std::move(name));
  if (!window) return nullptr;
  window->SetLocalPosition({0, 0, 0});
  window->SetLocalScale({1, 1, 1});
  return window;
}

void LockControls(qv::Object* root) {
  if (!root) return;
  for (qv::Button* b : root->GetComponentsInChildren<qv::Button>(true)) b->SetInteractable(false);
  for (qv::Toggle* t : root->GetComponentsInChildren<qv::Toggle>(true)) t->SetInteractable(false);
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
  if (!base.empty() && base.back() != '/') base += '/';
  return base + std::string(path);
}

void Report(std::string_view boxName, std::string_view text) {
  std::string line(boxName);
  if (!text.empty()) line += ": " + std::string(text);
  qv::Transcript::Emit("box", line);
}

}  // namespace boxes
