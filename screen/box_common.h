#pragma once
// Small steps the boxes and the launch screens share: where a box lives, widgets by path, texts and
// the few device calls. Opening, presses, closing and transcript lines are the window kit's
// (screen/window_kit.h).
#include <string>
#include <string_view>

#include "engine/object.h"

namespace boxes {

// The screen root a box belongs to: its nearest ancestor tagged "Canvas", else its parent.
qv::Object* CanvasOf(const qv::Object* box);
// The child `path` of "Canvas_InGame" when it is active; nullptr outside a zone or when closed.
qv::Object* OpenInGame(std::string_view path);

// Sets a trigger of the animator on obj, when it has one.
void SetTrigger(qv::Object* obj, std::string_view trigger);
// Writes the text of the label at path below root (a missing label is skipped).
void SetLabel(qv::Object* root, std::string_view path, const std::string& text);
// Shows or hides the object at path below root.
void Show(qv::Object* root, std::string_view path, bool shown);

// The text of id `textId` in the current language (empty when missing).
std::string Text(int textId);

// The leave-zone steps the boxes and the quick menu share. The fade: Global::LoadingMsg and
// LoadingTip set, "FX_FadeEffect" under the canvas shown, drawn last and faded "Out" at 1.5 a
// second, held 3 s. The return: phase and portal cleared, PlayerInfo::MapID back to the last zone,
// "save" "MoveZone" to it.
void BeginLeaveZoneFade(qv::Object* canvas);
void ReturnToLastZone();

// Device actions.
void QuitApplication();
void OpenPage(const std::string& url);  // an empty address opens nothing
const std::string& CommunityPageUrl();
// The content folder's address of a file below it ("Notice/OnCheck.jpg").
std::string ContentUrl(std::string_view path);

}  // namespace boxes
