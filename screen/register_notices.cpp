/*
 * Registers the notice, toast and fade components so that templates can create them by type name,
 * and adds the release of the request locks to the reset registry.
 */
#include "screen/register_notices.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "screen/fx_fade_out.h"
#include "screen/popup_get_item.h"
#include "screen/sprite_burn.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "screen/ui_popup_message.h"
#include "screen/window_kit.h"

void RegisterScreenComponents() {
  qv::ComponentRegistry::Register<UI_NoticeGroup>();
  qv::ComponentRegistry::Register<UI_NoticeGroupSide>();
  qv::ComponentRegistry::Register<Popup_Get_Item>();
  qv::ComponentRegistry::Register<UI_PopupMessage>();
  qv::ComponentRegistry::Register<FX_FadeOut>();
  qv::ComponentRegistry::Register<SpriteBurn>();
  // Only registered here: the locks are released when the resets run.
  qv::Resets::Add("screen.request_locks", [] { qv::screen::ReleaseAllRequestLocks(); });
}
