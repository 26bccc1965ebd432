#include "growth_social/register.h"

#include "engine/component_registry.h"
#include "growth_social/mail_stat_handlers.h"
#include "growth_social/ui_chatting.h"

void RegisterGrowthSocial() {
  mail_stat_handlers::Register();
  qv::ComponentRegistry::Register<UI_Chatting>();
}
