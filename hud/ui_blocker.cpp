/*
 * Puts the tutorial blocker over the HUD and moves its hole to the control that may be pressed.
 * Two entry points look the hole up by quest id in fixed tables, the third projects a world
 * position into the blocker's own rectangle, and all of them end in SetHole. UI_BlockerHole picks
 * its arrow once, in Start, from where the hole is at that moment, so a hole moved later keeps the
 * earlier arrow.
 */
#include "hud/ui_blocker.h"

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/transcript.h"
#include "engine/ui/rect_transform.h"
#include "hud/hud_util.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

namespace {

// An initializer_list only refers to its elements. Here the backing arrays live as long as the
// namespace-scope tables; a row filled at run time from a temporary list would be left dangling.
struct HoleRow {
  std::initializer_list<int> quests;
  qv::Vec2 position;
  qv::Vec2 size;
};

const HoleRow kInGame[] = {
    {{10001320}, {-705, 145}, {500, 105}},
    {{10002800}, {-705, 145}, {500, 94}},
    {{10001500}, {798, 208}, {100, 100}},
    {{10010900}, {696, 208}, {100, 100}},
    {{10001800, 10011100}, {905, 208}, {100, 100}},
    {{10002100}, {621, -462}, {120, 120}},
    {{10002510, 10002520, 10011310, 10020200, 10021410}, {635, 372}, {100, 100}},
    {{10002400, 10002600, 10010200, 10010300, 10012010, 10020245, 10021400, 10021420, 10100200, 10100410,
      10100800, 10110310, 10110320},
     {519, 477},
     {100, 100}},
    {{10003500, 10012100}, {405, 477}, {120, 110}},
    {{10011600}, {-139, -351}, {780, 100}},
    {{10020220}, {397, 372}, {100, 100}},
    {{10110410}, {816, 398}, {270, 270}},
};

// An id may stand in both tables with different holes: 10002400 is at (519, 477) in kInGame and at
// (-450, -400) here, so the caller's choice of layout matters.
const HoleRow kMenuLink[] = {
    {{10002400}, {-450, -400}, {120, 120}},
    {{10002500}, {-235, 397}, {120, 120}},
    {{10002600}, {-800, 200}, {120, 120}},
    {{10010200}, {-569, 357}, {120, 120}},
    {{10010300, 10010400, 10020230}, {-380, 210}, {170, 170}},
    {{10012010}, {-180, -236}, {170, 170}},
    {{10020240}, {-215, 99}, {120, 120}},
    {{10020245}, {-828, -60}, {120, 120}},
    {{10021400, 10100200, 10100800, 10110310}, {529, 350}, {120, 120}},
    {{10021420}, {517, 94}, {120, 120}},
    {{10100410}, {569, -375}, {120, 120}},
    {{10110320}, {145, 24}, {170, 170}},
};

// The first row holding the id wins, so an id added to a second row of the same table would have
// no effect there.
template <std::size_t N>
const HoleRow* RowOf(const HoleRow (&table)[N], int quest) {
  for (const HoleRow& row : table)
    for (int q : row.quests)
      if (q == quest) return &row;
  return nullptr;
}

// A quest without a row shrinks the hole to one unit at the origin instead of leaving the
// template's hole open.
constexpr qv::Vec2 kNoHolePos{0, 0};
constexpr qv::Vec2 kNoHoleSize{1, 1};

}  // namespace

void UI_Blocker::Methods(qv::MethodTable<UI_Blocker>& m) {
  m.Add<&UI_Blocker::AZ_SetBlockerInfoInGame>("AZ_SetBlockerInfoInGame");
  m.Add<&UI_Blocker::AZ_SetBlockerInfoMenuLink>("AZ_SetBlockerInfoMenuLink");
  // Callers by name pass the points as JSON, so the name is bound to PlaceHole, which unpacks them
  // for the typed method.
  m.Add<&UI_Blocker::PlaceHole>("AZ_SetBlockerInfoDetail", {"HolePos", "HoleSize"});
}

UI_Blocker* UI_Blocker::Place(std::string_view templ) {
  qv::Object* canvas = qv::screen::InGame();
  qv::Object* o = qv::screen::OpenObject({"ui", std::string(templ), ""}, canvas, "UIBlocker");
  if (!o) return nullptr;
  o->SetAsLastSibling();
  return o->GetComponent<UI_Blocker>();
}

UI_Blocker* UI_Blocker::PlaceOver(const qv::Object* control, qv::Vec2 size) {
  if (!control) return nullptr;
  UI_Blocker* blocker = Place("Prefab/UIBlocker_Detail");
  // The control's position is read once; the hole does not follow a control that moves afterwards.
  if (blocker) blocker->AZ_SetBlockerInfoDetail(control->position(), size);
  return blocker;
}

void UI_Blocker::Awake() {
  // The newer blocker replaces the one before it.
  if (qv::Object* canvas = qv::screen::InGame())
    for (qv::Object* child : canvas->children())
      if (child != object() && child->name() == "UIBlocker" && !child->destroyed())
        qv::Object::Destroy(child);
}

void UI_Blocker::Start() {
  reported_ = true;
  qv::Transcript::Emit("hud", "UIBlocker shown");
}

void UI_Blocker::OnDestroy() {
  // Reported only after Start has run, so a blocker destroyed before that leaves no "hidden" line
  // without its "shown".
  if (reported_) qv::Transcript::Emit("hud", "UIBlocker hidden");
}

void UI_Blocker::SetHole(qv::Vec2 position, qv::Vec2 size) {
  qv::Object* hole = object()->FindChild("Hole");
  if (!hole) return;
  notice_util::SetAnchoredPosition(hole, position);
  if (auto* rect = qv::RectTransform::Of(hole)) rect->SetSizeDelta(size);
}

void UI_Blocker::AZ_SetBlockerInfoInGame(int QuestID) {
  // An inactive quick button marks a folded panel. Both panels are unfolded whatever the quest is,
  // because the table positions are fixed and cannot follow a panel.
  qv::Object* menu = qv::screen::InGame("MainMenu/Menu/Btn_Quick_MainMenu");
  if (menu && !menu->activeSelf()) hud_util::Trigger(qv::screen::InGame("MainMenu/Menu"), "Open");
  qv::Object* robot = qv::screen::InGame("MechanicInfo/Btn_Quick_Robot");
  if (robot && !robot->activeSelf()) hud_util::Trigger(qv::screen::InGame("MechanicInfo"), "Open");
  const HoleRow* row = RowOf(kInGame, QuestID);
  SetHole(row ? row->position : kNoHolePos, row ? row->size : kNoHoleSize);
}

void UI_Blocker::AZ_SetBlockerInfoMenuLink(int QuestID) {
  const HoleRow* row = RowOf(kMenuLink, QuestID);
  SetHole(row ? row->position : kNoHolePos, row ? row->size : kNoHoleSize);
}

void UI_Blocker::AZ_SetBlockerInfoDetail(qv::Vec3 HolePos, qv::Vec2 HoleSize) {
  const qv::Vec2 screen = qv::WorldToScreenPoint(nullptr, HolePos);
  qv::Vec2 local;
  // If the point cannot be mapped, the hole goes to the origin but still takes the requested size.
  if (!qv::ScreenPointToLocalPointInRectangle(qv::RectTransform::Of(object()), screen, nullptr, &local))
    local = {};
  SetHole(local, HoleSize);
}

void UI_Blocker::PlaceHole(const qv::Json& HolePos, const qv::Json& HoleSize) {
  qv::net::Payload pos("AZ_SetBlockerInfoDetail.HolePos", HolePos);
  const qv::Vec3 at{pos.Float("x"), pos.Float("y"), pos.Float("z")};
  qv::net::Payload size("AZ_SetBlockerInfoDetail.HoleSize", HoleSize);
  const qv::Vec2 hole{size.Float("x"), size.Float("y")};
  // Tested after the reads, since it is the reads that find a missing member.
  if (!pos || !size) return;
  AZ_SetBlockerInfoDetail(at, hole);
}

void UI_BlockerHole::Start() {
  for (const char* arrow : {"Arrow_UR", "Arrow_UL", "Arrow_DR", "Arrow_DL"})
    notice_util::SetActive(object(), arrow, false);
  qv::Object* hole = object()->parent();
  const auto* rect = hole ? qv::RectTransform::Of(hole) : nullptr;
  const qv::Vec2 p = rect ? rect->anchoredPosition() : qv::Vec2{};
  // The right half takes an "L" arrow and the upper half a "D" arrow: a hole at (798, 208) gets
  // Arrow_DL, one at (621, -462) Arrow_UL. Zero counts as right and lower.
  const char* arrow = p.x >= 0 ? (p.y <= 0 ? "Arrow_UL" : "Arrow_DL") : (p.y <= 0 ? "Arrow_UR" : "Arrow_DR");
  notice_util::SetActive(object(), arrow, true);
}
