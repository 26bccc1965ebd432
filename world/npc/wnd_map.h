#pragma once
// Wnd_Map: the world map window (template "Prefab/Wnd/Wnd_Map" of the "ui" bundle, named
// "Wnd_Map" under "Canvas_InGame"): the picture of one of twelve listed maps with the marks of its
// portals, bosses or other places, a list of those places, the player's mark on the current map and
// a move for the chosen place (a walk on this map, a teleport to another map for one pass card or
// 20000 gold). It closes by being destroyed.
//
// Children: "Contents/Dropdown_Map" (with "Label"), "Contents/Btn_Prev", "Contents/Btn_Next",
// "Contents/Btn_Close", "Contents/Tab/Btn_Portal", "…/Btn_Boss", "…/Btn_Etc",
// "Contents/Portal_PassCard/Btn_Portal_PassCard/Count", "Contents/Map/Img_Map" (940 × 940, the
// marks and the player mark "Player" below it), "Contents/Portal_List/Viewport/Content".
#include <array>
#include <string>
#include <vector>

#include "core/player_records.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "screen/window_kit.h"

class Wnd_Map : public qv::screen::Window {
  QV_COMPONENT(Wnd_Map)
 public:
  static void Methods(qv::MethodTable<Wnd_Map>& m);

  static constexpr const char* kName = "Wnd_Map";
  static constexpr int kPassCardId = 600010000;
  static constexpr int kTeleportGold = 20000;
  static constexpr float kPictureSize = 940;

  // Under "Canvas_InGame" (none: the kit's screen root); nullptr with one warning without the
  // template or a parent.
  static Wnd_Map* Open(qv::Object* parent = nullptr);

  int m_MapID = 0;
  std::array<int, 12> m_MapIndex{100100, 100200, 100300, 101100, 100400, 100500,
                                 100600, 100700, 100800, 100900, 102000, 200100};
  std::vector<MiniMapLocalInfo> m_MiniMapLocalInfo;
  qv::Ref<qv::Object> m_PlayerMark;
  std::string m_MapinfoType = "Portal";
  int m_MiniMapID = 0;
  int m_MapinfoTargetID = 0;

  void AZ_OnChanged_MapID(int index);
  void AZ_OnClickTab_MapInfo(const std::string& type);
  void AZ_OnClick_MoveMap(bool isLeft);
  void AZ_StartFocusMiniIcon(int miniMapId);
  void AZ_Confirm_MoveGoldPortal();
  void AZ_OnClick_Close();
  void AZ_SetMapInfo();
  // The list row's choice, by name {"m_MiniMapID", "m_MapinfoTargetID"}.
  void AZ_SetMoveTarget(int miniMapId, int targetId);

 protected:
  void Woken() override;
  void Started() override;
  void Destroyed() override;

 private:
  int IndexOfShown() const;
  void ClearMarks();

  qv::Ref<qv::Object> dropdown_;
  qv::Ref<qv::Object> picture_;
  qv::Ref<qv::Object> list_;
  qv::Ref<qv::Object> passCount_;
};
