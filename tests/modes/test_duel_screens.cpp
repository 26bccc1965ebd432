// The AI duel's screens: the loading screen's panels, models and move, the versus HUD with its
// countdown, hits and clock, and the result with the server's scores, the rematch and the exit.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/physics/layers.h"
#include "engine/text/format.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "modes/battle/ui_dual_user_info.h"
#include "modes/battle/ui_pvp_time_attack.h"
#include "modes/battle/ui_vs_mode.h"
#include "modes/battle/ui_vs_result.h"
#include "support/call_probe.h"
#include "support/handler_harness.h"
#include "support/packed_bundles.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;
using testsupport::Shown;
using testsupport::TextOf;

// Makes the opponent's snapshot. hp sets the maximum as well, so the opponent starts at full HP.
// The loading screen's emblem check rests on class 2.
std::shared_ptr<CharacterBasicInfo> Opponent(float hp = 1000) {
  auto r = std::make_shared<CharacterBasicInfo>();
  r->KeyID = "battle-1";
  r->CharName = "Rowan";
  r->Level = 12;
  r->Class = 2;
  r->MaxHP = r->CurHP = hp;
  return r;
}

// The fixture sets the player's data and one snapshot; characters, screens and the map are left to
// the tests. me and other are plain pointers, set by BothFighters and stale once their objects are
// destroyed.
class DuelScreens : public testsupport::HandlerHarness {
 protected:
  void SetUp() override {
    HandlerHarness::SetUp();
    PlayerInfo::keyId = "c-1";
    PlayerInfo::CharName = "Kael";
    PlayerInfo::Level = 7;
    PlayerInfo::Class = 1;
    PlayerInfo::MaxHP = PlayerInfo::CurHP = 1000;
    Global::BattleCharCount = 1;
    Global::BattleCharList = {Opponent()};
  }
  // The player's character and the battle character, tagged as the character manager tags them.
  qv::Object* Fighter(const std::string& name, const std::string& key, qv::Vec3 at) {
    qv::Object* o = qv::Object::Create(name);
    o->SetTag("Object");
    o->SetPosition(at);
    o->AddComponent<Character_Object>()->m_KeyID = key;
    return o;
  }
  // The two share the tag "Object" and differ by key. mineFirst sets which is made first, so that
  // a test can show that the order in the world does not decide who is taken for the opponent.
  void BothFighters(bool mineFirst = true) {
    if (!mineFirst) other = Fighter("OtherCharacter", "battle-1", {0, 0, 10});
    me = Fighter("MainCharacter", "c-1", {0, 0, 0});
    Global::MainCharObject = qv::Ref<qv::Object>(me);
    if (mineFirst) other = Fighter("OtherCharacter", "battle-1", {0, 0, 10});
  }
  UI_VSMode* Hud() {
    qv::Object* o = OpenScreen("Prefab/VS_Mode", "VS_Mode");
    return o ? o->GetComponent<UI_VSMode>() : nullptr;
  }
  // Opens a screen under the canvas and runs one frame, so that what the screen sets up in its
  // first frame is there when this returns.
  qv::Object* OpenScreen(const char* templ, const char* name) {
    qv::Object* o = qv::screen::OpenObject({"ui", templ, ""}, canvas_, name, qv::screen::Policy::New,
                                           qv::screen::Place::Own);
    Step();
    return o;
  }
  // The attacker "x" is neither fighter: in the duel the target alone decides whose HP falls.
  void Hit(UI_VSMode* hud, const std::string& target, int damage) {
    hud->AZ_ClientHPInfo("x", target, damage, false);
  }
  UI_VSResult* Result() {
    qv::Object* o = canvas_->FindChild("VS_Result");
    return o ? o->GetComponent<UI_VSResult>() : nullptr;
  }

  qv::Object* me = nullptr;
  qv::Object* other = nullptr;
};

// The move lies between 5.9 s and 6.1 s: nothing is sent before it, then one save towards 500200
// goes out and the screen is hidden, not yet destroyed.
TEST_F(DuelScreens, TheLoadingScreenShowsBothFightersAndMovesAtSixSeconds) {
  PlayerInfo::MapID = 101000;
  Global::mapInfo.reset();
  qv::Object::Create("FX_FadeEffect", canvas_)->SetActive(false);
  qv::Object* screen = OpenScreen("Prefab/UI_1VS1_Loading", "UI_DualUserInfo");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(TextOf(screen, "PlayerInfo_1/Level"), "Lv.7");
  EXPECT_EQ(TextOf(screen, "PlayerInfo_2/Name"), "Rowan");
  EXPECT_EQ(testsupport::SpriteOf(screen, "PlayerInfo_2/Class_Mark"),
            "Assets/Data/ui/Icon/Logo/Emblem_Class_Ghost.png");
  EXPECT_FALSE(Shown(screen, "PlayerInfo_1/Ranking"));
  EXPECT_FALSE(Shown(screen, "PlayerInfo_2/Ranking"));
  EXPECT_EQ(testsupport::Lines("window").at(0).rfind("UI_DualUserInfo shown: ", 0), 0u);
  StepGame(5.9);
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.2);
  const auto saves = net->Sent("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"]["nextzone"], 500200);
  EXPECT_EQ(PlayerInfo::PortalId, 5002010);
  EXPECT_FALSE(screen->activeSelf());
}

TEST_F(DuelScreens, TheModelsWearBasicArmourAndDrawTheirWeapons) {
  ASSERT_TRUE(Global::RegisterAssetBundle("character", testsupport::PackedShipped("character")));
  ASSERT_TRUE(Global::RegisterAssetBundle("items", testsupport::PackedShipped("items")));
  qv::Object::Create("ObjectGroup");
  auto weapon = std::make_shared<MyItemInfo>();
  weapon->ID = 1;
  Global::BattleCharList[0]->Equipments[6] = weapon;
  qv::Object* screen = OpenScreen("Prefab/UI_1VS1_Loading", "UI_DualUserInfo");
  auto* loading = screen->GetComponent<UI_DualUserInfo>();
  // The models and cameras are not there right after the open, so the test runs frames until both
  // cameras exist before it touches the models.
  ASSERT_TRUE(
      StepUntil([&] { return loading->m_BattleCharCamera.get() && loading->m_MyCharCamera.get(); }, 5));
  qv::Object* model = loading->m_BattleCharObj.get();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->name(), "BattleChar");
  EXPECT_EQ(model->layer(), qv::LayerMask::NameToLayer("BattleCharView"));
  EXPECT_EQ(loading->m_MyCharObj->layer(), qv::LayerMask::NameToLayer("BattleMyCharView"));
  auto* armor = model->GetComponentInChildren<ArmorEquip>(true);
  ASSERT_NE(armor, nullptr);
  // The probes go on before the armour's loads are waited for: that wait runs frames for as long
  // as the loader's thread takes, and each frame moves game time towards the draw at 3 s.
  auto* mine = CallProbe::On(loading->m_MyCharObj.get(), {"SetWeaponState"});
  auto* theirs = CallProbe::On(model, {"SetWeaponState"});
  EXPECT_TRUE(StepUntil([&] { return !armor->m_EquippedArmors[2].empty(); }, 5))
      << "snapshots carry no gloves: the basic ones";
  EXPECT_NEAR(loading->m_BattleCharCamera->position().z, -4.27f, 1e-4);
  // With a slow load the player's draw at 3 s could already be over, and the count of 0 below
  // would fail for the wrong reason; this stops the test with a clear message.
  ASSERT_LT(qv::Time::time(), 3.0) << "the armour took until the draw";
  EXPECT_EQ(mine->Count("SetWeaponState"), 0u);
  // StepTo goes to a point in game time, not on by a span, so frames spent in the waits do not
  // shift the checks: the player's weapon is drawn by 3.05 s, the opponent's half a second later,
  // by 3.55 s.
  StepTo(3.05);
  EXPECT_EQ(mine->Count("SetWeaponState"), 1u);
  EXPECT_EQ(theirs->Count("SetWeaponState"), 0u);
  StepTo(3.55);
  EXPECT_EQ(theirs->Count("SetWeaponState"), 1u);
  qv::Object::Destroy(screen);
  Step();
  EXPECT_EQ(qv::Object::Find("BattleChar"), nullptr);  // the screen takes its models along
  EXPECT_EQ(qv::Object::Find("CharCamera2"), nullptr);
}

// When the player is already in map 500200 the loading screen does not travel. By 5.1 s it has
// asked for a regen, removed the old opponent, kept the player's character and called the manager
// for the new battle characters; it is gone within the next second.
TEST_F(DuelScreens, ARematchInTheDuelMapRestartsInPlace) {
  PlayerInfo::MapID = 500200;
  BothFighters();
  auto* manager = CallProbe::On(qv::Object::Create("CharacterManager"), {"AZ_SetBattleCharList"});
  qv::Object* screen = OpenScreen("Prefab/UI_1VS1_Loading", "UI_DualUserInfo");
  StepGame(5.1);
  ASSERT_EQ(net->Sent("regen").size(), 1u);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_EQ(qv::Object::Find("OtherCharacter"), nullptr);  // the sweep of the previous fighter
  EXPECT_NE(qv::Object::Find("MainCharacter"), nullptr);
  EXPECT_EQ(manager->Count("AZ_SetBattleCharList"), 1u);
  EXPECT_NE(qv::Object::Find("UI_DualUserInfo"), nullptr);
  StepGame(1.0);
  EXPECT_EQ(qv::Object::Find("UI_DualUserInfo"), nullptr);
  (void)screen;
}

// The start is run with either creation order, since the HUD must tell the fighters apart
// whichever comes first.
TEST_F(DuelScreens, TheHudFacesTheFightersAndCountsDownToTheFight) {
  for (const bool mineFirst : {true, false}) {
    SCOPED_TRACE(mineFirst);
    // gtest has already called SetUp, so the world is taken down first and built anew; the last
    // SetUp is matched by gtest's own TearDown. Pointers into the world have to be fetched again
    // after this.
    TearDown();
    testsupport::FreshStart();
    SetUp();
    PlayerInfo::MapID = 500200;
    BothFighters(mineFirst);
    auto* chat =
        CallProbe::On(qv::Object::Create("Chatting", canvas_), {"AZ_OnAutoCombat", "AZ_CancelAutoCombat"});
    auto* ai = CallProbe::On(other, {"AZ_AI_ON"});
    UI_VSMode* hud = Hud();
    ASSERT_NE(hud, nullptr);
    PlayerInfo::CurHP = 10;
    hud->StartSequence(hud->AZ_ClientStart());
    StepGame(1.6);
    // The player stands at z 0 and the opponent at z 10, so facing each other means a forward z
    // near +1 for one and near -1 for the other; 0.9 leaves room for a small deviation.
    EXPECT_GT(me->forward().z, 0.9f) << "the player faces the opponent";
    EXPECT_LT(other->forward().z, -0.9f);
    EXPECT_EQ(PlayerInfo::CurHP, 1000);  // healed in full for the fight
    EXPECT_EQ(me->GetComponent<Character_Object>()->m_CharState, CharState::Combat);
    EXPECT_EQ(TextOf(hud->object(), "Player_2/CharName"), "Rowan");
    EXPECT_EQ(TextOf(hud->object(), "Player_2/Bar_HP/Value"), "1000/1000");
    ASSERT_NE(canvas_->FindChild("VS_CountDown"), nullptr);
    const auto mortal = [&] {
      std::size_t n = 0;
      for (const auto& m : net->Sent("immortal")) n += m["data"] == Json{{"immortal", false}} ? 1 : 0;
      return n;
    };
    // 1.6 s and 3.3 s make 4.9 s, with the immortality not yet lifted; by 5.2 s it is, and the
    // countdown is gone. The count of 1 also shows that the message is not repeated.
    StepGame(3.3);
    EXPECT_EQ(mortal(), 0u);
    StepGame(0.3);
    EXPECT_EQ(mortal(), 1u);
    EXPECT_EQ(canvas_->FindChild("VS_CountDown"), nullptr);
    Step(3);
    auto* clock = canvas_->FindChild("UI_PVP_TimeAttack")->GetComponent<UI_PVP_TimeAttack>();
    EXPECT_TRUE(clock->m_IsTimeAttack);
    EXPECT_EQ(clock->m_CombatTime, 180);
    EXPECT_EQ(chat->Count("AZ_OnAutoCombat"), 1u);
    EXPECT_EQ(ai->calls, std::vector<std::string>{"AZ_AI_ON true"});
  }
}

TEST_F(DuelScreens, TheClockShowsCutSecondsAndEndsByTheHpShare) {
  // Seconds are cut, not rounded: 179.4 gives 179, which is 2 * 60 + 59. Below zero the text stays
  // at 00:00, so a frame that oversteps the limit shows no negative time.
  EXPECT_EQ(UI_PVP_TimeAttack::Clock(180), "03:00");
  EXPECT_EQ(UI_PVP_TimeAttack::Clock(179.4f), "02:59");
  EXPECT_EQ(UI_PVP_TimeAttack::Clock(-0.5f), "00:00");
  EXPECT_EQ(UI_PVP_TimeAttack::Clock(61), "01:01");
  // Both maxima are 1000, so the shares are 1 to 1, 0.5 to 0.6 and 0.7 to 0.6. The player wins
  // with the greater share, and on a tie too.
  struct Case {
    int mine;
    float theirs;
    bool won;
  } cases[] = {{1000, 1000, true}, {500, 600, false}, {700, 600, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mine);
    TearDown();
    testsupport::FreshStart();
    SetUp();
    PlayerInfo::MapID = 500200;
    PlayerInfo::CurHP = c.mine;
    Global::BattleCharList[0]->CurHP = c.theirs;
    qv::Object* o =
        qv::screen::OpenObject({"ui", "Prefab/UI_PVP_TimeAttack", ""}, canvas_, "UI_PVP_TimeAttack",
                               qv::screen::Policy::New, qv::screen::Place::Own);
    auto* clock = o->GetComponent<UI_PVP_TimeAttack>();
    clock->m_CombatTime = 180;  // by its creator, before its first frame
    Step(2);
    EXPECT_EQ(TextOf(o, "Time_Limit"), "03:00");
    clock->Begin();
    // 180 - 0.6 = 179.4, shown cut. With the 179.5 s that follow the run is 180.1 s, just past the
    // limit, and the result opens by itself.
    StepGame(0.6);
    EXPECT_EQ(TextOf(o, "Time_Limit"), "02:59");
    StepGame(179.5);
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(Result()->m_IsWin, c.won);
    EXPECT_FALSE(clock->m_IsTimeAttack);
  }
  const auto lines = testsupport::Lines("hud");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "UI_PVP_TimeAttack: 01:00"), lines.end());
  EXPECT_EQ(lines.back(), "UI_PVP_TimeAttack: 00:00");
}

// The versus duel's verdict is the server's: its clock running out stops the fight and the
// client waits for a "versusresult" however late it comes.
TEST_F(DuelScreens, AVersusDuelPastItsLimitStopsTheFightAndWaitsForTheServersVerdict) {
  // This map makes the duel a versus one; in 500200 the same clock would open a result of the
  // client's own.
  PlayerInfo::MapID = 500100;
  BothFighters();
  auto* chat =
      CallProbe::On(qv::Object::Create("Chatting", canvas_), {"AZ_OnAutoCombat", "AZ_CancelAutoCombat"});
  auto* ai = CallProbe::On(other, {"AZ_AI_ON"});
  auto* camera = CallProbe::On(qv::Object::Create("Main Camera"), {"AZ_SetMissionClearEffect"});
  qv::Object* o = qv::screen::OpenObject({"ui", "Prefab/UI_PVP_TimeAttack", ""}, canvas_, "UI_PVP_TimeAttack",
                                         qv::screen::Policy::New, qv::screen::Place::Own);
  auto* clock = o->GetComponent<UI_PVP_TimeAttack>();
  clock->m_CombatTime = 180;
  Step(2);
  clock->Begin();
  StepGame(179.9);
  EXPECT_TRUE(clock->m_IsTimeAttack);
  const std::size_t cancels = chat->Count("AZ_CancelAutoCombat");
  StepGame(0.2);
  EXPECT_FALSE(clock->m_IsTimeAttack);
  EXPECT_EQ(TextOf(o, "Time_Limit"), "00:00");
  EXPECT_EQ(chat->Count("AZ_CancelAutoCombat"), cancels + 1) << "the player's automatic combat stops";
  EXPECT_EQ(ai->calls, std::vector<std::string>{"AZ_AI_ON false"});
  EXPECT_EQ(camera->Count("AZ_SetMissionClearEffect"), 1u);
  StepGame(5);
  EXPECT_EQ(Result(), nullptr) << "no verdict of the client's own";
  EXPECT_EQ(camera->Count("AZ_SetMissionClearEffect"), 1u) << "the end comes once";
  // The winner comes as a character key; it equals PlayerInfo::keyId, so the player has won.
  net->Deliver("versusresult", {{"winnerId", "c-1"}});
  ASSERT_NE(Result(), nullptr);
  EXPECT_TRUE(Result()->m_IsWin);
}

TEST_F(DuelScreens, HitsLowerHpUntilADeathOpensTheResult) {
  PlayerInfo::MapID = 500200;
  BothFighters();
  auto* dying = CallProbe::On(other, {"AZ_OnCharacterDie"});
  qv::Object* warning = qv::Object::Create("FX_Screen_Effect", canvas_);
  warning->SetActive(false);
  UI_VSMode* hud = Hud();
  Hit(hud, "c-1", 700);  // exactly 30 % left
  EXPECT_EQ(PlayerInfo::CurHP, 300);
  EXPECT_TRUE(warning->activeSelf());
  // This changes the display only: 40 % takes the warning away, but PlayerInfo::CurHP stays 300,
  // as the check after the next hit shows.
  hud->AZ_SetMyHP(400, 1000);
  EXPECT_FALSE(warning->activeSelf());
  Hit(hud, "someone-else", 5000);  // neither fighter's key
  EXPECT_EQ(PlayerInfo::CurHP, 300);
  Hit(hud, "battle-1", 400);
  EXPECT_EQ(TextOf(hud->object(), "Player_2/Bar_HP/Value"), "600/1000");
  Hit(hud, "battle-1", 600);  // exactly 0: dead
  EXPECT_EQ(dying->Count("AZ_OnCharacterDie"), 1u);
  ASSERT_NE(Result(), nullptr);
  EXPECT_TRUE(Result()->m_IsWin);
  // An open result closes the duel to hits on either side, so both HP values keep what they had
  // when it opened.
  Hit(hud, "battle-1", 100);  // after the result: ignored
  Hit(hud, "c-1", 5000);
  EXPECT_EQ(Global::BattleCharList[0]->CurHP, 0);
  EXPECT_EQ(PlayerInfo::CurHP, 300);

  // Once the result is gone hits count again. 300 - 400 = -100 ends the duel, and unlike in the
  // brawl the HP is shown below 0, while the bar's fill stops at 0.
  qv::Object::Destroy(Result()->object());
  Step();
  Hit(hud, "c-1", 400);  // the player at -100: lost, shown below 0
  EXPECT_EQ(TextOf(hud->object(), "Player_1/Bar_HP/Value"), "-100/1000");
  EXPECT_EQ(hud->object()->FindChild("Player_1/Bar_HP")->GetComponent<qv::Image>()->fillAmount(), 0);
  ASSERT_NE(Result(), nullptr);
  EXPECT_FALSE(Result()->m_IsWin);
  hud->AZ_SetOtherHP(5, 0);  // a maximum of 0 fills nothing
  EXPECT_EQ(hud->object()->FindChild("Player_2/Bar_HP")->GetComponent<qv::Image>()->fillAmount(), 0);
}

// The opponent is destroyed before the HUD opens, so the wait for both fighters cannot be met. Its
// 10 s have run out by 11.6 s of the sequence, and the leave follows within another 1.2 s, to the
// zone in LastZoneId.
TEST_F(DuelScreens, TheStartGivesUpAfterTenSecondsWithoutItsFighters) {
  PlayerInfo::MapID = 500200;
  PlayerInfo::LastZoneId = 101000;
  BothFighters();
  qv::Object::Destroy(other);
  UI_VSMode* hud = Hud();
  hud->StartSequence(hud->AZ_ClientStart());
  StepGame(11.6);
  EXPECT_TRUE(qv::Log::Contains("did not all appear within 10 s", qv::LogLevel::Warning));
  StepGame(1.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"]["nextzone"], 101000);
}

TEST_F(DuelScreens, TheResultShowsTheOutcomeAndTheServersScores) {
  PlayerInfo::MapID = 500200;
  Global::PrevBattleScore = 100;
  // The gain is the server's weekly score minus PrevBattleScore: 1334 - 100 = 1234, written with a
  // group comma, and 100 - 100 = 0, without the arrow. The total further down has no comma.
  struct Case {
    bool win;
    int weekly;
    const char* gain;
    bool arrow;
  } cases[] = {{true, 1334, "(1,234", true}, {false, 100, "(0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.win);
    net->ClearSent();
    OpenScreen("Prefab/VS_Result", "VS_Result");
    UI_VSResult* r = Result();
    ASSERT_NE(r, nullptr);
    r->AZ_VSResultInfo(c.win, 0, 0, 0, 0);
    EXPECT_EQ(r->m_IsWin, c.win);
    EXPECT_EQ(Shown(r->object(), "Outcome/Win"), c.win);
    EXPECT_EQ(Shown(r->object(), "Outcome/Lose"), !c.win);
    EXPECT_EQ(TextOf(r->object(), "Score/Value_GetScore"), "0 + 0");
    ASSERT_EQ(net->Sent("battleresult").size(), 1u);
    // The report's rank is 1 and its kills 0 for a won and a lost duel alike; only win differs.
    EXPECT_EQ(net->Sent("battleresult")[0]["data"],
              (Json{{"type", "dual"}, {"win", c.win}, {"killCount", 0}, {"rank", 1}}));
    net->Deliver(
        "battleresult",
        {{"type", "dual"}, {"dualStreak", 2}, {"dualScore", c.weekly}, {"dualCount", 3}, {"dualWin", 2}});
    EXPECT_EQ(TextOf(r->object(), "Score/Weekly_Score_Value/BasicAbility"), c.gain);
    EXPECT_EQ(Shown(r->object(), "Score/Weekly_Score_Value/BasicAbility/Arrow/Arrow_Up"), c.arrow);
    EXPECT_EQ(TextOf(r->object(), "Score/Value_TotalScore"), std::to_string(c.weekly));
    // The next case finds its result by name under the same canvas, so this one has to be gone
    // first.
    qv::Object::Destroy(r->object());
    Step();
  }
}

TEST_F(DuelScreens, TheRematchCountsTheDaysDuelsAndTheVersusDuelHasNone) {
  // The day allows 10 duels, counted under C0001: 9 used leave 1, and 10 used leave 0 and a button
  // that shows but cannot be pressed. In map 500100 the button is hidden, so its text and state
  // are not read.
  struct Case {
    int map, used;
    bool shown, pressable;
    const char* left;
  } cases[] = {
      {500200, 9, true, true, "1 / 10"}, {500200, 10, true, false, "0 / 10"}, {500100, 0, false, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    net->ClearSent();
    PlayerInfo::MapID = c.map;
    PlayerInfo::conquestInfo["C0001"] = ConquestInfo{"C0001", {}, c.used};
    OpenScreen("Prefab/VS_Result", "VS_Result");
    UI_VSResult* r = Result();
    r->AZ_VSResultInfo(true, 0, 0, 0, 0);
    EXPECT_EQ(Shown(r->object(), "Btn_Group/Btn_Again"), c.shown);
    if (c.shown) {
      EXPECT_EQ(TextOf(r->object(), "Btn_Group/Btn_Again/Text"), Texts::Get(80490) + " " + c.left);
      EXPECT_EQ(testsupport::Pressable(r->object(), "Btn_Group/Btn_Again"), c.pressable);
    }
    EXPECT_EQ(net->Sent("battleresult").empty(), c.map == 500100);  // the server judged the versus duel
    qv::Object::Destroy(r->object());
    Step();
  }
}

TEST_F(DuelScreens, AgainAndExitActOnce) {
  PlayerInfo::MapID = 500200;
  PlayerInfo::LastZoneId = -1;  // no "lastZone": home
  BothFighters();
  OpenScreen("Prefab/VS_Result", "VS_Result");
  UI_VSResult* r = Result();
  r->AZ_VSResultInfo(true, 0, 0, 0, 0);
  // The first press settles it: one save leaves about 1.5 s later, between the checks at 1.4 s and
  // 1.6 s, and neither the second exit nor the rematch pressed after it has any effect.
  r->AZ_OnClick_Exit();
  r->AZ_OnClick_Exit();
  r->object()->SendMessage("AZ_OnClick_Again");
  StepGame(1.4);
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"]["nextzone"], 101000);
  EXPECT_TRUE(qv::Log::Contains("not in the map table", qv::LogLevel::Warning));
  EXPECT_EQ(Result(), nullptr);
  EXPECT_TRUE(net->Sent("battleinfo").empty());

  // The rematch copies this into PrevBattleScore, the base for the next result's gain.
  PlayerInfo::weeklyRecord.dualScore = 77;
  PlayerInfo::MapID = 500200;  // the exit had left
  OpenScreen("Prefab/VS_Result", "VS_Result");
  Result()->AZ_VSResultInfo(false, 0, 0, 0, 0);
  // Result is asked anew because r pointed to the screen that has closed. The rematch clears away
  // the old opponent and asks the server once for a new battle.
  Result()->AZ_OnClick_Again();
  Step();
  EXPECT_EQ(Result(), nullptr);
  EXPECT_EQ(qv::Object::Find("OtherCharacter"), nullptr);
  EXPECT_EQ(net->Sent("battleinfo").size(), 1u);
  EXPECT_EQ(Global::PrevBattleScore, 77);
}

}  // namespace
