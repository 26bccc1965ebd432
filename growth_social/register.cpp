#include "growth_social/register.h"

#include "growth_social/mail_stat_handlers.h"

void RegisterGrowthSocial() {
  mail_stat_handlers::Register();
}
