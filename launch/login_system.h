#pragma once
// The login scene's controller, the component on the scene object "LoginSystem". Every visit of
// "Scene_Login" runs it anew:
// - on creation: the stored settings record, or on a first launch the language from the device and
//   the quality from its memory; screen sleep; the scene's music player with the sign-in music;
// - its start sequence: the title screen, the push topic, the protocol object, the store purchase
//   listener (only when none exists), local notifications cleared, then after 1 s the analytics
//   screen, the terms gate ("TOC_Agree") and the platform game service;
// - the bundle check and the hand-over to the update screen (or, off a phone, straight to the
//   connection), the back key, the screen changes of the class screens and the opening dialogue after
//   a character was created.
// Its sign-in operations forward to SignIn (launch/sign_in.h).
#include <string_view>

#include "engine/object.h"
#include "engine/sequence.h"

namespace qv::platform {
struct LoginResult;
}

class LoginSystem : public qv::Component {
  QV_COMPONENT(LoginSystem)
 public:
  static void Methods(qv::MethodTable<LoginSystem>& m);

  static constexpr std::string_view kObjectName = "LoginSystem";
  static constexpr std::string_view kCanvas = "Canvas_Login";
  static constexpr std::string_view kPushTopic = "/topics/Quoravel";
  static constexpr std::string_view kMusic = "Sound/BGM_InstanceField";
  static constexpr std::string_view kCreationMusic = "Theme/Battle_Dafult_FightToTheEnd";
  static constexpr std::string_view kAgreeKey = "TOC_Agree";
  static constexpr std::string_view kBundleKeyPrefix = "Bundle_";
  static constexpr int kLowMemoryMB = 2048;
  static constexpr int kTextQuitTitle = 72101;
  static constexpr int kTextQuitMessage = 72104;
  static constexpr int kOpeningQuest = 90001000;
  static constexpr int kOpeningTalk = 900010010;

  // The controller of the active object "LoginSystem"; nullptr when the scene has none.
  static LoginSystem* Find();
  // "Bundle_" + name holds the list's hash of that name.
  static bool IsBundleCurrent(std::string_view name, std::string_view hash);

  // The bundle check: the stored bundles checked against the list first (off the main thread; a
  // damaged one is forgotten), then the download box at the first bundle that is not current, else
  // the update. A call while a check runs does nothing more.
  void AZ_CheckNeedDownload();
  // On a phone the update screen replaces the title; elsewhere the connection starts at once.
  void AZ_TryAssetDownload();

  // Sign-in (forwarded to SignIn).
  qv::Sequence<> AZ_CompleteDownload();
  void AZ_CompleteVersionCheck();
  void AZ_FBAuthCallback(const qv::platform::LoginResult& result);
  void OnLogin(bool result);
  void AZ_NetRevCharList(qv::JsonPtr reply);
  qv::Sequence<> AZ_HideTitleScreen(float BurnTime);

  // Screen changes of the class screens.
  qv::Sequence<> AZ_ChangeToClassSelect();
  qv::Sequence<> AZ_ChangeToClassExplain();
  qv::Sequence<> AZ_ChangeToClassSelectFromExplain();
  void AZ_ChangeToSelectCharacter();

  // The opening dialogue after a character was created (the reply is not read).
  qv::Sequence<> AZ_OnCreateCharacter(qv::JsonPtr reply);

  // The back key, every frame.
  void Update_Escape();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  qv::Sequence<> StartSequenceSteps();
  qv::Sequence<> BundleCheck();
  void TermsGate();
  void StartGameService();

  int pushTokenHandler_ = -1;
  bool handedOver_ = false;
  qv::SequenceHandle screenChange_;
  qv::SequenceHandle bundleCheck_;
};
