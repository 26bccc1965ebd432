#pragma once
// The catacomb tower's list, beside the list's ScrollRect: a hundred floor rows (every tenth one
// taller) and the basement under them, placed by the row templates' heights. Rows are made when
// they first come into the five-row window around the content's scroll offset and only hidden when
// they leave it; the current floor's row carries the entry panel, whose button fades into the
// floor's portal on channel 0.
#include <array>

#include "engine/assets/asset.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/sequence.h"

namespace qv {
class ScrollRect;
}

class UI_CatacombScroll : public qv::Component {
  QV_COMPONENT(UI_CatacombScroll)
 public:
  static void Methods(qv::MethodTable<UI_CatacombScroll>& m);

  static constexpr int kFloors = 100;
  static constexpr int kBasement = kFloors;  // the slot after the floors
  static constexpr int kSlots = kFloors + 1;
  static constexpr int kWindow = 5;
  static constexpr float kTop = 610;     // the first row's offset inside the content
  static constexpr float kOverlap = 44;  // neighbouring floor rows overlap by this much
  static constexpr float kRowX = 532;
  static constexpr int kTextEnter = 80437;

  using Offsets = std::array<float, kSlots>;

  // The offsets of rows made from templates of heights h1 (ordinary) and h10 (every tenth floor).
  static Offsets LayerOffsets(float h1, float h10);
  // The first slot of the window for the content's offset y: one above the first row whose offset
  // lies below y (-1 above row 0), and the last floor when y lies at or past every floor's offset.
  static int FirstRow(const Offsets& pos, float y);

  qv::Asset m_Layer1;
  qv::Asset m_Layer10;
  qv::Asset m_Basement;
  Offsets m_LayerPos{};
  std::array<qv::Ref<qv::Object>, kSlots> m_LayerObj;
  int m_SelectAchievementID = 0;

  void OnValueChanged(qv::Vec2 pos);
  void SetCatacombFloor(int i);
  void AZ_OnClick_Enterance();
  qv::Sequence<> AZ_EnterCatacomb(int PortalID);

  // Rows (the basement counted) made since the list was created.
  int MadeRows() const { return made_; }

  void Awake() override;
  void Start() override;

 private:
  void MakeBasement();
  qv::Object* content() const;
  qv::Ref<qv::Object> content_;
  int made_ = 0;
  bool entering_ = false;
};
