#pragma once
// One guild of the guild list: its marks, name, master, member count, how it takes members and its
// introduction, and a join button that asks through the confirmation box.
//
// By name: "AZ_SetGuildInfo" (one guild of the "guildlist" answer), "AZ_OnClick_Joind",
// "AZ_OnClick_Search" (nothing).
#include <string>

#include "engine/object.h"
#include "engine/value.h"

class UI_ListGuildEntry : public qv::Component {
  QV_COMPONENT(UI_ListGuildEntry)
 public:
  static void Methods(qv::MethodTable<UI_ListGuildEntry>& m);
  static constexpr int kJoinText = 72116;
  static constexpr int kBoxKind = 340;

  std::string m_GuildName;
  std::string m_GuildId;

  void AZ_SetGuildInfo(const qv::JsonPtr& entry);
  void AZ_OnClick_Joind();
  void AZ_OnClick_Search() {}
};
