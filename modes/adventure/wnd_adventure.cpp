/*
 * Runs the menu of dungeon entries. Started sets the locks and the header, and the buttons then
 * lead on to another window or back to the game. The event dungeons share OpenEventMap, which
 * swaps windows at once, while the catacomb loads in a sequence that outlives the click. During
 * that load loading_ turns the other exits away, so the menu is still there when the sequence
 * resumes.
 */
#include "modes/adventure/wnd_adventure.h"

#include <memory>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "hud/hud_util.h"
#include "hud/ui_blocker.h"
#include "items/improvement/growth_kit.h"
#include "modes/adventure/wnd_catacomb.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// A menu entry's object name with its lock rule. The rule is a function, so it reads the player's
// state when SetLocks runs and not when the table is built.
struct Entry {
  const char* name;
  bool (*locked)();
};

// The names must match the objects under kContent, since EntryPath builds the lookups from them.
// An entry whose rule returns true shows its lock and has its button disabled.
const Entry kEntries[] = {
    {"Menu_Bossfight", [] { return false; }},
    {"Menu_Resourcedungeon", [] { return false; }},
    {"Menu_Catacomb", [] { return PlayerInfo::OpenFlag < Wnd_Adventure::kCatacombFlag; }},
    {"Menu_Partydungeon", [] { return PlayerInfo::Level < Wnd_Adventure::kPartyLevel; }},
    {"Menu_Golddungeon", [] { return false; }},
    {"Menu_Raid", [] { return true; }},
};

std::string EntryPath(std::string_view entry, std::string_view child) {
  return std::string(Wnd_Adventure::kContent) + "/" + std::string(entry) + "/" + std::string(child);
}

}  // namespace

void Wnd_Adventure::Methods(qv::MethodTable<Wnd_Adventure>& m) {
  m.Add<&Wnd_Adventure::AZ_OnClick_BossFight>("AZ_OnClick_BossFight");
  m.Add<&Wnd_Adventure::AZ_OnClick_Resourcedeungeon>("AZ_OnClick_Resourcedeungeon");
  m.Add<&Wnd_Adventure::AZ_OnClick_PartyDeungeon>("AZ_OnClick_PartyDeungeon");
  m.Add<&Wnd_Adventure::AZ_OnClick_GoldDeungeon>("AZ_OnClick_GoldDeungeon");
  m.Add<&Wnd_Adventure::AZ_OnClick_Catacom>("AZ_OnClick_Catacom");
  m.Add<&Wnd_Adventure::AZ_OnClick_Raid>("AZ_OnClick_Raid");
  m.Add<&Wnd_Adventure::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Adventure::AZ_OnClick_Back>("AZ_OnClick_Back");
  m.Add<&Wnd_Adventure::AZ_SetExplorePoint>("AZ_SetExplorePoint");
  m.Add<&Wnd_Adventure::AZ_FocusForAdventure>("AZ_FocusForAdventure");
}

Wnd_Adventure* Wnd_Adventure::Open() {
  return qv::screen::Open<Wnd_Adventure>(qv::screen::Source::Wnd("Wnd_Adventure"), qv::screen::InGame(),
                                         "Wnd_Adventure");
}

void Wnd_Adventure::SetExploreHeader(qv::Object* root) {
  notice_util::SetText(root, "My_Explore_Point/Explore_Point/Count", hud_util::N0(PlayerInfo::ExplorePoint));
  const int grade = PlayerInfo::ExploreGrade();
  const auto& names = Global::ExploreGradeNames;
  // The grade indexes the names directly, so it is checked against both ends; outside them the
  // label keeps its text.
  if (grade >= 0 && static_cast<std::size_t>(grade) < names.size())
    notice_util::SetText(root, "My_Explore_Point/Explore_Grade/Grade",
                         Texts::Get(names[static_cast<std::size_t>(grade)]));
  // Picture numbers start at 1 while grades start at 0: grade 0 takes "Icon_ExploreGrade_1.png".
  notice_util::SetPicture(root, "My_Explore_Point/Explore_Grade/Icon_Grade",
                          qv::Format("Icon/Mark/Icon_ExploreGrade_{0}.png", grade + 1));
}

void Wnd_Adventure::Started() {
  object()->SetLocalScale({1, 1, 1});
  SetLocks();
  SetExploreHeader(object());
  growth_kit::GuideEvent("OpenAdventure");
}

// Sets both states from the rule each time, so running it again would also unlock an entry whose
// condition has since been met. A missing button or control is passed over.
void Wnd_Adventure::SetLocks() {
  for (const Entry& e : kEntries) {
    const bool locked = e.locked();
    notice_util::SetActive(object(), EntryPath(e.name, "Lock"), locked);
    if (qv::Object* button = object()->FindChild(EntryPath(e.name, "Btn_Enter")))
      if (auto* control = button->GetComponent<qv::Selectable>()) control->SetInteractable(!locked);
  }
}

void Wnd_Adventure::AZ_SetExplorePoint() {
  notice_util::SetText(object(), "My_Explore_Point/Explore_Point/Count",
                       hud_util::N0(PlayerInfo::ExplorePoint));
  Redrawn();
}

void Wnd_Adventure::OpenEventMap(const char* kind) {
  // loading_ is tested first, so a click during the catacomb load never reaches TakePress.
  if (loading_ || !TakePress()) return;
  hud_util::DestroyBlocker();
  // The kind is read when the new window sets itself up, at its first frame.
  if (qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Event_Map"), qv::screen::InGame(), "Wnd_EventMap"))
    Global::EventDungeonType = kind;
  qv::Object::Destroy(object());
}

void Wnd_Adventure::AZ_OnClick_BossFight() {
  OpenEventMap("Bossfight");
}
void Wnd_Adventure::AZ_OnClick_Resourcedeungeon() {
  OpenEventMap("ResourcesDungeon");
}
void Wnd_Adventure::AZ_OnClick_PartyDeungeon() {
  OpenEventMap("PartyDungeon");
}
void Wnd_Adventure::AZ_OnClick_GoldDeungeon() {
  OpenEventMap("GoldDungeon");
}

void Wnd_Adventure::AZ_OnClick_Catacom() {
  // Not the kit's press rule: a load that fails leaves the menu usable.
  if (loading_ || locked()) return;
  loading_ = true;
  hud_util::DestroyBlocker();
  StartSequence(LoadCatacomb(), "LoadCatacomb");
}

// Loads the catacomb window behind the cover and destroys the menu only once that window exists.
// AZ_OnClick_Catacom sets loading_ before starting this.
qv::Sequence<> Wnd_Adventure::LoadCatacomb() {
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) co_return;
  // Held as a Ref and not a bare pointer because it is used again after the waits, when the object
  // may be gone; hence the second test below.
  qv::Ref<qv::Object> cover = canvas->FindChild("FX_Loading");
  if (cover) {
    cover->SetActive(true);
    cover->SetAsLastSibling();
  }
  // Lets one frame finish with the cover active, so it can be drawn before loading begins.
  co_await qv::EndOfFrame{};
  // Shared with the loader, which leaves the opened window in it; a null window afterwards means
  // the load failed.
  auto opened = std::make_shared<qv::screen::Opening<Wnd_Catacomb>>();
  co_await qv::screen::OpenAsync<Wnd_Catacomb>(
      qv::screen::Source::Wnd("Wnd_Catacomb"), [] { return qv::screen::InGame(); }, "Wnd_Catacomb", opened);
  // Comes before the result is tested, so the cover goes away after a failed load too.
  if (cover) cover->SetActive(false);
  if (!opened->window) {
    // The menu stays usable when the catacomb cannot be had (the kit warned).
    loading_ = false;
    co_return;
  }
  qv::Object::Destroy(object());
}

void Wnd_Adventure::AZ_OnClick_Close() {
  if (loading_ || !TakePress()) return;
  // Closing returns straight to the game, so the in-game interface is shown again; going back
  // shows the "MenuLink" grid instead.
  hud_util::ShowInGameUI(true);
  qv::Object::Destroy(object());
}

void Wnd_Adventure::AZ_OnClick_Back() {
  if (loading_ || !TakePress()) return;
  if (qv::Object* grid = qv::screen::InGame("MenuLink")) {
    grid->SetActive(true);
    hud_util::Trigger(grid, "Appear");
  }
  qv::Object::Destroy(object());
}

// Places the tutorial hole over the entry button that matches the condition. An unknown condition
// or a missing button ends it with nothing changed on screen.
qv::Sequence<> Wnd_Adventure::AZ_FocusForAdventure(std::string ConditionType) {
  std::string entry;
  if (ConditionType == "EnterBossfight") entry = "Menu_Bossfight";
  if (ConditionType == "EnterResourcesDungeon") entry = "Menu_Resourcedungeon";
  if (ConditionType == "OpenCatacomb") entry = "Menu_Catacomb";
  if (ConditionType == "EnterGoldDungeon") {
    entry = "Menu_Golddungeon";
    // Moves the content 700 to the left before the button is used as the target, then lets a frame
    // pass so the hole is placed after the move.
    if (qv::Object* content = object()->FindChild(kContent))
      notice_util::SetAnchoredPosition(content, {-700, 0});
    co_await qv::EndOfFrame{};
  }
  if (entry.empty()) co_return;
  const std::string path = EntryPath(entry, "Btn_Enter");
  qv::Object* button = object()->FindChild(path);
  if (!button) co_return;
  button->SetActive(true);
  co_await qv::EndOfFrame{};
  // Looked up again by path, because the pointer found before the wait may no longer be valid.
  UI_Blocker::PlaceOver(object()->FindChild(path), {490, 100});
}
