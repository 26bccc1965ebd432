// NPC_Object: the overhead widgets under "Canvas_InGame/NpcPanel" (name plate, HP bar, quest or
// portal mark, menu), placed every frame at the screen position of the model's "Name" node.
#include <cstdint>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/camera/camera.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "world/npc/npc_links.h"
#include "world/npc/npc_object.h"
#include "world/npc/ui_npc_mark.h"

namespace {

// Creates an NPC's overhead widgets once the in-game canvas exists, then shows, hides and places
// them each frame by distance, camera direction and dialog state. AZ_CreateNPCInfo waits for the
// canvas and fills the handles that BuildWidgets and the position mapping need.
// AZ_Update_ShowHideNPCInfo does the work per frame, and its results pass through SetWidgetShown,
// which acts on changes alone. That relies on the m_IsShow flags matching the real state of the
// widgets. The widgets hang under the shared panel and not under the NPC, so OnDestroy removes
// them.
constexpr qv::Vec3 kOffScreen{0, -2048, 0};

// A template of the "ui" bundle; one warning per missing template.
qv::Object* MakeWidget(std::string_view path, qv::Object* parent) {
  qv::Asset templ = Global::LoadPrefab("ui", path);
  if (!templ) {
    qv::Log::WarnOnce("npc widget " + std::string(path),
                      "npc widgets: the ui bundle has no template " + std::string(path));
    return nullptr;
  }
  return qv::Assets::Instantiate(templ, parent);
}

// A block of 100 ids, both ends included. These NPCs get neither a name plate nor an HP bar, but
// may still get a menu and a mark.
bool PlainId(int id) {
  return id >= NPC_Object::kPlainIdFirst && id <= NPC_Object::kPlainIdFirst + 99;
}

// The name colour of a monster by its level above the player's; nullopt keeps the template's.
std::optional<qv::Color> LevelColour(int d) {
  // The tests run from high to low and the first match wins. A level 12 monster seen by a level 15
  // player gives -3, which fails the -2 test and takes the -4 colour; differences from -2 to 2
  // keep the template's colour.
  if (d >= 7) return qv::Color::FromBytes(255, 0, 0);
  if (d >= 5) return qv::Color::FromBytes(255, 138, 1);
  if (d >= 3) return qv::Color::FromBytes(255, 234, 92);
  if (d >= -2) return std::nullopt;
  if (d >= -4) return qv::Color::FromBytes(16, 197, 249);
  if (d >= -6) return qv::Color::FromBytes(155, 211, 255);
  return qv::Color::FromBytes(127, 127, 127);
}

// Whether an active "Canvas_InGame" exists: asked by every NPC with a menu every frame, so the
// answer is kept while no look-up could answer otherwise (World::lookupClock).
bool InGameCanvasUp() {
  // Starts at the largest value, which the clock is not expected to hold, so the first call does a
  // real look-up.
  static thread_local std::uint64_t keptAt = ~std::uint64_t{0};
  static thread_local bool kept = false;
  if (const std::uint64_t now = qv::World::lookupClock(); keptAt != now) {
    kept = qv::screen::InGame() != nullptr;
    keptAt = now;
  }
  return kept;
}

// The panel's rectangle and the interface camera's Camera as an NPC's widgets look them up: every
// NPC holds the same two handles, so the answer is kept while the handles are the same and no
// look-up could answer otherwise (World::lookupClock).
struct PanelView {
  // Bare pointers that hold only until the look-up clock moves on; fetch a new view for each use
  // instead of storing one.
  const qv::RectTransform* panel = nullptr;
  const qv::Camera* uiCamera = nullptr;
};
PanelView PanelViewOf(const qv::Ref<qv::Object>& panel, const qv::Ref<qv::Object>& uiCamera) {
  static thread_local std::uint64_t keptAt = ~std::uint64_t{0}, panelKey = 0, cameraKey = 0;
  static thread_local PanelView kept;
  const std::uint64_t now = qv::World::lookupClock();
  // One slot serves all callers. A different panel or camera handle refills it, so mixed handles
  // cost extra look-ups but do not get each other's answer.
  if (keptAt != now || panelKey != panel.Key() || cameraKey != uiCamera.Key()) {
    const qv::Object* ui = uiCamera.get();
    kept = {qv::RectTransform::Of(panel.get()), ui ? ui->GetComponent<qv::Camera>() : nullptr};
    keptAt = now;
    panelKey = panel.Key();
    cameraKey = uiCamera.Key();
  }
  return kept;
}

const QuestInfo* QuestRow(int id) {
  return TableInfo::Quest() ? TableInfo::Quest()->Item(id) : nullptr;
}

}  // namespace

qv::Sequence<> NPC_Object::AZ_CreateNPCInfo() {
  // Looks once per frame until both objects exist, since BuildWidgets parents the widgets to the
  // panel.
  while (!qv::Object::Find("Canvas_InGame/NpcPanel") || !qv::Object::Find("Canvas_InGame/UI_Camera"))
    co_await qv::EndOfFrame{};
  m_npcPanel = qv::Object::Find("Canvas_InGame/NpcPanel");
  m_UICamera = qv::Object::Find("Canvas_InGame/UI_Camera");
  m_nameTran = object()->FindChild("Name");
  BuildWidgets();
}

void NPC_Object::BuildWidgets() {
  if (!m_NPCInfo) return;
  qv::Object* panel = m_npcPanel.get();
  const NPCInfo& row = *m_NPCInfo;
  const bool plain = PlainId(m_Id);
  if (!plain) {
    if (qv::Object* plate = MakeWidget("Prefab/NameText", panel)) {
      m_name = plate;
      plate->SetLocalPosition({0, 10000, 0});
      if (auto* text = plate->GetComponentInChildren<qv::Text>(true)) {
        text->SetText(Texts::Of(row.name));
        if (row.type == "Monster") {
          // Without a local player there is no level to compare with, so the name is grey.
          const std::optional<qv::Color> colour = npc_links::LocalPlayer()
                                                      ? LevelColour(row.level - PlayerInfo::Level)
                                                      : qv::Color::FromBytes(127, 127, 127);
          if (colour) text->SetColor(*colour);
        }
      }
      // Widgets start inactive with their flags false; SetWidgetShown would otherwise take the
      // first change for no change and skip it.
      plate->SetActive(false);
      m_IsShowName = false;
    }
  }
  // A Trinium gets no bar because AZ_SetNPCHp shows its hit points through the model's scale.
  if (row.function != "Trinium" && !plain) {
    if (qv::Object* bar =
            MakeWidget(row.type == "NPC" ? "Prefab/NpcHpBar_NPC" : "Prefab/NpcHpBar_Enemy", panel)) {
      m_hpBar = bar;
      bar->SetActive(false);
      bar->SetLocalPosition({0, 2048, 0});
      m_ShowHPTime = 0;
    }
  }
  if (row.type == "NPC" && row.function != "QuestObject") {
    if (qv::Object* menu = MakeWidget("Prefab/NPC_PopupMenu", panel)) {
      m_PopupMenu = menu;
      menu->SetActive(false);
      m_IsShowPopupMenu = false;
      if (auto* mark = menu->GetComponent<UI_NpcMark>()) mark->npc = object();
      // All guides are switched off first, so the result depends on the function below and not on
      // how the template was saved.
      for (const char* guide : {"Guide_Talk", "Guide_Shop", "Guide_Function"})
        if (qv::Object* g = menu->FindChild(guide)) g->SetActive(false);
      const auto show = [menu](const char* guide) {
        if (qv::Object* g = menu->FindChild(guide)) g->SetActive(true);
      };
      const std::string& fn = row.function;
      if (fn == "Portal" || fn == "Trinium" || fn == "ProgressBar") {
        show("Guide_Function");
        notice_util::SetPicture(menu, "Guide_Function/Button",
                                fn == "Portal"    ? "Icon/Main_Menu/Btn_NPC_Icon_Portal_1.png"
                                : fn == "Trinium" ? "Icon/Main_Menu/Btn_Main_Icon_Trinium_1.png"
                                                  : "Icon/Main_Menu/Btn_Main_F.png");
      } else if (fn == "Shop") {
        show("Guide_Talk");
        show("Guide_Shop");
        notice_util::SetPicture(menu, "Guide_Shop/Button", "Icon/Main_Menu/Btn_NPC_Icon_Shop_1.png");
      } else if (fn == "General" && Texts::Of(row.talk) != "null") {
        show("Guide_Talk");
      }
    }
    AZ_CreateQuestMark();
  }
}

qv::Vec3 NPC_Object::GetNameScreenPosition() const {
  return NameScreenPosition(qv::Camera::main());
}

qv::Vec3 NPC_Object::NameScreenPosition(const qv::Camera* camera) const {
  // The name node's world position is mapped through the given camera into the panel's local
  // coordinates, using the interface camera. If a part is missing or the mapping fails, the widget
  // is sent far below the screen instead of staying at an old place.
  qv::Object* anchor = m_keptNameTran.Get(m_nameTran);
  const PanelView view = PanelViewOf(m_npcPanel, m_UICamera);
  if (!anchor || !camera || !view.panel) return kOffScreen;
  qv::Vec2 local;
  if (!m_namePoint.Map(*camera, anchor->position(), *view.panel, view.uiCamera, &local)) return kOffScreen;
  return {local.x, local.y, 0};
}

void NPC_Object::SetWidgetShown(qv::Ref<qv::Object>& widget, bool& flag, bool shown) {
  // Spares a SetActive call in each frame without a change. Code that switches a widget directly
  // must set its flag too, as AZ_HideNPCInfo does.
  if (flag == shown) return;
  flag = shown;
  if (qv::Object* w = widget.get()) w->SetActive(shown);
}

void NPC_Object::SetPopupMenuShown(bool shown) {
  // Returning here on no change keeps the screen record to one entry per opening or closing,
  // although the update asks every frame.
  if (m_IsShowPopupMenu == shown) return;
  SetWidgetShown(m_PopupMenu, m_IsShowPopupMenu, shown);
  const qv::Object* menu = m_PopupMenu.get();
  if (!menu) return;
  // The menu itself names no one: the NPC's name tells whose it is.
  const std::string whose = m_NPCInfo ? Texts::Of(m_NPCInfo->name) : std::string();
  const std::string texts = qv::screen::ShownTexts(menu);
  if (shown) {
    // Name and texts are joined with a bar, as in "Smith | Talk"; if either is empty, the other
    // stands alone without the bar.
    qv::screen::WriteShown(qv::screen::Kind::Window, menu->name(),
                           whose.empty()   ? texts
                           : texts.empty() ? whose
                                           : whose + " | " + texts);
  } else {
    qv::screen::WriteHidden(menu->name());
  }
}

void NPC_Object::PlaceWidget(qv::Object* widget, qv::Vec3 position) {
  if (!widget) return;
  widget->SetLocalPosition(position);
  widget->SetLocalScale(qv::Vec3::One());
}

void NPC_Object::AZ_Update_ShowHideNPCInfo() {
  if (Global::IsOnAir || !m_keptNameTran.Get(m_nameTran)) return;
  const qv::Vec3 position = object()->position();
  // Without a local player the band stays at 3, which hides the name, the mark and the menu.
  int band = 3;
  if (qv::Object* player = npc_links::LocalPlayer()) {
    qv::Vec3 from = player->position();
    // In a flying form the height difference is ignored. A player 10 above and 3 to the side
    // counts as 3 away, not about 10.4, and so can still reach the menu.
    if (PlayerInfo::TransformId > 0 && TableInfo::Transform())
      if (const TransformTableInfo* form = TableInfo::Transform()->Item(PlayerInfo::TransformId);
          form && form->flightheight > 0)
        from.y = position.y;
    const float d = qv::Vec3::Distance(from, position);
    band = d < kNearBand ? 1 : d < kFarBand ? 2 : 3;
  }
  const qv::Camera* camera = qv::Camera::main();
  // A positive dot product means the NPC lies ahead of the camera. Points behind it must be ruled
  // out, as they could still map to a place on the screen.
  const bool inFront =
      camera && qv::Vec3::Dot(camera->object()->forward(), position - camera->object()->position()) > 0;
  // Worked out on first use and at most once per update, so an NPC with nothing to show costs no
  // mapping and its widgets share one base point.
  std::optional<qv::Vec3> namePos;
  const auto at = [&](qv::Vec3 offset) {
    if (!namePos) namePos = NameScreenPosition(camera);
    return *namePos + offset;
  };
  // The timer first: most bars are not running, and their handle need not be looked up.
  if (qv::Object* bar = m_ShowHPTime > 0 ? m_hpBar.get() : nullptr) {
    m_ShowHPTime -= qv::Time::deltaTime();
    // With 0.01 seconds left, a frame of 0.016 ends the display. The time is set back to exactly 0
    // so that later frames skip the bar's look-up.
    if (m_ShowHPTime <= 0) {
      bar->SetActive(false);
      m_ShowHPTime = 0;
    } else {
      PlaceWidget(bar, at({0, 30, 0}));
    }
  }
  // Looked up again after a switch: what the switch set off may have destroyed the widget.
  if (m_keptName.Get(m_name)) {
    const bool shown = inFront && !Global::CameraCloseUp && band <= 2;
    SetWidgetShown(m_name, m_IsShowName, shown);
    if (shown) PlaceWidget(m_keptName.Get(m_name), at({}));
  }
  if (m_keptMark.Get(m_mark)) {
    const bool shown = inFront && band <= 2;
    SetWidgetShown(m_mark, m_IsShowMark, shown);
    if (shown) PlaceWidget(m_keptMark.Get(m_mark), at({0, 80, 0}));
  }
  if (m_keptPopupMenu.Get(m_PopupMenu) && InGameCanvasUp()) {
    // The menu needs the nearest band and no open dialog, while the name and the mark also show in
    // band 2.
    const bool shown = inFront && band == 1 && !npc_links::DialogShowing();
    SetPopupMenuShown(shown);
    if (shown) PlaceWidget(m_keptPopupMenu.Get(m_PopupMenu), at({0, 1, 0}));
  }
}

void NPC_Object::AZ_HideNPCInfo() {
  // Has to come before the loop and the flag reset: it acts only while the flag is still set, and
  // it writes the menu's hidden entry.
  SetPopupMenuShown(false);
  for (qv::Ref<qv::Object>* w : {&m_name, &m_mark, &m_PopupMenu, &m_hpBar})
    if (qv::Object* o = w->get()) o->SetActive(false);
  m_IsShowName = m_IsShowMark = m_IsShowPopupMenu = false;
}

void NPC_Object::HideHpBar() {
  if (qv::Object* bar = m_hpBar.get()) bar->SetActive(false);
  // Ends the countdown as well, so the update no longer handles the bar.
  m_ShowHPTime = 0;
}

void NPC_Object::AZ_CreateQuestMark() {
  // The old mark goes first, so the method can be called again after quest changes without leaving
  // two marks.
  if (qv::Object* old = m_mark.get()) qv::Object::Destroy(old);
  m_mark = nullptr;
  m_IsShowMark = false;
  qv::Object* panel = m_npcPanel.get();
  if (!panel || !m_NPCInfo) return;
  const int id = m_NPCInfo->id;
  enum class Kind { None, Main, Sub } kind = Kind::None;
  int state = 0;
  for (const MyQuestInfo& q : PlayerInfo::QuestList) {
    const QuestInfo* row = QuestRow(q.QuestID);
    if (!row || q.QuestState < 0 || q.QuestState > 2 || row->type != "Main") continue;
    // A quest in state 2 points to the NPC that completes it, states 0 and 1 to the one that
    // starts it. With start 12 and completion 30, state 1 marks NPC 12 and state 2 marks NPC 30.
    // The first match ends the search, and a main quest found here rules out the sub quests below.
    if ((q.QuestState == 2 ? row->completetargetid : row->starttargetid) == id) {
      kind = Kind::Main;
      state = q.QuestState;
      break;
    }
  }
  if (kind == Kind::None && TableInfo::Quest()) {
    for (const QuestInfo& row : TableInfo::Quest()->Quests) {
      if (row.type != "Sub") continue;
      const MyQuestInfo* mine = nullptr;
      for (const MyQuestInfo& q : PlayerInfo::QuestList)
        if (q.QuestID == row.id) {
          mine = &q;
          break;
        }
      // Sub quests are searched in table order, and one that is not in the player's list or is in
      // state 3 gives no mark. State -1 is treated as 0 on the next line.
      if (!mine || mine->QuestState == 3) continue;
      const int s = mine->QuestState == -1 ? 0 : mine->QuestState;
      const int target = s == 0 || s == 1 ? row.starttargetid : s == 2 ? row.completetargetid : 0;
      // A target of 0 means no NPC, so it must not match an NPC whose id is 0.
      if (target != 0 && target == id) {
        kind = Kind::Sub;
        state = s;
        break;
      }
    }
  }
  qv::Object* mark = nullptr;
  if (kind != Kind::None) {
    // One template serves both kinds and its picture is swapped where needed. A main quest in
    // state 0 or 1 keeps the template's own picture, and a sub quest in state 1 already takes the
    // finish icon.
    mark = MakeWidget("Prefab/Mark_Quest_Main_Start", panel);
    if (mark && kind == Kind::Sub)
      notice_util::SetPicture(
          mark, "Mark",
          state == 0 ? "Icon/Mark/Icon_Quest_Sub_Start.png" : "Icon/Mark/Icon_Quest_Sub_Finish.png");
    if (mark && kind == Kind::Main && state == 2)
      notice_util::SetPicture(mark, "Mark", "Icon/Mark/Icon_Quest_Main_Finish.png");
  } else if (m_NPCInfo->function == "Portal") {
    mark = MakeWidget("Prefab/Mark_NPC_Portal", panel);
  }
  if (!mark) return;
  // Left hidden to match the flag cleared at the top; the next update shows it if the NPC is near
  // enough and in front.
  mark->SetActive(false);
  m_mark = mark;
}

void NPC_Object::OnDestroy() {
  // Written before the widgets are destroyed, because the entry needs the menu's name, and only if
  // the menu was showing.
  if (m_IsShowPopupMenu && m_PopupMenu.get())
    qv::screen::WriteClosed(qv::screen::Kind::Window, m_PopupMenu->name());
  for (qv::Ref<qv::Object>* w : {&m_hpBar, &m_name, &m_mark, &m_PopupMenu})
    if (qv::Object* o = w->get()) qv::Object::Destroy(o);
}
