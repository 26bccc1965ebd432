/*
 * Drives the login scene from the title screen to the opening dialogue by showing and hiding
 * screens that are looked up by name. The start sequence reaches the terms gate, the gate leads to
 * the bundle check, and the check ends either in the download box or in the hand-over to the
 * update or the connection. Sign-in calls pass straight through to SignIn. Two sequence handles
 * keep a bundle check and a screen change begun by the back key from running twice, and a flag
 * lets the hand-over happen once in the component's life.
 */
#include "launch/login_system.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "core/asset_bundles.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/sound/generator_sound.h"
#include "core/tables/texts.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "items/shop/iap_manager.h"
#include "launch/canvas_customize.h"
#include "launch/character_list.h"
#include "launch/creation_common.h"
#include "launch/intro_update_and_story.h"
#include "launch/sign_in.h"
#include "launch/wnd_popup_download.h"
#include "launch/wnd_toc.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_type01.h"
#include "world/quest/ui_dialog.h"

namespace {

using qv::platform::Platform;

constexpr const char* kTitle = "Intro_Title";
constexpr const char* kUpdate = "Intro_UpdateAndStory";
constexpr const char* kSelectCharacter = "Intro_SelectCharacter";
constexpr const char* kSelectClass = "Intro_SelectClass";
constexpr const char* kClassExplain = "Intro_ClassExplain";
constexpr const char* kCustomize = "Intro_Customize";
constexpr const char* kSkillView = "Intro_Skill_View";
// Not a screen but an object of its own in the scene, so hiding a class screen leaves it standing
// and it has to be destroyed or redirected separately.
constexpr const char* kPreviewModel = "CharacterCustomize";

// The title's pieces: its picture, the two logos, the version and the rights notice.
constexpr const char* kTitleParts[] = {"BG", "Logo_Tolmex", "Version", "Logo_Quoravel", "Copyright"};

// A null root or a missing child counts as not shown, so callers can pass lookup results without
// checking them.
bool ChildShown(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o && o->activeInHierarchy();
}

void DestroyPreviewModel() {
  if (qv::Object* model = qv::Object::Find(kPreviewModel)) qv::Object::Destroy(model);
}

}  // namespace

// These strings are how other objects reach the controller: the update screen, for one, calls
// "AZ_CompleteDownload" by name when it is done. Changing a string here cuts off its callers
// without a compile error.
void LoginSystem::Methods(qv::MethodTable<LoginSystem>& m) {
  m.Add<&LoginSystem::AZ_CheckNeedDownload>("AZ_CheckNeedDownload");
  m.Add<&LoginSystem::AZ_TryAssetDownload>("AZ_TryAssetDownload");
  m.Add<&LoginSystem::AZ_CompleteDownload>("AZ_CompleteDownload");
  m.Add<&LoginSystem::AZ_CompleteVersionCheck>("AZ_CompleteVersionCheck");
  m.Add<&LoginSystem::OnLogin>("OnLogin");
  m.Add<&LoginSystem::AZ_NetRevCharList>("AZ_NetRevCharList");
  m.Add<&LoginSystem::AZ_HideTitleScreen>("AZ_HideTitleScreen");
  m.Add<&LoginSystem::AZ_ChangeToClassSelect>("AZ_ChangeToClassSelect");
  m.Add<&LoginSystem::AZ_ChangeToClassExplain>("AZ_ChangeToClassExplain");
  m.Add<&LoginSystem::AZ_ChangeToClassSelectFromExplain>("AZ_ChangeToClassSelectFromExplain");
  m.Add<&LoginSystem::AZ_ChangeToSelectCharacter>("AZ_ChangeToSelectCharacter");
  m.Add<&LoginSystem::AZ_OnCreateCharacter>("AZ_OnCreateCharacter");
}

LoginSystem* LoginSystem::Find() {
  qv::Object* obj = qv::Object::Find(kObjectName);
  return obj ? obj->GetComponent<LoginSystem>() : nullptr;
}

// Compares only the preference with the list and never looks at the file, which is why BundleCheck
// has the stored files verified first. A bundle "ui" is looked up as "Bundle_ui"; without that key
// it is not current, whatever the hash.
bool LoginSystem::IsBundleCurrent(std::string_view name, std::string_view hash) {
  const std::string key = std::string(kBundleKeyPrefix) + std::string(name);
  return qv::Preferences::HasKey(key) && qv::Preferences::GetString(key) == hash;
}

// ---- Creation and start --------------------------------------------------------------------

void LoginSystem::Awake() {
  // A record that is absent or does not decode is a first launch.
  if (!PlayerInfo::LoadSettingsRecord()) {
    // First-launch defaults: language 0 for a Korean device and 1 for any other, which TermsGate
    // later uses to decide whether to ask. A device reporting 2047 MB gets quality 1, one
    // reporting 2048 MB gets quality 2.
    const auto& device = Platform::Device();
    Global::LanguageNo = device.Language() == qv::platform::SystemLanguage::Korean ? 0 : 1;
    Global::OptionGraphicQuality = device.MemoryMB() < kLowMemoryMB ? 1 : 2;
    qv::Display::SetQualityLevel(Global::OptionGraphicQuality);
    qv::Log::Info("login: first launch, language " + std::to_string(Global::LanguageNo) + ", quality " +
                  std::to_string(Global::OptionGraphicQuality));
  }
  qv::Display::SetSleepTimeout(Global::OptionAutoOffPrevent ? qv::SleepTimeout::NeverSleep
                                                            : qv::SleepTimeout::SystemSetting);
  if (GeneratorSound* sound = GeneratorSound::CreateObject())
    sound->AZ_PlayBGMResources(std::string(kMusic), true);
}

void LoginSystem::Start() {
  StartSequence(StartSequenceSteps(), "StartSequence");
}

void LoginSystem::OnDestroy() {
  // The push service is reached through the platform and not owned by this component, so the
  // handler is taken back here; otherwise each visit to the scene would add another. An id of -1
  // means none is registered.
  if (pushTokenHandler_ >= 0) Platform::Push().RemoveTokenHandler(pushTokenHandler_);
  pushTokenHandler_ = -1;
}

qv::Sequence<> LoginSystem::StartSequenceSteps() {
  // The loop takes C strings, so kSelectId passes its data() without a length and must stay a
  // null-terminated literal.
  for (const char* screen : {kUpdate, SignIn::kSelectId.data(), kSelectCharacter, kSelectClass, kClassExplain,
                             kCustomize, kSkillView})
    SignIn::SetShown(screen, false);
  if (qv::Object* title = SignIn::Screen(kTitle)) {
    title->SetActive(true);
    for (const char* part : kTitleParts) boxes::Show(title, part, true);
    boxes::SetLabel(title, "Version", "v" + qv::platform::BuildSettings::Get().version);
    qv::screen::WriteShown(title);
  }

  auto& push = Platform::Push();
  push.SubscribeTopic(kPushTopic);
  // Registration tokens are received and not used.
  if (pushTokenHandler_ < 0) pushTokenHandler_ = push.AddTokenHandler([](const std::string&) {});
  ClientSocket::GetInstance();
  if (!qv::Object::Find(IAPManager::kObjectName)) IAPManager::CreateObject();
  Platform::Notifications().RemoveAll();

  // The work above is done before this wait, so the title stands for a second before the terms
  // window, the download box or the update can cover it.
  co_await qv::Seconds(1.0f);

  Platform::Analytics().SetCurrentScreen("Main", "MainLogo");
  TermsGate();
  StartGameService();
}

// Only language 0 without a stored agreement sees the terms window, and then no bundle check
// starts from here. Any other language is recorded as agreed without a question, so later launches
// take the first branch. The start sequence does not wait for the answer: the game service starts
// right after this returns.
void LoginSystem::TermsGate() {
  if (qv::Preferences::GetInt(std::string(kAgreeKey), 0) != 0) {
    AZ_CheckNeedDownload();
  } else if (Global::LanguageNo != 0) {
    qv::Preferences::SetInt(std::string(kAgreeKey), 1);
    qv::Preferences::Save();
    AZ_CheckNeedDownload();
  } else {
    Wnd_TOC::Open(qv::Object::Find(kCanvas));
  }
}

void LoginSystem::StartGameService() {
  auto& games = Platform::GameService();
  games.Initialize();
  games.SetDebugLog(true);
  games.Activate();
}

// ---- Bundle check and hand-over ------------------------------------------------------------

void LoginSystem::AZ_CheckNeedDownload() {
  // The handle stays valid as a guard across the check's wait for the file verification, during
  // which a second call could otherwise start a parallel check.
  if (qv::IsSequenceRunning(bundleCheck_)) return;
  bundleCheck_ = StartSequence(BundleCheck(), "AZ_CheckNeedDownload");
}

qv::Sequence<> LoginSystem::BundleCheck() {
  const AssetBundleInfoes list = AssetBundleInfoes::Load();
  // Must finish before the loop below. A damaged file whose preference still equals the list's
  // hash would pass IsBundleCurrent; this step removes that preference, so the loop sees the
  // bundle as not current and asks for the download.
  co_await Intro_UpdateAndStory::CheckStoredBundles(list);
  if (list.Bundles) {
    for (const AssetBundleInfo& entry : *list.Bundles) {
      // The first outdated bundle settles the matter, since the update works out for itself which
      // bundles to fetch. Returning there keeps the hand-over from starting before the player has
      // answered. A missing or fully current list falls through to the hand-over.
      if (IsBundleCurrent(entry.AssetBundleName, entry.Hash)) continue;
      qv::Object* canvas = qv::Object::Find(kCanvas);
      // One question at a time: a second check while the box is open asks nothing new.
      if (canvas) Wnd_Popup_Download::Open(canvas);
      co_return;
    }
  }
  AZ_TryAssetDownload();
}

void LoginSystem::AZ_TryAssetDownload() {
  if (handedOver_) return;  // the update or the connection already started
  handedOver_ = true;
  if (!Platform::Device().IsMobilePlatform()) {
    // No update screen off a phone; whatever bundles the device already holds are opened so the
    // windows that come from them still load.
    Intro_UpdateAndStory::OpenBundles(AssetBundleInfoes::Load(), false);
    StartSequence(AZ_CompleteDownload(), "AZ_CompleteDownload");
    return;
  }
  // The connection is not started on this road: the update screen, once shown, does its downloads
  // and then calls AZ_CompleteDownload itself.
  SignIn::SetShown(kTitle, false);
  SignIn::SetShown(kUpdate, true);
}

// ---- Sign-in -------------------------------------------------------------------------------

qv::Sequence<> LoginSystem::AZ_CompleteDownload() {
  // A plain function that hands on SignIn's sequence, so nothing of its own waits here; the caller
  // must start or await what it returns.
  return SignIn::CompleteDownload();
}

void LoginSystem::AZ_CompleteVersionCheck() {
  SignIn::CompleteVersionCheck(*this);
}

void LoginSystem::AZ_FBAuthCallback(const qv::platform::LoginResult& result) {
  SignIn::StoredFBAuthCallback(result);
}

void LoginSystem::OnLogin(bool result) {
  SignIn::OnLogin(result);
}

void LoginSystem::AZ_NetRevCharList(qv::JsonPtr reply) {
  // The payload is dereferenced below, so a null reply has to stop here.
  if (!reply) {
    qv::Log::Warning("login: a character list without a payload is skipped");
    return;
  }
  SignIn::NetRevCharList(*this, *reply);
}

qv::Sequence<> LoginSystem::AZ_HideTitleScreen(float BurnTime) {
  return SignIn::HideTitleScreen(BurnTime);
}

// ---- Screen changes ------------------------------------------------------------------------

qv::Sequence<> LoginSystem::AZ_ChangeToClassSelect() {
  // The model goes at once, while the screen stays shown for the 0.75 s of its "Disappear"
  // trigger. The class choice is reopened before the old screen is hidden, so there is no gap
  // between them. Until then IsShown still reports the old screen, which is why Update_Escape
  // tests the running change first.
  DestroyPreviewModel();
  boxes::SetTrigger(SignIn::Screen(kCustomize), "Disappear");
  co_await qv::Seconds(0.75f);
  creation::ReopenClassChoice();
  SignIn::SetShown(kCustomize, false);
}

qv::Sequence<> LoginSystem::AZ_ChangeToClassExplain() {
  // Going back to the explanation keeps the model and only tells it to change its camera for the
  // selected character, unlike the two changes that return to the class choice and destroy it.
  if (qv::Object* model = qv::Object::Find(kPreviewModel))
    model->SendMessage("AZ_SetCamera_ClassExplain", Global::SelectCharNo);
  boxes::SetTrigger(SignIn::Screen(kSkillView), "Disappear");
  co_await qv::Seconds(0.5f);
  SignIn::ShowFilled(kClassExplain, "AZ_SetClassInfo");
  SignIn::SetShown(kSkillView, false);
}

qv::Sequence<> LoginSystem::AZ_ChangeToClassSelectFromExplain() {
  DestroyPreviewModel();
  boxes::SetTrigger(SignIn::Screen(kClassExplain), "Disappear");
  co_await qv::Seconds(0.75f);
  creation::ReopenClassChoice();
  SignIn::SetShown(kClassExplain, false);
}

// Happens within one call, with no animation to wait for, so the back key needs no sequence handle
// for it.
void LoginSystem::AZ_ChangeToSelectCharacter() {
  SignIn::SetShown(kSelectCharacter, true);
  SignIn::SetShown(kSelectClass, false);
}

// ---- Back key ------------------------------------------------------------------------------

void LoginSystem::Update() {
  Update_Escape();
}

// One press does one thing: the first case that applies, from the dialogue through open windows to
// the class screens, uses it up. The order matters, because a window lies over a screen that is
// still shown, and testing the screen first would change it underneath the window.
void LoginSystem::Update_Escape() {
  if (!qv::Input::BackPressed()) return;
  qv::Object* canvas = qv::Object::Find(kCanvas);
  if (!canvas) return;

  // A dialogue box of type 0 counts as closed and lets the press go on to the windows. An open one
  // takes the press even when neither button is shown, so nothing behind it reacts.
  qv::Object* dialogBox = canvas->FindChild("DialogBox");
  if (auto* dialog = dialogBox ? dialogBox->GetComponent<UI_Dialog>() : nullptr;
      dialog && dialog->m_DialogBoxType != 0) {
    if (ChildShown(dialogBox, "Normal/Btn_Cancel")) {
      dialog->AZ_OnClick_Cancel();
    } else if (ChildShown(dialogBox, "Normal/Btn_Skip")) {
      dialog->AZ_OnClick_Next();
    }
    return;
  }

  // The list order decides which window closes first. With both "Wnd_SelectLanguage" and
  // "Wnd_Options" open, the first press removes the language window and the second the options.
  for (const char* window : {"Wnd_Popup_N", "Wnd_SelectLanguage", "Wnd_Options", "Wnd_OnCreate_3",
                             "Wnd_OnCreate_2", "Wnd_OnCreate_1"}) {
    if (qv::Object* open = canvas->FindChild(window)) {
      qv::Object::Destroy(open);
      return;
    }
  }
  if (qv::Object::Find("Wnd_CreateCharacter")) {
    // Through the screen, so the box's line is written as for its cancel button.
    if (qv::Object* customize = SignIn::Screen(kCustomize))
      customize->SendMessage("AZ_OnClick_CancelCharCreate");
    return;
  }
  // A screen change already under way finishes first; a second press would start another.
  if (qv::IsSequenceRunning(screenChange_)) return;
  if (SignIn::IsShown(kCustomize)) {
    // Back waits for the answer to a creation already sent.
    if (Canvas_Customize::CreateOutstanding()) return;
    screenChange_ = StartSequence(AZ_ChangeToClassSelect(), "AZ_ChangeToClassSelect");
  } else if (SignIn::IsShown(kSkillView)) {
    screenChange_ = StartSequence(AZ_ChangeToClassExplain(), "AZ_ChangeToClassExplain");
  } else if (SignIn::IsShown(kClassExplain)) {
    screenChange_ = StartSequence(AZ_ChangeToClassSelectFromExplain(), "AZ_ChangeToClassSelectFromExplain");
  } else if (SignIn::IsShown(kSelectClass) && !CharacterList::CharList.empty()) {
    AZ_ChangeToSelectCharacter();
  } else {
    // Reached when no step back is left, including the class choice of an account without
    // characters, which has no character list to return to.
    Wnd_Popup_Type01::Open(static_cast<int>(PopupType::QuitApp), Texts::Get(kTextQuitTitle),
                           Texts::Get(kTextQuitMessage), 0, "", {}, canvas);
  }
}

// ---- After a creation ----------------------------------------------------------------------

qv::Sequence<> LoginSystem::AZ_OnCreateCharacter(qv::JsonPtr reply) {
  (void)reply;
  if (GeneratorSound* sound = GeneratorSound::Find())
    sound->AZ_PlayBGMEffect(std::string(kCreationMusic), false);
  // The new character's index is the end of the account's list.
  PlayerInfo::LastCharIndex = static_cast<int>(CharacterList::CharList.size());
  static constexpr const char* kPortraits[] = {"Player_HMW", "Player_HWW", "Player_HMG",
                                               "Player_HWG", "Player_HME", "Player_HWE"};
  // SelectCharNo counts from 1 and the array from 0, so 3 picks kPortraits[2], "Player_HMG". A
  // number outside 1 to 6 leaves the earlier portrait in place.
  if (Global::SelectCharNo >= 1 && Global::SelectCharNo <= 6)
    PlayerInfo::DialogImage = kPortraits[Global::SelectCharNo - 1];
  // No current map: the dialogue's portal makes a zone change.
  Global::mapInfo.reset();
  qv::Object* canvas = qv::Object::Find(kCanvas);
  qv::Object* box = canvas ? canvas->FindChild("DialogBox") : nullptr;
  if (auto* dialog = box ? box->GetComponent<UI_Dialog>() : nullptr) {
    dialog->AZ_ShowDialogBox();
    dialog->AZ_SetQuestDialog(kOpeningQuest, 0, kOpeningTalk);
  }
  // The work is already done by now; this single wait makes the body a coroutine, which its
  // Sequence return type requires as there is no return statement.
  co_await qv::NextFrame{};
}
