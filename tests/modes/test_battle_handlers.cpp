// The versus, battle and ranking answers: what each stores and which screen it reaches by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "modes/battle/wnd_battle.h"
#include "modes/battle_handlers.h"
#include "screen/ui_notice_group.h"
#include "screen/wnd_popup_type01.h"
#include "support/call_probe.h"
#include "support/handler_harness.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;

// Both versusready cases deliver this same message, so PlayerInfo::MapID is what separates their
// outcomes. The enemy* values must come back under the Other* names in the expected AZ_SetVSInfo
// call.
const Json kReady = {
    {"enemyname", "Isolde"}, {"enemylevel", 5}, {"enemycurhp", 90}, {"enemymaxhp", 100}, {"enemyclass", 2}};

// Drives the handlers by delivering named messages and looking at what they leave in PlayerInfo,
// under the canvas and in the sent list. The using declarations make harness members public
// because the case lambdas take a BattleHandlers&, and a derived test class may not reach
// protected members through a reference to its base.
class BattleHandlers : public testsupport::HandlerHarness {
 protected:
  // Supplies the VS_Result prefab with a CallProbe in place of the real screen script, so a result
  // screen opened by a handler records the messages it gets.
  Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/VS_Result.prefab.json",
                  R"({"name": "VS_Result", "components": [
                      {"type": "CallProbe", "answers": ["AZ_VSResultInfo", "AZ_SetScores"]}]})"}};
    return s;
  }

 public:
  using ScreenHarness::canvas_;
  using ScreenHarness::Step;
  using ScreenHarness::StepGame;
  // Puts a recording object on the canvas under the name a handler looks for. Add it in the before
  // step, since the message is delivered right after.
  CallProbe* Probe(const char* name, std::initializer_list<std::string_view> answers) {
    return CallProbe::On(qv::Object::Create(name, canvas_), answers);
  }
  // Gives null when the canvas has no such child, which several cases use as proof that no window
  // was opened.
  qv::Object* Child(const char* name) const { return canvas_->FindChild(name); }
};

// Runs one table row per message: before prepares the state, key and data are delivered, check
// looks at the result. A new handler case needs just a new row.
TEST_F(BattleHandlers, EachAnswerStoresAndReachesItsScreen) {
  struct Case {
    const char* name;
    std::function<void(BattleHandlers&)> before;
    const char* key;
    Json data;
    std::function<void(BattleHandlers&)> check;
  } cases[] = {
      {"a challenge opens the versus box keyed by the challenger",
       [](BattleHandlers&) {},
       "reqversus",
       {{"result", true}, {"from", "acc-9"}, {"name", "Isolde"}},
       [](BattleHandlers& t) {
         // Tests for the child before asking for its component, so a missing box fails the
         // assertion below instead of crashing. An ASSERT inside a lambda leaves that lambda
         // alone, and the table goes on with the next row.
         auto* box =
             t.Child("Wnd_Popup_N") ? t.Child("Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>() : nullptr;
         ASSERT_NE(box, nullptr);
         EXPECT_EQ(box->m_PopupType, 130);
         // The key is the sender's "from" value and not the displayed name, so the later reply can
         // be tied to the right account.
         EXPECT_EQ(box->m_FactorStringKey, "acc-9");
       }},
      {"a false challenge shows nothing",
       [](BattleHandlers&) {},
       "reqversus",
       {{"result", false}, {"from", "acc-9"}, {"name", "Isolde"}},
       [](BattleHandlers& t) { EXPECT_EQ(t.Child("Wnd_Popup_N"), nullptr); }},
      {"a refused answer clears the instance",
       [](BattleHandlers&) { PlayerInfo::PhaseUniqueId = "v-old"; },
       "respversus",
       {{"result", true}, {"accept", false}, {"reqUser", "1234"}, {"versusId", "v-1"}},
       [](BattleHandlers& t) {
         EXPECT_FALSE(PlayerInfo::PhaseUniqueId.has_value());
         // An accepted challenge sends its save between 0.9 and 1.1 seconds, as the portal test
         // below shows, so 1.2 seconds without one proves that no move was started.
         t.StepGame(1.2);
         EXPECT_TRUE(t.net->Sent("save").empty());
       }},
      {"versusready outside the versus map starts nothing",
       [](BattleHandlers& t) {
         PlayerInfo::MapID = 500200;
         // The probe has to exist even though nothing should arrive: without a receiver, an empty
         // call list would prove nothing.
         t.Probe("VS_Mode", {"AZ_SetCameraView", "AZ_SetVSInfo"});
       },
       "versusready", kReady,
       [](BattleHandlers& t) { EXPECT_TRUE(t.Child("VS_Mode")->GetComponent<CallProbe>()->calls.empty()); }},
      {"versusready on the versus map: the camera, then the opponent",
       [](BattleHandlers& t) {
         PlayerInfo::MapID = 500100;
         t.Probe("VS_Mode", {"AZ_SetCameraView", "AZ_SetVSInfo"});
       },
       "versusready", kReady,
       [](BattleHandlers& t) {
         // Comparing whole vectors checks the order as well as the content: the camera call comes
         // first and has no argument, the opponent's data follows as JSON text.
         EXPECT_EQ(
             t.Child("VS_Mode")->GetComponent<CallProbe>()->calls,
             (std::vector<std::string>{"AZ_SetCameraView",
                                       R"(AZ_SetVSInfo {"OtherName":"Isolde","OtherLevel":5,"OtherHP":90,)"
                                       R"("OtherMaxHP":100,"OtherClass":2})"}));
       }},
      {"the verdict names the winner by character key",
       [](BattleHandlers&) { PlayerInfo::keyId = "c-1"; },
       "versusresult",
       {{"winnerId", "c-1"}, {"winnerName", "A"}, {"loserId", "1234"}, {"loserName", "B"}},
       [](BattleHandlers& t) {
         // No VS_Result was placed beforehand, so finding one shows that the handler opened it
         // from the prefab. IsWin is true because winnerId equals PlayerInfo::keyId, both "c-1";
         // the score fields stay 0 as the message carries none.
         ASSERT_NE(t.Child("VS_Result"), nullptr);
         EXPECT_EQ(
             t.Child("VS_Result")->GetComponent<CallProbe>()->calls,
             (std::vector<std::string>{
                 R"(AZ_VSResultInfo {"IsWin":true,"SuccessiveVictories":0,"OrigScore":0,"GetScore":0,"WeeklyScore":0})"}));
       }},
      {"a second verdict while the result is open is ignored",
       [](BattleHandlers& t) { t.Probe("VS_Result", {"AZ_VSResultInfo"}); },
       "versusresult",
       {{"winnerId", "x"}, {"winnerName", "A"}, {"loserId", "y"}, {"loserName", "B"}},
       [](BattleHandlers& t) {
         EXPECT_TRUE(t.Child("VS_Result")->GetComponent<CallProbe>()->calls.empty());
         // A lookup by name would not reveal a duplicate, so the children are counted too.
         EXPECT_EQ(t.canvas_->childCount(), 2u);  // the notices and the one result
       }},
      {"a dual result: the screen with the score twice, then all four of the record",
       [](BattleHandlers& t) { t.Probe("VS_Result", {"AZ_SetScores"}); },
       "battleresult",
       {{"type", "dual"}, {"dualStreak", 3}, {"dualScore", 1234}, {"dualCount", 7}, {"dualWin", 5}},
       [](BattleHandlers& t) {
         // dualScore 1234 fills both totalScore and weeklyScore, and dualStreak 3 becomes
         // successive. The count and the wins are not passed to the screen and go to the weekly
         // record alone.
         EXPECT_EQ(t.Child("VS_Result")->GetComponent<CallProbe>()->calls,
                   (std::vector<std::string>{
                       R"(AZ_SetScores {"successive":3,"totalScore":1234,"weeklyScore":1234})"}));
         const WeeklyRecord& w = PlayerInfo::weeklyRecord;
         EXPECT_EQ((std::vector<int>{w.dualStreak, w.dualScore, w.dualCount, w.dualWin}),
                   (std::vector<int>{3, 1234, 7, 5}));
       }},
      {"a melee result without its screen still records",
       [](BattleHandlers&) {},
       "battleresult",
       {{"type", "melee"}, {"meleeScore", 80}, {"meleeCount", 2}, {"meleeWin", 1}, {"meleeStreak", 1}},
       [](BattleHandlers&) {
         // Storing must not depend on VS_Result being there: this row places none, and the four
         // melee values still arrive.
         const WeeklyRecord& w = PlayerInfo::weeklyRecord;
         EXPECT_EQ((std::vector<int>{w.meleeScore, w.meleeCount, w.meleeWin, w.meleeStreak}),
                   (std::vector<int>{80, 2, 1, 1}));
       }},
      {"a result of another type changes nothing",
       [](BattleHandlers&) {},
       "battleresult",
       {{"type", "team"}, {"dualScore", 5}, {"meleeScore", 5}},
       [](BattleHandlers&) {
         // The message carries both scores as 5, so a handler that skipped the type check would
         // show up here as a 5 in either field.
         EXPECT_EQ(PlayerInfo::weeklyRecord.dualScore, 0);
         EXPECT_EQ(PlayerInfo::weeklyRecord.meleeScore, 0);
       }},
      {"battle points stored, then the window told",
       [](BattleHandlers& t) { t.Probe("Wnd_Battle", {"AZ_SetBattlePoint"}); },
       "battlepoint",
       {{"battlepoint", 40}, {"battlepointstack", 1750}},
       [](BattleHandlers& t) {
         EXPECT_EQ(PlayerInfo::BattlePoint, 40);
         EXPECT_EQ(PlayerInfo::BattlePointStack, 1750);
         EXPECT_EQ(t.Child("Wnd_Battle")->GetComponent<CallProbe>()->Count("AZ_SetBattlePoint"), 1u);
       }},
      {"a ranking page goes to the waiting window of its mode",
       [](BattleHandlers& t) {
         // Opening and one step leave the window waiting for its first duel page. The step matters
         // because a page the window has not asked for is dropped.
         Wnd_Battle::Open(Wnd_Battle::kDuel);
         t.Step();
       },
       "dualranks",
       {{"prevscore", 0}, {"rank", 0}, {"count", 1}, {"list", Json::array({{{"name", "A"}, {"score", 5}}})}},
       [](BattleHandlers& t) {
         // m_CurRank counts the entries taken in so far, so a list of one moves it from 0 to 1.
         EXPECT_EQ(t.Child("Wnd_Battle")->GetComponent<Wnd_Battle>()->m_CurRank, 1);
         EXPECT_TRUE(qv::Log::Contains("OnDualRanks: "));
       }},
      {"a ranking page of the other mode is dropped",
       [](BattleHandlers& t) {
         // The window waits for dualranks, so a meleeranks page with the same content has to leave
         // m_CurRank at 0.
         Wnd_Battle::Open(Wnd_Battle::kDuel);
         t.Step();
       },
       "meleeranks",
       {{"prevscore", 0}, {"rank", 0}, {"count", 1}, {"list", Json::array({{{"name", "A"}, {"score", 5}}})}},
       [](BattleHandlers& t) { EXPECT_EQ(t.Child("Wnd_Battle")->GetComponent<Wnd_Battle>()->m_CurRank, 0); }},
      {"a refused ranking reward shows 80706",
       [](BattleHandlers&) {},
       "rankreward",
       {{"result", false}},
       [](BattleHandlers&) {
         const UI_NoticeGroup* n = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal);
         ASSERT_NE(n, nullptr);
         EXPECT_EQ(testsupport::TextOf(n->object(), "Message"), Texts::Get(80706));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once, so each row first tears that down and builds a new
    // screen; the last one is left for the framework's own TearDown. The reset between them
    // matters because PlayerInfo is static: the "team" row expects a dualScore of 0 although an
    // earlier row stored 1234.
    TearDown();
    testsupport::FreshStart();
    SetUp();
    c.before(*this);
    net->Deliver(c.key, c.data);
    c.check(*this);
  }
}

// The requester and the challenged player get different portals in the same map: with the own user
// id "1234", a reqUser of "1234" leads to 5001010 and "acc-9" to 5001020.
TEST_F(BattleHandlers, BothPlayersOfAnAcceptedChallengeMoveToTheirPortalsOnce) {
  struct Case {
    const char* reqUser;
    int portal;
  } cases[] = {{"1234", 5001010}, {"acc-9", 5001020}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reqUser);
    // Both rows share one fixture, so the first row's save must be removed or the count of one
    // below would fail in the second.
    net->ClearSent();
    ClientSocket::GetInstance()->m_UserId = "1234";
    const Json answer = {{"result", true}, {"accept", true}, {"reqUser", c.reqUser}, {"versusId", "v-7"}};
    net->Deliver("respversus", answer);
    net->Deliver("respversus", answer);  // a second answer while the first move runs
    EXPECT_EQ(PlayerInfo::PhaseUniqueId, "v-7");
    // The steps bracket the delay: nothing is sent after 0.9 seconds, and the save is there after
    // 1.1 in total.
    StepGame(0.9);
    EXPECT_TRUE(net->Sent("save").empty());
    StepGame(0.2);
    const auto saves = net->Sent("save");
    // Exactly one save shows that the second answer did not start a move of its own.
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0]["data"], (Json{{"type", "MoveZone"}, {"nextzone", 500100}, {"channelId", 0}}));
    EXPECT_EQ(PlayerInfo::PortalId, c.portal);
    EXPECT_EQ(PlayerInfo::MapID, 500100);
    // The running flag has to drop once the move is done, otherwise the next accepted answer would
    // be taken for a repeat and ignored.
    EXPECT_FALSE(battle_handlers::VersusMoveRunning());
  }
}

TEST_F(BattleHandlers, TheVersusMoveEndsWhenTheScreenGoes) {
  net->Deliver("respversus", {{"result", true}, {"accept", true}, {"reqUser", "x"}, {"versusId", "v-7"}});
  // Removes the canvas during the delay. The pending move must then send nothing and also clear
  // its running flag, or later challenges would be blocked.
  qv::Object::Destroy(canvas_);
  StepGame(1.2);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_FALSE(battle_handlers::VersusMoveRunning());
}

TEST_F(BattleHandlers, SnapshotsReachOnlyALoader) {
  net->Deliver("battleinfo", {{"character", {{"class", 1}}}});  // no loader: dropped
  // Without a NetObj_BattleCharInfo object nobody takes the snapshot, so the global list stays as
  // it was.
  EXPECT_TRUE(Global::BattleCharList.empty());
}

}  // namespace
