/*
 * Builds the window that tells the player the link is gone. The shutDown flag picks the template,
 * which is looked up, instantiated under the canvas and centred on its anchor; only the shutdown
 * box is then sent its settings.
 */
#include "net/lost_link.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace qv::net {
namespace {

constexpr int kMaintenanceKind = 998;
constexpr int kMaintenanceTitle = 80673;
constexpr int kMaintenanceText = 80674;

}  // namespace

Object* OpenLostLinkWindow(bool shutDown) {
  const std::string name = shutDown ? "Wnd_Popup_N" : "Wnd_Popup_Disconnect";
  const std::string path = "Prefab/Wnd/" + name;
  // Without a shutdown this looks up "Prefab/Wnd/Wnd_Popup_Disconnect.prefab" in the "ui" bundle.
  const Asset templ = Assets::Find(Assets::FullName("ui", path + ".prefab"));
  if (!templ || templ->kind() != AssetKind::Template) {
    Log::Warning("net: the window template " + path + " is missing; the lost link opens no window");
    return nullptr;
  }
  Object* window = Assets::Instantiate(templ, Object::FindWithTag("Canvas"), name);
  // A failed instantiation returns null without the warning that a missing template gets.
  if (!window) return nullptr;
  window->SetLocalScale({1, 1, 1});
  if (auto* rect = RectTransform::Of(window)) rect->SetAnchoredPosition({0, 0});
  if (shutDown) {
    Json info = Json::object();
    info["kind"] = kMaintenanceKind;
    info["title"] = kMaintenanceTitle;
    info["content"] = kMaintenanceText;
    info["factor"] = 0;
    info["factorKey"] = "";
    window->SendMessage("AZ_SetPopupWndInfoByName", ShareJson(info));
  }
  return window;
}

}  // namespace qv::net
