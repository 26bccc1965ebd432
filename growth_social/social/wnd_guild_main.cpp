/*
 * Runs the choice between founding and joining a guild. Both buttons meet in OpenWithCharter,
 * which looks for the charter quest in the player's quest list, opens the named window or shows a
 * notice, and then destroys this one. Each button handler goes on only if TakePress grants it the
 * press. Back leaves through Close and sets a flag that Destroyed reads at the end of the window's
 * life.
 */
#include "growth_social/social/wnd_guild_main.h"

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "growth_social/social/guild_kit.h"
#include "hud/hud_util.h"
#include "items/handlers/screen_calls.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

void Wnd_GuildMain::Methods(qv::MethodTable<Wnd_GuildMain>& m) {
  m.Add<&Wnd_GuildMain::AZ_OnClick_GuildCreate>("AZ_OnClick_GuildCreate");
  m.Add<&Wnd_GuildMain::AZ_OnClick_GuildJoinAndMyGuild>("AZ_OnClick_GuildJoinAndMyGuild");
  m.Add<&Wnd_GuildMain::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_GuildMain::AZ_OnClick_Back>("AZ_OnClick_Back");
  BaseMethods(m);
}

void Wnd_GuildMain::Woken() {
  notice_util::SetText(object(), "Btn_Guild_Join/Text", "길드 가입");
  screen_calls::QuestCheck("OpenGuild", 0, 0, 1);
}

void Wnd_GuildMain::AZ_OnClick_GuildCreate() {
  OpenWithCharter("Wnd_Guild_Create");
}

void Wnd_GuildMain::AZ_OnClick_GuildJoinAndMyGuild() {
  OpenWithCharter("Wnd_Guild_Join");
}

// Destroys the window directly and does not set backToGrid_, so Destroyed leaves the menu grid
// alone on this path.
void Wnd_GuildMain::OpenWithCharter(std::string_view templ) {
  if (!TakePress()) return;
  bool charter = false;
  for (const MyQuestInfo& q : PlayerInfo::QuestList) charter = charter || q.QuestID == kCharterQuest;
  if (charter) {
    guild_kit::OpenWindow(templ);
    notice_util::SetActive(qv::screen::InGame(), "Wnd_MyGoods", true);
  } else {
    const Table_Quest* quests = TableInfo::Quest();
    // The table or its row may be absent; the notice is then formatted with an empty quest name.
    const QuestInfo* quest = quests ? quests->Item(kCharterQuest) : nullptr;
    hud_util::NoticeText(
        qv::Format(Texts::Get(kNoCharterText), quest ? Texts::Of(quest->name) : std::string()));
    hud_util::ShowInGameUI(true);
  }
  qv::Object::Destroy(object());
}

void Wnd_GuildMain::AZ_OnClick_Close() {
  if (TakePress()) guild_kit::CloseToGame(object());
}

void Wnd_GuildMain::AZ_OnClick_Back() {
  if (!TakePress()) return;
  // Set before Close, because Destroyed reads it once the closing has ended.
  backToGrid_ = true;
  Close();
}

void Wnd_GuildMain::Destroyed() {
  // The menu grid comes back once the window's closing is over, however long its clip is: a wait of
  // the window's own would end with the window.
  if (backToGrid_) screen_calls::ShowMenuGrid();
}
