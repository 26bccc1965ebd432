/*
 * Shows the catacomb as a scrolling tower of floors with a basement below, creating rows only when
 * they come into view. Awake loads the templates, derives each row's offset from their heights and
 * listens to the scroll view; Start fills the first window. Each scroll finds the first visible
 * row by its offset, then creates, shows or hides rows around it. Pressing the button on the
 * current floor starts the zone move to that floor's portal.
 */
#include "modes/adventure/ui_catacomb_scroll.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "hud/hud_util.h"
#include "modes/adventure/wnd_event_map.h"
#include "screen/notice_util.h"
#include "screen/zone_move_fade.h"

namespace {

constexpr const char* kLayer1 = "Prefab/Catacomb/Layer_1";
constexpr const char* kLayer10 = "Prefab/Catacomb/Layer_10";
constexpr const char* kBasementPath = "Prefab/Catacomb/Layer_Deco_Lowest";
constexpr const char* kReward = "Wnd_EnterNReward/Wnd_Reward_Item/Reward_Item/";
constexpr const char* kEnter = "Wnd_EnterNReward/Wnd_Enter/";

std::string At(const char* base, const char* rest) {
  return std::string(base) + rest;
}

// The height of a template's root rectangle; 0 (one warning) when it has none.
float TemplateHeight(const qv::Asset& templ, const char* path) {
  if (!templ) return 0;  // warned at its load
  const qv::Json* components = templ->json() ? qv::GetArray(*templ->json(), "components") : nullptr;
  if (components)
    for (const qv::Json& c : *components) {
      if (qv::GetString(c, "type").value_or("") != "RectTransform") continue;
      const qv::Json* size = qv::GetArray(c, "sizeDelta");
      if (size && size->size() >= 2 && (*size)[1].is_number()) {
        const double h = (*size)[1].get<double>();
        // A height that is not finite or lies outside 0..100000 is passed over; the loop looks for
        // another rectangle and otherwise ends in the warning.
        if (std::isfinite(h) && h >= 0 && h <= 1e5) return static_cast<float>(h);
      }
    }
  qv::Log::Warning(std::string("UI_CatacombScroll: \"") + path +
                   "\" has no usable rectangle height; its rows count 0 high");
  return 0;
}

const ItemInfo* RewardItem(const CatacombInfo& row) {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* item = items ? items->Item(row.rewarditem) : nullptr;
  if (!item)
    qv::Log::Warning("UI_CatacombScroll: reward item " + std::to_string(row.rewarditem) + " of floor " +
                     std::to_string(row.id) + " is not in the item table");
  return item;
}

// Icon, name and count of a floor's reward under `base`; an unknown item keeps the template's icon
// and name.
void FillReward(qv::Object* layer, const std::string& icon, const std::string& base,
                const CatacombInfo& row) {
  if (const ItemInfo* item = RewardItem(row)) {
    notice_util::SetPicture(layer, icon,
                            "Icon/Item/" + item->GetIconName(PlayerInfo::Sex, item->grade) + ".png");
    notice_util::SetText(layer, base + "Item_Name", Texts::Of(item->name));
  }
  // The count comes from the catacomb row, so it is written even when the item is unknown.
  notice_util::SetText(layer, base + "Count", std::to_string(row.rewarditemcount));
}

}  // namespace

void UI_CatacombScroll::Methods(qv::MethodTable<UI_CatacombScroll>& m) {
  m.Add<&UI_CatacombScroll::SetCatacombFloor>("SetCatacombFloor");
  m.Add<&UI_CatacombScroll::AZ_OnClick_Enterance>("AZ_OnClick_Enterance");
  m.Add<&UI_CatacombScroll::AZ_EnterCatacomb>("AZ_EnterCatacomb");
}

// Each offset is the distance from the content's top, and every tenth floor uses the taller step
// h10. With sample values kTop 0, h1 100, h10 200 and kOverlap 10, floor 2 starts at 90, floor 10
// at 810 and floor 11 at 1000.
UI_CatacombScroll::Offsets UI_CatacombScroll::LayerOffsets(float h1, float h10) {
  Offsets pos{};
  float p = kTop;
  for (int i = 0; i < kFloors; ++i) {
    pos[static_cast<std::size_t>(i)] = p;
    p += ((i + 1) % 10 == 0 ? h10 : h1) - kOverlap;
  }
  // The basement does not overlap the last floor: it starts below it.
  pos[kBasement] = pos[kFloors - 1] + h10 + kOverlap;
  return pos;
}

// Finds the last floor that starts at or above y. With offsets 0, 90 and 180, y = 95 stops at 180
// and gives index 1. A y above the first offset gives -1, which only means that the window's first
// place stays unused.
int UI_CatacombScroll::FirstRow(const Offsets& pos, float y) {
  const auto floors = pos.begin() + kFloors;
  const auto below = std::upper_bound(pos.begin(), floors, y);
  // At or past the last floor's offset the window holds floor 100 and the basement.
  if (below == floors) return kFloors - 1;
  return static_cast<int>(below - pos.begin()) - 1;
}

void UI_CatacombScroll::Awake() {
  m_Layer1 = Global::LoadPrefab("ui", kLayer1);
  m_Layer10 = Global::LoadPrefab("ui", kLayer10);
  m_Basement = Global::LoadPrefab("ui", kBasementPath);
  for (const auto& [templ, path] : {std::pair{&m_Layer1, kLayer1}, std::pair{&m_Layer10, kLayer10},
                                    std::pair{&m_Basement, kBasementPath}})
    if (!*templ)
      qv::Log::Warning(std::string("UI_CatacombScroll: \"") + path + "\" did not load; its rows stay empty");
  // Computed before the scroll listener is added, since every scroll event reads these offsets.
  m_LayerPos = LayerOffsets(TemplateHeight(m_Layer1, kLayer1), TemplateHeight(m_Layer10, kLayer10));
  for (auto& slot : m_LayerObj) slot.Reset();
  auto* scroll = object()->GetComponent<qv::ScrollRect>();
  if (!scroll) {
    qv::Log::Warning("UI_CatacombScroll: no ScrollRect beside it; the tower does not scroll");
    return;
  }
  content_ = scroll->content();
  // The listener holds a reference that it tests on each call, so an event after this component is
  // gone does nothing.
  qv::Ref<UI_CatacombScroll> self(this);
  scroll->onValueChanged.AddListener([self](qv::Vec2 pos) {
    if (self) self->OnValueChanged(pos);
  });
}

void UI_CatacombScroll::Start() {
  // Fills the window once without waiting for a scroll. The value passed does not matter, as the
  // handler ignores it and reads the content's position.
  OnValueChanged(qv::Vec2{});
}

qv::Object* UI_CatacombScroll::content() const {
  return content_.get();
}

// Runs over all slots on each scroll. A row is built the first time it enters the window;
// afterwards it is only switched on and off here, so scrolling back does not build or fill it
// again.
void UI_CatacombScroll::OnValueChanged(qv::Vec2) {
  const auto* rect = qv::RectTransform::Of(content());
  if (!rect) return;
  const int first = FirstRow(m_LayerPos, rect->anchoredPosition().y);
  for (int j = 0; j < kSlots; ++j) {
    const bool inside = j >= first && j < first + kWindow;
    qv::Object* row = m_LayerObj[static_cast<std::size_t>(j)].get();
    if (!inside) {
      if (row) row->SetActive(false);
    } else if (row) {
      row->SetActive(true);
    } else if (j < kFloors) {
      SetCatacombFloor(j);
    } else {
      MakeBasement();
    }
  }
}

void UI_CatacombScroll::MakeBasement() {
  qv::Object* parent = content();
  if (!parent || !m_Basement) return;
  qv::Object* basement = qv::Assets::Instantiate(m_Basement, parent);
  if (!basement) return;
  // Offsets count downwards while the rectangle's y grows upwards, hence the minus sign, here and
  // for the floors.
  notice_util::SetAnchoredPosition(basement, {kRowX, -m_LayerPos[kBasement]});
  m_LayerObj[kBasement] = basement;
  ++made_;
}

// Callable by name with any number, so the index is checked before it reaches an array. A floor
// that already has its row is left as it is, which prevents duplicates.
void UI_CatacombScroll::SetCatacombFloor(int i) {
  if (i < 0 || i >= kFloors) return;
  qv::Object* parent = content();
  const int id = i + 1;
  const qv::Asset& templ = id % 10 == 0 ? m_Layer10 : m_Layer1;
  if (!parent || !templ || m_LayerObj[static_cast<std::size_t>(i)]) return;
  qv::Object* layer = qv::Assets::Instantiate(templ, parent, "Layer_" + std::to_string(id));
  if (!layer) return;
  m_LayerObj[static_cast<std::size_t>(i)] = layer;
  ++made_;
  notice_util::SetAnchoredPosition(layer, {kRowX, -m_LayerPos[static_cast<std::size_t>(i)]});
  layer->SetLocalScale({1, 1, 1});
  notice_util::SetText(layer, "Text", "B " + std::to_string(id));

  // The index i starts at 0 and the floor id at 1, so i == current is the next floor to enter.
  // With current = 4, floors 1 to 4 show a ticked reward, floor 5 shows the entry panel, and
  // floors from 6 on show the gate and an unticked reward.
  const int current = PlayerInfo::CatacombFloor;
  const Table_Catacomb* table = TableInfo::Catacomb();
  const CatacombInfo* row = table ? table->Item(id) : nullptr;
  // A floor the table lacks keeps what its template shows.
  if (!row)
    qv::Log::Warning("UI_CatacombScroll: floor " + std::to_string(id) + " is not in the catacomb table");
  notice_util::SetActive(layer, "Gate", i > current);
  notice_util::SetActive(layer, "FX_Open", i <= current);
  notice_util::SetActive(layer, "Wnd_EnterNReward", true);
  notice_util::SetActive(layer, "Wnd_EnterNReward/Wnd_Reward_Item", i != current);
  notice_util::SetActive(layer, "Wnd_EnterNReward/Wnd_Enter", i == current);
  if (i != current) {
    if (row) FillReward(layer, At(kReward, "Icon_Item"), kReward, *row);
    notice_util::SetActive(layer, At(kReward, "Receive_Check"), i < current);
    return;
  }

  // Holds the id of the current floor despite its name; AZ_OnClick_Enterance looks up the catacomb
  // row with it.
  m_SelectAchievementID = current + 1;
  const std::string enter = kEnter;
  if (qv::Object* button = layer->FindChild(enter + "Btn_Enter"))
    if (auto* b = button->GetComponent<qv::Button>()) {
      qv::Ref<UI_CatacombScroll> self(this);
      b->onClick.AddListener([self] {
        if (self) self->AZ_OnClick_Enterance();
      });
    }
  // The button is connected by now, so on a floor the table lacks a press still leads to the
  // warning in AZ_OnClick_Enterance.
  if (!row) return;
  notice_util::SetText(layer, enter + "Title", Texts::Of(row->name));
  notice_util::SetText(layer, enter + "Suggest_Battle/BattlePoint", std::to_string(row->battlepoint));
  const int battleLevel = PlayerInfo::GetBattleLevel();
  notice_util::SetText(layer, enter + "Current_Battle/BattlePoint", hud_util::N0(battleLevel));
  notice_util::SetColor(layer, enter + "Current_Battle/BattlePoint",
                        Wnd_EventMap::BattleColor(battleLevel, row->battlepoint));
  for (const char* part : {"Reward_Item/Card/Icon_Item", "Reward_Item/Item_Name", "Reward_Item/Count"})
    notice_util::SetActive(layer, enter + part, true);
  // In this panel the icon sits under "Card" while name and count do not, which is why FillReward
  // takes the icon's path separately.
  FillReward(layer, enter + "Reward_Item/Card/Icon_Item", enter + "Reward_Item/", *row);
  // With a required level of 30, a level 29 player sees "Lv.30" on a disabled button; at level 30
  // it shows the enter text and can be pressed.
  const bool low = PlayerInfo::Level < row->reqlevel;
  notice_util::SetText(layer, enter + "Btn_Enter/Text",
                       low ? "Lv." + std::to_string(row->reqlevel) : Texts::Get(kTextEnter));
  if (qv::Object* button = layer->FindChild(enter + "Btn_Enter"))
    if (auto* s = button->GetComponent<qv::Selectable>()) s->SetInteractable(!low);
}

void UI_CatacombScroll::AZ_OnClick_Enterance() {
  // Ignores further presses while an entry is under way, so two zone moves cannot be started.
  if (entering_) return;
  const Table_Catacomb* table = TableInfo::Catacomb();
  const CatacombInfo* row = table ? table->Item(m_SelectAchievementID) : nullptr;
  if (!row) {
    qv::Log::Warning("UI_CatacombScroll: floor " + std::to_string(m_SelectAchievementID) +
                     " is not in the catacomb table; no entry");
    return;
  }
  // Set before the sequence starts, because the sequence itself clears it when the entry fails.
  entering_ = true;
  StartSequence(AZ_EnterCatacomb(row->portalid), "AZ_EnterCatacomb");
}

qv::Sequence<> UI_CatacombScroll::AZ_EnterCatacomb(int PortalID) {
  // A portal the table lacks starts no fade; the shared steps would fade before they find out.
  const Table_Portal* portals = TableInfo::Portal();
  qv::screen::ZoneMove move;
  move.kind = qv::screen::ZoneMove::Kind::Entry;
  move.portal = PortalID;
  if (!portals || !portals->Item(PortalID)) {
    qv::Log::Warning("UI_CatacombScroll: portal " + std::to_string(PortalID) +
                     " is not in the portal table; no entry");
  } else if (qv::screen::StartZoneMoveFade(move)) {
    co_await qv::Seconds(static_cast<float>(qv::screen::kZoneMoveWait));
    // Hidden only after the wait, and entering_ stays true on this path because the move has
    // begun.
    object()->SetActive(false);
    co_return;
  }
  // Reached when the portal is unknown or the fade did not start; the player can then press again.
  entering_ = false;
}
