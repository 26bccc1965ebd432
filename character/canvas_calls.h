#pragma once
// What the characters do on the in-game screen "Canvas_InGame" beyond its parts and calls by name
// (screen/in_game.h): call arguments, the currency bar and window templates of the "ui" bundle.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/value.h"

namespace canvas_calls {

// A JSON argument for a call by name.
qv::JsonPtr Arg(qv::Json value);
// The currency bar's "AZ_SetGoodsInfo" and the support button: "Btn_Support/Support_Off" shown at 0
// points, "Support_On" above 0 with its "Count" in thousands ("N0").
void RefreshGoodsAndSupport();
// The template `path` of the "ui" bundle opened by the window kit under the canvas, named, at the
// origin, scale 1; null with one warning (naming `who` when the canvas is missing).
qv::Object* OpenWindow(std::string_view path, std::string name, std::string_view who);

}  // namespace canvas_calls
