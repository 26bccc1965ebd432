/*
 * Handles the server's chat, notice, channel and guild messages. Register ties message names to
 * handlers; a handler reads the fields it needs from the payload, tests the payload once, and then
 * changes windows or PlayerInfo. That order matters: the payload remembers a failed read, so a
 * reply that does not read leaves PlayerInfo as it was. Guild replies pass through Refused first,
 * which also shows the reason for a refusal.
 */
#include "growth_social/social_handlers.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/value.h"
#include "growth_social/social/wnd_chat.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/ui_notice_group.h"
#include "screen/window_kit.h"
#include "screen/wnd_popup_confirm.h"

namespace social_handlers {

namespace {

// Ids in the text table. Texts::Get looks them up when the notice is shown, not when the reason
// lists are built.
constexpr int kTextGuildCreated = 72056;
constexpr int kTextGuildJoined = 72057;
constexpr int kTextAlreadyHasGuild = 72058;
constexpr int kTextAlreadyExist = 72059;
constexpr int kTextDbError = 72060;
constexpr int kTextNotExist = 72061;
constexpr int kTextNotHasGuild = 72062;
constexpr int kTextGuildLeft = 72063;
constexpr int kTextIntroduced = 72064;
constexpr int kTextRankChanged = 80701;
constexpr int kTextNoGold = 72026;
constexpr float kNoticeSeconds = 3.5f;
constexpr float kScrollSeconds = 5;

// Without the normal notice group on screen the notice is dropped.
void Notice(int textId) {
  if (UI_NoticeGroup* group = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    group->AZ_SetNoticeInfo(0, Texts::Get(textId), "", 0, 0, kNoticeSeconds, "");
}

// A refusal's reason word as its notice (or, for `box`, the charge box); an unlisted word shows
// nothing. A null word stands for any.
struct Reason {
  // Compared exactly with the reply's "message". Since null matches every word, such an entry
  // hides all that follow it in a list.
  const char* word;
  int text;
  bool box = false;
};

// The first matching entry decides and ends the search. The array's length is deduced as N, so
// each handler can pass a list of its own size.
template <std::size_t N>
void NoticeFor(const std::string& word, const Reason (&reasons)[N]) {
  for (const Reason& r : reasons) {
    if (r.word && word != r.word) continue;
    if (r.box) {
      Wnd_Popup_Confirm::Open(Texts::Get(r.text));
    } else {
      Notice(r.text);
    }
    return;
  }
}

// The three refusals the guild's own replies share.
constexpr Reason kGuildReasons[] = {
    {"NotExist", kTextNotExist}, {"NotHasGuild", kTextNotHasGuild}, {"DBError", kTextDbError}};

void NoticeGroupToFront() {
  if (qv::Object* group = qv::screen::InGame("NoticeGroup")) group->SetAsLastSibling();
}

// The opening every guild reply shares: the notice group on top, then "result". True when the
// handler stops: the reply did not read (its one warning) or was refused (its reason shown).
template <std::size_t N>
bool Refused(qv::net::Payload& p, const Reason (&reasons)[N]) {
  NoticeGroupToFront();
  const bool result = p.Bool("result");
  // An unreadable reply returns true just like a refusal. A caller that reacts to refusals must
  // therefore test p itself, as OnGuildEdit does.
  if (!p) return true;
  if (!result) NoticeFor(p.OptString("message"), reasons);
  return !result;
}

void ShowInGameScreen() {
  qv::SendAt(qv::screen::kInGame, "AZ_ShowInGameUI", true);
}

// Does nothing when no window has that name, so an answer may arrive after the player has closed
// the window.
void DestroyInCanvas(std::string_view name) {
  if (qv::Object* window = qv::screen::InGame(name)) qv::Object::Destroy(window);
}

// The guild record of a successful create or join: "guildInfo" with a text "_id"; nullopt (the
// reader's one warning) otherwise.
std::optional<MyGuildinfo> ReadGuild(qv::net::Payload& p) {
  // The test of p below also covers the reads from g, so the record is returned whole or not at
  // all. "_id" is the required field; the others are read as optional.
  qv::net::Payload g = p.Object("guildInfo");
  MyGuildinfo guild;
  guild.Id = g.String("_id");
  guild.name = g.OptString("name");
  guild.emblem = g.OptInt("emblem");
  guild.emblemColor = Color32::FromWire(g.OptInt64("emblemColor"));
  guild.flag = g.OptInt("flag");
  guild.flagColor = Color32::FromWire(g.OptInt64("flagColor"));
  guild.rank = g.OptString("rank");
  if (!p) return std::nullopt;
  return guild;
}

void Debug(std::string_view label, const Json& e) {
  qv::Log::Debug(std::string(label) + qv::WireWrite(e));
}

}  // namespace

// The names are the words used on the wire and must match them exactly. Commands such as
// "rankchange" are not listed, because they arrive as the "command" field of a "guildedit" reply.
void Register() {
  MessageCatalog::Register("chat", &OnChat);
  MessageCatalog::Register("notice", &OnNotice);
  MessageCatalog::Register("channelinfo", &OnChannelInfo);
  MessageCatalog::Register("createguild", &OnCreateGuild);
  MessageCatalog::Register("guildlist", &OnGuildList);
  MessageCatalog::Register("joinguild", &OnJoinGuild);
  MessageCatalog::Register("guildinfo", &OnGuildInfo);
  MessageCatalog::Register("leaveguild", &OnLeaveGuild);
  MessageCatalog::Register("guildedit", &OnGuildEdit);
  MessageCatalog::Register("charinfo", &OnCharInfo);
}

void OnChat(ClientSocket&, qv::net::Payload p) {
  const std::string sender = p.OptString("sender");
  // The type and the message are required, while sender and alliance may be absent; without a
  // required field the message is dropped.
  const int type = p.Int("type");
  const int alliance = p.OptInt("alliance");
  const std::string message = p.String("message");
  if (!p) return;
  if (Wnd_Chat* chat = Wnd_Chat::Find()) chat->AZ_OnChatMsg(sender, type, alliance, message);
}

void OnNotice(ClientSocket&, qv::net::Payload p) {
  Debug("Notice: ", p.json());
  // The scroll channel keeps what the chat keeps.
  const std::string message = Wnd_Chat::Bounded(p.String("message"), Wnd_Chat::kMaxMessageUnits, "a notice");
  if (!p) return;
  // The scroll and the chat are looked up separately, so a notice still appears in one when the
  // other is missing.
  if (UI_NoticeGroup* scroll = UI_NoticeGroup::Find(UI_NoticeGroup::kScroll))
    scroll->AZ_SetNoticeInfo(3, message, "", 0, 0, kScrollSeconds, "");
  if (Wnd_Chat* chat = Wnd_Chat::Find()) chat->AZ_OnChatMsg("", Wnd_Chat::System, 0, message);
}

void OnChannelInfo(ClientSocket&, qv::net::Payload p) {
  Debug("Channel Info ", p.json());
  Json list = Json::array();
  // Each row is tested through its own payload, so an entry lacking its channel or user count is
  // left out instead of being listed with half its values.
  for (qv::net::Payload c : p.Rows(kMaxChannels)) {
    const int channel = c.Int("channel");
    const int users = c.Int("userCount");
    if (c) list.push_back(Json{{"channel", channel}, {"userCount", users}});
  }
  // A map always runs on a channel, the player's own: a list without one is no answer to show.
  if (list.empty()) p.Fault("data", "channel entry");
  // Also catches the fault just set for an empty list, so no channel window opens without entries.
  if (!p) return;
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return;
  // A second answer opens a second window, as the one press asked only once.
  if (qv::Object* window = qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Channel"), canvas)) {
    // Sent to the object just opened, not to a name, so the list reaches this window even when an
    // older one is still there.
    window->SendMessage("AZ_SetChannelList", qv::ShareJson(list));
    window->SetName("Wnd_Channel");
  }
}

void OnCreateGuild(ClientSocket&, qv::net::Payload p) {
  // "NotEnoughGold" opens the confirmation box with text 72026; the other three refusals appear as
  // plain notices.
  static constexpr Reason kReasons[] = {{"NotEnoughGold", kTextNoGold, true},
                                        {"AlreadyHasGuild", kTextAlreadyHasGuild},
                                        {"DBError", kTextDbError},
                                        {"AlreadyExist", kTextAlreadyExist}};
  if (Refused(p, kReasons)) return;
  const std::optional<MyGuildinfo> guild = ReadGuild(p);
  const std::int64_t gold = p.Int64("gold");
  const std::int64_t bindGold = p.Int64("bindgold");
  // ReadGuild tested p before the two amounts were read, so p is tested again here. Past this line
  // the guild record and both amounts are readable, and PlayerInfo takes them together.
  if (!guild || !p) return;
  Notice(kTextGuildCreated);
  ShowInGameScreen();
  DestroyInCanvas("Wnd_Guild_Create");
  PlayerInfo::GuildInfo = *guild;
  PlayerInfo::Gold = gold;
  PlayerInfo::BindGold = bindGold;
  // Comes after Gold and BindGold are stored, so that GoldAmount is read with the new values in
  // place. The level and experience sent are the current ones, and isLevelup is false because
  // founding a guild raises no level.
  if (qv::Object* frame = qv::screen::InGame("PlayerInfo")) {
    Json args = Json::object();
    args["Level"] = PlayerInfo::Level;
    args["Exp"] = PlayerInfo::Exp;
    args["Gold"] = PlayerInfo::GoldAmount();
    args["isLevelup"] = false;
    frame->SendMessage("AZ_RevNet_PlayerInfo", qv::ShareJson(args));
  }
  qv::screen::CallInGame("Wnd_MyGoods", "AZ_SetGoodsInfo");
}

void OnGuildList(ClientSocket&, qv::net::Payload p) {
  // The null word matches any reason, so every refusal of the list shows the same text.
  static constexpr Reason kReasons[] = {{nullptr, kTextDbError}};
  if (Refused(p, kReasons)) return;
  Json list = Json::array();
  // Entries are passed to the join window as they came; their fields are not checked here.
  for (qv::net::Payload g : p.Array("list", kMaxGuilds)) list.push_back(g.json());
  if (!p) return;
  if (qv::Object* window = qv::screen::InGame("Wnd_Guild_Join"))
    window->SendMessage("AZ_SetGuildList", qv::ShareJson(list));
}

void OnJoinGuild(ClientSocket&, qv::net::Payload p) {
  Debug("joinguild ", p.json());
  static constexpr Reason kReasons[] = {
      {"NotExist", kTextNotExist}, {"AlreadyHasGuild", kTextAlreadyHasGuild}, {"DBError", kTextDbError}};
  if (Refused(p, kReasons)) return;
  const std::optional<MyGuildinfo> guild = ReadGuild(p);
  // No further test of p is needed: ReadGuild gives nullopt when p has failed, and nothing more is
  // read after it.
  if (!guild) return;
  Notice(kTextGuildJoined);
  ShowInGameScreen();
  DestroyInCanvas("Wnd_Guild_Join");
  PlayerInfo::GuildInfo = *guild;
}

void OnGuildInfo(ClientSocket&, qv::net::Payload p) {
  Debug("guildinfo ", p.json());
  if (Refused(p, kGuildReasons)) return;
  qv::net::Payload info = p.Object("info");
  // Filled from the first member whose id is the player's own. When there is none it stays empty,
  // and the stored rank is kept.
  std::optional<std::string> myRank;
  for (qv::net::Payload m : info.Array("members", kMaxMembers)) {
    if (m.OptString("id") == PlayerInfo::CharId && !myRank) myRank = m.OptString("rank");
  }
  if (!p) return;
  // The lobby reads the rank from before this answer while it fills.
  if (qv::Object* lobby = qv::screen::InGame("Wnd_Guild_Lobby"))
    lobby->SendMessage("AZ_SetGuildInfo", qv::ShareJson(info.json()));
  if (myRank && PlayerInfo::GuildInfo) PlayerInfo::GuildInfo->rank = *myRank;
}

void OnLeaveGuild(ClientSocket&, qv::net::Payload p) {
  Debug("leaveguild ", p.json());
  if (Refused(p, kGuildReasons)) return;
  Notice(kTextGuildLeft);
  ShowInGameScreen();
  DestroyInCanvas("Wnd_Guild_Lobby");
  // From here on, handlers that look for a guild record, such as OnGuildEdit, find none and ask
  // for nothing.
  PlayerInfo::GuildInfo.reset();
}

void OnGuildEdit(ClientSocket& socket, qv::net::Payload p) {
  Debug("guildedit ", p.json());
  // Read before Refused, because the refusal branch needs the command to recognise a master
  // change.
  const std::string command = p.OptString("command");
  static constexpr Reason kReasons[] = {{"NotExist", kTextNotExist}, {"DBError", kTextDbError}};
  if (Refused(p, kReasons)) {
    // A refused master change: the lobby already lowered the own rank, so the guild is asked again.
    if (p && command == "masterchange" && PlayerInfo::GuildInfo)
      socket.ReqGuildInfo(PlayerInfo::GuildInfo->Id);
    return;
  }
  // An accepted change of rank or master shares one notice. An expulsion shows none and asks for
  // the guild again, so that the lobby gets the new member list through OnGuildInfo.
  if (command == "introduce") {
    Notice(kTextIntroduced);
  } else if (command == "rankchange" || command == "masterchange") {
    Notice(kTextRankChanged);
  } else if (command == "expelmember") {
    // Without a guild record there is no guild to ask for.
    if (PlayerInfo::GuildInfo) socket.ReqGuildInfo(PlayerInfo::GuildInfo->Id);
  }
}

void OnCharInfo(ClientSocket&, const Json&) {}

}  // namespace social_handlers
