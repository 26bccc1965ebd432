/*
 * Asks for the guild list on waking and rebuilds the rows from whatever list AZ_SetGuildList is
 * given. Joining is a separate request by guild id that changes nothing in this window.
 */
#include "growth_social/social/wnd_guild_join.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "growth_social/social/guild_kit.h"
#include "growth_social/social/ui_list_guild_entry.h"
#include "net/client_socket.h"

void Wnd_GuildJoin::Methods(qv::MethodTable<Wnd_GuildJoin>& m) {
  m.Add<&Wnd_GuildJoin::AZ_SetGuildList>("AZ_SetGuildList");
  m.Add<&Wnd_GuildJoin::AZ_Netwrok_ReqGuildJoin>("AZ_Netwrok_ReqGuildJoin");
  m.Add<&Wnd_GuildJoin::AZ_OnClick_FindGuild>("AZ_OnClick_FindGuild");
  m.Add<&Wnd_GuildJoin::AZ_OnCheck_ImmediatelyJoin>("AZ_OnCheck_ImmediatelyJoin");
  m.Add<&Wnd_GuildJoin::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_GuildJoin::AZ_OnClick_Back>("AZ_OnClick_Back");
  BaseMethods(m);
}

void Wnd_GuildJoin::Woken() {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqGuildList("");
}

void Wnd_GuildJoin::AZ_SetGuildList(const qv::JsonPtr& guilds) {
  // The old rows go before the answer is checked, so a null or non-array answer leaves an empty
  // list, not a stale one, and still counts as a redraw.
  guild_kit::ClearRows(object(), kContent);
  const nlohmann::ordered_json* list = guilds && guilds->is_array() ? guilds.get() : nullptr;
  if (!list) qv::Log::Warning("Wnd_GuildJoin: the guild list is not an array; nothing listed");
  qv::Object* content = object()->FindChild(kContent);
  const qv::screen::Source source{"ui", "Prefab/Btn/List_Guild_Entry", {}};
  // The cap bounds the number of objects created however long the answer is; no list means a count
  // of 0.
  const std::size_t count = list ? std::min(list->size(), guild_kit::kMaxGuilds) : 0;
  for (std::size_t i = 0; content && i < count; ++i) {
    qv::Object* row = qv::screen::OpenObject(source, content, "GuildlList");
    if (!row) break;
    // Rows are placed by index, downwards: the first at 0, the third two steps below it.
    row->SetLocalPosition({0, -guild_kit::kRowStep * static_cast<float>(i), 0});
    if (auto* entry = row->GetComponent<UI_ListGuildEntry>())
      entry->AZ_SetGuildInfo(qv::ShareJson((*list)[i]));
  }
  Redrawn();
}

// Takes the id as an argument, so it does not depend on which rows are still listed.
void Wnd_GuildJoin::AZ_Netwrok_ReqGuildJoin(const std::string& GuildID) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqJoinGuild(GuildID);
}

void Wnd_GuildJoin::AZ_OnClick_Close() {
  if (TakePress()) guild_kit::CloseToGame(object());
}

void Wnd_GuildJoin::AZ_OnClick_Back() {
  if (TakePress()) guild_kit::BackToEntry(object());
}
