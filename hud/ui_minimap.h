#pragma once
// The minimap "Minimap": the zone's picture slides under a 220 × 180 frame so that the player's
// arrow stays in the middle; markers of the minimap table sit on it and are pinned to the frame's
// border when out of view; the zone's name and the channel. The move list's rows of the world map
// window are `UI_ListMovePortalEntry`.
#include <string>
#include <vector>

#include "core/player_records.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/value.h"
#include "hud/hud_util.h"
#include "screen/window_kit.h"

class UI_Minimap : public hud_util::ShownAgain {
  QV_COMPONENT(UI_Minimap)
 public:
  static void Methods(qv::MethodTable<UI_Minimap>& m);
  static constexpr float kHalfWidth = 110;
  static constexpr float kHalfHeight = 90;
  static constexpr std::size_t kMaxMarkers = 256;

  qv::Ref<qv::Object> m_rectMap;
  qv::Ref<qv::Object> m_PlayerMark;
  qv::Vec3 m_MinimapStartPos;
  qv::Vec3 m_MinimapEndPos;
  qv::Vec2 m_MinimapRate{1, 1};
  float m_CheckTime = 0;
  // The markers of the current zone, one list for the whole program.
  static std::vector<MiniMapLocalInfo>& m_MiniMapLocalInfo();

  static UI_Minimap* Find();
  // Where a marker at picture position m sits when the picture is at `map`: m itself inside the
  // frame, else pinned to its border.
  static qv::Vec2 Pin(qv::Vec2 m, qv::Vec2 map);

  void AZ_CreateMinimapInfo();
  void AZ_OnClickChannel();
  void AZ_OnClick_Map();
  // One refresh of picture, markers and arrow.
  void Refresh();

  // A zone or channel entered while the minimap was hidden draws it now.
  void Redraw() override;
  void Update() override;

 private:
  qv::Vec2 PicturePos(qv::Vec3 world) const;
  qv::screen::WindowLine line_;
  int drawnMap_ = -1;
  int drawnChannel_ = -1;
};

class UI_ListMovePortalEntry : public qv::Component {
  QV_COMPONENT(UI_ListMovePortalEntry)
 public:
  static void Methods(qv::MethodTable<UI_ListMovePortalEntry>& m);

  std::string m_EntryInfoType;
  int m_MiniMapID = 0;
  int m_EntryInfoTargetID = 0;

  // By name: {"EntryInfoType", "MiniMapID", "EntryInfoTargetID", "MapID"}.
  void AZ_SetMovePortalInfo(const std::string& EntryInfoType, int MiniMapID, int EntryInfoTargetID,
                            int MapID);
  void AZ_OnClick_MovePortal();
  void AZ_OnClick_FocusIcon();
};
