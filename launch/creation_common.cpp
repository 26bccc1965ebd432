/*
 * Finds the camera, its anchors and the preview models by name at each call and keeps no pointer,
 * so a missing object comes back as nullptr and the placing and turning helpers then do nothing.
 * Showing and hiding screens is passed on to SignIn.
 */
#include "launch/creation_common.h"

#include "core/global.h"
#include "engine/input.h"
#include "engine/physics/layers.h"
#include "launch/sign_in.h"

namespace creation {

qv::Object* Anchor(std::string_view name) {
  qv::Object* info = qv::Object::Find(kCameraInfo);
  return info ? info->FindChild(name) : nullptr;
}

qv::Object* ClassAnchor(int n) {
  return Anchor("Character" + std::to_string(n));
}

qv::Object* MainCamera() {
  return qv::Object::Find(kMainCamera);
}

void PlaceCameraAt(const qv::Object* anchor) {
  qv::Object* camera = MainCamera();
  if (!camera || !anchor) return;
  camera->SetPosition(anchor->position());
  camera->SetRotation(anchor->rotation());
}

void FaceAhead(qv::Object* obj, float degrees) {
  if (!obj) return;
  // Starting from identity makes the result independent of earlier turns: two calls with 30 leave
  // 30 degrees, where two calls of Turn add up to 60.
  obj->SetRotation(qv::Quat::Identity());
  Turn(obj, degrees);
}

void Turn(qv::Object* obj, float degrees) {
  if (obj) obj->Rotate({0, degrees, 0});
}

qv::Object* Screen(std::string_view path) {
  return SignIn::Screen(path);
}

void SetShown(std::string_view screen, bool shown) {
  SignIn::SetShown(screen, shown);
}

void ShowFilled(std::string_view screen, std::string_view fill, qv::CallSite site) {
  SignIn::ShowFilled(screen, fill, site);
}

qv::Object* PreviewModel() {
  return qv::Object::Find(kPreviewModel);
}

qv::Object* PreviewMirror() {
  return qv::Object::Find(kPreviewMirror);
}

bool Pinch(float& previous, float& current) {
  if (qv::Input::touchCount() != 2 || Global::InputMoveInfo.SqrLength() != 0) return false;
  const qv::Touch t0 = qv::Input::GetTouch(0);
  const qv::Touch t1 = qv::Input::GetTouch(1);
  // Position minus delta is where a touch was before its last move: touches at x 0 and 100 with
  // deltas -10 and 10 give previous 80 and current 100.
  previous = ((t0.position - t0.delta) - (t1.position - t1.delta)).Length();
  current = (t0.position - t1.position).Length();
  return true;
}

int ViewLayer() {
  return qv::LayerMask::NameToLayer(kViewLayer);
}

}  // namespace creation

namespace creation {
void ReopenClassChoice() {
  SetShown("Intro_SelectClass", false);
  SetShown("Intro_SelectClass", true);
}
}  // namespace creation
