/*
 * Runs the system menu and a box for help texts. Most menu buttons first claim the window's press
 * through TakePress and then start a sequence or quit, so two choices cannot run side by side.
 * Continue and options let the menu disappear before it is destroyed; character selection fades
 * out and sends a save request. The return either points out the exit of a phase or requests a
 * regen point, and then closes the menu through the same closing sequence.
 */
#include "hud/wnd_exit_menu.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "hud/hud_util.h"
#include "hud/revival.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

// The time between the Menu_Disappear trigger and the destruction of the menu; an animation longer
// than this would be cut off.
constexpr float kCloseSeconds = 1;
constexpr float kSelectSeconds = 1.25f;
constexpr float kDismountSeconds = 1;
constexpr float kFocusSeconds = 5;

}  // namespace

void Wnd_ExitMenu::Methods(qv::MethodTable<Wnd_ExitMenu>& m) {
  BaseMethods(m);
  m.Add<&Wnd_ExitMenu::AZ_OnClick_ContinueGame>("AZ_OnClick_ContinueGame");
  m.Add<&Wnd_ExitMenu::AZ_OnClick_GameOption>("AZ_OnClick_GameOption");
  m.Add<&Wnd_ExitMenu::AZ_OnClick_SelectChar>("AZ_OnClick_SelectChar");
  m.Add<&Wnd_ExitMenu::AZ_OnClick_Return>("AZ_OnClick_Return");
  m.Add<&Wnd_ExitMenu::OnClickHelp>("OnClickHelp");
  m.Add<&Wnd_ExitMenu::AZ_OnClick_ExitGame>("AZ_OnClick_ExitGame");
}

Wnd_ExitMenu* Wnd_ExitMenu::Open() {
  auto* menu = qv::screen::Open<Wnd_ExitMenu>(qv::screen::Source::Wnd(kTemplate), qv::screen::InGame(),
                                              kTemplate, qv::screen::Policy::Once);
  if (menu) {
    menu->object()->SetPosition({0, 0, 0});
    menu->object()->SetLocalScale({1, 1, 1});
    menu->object()->SetAsLastSibling();
  }
  return menu;
}

void Wnd_ExitMenu::Woken() {
  hud_util::Trigger(object(), "Menu_Appear");
}

void Wnd_ExitMenu::AZ_OnClick_ContinueGame() {
  if (TakePress()) StartSequence(AZ_DisappearSystemMenu(""), "AZ_DisappearSystemMenu");
}

void Wnd_ExitMenu::AZ_OnClick_GameOption() {
  if (TakePress()) StartSequence(AZ_DisappearSystemMenu("Option"), "AZ_DisappearSystemMenu");
}

void Wnd_ExitMenu::AZ_OnClick_SelectChar() {
  if (!TakePress()) return;
  // Both are cancelled before the fade starts, so they do not run on during the 1.25 seconds
  // before the save request.
  hud_util::CancelAutoQuest();
  hud_util::CancelAutoCombat();
  StartSequence(AZ_GoTo_SelectCharacter(), "AZ_GoTo_SelectCharacter");
}

void Wnd_ExitMenu::AZ_OnClick_Return() {
  if (TakePress()) StartSequence(AZ_Process_Return(), "AZ_Process_Return");
}

void Wnd_ExitMenu::OnClickHelp() {
  // Takes no press, so the other buttons still work after the page has been opened.
  boxes::OpenPage(qv::platform::BuildSettings::Get().helpBoardUrl);
}

void Wnd_ExitMenu::AZ_OnClick_ExitGame() {
  if (TakePress()) boxes::QuitApplication();
}

// The choice is passed by value because it is read after a wait. A reference to the string made
// from the caller's literal would dangle by then.
qv::Sequence<> Wnd_ExitMenu::AZ_DisappearSystemMenu(std::string choice) {
  hud_util::Trigger(object(), "Menu_Disappear");
  co_await qv::Seconds(kCloseSeconds);
  if (choice == "Option") {
    if (qv::Object* options =
            qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Options"), qv::screen::InGame(),
                                   "Wnd_Options", qv::screen::Policy::New, qv::screen::Place::Own))
      options->SetAsLastSibling();
  }
  // The sequence was started on this component, so destroying its object has to be the last step.
  qv::Object::Destroy(object());
}

qv::Sequence<> Wnd_ExitMenu::AZ_GoTo_SelectCharacter() {
  Global::LoadingMsg = Global::GetGameTip();
  Global::LoadingTip = Global::GetGameImageTip();
  FX_FadeOut::Begin(qv::screen::InGame(), "Out", 1, 3, qv::Color{0, 0, 0, 0}, true);
  co_await qv::Seconds(kSelectSeconds);
  // Phase, portal and map are cleared after the fade wait but before ReqSave, so they are already
  // zero when the request is made.
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;
  PlayerInfo::PortalId = 0;
  PlayerInfo::MapID = 0;
  ClientSocket::GetInstance()->ReqSave("SelectCharacter", 0, 0);
}

// Dismounts first if needed, then goes by PhaseIndex: inside a phase the player is shown the way
// out and no regen is requested; outside one, a point is chosen and sent. Both ways end by closing
// the menu.
qv::Sequence<> Wnd_ExitMenu::AZ_Process_Return() {
  hud_util::CancelAutoCombat();
  hud_util::CancelAutoQuest();
  if (hud_util::OnVehicle()) {
    ClientSocket::GetInstance()->ReqRide(0);
    // Gives the dismount request a second before the regen request follows.
    co_await qv::Seconds(kDismountSeconds);
  }
  if (Global::PhaseIndex != 0) {
    hud_util::Notice(72090);
    // The way out of the phase is the quick menu's leave button, which the tracker shows while a
    // phase quest runs; the tracker's rows hold no button of their own.
    if (qv::Object* exit = qv::screen::InGame("MainMenu/Menu/Btn_IM_Exit")) {
      // The effect is placed beside the button, under the same parent, and not in this menu. It
      // therefore outlasts the menu, which goes after 1 second, while the effect stays for 5.
      if (qv::Object* focus =
              qv::screen::OpenObject({"ui", "Prefab/FX_Focus_1", ""}, exit->parent(), "FXFocus",
                                     qv::screen::Policy::New, qv::screen::Place::Own)) {
        focus->SetPosition(exit->position());
        focus->SetLocalScale({1, 1, 1});
        focus->SetAsLastSibling();
        qv::Object::Destroy(focus, kFocusSeconds);
      }
    }
  } else {
    // The same point passes through the map start, the alliance and the tracked quest in that
    // order, so the order of these steps matters. PlayerInfo::MapID is used when there is no map
    // info.
    qv::Vec3 point = revival::MapStart(Global::mapInfo ? Global::mapInfo->id : PlayerInfo::MapID);
    revival::AllianceRegen(point);
    const int tracked = hud_util::TrackedQuest();
    const Table_Quest* table = TableInfo::Quest();
    // With no tracked quest, no quest table or an id the table lacks, the quest step is left out.
    if (tracked > 0 && table && table->Item(tracked)) revival::QuestRegen(revival::MainOf(tracked), point);
    ClientSocket::GetInstance()->ReqRegen(point, false);
  }
  // Awaited in place, so its wait comes on top: after a dismount the menu goes 1 + 1 = 2 seconds
  // after the press.
  co_await AZ_DisappearSystemMenu("");
}

// ---- Help box -----------------------------------------------------------------------------------

void Wnd_Help::Methods(qv::MethodTable<Wnd_Help>& m) {
  BaseMethods(m);
  m.Add<&Wnd_Help::SetHelp>("SetHelp", {"title", "help"});
  m.Add<&Wnd_Help::AZ_OnClickClose>("AZ_OnClickClose");
}

Wnd_Help* Wnd_Help::Open(const std::string& title, const std::string& help) {
  // A second help press shows its text in the open box rather than a box over it.
  auto* box = qv::screen::Open<Wnd_Help>(qv::screen::Source::Wnd(kTemplate), qv::screen::InGame(), {},
                                         qv::screen::Policy::Reuse);
  // The texts are set on a new box and a reused one alike. Without a box, the caller gets null.
  if (box) box->SetHelp(title, help);
  return box;
}

void Wnd_Help::SetHelp(const std::string& title, const std::string& help) {
  notice_util::SetText(object(), "Contents/Title_Text", title);
  notice_util::SetText(object(), "Contents/Scroll View/Viewport/Content/Description", help);
  Redrawn();
}

void Wnd_Help::AZ_OnClickClose() {
  if (TakePress()) Close();
}
