/*
 * Helpers for the in-game canvas that keep no state of their own: parts are looked up again on
 * every call, and a support part that is not found is skipped.
 */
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
#include "screen/window_kit.h"

namespace canvas_calls {

qv::JsonPtr Arg(qv::Json value) {
  return std::make_shared<const qv::Json>(std::move(value));
}

void RefreshGoodsAndSupport() {
  qv::screen::CallInGame("Wnd_MyGoods", "AZ_SetGoodsInfo");
  const int points = PlayerInfo::SupportPoint;
  // At 0 points only the first button is active, above 0 only the second; a negative total would
  // hide both.
  if (qv::Object* off = qv::screen::InGame("Btn_Support/Support_Off")) off->SetActive(points == 0);
  if (qv::Object* on = qv::screen::InGame("Btn_Support/Support_On")) on->SetActive(points > 0);
  qv::Object* count = qv::screen::InGame("Btn_Support/Support_On/Count");
  if (auto* text = count ? count->GetComponent<qv::Text>() : nullptr)
    text->SetText(qv::FormatValue(points, "N0").value_or(""));
}

qv::Object* OpenWindow(std::string_view path, std::string name, std::string_view who) {
  qv::Object* canvas = qv::screen::InGame();
  // The canvas becomes the window's parent, so without one nothing is opened.
  if (!canvas) {
    qv::Log::Warning(std::string(who) + ": cannot open \"" + std::string(path) + "\" (no \"Canvas_InGame\")");
    return nullptr;
  }
  return qv::screen::OpenObject({"ui", std::string(path), ""}, canvas, name);
}

}  // namespace canvas_calls
