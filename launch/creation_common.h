#pragma once
// What the character screens of the login scene share: the character number n = 1..6 made from
// class (1 Warrior, 2 Ghost, 3 Esper) and sex (1 male, 2 female), the camera anchors under
// "CameraInfo", the preview owner's two models and the screens' activation with their lines.
#include <array>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"

namespace creation {

constexpr int kCharacterNumbers = 6;
inline constexpr std::string_view kCanvas = "Canvas_Login";
inline constexpr std::string_view kMainCamera = "Main Camera";
inline constexpr std::string_view kCameraInfo = "CameraInfo";
inline constexpr std::string_view kPreviewOwner = "CharacterCustomize";
inline constexpr std::string_view kPreviewModel = "CharacterCustomize/CustomizeCharacter";
inline constexpr std::string_view kPreviewMirror = "CharacterCustomize/CustomizeCharacter_Mirror";
inline constexpr std::string_view kViewLayer = "CharacterView";
// The floor reflection: the model upside down, flattened to three quarters.
inline constexpr qv::Vec3 kMirrorScale{1, -0.75f, 1};

inline bool ValidNumber(int n) {
  return n >= 1 && n <= kCharacterNumbers;
}
// 0 when class or sex is outside its range.
inline int NumberOf(int cls, int sex) {
  if (cls < 1 || cls > 3 || sex < 1 || sex > 2) return 0;
  return (cls - 1) * 2 + sex;
}
inline int ClassOf(int n) {
  return (n - 1) / 2 + 1;
}
inline int SexOf(int n) {
  return n % 2 == 1 ? 1 : 2;
}

// The child of "CameraInfo" of that name; nullptr without it.
qv::Object* Anchor(std::string_view name);
// "Character{n}" (the class view).
qv::Object* ClassAnchor(int n);
// The main camera object "Main Camera"; nullptr without it.
qv::Object* MainCamera();
// Puts the main camera on the anchor's position and rotation at once.
void PlaceCameraAt(const qv::Object* anchor);
// Turns obj to face straight ahead and then by `degrees` about the vertical axis.
void FaceAhead(qv::Object* obj, float degrees = 0);
// Turns obj about its vertical axis by `degrees`.
void Turn(qv::Object* obj, float degrees);
// The child of "Canvas_Login" at path; nullptr without it.
qv::Object* Screen(std::string_view path);
// Activates or deactivates a screen under "Canvas_Login", writing its window line.
void SetShown(std::string_view screen, bool shown);
// Shows a screen under "Canvas_Login" filled by its method `fill` before its window line.
void ShowFilled(std::string_view screen, std::string_view fill, qv::CallSite site = qv::CallSite::current());
// The preview owner's models; nullptr when missing.
qv::Object* PreviewModel();
qv::Object* PreviewMirror();
// Pinch for the zoom: true with (previous distance, current distance) when exactly two touches
// are down and the joystick is at rest.
bool Pinch(float& previous, float& current);
// The layer "CharacterView".
int ViewLayer();

}  // namespace creation

namespace creation {
// Every way back to class choice: deactivated first, so its opening runs again and a close still
// pending from an earlier choice stops.
void ReopenClassChoice();
}  // namespace creation
