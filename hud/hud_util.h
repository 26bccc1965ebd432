#pragma once
// What the in-game screen's widgets share: the zone's screen and its children, the refusal notice,
// calls by name that are skipped when nothing receives them, animation triggers, number formats,
// the tutorial blocker's removal, and the widgets' transcript lines:
//   hud NAME: TEXTS          after a redraw, when TEXTS differ from that widget's last line
//   hud NAME shown|hidden    for the panels that come and go
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/value.h"

namespace hud_util {

// The active "Canvas_InGame"; nullptr outside a zone.
qv::Object* Canvas();
// Its child at path, hidden or not; nullptr when either is missing.
qv::Object* CanvasChild(std::string_view path);
// The component T on the canvas child at path, or nullptr.
template <class T>
T* CanvasComponent(std::string_view path) {
  qv::Object* o = CanvasChild(path);
  return o ? o->GetComponent<T>() : nullptr;
}

// Destroys the tutorial blocker "UIBlocker" under the canvas when there is one.
void DestroyBlocker();
bool BlockerExists();

// A refusal of a button: the normal centre notice of the text id (priority 3, 3.5 s unless told).
void Notice(int textId, int priority = 3, float seconds = 3.5f);
// The same with a text of its own.
void NoticeText(const std::string& text, int priority = 3, float seconds = 3.5f);
// The text id's message in the current language; empty when missing.
std::string Text(int textId);

// Calls by name on the canvas child at path, or on the local character; skipped when absent.
bool CallOnCanvas(std::string_view path, std::string_view method, const qv::Value& arg = {});
bool CallOnMainCharacter(std::string_view method, const qv::Value& arg = {});
// Automatic questing and combat stopped through their owners ("QuestAndParty/QuestInfo", "Chatting").
void CancelAutoQuest();
void CancelAutoCombat();

// Sets the trigger on the object's animator when it has one that knows the name.
void Trigger(qv::Object* obj, std::string_view trigger);
void Trigger(qv::Object* root, std::string_view path, std::string_view trigger);

// Groups of three digits, no decimals, in the current culture ("12,345").
std::string N0(double value);

// The object's active flag; when it changes, "hud NAME shown|hidden" (NAME: the object's name).
void ShowHide(qv::Object* obj, bool show);

// The last line of one widget.
class HudLine {
 public:
  // "hud NAME: TEXTS" with the shown texts below root, when they differ from the last line.
  void Redrawn(std::string_view name, const qv::Object* root);
  void Write(std::string_view name, const std::string& texts);
  void Forget() { written_ = false; }

 private:
  std::string last_;
  bool written_ = false;
};

}  // namespace hud_util
