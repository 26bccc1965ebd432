// One builder per client message: the payload's members in their fixed order and JSON types, sent at
// once. Nothing waits; each says whether its message went out (with no link open it is dropped).
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/object.h"
#include "net/client_socket.h"

namespace {

using Json = nlohmann::ordered_json;

// The Value overloads choose each member's JSON type, and the text ones copy, so a payload never
// depends on the caller's buffer. Add's call to Value is looked up where Add is defined, and
// strings and plain numbers bring in no names from this namespace later. A new overload therefore
// has to stand above Add.
Json Value(std::string_view v) {
  return std::string(v);
}
Json Value(const std::string& v) {
  return v;
}
// Needed for literals and other C strings: a pointer converts to bool more readily than to a
// string class, so without this overload "abc" would go out as true.
Json Value(const char* v) {
  return std::string(v);
}
Json Value(int v) {
  return v;
}
Json Value(bool v) {
  return v;
}
// Without its own overload a float would fit int and bool equally well and the call would not
// compile. A double argument still has that problem, so convert it at the call.
Json Value(float v) {  // widened; the wire writer gives at most 15 significant digits
  return static_cast<double>(v);
}
// Lets a finished piece, such as the object from Xyz or an id array, become a member as it is. It
// is taken by value, so a caller that moves its piece in avoids a deep copy.
Json Value(Json v) {
  return v;
}

// Ends the recursion of the template below once every pair is used up. It must stay above that
// template, or the last call would not find it.
void Add(Json&) {}

// Takes one key and its value off the front, stores them and recurses on the rest. ordered_json
// keeps insertion order, so the argument order is the order on the wire; a repeated key would
// overwrite the earlier value in its old place. A key left without a value matches neither Add and
// does not compile. Example: ("id", 7, "count", 2) stores id, then recurses with ("count", 2),
// then with nothing, giving {"id": 7, "count": 2}.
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

// A position as a nested object, {"x": 1.0, "y": 0.0, "z": 2.5}. It is only one of the forms in
// use: ReqRegen puts the three numbers straight into its payload and ReqAction sends vectors as
// text.
Json Xyz(qv::Vec3 v) {
  return Payload("x", v.x, "y", v.y, "z", v.z);
}

// The map ids on which ReqSkill hands hits to a local hook instead of the server.
constexpr int kDuelMap = 500200;
constexpr int kBrawlMap = 500300;

}  // namespace

// ---- Sign-in and account ----

bool ClientSocket::ReqCheckVersion(std::string_view version) {
  // OnConnect sends this on a fresh link when there is no Canvas_InGame; otherwise it sends
  // ReqInitChar. As with each builder here, false may also mean that the send itself failed: Write
  // has then closed the link and marked it lost, and a later Update reports it.
  return Emit("checkversion", Payload("version", version));
}

bool ClientSocket::ReqLogin(std::string_view id) {
  const bool sent = Emit("login", Payload("id", id));
  // Kept even when the message was dropped. ReqCharList, ReqCreateChar, ReqExpandCharSlot and
  // ReqInitChar take their account id from here, so the login has to come before them.
  m_UserId = std::string(id);
  return sent;
}

// Leaves m_UserId as it was; later messages go on using the id of the last ReqLogin.
bool ClientSocket::ReqAccountMove(std::string_view id) {
  return Emit("accountmove", Payload("id", id));
}

bool ClientSocket::ReqCharList() {
  return Emit("charlist", Payload("id", m_UserId));
}

bool ClientSocket::ReqCreateChar(std::string_view name, int cls, int sex, int face, int hair,
                                 Color32 skinColor, Color32 hairColor) {
  return Emit("createchar",
              Payload("id", m_UserId, "name", name, "class", cls, "sex", sex, "face", face, "hair", hair,
                      "skinColor", skinColor.ToWire(), "hairColor", hairColor.ToWire()));
}

bool ClientSocket::ReqDeleteChar(int index) {
  return Emit("deletechar", Payload("charindex", index));
}

// SecretMembers in client_socket.cpp lists this key in the same spelling to mask the id in the
// transcript. Changing the key or the member name here alone would end that masking.
bool ClientSocket::ReqExpandCharSlot() {
  return Emit("explandcharslot", Payload("id", m_UserId));
}

// ---- Zone move and character state ----

bool ClientSocket::ReqInitChar(int charIndex, int mapId, int channel, int PortalID, int phaseIndex) {
  // A party dungeon start names the phase instance to join.
  const bool joinPhase = PlayerInfo::PhaseUniqueId && !PlayerInfo::PhaseUniqueId->empty();
  // With a PhaseUniqueId of "p7" the message carries phaseIndex 1 and "p7", whatever phaseIndex
  // was passed; without one it carries the passed index and an empty text. The id is only read
  // here, so until it is emptied elsewhere the initchar of a reconnect names the same phase again.
  // OnConnect, by contrast, zeroes the portal id right after its call.
  return Emit("initchar", Payload("id", m_UserId, "index", charIndex, "zoneId", mapId, "channel", channel,
                                  "portalId", PortalID, "phaseIndex", joinPhase ? 1 : phaseIndex,
                                  "phaseUniqueId", joinPhase ? *PlayerInfo::PhaseUniqueId : std::string()));
}

bool ClientSocket::ReqSave(std::string_view type, int nextZoneId, int channelId) {
  return Emit("save", Payload("type", type, "nextzone", nextZoneId, "channelId", channelId));
}

bool ClientSocket::ReqPortal(int itemId, int gold, int portalId) {
  return Emit("portal", Payload("itemId", itemId, "gold", gold, "portalId", portalId));
}

bool ClientSocket::ReqRegen(qv::Vec3 pos, bool isGem) {
  return Emit("regen", Payload("x", pos.x, "y", pos.y, "z", pos.z, "gem", isGem));
}

bool ClientSocket::ReqAlliance(int alliance) {
  return Emit("alliance", Payload("alliance", alliance));
}

bool ClientSocket::ReqImmortal(bool immortal) {
  return Emit("immortal", Payload("immortal", immortal));
}

// Both removals are requested before the message and whether or not it can be sent. Targets and
// methods are named by text, so the compiler does not notice when one of them is renamed.
bool ClientSocket::ReqEnterPhase(int phaseIndex, std::string_view uniqueId) {
  // The server sends the phase's contents afresh.
  qv::SendAt("NPCManager", "AZ_RemoveAll");
  qv::SendAt("CharacterManager", "AZ_RemoveAll");
  return Emit("enterphase", Payload("phaseIndex", phaseIndex, "uniqueId", uniqueId));
}

// ---- World synchronisation ----

bool ClientSocket::ReqAction(const PACKET_ACTION& act) {
  using qv::net::VectorText;
  // skillID and skillProcess travel as text here, 12 as "12", while ReqSkill sends its skill id as
  // a number. The member types are part of the message, so keep the conversions.
  return Emit("action",
              Payload("charState", CharStateName(act.charState), "actionName", act.actionName, "isLoop",
                      act.isLoop, "curPos", VectorText(act.curPos), "targetPos", VectorText(act.targetPos),
                      "charDirection", act.charDirection, "topObjForword", VectorText(act.topObjForword),
                      "speed", act.speed, "skillID", std::to_string(act.skillID), "skillProcess",
                      std::to_string(act.skillProcess), "skillTarget", VectorText(act.skillTarget)));
}

// Reports one hit by one of two paths chosen by the current map, then runs the energy pack check
// for a first hit. On map 500200 with isFirst set, the hook gets the hit, nothing is sent, the
// check runs and the result is true.
bool ClientSocket::ReqSkill(std::string_view attackerId, std::string_view targetId, int skillId,
                            bool isFirst) {
  // With no map loaded the id counts as 0, which is neither special map, so the hit takes the
  // server path.
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  bool sent = true;  // a hit resolved here needs no link
  if (map == kDuelMap || map == kBrawlMap) {
    // Hits against battle characters are resolved here on the client.
    if (hooks().resolveSkillLocally) {
      // The hook gets its own copies of the ids, and hits of any attacker, since the test for the
      // local character belongs to the other path only.
      hooks().resolveSkillLocally(std::string(attackerId), std::string(targetId), skillId);
    }
  } else {
    // Leaves before the energy pack check too, so another character's first hit does not trigger
    // it.
    if (attackerId != PlayerInfo::keyId) return false;  // only the local character reports its hits
    sent = Emit("skill", Payload("attackerId", attackerId, "targetId", targetId, "skillId", skillId, "first",
                                 isFirst));
  }
  // Also runs when the skill message was dropped; it depends on isFirst, not on sent.
  if (isFirst && hooks().checkEnergyPack) hooks().checkEnergyPack();
  return sent;
}

bool ClientSocket::ReqActionControl(std::string_view npcKeyId, bool isUser, qv::Vec3 targetPos, float speed,
                                    std::string_view state, float knockdown, float knuckback,
                                    float airborne) {
  // The member order is not the parameter order: state goes before speed. Both are named by their
  // keys, so keep the pairs together when moving them.
  return Emit("actioncontrol",
              Payload("keyId", npcKeyId, "isUser", isUser, "targetPos", Xyz(targetPos), "state", state,
                      "speed", speed, "knockdown", knockdown, "knuckback", knuckback, "airborne", airborne));
}

bool ClientSocket::ReqOtherCharInfo(std::string_view keyId) {
  return Emit("othercharinfo", Payload("keyId", keyId));
}

bool ClientSocket::ReqOtherChar(std::string_view keyId) {
  return Emit("otherchar", Payload("keyId", keyId));
}

bool ClientSocket::ReqNpcInfo(std::string_view keyId) {
  return Emit("npcinfo", Payload("keyId", keyId));
}

bool ClientSocket::ReqControlNpc(std::string_view command, std::string_view keyId,
                                 std::string_view targetId) {
  return Emit("controlnpc", Payload("command", command, "keyId", keyId, "targetId", targetId));
}

bool ClientSocket::ReqNpcHit(std::string_view charKeyId, std::string_view npcKeyId, int npcSkillNo) {
  return Emit("npchit", Payload("charKeyId", charKeyId, "npcKeyId", npcKeyId, "npcSkillNo", npcSkillNo));
}

bool ClientSocket::ReqSummonNpc(int id, qv::Vec3 pos) {
  return Emit("summonnpc", Payload("id", id, "pos", Xyz(pos)));
}

bool ClientSocket::ReqCollect(std::string_view keyId) {
  return Emit("collect", Payload("keyId", keyId));
}

// ---- Quests, mail and stats ----

bool ClientSocket::ReqQuestProgress(int id, int state, int count) {
  return Emit("questprogress", Payload("id", id, "state", state, "count", count));
}

bool ClientSocket::ReqQuestRelease(int id, bool isDelete) {
  return Emit("questrelease", Payload("id", id, "delete", isDelete));
}

bool ClientSocket::ReqFindNpc(int QuestID, std::string_view findType, int npcId, int func) {
  // The mark is set even when the message is then dropped, so a false result does not mean that
  // nothing is pending. Hooks are tested before use because ResetSettings empties them.
  if (hooks().markFindNpcPending) hooks().markFindNpcPending();
  return Emit("findnpc", Payload("questid", QuestID, "findType", findType, "id", npcId, "func", func));
}

bool ClientSocket::ReqMails() {
  // With only a key, Emit still writes a "data" member, holding null. The other builders without a
  // payload do the same.
  return Emit("mails");
}

bool ClientSocket::ReqReceiveMail(const std::vector<std::string>& mailIds) {
  Json ids = Json::array();
  // Ids go out in the given order, duplicates included: "a", "b" becomes {"ids": ["a", "b"]}.
  for (const auto& id : mailIds) ids.push_back(id);
  return Emit("receivemail", Payload("ids", std::move(ids)));  // an empty list goes out as null
}

// Takes no arguments: the four values are read from PlayerInfo at the moment of the call, so they
// must be up to date there first.
bool ClientSocket::ReqSetStatus() {
  return Emit("setstatus",
              Payload("strength", PlayerInfo::Strength, "intelligence", PlayerInfo::Intelligence,
                      "constitution", PlayerInfo::Constitution, "dexterity", PlayerInfo::Dexterity));
}

bool ClientSocket::ReqResetStatus() {
  return Emit("resetstatus");
}

// ---- Items and shops ----

bool ClientSocket::ReqItemBuy(int id, int count) {
  return Emit("itembuy", Payload("id", id, "count", count));
}

bool ClientSocket::ReqItemSell(std::string_view keyId, int count) {
  return Emit("itemsell", Payload("keyId", keyId, "count", count));
}

// The caller builds the whole payload, so member names, order and types are its responsibility.
// Emit receives a copy, and its replacing of non-finite numbers by 0 does not reach the caller's
// object. The same holds for the other builders that take a ready payload.
bool ClientSocket::ReqMassItemSell(const Json& payload) {
  return Emit("massitemsell", payload);
}

bool ClientSocket::ReqItemLock(std::string_view keyId, bool isLock) {
  return Emit("itemlock", Payload("keyId", keyId, "lock", isLock));
}

bool ClientSocket::ReqEnergyPack(bool isOn) {
  return Emit("energypack", Payload("on", isOn));
}

bool ClientSocket::ReqInventoryExpand(int count) {
  return Emit("inventoryexpand", Payload("count", count));
}

bool ClientSocket::ReqItemRemove(std::string_view keyId) {
  return Emit("itemremove", Payload("keyId", keyId));
}

bool ClientSocket::ReqItemUpdate(std::string_view keyId, int count) {
  return Emit("itemupdate", Payload("keyId", keyId, "count", count));
}

bool ClientSocket::ReqItemMove(std::string_view keyId, std::string_view from, std::string_view to) {
  return Emit("itemmove", Payload("keyId", keyId, "from", from, "to", to));
}

bool ClientSocket::ReqItemUpgrade(const Json& payload) {
  return Emit("itemupgrade", payload);
}

bool ClientSocket::ReqItemIntension(std::string_view keyId, std::optional<std::string_view> protectKeyId,
                                    bool lucky) {
  qv::Log::Debug("ReqItemIntension");
  Json p = Payload("keyId", keyId);
  // Payload cannot leave a member out, hence the building by steps. Without a protecting item the
  // member is absent, not null: {"keyId": "a", "lucky": true}. With one it stands between the two.
  if (protectKeyId) p["protectKeyId"] = std::string(*protectKeyId);
  p["lucky"] = lucky;
  return Emit("itemintension", std::move(p));
}

bool ClientSocket::ReqItemSplit(std::string_view keyId, int count, bool isUI) {
  return Emit("itemsplit", Payload("keyId", keyId, "count", count, "ui", isUI));
}

bool ClientSocket::ReqItemPromotion(const Json& payload) {
  return Emit("itempromotion", payload);
}

bool ClientSocket::ReqItemFusion(std::string_view trgItem, std::string_view srcItem, bool isGemFusion) {
  return Emit("itemfusion", Payload("targetItem", trgItem, "sourceItem", srcItem, "gemfusion", isGemFusion));
}

bool ClientSocket::ReqItemChangeOption(const Json& payload) {
  return Emit("itemchangeoption", payload);
}

bool ClientSocket::ReqItemUse(std::string_view keyId) {
  return Emit("itemuse", Payload("keyId", keyId));
}

bool ClientSocket::ReqGacha(int id) {
  return Emit("gacha", Payload("id", id));
}

bool ClientSocket::ReqCombine(int id) {
  return Emit("combine", Payload("id", id));
}

bool ClientSocket::ReqReceiveCombine() {
  return Emit("receivecombine");
}

bool ClientSocket::ReqInstantCombine() {
  return Emit("instantcombine");
}

bool ClientSocket::ReqInvenShop(int id, int count) {
  return Emit("invenshop", Payload("id", id, "count", count));
}

bool ClientSocket::ReqRefineTrinium(int count) {
  return Emit("refinetrinium", Payload("count", count));
}

bool ClientSocket::ReqPromoteTrinium(int id, int count) {
  return Emit("promotetrinium", Payload("id", id, "count", count));
}

bool ClientSocket::ReqCoupon(std::string_view coupon) {
  return Emit("coupon", Payload("coupon", coupon));
}

bool ClientSocket::ReqStoreIAP(std::string_view receipt) {
  // Parsed so that the receipt travels as nested JSON and not as a quoted string.
  auto parsed = qv::ParseJson(receipt, 64);
  if (!parsed) {
    // The receipt itself never reaches the log.
    qv::Log::Warning("net: the store receipt is not JSON; the purchase was not reported");
    return false;
  }
  // SecretMembers masks this member by the name "receipt" in the transcript, so the two must
  // change together. False from here means a message that did not go out; a receipt that could not
  // be parsed has already returned above, with a warning.
  return Emit("storeiap", Payload("receipt", std::move(*parsed)));
}

// ---- Transforms and skills ----

bool ClientSocket::ReqTransform(int transformId) {
  return Emit("transform", Payload("transformId", transformId));
}

bool ClientSocket::ReqRide(int transformId) {
  return Emit("ride", Payload("transformId", transformId));
}

bool ClientSocket::ReqSaveSkill(const Json& payload) {
  return Emit("saveskill", payload);
}

bool ClientSocket::ReqOpenSkillSlot(int slot, int index) {
  return Emit("openskillslot", Payload("slot", slot, "index", index));
}

bool ClientSocket::ReqSaveSkillStat(const Json& payload) {
  return Emit("saveskillstat", payload);
}

bool ClientSocket::ReqResetSkillStat(bool active) {
  return Emit("resetskillstat", Payload("active", active));
}

bool ClientSocket::ReqBuySkillPoint(const Json& payload) {
  return Emit("buyskillpoints", payload);
}

// ---- Party, versus and rankings ----

bool ClientSocket::ReqJoinParty(std::string_view userId) {
  return Emit("reqjoinparty", Payload("userId", userId));
}

// The answer to a join request. Here, as in ReqJoinParty and ReqRemovePartyMember, the member
// holding the other player's id is masked in the transcript by its name.
bool ClientSocket::RespJoinParty(std::string_view userId, bool accept) {
  return Emit("respjoinparty", Payload("userId", userId, "accept", accept));
}

bool ClientSocket::ReqExitParty() {
  return Emit("exitparty");
}

bool ClientSocket::ReqRemovePartyMember(std::string_view memberId) {
  return Emit("removepartymember", Payload("memberId", memberId));
}

bool ClientSocket::ReqJoinPartyDungeon(int dungeonId, int maxCount) {
  // The capitals belong to the key, unlike in the cancel message below; Emit writes it unchanged.
  return Emit("joinPartyDungeon", Payload("dungeonId", dungeonId, "maxCount", maxCount));
}

bool ClientSocket::ReqCancelPartyDungeon() {
  return Emit("cancelpartydungeon");
}

bool ClientSocket::ReqVersus(std::string_view userId) {
  return Emit("reqversus", Payload("userId", userId));
}

bool ClientSocket::RespVersus(std::string_view userid, bool accept) {
  return Emit("respversus", Payload("userId", userid, "accept", accept));
}

bool ClientSocket::ReqVersusReady() {
  return Emit("versusready", Json::object());  // written as null
}

bool ClientSocket::ReqBattleInfo(int count) {
  return Emit("battleinfo", Payload("count", count));
}

bool ClientSocket::ReqBattleResult(std::string_view type, bool IsWin, int KillCount, int rank) {
  return Emit("battleresult", Payload("type", type, "win", IsWin, "killCount", KillCount, "rank", rank));
}

bool ClientSocket::ReqDualRanks(int from, int to) {
  return Emit("dualranks", Payload("from", from, "to", to));
}

bool ClientSocket::ReqMeleeRanks(int from, int to) {
  return Emit("meleeranks", Payload("from", from, "to", to));
}

bool ClientSocket::ReqRewardRank(std::string_view type) {
  return Emit("rankreward", Payload("type", type));
}

// ---- Events, chat, guilds and others ----

bool ClientSocket::ReqTWStat() {
  return Emit("twstate");
}

bool ClientSocket::ReqExploreResult(int point) {
  return Emit("exploreresult", Payload("point", point));
}

bool ClientSocket::ReqSupportCharge(int index) {
  return Emit("supportcharge", Payload("index", index));
}

bool ClientSocket::ReqAchievementReward(int id) {
  return Emit("achievementreward", Payload("id", id));
}

// True means only that the claim was sent. Whether a day is granted is known when the reply
// arrives, so nothing should be marked as claimed on this result.
bool ClientSocket::ReqAttend(std::string_view type) {
  return Emit("attend", Payload("type", type));
}

bool ClientSocket::ReqLevelUpBox(int level) {
  return Emit("levelupbox", Payload("level", level));
}

bool ClientSocket::ReqAdReward() {
  return Emit("adreward");
}

bool ClientSocket::ReqChannelInfo(int zoneId) {
  return Emit("channelinfo", Payload("zoneId", zoneId));
}

bool ClientSocket::ReqChat(int type, std::string_view target, std::string_view message) {
  // A message is always one line; quoting is the wire writer's.
  std::string text(message);
  for (char& c : text) {
    // Each break becomes one space, so "a\r\nb" turns into "a", two spaces, "b" and the length
    // stays the same. Going byte by byte is fine for UTF-8, where the bytes of a multi-byte
    // character are never equal to these two. Only the message is treated this way, not the
    // target, and an empty message is still sent.
    if (c == '\n' || c == '\r') c = ' ';
  }
  return Emit("chat", Payload("type", type, "target", target, "message", text));
}

bool ClientSocket::ReqCreateGuild(std::string_view name, int emblem, int emblemColor, int flag,
                                  int flagColor) {
  return Emit("createguild", Payload("name", name, "emblem", emblem, "emblemColor", emblemColor, "flag", flag,
                                     "flagColor", flagColor));
}

bool ClientSocket::ReqGuildList(std::string_view filter) {
  return Emit("guildlist", Payload("filter", filter));
}

bool ClientSocket::ReqJoinGuild(std::string_view guildid) {
  return Emit("joinguild", Payload("id", guildid));
}

bool ClientSocket::ReqGuildInfo(std::string_view guildid) {
  return Emit("guildinfo", Payload("id", guildid));
}

bool ClientSocket::ReqLeaveGuild() {
  return Emit("leaveguild");
}

// One message serves all guild edits. Both parameters are present for every command, as empty text
// when the caller passes nothing in them.
bool ClientSocket::ReqGuildEdit(std::string_view command, std::string_view param1, std::string_view param2) {
  return Emit("guildedit", Payload("command", command, "param1", param1, "param2", param2));
}

bool ClientSocket::ReqCharInfo(std::string_view charId) {
  // The member is "charid", all in lower case, unlike the "userId" and "keyId" of other messages.
  return Emit("charinfo", Payload("charid", charId));
}
