#pragma once
// What the in-game screen's widgets share: the refusal notice, calls by name that are skipped when
// nothing receives them, animation triggers, number formats, the tutorial blocker's removal, and
// the widgets' transcript lines:
//   hud NAME: TEXTS          after a redraw, when TEXTS differ from that widget's last line (the
//                            window kit's WindowLine::Drawn)
//   hud NAME shown|hidden    for the panels that come and go
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/value.h"

struct TransformTableInfo;  // the transform table's record (core)

namespace hud_util {

// Destroys the tutorial blocker "UIBlocker" under the canvas when there is one.
void DestroyBlocker();
bool BlockerExists();

// A refusal of a button: the normal centre notice of the text id (priority 3, 3.5 s unless told).
void Notice(int textId, int priority = 3, float seconds = 3.5f);
// The same with a text of its own.
void NoticeText(const std::string& text, int priority = 3, float seconds = 3.5f);
// The text id's message in the current language; empty when missing.
std::string Text(int textId);

// Calls by name on the local character; skipped when absent.
bool CallOnMainCharacter(std::string_view method, const qv::Value& arg = {},
                         qv::CallSite site = qv::CallSite::current());
// Automatic questing and combat stopped at the local character, whatever the screen shows; the
// quest tracker and the chat panel clear their marks (Character_AutoCombat::StopAutoQuest).
void CancelAutoQuest(qv::CallSite site = qv::CallSite::current());
void CancelAutoCombat(qv::CallSite site = qv::CallSite::current());

// Sets the trigger on the object's animator when it has one that knows the name.
void Trigger(qv::Object* obj, std::string_view trigger);
void Trigger(qv::Object* root, std::string_view path, std::string_view trigger);

// Groups of three digits, no decimals, in the current culture ("12,345").
std::string N0(double value);

// The object's active flag; when it changes, "hud NAME shown|hidden" (NAME: the object's name).
void ShowHide(qv::Object* obj, bool show);

// A widget that draws itself from the state whenever it is shown again, so a call by name that
// missed it while the HUD was hidden loses nothing. Its first showing comes with the screen, before
// the zone's state is in, and is left to the zone entry's calls.
class ShownAgain : public qv::Component {
 public:
  void Start() override { started_ = true; }
  void OnEnable() override {
    if (started_) Redraw();
  }

 protected:
  virtual void Redraw() = 0;

 private:
  bool started_ = false;
};

// ---- The local player's form -------------------------------------------------------------------

// The transform table's record of PlayerInfo::TransformId; nullptr in the own form or without one.
const ::TransformTableInfo* CurrentForm();
// Transformed into a form whose type is "vehicle".
bool OnVehicle();

// ---- Windows of later waves -------------------------------------------------------------------

// The template "Prefab/Wnd/" + templ can be opened; otherwise one warning and the refusal notice
// 72079, so that a button whose window is not there yet changes nothing else.
bool CanOpen(std::string_view templ);
// "Prefab/Wnd/" + templ under the canvas, named `name`; an open one of that name is brought to the
// front instead of a second one made. nullptr (one warning) without the template.
qv::Object* OpenWindow(std::string_view templ, std::string_view name);
// The shop "Wnd_Shop" at the origin, drawn last, not from the menu grid, with the toggle at
// tabPath switched on; the notice 72079 while its template is missing.
qv::Object* OpenShop(std::string_view tabPath);
// Canvas_InGame.AZ_HideInGameUI / AZ_ShowInGameUI by name.
void HideInGameUI(bool value = true);
void ShowInGameUI(bool value = true);
// Draws the canvas child "NoticeGroup" last, so that centre notices stay above a new window.
void NoticesOnTop();

// ---- Answers of later parts ------------------------------------------------------------------------

// What the screen asks of the quest system and the game modes, filled by their registration.
struct HudQueries {
  std::function<int()> trackedQuest;        // Quest_System.m_QuestID of slot 0; empty: none (0)
  std::function<bool()> brawlClockRunning;  // UI_PVP_TimeAttack.m_IsTimeAttack; empty: running
  static HudQueries& Hooks();
  static void Reset() { Hooks() = HudQueries{}; }
};
int TrackedQuest();
// The brawl's match clock runs; while there is no clock it counts as running.
bool BrawlClockRunning();

}  // namespace hud_util
