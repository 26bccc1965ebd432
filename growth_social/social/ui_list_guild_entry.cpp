/*
 * Fills one guild row from a list record and keeps the guild's id and name, which a later join
 * press hands to the confirmation box.
 */
#include "growth_social/social/ui_list_guild_entry.h"

#include <nlohmann/json.hpp>

#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/format.h"
#include "growth_social/social/guild_kit.h"
#include "net/payload.h"
#include "screen/notice_util.h"

void UI_ListGuildEntry::Methods(qv::MethodTable<UI_ListGuildEntry>& m) {
  m.Add<&UI_ListGuildEntry::AZ_SetGuildInfo>("AZ_SetGuildInfo");
  m.Add<&UI_ListGuildEntry::AZ_OnClick_Joind>("AZ_OnClick_Joind");
  m.Add<&UI_ListGuildEntry::AZ_OnClick_Search>("AZ_OnClick_Search");
}

void UI_ListGuildEntry::AZ_SetGuildInfo(const qv::JsonPtr& entry) {
  if (!entry) return;
  qv::net::Payload g("guildlist", *entry);
  // A record that is not an object leaves the row as it was, stored id and name included.
  if (!g.ExpectObject()) return;
  qv::Object* row = object();
  m_GuildId = g.String("_id");
  guild_kit::SetMarks(row, "Guild_Mark/Guild_Emblem", "Guild_Mark/Guild_Flag", g.Int("emblem"),
                      g.Int64("emblemColor"), g.Int("flag"), g.Int64("flagColor"));
  // Names and introductions are set as sent.
  m_GuildName = g.String("name");
  notice_util::SetText(row, "Guild_Name", m_GuildName);
  // The first member is shown as the master, so the order of the members in the record matters.
  qv::net::Payload members = g.Array("members", guild_kit::kMaxMembers);
  // No members: no master to name.
  notice_util::SetText(row, "Guild_Master_Name", members.size() > 0 ? members[0].OptString("name") : "");
  notice_util::SetText(row, "Member_Count", guild_kit::MemberCount(members.size()));
  // The two words mean joining at once and joining on request; they are literals, not entries of
  // Texts.
  notice_util::SetText(row, "Joining_Condition", g.OptBool("directjoin") ? "즉시가입" : "요청가입");
  notice_util::SetText(row, "Introduce", g.OptString("description"));
}

void UI_ListGuildEntry::AZ_OnClick_Joind() {
  // The name only fills the question; the id travels as the box's key.
  guild_kit::Confirm(kBoxKind, qv::Format(Texts::Get(kJoinText), m_GuildName), m_GuildId);
}
