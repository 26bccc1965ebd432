/*
 * Fills one row of the event dungeon window from the dungeon table and, on a press, marks the row
 * and passes its id to the window.
 */
#include "modes/adventure/ui_btn_event_map.h"

#include <string>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/ui/controls.h"
#include "hud/hud_util.h"
#include "modes/adventure/wnd_event_map.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

void UI_BtnEventMap::Methods(qv::MethodTable<UI_BtnEventMap>& m) {
  m.Add<&UI_BtnEventMap::AZ_SetEventMapInfo>("AZ_SetEventMapInfo");
  m.Add<&UI_BtnEventMap::AZ_OnClick_EventMap>("AZ_OnClick_EventMap");
}

void UI_BtnEventMap::AZ_SetEventMapInfo(int dungeonID) {
  // The id is kept and the button enabled even when the table has no such row; only picture and
  // name are left alone then.
  m_InstantDungeonID = dungeonID;
  const Table_InstantDungeon* table = TableInfo::InstantDungeon();
  const InstantDungeonInfo* row = table ? table->Item(dungeonID) : nullptr;
  if (row) {
    notice_util::SetPicture(object(), "EventMapImage", row->icon);
    notice_util::SetText(object(), "EventName", Texts::Of(row->name));
  }
  if (auto* button = object()->GetComponent<qv::Selectable>()) button->SetInteractable(true);
}

void UI_BtnEventMap::AZ_OnClick_EventMap() {
  // Read before the blocker is destroyed, because the window needs to know whether there was one.
  const bool blocked = hud_util::BlockerExists();
  hud_util::DestroyBlocker();
  auto* window = qv::screen::InGameComponent<Wnd_EventMap>("Wnd_EventMap");
  if (!window || window->locked()) return;
  // All rows lose their mark before this one gets it, so a single row stays selected.
  if (qv::Object* list = window->object()->FindChild(Wnd_EventMap::kList))
    for (qv::Object* row : list->children()) notice_util::SetActive(row, "Select", false);
  notice_util::SetActive(object(), "Select", true);
  window->AZ_SelectEventMap(m_InstantDungeonID, blocked);
}
