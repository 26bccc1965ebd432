#include "net/message_catalog.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "engine/log.h"
#include "net/client_socket.h"

namespace {

using D = MessageDirection;

// clang-format off
constexpr std::array<MessageKeyInfo, MessageCatalog::kKeyCount> kKeys{{
    // Link and sign-in.
    {"alive", D::Heartbeat, "", "OnAlive"},
    {"shutdown", D::Push, "", "OnShutdown"},
    {"checkversion", D::RequestReply, "ReqCheckVersion", "OnCheckVersion"},
    {"login", D::RequestReply, "ReqLogin", "OnLogin"},
    {"accountmove", D::RequestReply, "ReqAccountMove", "OnAccountMove"},
    {"charlist", D::RequestReply, "ReqCharList", "OnCharList"},
    {"createchar", D::RequestReply, "ReqCreateChar", "OnCreateChar"},
    {"deletechar", D::RequestReply, "ReqDeleteChar", "OnDeleteChar"},
    {"explandcharslot", D::RequestReply, "ReqExpandCharSlot", "OnExpandCharSlot", false},
    // Zone move and character state.
    {"save", D::RequestReply, "ReqSave", "OnSave"},
    {"initchar", D::RequestReply, "ReqInitChar", "OnInitChar"},
    {"initskills", D::Push, "", "OnInitSkills"},
    {"initinventory", D::Push, "", "OninitInventory"},
    {"initquest", D::Push, "", "OnInitQuest"},
    {"initachievement", D::Push, "", "OnInitAchivements"},
    {"portal", D::RequestReply, "ReqPortal", "OnPortal"},
    {"regen", D::RequestReply, "ReqRegen", "OnRegen"},
    {"alliance", D::RequestReply, "ReqAlliance", "OnAlliance"},
    {"expinfo", D::Push, "", "OnExpInfo"},
    {"immortal", D::RequestReply, "ReqImmortal", "OnImmortal"},
    // World synchronisation.
    {"appear", D::Push, "", "OnAppear"},
    {"disappear", D::Push, "", "OnDisappear"},
    {"othercharinfo", D::RequestReply, "ReqOtherCharInfo", "OnOtherCharInfo"},
    {"action", D::BothWays, "ReqAction", "OnAction"},
    {"skill", D::BothWays, "ReqSkill", "OnSkill"},
    {"status", D::Push, "", "OnStatus"},
    {"inventory", D::Push, "", "OnInventory"},
    {"characterdie", D::Push, "", "OnCharacterDie"},
    {"npcappear", D::Push, "", "OnNpcAppear"},
    {"npcdisappear", D::Push, "", "OnNpcDisappear"},
    {"actioncontrol", D::BothWays, "ReqActionControl", "OnActionControl"},
    {"npcstate", D::Push, "", "OnNpcState"},
    {"otherchar", D::SendOnly, "ReqOtherChar", ""},
    {"npcinfo", D::SendOnly, "ReqNpcInfo", ""},
    {"controlnpc", D::SendOnly, "ReqControlNpc", ""},
    {"npchit", D::SendOnly, "ReqNpcHit", ""},
    {"summonnpc", D::SendOnly, "ReqSummonNpc", "", false},
    // Quests, mail and stats.
    {"questprogress", D::RequestReply, "ReqQuestProgress", "OnQuestProgress"},
    {"questrelease", D::RequestReply, "ReqQuestRelease", "OnQuestRelease"},
    {"findnpc", D::RequestReply, "ReqFindNpc", "OnFindNpc"},
    {"mails", D::RequestReply, "ReqMails", "OnMails"},
    {"receivemail", D::RequestReply, "ReqReceiveMail", "OnReceiveMail"},
    {"setstatus", D::RequestReply, "ReqSetStatus", "OnSetStatus"},
    {"resetstatus", D::RequestReply, "ReqResetStatus", "OnResetStatus"},
    // Inventory synchronisation.
    {"itemadd", D::Push, "", "OnItemAdd"},
    {"itemremove", D::RequestReply, "ReqItemRemove", "OnItemRemove", false},
    {"itemupdate", D::RequestReply, "ReqItemUpdate", "OnItemUpdate", false},
    {"itemmove", D::RequestReply, "ReqItemMove", "OnItemMove"},
    {"itemlock", D::SendOnly, "ReqItemLock", ""},
    {"petinfo", D::Push, "", "OnPetInfo"},
    {"triniumadd", D::Push, "", "OnTriniumAdd"},
    {"triniumremove", D::Push, "", "OnTriniumRemove"},
    {"triniumupdate", D::Push, "", "OnTriniumUpdate"},
    {"costumeadd", D::Push, "", "OnCostumeAdd"},
    {"costumeremove", D::Push, "", "OnCostumeRemove"},
    {"intensionsolution", D::Push, "", "OnIntensionSolution"},
    {"energypack", D::RequestReply, "ReqEnergyPack", "OnEnergyPack"},
    {"collect", D::RequestReply, "ReqCollect", "OnCollect"},
    // Item operations, shops, skills.
    {"itemupgrade", D::RequestReply, "ReqItemUpgrade", "OnItemUpgrade"},
    {"itemintension", D::RequestReply, "ReqItemIntension", "OnItemIntension"},
    {"itemsplit", D::RequestReply, "ReqItemSplit", "OnItemSplit"},
    {"itemfusion", D::RequestReply, "ReqItemFusion", "OnItemFusion"},
    {"itempromotion", D::RequestReply, "ReqItemPromotion", "OnItemPromotion"},
    {"itemchangeoption", D::RequestReply, "ReqItemChangeOption", "OnItemChangeOption"},
    {"itemuse", D::RequestReply, "ReqItemUse", "OnItemUse"},
    {"inventoryexpand", D::RequestReply, "ReqInventoryExpand", "OnInventoryExpand"},
    {"combine", D::RequestReply, "ReqCombine", "OnCombine"},
    {"receivecombine", D::RequestReply, "ReqReceiveCombine", "OnReceiveCombine"},
    {"instantcombine", D::RequestReply, "ReqInstantCombine", "OnInstantCombine"},
    {"refinetrinium", D::RequestReply, "ReqRefineTrinium", "OnRefineTrinium"},
    {"promotetrinium", D::RequestReply, "ReqPromoteTrinium", "OnPromoteTrinium"},
    {"itembuy", D::RequestReply, "ReqItemBuy", "OnItemBuy"},
    {"itemsell", D::RequestReply, "ReqItemSell", "OnItemSell"},
    {"massitemsell", D::RequestReply, "ReqMassItemSell", "OnMassItemSell"},
    {"invenshop", D::RequestReply, "ReqInvenShop", "OnInvenShop"},
    {"gacha", D::RequestReply, "ReqGacha", "OnGacha", false},
    {"transform", D::RequestReply, "ReqTransform", "OnTransform"},
    {"ride", D::RequestReply, "ReqRide", "OnRide"},
    {"saveskill", D::RequestReply, "ReqSaveSkill", "OnSaveSkill"},
    {"openskillslot", D::RequestReply, "ReqOpenSkillSlot", "OnOpenSkillSlot"},
    {"saveskillstat", D::RequestReply, "ReqSaveSkillStat", "OnSaveSkillStat"},
    {"resetskillstat", D::RequestReply, "ReqResetSkillStat", "OnResetSkillStat"},
    {"buyskillpoints", D::SendOnly, "ReqBuySkillPoint", ""},
    {"buyskillpoint", D::Push, "", "OnBuySkillPoint"},
    // Party, versus and rankings.
    {"reqjoinparty", D::Relayed, "ReqJoinParty", "OnReqJoinParty"},
    {"respjoinparty", D::Answer, "RespJoinParty", "OnRespJoinParty"},
    {"exitparty", D::RequestReply, "ReqExitParty", "OnExitParty"},
    {"updateparty", D::Push, "", "OnUpdateParty"},
    {"joinPartyDungeon", D::RequestReply, "ReqJoinPartyDungeon", "OnJoinPartyDungeon"},
    {"partydungeonstate", D::Push, "", "PartyDungeonState"},
    {"removepartymember", D::SendOnly, "ReqRemovePartyMember", ""},
    {"cancelpartydungeon", D::SendOnly, "ReqCancelPartyDungeon", ""},
    {"reqversus", D::Relayed, "ReqVersus", "OnReqVersus"},
    {"respversus", D::Answer, "RespVersus", "OnRespVersus"},
    {"versusready", D::RequestReply, "ReqVersusReady", "OnVersusReady"},
    {"versusresult", D::Push, "", "OnVersusResult"},
    {"battleinfo", D::RequestReply, "ReqBattleInfo", "OnBattleInfo"},
    {"battleresult", D::RequestReply, "ReqBattleResult", "OnBattleResult"},
    {"battlepoint", D::Push, "", "OnBattlePoint"},
    {"dualranks", D::RequestReply, "ReqDualRanks", "OnDualRanks"},
    {"meleeranks", D::RequestReply, "ReqMeleeRanks", "OnMeleeRanks"},
    {"rankreward", D::RequestReply, "ReqRewardRank", "OnRankReward"},
    // Events, achievements, chat, guilds and others.
    {"twuserstate", D::Push, "", "OnTWUserState"},
    {"twstate", D::RequestReply, "ReqTWStat", "OnTWState"},
    {"triniumcharge", D::Push, "", "OnTriniumCharge"},
    {"triniumraidstate", D::Push, "", "OnTriniumRaidState"},
    {"exploreresult", D::RequestReply, "ReqExploreResult", "OnExploreResult"},
    {"enterphase", D::RequestReply, "ReqEnterPhase", "OnEnterPhase"},
    {"conquest", D::Push, "", "OnConquest"},
    {"openflag", D::Push, "", "OnOpenFlag"},
    {"conquestinfo", D::Push, "", "OnConquestInfo"},
    {"eventBuff", D::Push, "", "OnEventBuff"},
    {"supportcharge", D::RequestReply, "ReqSupportCharge", "OnSupportCharge"},
    {"attend", D::RequestReply, "ReqAttend", "OnAttend"},
    {"levelupbox", D::RequestReply, "ReqLevelUpBox", "OnLevelUpBox"},
    {"adreward", D::RequestReply, "ReqAdReward", "OnAdReward", false},
    {"achievementprogress", D::Push, "", "OnAchievementProgress"},
    {"achievementreward", D::RequestReply, "ReqAchievementReward", "OnAchievementReward"},
    {"chat", D::BothWays, "ReqChat", "OnChat"},
    {"notice", D::Push, "", "OnNotice"},
    {"channelinfo", D::RequestReply, "ReqChannelInfo", "OnChannelInfo"},
    {"coupon", D::RequestReply, "ReqCoupon", "OnCoupon"},
    {"storeiap", D::RequestReply, "ReqStoreIAP", "OnStoreIAP"},
    {"createguild", D::RequestReply, "ReqCreateGuild", "OnCreateGuild"},
    {"guildlist", D::RequestReply, "ReqGuildList", "OnGuildList"},
    {"joinguild", D::RequestReply, "ReqJoinGuild", "OnJoinGuild"},
    {"guildinfo", D::RequestReply, "ReqGuildInfo", "OnGuildInfo"},
    {"leaveguild", D::RequestReply, "ReqLeaveGuild", "OnLeaveGuild"},
    {"guildedit", D::RequestReply, "ReqGuildEdit", "OnGuildEdit"},
    {"charinfo", D::RequestReply, "ReqCharInfo", "OnCharInfo"},
}};
// clang-format on

constexpr std::size_t CountIf(bool (*pred)(const MessageKeyInfo&)) {
  std::size_t n = 0;
  for (const auto& k : kKeys) n += pred(k) ? 1 : 0;
  return n;
}
static_assert(CountIf([](const MessageKeyInfo& k) { return !k.handler.empty(); }) ==
              MessageCatalog::kHandlerSlots);
static_assert(CountIf([](const MessageKeyInfo& k) { return !k.builder.empty(); }) ==
              MessageCatalog::kBuilderCount);
static_assert(CountIf([](const MessageKeyInfo& k) { return k.handler.empty(); }) == 9);

struct Slot {
  MessageHandler handler;  // empty: not handled yet
  const MessageKeyInfo* info = nullptr;
  bool reported = false;  // "not handled yet" was logged
};

struct StrHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

using SlotMap = std::unordered_map<std::string, Slot, StrHash, std::equal_to<>>;

void BuiltIn(SlotMap& slots, std::string_view key) {
  auto it = slots.find(key);
  if (it == slots.end()) return;
  if (key == "alive") {
    it->second.handler = [](ClientSocket& s, const nlohmann::ordered_json& data) { s.OnAlive(data); };
  } else if (key == "shutdown") {
    it->second.handler = [](ClientSocket& s, const nlohmann::ordered_json& data) { s.OnShutdown(data); };
  }
}

SlotMap FreshSlots() {
  SlotMap m;
  m.reserve(MessageCatalog::kHandlerSlots * 2);
  for (const auto& k : kKeys) {
    if (!k.handler.empty()) m.emplace(std::string(k.key), Slot{{}, &k, false});
  }
  BuiltIn(m, "alive");
  BuiltIn(m, "shutdown");
  return m;
}

SlotMap& Slots() {
  static SlotMap slots = FreshSlots();
  return slots;
}

}  // namespace

std::span<const MessageKeyInfo> MessageCatalog::Keys() {
  return kKeys;
}

const MessageKeyInfo* MessageCatalog::Find(std::string_view key) {
  for (const auto& k : kKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

bool MessageCatalog::HasHandlerSlot(std::string_view key) {
  return Slots().find(key) != Slots().end();
}

bool MessageCatalog::Register(std::string_view key, MessageHandler handler) {
  auto it = Slots().find(key);
  if (it == Slots().end()) {
    qv::Log::Warning("net: \"" + std::string(key) + "\" has no handler slot; registration refused");
    return false;
  }
  if (!handler) {
    qv::Log::Warning("net: empty handler for \"" + std::string(key) + "\" refused");
    return false;
  }
  it->second.handler = std::move(handler);
  return true;
}

void MessageCatalog::Reset() {
  Slots() = FreshSlots();
}

void MessageCatalog::Unregister(std::string_view key) {
  auto it = Slots().find(key);
  if (it == Slots().end()) return;
  it->second.handler = nullptr;
  BuiltIn(Slots(), key);
}

MessageHandler MessageCatalog::Handler(std::string_view key) {
  auto it = Slots().find(key);
  return it == Slots().end() ? MessageHandler{} : it->second.handler;
}

bool MessageCatalog::IsHandled(std::string_view key) {
  auto it = Slots().find(key);
  return it != Slots().end() && static_cast<bool>(it->second.handler);
}

std::size_t MessageCatalog::HandledCount() {
  std::size_t n = 0;
  for (const auto& [key, slot] : Slots()) n += slot.handler ? 1 : 0;
  return n;
}

bool MessageCatalog::Dispatch(ClientSocket& socket, std::string_view type,
                              const nlohmann::ordered_json& data) {
  auto it = Slots().find(type);
  if (it == Slots().end()) return false;
  Slot& slot = it->second;
  if (!slot.handler) {
    if (!slot.reported) {
      slot.reported = true;
      qv::Log::Info("net: \"" + it->first + "\" is not handled yet (" + std::string(slot.info->handler) +
                    ")");
    }
    return true;
  }
  // Copied, so a handler that registers another one for its own key runs to its end.
  const MessageHandler handler = slot.handler;
  handler(socket, data);
  return true;
}
