/*
 * Turns server messages into zone state: a handler reads its fields, copies them to the PlayerInfo
 * and Global statics and then tells the character manager or screen objects. Handlers that need
 * required fields test the payload after reading them and before storing anything, so a malformed
 * message leaves the old state whole. Work that spans frames is started as a sequence on the
 * socket. Two replaceable hooks, regenRefused and progressShown, let the screen code take part
 * without being included here. Register must run before the messages can be dispatched.
 */
#include "world/zone_handlers.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "character/canvas_calls.h"
#include "character/character_manager.h"
#include "character/character_object.h"
#include "character/zone_hooks.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/sequence.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "net/message_catalog.h"
#include "net/payload.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/in_game.h"
#include "screen/wnd_popup_confirm.h"
#include "screen/wnd_popup_type01.h"
#include "world/canvas_in_game.h"
#include "world/zone_entry.h"

namespace zone_handlers {
namespace {

using Json = nlohmann::ordered_json;
using qv::net::Payload;
using qv::platform::Platform;

void RefreshPlayerFrame() {
  qv::screen::CallInGame("PlayerInfo", "AZ_SetPlayerInfo");
}

// A refusal's box by reason: the charge box or the general message box; nothing outside a zone.
void ChargeBox(int textId) {
  if (qv::Object* canvas = qv::screen::InGame()) Wnd_Popup_Confirm::Open(Texts::Get(textId), canvas);
}
void MessageBox(int titleId, int textId) {
  if (qv::Object* canvas = qv::screen::InGame())
    Wnd_Popup_Type01::Open(0, Texts::Get(titleId), Texts::Get(textId), 0, {}, {}, canvas);
}

// A start from the character selection refused before any zone: the general box says why (the
// server's reason as it stands when no text of its own has it) and the screen takes presses again.
void RefusedStart(const std::string& reason) {
  // Does nothing unless the character selection is on display, so a late refusal cannot open a box
  // over another screen. The fade is hidden before the box opens, and AZ_OnStartRefused goes out
  // last.
  qv::Object* canvas = qv::Object::Find("Canvas_Login");
  qv::Object* screen = canvas ? canvas->FindChild("Intro_SelectCharacter") : nullptr;
  if (!screen || !screen->activeInHierarchy()) return;
  if (qv::Object* fade = canvas->FindChild("FX_FadeEffect")) fade->SetActive(false);
  const std::string text = reason == "CountFull" ? Texts::Get(72106) : reason;
  Wnd_Popup_Type01::Open(0, Texts::Get(72105), text, 0, {}, {}, canvas);
  qv::Send(screen, "AZ_OnStartRefused");
}

void OnSave(ClientSocket& socket, Payload p) {
  if (!p.Bool("result")) {
    const std::string reason = p.OptString("message");
    // InGame tells the two callers of this request apart: without an in-game canvas the refusal
    // belongs to the character selection. Inside a zone only the two reasons below open a box;
    // others are ignored.
    if (!qv::screen::InGame()) {
      RefusedStart(reason);
    } else if (reason == "NotEnoughGem") {
      ChargeBox(72023);
    } else if (reason == "CountFull") {
      MessageBox(72105, 72106);
    }
    return;
  }
  const int nextZone = p.Int("nextzone");
  const int requested = p.OptInt("channelId");
  if (!p) return;
  std::vector<ChannelEntry> entries;
  Payload list = p.Array("channelData", kMaxChannels);
  int index = 0;
  for (Payload c : list) {
    ChannelEntry entry;
    entry.userCount = c.OptInt("userCount");
    entry.channel = c.OptInt("channel");
    entry.address = c.OptString("address");
    // Read as a double so the range is tested before the cast to int, where an unrepresentable
    // value would be undefined. The negated form also rejects NaN, for which both comparisons are
    // false. Port 70000 is skipped, 65535 is kept.
    const double port = c.OptDouble("port");
    if (entry.address.empty() || !(port >= 1 && port <= 65535)) {
      qv::Log::Warning("save: channel entry " + std::to_string(index) +
                       " has no address or no port in 1..65535; skipped");
    } else {
      entry.port = static_cast<int>(port);
      entries.push_back(std::move(entry));
    }
    // Counts skipped entries too, so the warning gives the position in the server's list and not
    // in entries.
    ++index;
  }
  // The map, address, port and channel are stored before the scene change because they are what
  // carries over: System_TempScene picks the next scene from MapID. The current connection is
  // closed before leaving.
  PlayerInfo::MapID = nextZone;
  const ChannelChoice choice = ChooseChannel(entries, requested);
  Global::address = choice.address;
  Global::port = choice.port;
  PlayerInfo::ChannelID = choice.channel;
  socket.CloseSocket();
  if (qv::World* world = qv::World::Current()) world->LoadScene(ZoneEntry::kLoadingScene);
}

void OnInitChar(ClientSocket& socket, Payload p) {
  const bool result = p.Bool("result");
  const std::optional<Payload> character = p.OptObject("character");
  // Has must be tested first, since at throws on a missing key. The type test keeps a numeric
  // keyId from passing as present.
  const bool hasKey = p.Has("keyId") && p.json().at("keyId").is_string();
  if (!result || !character || !hasKey) {
    // A plain refusal quits silently; the warning is kept for a reply that claims success but
    // lacks its data.
    if (result)
      qv::Log::Warning("initchar: the reply has no object \"character\" or no text \"keyId\"; refused");
    boxes::QuitApplication();
    return;
  }
  Payload c = *character;
  const int zone = c.OptInt("zone");
  Platform::Analytics().LogEvent("StartGame");
  Platform::Analytics().LogEvent("Zone", qv::platform::EventParam{"ZoneId", std::to_string(zone)});
  // The sequence receives the whole reply, not just the character object, so keyId and the other
  // top-level fields reach the manager.
  if (Character_Manager* manager = Character_Manager::Find())
    socket.StartSequence(manager->AZ_OnInitChar(qv::ShareJson(p.json())), "AZ_OnInitChar");
}

// The init pushes are only of use while the zone holds the character manager; dropped otherwise.
template <qv::Sequence<> (Character_Manager::*Loader)(qv::JsonPtr)>
void OnInitPush(ClientSocket& socket, const Json& e) {
  // The loader is a template argument, so each instantiation is an ordinary function whose address
  // Register can hand to the catalog.
  if (Character_Manager* manager = Character_Manager::Find())
    socket.StartSequence((manager->*Loader)(qv::ShareJson(e)));
}

void OnInitAchivements(ClientSocket&, const Json& e) {
  if (Character_Manager* manager = Character_Manager::Find()) manager->AZ_OnInitAchievement(e);
}

void OnPortal(ClientSocket& socket, Payload p) {
  if (!p.Bool("result")) {
    const std::string reason = p.OptString("message");
    if (reason == "NotEnoughGold") {
      ChargeBox(72026);
    } else if (reason == "ItemNotFound") {
      MessageBox(72107, 72108);
    }
    return;
  }
  const std::int64_t gold = p.Int64("gold");
  const std::int64_t bindGold = p.Int64("bindgold");
  const int portalId = p.Int("portalId");
  if (!p) return;
  // Both balances are stored before the dialog is told to use the portal, so the move starts with
  // the price already taken from PlayerInfo.
  PlayerInfo::Gold = gold;
  PlayerInfo::BindGold = bindGold;
  (void)socket;
  if (qv::Object* dialog = qv::screen::InGame("DialogBox"))
    dialog->SendMessage("AZ_UsePortal", portalId, {.requireReceiver = true});
}

void OnRegen(ClientSocket&, Payload p) {
  if (!p.Bool("result")) {
    // The box that asked has gone; without it a dead player would have no way back.
    if (const auto& refused = regenRefused()) refused();
    return;
  }
  const int gem = p.Int("characterGem");
  const int bindGem = p.Int("characterBindGem");
  Payload pos = p.Object("position");
  const qv::Vec3 position{pos.Float("x"), pos.Float("y"), pos.Float("z")};
  const int hp = p.Int("hp");
  if (!p) return;
  // Stored before the frame is refreshed and AZ_CharRegen is called, so both run with the new
  // position and health in PlayerInfo.
  PlayerInfo::Gem = gem;
  PlayerInfo::BindGem = bindGem;
  PlayerInfo::Position = position;
  PlayerInfo::CurHP = hp;
  RefreshPlayerFrame();
  if (Character_Object* me = Character_Manager::LocalCharacter()) me->AZ_CharRegen();
  // A quest failure that is still pending is handled only now, after the revival; it needs the
  // Canvas_InGame component and is otherwise left as it is.
  if (!Global::QuestFaildEvent.empty()) {
    if (qv::Object* canvas = qv::screen::InGame()) {
      if (auto* c = canvas->GetComponent<Canvas_InGame>()) c->AZ_QuestFaildEvent();
    }
  }
}

void OnAlliance(ClientSocket&, Payload p) {
  const int alliance = p.Int("alliance");
  if (!p) return;
  PlayerInfo::Alliance = alliance;
  // Sent after Alliance is stored, so a quest check that reads PlayerInfo sees the new choice.
  ZoneHooks::QuestProgressCheck("SelectAlliance", 0, 0, 1);
  RefreshPlayerFrame();
}

void OnExpInfo(ClientSocket&, Payload p) {
  const int level = p.Int("level");
  const int exp = p.Int("exp");
  const std::int64_t gold = p.Int64("gold");
  const std::int64_t bindGold = p.Int64("bindgold");
  const int trinium = p.Int("trinium");
  const int bindTrinium = p.Int("bindtrinium");
  const int gem = p.Int("gem");
  const int bindGem = p.Int("bindgem");
  const int support = p.Int("supportPoint");
  const bool levelUp = p.OptBool("levelup");
  if (!p) return;
  // The old totals must be taken before they are overwritten, because the message carries totals
  // while GetExp and GetGold accumulate differences. Going from 1000 to 1200 experience adds 200
  // to GetExp. Bound gold is not counted in GetGold.
  const int prevExp = PlayerInfo::Exp;
  const std::int64_t prevGold = PlayerInfo::Gold;
  PlayerInfo::Exp = exp;
  PlayerInfo::Gold = gold;
  PlayerInfo::BindGold = bindGold;
  PlayerInfo::Trinium = trinium;
  PlayerInfo::BindTrinium = bindTrinium;
  PlayerInfo::Gem = gem;
  PlayerInfo::BindGem = bindGem;
  PlayerInfo::SupportPoint = support;
  Platform::Analytics().LogLevelUp(level);
  Global::GetExp += exp - prevExp;
  Global::GetGold += gold - prevGold;
  bool shown = false;
  // The hook and the message by name are alternatives: once a hook is set, its false result does
  // not lead to the second branch. It leads to the level being stored below instead, if this push
  // is a level-up.
  if (const ProgressShown& show = progressShown()) {
    shown = show(level, exp, PlayerInfo::GoldAmount(), levelUp);
  } else if (qv::Object* frame = qv::screen::InGame("PlayerInfo")) {
    Json args = Json::object();
    args["Level"] = level;
    args["Exp"] = exp;
    args["Gold"] = PlayerInfo::GoldAmount();
    args["isLevelup"] = levelUp;
    shown = frame->SendMessage("AZ_RevNet_PlayerInfo", qv::ShareJson(args));
  }
  // Without a frame to play it the level is not lost.
  if (!shown && levelUp) PlayerInfo::Level = level;
  canvas_calls::RefreshGoodsAndSupport();
}

void OnImmortal(ClientSocket&, const Json& e) {
  if (Character_Manager* manager = Character_Manager::Find())
    manager->object()->SendMessage("AZ_OnImmortal", qv::ShareJson(e));
}

}  // namespace

// The choice is overwritten at each entry before the stop test, which is how the last entry
// becomes the fallback. With requested 0 and channels holding 50, 12 and 3 users, the first fails
// 50 < 50 and the second is taken. With requested 7 and only channels 1 and 2 listed, the walk
// ends on channel 2. A requested channel is taken however full it is.
ChannelChoice ChooseChannel(const std::vector<ChannelEntry>& entries, int requested) {
  ChannelChoice choice;
  for (const ChannelEntry& entry : entries) {
    choice = {entry.address, entry.port, entry.channel};
    if (requested <= 0 ? entry.userCount < kChannelUserLimit : entry.channel == requested) break;
  }
  return choice;
}

// Returns a reference so the same call serves to install the hook and to run it. The local static
// is built on first use, so installation does not depend on the initialization order of other
// sources; progressShown works the same way.
std::function<void()>& regenRefused() {
  static std::function<void()> hook;
  return hook;
}

ProgressShown& progressShown() {
  static ProgressShown hook;
  return hook;
}

void Register() {
  // The strings are the message names a handler is looked up by. Handlers take either a Payload,
  // for checked field reads, or the raw JSON when the message is passed on whole.
  MessageCatalog::Register("save", &OnSave);
  MessageCatalog::Register("initchar", &OnInitChar);
  MessageCatalog::Register("initskills", &OnInitPush<&Character_Manager::AZ_OnInitSkills>);
  MessageCatalog::Register("initinventory", &OnInitPush<&Character_Manager::AZ_OnInitInventory>);
  MessageCatalog::Register("initquest", &OnInitPush<&Character_Manager::AZ_OnInitQuest>);
  MessageCatalog::Register("initachievement", &OnInitAchivements);
  MessageCatalog::Register("portal", &OnPortal);
  MessageCatalog::Register("regen", &OnRegen);
  MessageCatalog::Register("alliance", &OnAlliance);
  MessageCatalog::Register("expinfo", &OnExpInfo);
  MessageCatalog::Register("immortal", &OnImmortal);
}

}  // namespace zone_handlers
