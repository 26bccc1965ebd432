#pragma once
// The guild list "Wnd_Guild_Join": asks "guildlist" when it opens and shows one
// `UI_ListGuildEntry` row per guild of the answer (at most guild_kit::kMaxGuilds), 190 apart.
//
// By name: "AZ_SetGuildList" (the answer's list), "AZ_Netwrok_ReqGuildJoin" (the box's OK with the
// guild id), "AZ_OnClick_FindGuild" and "AZ_OnCheck_ImmediatelyJoin" (nothing), "AZ_OnClick_Close",
// "AZ_OnClick_Back" (also the back key). Transcript: the kit's window lines, redrawn after a list.
#include <string>

#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_GuildJoin : public qv::screen::Window {
  QV_COMPONENT(Wnd_GuildJoin)
 public:
  static void Methods(qv::MethodTable<Wnd_GuildJoin>& m);
  static constexpr const char* kContent = "List/Viewport/Content";

  void AZ_SetGuildList(const qv::JsonPtr& guilds);
  void AZ_Netwrok_ReqGuildJoin(const std::string& GuildID);
  void AZ_OnClick_FindGuild() {}
  void AZ_OnCheck_ImmediatelyJoin() {}
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();

 protected:
  void Woken() override;
};
