#pragma once
// One member of the guild lobby: class emblem, name, rank mark, level, connection time, an
// information button and a management button for those the viewer may manage.
//
// By name: "AZ_SetGuildMemberInfo" (one member of the "guildinfo" answer), "AZ_OnClickSearch",
// "AZ_OnClickManage" (opens `Wnd_Popup_Guild_Manager` for this member).
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/text/date_time.h"
#include "engine/value.h"

class UI_ListGuildMemberEntry : public qv::Component {
  QV_COMPONENT(UI_ListGuildMemberEntry)
 public:
  static void Methods(qv::MethodTable<UI_ListGuildMemberEntry>& m);
  static constexpr int kOnlineText = 80714;
  static constexpr int kDaysText = 80715;
  static constexpr int kHoursText = 80716;

  std::string m_charId;
  std::string m_name;
  std::string m_rank;
  int m_class = 0;
  int m_level = 0;

  void AZ_SetGuildMemberInfo(const qv::JsonPtr& member);
  void AZ_OnClickSearch();
  void AZ_OnClickManage();

  // The "Connect" text of a member not connected, its last connection `time` ("yyyy-MM-dd
  // HH:mm:ss", local) against now; nullopt when it does not parse. A time ahead counts 0.
  static std::optional<std::string> SinceText(const std::string& time, const qv::DateTime& now);
};
