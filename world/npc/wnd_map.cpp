/*
 * Draws one map's picture with marks and list rows for the records of the chosen type, and turns a
 * chosen place into a walk or a teleport. AZ_SetMapInfo is the one redraw, with m_MapID and
 * m_MapinfoType as its inputs; the dropdown, the previous and next buttons and the tabs change an
 * input and then redraw. A chosen place arrives through AZ_SetMoveTarget, which has to run before
 * AZ_Confirm_MoveGoldPortal because confirming reads the stored ids.
 */
#include "world/npc/wnd_map.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_controls.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "world/npc/npc_links.h"

namespace {

// NPC ids sent as the walk target for a portal on the current map; a minimap record tagged
// Portal_Type2 selects the second.
constexpr int kPortalNpc = 101001110;
constexpr int kPortalNpcType2 = 101001120;

const MapInfo* MapRow(int id) {
  return TableInfo::Map() ? TableInfo::Map()->Item(id, 0) : nullptr;
}

int CurrentMapId() {
  return Global::mapInfo ? Global::mapInfo->id : 0;
}

// A part of the map from its template, as the template places it; nothing without the parent.
qv::Object* Make(std::string_view path, qv::Object* parent, std::string_view name = {}) {
  return parent ? qv::screen::OpenObject({"ui", std::string(path), ""}, parent, name, qv::screen::Policy::New,
                                         qv::screen::Place::Own)
                : nullptr;
}

// The object itself must not be null; only the image component may be missing.
void SetPictureOf(qv::Object* o, const std::string& picture) {
  if (auto* image = o->GetComponent<qv::Image>()) image->SetSprite(notice_util::UiSprite(picture));
}

void Place(qv::Object* o, qv::Vec2 anchored) {
  if (auto* rect = qv::RectTransform::Of(o))
    rect->SetAnchoredPosition(anchored);
  else
    o->SetLocalPosition({anchored.x, anchored.y, 0});
}

}  // namespace

void Wnd_Map::Methods(qv::MethodTable<Wnd_Map>& m) {
  m.Add<&Wnd_Map::AZ_OnChanged_MapID>("AZ_OnChanged_MapID");
  m.Add<&Wnd_Map::AZ_OnClickTab_MapInfo>("AZ_OnClickTab_MapInfo");
  m.Add<&Wnd_Map::AZ_OnClick_MoveMap>("AZ_OnClick_MoveMap");
  m.Add<&Wnd_Map::AZ_StartFocusMiniIcon>("AZ_StartFocusMiniIcon");
  m.Add<&Wnd_Map::AZ_Confirm_MoveGoldPortal>("AZ_Confirm_MoveGoldPortal");
  m.Add<&Wnd_Map::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_Map::AZ_SetMoveTarget>("AZ_SetMoveTarget", {"m_MiniMapID", "m_MapinfoTargetID"});
}

Wnd_Map* Wnd_Map::Open(qv::Object* parent) {
  return qv::screen::Open<Wnd_Map>(qv::screen::Source::Wnd(kName), parent, kName);
}

void Wnd_Map::Woken() {
  dropdown_ = Bind<qv::Object>("Contents/Dropdown_Map");
  picture_ = Bind<qv::Object>("Contents/Map/Img_Map");
  list_ = Bind<qv::Object>("Contents/Portal_List/Viewport/Content");
  passCount_ = Bind<qv::Object>("Contents/Portal_PassCard/Btn_Portal_PassCard/Count");
  m_PlayerMark = Bind<qv::Object>("Contents/Map/Img_Map/Player");
}

void Wnd_Map::Started() {
  object()->SetLocalScale(qv::Vec3::One());
  auto* choice = dropdown_ ? dropdown_->GetComponent<qv::Dropdown>() : nullptr;
  if (choice) {
    std::vector<std::string> names;
    // Options follow m_MapIndex in order, so an option's number is the index AZ_OnChanged_MapID
    // receives. A map without a record shows its bare id and is not left out, which keeps the
    // numbers aligned.
    for (int id : m_MapIndex) {
      const MapInfo* row = MapRow(id);
      names.push_back(row ? Texts::Of(row->name) : std::to_string(id));
    }
    choice->ClearOptions();
    choice->AddOptions(names);
  }
  const int current = CurrentMapId();
  const auto it = std::find(m_MapIndex.begin(), m_MapIndex.end(), current);
  m_MapID = current;
  int count = 0;
  for (const MyItemInfoPtr& item : PlayerInfo::Inventory)
    if (item && item->ID == kPassCardId) {
      count = item->Count;
      break;
    }
  notice_util::SetText(object(), "Contents/Portal_PassCard/Btn_Portal_PassCard/Count", std::to_string(count));
  // A current map outside the list is drawn all the same. No option stands for it, so its name is
  // written straight onto the caption.
  if (it == m_MapIndex.end()) {
    if (qv::Text* label = choice ? choice->captionText() : nullptr) {
      const MapInfo* row = MapRow(current);
      label->SetText(row ? Texts::Of(row->name) : std::to_string(current));
    }
    AZ_SetMapInfo();
    return;
  }
  const int index = static_cast<int>(it - m_MapIndex.begin());
  // Index 0 does not rely on a change event: the value is set silently and the map drawn here. The
  // same direct draw serves a window without a dropdown, where no event could come.
  if (index == 0 || !choice) {
    if (choice) choice->SetValueWithoutNotify(0);
    AZ_SetMapInfo();
  } else {
    choice->SetValue(index);  // its change event draws the map
  }
}

void Wnd_Map::Destroyed() {
  // The report goes out as the window disappears, after the close button as well as after a
  // confirmed move.
  npc_links::QuestProgressCheck("OpenMiniMap", 0, 0, 1);
  ClearMarks();
}

// Answers 0 for a map outside the list, so from such a map the previous button leads to the first
// listed map and the next button to the second.
int Wnd_Map::IndexOfShown() const {
  const auto it = std::find(m_MapIndex.begin(), m_MapIndex.end(), m_MapID);
  return it == m_MapIndex.end() ? 0 : static_cast<int>(it - m_MapIndex.begin());
}

void Wnd_Map::AZ_OnChanged_MapID(int index) {
  // An index outside the list leaves the shown map as it is.
  if (index < 0 || index >= static_cast<int>(m_MapIndex.size())) return;
  m_MapID = m_MapIndex[static_cast<std::size_t>(index)];
  AZ_SetMapInfo();
}

void Wnd_Map::AZ_OnClickTab_MapInfo(const std::string& type) {
  // AZ_SetMapInfo searches for this text inside each record's type, while
  // AZ_Confirm_MoveGoldPortal compares it exactly, so a move starts only for "Portal", "Boss" or
  // "Etc".
  m_MapinfoType = type;
  AZ_SetMapInfo();
}

void Wnd_Map::AZ_OnClick_MoveMap(bool isLeft) {
  // Stops at both ends and does not wrap: at index 11 the next button gives 12, which is clamped
  // back to 11.
  const int index =
      std::clamp(IndexOfShown() + (isLeft ? -1 : 1), 0, static_cast<int>(m_MapIndex.size()) - 1);
  m_MapID = m_MapIndex[static_cast<std::size_t>(index)];
  if (auto* choice = dropdown_ ? dropdown_->GetComponent<qv::Dropdown>() : nullptr) choice->SetValue(index);
  // Drawn here as well, because without a dropdown no change event would do it.
  AZ_SetMapInfo();
}

// An icon that is already gone yields null and is skipped. The entries must go too, since
// AZ_SetMapInfo appends to the list.
void Wnd_Map::ClearMarks() {
  for (MiniMapLocalInfo& info : m_MiniMapLocalInfo)
    if (qv::Object* icon = info.Icon.get()) qv::Object::Destroy(icon);
  m_MiniMapLocalInfo.clear();
}

// Old marks and rows go first and the player mark is hidden until the last step, so an early
// return leaves no marks of the previously shown map.
void Wnd_Map::AZ_SetMapInfo() {
  ClearMarks();
  if (qv::Object* list = list_.get())
    for (qv::Object* row : list->children()) qv::Object::Destroy(row);
  qv::Object* picture = picture_.get();
  const MapInfo* map = MapRow(m_MapID);
  qv::Object* playerMark = m_PlayerMark.get();
  if (playerMark) playerMark->SetActive(false);
  if (!picture || !map) return;
  SetPictureOf(picture, "Art/Minimap/" + map->minimap + ".png");
  const float width = map->mapendx - map->mapstartx;
  const float depth = map->mapendz - map->mapstartz;
  // The negated comparison also stops on NaN bounds; the divisions below need both sizes above
  // zero.
  if (!(width > 0) || !(depth > 0)) return;  // an empty world rectangle: no marks
  const float sx = kPictureSize / width;
  const float sz = kPictureSize / depth;
  // Scales world x and z to the picture and shifts the origin to its centre. With mapstartx 0 and
  // mapendx 470 the scale is 2, so x 0 lands on -470, x 235 on 0 and x 470 on 470.
  const auto anchored = [&](float x, float z) {
    return qv::Vec2{sx * (x - map->mapstartx) - kPictureSize / 2,
                    sz * (z - map->mapstartz) - kPictureSize / 2};
  };
  if (TableInfo::Minimap()) {
    int n = -1;
    for (const MinimapInfo& record : TableInfo::Minimap()->MinimapInfos) {
      ++n;
      // The type is searched as a substring, so the "Portal" tab also takes records tagged
      // Portal_Type2.
      if (record.map != m_MapID || record.mapinfotype.find(m_MapinfoType) == std::string::npos) continue;
      MiniMapLocalInfo info{record.id, Texts::Of(record.name), nullptr, {record.x, record.y, record.z}};
      if (qv::Object* mark = Make("Prefab/Mark_Minimap", picture)) {
        SetPictureOf(mark, "Icon/Mark/" + record.icon + ".png");
        Place(mark, anchored(record.x, record.z));
        if (qv::Object* focus = Make("Prefab/Focus_MiniMap_Icon", mark, "FXFocus")) {
          focus->SetLocalScale(qv::Vec3::One());
          focus->SetAsLastSibling();
          // Built hidden; AZ_StartFocusMiniIcon finds it by the name FXFocus and shows it.
          focus->SetActive(false);
        }
        info.Icon = mark;
      }
      // Stored even when no mark could be made, which is why readers of Icon test it for null.
      m_MiniMapLocalInfo.push_back(std::move(info));
      if (qv::Object* row = Make("Prefab/Btn/List_MovePortal_Entry", list_.get(), "PortalList")) {
        row->SetLocalScale(qv::Vec3::One());
        row->SetLocalPosition({0, -150.0f * static_cast<float>(n), 0});
        // Hands the row the ids that its choice later returns through AZ_SetMoveTarget.
        row->SendMessage("AZ_SetMovePortalInfo",
                         qv::ShareJson(qv::Json{{"EntryInfoType", m_MapinfoType},
                                                {"MiniMapID", record.id},
                                                {"EntryInfoTargetID", record.mapinfottargetid},
                                                {"MapID", record.map}}));
      }
    }
  }
  qv::Object* player = npc_links::LocalPlayer();
  // The player's position is meaningful only in the coordinates of the map the player is on, so on
  // another map the mark stays hidden.
  if (!playerMark || !player || m_MapID != CurrentMapId()) return;
  const qv::Vec3 at = player->position();
  Place(playerMark, anchored(at.x, at.z));
  // The heading enters with a minus sign, so a growing yaw turns the mark the other way about z:
  // yaw 0 gives 180 degrees, 90 gives 90 and 270 gives -90.
  playerMark->SetLocalRotation(qv::Quat::AngleAxis(180 - player->eulerAngles().y, {0, 0, 1}));
  playerMark->SetActive(true);
}

// Clears every focus effect and row selection before lighting one mark, so at most one stays lit.
// An id without a mark only clears. The chosen row's own "Select" is not switched on here.
void Wnd_Map::AZ_StartFocusMiniIcon(int miniMapId) {
  for (const MiniMapLocalInfo& info : m_MiniMapLocalInfo)
    if (qv::Object* icon = info.Icon.get())
      if (qv::Object* focus = icon->FindChild("FXFocus")) focus->SetActive(false);
  if (qv::Object* list = list_.get())
    for (qv::Object* row : list->children())
      if (qv::Object* select = row->FindChild("Select")) select->SetActive(false);
  for (const MiniMapLocalInfo& info : m_MiniMapLocalInfo) {
    if (info.ID != miniMapId) continue;
    if (qv::Object* icon = info.Icon.get())
      if (qv::Object* focus = icon->FindChild("FXFocus")) focus->SetActive(true);
    break;
  }
}

// Requires an idle local character. On the current map it asks for the way to a portal NPC; for
// another map it requests a teleport, paid with a pass card first and with gold only when no card
// is owned. A refusal or an unknown portal returns early and keeps the window open, while reaching
// the end destroys it.
void Wnd_Map::AZ_Confirm_MoveGoldPortal() {
  qv::Object* player = npc_links::LocalPlayer();
  const auto* character = player ? player->GetComponent<Character_Object>() : nullptr;
  if (!character || character->m_CharState != CharState::Idle) {
    UI_NoticeGroup::PostNormal(Texts::Get(80668));
    return;
  }
  ClientSocket* socket = ClientSocket::GetInstance();
  if (m_MapinfoType == "Portal") {
    const PortalInfo* portal = TableInfo::Portal() ? TableInfo::Portal()->Item(m_MapinfoTargetID) : nullptr;
    if (!portal) return;
    if (portal->mapid == CurrentMapId()) {
      const MinimapInfo* record = TableInfo::Minimap() ? TableInfo::Minimap()->Item(m_MiniMapID) : nullptr;
      // Without a minimap record this is false and the first portal NPC id is used.
      const bool type2 = record && record->mapinfotype.find("Portal_Type2") != std::string::npos;
      socket->ReqFindNpc(0, "FindNPC", type2 ? kPortalNpcType2 : kPortalNpc, portal->id);
    } else if (PlayerInfo::GetOwnItemCount(kPassCardId) > 0) {
      socket->ReqPortal(kPassCardId, 0, portal->id);
    } else if (PlayerInfo::GoldAmount() < kTeleportGold) {
      UI_NoticeGroup::PostNormal(Texts::Get(72029));
      return;
    } else {
      socket->ReqPortal(0, kTeleportGold, portal->id);
    }
  } else if (m_MapinfoType == "Boss" || m_MapinfoType == "Etc") {
    socket->ReqFindNpc(0, "FindNPC", m_MapinfoTargetID, 0);
  }
  qv::Object::Destroy(object());
}

void Wnd_Map::AZ_SetMoveTarget(int miniMapId, int targetId) {
  m_MiniMapID = miniMapId;
  m_MapinfoTargetID = targetId;
}

void Wnd_Map::AZ_OnClick_Close() {
  if (TakePress()) qv::Object::Destroy(object());
}
