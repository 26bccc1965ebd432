#pragma once
// What the message, confirmation, lost-link and picture boxes share: where a box lives, how it is
// made from its template, how it locks itself after the press that acted, and the few device calls.
#include <string>
#include <string_view>

#include "engine/object.h"

namespace boxes {

// The screen root a box belongs to: its nearest ancestor tagged "Canvas", else its parent.
qv::Object* CanvasOf(const qv::Object* box);
// "Canvas_InGame" when the zone's screen exists, else the object tagged "Canvas".
qv::Object* ScreenRoot();
// The child `path` of "Canvas_InGame" when it is active; nullptr outside a zone or when closed.
qv::Object* OpenInGame(std::string_view path);

// Creates "Prefab/Wnd/" + templateName of the "ui" bundle under parent (nullptr: ScreenRoot()),
// named `name`, at local position 0 and scale 1. nullptr with one warning when the template is
// missing.
qv::Object* MakeWindow(std::string_view templateName, qv::Object* parent, std::string name);

// Makes every button and toggle below root not pressable.
void LockControls(qv::Object* root);
// Sets a trigger of the animator on obj, when it has one.
void SetTrigger(qv::Object* obj, std::string_view trigger);
// Writes the text of the label at path below root (a missing label is skipped).
void SetLabel(qv::Object* root, std::string_view path, const std::string& text);
// Shows or hides the object at path below root.
void Show(qv::Object* root, std::string_view path, bool shown);

// The text of id `textId` in the current language (empty when missing).
std::string Text(int textId);

// Device actions.
void QuitApplication();
void OpenPage(const std::string& url);  // an empty address opens nothing
const std::string& CommunityPageUrl();
// The content folder's address of a file below it ("Notice/OnCheck.jpg").
std::string ContentUrl(std::string_view path);

// One transcript line for a box that opened.
void Report(std::string_view boxName, std::string_view text);

}  // namespace boxes
