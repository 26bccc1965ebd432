/*
 * Enters the launch part's components, scenes and reply handlers in the program's registries
 * through one call. The components come first, with the scenes registered among them, then the
 * handlers. Last comes a reset entry that clears the state a sign-in leaves behind.
 */
#include "launch/register.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "launch/canvas_character_select.h"
#include "launch/canvas_class_explain.h"
#include "launch/canvas_customize.h"
#include "launch/canvas_select_class.h"
#include "launch/canvas_skill_view.h"
#include "launch/character_customize.h"
#include "launch/character_list.h"
#include "launch/empty_canvas.h"
#include "launch/intro_camera.h"
#include "launch/intro_select_id.h"
#include "launch/intro_update_and_story.h"
#include "launch/launch_scenes.h"
#include "launch/login_system.h"
#include "launch/login_wnd_login.h"
#include "launch/sign_in.h"
#include "launch/sign_in_handlers.h"
#include "launch/watch_game_story.h"
#include "launch/wnd_popup_download.h"
#include "launch/wnd_popup_error.h"
#include "launch/wnd_popup_play_service.h"
#include "launch/wnd_toc.h"

void RegisterLaunch() {
  // A component added by code alone needs no line here: SignIn puts its LoginLinkMark on the
  // socket's object through AddComponent with the type itself.
  qv::ComponentRegistry::Register<EmptyCanvas>();
  qv::ComponentRegistry::Register<Wnd_Popup_PlayService>();
  qv::ComponentRegistry::Register<Wnd_TOC>();
  qv::ComponentRegistry::Register<Wnd_Popup_Download>();
  qv::ComponentRegistry::Register<Wnd_Popup_Error>();
  qv::ComponentRegistry::Register<LoginSystem>();
  qv::ComponentRegistry::Register<Intro_UpdateAndStory>();
  LaunchScenes::Register();
  qv::ComponentRegistry::Register<Intro_SelectID>();
  qv::ComponentRegistry::Register<LoginWndLogin>();
  qv::ComponentRegistry::Register<Intro_Camera>();
  qv::ComponentRegistry::Register<Canvas_CharacterSelect>();
  qv::ComponentRegistry::Register<Canvas_SelectClass>();
  qv::ComponentRegistry::Register<Canvas_TrainingSchool>();
  qv::ComponentRegistry::Register<Canvas_ClassExplain>();
  qv::ComponentRegistry::Register<Character_Customize>();
  qv::ComponentRegistry::Register<CharCreateCamera>();
  qv::ComponentRegistry::Register<Canvas_SkillView>();
  qv::ComponentRegistry::Register<Canvas_Customize>();
  qv::ComponentRegistry::Register<WatchGameStoryCanvas>();
  qv::ComponentRegistry::Register<WatchGameStoryContents>();
  // The handlers that report to LoginSystem look it up by name when a reply arrives, so they can
  // be registered before it exists.
  SignInHandlers::Register();
  // SignIn's reset sets the remembered link to 0: if a login went out on link 3,
  // LoginSentOnThisLink then compares 0 with 3 and a new login may go out.
  qv::Resets::Add("launch.sign_in", [] {
    SignIn::Reset();
    CharacterList::Reset();
    Canvas_Customize::Reset();
  });
}
