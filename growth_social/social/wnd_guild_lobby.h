#pragma once
// The guild lobby "Wnd_Guild_Lobby" of a player in a guild: asks "guildinfo" when it opens and
// shows the last answer (marks, name, master, count, introduction, one `UI_ListGuildMemberEntry`
// row per member, at most guild_kit::kMaxMembers). The master edits the introduction; anyone but
// a master with members may leave.
//
// By name: "AZ_SetGuildInfo" (the answer's "info"), "AZ_SetGuildMemberInfoList", "AZ_OnChangeTab",
// "AZ_OnClickLeave", "AZ_OnClickIntroduceEdit", "AZ_OnClick_GuildJoin" (nothing),
// "AZ_OnClick_Close", "AZ_OnClick_Back" (also the back key). Transcript: the kit's window lines,
// redrawn after each answer.
#include <cstddef>
#include <string>

#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_GuildLobby : public qv::screen::Window {
  QV_COMPONENT(Wnd_GuildLobby)
 public:
  static void Methods(qv::MethodTable<Wnd_GuildLobby>& m);
  static constexpr const char* kContent = "Right/List/Viewport/Content";
  static constexpr const char* kLeave = "Right/List_Info_Inven/Btn_Leave";
  static constexpr const char* kIntroduce = "Left/Introduce_InputBox";
  static constexpr std::size_t kIntroduceUnits = 23;  // this many or more are refused
  static constexpr int kIntroduceTooLong = 72095;

  void AZ_SetGuildInfo(const qv::JsonPtr& info);
  void AZ_SetGuildMemberInfoList(const qv::JsonPtr& members);
  void AZ_OnChangeTab(bool isOn);
  void AZ_OnClickLeave();
  void AZ_OnClickIntroduceEdit();
  void AZ_OnClick_GuildJoin() {}
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();

 protected:
  void Woken() override;
};
