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
#include <nlohmann/json_fwd.hpp>

#include <string>

#include "standin/part.h"

namespace standin {

class World;
class Session;
struct ZoneState;
struct ZonePlayer;
struct OtherPlayers;
struct ItemWorld;
struct SocialWorld;
struct PlayedCharacter;
using Json = nlohmann::ordered_json;

inline constexpr const char* kGreeting = "Welcome to the village! Press Chat to talk to everyone here.";
inline constexpr const char* kServerNotice = "The demo server is up. Mind your manners in chat.";
inline constexpr const char* kWelcomeText = "Welcome! A little gold to start with.";
inline constexpr int kWelcomeGold = 100000;
inline constexpr int kWelcomeDays = 7;
inline constexpr int kWelcomePotion = 300110010;
inline constexpr int kWelcomePotions = 5;
inline constexpr const char* kDawnguard = "Dawnguard";
inline constexpr const char* kLakewatch = "Lakewatch";

Part<SocialWorld> MakeSocialAnswers(World& world, ZoneState& zone, OtherPlayers& others, ItemWorld& items);

// What the character a link plays carries of its guild and its mail's gold into its zone entry (a
// zone entry source).
Json SocialAtEntry(SocialWorld& social, Session& session, const PlayedCharacter& character);
// A player entered its zone: its purse takes the gold kept from its mail, Rowan greets an arrival in
// his map, and an account's first entry of the run hears the notice.
void SocialEntered(SocialWorld& social, Session& session, const ZonePlayer& me);

}  // namespace standin
