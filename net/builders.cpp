// One builder per client message: the payload's members in their fixed order and JSON types, sent at
// once. Nothing waits, nothing is returned; with no link open the message is dropped.
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/object.h"
#include "net/client_socket.h"

namespace {

using Json = nlohmann::ordered_json;

Json Value(std::string_view v) {
  return std::string(v);
}
Json Value(const std::string& v) {
  return v;
}
Json Value(const char* v) {
  return std::string(v);
}
Json Value(int v) {
  return v;
}
Json Value(bool v) {
  return v;
}
Json Value(float v) {  // widened; the wire writer gives at most 15 significant digits
  return static_cast<double>(v);
}
Json Value(Json v) {
  return v;
}

void Add(Json&) {}

template <class V, class... Rest>
void Add(Json& payload, const char* key, V&& value, Rest&&... rest) {
  payload[key] = Value(std::forward<V>(value));
  Add(payload, std::forward<Rest>(rest)...);
}

// {"k1": v1, "k2": v2, ...} in this order.
template <class... Args>
Json Payload(Args&&... args) {
  Json p = Json::object();
  Add(p, std::forward<Args>(args)...);
  return p;
}

Json Xyz(qv::Vec3 v) {
  return Payload("x", v.x, "y", v.y, "z", v.z);
}

constexpr int kDuelMap = 500200;
constexpr int kBrawlMap = 500300;

}  // namespace

// ---- Sign-in and account ----

void ClientSocket::ReqCheckVersion(std::string_view version) {
  Emit("checkversion", Payload("version", version));
}

void ClientSocket::ReqLogin(std::string_view id) {
  Emit("login", Payload("id", id));
  m_UserId = std::string(id);
}

void ClientSocket::ReqAccountMove(std::string_view id) {
  Emit("accountmove", Payload("id", id));
}

void ClientSocket::ReqCharList() {
  Emit("charlist", Payload("id", m_UserId));
}

void ClientSocket::ReqCreateChar(std::string_view name, int cls, int sex, int face, int hair,
                                 Color32 skinColor, Color32 hairColor) {
  Emit("createchar", Payload("id", m_UserId, "name", name, "class", cls, "sex", sex, "face", face, "hair",
                             hair, "skinColor", skinColor.ToWire(), "hairColor", hairColor.ToWire()));
}

void ClientSocket::ReqDeleteChar(int index) {
  Emit("deletechar", Payload("charindex", index));
}

void ClientSocket::ReqExpandCharSlot() {
  Emit("explandcharslot", Payload("id", m_UserId));
}

// ---- Zone move and character state ----

void ClientSocket::ReqInitChar(int charIndex, int mapId, int channel, int PortalID, int phaseIndex) {
  // A party dungeon start names the phase instance to join.
  const bool joinPhase = PlayerInfo::PhaseUniqueId && !PlayerInfo::PhaseUniqueId->empty();
  Emit("initchar", Payload("id", m_UserId, "index", charIndex, "zoneId", mapId, "channel", channel,
                           "portalId", PortalID, "phaseIndex", joinPhase ? 1 : phaseIndex, "phaseUniqueId",
                           joinPhase ? *PlayerInfo::PhaseUniqueId : std::string()));
}

void ClientSocket::ReqSave(std::string_view type, int nextZoneId, int channelId) {
  Emit("save", Payload("type", type, "nextzone", nextZoneId, "channelId", channelId));
}

void ClientSocket::ReqPortal(int itemId, int gold, int portalId) {
  Emit("portal", Payload("itemId", itemId, "gold", gold, "portalId", portalId));
}

void ClientSocket::ReqRegen(qv::Vec3 pos, bool isGem) {
  Emit("regen", Payload("x", pos.x, "y", pos.y, "z", pos.z, "gem", isGem));
}

void ClientSocket::ReqAlliance(int alliance) {
  Emit("alliance", Payload("alliance", alliance));
}

void ClientSocket::ReqImmortal(bool immortal) {
  Emit("immortal", Payload("immortal", immortal));
}

void ClientSocket::ReqEnterPhase(int phaseIndex, std::string_view uniqueId) {
  // The server sends the phase's contents afresh.
  qv::SendAt("NPCManager", "AZ_RemoveAll");
  qv::SendAt("CharacterManager", "AZ_RemoveAll");
  Emit("enterphase", Payload("phaseIndex", phaseIndex, "uniqueId", uniqueId));
}

// ---- World synchronisation ----

void ClientSocket::ReqAction(const PACKET_ACTION& act) {
  using qv::net::VectorText;
  Emit("action", Payload("charState", CharStateName(act.charState), "actionName", act.actionName, "isLoop",
                         act.isLoop, "curPos", VectorText(act.curPos), "targetPos", VectorText(act.targetPos),
                         "charDirection", act.charDirection, "topObjForword", VectorText(act.topObjForword),
                         "speed", act.speed, "skillID", std::to_string(act.skillID), "skillProcess",
                         std::to_string(act.skillProcess), "skillTarget", VectorText(act.skillTarget)));
}

void ClientSocket::ReqSkill(std::string_view attackerId, std::string_view targetId, int skillId,
                            bool isFirst) {
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  if (map == kDuelMap || map == kBrawlMap) {
    // Hits against battle characters are resolved here on the client.
    if (hooks().resolveSkillLocally) {
      hooks().resolveSkillLocally(std::string(attackerId), std::string(targetId), skillId);
    }
  } else {
    if (attackerId != PlayerInfo::keyId) return;  // only the local character reports its hits
    Emit("skill",
         Payload("attackerId", attackerId, "targetId", targetId, "skillId", skillId, "first", isFirst));
  }
  if (isFirst && hooks().checkEnergyPack) hooks().checkEnergyPack();
}

void ClientSocket::ReqActionControl(std::string_view npcKeyId, bool isUser, qv::Vec3 targetPos, float speed,
                                    std::string_view state, float knockdown, float knuckback,
                                    float airborne) {
  Emit("actioncontrol",
       Payload("keyId", npcKeyId, "isUser", isUser, "targetPos", Xyz(targetPos), "state", state, "speed",
               speed, "knockdown", knockdown, "knuckback", knuckback, "airborne", airborne));
}

void ClientSocket::ReqOtherCharInfo(std::string_view keyId) {
  Emit("othercharinfo", Payload("keyId", keyId));
}

void ClientSocket::ReqOtherChar(std::string_view keyId) {
  Emit("otherchar", Payload("keyId", keyId));
}

void ClientSocket::ReqNpcInfo(std::string_view keyId) {
  Emit("npcinfo", Payload("keyId", keyId));
}

void ClientSocket::ReqControlNpc(std::string_view command, std::string_view keyId,
                                 std::string_view targetId) {
  Emit("controlnpc", Payload("command", command, "keyId", keyId, "targetId", targetId));
}

void ClientSocket::ReqNpcHit(std::string_view charKeyId, std::string_view npcKeyId, int npcSkillNo) {
  Emit("npchit", Payload("charKeyId", charKeyId, "npcKeyId", npcKeyId, "npcSkillNo", npcSkillNo));
}

void ClientSocket::ReqSummonNpc(int id, qv::Vec3 pos) {
  Emit("summonnpc", Payload("id", id, "pos", Xyz(pos)));
}

void ClientSocket::ReqCollect(std::string_view keyId) {
  Emit("collect", Payload("keyId", keyId));
}

// ---- Quests, mail and stats ----

void ClientSocket::ReqQuestProgress(int id, int state, int count) {
  Emit("questprogress", Payload("id", id, "state", state, "count", count));
}

void ClientSocket::ReqQuestRelease(int id, bool isDelete) {
  Emit("questrelease", Payload("id", id, "delete", isDelete));
}

void ClientSocket::ReqFindNpc(int QuestID, std::string_view findType, int npcId, int func) {
  if (hooks().markFindNpcPending) hooks().markFindNpcPending();
  Emit("findnpc", Payload("questid", QuestID, "findType", findType, "id", npcId, "func", func));
}

void ClientSocket::ReqMails() {
  Emit("mails");
}

void ClientSocket::ReqReceiveMail(const std::vector<std::string>& mailIds) {
  Json ids = Json::array();
  for (const auto& id : mailIds) ids.push_back(id);
  Emit("receivemail", Payload("ids", std::move(ids)));  // an empty list goes out as null
}

void ClientSocket::ReqSetStatus() {
  Emit("setstatus", Payload("strength", PlayerInfo::Strength, "intelligence", PlayerInfo::Intelligence,
                            "constitution", PlayerInfo::Constitution, "dexterity", PlayerInfo::Dexterity));
}

void ClientSocket::ReqResetStatus() {
  Emit("resetstatus");
}

// ---- Items and shops ----

void ClientSocket::ReqItemBuy(int id, int count) {
  Emit("itembuy", Payload("id", id, "count", count));
}

void ClientSocket::ReqItemSell(std::string_view keyId, int count) {
  Emit("itemsell", Payload("keyId", keyId, "count", count));
}

void ClientSocket::ReqMassItemSell(const Json& payload) {
  Emit("massitemsell", payload);
}

void ClientSocket::ReqItemLock(std::string_view keyId, bool isLock) {
  Emit("itemlock", Payload("keyId", keyId, "lock", isLock));
}

void ClientSocket::ReqEnergyPack(bool isOn) {
  Emit("energypack", Payload("on", isOn));
}

void ClientSocket::ReqInventoryExpand(int count) {
  Emit("inventoryexpand", Payload("count", count));
}

void ClientSocket::ReqItemRemove(std::string_view keyId) {
  Emit("itemremove", Payload("keyId", keyId));
}

void ClientSocket::ReqItemUpdate(std::string_view keyId, int count) {
  Emit("itemupdate", Payload("keyId", keyId, "count", count));
}

void ClientSocket::ReqItemMove(std::string_view keyId, std::string_view from, std::string_view to) {
  Emit("itemmove", Payload("keyId", keyId, "from", from, "to", to));
}

void ClientSocket::ReqItemUpgrade(const Json& payload) {
  Emit("itemupgrade", payload);
}

void ClientSocket::ReqItemIntension(std::string_view keyId, std::optional<std::string_view> protectKeyId,
                                    bool lucky) {
  qv::Log::Debug("ReqItemIntension");
  Json p = Payload("keyId", keyId);
  if (protectKeyId) p["protectKeyId"] = std::string(*protectKeyId);
  p["lucky"] = lucky;
  Emit("itemintension", std::move(p));
}

void ClientSocket::ReqItemSplit(std::string_view keyId, int count, bool isUI) {
  Emit("itemsplit", Payload("keyId", keyId, "count", count, "ui", isUI));
}

void ClientSocket::ReqItemPromotion(const Json& payload) {
  Emit("itempromotion", payload);
}

void ClientSocket::ReqItemFusion(std::string_view trgItem, std::string_view srcItem, bool isGemFusion) {
  Emit("itemfusion", Payload("targetItem", trgItem, "sourceItem", srcItem, "gemfusion", isGemFusion));
}

void ClientSocket::ReqItemChangeOption(const Json& payload) {
  Emit("itemchangeoption", payload);
}

void ClientSocket::ReqItemUse(std::string_view keyId) {
  Emit("itemuse", Payload("keyId", keyId));
}

void ClientSocket::ReqGacha(int id) {
  Emit("gacha", Payload("id", id));
}

void ClientSocket::ReqCombine(int id) {
  Emit("combine", Payload("id", id));
}

void ClientSocket::ReqReceiveCombine() {
  Emit("receivecombine");
}

void ClientSocket::ReqInstantCombine() {
  Emit("instantcombine");
}

void ClientSocket::ReqInvenShop(int id, int count) {
  Emit("invenshop", Payload("id", id, "count", count));
}

void ClientSocket::ReqRefineTrinium(int count) {
  Emit("refinetrinium", Payload("count", count));
}

void ClientSocket::ReqPromoteTrinium(int id, int count) {
  Emit("promotetrinium", Payload("id", id, "count", count));
}

void ClientSocket::ReqCoupon(std::string_view coupon) {
  Emit("coupon", Payload("coupon", coupon));
}

void ClientSocket::ReqStoreIAP(std::string_view receipt) {
  auto parsed = qv::ParseJson(receipt, 64);
  if (!parsed) {
    // The receipt itself never reaches the log.
    qv::Log::Warning("net: the store receipt is not JSON; the purchase was not reported");
    return;
  }
  Emit("storeiap", Payload("receipt", std::move(*parsed)));
}

// ---- Transforms and skills ----

void ClientSocket::ReqTransform(int transformId) {
  Emit("transform", Payload("transformId", transformId));
}

void ClientSocket::ReqRide(int transformId) {
  Emit("ride", Payload("transformId", transformId));
}

void ClientSocket::ReqSaveSkill(const Json& payload) {
  Emit("saveskill", payload);
}

void ClientSocket::ReqOpenSkillSlot(int slot, int index) {
  Emit("openskillslot", Payload("slot", slot, "index", index));
}

void ClientSocket::ReqSaveSkillStat(const Json& payload) {
  Emit("saveskillstat", payload);
}

void ClientSocket::ReqResetSkillStat(bool active) {
  Emit("resetskillstat", Payload("active", active));
}

void ClientSocket::ReqBuySkillPoint(const Json& payload) {
  Emit("buyskillpoints", payload);
}

// ---- Party, versus and rankings ----

void ClientSocket::ReqJoinParty(std::string_view userId) {
  Emit("reqjoinparty", Payload("userId", userId));
}

void ClientSocket::RespJoinParty(std::string_view userId, bool accept) {
  Emit("respjoinparty", Payload("userId", userId, "accept", accept));
}

void ClientSocket::ReqExitParty() {
  Emit("exitparty");
}

void ClientSocket::ReqRemovePartyMember(std::string_view memberId) {
  Emit("removepartymember", Payload("memberId", memberId));
}

void ClientSocket::ReqJoinPartyDungeon(int dungeonId, int maxCount) {
  Emit("joinPartyDungeon", Payload("dungeonId", dungeonId, "maxCount", maxCount));
}

void ClientSocket::ReqCancelPartyDungeon() {
  Emit("cancelpartydungeon");
}

void ClientSocket::ReqVersus(std::string_view userId) {
  Emit("reqversus", Payload("userId", userId));
}

void ClientSocket::RespVersus(std::string_view userid, bool accept) {
  Emit("respversus", Payload("userId", userid, "accept", accept));
}

void ClientSocket::ReqVersusReady() {
  Emit("versusready", Json::object());  // written as null
}

void ClientSocket::ReqBattleInfo(int count) {
  Emit("battleinfo", Payload("count", count));
}

void ClientSocket::ReqBattleResult(std::string_view type, bool IsWin, int KillCount, int rank) {
  Emit("battleresult", Payload("type", type, "win", IsWin, "killCount", KillCount, "rank", rank));
}

void ClientSocket::ReqDualRanks(int from, int to) {
  Emit("dualranks", Payload("from", from, "to", to));
}

void ClientSocket::ReqMeleeRanks(int from, int to) {
  Emit("meleeranks", Payload("from", from, "to", to));
}

void ClientSocket::ReqRewardRank(std::string_view type) {
  Emit("rankreward", Payload("type", type));
}

// ---- Events, chat, guilds and others ----

void ClientSocket::ReqTWStat() {
  Emit("twstate");
}

void ClientSocket::ReqExploreResult(int point) {
  Emit("exploreresult", Payload("point", point));
}

void ClientSocket::ReqSupportCharge(int index) {
  Emit("supportcharge", Payload("index", index));
}

void ClientSocket::ReqAchievementReward(int id) {
  Emit("achievementreward", Payload("id", id));
}

void ClientSocket::ReqAttend(std::string_view type) {
  Emit("attend", Payload("type", type));
}

void ClientSocket::ReqLevelUpBox(int level) {
  Emit("levelupbox", Payload("level", level));
}

void ClientSocket::ReqAdReward() {
  Emit("adreward");
}

void ClientSocket::ReqChannelInfo(int zoneId) {
  Emit("channelinfo", Payload("zoneId", zoneId));
}

void ClientSocket::ReqChat(int type, std::string_view target, std::string_view message) {
  // A message is always one line; quoting is the wire writer's.
  std::string text(message);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  Emit("chat", Payload("type", type, "target", target, "message", text));
}

void ClientSocket::ReqCreateGuild(std::string_view name, int emblem, int emblemColor, int flag,
                                  int flagColor) {
  Emit("createguild", Payload("name", name, "emblem", emblem, "emblemColor", emblemColor, "flag", flag,
                              "flagColor", flagColor));
}

void ClientSocket::ReqGuildList(std::string_view filter) {
  Emit("guildlist", Payload("filter", filter));
}

void ClientSocket::ReqJoinGuild(std::string_view guildid) {
  Emit("joinguild", Payload("id", guildid));
}

void ClientSocket::ReqGuildInfo(std::string_view guildid) {
  Emit("guildinfo", Payload("id", guildid));
}

void ClientSocket::ReqLeaveGuild() {
  Emit("leaveguild");
}

void ClientSocket::ReqGuildEdit(std::string_view command, std::string_view param1, std::string_view param2) {
  Emit("guildedit", Payload("command", command, "param1", param1, "param2", param2));
}

void ClientSocket::ReqCharInfo(std::string_view charId) {
  Emit("charinfo", Payload("charid", charId));
}
