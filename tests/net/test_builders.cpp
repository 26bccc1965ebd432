// Every request builder's exact line on the wire, and the builders that do more than send.
#include <limits>
#include <set>

#include "net_fixture.h"

namespace net_test {
namespace {

// One expected request. EveryBuilderWritesItsExactLine compares line with the received text
// character by character, so member order, number format and the absence of spaces all count. The
// builder name is compared with the catalogue's builder names and must be spelled the same, but
// nothing ties it to what call does, so both have to be changed together. A builder may have
// several rows, as ReqInitChar, ReqRegen and ReqReceiveMail do, when its output depends on its
// input.
struct Row {
  const char* builder;
  std::function<void(ClientSocket&)> call;
  std::string line;  // exactly as the server receives it
};

// Starts each test with an open link and an empty record of received lines, so that a test sees
// only what its own calls send. Lines() then takes the record away piece by piece, which lets one
// test check several stages in turn.
class Builders : public NetTest {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because it creates the server_ and socket_ that the next
    // lines use.
    NetTest::SetUp();
    ASSERT_TRUE(ConnectMain());
    // Connecting makes the client send a checkversion by itself. The record is cleared only once
    // that line has arrived; cleared earlier, it could still receive the line afterwards, and the
    // first Lines() of a test would return one entry too many.
    ASSERT_TRUE(server_->WaitForCount("checkversion", 1, 3));
    server_->ClearReceived();
  }
  // Lines the server received since the last call, waiting for at least `n`.
  std::vector<std::string> Lines(std::size_t n) {
    // The result of the wait is ignored on purpose of the count checks: after three seconds
    // without enough lines the function carries on and returns what did arrive, and the caller's
    // size check reports the shortfall. With n = 0 the condition holds at once, so only the pause
    // below gives an unwanted line time to show up.
    server_->WaitUntil([&] { return server_->Received().size() >= n; }, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // nothing more should follow
    std::vector<std::string> out;
    for (const auto& r : server_->Received()) out.push_back(r.text);
    // Emptying the record here makes the next call start from zero, so its n counts only lines
    // sent after this one.
    server_->ClearReceived();
    return out;
  }
};

// Runs in three stages: build the table, compare its builder names with the catalogue, then make
// all the calls on one connection and compare the received lines by position. A new builder in the
// catalogue needs a row here before this test passes again.
TEST_F(Builders, EveryBuilderWritesItsExactLine) {
  // ReqSetStatus takes no arguments and reads these four values when its row is called, not when
  // the table is built. They differ from each other so that two swapped members would show in the
  // line.
  PlayerInfo::Strength = 11;
  PlayerInfo::Intelligence = 12;
  PlayerInfo::Constitution = 13;
  PlayerInfo::Dexterity = 14;
  PACKET_ACTION act;
  // The action line has no member for this id, so the text must not turn up in the expected
  // output. The line does carry topObjForword, which is not set here and is expected as "0,0,0".
  act.keyId = "never-sent";
  act.charState = CharState::Combat;
  act.actionName = "Attack01";
  act.isLoop = true;
  // ReqAction writes its vectors as one comma-separated text, "1.5,0,-2.25", whereas ReqRegen and
  // ReqSummonNpc write x, y and z as separate numbers. The skill id and skill process also leave
  // as texts here, "1001" and "1", although ReqSkill sends its id as a number.
  act.curPos = {1.5f, 0.0f, -2.25f};
  act.targetPos = {10.0f, 0.1f, 3.0f};
  act.charDirection = 90.5f;
  act.speed = 3.25f;
  act.skillID = 1001;
  act.skillProcess = 1;
  // These parts exercise the number format of the vector text: a third is cut to seven significant
  // digits, -1.0 loses its fraction, and 100000 stays in plain notation.
  act.skillTarget = {0.3333333f, -1.0f, 100000.0f};

  using S = ClientSocket;
  // The rows share one socket and are called from top to bottom, so their order matters. ReqLogin
  // leaves "user-1" on the socket, and ReqCharList, ReqCreateChar, ReqExpandCharSlot and
  // ReqInitChar put that id into their lines without being given it. A row that needs the id must
  // stay below ReqLogin.
  const std::vector<Row> rows = {
      {"ReqLogin", [](S& s) { s.ReqLogin("user-1"); }, R"({"type":"login","data":{"id":"user-1"}})"},
      {"ReqCheckVersion", [](S& s) { s.ReqCheckVersion("1.2.3"); },
       R"({"type":"checkversion","data":{"version":"1.2.3"}})"},
      {"ReqAccountMove", [](S& s) { s.ReqAccountMove("moved"); },
       R"({"type":"accountmove","data":{"id":"moved"}})"},
      {"ReqCharList", [](S& s) { s.ReqCharList(); }, R"({"type":"charlist","data":{"id":"user-1"}})"},
      {"ReqCreateChar",
       [](S& s) {
         // Colours are packed into one integer with red in the lowest byte, and the fourth
         // component is dropped. Skin {255, 128, 0, 255} gives 255 + 128 * 256 + 0 = 33023, and
         // hair {1, 2, 3, 4} gives 1 + 2 * 256 + 3 * 65536 = 197121.
         s.ReqCreateChar("Hana", 2, 2, 1, 3, {255, 128, 0, 255}, {1, 2, 3, 4});
       },
       R"({"type":"createchar","data":{"id":"user-1","name":"Hana","class":2,"sex":2,"face":1,"hair":3,)"
       R"("skinColor":33023,"hairColor":197121}})"},
      {"ReqDeleteChar", [](S& s) { s.ReqDeleteChar(2); }, R"({"type":"deletechar","data":{"charindex":2}})"},
      {"ReqExpandCharSlot", [](S& s) { s.ReqExpandCharSlot(); },
       R"({"type":"explandcharslot","data":{"id":"user-1"}})"},
      {"ReqInitChar", [](S& s) { s.ReqInitChar(1, 101000, 2, 5, 0); },
       R"({"type":"initchar","data":{"id":"user-1","index":1,"zoneId":101000,"channel":2,"portalId":5,)"
       R"("phaseIndex":0,"phaseUniqueId":""}})"},
      {"ReqInitChar",
       [](S& s) {
         // The unique id is read from PlayerInfo and not passed in; the row above has none set and
         // expects an empty text. Here the phase index is passed as 0 but expected as 1 in the
         // line. The id is shared state that outlives the call, so it is reset straight after the
         // send.
         PlayerInfo::PhaseUniqueId = "ph-9";  // a party dungeon's instance
         s.ReqInitChar(1, 401030, 1, 0, 0);
         PlayerInfo::PhaseUniqueId.reset();
       },
       R"({"type":"initchar","data":{"id":"user-1","index":1,"zoneId":401030,"channel":1,"portalId":0,)"
       R"("phaseIndex":1,"phaseUniqueId":"ph-9"}})"},
      {"ReqSave", [](S& s) { s.ReqSave("MoveZone", 101000, 0); },
       R"({"type":"save","data":{"type":"MoveZone","nextzone":101000,"channelId":0}})"},
      {"ReqPortal", [](S& s) { s.ReqPortal(7, 500, 3); },
       R"({"type":"portal","data":{"itemId":7,"gold":500,"portalId":3}})"},
      {"ReqRegen",
       [](S& s) {
         // Numbers with no fraction are written without a decimal point, so 0.0f becomes 0 while
         // 1.5f stays 1.5.
         s.ReqRegen({1.5f, 0.0f, -2.25f}, false);
       },
       R"({"type":"regen","data":{"x":1.5,"y":0,"z":-2.25,"gem":false}})"},
      {"ReqRegen",
       [](S& s) {
         // The value nearest to 0.1 that a float can hold shows up once it is widened to double.
         // The vector text in ReqAction keeps only seven digits, which is why the same 0.1f
         // appears there as plain 0.1.
         s.ReqRegen({0.1f, 0.0f, 0.0f}, true);
       },  // a float widened, 15 digits
       R"({"type":"regen","data":{"x":0.100000001490116,"y":0,"z":0,"gem":true}})"},
      {"ReqAlliance", [](S& s) { s.ReqAlliance(2); }, R"({"type":"alliance","data":{"alliance":2}})"},
      {"ReqImmortal", [](S& s) { s.ReqImmortal(true); }, R"({"type":"immortal","data":{"immortal":true}})"},
      {"ReqEnterPhase", [](S& s) { s.ReqEnterPhase(2, "u-1"); },
       R"({"type":"enterphase","data":{"phaseIndex":2,"uniqueId":"u-1"}})"},
      {"ReqAction", [&](S& s) { s.ReqAction(act); },
       R"({"type":"action","data":{"charState":"Combat","actionName":"Attack01","isLoop":true,"curPos":"1.5,0,-2.25",)"
       R"("targetPos":"10,0.1,3","charDirection":90.5,"topObjForword":"0,0,0","speed":3.25,"skillID":"1001",)"
       R"("skillProcess":"1","skillTarget":"0.3333333,-1,100000"}})"},
      {"ReqSkill", [](S& s) { s.ReqSkill(PlayerInfo::keyId, "mob-1", 1001, true); },
       R"({"type":"skill","data":{"attackerId":"Tolmex001","targetId":"mob-1","skillId":1001,"first":true}})"},
      {"ReqActionControl",
       [](S& s) {
         // The argument order is not the line's order: speed is passed before the state name but
         // written after it. Each number is different here, apart from the closing 0, so a mix-up
         // between speed, knockdown and knuckback would be caught.
         s.ReqActionControl("npc-1", false, {1, 2, 3}, 4.5f, "Knuckback", 0.5f, 1.5f, 0);
       },
       R"({"type":"actioncontrol","data":{"keyId":"npc-1","isUser":false,"targetPos":{"x":1,"y":2,"z":3},)"
       R"("state":"Knuckback","speed":4.5,"knockdown":0.5,"knuckback":1.5,"airborne":0}})"},
      {"ReqOtherCharInfo", [](S& s) { s.ReqOtherCharInfo("k1"); },
       R"({"type":"othercharinfo","data":{"keyId":"k1"}})"},
      {"ReqOtherChar", [](S& s) { s.ReqOtherChar("k2"); }, R"({"type":"otherchar","data":{"keyId":"k2"}})"},
      {"ReqNpcInfo", [](S& s) { s.ReqNpcInfo("k3"); }, R"({"type":"npcinfo","data":{"keyId":"k3"}})"},
      {"ReqControlNpc", [](S& s) { s.ReqControlNpc("attack", "k4", "k5"); },
       R"({"type":"controlnpc","data":{"command":"attack","keyId":"k4","targetId":"k5"}})"},
      {"ReqNpcHit", [](S& s) { s.ReqNpcHit("c1", "n1", 3); },
       R"({"type":"npchit","data":{"charKeyId":"c1","npcKeyId":"n1","npcSkillNo":3}})"},
      {"ReqSummonNpc",
       [](S& s) {
         s.ReqSummonNpc(9, {0.5f, 0, 1});
       },
       R"({"type":"summonnpc","data":{"id":9,"pos":{"x":0.5,"y":0,"z":1}}})"},
      {"ReqCollect", [](S& s) { s.ReqCollect("t1"); }, R"({"type":"collect","data":{"keyId":"t1"}})"},
      {"ReqQuestProgress", [](S& s) { s.ReqQuestProgress(100, 2, 5); },
       R"({"type":"questprogress","data":{"id":100,"state":2,"count":5}})"},
      {"ReqQuestRelease", [](S& s) { s.ReqQuestRelease(100, true); },
       R"({"type":"questrelease","data":{"id":100,"delete":true}})"},
      {"ReqFindNpc", [](S& s) { s.ReqFindNpc(100, "FindNPC", 3001, 1); },
       R"({"type":"findnpc","data":{"questid":100,"findType":"FindNPC","id":3001,"func":1}})"},
      {"ReqMails", [](S& s) { s.ReqMails(); }, R"({"type":"mails","data":null})"},
      {"ReqReceiveMail",
       [](S& s) {
         // A filled list becomes an array, but the next row passes an empty list and expects null
         // instead of []. Empty arrays inside JSON that the caller supplies are treated alike, as
         // the "b" member in the ReqStoreIAP row and the "active" member in the ReqSaveSkillStat
         // row show.
         s.ReqReceiveMail({"m1", "m2"});
       },
       R"({"type":"receivemail","data":{"ids":["m1","m2"]}})"},
      {"ReqReceiveMail", [](S& s) { s.ReqReceiveMail({}); }, R"({"type":"receivemail","data":{"ids":null}})"},
      {"ReqSetStatus", [](S& s) { s.ReqSetStatus(); },
       R"({"type":"setstatus","data":{"strength":11,"intelligence":12,"constitution":13,"dexterity":14}})"},
      {"ReqResetStatus", [](S& s) { s.ReqResetStatus(); }, R"({"type":"resetstatus","data":null})"},
      {"ReqItemBuy", [](S& s) { s.ReqItemBuy(5, 2); }, R"({"type":"itembuy","data":{"id":5,"count":2}})"},
      {"ReqItemSell", [](S& s) { s.ReqItemSell("i1", 3); },
       R"({"type":"itemsell","data":{"keyId":"i1","count":3}})"},
      {"ReqMassItemSell",
       [](S& s) {
         // The caller's object becomes the data member as it is. Json is nlohmann's ordered_json,
         // which keeps members in the order they were parsed; the plain json type would sort them
         // by name and the text comparison would fail.
         s.ReqMassItemSell(
             Json::parse(R"({"Weapon":true,"Armor":false,"Accessory":true,"Element":false,)"
                         R"("Grade":[false,true,true,false,false,false,false],"ExceptUpgrade":true})"));
       },
       R"({"type":"massitemsell","data":{"Weapon":true,"Armor":false,"Accessory":true,"Element":false,)"
       R"("Grade":[false,true,true,false,false,false,false],"ExceptUpgrade":true}})"},
      {"ReqItemLock", [](S& s) { s.ReqItemLock("i2", true); },
       R"({"type":"itemlock","data":{"keyId":"i2","lock":true}})"},
      {"ReqEnergyPack", [](S& s) { s.ReqEnergyPack(false); }, R"({"type":"energypack","data":{"on":false}})"},
      {"ReqInventoryExpand", [](S& s) { s.ReqInventoryExpand(10); },
       R"({"type":"inventoryexpand","data":{"count":10}})"},
      {"ReqItemRemove", [](S& s) { s.ReqItemRemove("i3"); },
       R"({"type":"itemremove","data":{"keyId":"i3"}})"},
      {"ReqItemUpdate", [](S& s) { s.ReqItemUpdate("i4", 7); },
       R"({"type":"itemupdate","data":{"keyId":"i4","count":7}})"},
      {"ReqItemMove", [](S& s) { s.ReqItemMove("i5", "inventory", "shoulder"); },
       R"({"type":"itemmove","data":{"keyId":"i5","from":"inventory","to":"shoulder"}})"},
      {"ReqItemUpgrade",
       [](S& s) { s.ReqItemUpgrade(Json::parse(R"({"targetItem":"i6","sourceItems":["i7","i8"]})")); },
       R"({"type":"itemupgrade","data":{"targetItem":"i6","sourceItems":["i7","i8"]}})"},
      {"ReqItemIntension", [](S& s) { s.ReqItemIntension("i9", std::nullopt, false); },
       R"({"type":"itemintension","data":{"keyId":"i9","lucky":false}})"},
      {"ReqItemIntension", [](S& s) { s.ReqItemIntension("i9", "p1", true); },
       R"({"type":"itemintension","data":{"keyId":"i9","protectKeyId":"p1","lucky":true}})"},
      {"ReqItemSplit", [](S& s) { s.ReqItemSplit("i10", 4, true); },
       R"({"type":"itemsplit","data":{"keyId":"i10","count":4,"ui":true}})"},
      {"ReqItemPromotion",
       [](S& s) { s.ReqItemPromotion(Json::parse(R"({"targetItem":"a","subItem":"b","isCrystal":false})")); },
       R"({"type":"itempromotion","data":{"targetItem":"a","subItem":"b","isCrystal":false}})"},
      {"ReqItemFusion", [](S& s) { s.ReqItemFusion("a", "b", true); },
       R"({"type":"itemfusion","data":{"targetItem":"a","sourceItem":"b","gemfusion":true}})"},
      {"ReqItemChangeOption",
       [](S& s) {
         s.ReqItemChangeOption(Json::parse(R"({"keyId":"a","isNormal":true,"fixed":[true,false,false]})"));
       },
       R"({"type":"itemchangeoption","data":{"keyId":"a","isNormal":true,"fixed":[true,false,false]}})"},
      {"ReqItemUse", [](S& s) { s.ReqItemUse("u1"); }, R"({"type":"itemuse","data":{"keyId":"u1"}})"},
      {"ReqGacha", [](S& s) { s.ReqGacha(3); }, R"({"type":"gacha","data":{"id":3}})"},
      {"ReqCombine", [](S& s) { s.ReqCombine(12); }, R"({"type":"combine","data":{"id":12}})"},
      {"ReqReceiveCombine", [](S& s) { s.ReqReceiveCombine(); }, R"({"type":"receivecombine","data":null})"},
      {"ReqInstantCombine", [](S& s) { s.ReqInstantCombine(); }, R"({"type":"instantcombine","data":null})"},
      {"ReqInvenShop", [](S& s) { s.ReqInvenShop(20001, 1); },
       R"({"type":"invenshop","data":{"id":20001,"count":1}})"},
      {"ReqRefineTrinium", [](S& s) { s.ReqRefineTrinium(100); },
       R"({"type":"refinetrinium","data":{"count":100}})"},
      {"ReqPromoteTrinium", [](S& s) { s.ReqPromoteTrinium(405010010, 2); },
       R"({"type":"promotetrinium","data":{"id":405010010,"count":2}})"},
      {"ReqCoupon", [](S& s) { s.ReqCoupon("ABC-123"); }, R"({"type":"coupon","data":{"coupon":"ABC-123"}})"},
      {"ReqStoreIAP", [](S& s) { s.ReqStoreIAP(R"({"Store":"demo","Payload":{"a":1,"b":[]}})"); },
       R"({"type":"storeiap","data":{"receipt":{"Store":"demo","Payload":{"a":1,"b":null}}}})"},
      {"ReqTransform", [](S& s) { s.ReqTransform(3); }, R"({"type":"transform","data":{"transformId":3}})"},
      {"ReqRide", [](S& s) { s.ReqRide(0); }, R"({"type":"ride","data":{"transformId":0}})"},
      {"ReqSaveSkill",
       [](S& s) {
         // An array of zeros is kept as written. Only an array without elements turns into null,
         // so slot2 still reaches the server with its four entries.
         s.ReqSaveSkill(Json::parse(R"({"slot1":[1,2,3,4],"slot2":[0,0,0,0],"slot3":[5,6,7,8]})"));
       },
       R"({"type":"saveskill","data":{"slot1":[1,2,3,4],"slot2":[0,0,0,0],"slot3":[5,6,7,8]}})"},
      {"ReqOpenSkillSlot", [](S& s) { s.ReqOpenSkillSlot(1, 2); },
       R"({"type":"openskillslot","data":{"slot":1,"index":2}})"},
      {"ReqSaveSkillStat",
       [](S& s) { s.ReqSaveSkillStat(Json::parse(R"({"active":[],"passive":[1,0,2]})")); },
       R"({"type":"saveskillstat","data":{"active":null,"passive":[1,0,2]}})"},
      {"ReqResetSkillStat", [](S& s) { s.ReqResetSkillStat(true); },
       R"({"type":"resetskillstat","data":{"active":true}})"},
      {"ReqBuySkillPoint", [](S& s) { s.ReqBuySkillPoint(Json::parse(R"({"skillpoint":3})")); },
       R"({"type":"buyskillpoints","data":{"skillpoint":3}})"},
      {"ReqJoinParty", [](S& s) { s.ReqJoinParty("u2"); },
       R"({"type":"reqjoinparty","data":{"userId":"u2"}})"},
      {"RespJoinParty", [](S& s) { s.RespJoinParty("u3", true); },
       R"({"type":"respjoinparty","data":{"userId":"u3","accept":true}})"},
      {"ReqExitParty", [](S& s) { s.ReqExitParty(); }, R"({"type":"exitparty","data":null})"},
      {"ReqRemovePartyMember", [](S& s) { s.ReqRemovePartyMember("u4"); },
       R"({"type":"removepartymember","data":{"memberId":"u4"}})"},
      {"ReqJoinPartyDungeon", [](S& s) { s.ReqJoinPartyDungeon(401030, 4); },
       R"({"type":"joinPartyDungeon","data":{"dungeonId":401030,"maxCount":4}})"},
      {"ReqCancelPartyDungeon", [](S& s) { s.ReqCancelPartyDungeon(); },
       R"({"type":"cancelpartydungeon","data":null})"},
      {"ReqVersus", [](S& s) { s.ReqVersus("u5"); }, R"({"type":"reqversus","data":{"userId":"u5"}})"},
      {"RespVersus", [](S& s) { s.RespVersus("u6", false); },
       R"({"type":"respversus","data":{"userId":"u6","accept":false}})"},
      {"ReqVersusReady", [](S& s) { s.ReqVersusReady(); }, R"({"type":"versusready","data":null})"},
      {"ReqBattleInfo", [](S& s) { s.ReqBattleInfo(5); }, R"({"type":"battleinfo","data":{"count":5}})"},
      {"ReqBattleResult", [](S& s) { s.ReqBattleResult("melee", true, 7, 2); },
       R"({"type":"battleresult","data":{"type":"melee","win":true,"killCount":7,"rank":2}})"},
      {"ReqDualRanks", [](S& s) { s.ReqDualRanks(1, 50); },
       R"({"type":"dualranks","data":{"from":1,"to":50}})"},
      {"ReqMeleeRanks", [](S& s) { s.ReqMeleeRanks(51, 100); },
       R"({"type":"meleeranks","data":{"from":51,"to":100}})"},
      {"ReqRewardRank", [](S& s) { s.ReqRewardRank("dual"); },
       R"({"type":"rankreward","data":{"type":"dual"}})"},
      {"ReqTWStat", [](S& s) { s.ReqTWStat(); }, R"({"type":"twstate","data":null})"},
      {"ReqExploreResult", [](S& s) { s.ReqExploreResult(120); },
       R"({"type":"exploreresult","data":{"point":120}})"},
      {"ReqSupportCharge", [](S& s) { s.ReqSupportCharge(1); },
       R"({"type":"supportcharge","data":{"index":1}})"},
      {"ReqAchievementReward", [](S& s) { s.ReqAchievementReward(3001); },
       R"({"type":"achievementreward","data":{"id":3001}})"},
      {"ReqAttend", [](S& s) { s.ReqAttend("daily"); }, R"({"type":"attend","data":{"type":"daily"}})"},
      {"ReqLevelUpBox", [](S& s) { s.ReqLevelUpBox(10); }, R"({"type":"levelupbox","data":{"level":10}})"},
      {"ReqAdReward", [](S& s) { s.ReqAdReward(); }, R"({"type":"adreward","data":null})"},
      {"ReqChannelInfo", [](S& s) { s.ReqChannelInfo(101000); },
       R"({"type":"channelinfo","data":{"zoneId":101000}})"},
      {"ReqChat", [](S& s) { s.ReqChat(1, "", "a\nb\r\nc"); },
       R"({"type":"chat","data":{"type":1,"target":"","message":"a b  c"}})"},
      {"ReqCreateGuild", [](S& s) { s.ReqCreateGuild("Guild", 1, 2, 3, 4); },
       R"({"type":"createguild","data":{"name":"Guild","emblem":1,"emblemColor":2,"flag":3,"flagColor":4}})"},
      {"ReqGuildList", [](S& s) { s.ReqGuildList(""); }, R"({"type":"guildlist","data":{"filter":""}})"},
      {"ReqJoinGuild", [](S& s) { s.ReqJoinGuild("g1"); }, R"({"type":"joinguild","data":{"id":"g1"}})"},
      {"ReqGuildInfo", [](S& s) { s.ReqGuildInfo("g2"); }, R"({"type":"guildinfo","data":{"id":"g2"}})"},
      {"ReqLeaveGuild", [](S& s) { s.ReqLeaveGuild(); }, R"({"type":"leaveguild","data":null})"},
      {"ReqGuildEdit", [](S& s) { s.ReqGuildEdit("rankchange", "m1", "2"); },
       R"({"type":"guildedit","data":{"command":"rankchange","param1":"m1","param2":"2"}})"},
      {"ReqCharInfo", [](S& s) { s.ReqCharInfo("c9"); }, R"({"type":"charinfo","data":{"charid":"c9"}})"},
  };

  // The table covers every builder of the catalogue.
  std::set<std::string_view> covered;
  // A set folds the repeated rows of one builder into a single name, so extra cases for a builder
  // do not disturb the comparison with the catalogue.
  for (const auto& r : rows) covered.insert(r.builder);
  std::set<std::string_view> all;
  for (const auto& k : MessageCatalog::Keys()) {
    // Keys without a builder name are skipped, since there is no request to cover for them.
    if (!k.builder.empty()) all.insert(k.builder);
  }
  // Equality checks both directions: a catalogue builder that has no row fails, and so does a row
  // whose name the catalogue does not know.
  EXPECT_EQ(covered, all);

  // All requests go out back to back before anything is read. Matching by index below works
  // because one connection delivers lines in the order they were sent.
  for (const auto& r : rows) r.call(*socket_);
  const auto lines = Lines(rows.size());
  // This has to stop the test on a mismatch, because the loop below indexes lines with positions
  // taken from rows.
  ASSERT_EQ(lines.size(), rows.size());
  // The builder name is printed on failure, since an index alone would not tell which row differs.
  // The ReqChat row is worth knowing: each carriage return and each line feed becomes one space,
  // so "a\nb\r\nc" is expected as "a b  c", with two spaces before the c.
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(lines[i], rows[i].line) << rows[i].builder;
  // ReqAccountMove("moved") ran right after the login, yet the socket must still hold the login's
  // id: sending a move does not change it.
  EXPECT_EQ(socket_->m_UserId, "user-1");
}

// ReqSkill has two paths. Normally it sends a hit for the local character and drops one for
// anybody else; on certain maps it resolves the hit through a hook and sends nothing. The last
// argument marks a first hit, and only then is the energy-pack hook called.
TEST_F(Builders, SkillHitsAreReportedOnlyForTheLocalCharacter) {
  std::vector<std::string> calls;
  // Both hooks write into the same list, so the test can check their order relative to each other
  // as well as how often they ran.
  ClientSocket::hooks().checkEnergyPack = [&] { calls.push_back("energy"); };
  ClientSocket::hooks().resolveSkillLocally = [&](const std::string& a, const std::string& t, int id) {
    calls.push_back("local " + a + " " + t + " " + std::to_string(id));
  };
  socket_->ReqSkill("someone-else", "mob-1", 7, true);
  EXPECT_TRUE(calls.empty());  // nothing at all, not even the energy-pack check
  socket_->ReqSkill(PlayerInfo::keyId, "mob-1", 7, false);
  EXPECT_TRUE(calls.empty());
  socket_->ReqSkill(PlayerInfo::keyId, "mob-2", 8, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"energy"}));
  // Of the three calls above, the two with the local character's id reach the server. The first
  // flag decides about the energy check only, not about sending: the hit on mob-1 passed false and
  // is still sent.
  EXPECT_EQ(Lines(2).size(), 2u);

  // Against battle characters the hit is resolved here, for any attacker, and nothing is sent.
  calls.clear();
  MapInfo duel;
  duel.id = 500200;
  // The id of the current map selects the local path, and both ids that are tried here, 500200 and
  // 500300, must lead to it.
  Global::mapInfo = duel;
  socket_->ReqSkill("bot-3", "Tolmex001", 9, true);
  Global::mapInfo->id = 500300;
  socket_->ReqSkill("bot-4", "bot-3", 10, false);
  // The local hook runs before the energy check. The second hit passed false for the first flag,
  // so no "energy" follows it.
  EXPECT_EQ(calls, (std::vector<std::string>{"local bot-3 Tolmex001 9", "energy", "local bot-4 bot-3 10"}));
  EXPECT_TRUE(Lines(0).empty());
}

// Some requests touch local objects or state before they are sent. The manager is found by its
// object name and called by method name, which is why a PopupProbe on an object with the right
// name can stand in for it.
TEST_F(Builders, PhasesAndNpcSearchesPrepareTheirReceivers) {
  qv::Object* npcs = qv::Object::Create("NPCManager");
  auto* npcProbe = npcs->AddComponent<PopupProbe>();
  socket_->ReqEnterPhase(1, "ph");  // "CharacterManager" does not exist: skipped
  EXPECT_EQ(npcProbe->removeAllCalls, 1);
  int marked = 0;
  ClientSocket::hooks().markFindNpcPending = [&] { ++marked; };
  socket_->ReqFindNpc(1, "Hunt", 2, 0);
  EXPECT_EQ(marked, 1);
  // Both requests still go out, so the absent CharacterManager costs only its own clean-up and
  // does not stop the send.
  EXPECT_EQ(Lines(2).size(), 2u);
}

TEST_F(Builders, ANonFiniteFractionalMemberGoesOutAsZeroWithOneWarning) {
  // JSON has no notation for NaN or infinity. Both kinds, and a negative infinity, are mixed with
  // ordinary values below to show that only the bad members are replaced: y stays 1.5 and
  // knockdown stays 0.5.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  socket_->ReqRegen({nan, 1.5f, -inf}, false);
  socket_->ReqActionControl("npc-1", false, {0, 0, 0}, inf, "Pull", 0.5f, nan, 0);
  EXPECT_EQ(
      Lines(2),
      (std::vector<std::string>{
          R"({"type":"regen","data":{"x":0,"y":1.5,"z":0,"gem":false}})",
          R"({"type":"actioncontrol","data":{"keyId":"npc-1","isUser":false,"targetPos":{"x":0,"y":0,"z":0},)"
          R"("state":"Pull","speed":0,"knockdown":0.5,"knuckback":0,"airborne":0}})"}));
  // Four bad values were passed, so four warnings are expected, each naming its message key and
  // member. Counting them one by one catches a value that is reported twice as well as one that is
  // replaced silently.
  for (const char* member :
       {"\"regen\" member \"x\"", "\"regen\" member \"z\"", "\"actioncontrol\" member \"speed\"",
        "\"actioncontrol\" member \"knuckback\""}) {
    EXPECT_EQ(
        qv::Log::Count(std::string(member) + " is not a finite number; 0 is sent", qv::LogLevel::Warning), 1u)
        << member;
  }
  // nlohmann's dump writes a non-finite number as null, so the zero has to be put in before the
  // text is made.
  EXPECT_FALSE(qv::Log::Contains("written as null"));
}

TEST_F(Builders, AReceiptThatIsNoJsonIsNotSent) {
  socket_->ReqStoreIAP("not {json");
  EXPECT_TRUE(qv::Log::Contains("store receipt is not JSON", qv::LogLevel::Warning));
  // The warning may say that the receipt could not be parsed, but the receipt's own text must not
  // appear in the log.
  EXPECT_EQ(qv::Log::Count("not {json"), 0u);
  // A second, harmless request serves as a marker. Lines arrive in order, so if the bad receipt
  // had been sent it would be in front of this one and the size check would fail. It also shows
  // that the link still works after the refusal.
  socket_->ReqMails();
  const auto lines = Lines(1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], R"({"type":"mails","data":null})");
}

TEST_F(Builders, VectorTextsParseBack) {
  EXPECT_EQ(qv::net::ParseVectorText("1.5,0,-2.25"), (qv::Vec3{1.5f, 0, -2.25f}));
  // Spaces around a part are ignored, and so is anything after the third part: the 4 is dropped
  // without making the text invalid.
  EXPECT_EQ(qv::net::ParseVectorText(" 1 , 2 ,3,4"), (qv::Vec3{1, 2, 3}));
  EXPECT_EQ(qv::net::ParseVectorText("1E-05,+2,3"), (qv::Vec3{1e-5f, 2, 3}));
  // A failed parse gives an empty result instead of a partly filled vector. The cases cover an
  // empty text, a missing part, an empty part, letters, a wrong separator and a NaN, which is
  // refused although number parsers commonly accept it.
  for (const char* bad : {"", "1,2", "1,,3", "a,b,c", "1;2;3", "1,2,nan"}) {
    EXPECT_FALSE(qv::net::ParseVectorText(bad)) << bad;
  }
  // Negative zero loses its sign, and seven significant digits are kept, so 12345678 is rounded to
  // 1.234568e+07. Large coordinates therefore do not survive the trip through text exactly.
  EXPECT_EQ(qv::net::VectorText({-0.0f, 1e-7f, 12345678.0f}), "0,1e-07,1.234568e+07");
}

}  // namespace
}  // namespace net_test
