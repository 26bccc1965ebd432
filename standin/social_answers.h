#pragma once
// The demo world's social answers:
// - "chat": the line goes back to its sender and, by type, to the players of its map and channel
//   (Area), to everyone in a zone (World), to its guild (Guild), to the players of its alliance in
//   its map (Alliance); Party and Whisper lines reach the sender only (the demo world keeps no
//   parties). The push is {sender (the character's name), type, alliance, message}, the message as
//   sent.
// - The bot Rowan greets every arrival in its map with an Area line; one "notice" follows an
//   account's first zone entry of the run.
// - "channelinfo" {zoneId}: every channel server with the players of that map on it, the least
//   crowded first.
// - A mailbox per character, kept with the account: a new one holds the welcome mail (kWelcomeGold
//   gold, kWelcomeDays days) and kWelcomePotions potions (no text). "mails" lists it; "receivemail"
//   {ids} takes those mails and answers {result, items}, then "expinfo" for gold and "itemadd" per
//   item.
// - Guilds, kept in the world's shared state: kDawnguard (master Rowan) and kLakewatch at first.
//   "createguild" (a name of 2 to 8 UTF-16 units without blanks, unique, 100,000 gold; refused
//   "AlreadyExist", "AlreadyHasGuild", "NotEnoughGold"), "guildlist" {filter}, "joinguild" {id} (as
//   "newbie"), "guildinfo" {id} (members with "conn" and "time"), "leaveguild" (a master with
//   members: "DBError"), "guildedit" {command, param1, param2} (a submaster may not touch a master
//   or submaster), "charinfo" (answers {}). "initchar" carries the character's "GuildInfo".
// Installed on a server with the demo world. Thread-safe.
#include <memory>
#include <string>

namespace standin {

class Server;
struct ZoneState;
struct OtherPlayers;
struct ItemWorld;
struct SocialWorld;

inline constexpr const char* kGreeting = "Welcome to the village! Press Chat to talk to everyone here.";
inline constexpr const char* kServerNotice = "The demo server is up. Mind your manners in chat.";
inline constexpr const char* kWelcomeText = "Welcome! A little gold to start with.";
inline constexpr int kWelcomeGold = 100000;
inline constexpr int kWelcomeDays = 7;
inline constexpr int kWelcomePotion = 300110010;
inline constexpr int kWelcomePotions = 5;
inline constexpr const char* kDawnguard = "Dawnguard";
inline constexpr const char* kLakewatch = "Lakewatch";

std::shared_ptr<SocialWorld> InstallSocialAnswers(Server& server, std::shared_ptr<ZoneState> zone,
                                                  std::shared_ptr<OtherPlayers> others,
                                                  std::shared_ptr<ItemWorld> items);

}  // namespace standin
