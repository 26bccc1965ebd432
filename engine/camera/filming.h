#pragma once
// Which camera films a layer, for input that lands on things of the scene.
namespace qv {

class Camera;

// The enabled camera on an active object whose culling mask holds `layer`, of the highest depth
// (the first in the scene's order among equals); nullptr when none. A walk of the scene: asked
// for by a tap, not every frame.
Camera* CameraFilming(int layer);

}  // namespace qv
