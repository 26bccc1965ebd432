/*
 * Holds the fixed table of protocol keys and routes each incoming message to the code registered
 * for its key. Questions about what a key is are answered from the constexpr table, while what
 * changes at run time (handler, listeners, counters) lives in one map of slots, built from that
 * table on first use. Registering swaps a new shared object into a slot, and a dispatch takes its
 * own references to handler and listeners before it calls either, so a callback may change the
 * slot it is running from. No lock guards the map, so every call has to come from the same thread.
 */
#include "net/message_catalog.h"

#include <vector>

#include <array>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "engine/log.h"
#include "net/client_socket.h"
#include "net/payload.h"

namespace {

using D = MessageDirection;

// clang-format off
constexpr std::array<MessageKeyInfo, MessageCatalog::kKeyCount> kKeys{{
    // Link and sign-in.
    {"alive", D::Heartbeat, "", "OnAlive", "net"},
    {"shutdown", D::Push, "", "OnShutdown", "net"},
    {"checkversion", D::RequestReply, "ReqCheckVersion", "OnCheckVersion", "launch"},
    {"login", D::RequestReply, "ReqLogin", "OnLogin", "launch"},
    {"accountmove", D::RequestReply, "ReqAccountMove", "OnAccountMove", "launch"},
    {"charlist", D::RequestReply, "ReqCharList", "OnCharList", "launch"},
    {"createchar", D::RequestReply, "ReqCreateChar", "OnCreateChar", "launch"},
    {"deletechar", D::RequestReply, "ReqDeleteChar", "OnDeleteChar", "launch"},
    {"explandcharslot", D::RequestReply, "ReqExpandCharSlot", "OnExpandCharSlot", "launch", false},
    // Zone move and character state.
    {"save", D::RequestReply, "ReqSave", "OnSave", "world"},
    {"initchar", D::RequestReply, "ReqInitChar", "OnInitChar", "world"},
    {"initskills", D::Push, "", "OnInitSkills", "world"},
    {"initinventory", D::Push, "", "OninitInventory", "world"},
    {"initquest", D::Push, "", "OnInitQuest", "world"},
    {"initachievement", D::Push, "", "OnInitAchivements", "world"},
    {"portal", D::RequestReply, "ReqPortal", "OnPortal", "world"},
    {"regen", D::RequestReply, "ReqRegen", "OnRegen", "world"},
    {"alliance", D::RequestReply, "ReqAlliance", "OnAlliance", "world"},
    {"expinfo", D::Push, "", "OnExpInfo", "world"},
    {"immortal", D::RequestReply, "ReqImmortal", "OnImmortal", "world"},
    // World synchronisation.
    {"appear", D::Push, "", "OnAppear", "character"},
    {"disappear", D::Push, "", "OnDisappear", "character"},
    {"othercharinfo", D::RequestReply, "ReqOtherCharInfo", "OnOtherCharInfo", "character"},
    {"action", D::BothWays, "ReqAction", "OnAction", "character"},
    {"skill", D::BothWays, "ReqSkill", "OnSkill", "character"},
    {"status", D::Push, "", "OnStatus", "character"},
    {"inventory", D::Push, "", "OnInventory", "character"},
    {"characterdie", D::Push, "", "OnCharacterDie", "character"},
    {"npcappear", D::Push, "", "OnNpcAppear", "character"},
    {"npcdisappear", D::Push, "", "OnNpcDisappear", "character"},
    {"actioncontrol", D::BothWays, "ReqActionControl", "OnActionControl", "character"},
    {"npcstate", D::Push, "", "OnNpcState", "character"},
    {"otherchar", D::SendOnly, "ReqOtherChar", "", ""},
    {"npcinfo", D::SendOnly, "ReqNpcInfo", "", ""},
    {"controlnpc", D::SendOnly, "ReqControlNpc", "", ""},
    {"npchit", D::SendOnly, "ReqNpcHit", "", ""},
    {"summonnpc", D::SendOnly, "ReqSummonNpc", "", "", false},
    // Quests, mail and stats.
    {"questprogress", D::RequestReply, "ReqQuestProgress", "OnQuestProgress", "world"},
    {"questrelease", D::RequestReply, "ReqQuestRelease", "OnQuestRelease", "world"},
    {"findnpc", D::RequestReply, "ReqFindNpc", "OnFindNpc", "world"},
    {"mails", D::RequestReply, "ReqMails", "OnMails", "growth_social"},
    {"receivemail", D::RequestReply, "ReqReceiveMail", "OnReceiveMail", "growth_social"},
    {"setstatus", D::RequestReply, "ReqSetStatus", "OnSetStatus", "growth_social"},
    {"resetstatus", D::RequestReply, "ReqResetStatus", "OnResetStatus", "growth_social"},
    // Inventory synchronisation.
    {"itemadd", D::Push, "", "OnItemAdd", "items"},
    {"itemremove", D::RequestReply, "ReqItemRemove", "OnItemRemove", "items", false},
    {"itemupdate", D::RequestReply, "ReqItemUpdate", "OnItemUpdate", "items", false},
    {"itemmove", D::RequestReply, "ReqItemMove", "OnItemMove", "items"},
    {"itemlock", D::SendOnly, "ReqItemLock", "", ""},
    {"petinfo", D::Push, "", "OnPetInfo", "items"},
    {"triniumadd", D::Push, "", "OnTriniumAdd", "items"},
    {"triniumremove", D::Push, "", "OnTriniumRemove", "items"},
    {"triniumupdate", D::Push, "", "OnTriniumUpdate", "items"},
    {"costumeadd", D::Push, "", "OnCostumeAdd", "items"},
    {"costumeremove", D::Push, "", "OnCostumeRemove", "items"},
    {"intensionsolution", D::Push, "", "OnIntensionSolution", "items"},
    {"energypack", D::RequestReply, "ReqEnergyPack", "OnEnergyPack", "items"},
    {"collect", D::RequestReply, "ReqCollect", "OnCollect", "items"},
    // Item operations, shops, skills.
    {"itemupgrade", D::RequestReply, "ReqItemUpgrade", "OnItemUpgrade", "items"},
    {"itemintension", D::RequestReply, "ReqItemIntension", "OnItemIntension", "items"},
    {"itemsplit", D::RequestReply, "ReqItemSplit", "OnItemSplit", "items"},
    {"itemfusion", D::RequestReply, "ReqItemFusion", "OnItemFusion", "items"},
    {"itempromotion", D::RequestReply, "ReqItemPromotion", "OnItemPromotion", "items"},
    {"itemchangeoption", D::RequestReply, "ReqItemChangeOption", "OnItemChangeOption", "items"},
    {"itemuse", D::RequestReply, "ReqItemUse", "OnItemUse", "items"},
    {"inventoryexpand", D::RequestReply, "ReqInventoryExpand", "OnInventoryExpand", "items"},
    {"combine", D::RequestReply, "ReqCombine", "OnCombine", "items"},
    {"receivecombine", D::RequestReply, "ReqReceiveCombine", "OnReceiveCombine", "items"},
    {"instantcombine", D::RequestReply, "ReqInstantCombine", "OnInstantCombine", "items"},
    {"refinetrinium", D::RequestReply, "ReqRefineTrinium", "OnRefineTrinium", "items"},
    {"promotetrinium", D::RequestReply, "ReqPromoteTrinium", "OnPromoteTrinium", "items"},
    {"itembuy", D::RequestReply, "ReqItemBuy", "OnItemBuy", "items"},
    {"itemsell", D::RequestReply, "ReqItemSell", "OnItemSell", "items"},
    {"massitemsell", D::RequestReply, "ReqMassItemSell", "OnMassItemSell", "items"},
    {"invenshop", D::RequestReply, "ReqInvenShop", "OnInvenShop", "items"},
    {"gacha", D::RequestReply, "ReqGacha", "OnGacha", "items", false},
    {"transform", D::RequestReply, "ReqTransform", "OnTransform", "character"},
    {"ride", D::RequestReply, "ReqRide", "OnRide", "character"},
    {"saveskill", D::RequestReply, "ReqSaveSkill", "OnSaveSkill", "character"},
    {"openskillslot", D::RequestReply, "ReqOpenSkillSlot", "OnOpenSkillSlot", "character"},
    {"saveskillstat", D::RequestReply, "ReqSaveSkillStat", "OnSaveSkillStat", "character"},
    {"resetskillstat", D::RequestReply, "ReqResetSkillStat", "OnResetSkillStat", "character"},
    {"buyskillpoints", D::SendOnly, "ReqBuySkillPoint", "", ""},
    {"buyskillpoint", D::Push, "", "OnBuySkillPoint", "character"},
    // Party, versus and rankings.
    {"reqjoinparty", D::Relayed, "ReqJoinParty", "OnReqJoinParty", "growth_social"},
    {"respjoinparty", D::Answer, "RespJoinParty", "OnRespJoinParty", "growth_social"},
    {"exitparty", D::RequestReply, "ReqExitParty", "OnExitParty", "growth_social"},
    {"updateparty", D::Push, "", "OnUpdateParty", "growth_social"},
    {"joinPartyDungeon", D::RequestReply, "ReqJoinPartyDungeon", "OnJoinPartyDungeon", "growth_social"},
    {"partydungeonstate", D::Push, "", "PartyDungeonState", "growth_social"},
    {"removepartymember", D::SendOnly, "ReqRemovePartyMember", "", ""},
    {"cancelpartydungeon", D::SendOnly, "ReqCancelPartyDungeon", "", ""},
    {"reqversus", D::Relayed, "ReqVersus", "OnReqVersus", "modes"},
    {"respversus", D::Answer, "RespVersus", "OnRespVersus", "modes"},
    {"versusready", D::RequestReply, "ReqVersusReady", "OnVersusReady", "modes"},
    {"versusresult", D::Push, "", "OnVersusResult", "modes"},
    {"battleinfo", D::RequestReply, "ReqBattleInfo", "OnBattleInfo", "modes"},
    {"battleresult", D::RequestReply, "ReqBattleResult", "OnBattleResult", "modes"},
    {"battlepoint", D::Push, "", "OnBattlePoint", "modes"},
    {"dualranks", D::RequestReply, "ReqDualRanks", "OnDualRanks", "modes"},
    {"meleeranks", D::RequestReply, "ReqMeleeRanks", "OnMeleeRanks", "modes"},
    {"rankreward", D::RequestReply, "ReqRewardRank", "OnRankReward", "modes"},
    // Events, achievements, chat, guilds and others.
    {"twuserstate", D::Push, "", "OnTWUserState", "modes"},
    {"twstate", D::RequestReply, "ReqTWStat", "OnTWState", "modes"},
    {"triniumcharge", D::Push, "", "OnTriniumCharge", "modes"},
    {"triniumraidstate", D::Push, "", "OnTriniumRaidState", "modes"},
    {"exploreresult", D::RequestReply, "ReqExploreResult", "OnExploreResult", "modes"},
    {"enterphase", D::RequestReply, "ReqEnterPhase", "OnEnterPhase", "modes"},
    {"conquest", D::Push, "", "OnConquest", "modes"},
    {"openflag", D::Push, "", "OnOpenFlag", "modes"},
    {"conquestinfo", D::Push, "", "OnConquestInfo", "modes"},
    {"eventBuff", D::Push, "", "OnEventBuff", "modes"},
    {"supportcharge", D::RequestReply, "ReqSupportCharge", "OnSupportCharge", "modes"},
    {"attend", D::RequestReply, "ReqAttend", "OnAttend", "modes"},
    {"levelupbox", D::RequestReply, "ReqLevelUpBox", "OnLevelUpBox", "modes"},
    {"adreward", D::RequestReply, "ReqAdReward", "OnAdReward", "modes", false},
    {"achievementprogress", D::Push, "", "OnAchievementProgress", "modes"},
    {"achievementreward", D::RequestReply, "ReqAchievementReward", "OnAchievementReward", "modes"},
    {"chat", D::BothWays, "ReqChat", "OnChat", "growth_social"},
    {"notice", D::Push, "", "OnNotice", "growth_social"},
    {"channelinfo", D::RequestReply, "ReqChannelInfo", "OnChannelInfo", "growth_social"},
    {"coupon", D::RequestReply, "ReqCoupon", "OnCoupon", "items"},
    {"storeiap", D::RequestReply, "ReqStoreIAP", "OnStoreIAP", "items"},
    {"createguild", D::RequestReply, "ReqCreateGuild", "OnCreateGuild", "growth_social"},
    {"guildlist", D::RequestReply, "ReqGuildList", "OnGuildList", "growth_social"},
    {"joinguild", D::RequestReply, "ReqJoinGuild", "OnJoinGuild", "growth_social"},
    {"guildinfo", D::RequestReply, "ReqGuildInfo", "OnGuildInfo", "growth_social"},
    {"leaveguild", D::RequestReply, "ReqLeaveGuild", "OnLeaveGuild", "growth_social"},
    {"guildedit", D::RequestReply, "ReqGuildEdit", "OnGuildEdit", "growth_social"},
    {"charinfo", D::RequestReply, "ReqCharInfo", "OnCharInfo", "growth_social"},
}};
// clang-format on

constexpr std::size_t CountIf(bool (*pred)(const MessageKeyInfo&)) {
  // Constexpr, so the assertions below compare the table with the constants of the header while
  // compiling; a row added or removed without updating them stops the build.
  std::size_t n = 0;
  for (const auto& k : kKeys) n += pred(k) ? 1 : 0;
  return n;
}
// This count is also the number of slots that FreshSlots creates, as long as no key appears twice
// in the table.
static_assert(CountIf([](const MessageKeyInfo& k) { return !k.handler.empty(); }) ==
              MessageCatalog::kHandlerSlots);
static_assert(CountIf([](const MessageKeyInfo& k) { return !k.builder.empty(); }) ==
              MessageCatalog::kBuilderCount);
// 121 rows with a handler and 9 without make the 130 of kKeyCount. If the array were declared
// longer than its list of rows, the rows left over would have empty names and be counted here, so
// a forgotten row shows up too.
static_assert(CountIf([](const MessageKeyInfo& k) { return k.handler.empty(); }) == 9);

// The handler and the listeners are shared, never changed in place: a dispatch holds the ones it
// started with (a handler that registers another one for its own key runs to its end) without
// copying them for every message.
using SharedHandler = std::shared_ptr<const MessageHandler>;
using SharedListeners = std::shared_ptr<const std::vector<MessageHandler>>;

// Run-time state of one key that has a handler. Slots are created once and then only changed in
// place, never erased, so a reference to one stays valid while handlers run.
struct Slot {
  SharedHandler handler;  // null: not handled yet
  // Points into the static table, so it cannot dangle. It is set when the slot is created and
  // Restore leaves it alone; Dispatch reads it without a null test.
  const MessageKeyInfo* info = nullptr;
  SharedListeners listeners;  // after the handler, in the order added; null: none
  bool reported = false;      // "not handled yet" was logged
  // Counts the handlers put in since the last Restore: 1 at the start for the two built-in keys, 0
  // for the others, plus one for each successful Register. Registering over "alive" therefore
  // gives 2.
  std::size_t fills = 0;
  // Grows with every dispatch, handled or not. Unregister keeps it, Reset clears it.
  std::uint64_t dispatched = 0;
};

// Together with std::equal_to<> this lets the map be searched with a string_view, without building
// a std::string for every message. Stored strings are hashed through the same string_view
// conversion, so both forms of a key give the same hash.
struct StrHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using SlotMap = std::unordered_map<std::string, Slot, StrHash, std::equal_to<>>;

// The link's own handlers; false for every other key.
bool BuiltIn(Slot& slot, std::string_view key) {
  // The lambdas capture nothing: the socket comes in with each call, so a built-in handler is not
  // tied to one connection and survives a reconnect with another socket object.
  if (key == "alive") {
    slot.handler = std::make_shared<const MessageHandler>(
        [](ClientSocket& s, const nlohmann::ordered_json& data) { s.OnAlive(data); });
  } else if (key == "shutdown") {
    slot.handler = std::make_shared<const MessageHandler>(
        [](ClientSocket& s, const nlohmann::ordered_json& data) { s.OnShutdown(data); });
  } else {
    // The slot is left as it was, so the caller must have cleared the old handler beforehand.
    return false;
  }
  return true;
}

// Brings a slot to its starting state, except for info. The handler is cleared before BuiltIn
// runs, because BuiltIn writes it for two keys only; in the other order the built-in handlers
// would be wiped again.
void Restore(SlotMap::value_type& entry) {
  Slot& slot = entry.second;
  slot.handler = nullptr;
  slot.listeners = nullptr;
  slot.reported = false;
  slot.dispatched = 0;
  slot.fills = BuiltIn(slot, entry.first) ? 1 : 0;
}

SlotMap FreshSlots() {
  SlotMap m;
  // Room for 242 entries when 121 are added, so the map does not rehash while it is being filled.
  m.reserve(MessageCatalog::kHandlerSlots * 2);
  for (const auto& k : kKeys) {
    // A key without a handler, such as "itemlock", gets no slot, and that absence is what makes
    // Register refuse it and Dispatch return false. emplace keeps the first entry of a repeated
    // key, so a duplicate row in the table would be dropped without a word.
    if (!k.handler.empty()) m.emplace(std::string(k.key), Slot{{}, &k, {}, false, 0});
  }
  // The slots start with no handler at all; this second pass gives "alive" and "shutdown" theirs
  // and sets their fill count to 1.
  for (auto& entry : m) Restore(entry);
  return m;
}

// Built on the first call instead of at program start, so a registration made from another file's
// static initialiser already finds a complete map.
SlotMap& Slots() {
  static SlotMap slots = FreshSlots();
  return slots;
}

}  // namespace

// The span covers the whole table in its written order, including the keys without a slot, and
// stays valid for the whole run because the table is static.
std::span<const MessageKeyInfo> MessageCatalog::Keys() {
  return kKeys;
}

// A linear scan over 130 rows, exact in case: "joinPartyDungeon" and "eventBuff" are found only
// with their capitals. The pointer leads into static storage and may be kept; it is null for an
// unknown key.
const MessageKeyInfo* MessageCatalog::Find(std::string_view key) {
  for (const auto& k : kKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

// Tells whether a handler could be registered, not whether one is: "charlist" gives true before
// anybody fills it, "npchit" gives false although the table lists it.
bool MessageCatalog::HasHandlerSlot(std::string_view key) {
  return Slots().find(key) != Slots().end();
}

// A refusal changes nothing: the previous handler, the fill count and the listeners stay. A
// success replaces the handler only, so listeners added earlier go on running after the new one.
bool MessageCatalog::Register(std::string_view key, MessageHandler handler) {
  auto it = Slots().find(key);
  if (it == Slots().end()) {
    qv::Log::Warning("net: \"" + std::string(key) + "\" has no handler slot; registration refused");
    return false;
  }
  // Calling an empty std::function throws, so none may enter a slot. Thanks to this check Dispatch
  // needs to test only the shared pointer, not the function inside it.
  if (!handler) {
    qv::Log::Warning("net: empty handler for \"" + std::string(key) + "\" refused");
    return false;
  }
  // A new object takes the place of the old one; the old one is not assigned to. A dispatch still
  // running the previous handler holds its own reference and finishes with it.
  it->second.handler = std::make_shared<const MessageHandler>(std::move(handler));
  // A second registration for the same key is accepted and wins. Only a fill count of 2 shows that
  // it happened.
  ++it->second.fills;
  return true;
}

// Wraps a function that takes a reader into the common handler type. The wrapper keeps the key by
// view, so it binds to the string stored in the map, not to the caller's argument, which may be a
// temporary.
bool MessageCatalog::Register(std::string_view key, PayloadHandler handler) {
  auto it = Slots().find(key);
  // The slot's own key outlives every dispatch; a refused one is never called.
  const std::string_view bound = it != Slots().end() ? std::string_view(it->first) : key;
  // Stays empty for a null function pointer, so the other overload refuses it with its usual
  // warning and the rules for refusal are kept in one place.
  MessageHandler read;
  if (handler)
    read = [bound, handler](ClientSocket& socket, const nlohmann::ordered_json& data) {
      // A fresh reader for every message, so its single warning is available again each time. It
      // refers to the JSON without copying it, so a handler must not keep the reader after the
      // message is gone.
      handler(socket, qv::net::Payload(bound, data));
    };
  // The argument is a MessageHandler, so this picks the overload above and does not call itself.
  return Register(key, std::move(read));
}

// Removes the handler only. Restore clears more than that, so the fields that must survive are
// saved first and put back afterwards; the fill count does go back, to 1 for the two built-in keys
// and 0 for the rest.
void MessageCatalog::Unregister(std::string_view key) {
  auto it = Slots().find(key);
  if (it == Slots().end()) return;
  const bool reported = it->second.reported;
  // A request that waits for its answer compares this counter with an earlier value, so it must
  // not drop when a handler is taken out.
  const std::uint64_t dispatched = it->second.dispatched;
  SharedListeners listeners = std::move(it->second.listeners);
  Restore(*it);
  it->second.reported = reported;
  it->second.dispatched = dispatched;
  it->second.listeners = std::move(listeners);
}

// Adds to a copy of the list and then swaps the copy in. The published list is never modified,
// because a dispatch may be iterating over it at that moment; push_back on it could move the
// elements under the loop.
bool MessageCatalog::Listen(std::string_view key, MessageHandler listener) {
  auto it = Slots().find(key);
  if (it == Slots().end() || !listener) {
    qv::Log::Warning("net: a listener for \"" + std::string(key) + "\" refused (no handler slot or empty)");
    return false;
  }
  // With two listeners already present, the copy holds those two in their order and the new one
  // becomes the third. A listener added twice runs twice, as nothing looks for duplicates.
  auto grown = it->second.listeners ? std::make_shared<std::vector<MessageHandler>>(*it->second.listeners)
                                    : std::make_shared<std::vector<MessageHandler>>();
  grown->push_back(std::move(listener));
  it->second.listeners = std::move(grown);
  return true;
}

// The result 0 does not tell an unknown key from an unfilled slot; HasHandlerSlot does.
std::size_t MessageCatalog::Fills(std::string_view key) {
  auto it = Slots().find(key);
  return it == Slots().end() ? 0 : it->second.fills;
}

// The entries stay in the map and only their contents change, so a handler may call this during
// its own dispatch: that dispatch still ends with the handler and listeners it started with.
void MessageCatalog::Reset() {
  for (auto& entry : Slots()) Restore(entry);
}

std::uint64_t MessageCatalog::Dispatched(std::string_view key) {
  auto it = Slots().find(key);
  return it == Slots().end() ? 0 : it->second.dispatched;
}

// Returns a copy, so a later Register or Unregister does not affect what the caller holds. The
// result must be tested before it is called, since it is empty for an unfilled slot.
MessageHandler MessageCatalog::Handler(std::string_view key) {
  auto it = Slots().find(key);
  return it == Slots().end() || !it->second.handler ? MessageHandler{} : *it->second.handler;
}

// Listeners do not count: a key with listeners but no handler is still unhandled.
bool MessageCatalog::IsHandled(std::string_view key) {
  auto it = Slots().find(key);
  return it != Slots().end() && static_cast<bool>(it->second.handler);
}

// Never below 2, because the built-in handlers of "alive" and "shutdown" come back with every
// Reset and Unregister.
std::size_t MessageCatalog::HandledCount() {
  std::size_t n = 0;
  for (const auto& [key, slot] : Slots()) n += slot.handler ? 1 : 0;
  return n;
}

// Runs the handler first and then the listeners, all on the caller's stack and with the same data.
// Nothing is caught here, so an exception from the handler reaches the caller before any listener
// has run.
bool MessageCatalog::Dispatch(ClientSocket& socket, std::string_view type,
                              const nlohmann::ordered_json& data) {
  auto it = Slots().find(type);
  // Covers unknown keys and catalogued keys without a handler alike. Nothing is logged or counted
  // here; the caller learns of it through the result alone.
  if (it == Slots().end()) return false;
  Slot& slot = it->second;
  // Counted before the handler runs, so code called from it already sees this message in
  // Dispatched.
  ++slot.dispatched;
  // Held, so a handler that registers another one for its own key runs to its end.
  const SharedHandler handler = slot.handler;
  // Taken before the handler runs, too: a listener that the handler adds for its own key first
  // runs at the next message.
  const SharedListeners listeners = slot.listeners;
  if (handler) {
    (*handler)(socket, data);
  } else if (!slot.reported) {
    // Stays set when a handler is registered and later removed, so a key is reported once until
    // Reset, however many messages arrive.
    slot.reported = true;
    // For "charlist" the text names OnCharList and launch/, which is where the registration is to
    // be looked for.
    qv::Log::Warning("net: \"" + it->first + "\" is not handled yet (" + std::string(slot.info->handler) +
                     ", " + std::string(slot.info->folder) + "/); the message is skipped");
  }
  // Outside the branch above, so listeners also run for a key whose handler nobody has registered.
  if (listeners) {
    for (const MessageHandler& listener : *listeners) listener(socket, data);
  }
  // True means that the key has a slot, even when neither a handler nor a listener ran.
  return true;
}
