#pragma once
// How the characters reach the in-game screen "Canvas_InGame": children by path (shown or hidden),
// calls by name that nothing needs to answer, and window templates of the "ui" bundle opened under it.
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/value.h"

namespace canvas_calls {

constexpr std::string_view kCanvas = "Canvas_InGame";

qv::Object* Canvas();
// A child of the canvas by path; null when either is missing.
qv::Object* Child(std::string_view path);
// Calls a method by name on a canvas child; nothing when the child is missing.
void Call(std::string_view path, std::string_view method, const qv::Value& arg = {},
          qv::CallSite site = qv::CallSite::current());
// A JSON argument for a call by name.
qv::JsonPtr Arg(qv::Json value);
// The template `path` of the "ui" bundle under the canvas, named, at the origin, scale 1; null with
// one warning (naming `who`) when the canvas or the template is missing.
// The currency bar's "AZ_SetGoodsInfo" and the support button: "Btn_Support/Support_Off" shown at 0
// points, "Support_On" above 0 with its "Count" in thousands ("N0").
void RefreshGoodsAndSupport();
qv::Object* OpenWindow(std::string_view path, std::string name, std::string_view who);

}  // namespace canvas_calls
