#include "character/canvas_calls.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "screen/in_game.h"

namespace canvas_calls {

qv::Object* Canvas() {
  return qv::Object::Find(kCanvas);
}

qv::Object* Child(std::string_view path) {
  qv::Object* canvas = Canvas();
  return canvas ? canvas->FindChild(path) : nullptr;
}

void Call(std::string_view path, std::string_view method, const qv::Value& arg, qv::CallSite site) {
  qv::screen::CallInGame(path, method, arg, site);
}

qv::JsonPtr Arg(qv::Json value) {
  return std::make_shared<const qv::Json>(std::move(value));
}

void RefreshGoodsAndSupport() {
  canvas_calls::Call("Wnd_MyGoods", "AZ_SetGoodsInfo");
  const int points = PlayerInfo::SupportPoint;
  if (qv::Object* off = Child("Btn_Support/Support_Off")) off->SetActive(points == 0);
  if (qv::Object* on = Child("Btn_Support/Support_On")) on->SetActive(points > 0);
  qv::Object* count = Child("Btn_Support/Support_On/Count");
  if (auto* text = count ? count->GetComponent<qv::Text>() : nullptr)
    text->SetText(qv::FormatValue(points, "N0").value_or(""));
}

qv::Object* OpenWindow(std::string_view path, std::string name, std::string_view who) {
  qv::Object* canvas = Canvas();
  qv::Asset templ = canvas ? Global::LoadPrefab("ui", path) : nullptr;
  if (!templ) {
    qv::Log::Warning(std::string(who) + ": cannot open \"" + std::string(path) + "\" (" +
                     (canvas ? "no template" : "no \"Canvas_InGame\"") + ")");
    return nullptr;
  }
  qv::Object* obj = qv::Assets::Instantiate(templ, canvas, std::move(name));
  if (obj) {
    obj->SetLocalPosition({});
    obj->SetLocalScale({1, 1, 1});
  }
  return obj;
}

}  // namespace canvas_calls
