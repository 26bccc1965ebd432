#pragma once
// The guild entry "Wnd_Guild_Main" of a player without a guild: found one or join one, both open
// only to a holder of the guild charter quest (kCharterQuest, in any state). Each choice replaces
// the entry; without the charter it shows why and goes. Its Back brings the menu grid back once the
// window has closed; its close button the game screen.
//
// By name: "AZ_OnClick_GuildCreate", "AZ_OnClick_GuildJoinAndMyGuild", "AZ_OnClick_Close",
// "AZ_OnClick_Back" (also the back key). Transcript: the kit's window lines.
#include <string_view>

#include "screen/window_kit.h"

class Wnd_GuildMain : public qv::screen::Window {
  QV_COMPONENT(Wnd_GuildMain)
 public:
  static void Methods(qv::MethodTable<Wnd_GuildMain>& m);
  static constexpr int kCharterQuest = 10010000;
  static constexpr int kNoCharterText = 72096;

  void AZ_OnClick_GuildCreate();
  void AZ_OnClick_GuildJoinAndMyGuild();
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();

 protected:
  void Woken() override;
  void Destroyed() override;

 private:
  void OpenWithCharter(std::string_view templ);
  bool backToGrid_ = false;
};
