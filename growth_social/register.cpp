/*
 * Connects the handlers, component types and chat hooks of the growth and social code to the
 * engine in one call. Handler groups go in through their own Register functions, component types
 * one by one by class, and two lambdas without captures are handed over to run later: one empties
 * the chat list on a reset, the other feeds system lines into the chat window.
 */
#include "growth_social/register.h"

#include "engine/component_registry.h"
#include "engine/resets.h"
#include "growth_social/growth/skill_boxes.h"
#include "growth_social/growth/skill_save.h"
#include "growth_social/growth/wnd_skill_active.h"
#include "growth_social/growth/wnd_skill_rigister.h"
#include "growth_social/growth/wnd_stat.h"
#include "growth_social/mail_stat_handlers.h"
#include "growth_social/party/party_handlers.h"
#include "growth_social/party/ui_party_info.h"
#include "growth_social/party/ui_party_matching.h"
#include "growth_social/party/ui_popup_menu_user.h"
#include "growth_social/social/ui_chat_list.h"
#include "growth_social/social/ui_list_guild_entry.h"
#include "growth_social/social/ui_list_guild_member_entry.h"
#include "growth_social/social/wnd_channel.h"
#include "growth_social/social/wnd_chat.h"
#include "growth_social/social/wnd_guild_create.h"
#include "growth_social/social/wnd_guild_join.h"
#include "growth_social/social/wnd_guild_lobby.h"
#include "growth_social/social/wnd_guild_main.h"
#include "growth_social/social/wnd_mail.h"
#include "growth_social/social/wnd_popup_guild_manager.h"
#include "growth_social/social/wnd_quick_chat.h"
#include "growth_social/social/wnd_select_alliance.h"
#include "growth_social/social_handlers.h"
#include "growth_social/ui_chatting.h"
#include "screen/chat_lines.h"

void RegisterGrowthSocial() {
  mail_stat_handlers::Register();
  social_handlers::Register();
  qv::ComponentRegistry::Register<UI_Chatting>();
  qv::ComponentRegistry::Register<Wnd_Chat>();
  qv::ComponentRegistry::Register<UI_ChatList>();
  qv::ComponentRegistry::Register<Wnd_QuickChat>();
  qv::ComponentRegistry::Register<Wnd_Mail>();
  // UI_MailEntry has no include of its own name; its declaration comes in through one of the
  // headers above. The same holds for UI_BtnSkillList, the two skill popups,
  // UI_SkillIconRigisterList and Wnd_SkillPassive.
  qv::ComponentRegistry::Register<UI_MailEntry>();
  qv::ComponentRegistry::Register<Wnd_Channel>();
  qv::ComponentRegistry::Register<Wnd_SelectAlliance>();
  qv::ComponentRegistry::Register<Wnd_GuildMain>();
  qv::ComponentRegistry::Register<Wnd_GuildCreate>();
  qv::ComponentRegistry::Register<Wnd_GuildJoin>();
  qv::ComponentRegistry::Register<UI_ListGuildEntry>();
  qv::ComponentRegistry::Register<Wnd_GuildLobby>();
  qv::ComponentRegistry::Register<UI_ListGuildMemberEntry>();
  qv::ComponentRegistry::Register<Wnd_Popup_Guild_Manager>();
  // ClearChatList is called on the class, not on a window, so the reset does not depend on finding
  // one.
  qv::Resets::Add("growth_social.chat", [] { Wnd_Chat::ClearChatList(); });
  // Lines of the layers below (a purchase's system line) join the record as the server's do.
  qv::screen::SetSystemChatLineHook([](const std::string& message) {
    // The window is looked up for each line, because the hook is set once while windows may come
    // and go. When none is found, the line is dropped here.
    if (Wnd_Chat* chat = Wnd_Chat::Find()) chat->AZ_OnChatMsg("", Wnd_Chat::System, 0, message);
  });
  qv::ComponentRegistry::Register<Wnd_SkillActive>();
  qv::ComponentRegistry::Register<UI_BtnSkillList>();
  qv::ComponentRegistry::Register<Wnd_Popup_Buy_SkillPoint>();
  qv::ComponentRegistry::Register<Wnd_Popup_Skill_Stat_Reset>();
  qv::ComponentRegistry::Register<Wnd_Stat>();
  skill_save::Register();
  qv::ComponentRegistry::Register<Wnd_SkillRigister>();
  qv::ComponentRegistry::Register<UI_SkillIconRigisterList>();
  qv::ComponentRegistry::Register<Wnd_SkillPassive>();
  qv::ComponentRegistry::Register<UI_PartyInfo>();
  qv::ComponentRegistry::Register<UI_PartyMatching>();
  qv::ComponentRegistry::Register<UI_PopupMenu_User>();
  party_handlers::Register();
}
