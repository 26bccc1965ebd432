#pragma once
// The tutorial blocker "UIBlocker": at most one, directly under "Canvas_InGame", covering the screen
// but for its "Hole" over one control, with the arrow of `UI_BlockerHole` pointing at it. Three
// layouts ("Prefab/UIBlocker_InGame", "…_MenuLink", "…_Detail"); a new blocker replaces the old one.
// Positions are in the layout units of a 1920 × 1080 screen, x to the right, y upwards.
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

class UI_Blocker : public qv::Component {
  QV_COMPONENT(UI_Blocker)
 public:
  static void Methods(qv::MethodTable<UI_Blocker>& m);

  // The placers' steps: the template under the canvas at the origin with scale 1, named
  // "UIBlocker", drawn last. nullptr (one warning) without the template or the canvas.
  static UI_Blocker* Place(std::string_view templ);
  // The detail blocker with a hole of `size` over the control's world position; nullptr without
  // the control, the template or the canvas.
  static UI_Blocker* PlaceOver(const qv::Object* control, qv::Vec2 size);

  void AZ_SetBlockerInfoInGame(int QuestID);
  void AZ_SetBlockerInfoMenuLink(int QuestID);
  void AZ_SetBlockerInfoDetail(qv::Vec3 HolePos, qv::Vec2 HoleSize);
  // "AZ_SetBlockerInfoDetail" by name from the folders below: {HolePos {x, y, z}, HoleSize {x, y}};
  // a point or size missing one of its members leaves the hole as it is (one warning).
  void PlaceHole(const qv::Json& HolePos, const qv::Json& HoleSize);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SetHole(qv::Vec2 position, qv::Vec2 size);
  bool reported_ = false;
};

class UI_BlockerHole : public qv::Component {
  QV_COMPONENT(UI_BlockerHole)
 public:
  void Start() override;
};
