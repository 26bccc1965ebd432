#pragma once
// The client's one connection to the game server: the object "ClientSocket", which survives scene
// loads. Messages are JSON lines ({"type", "data"} and "\r\n"); sends are synchronous on the main
// thread, receiving runs on one receive thread per link that parses whole lines into the receive
// queue. Every frame the component takes the whole queue, runs each message's handler in arrival
// order (see message_catalog.h), then keeps the link alive with the heartbeat "alive". A lost link
// opens the lost-link pop-up on the next frame step.
//
// Everyone sends through ClientSocket::GetInstance() and one builder per message (Req... / Resp...).
// Builders never wait: the answer arrives later as a message. With no link open a message is
// dropped, and the builder returns false: a control that shows its effect before the answer shows
// it only when its request went out.
#include <nlohmann/json_fwd.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/color32.h"
#include "engine/math.h"
#include "engine/object.h"
#include "net/message_catalog.h"
#include "net/packet_action.h"

namespace qv::net {
class TcpLink;
struct ReceiveQueue;
}  // namespace qv::net

class ClientSocket : public qv::Component {
  QV_COMPONENT(ClientSocket)
 public:
  using Json = nlohmann::ordered_json;

  static void Methods(qv::MethodTable<ClientSocket>& m);

  ClientSocket();
  ~ClientSocket() override;

  // The one instance; creates the object "ClientSocket" (surviving scene loads) when there is none.
  static ClientSocket* GetInstance();
  // The instance when one exists; never creates it.
  static ClientSocket* Instance();

  // ---- Link ----
  // The sign-in link to the build's main server (send time-out 1000 ms).
  void InitSocket();
  // A link to addr:port (no send time-out). False when the connect failed or took longer than the
  // connect time-out; the lost-link flag is then set.
  bool Connect(const std::string& addr, int port);
  // The lost-link pop-up's way back: Connect(Global::address, Global::port) once a channel server
  // was chosen, InitSocket() before that.
  void Reconnect();
  void CloseSocket();
  bool isConnected() const;
  // A request can go now: a link is open, or the write observer stands in for one.
  bool canSend() const;

  // {"type": evt, "data": payload}; an absent or empty payload goes out as null. False when the line
  // was dropped (no link open) or the send failed.
  bool Emit(std::string_view evt);
  bool Emit(std::string_view evt, Json payload);
  // Appends "\r\n" and sends the line in full; dropped when no link is open.
  void WriteSocket(std::string_view line);

  // Sets the handler of a message key (see MessageCatalog::Register).
  static bool On(std::string_view evt, MessageHandler fn);
  // For a handler passing its payload on: the payload of the message being handled is shared
  // without a copy (the message lives as long as the share); any other value is copied.
  static qv::JsonPtr SharePayload(const Json& data);

  // ---- Frame step ----
  void Update() override;
  void OnDestroy() override;
  void Awake() override;
  // Connection check, dispatch of the whole queue, heartbeat.
  void UpdateSocket();
  // Opens the lost-link pop-up, or the maintenance box after "shutdown"; clears the lost-link flag.
  void OnDisconnected();
  void OnAlive(const Json& data);
  void OnShutdown(const Json& data);

  // Lost-link flag: set by any thread that finds the link lost; the next frame step opens the
  // pop-up and clears it.
  bool isDisconnected() const;
  void SetDisconnected();

  // ---- State ----
  std::string m_UserId = "1234";  // the account id that account requests carry
  double lastAliveSend = 0;       // real time of the last heartbeat sent; 0 after a connect or close
  double lastAliveReceived = 0;   // real time of the last heartbeat answer; 0 after a connect or close

  // Messages waiting for the next frame step.
  std::size_t queuedMessages() const;
  // Appends a parsed message to the receive queue as the receive thread does (replays of recorded
  // streams, tests, benchmarks). The next frame step dispatches it whether or not a link is open.
  void QueueReceived(Json message);
  // Sees every line handed to the link, sent or dropped for want of one (tests and tools);
  // empty: none. With `standsInForLink` the observer is the link while none is open: its lines
  // count as sent, so builders and the controls that wait on them behave as with a server.
  static void SetWriteObserver(std::function<void(std::string_view line)> observer,
                               bool standsInForLink = false);
  // Counts every link opened by this object; 0 before the first.
  std::uint64_t linkGeneration() const { return generation_; }

  // ---- Settings (process-wide) ----
  static void SetHeartbeatInterval(double seconds);  // default 5
  static double HeartbeatInterval();
  static void SetConnectTimeout(double seconds);  // default 5
  static double ConnectTimeout();
  // Where InitSocket connects instead of the build's main server (the command line's --server, the
  // in-process stand-in); an empty host goes back to the build's.
  static void SetMainServer(std::string host, int port);
  static std::string MainServerHost();
  static int MainServerPort();
  // These settings back at their defaults, every hook empty and no write observer.
  static void ResetSettings();

  // ---- Request builders ----
  // Sign-in and account.
  bool ReqCheckVersion(std::string_view version);
  bool ReqLogin(std::string_view id);
  bool ReqAccountMove(std::string_view id);
  bool ReqCharList();
  bool ReqCreateChar(std::string_view name, int cls, int sex, int face, int hair, Color32 skinColor,
                     Color32 hairColor);
  bool ReqDeleteChar(int index);
  bool ReqExpandCharSlot();
  // Zone move and character state.
  bool ReqInitChar(int charIndex, int mapId, int channel, int PortalID, int phaseIndex);
  bool ReqSave(std::string_view type, int nextZoneId, int channelId);
  bool ReqPortal(int itemId, int gold, int portalId);
  bool ReqRegen(qv::Vec3 pos, bool isGem);
  bool ReqAlliance(int alliance);
  bool ReqImmortal(bool immortal);
  bool ReqEnterPhase(int phaseIndex, std::string_view uniqueId);
  // World synchronisation.
  bool ReqAction(const PACKET_ACTION& act);
  bool ReqSkill(std::string_view attackerId, std::string_view targetId, int skillId, bool isFirst);
  bool ReqActionControl(std::string_view npcKeyId, bool isUser, qv::Vec3 targetPos, float speed,
                        std::string_view state, float knockdown, float knuckback, float airborne);
  bool ReqOtherCharInfo(std::string_view keyId);
  bool ReqOtherChar(std::string_view keyId);
  bool ReqNpcInfo(std::string_view keyId);
  bool ReqControlNpc(std::string_view command, std::string_view keyId, std::string_view targetId);
  bool ReqNpcHit(std::string_view charKeyId, std::string_view npcKeyId, int npcSkillNo);
  bool ReqSummonNpc(int id, qv::Vec3 pos);
  bool ReqCollect(std::string_view keyId);
  // Quests, mail and stats.
  bool ReqQuestProgress(int id, int state, int count);
  bool ReqQuestRelease(int id, bool isDelete);
  bool ReqFindNpc(int QuestID, std::string_view findType, int npcId, int func);
  bool ReqMails();
  bool ReqReceiveMail(const std::vector<std::string>& mailIds);
  bool ReqSetStatus();
  bool ReqResetStatus();
  // Items and shops.
  bool ReqItemBuy(int id, int count);
  bool ReqItemSell(std::string_view keyId, int count);
  bool ReqMassItemSell(const Json& payload);
  bool ReqItemLock(std::string_view keyId, bool isLock);
  bool ReqEnergyPack(bool isOn);
  bool ReqInventoryExpand(int count);
  bool ReqItemRemove(std::string_view keyId);
  bool ReqItemUpdate(std::string_view keyId, int count);
  bool ReqItemMove(std::string_view keyId, std::string_view from, std::string_view to);
  bool ReqItemUpgrade(const Json& payload);
  bool ReqItemIntension(std::string_view keyId, std::optional<std::string_view> protectKeyId, bool lucky);
  bool ReqItemSplit(std::string_view keyId, int count, bool isUI);
  bool ReqItemPromotion(const Json& payload);
  bool ReqItemFusion(std::string_view trgItem, std::string_view srcItem, bool isGemFusion);
  bool ReqItemChangeOption(const Json& payload);
  bool ReqItemUse(std::string_view keyId);
  bool ReqGacha(int id);
  bool ReqCombine(int id);
  bool ReqReceiveCombine();
  bool ReqInstantCombine();
  bool ReqInvenShop(int id, int count);
  bool ReqRefineTrinium(int count);
  bool ReqPromoteTrinium(int id, int count);
  bool ReqCoupon(std::string_view coupon);
  // The store's receipt text is sent as the JSON value it holds; one that is not JSON is not sent.
  bool ReqStoreIAP(std::string_view receipt);
  // Transforms and skills.
  bool ReqTransform(int transformId);
  bool ReqRide(int transformId);
  bool ReqSaveSkill(const Json& payload);
  bool ReqOpenSkillSlot(int slot, int index);
  bool ReqSaveSkillStat(const Json& payload);
  bool ReqResetSkillStat(bool active);
  bool ReqBuySkillPoint(const Json& payload);
  // Party, versus and rankings.
  bool ReqJoinParty(std::string_view userId);
  bool RespJoinParty(std::string_view userId, bool accept);
  bool ReqExitParty();
  bool ReqRemovePartyMember(std::string_view memberId);
  bool ReqJoinPartyDungeon(int dungeonId, int maxCount);
  bool ReqCancelPartyDungeon();
  bool ReqVersus(std::string_view userId);
  bool RespVersus(std::string_view userid, bool accept);
  bool ReqVersusReady();
  bool ReqBattleInfo(int count);
  bool ReqBattleResult(std::string_view type, bool IsWin, int KillCount, int rank);
  bool ReqDualRanks(int from, int to);
  bool ReqMeleeRanks(int from, int to);
  bool ReqRewardRank(std::string_view type);
  // Events, chat, guilds and others.
  bool ReqTWStat();
  bool ReqExploreResult(int point);
  bool ReqSupportCharge(int index);
  bool ReqAchievementReward(int id);
  bool ReqAttend(std::string_view type);
  bool ReqLevelUpBox(int level);
  bool ReqAdReward();
  bool ReqChannelInfo(int zoneId);
  bool ReqChat(int type, std::string_view target, std::string_view message);
  bool ReqCreateGuild(std::string_view name, int emblem, int emblemColor, int flag, int flagColor);
  bool ReqGuildList(std::string_view filter);
  bool ReqJoinGuild(std::string_view guildid);
  bool ReqGuildInfo(std::string_view guildid);
  bool ReqLeaveGuild();
  bool ReqGuildEdit(std::string_view command, std::string_view param1, std::string_view param2);
  bool ReqCharInfo(std::string_view charId);

  // Work of builders that belongs to subsystems above this one, which fill these in when they
  // start; an empty one is skipped.
  struct Hooks {
    // Resolves a skill hit on the client (the duel and brawl maps against battle characters).
    std::function<void(const std::string& attackerId, const std::string& targetId, int skillId)>
        resolveSkillLocally;
    // The automatic-play energy-pack check after a skill's first hit.
    std::function<void()> checkEnergyPack;
    // Marks the local character's automatic combat as waiting for the "findnpc" answer.
    std::function<void()> markFindNpcPending;
    // Opens the lost-link pop-up, or the maintenance box once a "shutdown" came (the screen).
    std::function<void(bool shutDown)> openLostLinkWindow;
  };
  static Hooks& hooks();

 private:
  // Opens a link; sendTimeoutMs 0 sets none.
  bool Open(const std::string& addr, int port, int sendTimeoutMs);
  bool OnConnect();
  // False when the line was dropped or the send failed.
  bool Write(std::string_view line);
  void ReleaseLostLink();
  // Runs the handlers of the queued messages in order; `queuedByHandOnly` leaves a link's own.
  void DispatchQueue(bool queuedByHandOnly);
  void Heartbeat();

  std::shared_ptr<qv::net::ReceiveQueue> queue_;
  std::unique_ptr<qv::net::TcpLink> link_;
  std::uint64_t generation_ = 0;
  bool beatStarted_ = false;      // the link's first heartbeat went out
  bool beatOutstanding_ = false;  // the last heartbeat has had no answer
  int lowMemoryHandler_ = -1;
};
