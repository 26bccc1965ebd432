#pragma once
// The card draw: a scene of face-down cards (one, or up to ten) for a draw's items, turned by
// touch one by one or all at once, then confirmed (a purchase notice) or drawn once more from the
// same shop row. While the scene exists the in-game screen takes no pointer input; it takes it
// again however the scene ends. The draw changes no player data.
#include <string>

#include "engine/audio/audio.h"
#include "engine/camera/camera.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class UI_DrawCard : public qv::Component {
  QV_COMPONENT(UI_DrawCard)
 public:
  static void Methods(qv::MethodTable<UI_DrawCard>& m);

  static constexpr int kMaxCards = 10;
  static constexpr int kGoldGrade = 5;
  static constexpr const char* kSound = "Effect/Snd_Card5.wav";

  qv::Ref<qv::Camera> m_Camera;
  int m_CardCount = 0;
  int m_FlipCount = 0;
  int m_ShopId = 0;
  qv::AudioClipPtr m_CardSound;

  // The draw reply: {"items": [item record...], "shopId"}. No entries: the scene ends.
  void SetItems(qv::JsonPtr e);
  void OnShowAll();
  void OnOnceMore();
  void OnOK();
  void OnSkip();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The card objects in use, in order.
  std::vector<qv::Object*> Cards() const;
  void Turn(qv::Object* card);
  void AllTurned();
  void Line(bool redraw);
  int Price() const;

  qv::screen::WindowLine line_;
};
