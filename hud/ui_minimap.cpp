/*
 * Draws the minimap from the zone's table row and the player's position, and runs the rows of the
 * world map's move list. AZ_CreateMinimapInfo stores the start position and the rate that turn
 * world x and z into picture units, and fills the shared marker list; Update then calls Refresh on
 * a timer to move picture, markers and arrow. Until a picture is set, Refresh does nothing. A move
 * row keeps its target from AZ_SetMovePortalInfo, and a press on it checks the required quest,
 * leaves the target with Wnd_Map and asks the player in a popup.
 */
#include "hud/ui_minimap.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "hud/local_character.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_type01.h"

namespace {

constexpr float kPicture = 1024;
constexpr float kHalfPicture = 512;
constexpr float kRefresh = 0.1f;
constexpr int kTeleportItem = 600010000;
constexpr int kTeleportGold = 20000;
constexpr int kHiddenQuest = 50000000;

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

bool HoldsQuest(int id) {
  for (const MyQuestInfo& q : PlayerInfo::QuestList)
    if (q.QuestID == id) return true;
  return false;
}

const MinimapInfo* MarkOf(int id) {
  const Table_Minimap* t = TableInfo::Minimap();
  return t ? t->Item(id) : nullptr;
}

const PortalInfo* PortalOf(int id) {
  const Table_Portal* t = TableInfo::Portal();
  return t ? t->Item(id) : nullptr;
}

}  // namespace

// ---- Minimap ------------------------------------------------------------------------------------

void UI_Minimap::Methods(qv::MethodTable<UI_Minimap>& m) {
  m.Add<&UI_Minimap::AZ_CreateMinimapInfo>("AZ_CreateMinimapInfo");
  m.Add<&UI_Minimap::AZ_OnClickChannel>("AZ_OnClickChannel");
  m.Add<&UI_Minimap::AZ_OnClick_Map>("AZ_OnClick_Map");
}

std::vector<MiniMapLocalInfo>& UI_Minimap::m_MiniMapLocalInfo() {
  static std::vector<MiniMapLocalInfo> markers;
  return markers;
}

UI_Minimap* UI_Minimap::Find() {
  return qv::screen::InGameComponent<UI_Minimap>("Minimap");
}

// Picture coordinates have their origin in the middle, so the zone's start lands on -512 and its
// end on 512; world height y plays no part. With start 0 and end 512 the rate is 2, and world x
// 128 becomes 128 * 2 - 512 = -256.
qv::Vec2 UI_Minimap::PicturePos(qv::Vec3 world) const {
  return {(world.x - m_MinimapStartPos.x) * m_MinimapRate.x - kHalfPicture,
          (world.z - m_MinimapStartPos.z) * m_MinimapRate.y - kHalfPicture};
}

qv::Vec2 UI_Minimap::Pin(qv::Vec2 m, qv::Vec2 map) {
  float d = m.x + map.x;
  float e = m.y + map.y;
  if (std::fabs(d) <= kHalfWidth && std::fabs(e) <= kHalfHeight) return m;
  // Chooses between the side borders and top or bottom by comparing the offset with the frame's
  // proportions. Offset (220, 60) gives 19800 against 6600, so d becomes 110 and e becomes 6600 /
  // 180 = 36.7. Neither branch can divide by zero, because an offset of 0 on both axes has already
  // returned.
  if (std::fabs(d) * kHalfHeight > std::fabs(e) * kHalfWidth) {
    e = e * kHalfWidth / (std::fabs(d) * kHalfHeight / kHalfWidth);
    // The scaled value can pass the border: (120, 95) gives 106.4, which is cut to 90.
    if (std::fabs(e) > kHalfHeight) e = Sign(e) * kHalfHeight;
    d = Sign(d) * kHalfWidth;
  } else {
    d = d * kHalfHeight / (std::fabs(e) * kHalfWidth / kHalfHeight);
    if (std::fabs(d) > kHalfWidth) d = Sign(d) * kHalfWidth;
    e = Sign(e) * kHalfHeight;
  }
  // The picture's offset is taken out again because icons are placed relative to the picture.
  return {d - map.x, e - map.y};
}

// Compares with what was last drawn, so showing the minimap again in the same zone and channel
// causes no rebuild.
void UI_Minimap::Redraw() {
  const int map = Global::mapInfo ? Global::mapInfo->id : -1;
  if (map != drawnMap_ || PlayerInfo::ChannelID != drawnChannel_) AZ_CreateMinimapInfo();
}

void UI_Minimap::AZ_CreateMinimapInfo() {
  const MapInfo* map = Global::mapInfo ? &*Global::mapInfo : nullptr;
  drawnMap_ = map ? map->id : -1;
  drawnChannel_ = PlayerInfo::ChannelID;
  notice_util::SetText(object(), "Minimap_Frame/Region", map ? Texts::Of(map->name) : std::string());
  m_PlayerMark = object()->FindChild("Minimap/Player");
  qv::Object* picture = object()->FindChild("Minimap/Map");
  if (map && map->minimap == "null") {
    if (picture) picture->SetActive(false);
  } else if (map && !m_rectMap && picture) {
    m_rectMap = picture;
    picture->SetActive(true);
    // The picture by its name, or by its name with the picture ending.
    const std::string name = "Art/Minimap/" + map->minimap;
    const std::string sprite = notice_util::UiSprite(name);
    if (auto* image = picture->GetComponent<qv::Image>())
      image->SetSprite(sprite.empty() ? notice_util::UiSprite(name + ".png") : sprite);
    m_MinimapStartPos = {map->mapstartx, 0, map->mapstartz};
    m_MinimapEndPos = {map->mapendx, 0, map->mapendz};
    const float w = map->mapendx - map->mapstartx;
    const float h = map->mapendz - map->mapstartz;
    // A zone with no extent on one axis would divide by zero, so both axes fall back to a rate of
    // 1.
    if (w == 0 || h == 0) {
      qv::Log::Warning("minimap: map " + std::to_string(map->id) +
                       " has equal start and end; the picture does not move");
      m_MinimapRate = {1, 1};
    } else {
      // The extent may be negative: from 100 to -156 the rate is -4, and the end still lands on
      // -256 * -4 - 512 = 512.
      m_MinimapRate = {kPicture / w, kPicture / h};
    }
  }
  auto& markers = m_MiniMapLocalInfo();
  // Icons go before the list is cleared, since the list holds the references needed to destroy
  // them. An icon that is already gone is skipped.
  for (const MiniMapLocalInfo& old : markers)
    if (qv::Object* icon = old.Icon.get()) qv::Object::Destroy(icon);
  markers.clear();
  if (const Table_Minimap* table = TableInfo::Minimap(); table && map && picture)
    for (const MinimapInfo& r : table->MinimapInfos) {
      if (r.map != map->id || !r.showminimap) continue;
      if (markers.size() >= kMaxMarkers) break;
      MiniMapLocalInfo mark{r.id, Texts::Of(r.name), {}, {r.x, r.y, r.z}};
      // A marker whose icon cannot be made is still listed and counted, and Refresh passes over
      // it.
      if (qv::Object* icon = qv::screen::OpenObject({"ui", "Prefab/Mark_Minimap", ""}, picture,
                                                    "Mark_" + std::to_string(r.id))) {
        if (auto* image = icon->GetComponent<qv::Image>())
          image->SetSprite(notice_util::UiSprite("Icon/Mark/" + r.icon + ".png"));
        icon->SetLocalScale({0.5f, 0.5f, 0.5f});
        notice_util::SetAnchoredPosition(icon, PicturePos(mark.Pos));
        mark.Icon = icon;
      }
      markers.push_back(std::move(mark));
    }
  notice_util::SetText(object(), "ChannelInfo/ChannelNo", "Ch." + std::to_string(PlayerInfo::ChannelID));
  line_.Drawn("Minimap",
              qv::screen::ShownTexts(object()) + " | " + std::to_string(markers.size()) + " marks");
}

void UI_Minimap::Update() {
  if (!LocalCharacter::Exists()) return;
  // Starts at 0, so the first frame with a character refreshes at once; after that at least 0.1
  // seconds pass between refreshes.
  m_CheckTime -= qv::Time::deltaTime();
  if (m_CheckTime > 0) return;
  m_CheckTime = kRefresh;
  Refresh();
}

void UI_Minimap::Refresh() {
  qv::Object* picture = m_rectMap.get();
  qv::Object* me = LocalCharacter::Get();
  if (!picture || !me) return;
  const qv::Vec3 p = me->position();
  // The negative of the player's own PicturePos, which brings the player's spot to the middle of
  // the frame. At rate 4 and 100 units past the start that is 512 - 400 = 112; a marker 130 units
  // past the start sits at 8, so its offset is 120 and Pin moves it to the border.
  const qv::Vec2 at{kHalfPicture - (p.x - m_MinimapStartPos.x) * m_MinimapRate.x,
                    kHalfPicture - (p.z - m_MinimapStartPos.z) * m_MinimapRate.y};
  notice_util::SetAnchoredPosition(picture, at);
  for (const MiniMapLocalInfo& mark : m_MiniMapLocalInfo())
    if (qv::Object* icon = mark.Icon.get())
      notice_util::SetAnchoredPosition(icon, Pin(PicturePos(mark.Pos), at));
  // Facing 0 gives a turn of 180 and facing 90 gives 90: the arrow turns against the character's
  // angle.
  if (qv::Object* arrow = m_PlayerMark.get())
    arrow->SetLocalEulerAngles({0, 0, 180 - me->localEulerAngles().y});
}

void UI_Minimap::AZ_OnClickChannel() {
  if (Global::mapInfo && Global::mapInfo->type == "Instant") {
    hud_util::Notice(72087);
    return;
  }
  // One list asked until it came: its answer opens the channel window.
  static qv::screen::RequestLock asking{{"channelinfo"}};
  if (!asking.Take()) return;
  ClientSocket::GetInstance()->ReqChannelInfo(PlayerInfo::MapID);
}

void UI_Minimap::AZ_OnClick_Map() {
  hud_util::DestroyBlocker();
  const Table_Map* maps = TableInfo::Map();
  const MapInfo* map = maps ? maps->Item(PlayerInfo::MapID, 1) : nullptr;
  if (map && map->subtype != "General") {
    hud_util::Notice(72088);
    return;
  }
  if (hud_util::CanOpen("Wnd_Map")) hud_util::OpenWindow("Wnd_Map", "Wnd_Map");
}

// ---- Move list rows -----------------------------------------------------------------------------

void UI_ListMovePortalEntry::Methods(qv::MethodTable<UI_ListMovePortalEntry>& m) {
  m.Add<&UI_ListMovePortalEntry::AZ_SetMovePortalInfo>(
      "AZ_SetMovePortalInfo", {"EntryInfoType", "MiniMapID", "EntryInfoTargetID", "MapID"});
  m.Add<&UI_ListMovePortalEntry::AZ_OnClick_MovePortal>("AZ_OnClick_MovePortal");
  m.Add<&UI_ListMovePortalEntry::AZ_OnClick_FocusIcon>("AZ_OnClick_FocusIcon");
}

void UI_ListMovePortalEntry::AZ_SetMovePortalInfo(const std::string& EntryInfoType, int MiniMapID,
                                                  int EntryInfoTargetID, int MapID) {
  m_EntryInfoType = EntryInfoType;
  m_MiniMapID = MiniMapID;
  m_EntryInfoTargetID = EntryInfoTargetID;
  const MinimapInfo* mark = MarkOf(MiniMapID);
  if (mark) notice_util::SetPicture(object(), "Icon_Portal", "Icon/Mark/" + mark->icon + ".png");
  if (EntryInfoType == "Portal") {
    const PortalInfo* portal = PortalOf(EntryInfoTargetID);
    if (!portal) return;  // the row stays empty
    notice_util::SetText(object(), "Contents", Texts::Of(portal->name));
    // The icon shows only when the portal asks for no quest, written as 0 or less, or the player
    // holds the quest; a press on the row tests the same condition.
    notice_util::SetActive(object(), "Icon_Portal", portal->reqquest <= 0 || HoldsQuest(portal->reqquest));
  } else if (EntryInfoType == "Boss" || EntryInfoType == "Etc") {
    const Table_NPC* npcs = TableInfo::NPC();
    // The npc row only has to exist here: the label comes from the minimap mark, while the
    // question after a press uses the npc's own name.
    if (!npcs || !npcs->Item(EntryInfoTargetID)) return;
    notice_util::SetText(object(), "Contents", mark ? Texts::Of(mark->name) : std::string());
    qv::Object* move = object()->FindChild("Btn_Move");
    if (auto* button = move ? move->GetComponent<qv::Button>() : nullptr)
      button->SetInteractable(MapID == PlayerInfo::MapID);
  }
}

void UI_ListMovePortalEntry::AZ_OnClick_MovePortal() {
  std::string text;
  if (m_EntryInfoType == "Portal") {
    const PortalInfo* portal = PortalOf(m_EntryInfoTargetID);
    if (!portal) return;  // a portal the table lacks moves nowhere
    if (portal->reqquest > 0 && !HoldsQuest(portal->reqquest)) {
      if (portal->reqquest == kHiddenQuest) {
        hud_util::Notice(72079, 3, 2.5f);
      } else {
        const Table_Quest* quests = TableInfo::Quest();
        const QuestInfo* q = quests ? quests->Item(portal->reqquest) : nullptr;
        hud_util::NoticeText(qv::Format(hud_util::Text(80626), q ? Texts::Of(q->name) : std::string()), 3,
                             2.5f);
      }
      return;
    }
    int teleports = 0;
    // The count comes from the first matching stack; later ones are not added.
    for (const MyItemInfoPtr& item : PlayerInfo::Inventory)
      if (item && item->ID == kTeleportItem) {
        teleports = item->Count;
        break;
      }
    const std::string name = Texts::Of(portal->name);
    // The order matters: a target on the player's own map is asked about by name alone, and the
    // gold amount enters the text only when another map is the target and no teleport item is
    // left.
    if (portal->mapid == PlayerInfo::MapID) {
      text = qv::Format(hud_util::Text(72128), name);
    } else if (teleports <= 0) {
      text = qv::Format(hud_util::Text(72082), kTeleportGold, name);
    } else {
      text = qv::Format(hud_util::Text(72081), name);
    }
  } else if (m_EntryInfoType == "Boss" || m_EntryInfoType == "Etc") {
    const Table_NPC* npcs = TableInfo::NPC();
    const NPCInfo* npc = npcs ? npcs->Item(m_EntryInfoTargetID) : nullptr;
    text = qv::Format(hud_util::Text(72128), npc ? Texts::Of(npc->name) : std::string());
  } else {
    return;
  }
  // The popup is given only a title and a text, so the target must be with the map window before
  // the question opens.
  if (qv::Object* map = qv::screen::InGame("Wnd_Map")) {
    qv::Json args = qv::Json::object();
    args["m_MiniMapID"] = m_MiniMapID;
    args["m_MapinfoTargetID"] = m_EntryInfoTargetID;
    map->SendMessage("AZ_SetMoveTarget", qv::ShareJson(args));
  }
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::GoldPortalMove), hud_util::Text(72117), text, 0);
}

void UI_ListMovePortalEntry::AZ_OnClick_FocusIcon() {
  qv::screen::CallInGame("Wnd_Map", "AZ_StartFocusMiniIcon", m_MiniMapID);
  notice_util::SetActive(object(), "Select", true);
}
