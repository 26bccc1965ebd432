/*
 * Shows one guild member in a lobby row and keeps the member's data for the row's two buttons.
 * AZ_SetGuildMemberInfo has to run first: it stores the fields that AZ_OnClickSearch sends to the
 * server and AZ_OnClickManage passes to the management box.
 */
#include "growth_social/social/ui_list_guild_member_entry.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "growth_social/social/guild_kit.h"
#include "growth_social/social/wnd_popup_guild_manager.h"
#include "hud/hud_util.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/window_kit.h"

void UI_ListGuildMemberEntry::Methods(qv::MethodTable<UI_ListGuildMemberEntry>& m) {
  m.Add<&UI_ListGuildMemberEntry::AZ_SetGuildMemberInfo>("AZ_SetGuildMemberInfo");
  m.Add<&UI_ListGuildMemberEntry::AZ_OnClickSearch>("AZ_OnClickSearch");
  m.Add<&UI_ListGuildMemberEntry::AZ_OnClickManage>("AZ_OnClickManage");
}

std::optional<std::string> UI_ListGuildMemberEntry::SinceText(const std::string& time,
                                                              const qv::DateTime& now) {
  // A server text, read the same whatever culture the chat window set.
  const std::optional<qv::DateTime> last = qv::ParseDateTime(time, qv::Culture::EnUs());
  if (!last) return std::nullopt;
  // Milliseconds become fractional hours: 90 minutes are 5,400,000 ms and give 1.5. From 24 hours
  // on the value is shown in days, so 36 hours also give 1.5, but with the days text.
  const double hours =
      static_cast<double>(std::max<std::int64_t>(0, qv::MillisBetween(*last, now))) / 3600000.0;
  return hours >= 24 ? qv::Format(Texts::Get(kDaysText), hours / 24)
                     : qv::Format(Texts::Get(kHoursText), hours);
}

void UI_ListGuildMemberEntry::AZ_SetGuildMemberInfo(const qv::JsonPtr& member) {
  if (!member) return;
  qv::net::Payload p("guildinfo", *member);
  if (!p.ExpectObject()) return;
  m_charId = p.String("id");
  m_name = p.String("name");
  m_rank = p.String("rank");
  m_class = p.Int("class");
  m_level = p.Int("level");
  qv::Object* row = object();
  notice_util::SetPicture(row, "Class_Mark/Class_Emblem", guild_kit::ClassEmblem(m_class));
  notice_util::SetText(row, "Name", m_name);
  // A rank word without a mark leaves the row's present picture in place.
  if (const char* mark = guild_kit::RankMark(m_rank)) notice_util::SetPicture(row, "Mark_Guild_Master", mark);
  notice_util::SetText(row, "Level", "Lv." + std::to_string(m_level));
  // The permission is worked out when the row is filled; a later change of either rank shows only
  // after the row is filled again.
  if (qv::Object* manage = row->FindChild("Btn_Manager"))
    if (auto* button = manage->GetComponent<qv::Button>())
      button->SetInteractable(guild_kit::MayManage(guild_kit::OwnRank(), m_rank));
  std::optional<std::string> connect;
  if (p.OptBool("conn")) {
    connect = Texts::Get(kOnlineText);
  } else {
    // A time that does not parse yields nullopt, which ends as an empty "Connect" text below.
    connect = SinceText(p.OptString("time"), qv::WallClock::NowLocal());
  }
  notice_util::SetText(row, "Connect", connect.value_or(""));
}

void UI_ListGuildMemberEntry::AZ_OnClickSearch() {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqCharInfo(m_charId);
}

void UI_ListGuildMemberEntry::AZ_OnClickManage() {
  auto* box = qv::screen::Open<Wnd_Popup_Guild_Manager>(qv::screen::Source::Wnd("Wnd_Popup_Guild_Manager"),
                                                        qv::screen::InGame());
  if (!box) return;
  // These are set after Open has returned, so code that runs while the box is being made cannot
  // find them there yet.
  box->m_charId = m_charId;
  box->m_name = m_name;
  box->m_rank = m_rank;
  box->m_class = m_class;
  box->m_level = m_level;
}
