#pragma once
// The first scene's canvas "Canvas_Empty": before any bundle or server link exists it asks the
// content folder whether maintenance is announced (a header-only request for "Notice/OnCheck.jpg",
// answered before the scene starts), sets the screen, checks the platform's services and ends in
// one of three ways, in this order: the services box, the maintenance notice, or the maker's logo
// "Logotolmex" for 4 s followed by the login scene.
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

class EmptyCanvas : public qv::Component {
  QV_COMPONENT(EmptyCanvas)
 public:
  static void Methods(qv::MethodTable<EmptyCanvas>& m);

  static constexpr std::string_view kCanvas = "Canvas_Empty";
  static constexpr std::string_view kLogo = "Logotolmex";
  static constexpr std::string_view kNextScene = "Scene_Login";
  static constexpr std::string_view kPresenceFile = "Notice/OnCheck.jpg";
  // A probe that gets no answer within this time counts as no maintenance.
  static constexpr double kProbeTimeoutSeconds = 10;
  static constexpr int kScreenWidth = 1280;
  static constexpr int kScreenHeight = 720;
  static constexpr float kLogoSeconds = 4.0f;

  bool m_isOnCheck = false;  // the content folder announces maintenance

  // Result code 0 of the platform's availability check.
  static bool IsPlayServicesAvailable();
  // Hides the logo, waits three frames, shows it, waits 4 s and loads the login scene.
  qv::Sequence<> AZ_ShowLogo();

  void Awake() override;
  void Start() override;
};
