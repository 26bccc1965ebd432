#pragma once
// The loading scene's component on "TempScene": once per visit it frees what the zone left behind,
// shows the loading tip, stores the player record, picks the next scene (the destination map's, or
// the login scene for map 0 and for a map the table lacks) and loads it asynchronously; every frame
// until the switch it shows the load's progress.
//
// Scene objects: "Canvas_TempScene/FX_FadeEffect" with "Tip", "NowLoading", "Message" and
// "LoadingBar".
#include <string>

#include "engine/async.h"
#include "engine/object.h"

namespace qv {
class Slider;
class Text;
}  // namespace qv

class System_TempScene : public qv::Component {
  QV_COMPONENT(System_TempScene)
 public:
  qv::AsyncOp m_AsyncLoading;
  qv::Ref<qv::Text> m_Message;
  qv::Ref<qv::Slider> m_LoadingSlider;

  // The scene that follows the loading scene for the destination map, after the map-0 resets
  // where they apply.
  static std::string NextScene();

  void Start() override;
  void Update() override;
};
