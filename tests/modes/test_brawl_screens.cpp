// The brawl's screens: the start that lists the four battle characters and the player, the client
// hits that decide deaths and credit kills, the rows most kills first, and the result with its
// brawl scores, its one report, the server's weekly score, the rematch and the exit.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/auto/character_ai.h"
#include "character/auto/character_auto_combat.h"
#include "character/character_basic_info.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "core/tables/world_tables.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "hud/hud_util.h"
#include "modes/battle/battle_kit.h"
#include "modes/battle/ui_pvp_ranking.h"
#include "modes/battle/ui_pvp_result.h"
#include "modes/battle/ui_pvp_time_attack.h"
#include "support/call_probe.h"
#include "support/handler_harness.h"
#include "support/test_main.h"

namespace {

using Json = nlohmann::ordered_json;
using Member = UI_PVP_Ranking::PvPMemberInfo;
using testsupport::CallProbe;
using testsupport::Shown;
using testsupport::TextOf;

struct Fighter {
  const char* key;
  const char* name;
  int cls;
};
// The order matters: fighters with equal kills are expected in this order, and AllFighters(n)
// makes the first n, so AllFighters(3) leaves b4 out.
constexpr Fighter kBattleChars[] = {
    {"b1", "Rowan", 2}, {"b2", "Mira", 3}, {"b3", "Tobin", 1}, {"b4", "Esk", 2}};

// The fixture fills the global snapshots and the HUD parts, but makes no characters and opens no
// screen. A test calls AllFighters for the characters and Ranking or Fighting for the screen. Hit,
// Of and Order use the ranking pointer without a check, so the screen must be open before them.
class BrawlScreens : public testsupport::HandlerHarness {
 protected:
  void SetUp() override {
    HandlerHarness::SetUp();
    PlayerInfo::MapID = 500300;
    PlayerInfo::keyId = "c-1";
    PlayerInfo::CharName = "Kael";
    PlayerInfo::Class = 1;
    PlayerInfo::MaxHP = PlayerInfo::CurHP = 1000;
    Global::BattleCharCount = 4;
    // The list is global and filled by push_back below, so entries left in it would make more than
    // the four that BattleCharCount promises.
    Global::BattleCharList.clear();
    for (const Fighter& f : kBattleChars) {
      auto r = std::make_shared<CharacterBasicInfo>();
      r->KeyID = f.key;
      r->CharName = f.name;
      r->Class = f.cls;
      r->MaxHP = r->CurHP = 300.7f;  // the list keeps whole hit points
      Global::BattleCharList.push_back(r);
    }
    for (const char* part : {"ActionBtn", "Joypad", "Chatting", "ExpInfo", "Phone_Info", "PlayerInfo"})
      qv::Object::Create(part, canvas_);
    chat = CallProbe::On(canvas_->FindChild("Chatting"), {"AZ_OnAutoCombat", "AZ_CancelAutoCombat"});
    frame = CallProbe::On(canvas_->FindChild("PlayerInfo"), {"AZ_ShowHP"});
  }

  // A character as the character manager makes one: tagged "Object", its key on both components,
  // a probe for the calls by name.
  qv::Object* MakeFighter(const std::string& objName, const std::string& key, const std::string& name,
                          int cls) {
    // Objects may share a name, as the four battle characters do; the key tells them apart. The
    // probe is filed under that key too, so a second fighter with the same key would replace the
    // first one's entry in probes.
    qv::Object* o = qv::Object::Create(objName);
    o->SetTag("Object");
    auto* c = o->AddComponent<Character_Object>();
    c->m_KeyID = key;
    c->m_CharName = name;
    c->m_Class = cls;
    o->AddComponent<Character_UI>()->m_KeyID = key;
    probes[key] = CallProbe::On(o, {"AZ_AI_ON", "AZ_AI_Revival", "AZ_OnCharacterDie"});
    return o;
  }
  // Makes the battle characters first and the player last. battleChars may be at most 4, the
  // length of kBattleChars. The hit count of 7 is there for the start to reset to 0.
  void AllFighters(int battleChars = 4) {
    for (int i = 0; i < battleChars; ++i)
      MakeFighter("BattleChar", kBattleChars[i].key, kBattleChars[i].name, kBattleChars[i].cls);
    me = MakeFighter("MainCharacter", "c-1", "Kael", 1);
    me->AddComponent<Character_AutoCombat>()->m_WhenAutoCombatHitCount = 7;
    Global::MainCharObject = qv::Ref<qv::Object>(me);
  }
  // Opens the screen on the first call and hands out the same component afterwards, so a test can
  // call it again without a second screen. The Step runs a first frame before the component is
  // used. A failed open gives null, and the next call tries again.
  UI_PVP_Ranking* Ranking() {
    if (!ranking) {
      qv::Object* o = qv::screen::OpenObject({"ui", "Prefab/UI_PVP_Ranking", ""}, canvas_, "UI_PVP_Ranking",
                                             qv::screen::Policy::New, qv::screen::Place::Own);
      Step();
      ranking = o ? o->GetComponent<UI_PVP_Ranking>() : nullptr;
    }
    return ranking;
  }
  // The client start run to its end: the fight is on.
  UI_PVP_Ranking* Fighting() {
    // The characters exist before the sequence runs, since it waits for them. 5.6 s covers the
    // lead-in of about 2 s and the countdown, after which the list is filled.
    AllFighters();
    UI_PVP_Ranking* r = Ranking();
    r->StartSequence(r->AZ_ClientStart());
    StepGame(5.6);
    return r;
  }
  void Hit(const std::string& attacker, const std::string& target, int damage) {
    ranking->AZ_ClientHPInfo(attacker, target, damage, false);
  }
  std::vector<std::string> Order() const {
    std::vector<std::string> keys;
    for (const Member& m : ranking->m_BattleList) keys.push_back(m.KeyID);
    return keys;
  }
  // The reference points into the list, which a kill reorders, so it is read at once and not kept
  // over a Hit. An unknown key gives a member with -1 HP and -1 kills, values no check expects, so
  // a missing fighter fails the comparison.
  const Member& Of(const std::string& key) const {
    for (const Member& m : ranking->m_BattleList)
      if (m.KeyID == key) return m;
    static const Member none{"<none>", -1, -1};
    return none;
  }
  // Searches from the newest line back for the rows as last drawn. 16 is the length of the prefix
  // with its colon and space, so the two must change together.
  std::string LastRows() const {
    const auto lines = testsupport::Lines("hud");
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->rfind("UI_PVP_Ranking: ", 0) == 0) return it->substr(16);
    return "<none>";
  }
  // One line in the hud log stands for one drawing of the rows, so the difference between two
  // calls tells how often the list was redrawn.
  std::size_t RowLines() const {
    std::size_t n = 0;
    for (const std::string& l : testsupport::Lines("hud")) n += l.rfind("UI_PVP_Ranking: ", 0) == 0 ? 1 : 0;
    return n;
  }
  UI_PVP_Result* Result() {
    qv::Object* o = canvas_->FindChild("UI_PVPResult");
    return o ? o->GetComponent<UI_PVP_Result>() : nullptr;
  }

  qv::Object* me = nullptr;
  UI_PVP_Ranking* ranking = nullptr;
  CallProbe* chat = nullptr;
  CallProbe* frame = nullptr;
  std::map<std::string, CallProbe*> probes;
};

TEST_F(BrawlScreens, TheStartListsTheSnapshotsThenThePlayerAndStartsTheFight) {
  MapInfo map;
  map.id = 500300;
  // Different numbers show where each one goes: 7 becomes the camera parameter, 30 the first angle
  // and 90 the second with its sign turned, giving {30, -90, 0}.
  map.camerazoomin = 7;
  map.cameraheight = 30;
  map.characterdirection = 90;
  Global::mapInfo = map;
  // ActionBtn stays shown here, since the start has to hide it at first; the other five are hidden
  // so that the check at the end proves the start shows them.
  for (const char* part : {"Joypad", "Chatting", "ExpInfo", "Phone_Info", "PlayerInfo"})
    canvas_->FindChild(part)->SetActive(false);
  AllFighters();
  PlayerInfo::CurHP = 10;
  UI_PVP_Ranking* r = Ranking();
  ASSERT_NE(r, nullptr);
  r->StartSequence(r->AZ_ClientStart());
  Step();
  EXPECT_FALSE(Shown(canvas_, "ActionBtn"));
  EXPECT_EQ(Global::CameraParam, 7);
  EXPECT_EQ(Global::CameraAngle, (qv::Vec3{30, -90, 0}));
  StepGame(2.1);
  EXPECT_EQ(me->GetComponent<Character_Object>()->m_CharState, CharState::Combat);
  EXPECT_EQ(me->GetComponent<Character_AutoCombat>()->m_WhenAutoCombatHitCount, 0);
  EXPECT_NE(canvas_->FindChild("VS_CountDown"), nullptr);
  EXPECT_TRUE(r->m_BattleList.empty());
  StepGame(3.5);
  EXPECT_EQ(canvas_->FindChild("VS_CountDown"), nullptr);
  EXPECT_EQ(PlayerInfo::CurHP, 1000);
  EXPECT_EQ(Order(), (std::vector<std::string>{"b1", "b2", "b3", "b4", "c-1"}));
  EXPECT_EQ(Of("b1").CurHP, 300);
  EXPECT_EQ(Of("c-1").CurHP, 1000);
  // A row reads name, kills, points, and the star marks the player. The points here are 3 a kill,
  // without the bonus for the place that the result adds.
  EXPECT_EQ(LastRows(), "Rowan 0 0 | Mira 0 0 | Tobin 0 0 | Esk 0 0 | *Kael 0 0");
  EXPECT_TRUE(Shown(r->object(), "PVP_List_5/Mark"));
  EXPECT_FALSE(Shown(r->object(), "PVP_List_1/Mark"));
  EXPECT_EQ(testsupport::SpriteOf(r->object(), "PVP_List_2/Class"),
            "Assets/Data/ui/Icon/Logo/Emblem_Class_Esper.png");
  EXPECT_EQ(r->object()->GetComponent<qv::CanvasGroup>()->alpha(), 1);
  for (const char* part : {"Joypad", "ActionBtn", "Chatting", "ExpInfo", "Phone_Info", "PlayerInfo"})
    EXPECT_TRUE(Shown(canvas_, part)) << part;
  EXPECT_GE(frame->Count("AZ_ShowHP"), 1u);
  auto* clock = canvas_->FindChild("UI_PVP_TimeAttack")->GetComponent<UI_PVP_TimeAttack>();
  EXPECT_TRUE(clock->m_IsTimeAttack);
  EXPECT_EQ(clock->m_CombatTime, 180);
  EXPECT_EQ(chat->Count("AZ_OnAutoCombat"), 1u);
  for (const Fighter& f : kBattleChars)
    EXPECT_EQ(probes[f.key]->calls, std::vector<std::string>{"AZ_AI_ON true"});
  const auto hud = testsupport::Lines("hud");
  EXPECT_NE(std::find(hud.begin(), hud.end(), "UI_PVP_TimeAttack: 03:00"), hud.end());
  EXPECT_NE(std::find(hud.begin(), hud.end(), "VS_CountDown hidden"), hud.end());
}

// With three of the four battle characters made, the wait cannot be met. It begins about 2 s into
// the sequence, so its 10 s run out between 11.9 s and 12.1 s. The player is then sent away, and
// with no last zone that means home, 101000.
TEST_F(BrawlScreens, TheStartGivesUpAfterTenSecondsWithoutItsFighters) {
  PlayerInfo::LastZoneId = -1;
  AllFighters(3);
  UI_PVP_Ranking* r = Ranking();
  r->StartSequence(r->AZ_ClientStart());
  StepGame(11.9);
  EXPECT_FALSE(qv::Log::Contains("did not all appear within 10 s", qv::LogLevel::Warning));
  StepGame(0.2);
  EXPECT_TRUE(qv::Log::Contains("did not all appear within 10 s", qv::LogLevel::Warning));
  StepGame(1.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"]["nextzone"], 101000);
  EXPECT_TRUE(r->m_BattleList.empty());
  EXPECT_EQ(canvas_->FindChild("VS_CountDown"), nullptr);
}

TEST_F(BrawlScreens, HitsCountDownToADeathAndTheKillerClimbs) {
  UI_PVP_Ranking* r = Fighting();
  const std::size_t before = RowLines();
  // b1 starts at 300: two hits of 120 leave 60, and the third would give -60 but stops at 0 and
  // counts as the death.
  Hit("b2", "b1", 120);
  Hit("b2", "b1", 120);
  EXPECT_EQ(Of("b1").CurHP, 60);
  EXPECT_EQ(RowLines(), before) << "a hit that does not kill redraws nothing";
  EXPECT_EQ(Order(), (std::vector<std::string>{"b1", "b2", "b3", "b4", "c-1"}));
  Hit("b2", "b1", 120);
  EXPECT_EQ(Of("b1").CurHP, 0);
  EXPECT_EQ(Of("b2").KillCount, 1);
  EXPECT_EQ(Order(), (std::vector<std::string>{"b2", "b1", "b3", "b4", "c-1"}));
  EXPECT_EQ(LastRows(), "Mira 1 3 | Rowan 0 0 | Tobin 0 0 | Esk 0 0 | *Kael 0 0");
  // On a death the AI goes off first, then the revival flag is sent, then the death call. The flag
  // is true while the fight runs; the result sends false instead.
  EXPECT_EQ(probes["b1"]->calls, (std::vector<std::string>{"AZ_AI_ON true", "AZ_AI_ON false",
                                                           "AZ_AI_Revival true", "AZ_OnCharacterDie"}));
  // The four battle characters share this name, so the check relies on Find giving b1, the first
  // one made. This HP is the one on the character's own component, apart from the list's.
  EXPECT_EQ(qv::Object::Find("BattleChar")->GetComponent<Character_UI>()->m_CurHP, 0);

  // A fighter at 0 takes no more hits and gives no more kills, until its revival.
  Hit("c-1", "b1", 50);
  EXPECT_EQ(Of("c-1").KillCount, 0);
  EXPECT_EQ(probes["b1"]->Count("AZ_OnCharacterDie"), 1u);
  r->object()->SendMessage("AZ_SetRevival", qv::ShareJson(Json{{"KeyID", "b1"}, {"CurHP", 100}}));
  EXPECT_EQ(Of("b1").CurHP, 100);
  Hit("c-1", "b1", 500);  // overkill: 0, not -400
  EXPECT_EQ(Of("b1").CurHP, 0);
  EXPECT_EQ(Of("c-1").KillCount, 1);

  // An attacker not in the list: the target dies, the list is redrawn, nobody is credited.
  const std::size_t lines = RowLines();
  Hit("stranger", "b3", 1000);
  EXPECT_EQ(Of("b3").CurHP, 0);
  EXPECT_EQ(probes["b3"]->Count("AZ_OnCharacterDie"), 1u);
  EXPECT_EQ(RowLines(), lines + 1);
  // The sum, rather than one fighter's count, shows that nobody got the stranger's kill: 2 is b2's
  // kill of b1 plus the player's.
  int kills = 0;
  for (const Member& m : r->m_BattleList) kills += m.KillCount;
  EXPECT_EQ(kills, 2);
  // Neither a fighter's key nor the player's: nothing.
  Hit("b2", "nobody", 1000);
  EXPECT_EQ(RowLines(), lines + 1);
}

// Ordering by kills must not swap fighters with equal counts, so an unstable sort would break
// these checks. The list is written directly, as key, HP and kills, to start from given counts
// without playing the earlier kills.
TEST_F(BrawlScreens, EqualKillsKeepTheirEarlierOrder) {
  UI_PVP_Ranking* r = Fighting();
  r->m_BattleList = {{"b1", 300, 1}, {"b2", 300, 1}, {"b3", 300, 0}, {"b4", 300, 0}, {"c-1", 1000, 0}};
  Hit("b2", "b3", 300);  // b2: 2 kills, above b1
  EXPECT_EQ(Order(), (std::vector<std::string>{"b2", "b1", "b3", "b4", "c-1"}));
  Hit("b1", "b4", 300);  // b1: 2 kills too; b2 was higher and stays so
  EXPECT_EQ(Order(), (std::vector<std::string>{"b2", "b1", "b3", "b4", "c-1"}));
  // b4 fell to the hit before, yet an attacker at 0 still gets its kill. The counts are then b2 2,
  // b1 2, b4 1, b3 0 and the player 0.
  Hit("b4", "b2", 300);  // b4 at 1 climbs over b3, still at 0
  EXPECT_EQ(Order(), (std::vector<std::string>{"b2", "b1", "b4", "b3", "c-1"}));
}

TEST_F(BrawlScreens, ThePlayersDeathStopsItsCombatAndHitsOutsideTheFightCountNothing) {
  // Before the start the list is empty: no hit counts, the player's HP included.
  AllFighters();
  Ranking();
  Hit("b1", "c-1", 80);
  EXPECT_EQ(PlayerInfo::CurHP, 1000);

  ranking->StartSequence(ranking->AZ_ClientStart());
  StepGame(5.6);
  // Only PlayerInfo is lowered, while the player's row still holds 1000. That both read 20 after a
  // hit of 30 shows that the player's HP is counted from PlayerInfo and copied to the row.
  PlayerInfo::CurHP = 50;
  Hit("b1", "c-1", 30);
  EXPECT_EQ(PlayerInfo::CurHP, 20);
  EXPECT_EQ(Of("c-1").CurHP, 20);
  // The journal is shared by the probes and keeps the order across objects. Emptying it here
  // leaves just the calls of the killing hit.
  CallProbe::Journal().clear();
  Hit("b1", "c-1", 80);
  EXPECT_EQ(PlayerInfo::CurHP, 0);
  EXPECT_EQ(Of("c-1").CurHP, 0);
  // The frame redrawn, the automatic combat off, then the character's own death handling.
  const auto& calls = CallProbe::Journal();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "PlayerInfo.AZ_ShowHP");
  EXPECT_EQ(calls[1], "Chatting.AZ_CancelAutoCombat");
  EXPECT_EQ(calls.back(), "MainCharacter.AZ_OnCharacterDie");
  EXPECT_EQ(probes["c-1"]->calls, std::vector<std::string>{"AZ_OnCharacterDie"});
  EXPECT_EQ(Of("b1").KillCount, 1);
  EXPECT_EQ(frame->Count("AZ_ShowHP"), 3u);  // the start's, then one a hit

  // Once the result is open the list was read: later hits change nothing.
  ranking->AZ_SetRevival("c-1", 1000);
  PlayerInfo::CurHP = 1000;
  qv::Object::Create("UI_PVPResult", canvas_);
  Hit("b2", "c-1", 2000);
  EXPECT_EQ(PlayerInfo::CurHP, 1000);
  EXPECT_EQ(Of("b2").KillCount, 0);
}

// A brawl score is 3 a kill plus a bonus for the place: 6, 5, 4, 3 and 3. In the first case Rowan
// gets 4 * 3 + 6 = 18, Kael with the same kills one place lower 4 * 3 + 5 = 17, and Mira 2 * 3 + 4
// = 10. The report's win is true for place 1 alone, so a tie in kills that leaves the player
// second is no win.
TEST_F(BrawlScreens, TheResultRanksTheListAndReportsThePlayersPlace) {
  struct Case {
    const char* what;
    std::vector<Member> list;
    std::vector<std::string> names, kills, scores;
    int markRow;
    Json request;
  } cases[] = {
      {"A and the player at 4 kills",
       {{"b1", 0, 4}, {"c-1", 0, 4}, {"b2", 0, 2}, {"b3", 0, 0}, {"b4", 0, 0}},
       {"Rowan", "Kael", "Mira", "Tobin", "Esk"},
       {"4", "4", "2", "0", "0"},
       {"18", "17", "10", "3", "3"},
       2,
       {{"type", "melee"}, {"win", false}, {"killCount", 4}, {"rank", 2}}},
      {"nobody killed",
       {{"b1", 0, 0}, {"b2", 0, 0}, {"b3", 0, 0}, {"b4", 0, 0}, {"c-1", 0, 0}},
       {"Rowan", "Mira", "Tobin", "Esk", "Kael"},
       {"0", "0", "0", "0", "0"},
       {"6", "5", "4", "3", "3"},
       5,
       {{"type", "melee"}, {"win", false}, {"killCount", 0}, {"rank", 5}}},
      {"the player alone first",
       {{"c-1", 0, 2}, {"b1", 0, 1}, {"b2", 0, 0}, {"b3", 0, 0}, {"b4", 0, 0}},
       {"Kael", "Rowan", "Mira", "Tobin", "Esk"},
       {"2", "1", "0", "0", "0"},
       {"12", "8", "4", "3", "3"},
       1,
       {{"type", "melee"}, {"win", true}, {"killCount", 2}, {"rank", 1}}},
  };
  AllFighters();
  auto* ai = qv::Object::Find("BattleChar")->AddComponent<Character_AI>();
  ai->m_TotalControl = true;
  Step();  // the characters' first frame
  const std::size_t cancels = chat->Count("AZ_CancelAutoCombat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net->ClearSent();
    UI_PVP_Ranking* r = Ranking();
    // The previous case's result hid this same screen, and Ranking hands out the kept one.
    r->object()->SetActive(true);
    r->m_BattleList = c.list;
    battle_kit::OpenBrawlResult();
    UI_PVP_Result* result = Result();
    ASSERT_NE(result, nullptr);
    for (int n = 1; n <= 5; ++n) {
      const std::string row = "Score/Rank/List" + std::to_string(n);
      const auto i = static_cast<std::size_t>(n - 1);
      EXPECT_EQ(TextOf(result->object(), row + "/Name"), c.names[i]);
      EXPECT_EQ(TextOf(result->object(), row + "/KillCount"), c.kills[i]);
      EXPECT_EQ(TextOf(result->object(), row + "/Get_Score"), c.scores[i] + " " + Texts::Get(80489));
      EXPECT_EQ(Shown(result->object(), row + "/Mark"), n == c.markRow) << n;
    }
    ASSERT_EQ(net->Sent("battleresult").size(), 1u);
    EXPECT_EQ(net->Sent("battleresult")[0]["data"], c.request);
    EXPECT_EQ(TextOf(result->object(), "Score/Weekly_BattlePoint/Weekly_Battle_Point"), "0");
    battle_kit::OpenBrawlResult();  // one result at a time
    EXPECT_EQ(net->Sent("battleresult").size(), 1u);
    EXPECT_FALSE(r->object()->activeSelf()) << "hidden, its list kept";
    EXPECT_EQ(r->m_BattleList.size(), 5u);
    // The result must be gone before the next case, as a second open does nothing while one is
    // there.
    qv::Object::Destroy(result->object());
    Step();
  }
  // Every fighter stopped, a dead battle character kept dead.
  EXPECT_FALSE(ai->m_TotalControl);
  EXPECT_EQ(probes["b1"]->calls,
            (std::vector<std::string>{"AZ_AI_ON false", "AZ_AI_Revival false", "AZ_AI_ON false",
                                      "AZ_AI_Revival false", "AZ_AI_ON false", "AZ_AI_Revival false"}));
  EXPECT_EQ(chat->Count("AZ_CancelAutoCombat"), cancels + 3);
  std::size_t shownLines = 0;
  for (const std::string& l : testsupport::Lines("window"))
    shownLines += l.rfind("UI_PVPResult shown: ", 0) == 0;
  EXPECT_EQ(shownLines, 3u);
}

// A row whose character cannot be found keeps its place with an empty name, so the rows below do
// not move up. "gone" never had a character, and the player's is destroyed here; without it there
// is no report either.
TEST_F(BrawlScreens, AFighterWithoutItsCharacterKeepsItsRowAndThePlayerSendsNothing) {
  AllFighters();
  UI_PVP_Ranking* r = Ranking();
  r->m_BattleList = {{"b1", 0, 1}, {"gone", 0, 0}, {"c-1", 0, 0}};
  qv::Object::Destroy(me);
  Step();
  battle_kit::OpenBrawlResult();
  ASSERT_NE(Result(), nullptr);
  EXPECT_EQ(TextOf(Result()->object(), "Score/Rank/List1/Name"), "Rowan");
  EXPECT_EQ(TextOf(Result()->object(), "Score/Rank/List2/Name"), "");
  EXPECT_EQ(TextOf(Result()->object(), "Score/Rank/List3/Name"), "");
  EXPECT_TRUE(net->Sent("battleresult").empty());
}

TEST_F(BrawlScreens, TheRematchCountsTheDaysBrawlsAndTheWeeklyScoreShowsItsGain) {
  // The day allows 10 brawls: 9 used leave "1 / 10", and with 10 used the button cannot be
  // pressed. prev is the weekly score before the brawl and weekly the server's new one: 1200 -
  // 1150 gives "(50" with the arrow, while no gain gives "(0" without it.
  struct Case {
    int used;
    const char* left;
    bool pressable;
    int prev, weekly;
    const char* gain;
    bool arrow;
  } cases[] = {{9, "1 / 10", true, 1150, 1200, "(50", true}, {10, "0 / 10", false, 1150, 1150, "(0", false}};
  AllFighters();
  Ranking()->m_BattleList = {{"c-1", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    PlayerInfo::conquestInfo["C0002"] = ConquestInfo{"C0002", {}, c.used};
    Global::PrevBattleScore = c.prev;
    battle_kit::OpenBrawlResult();
    qv::Object* o = Result()->object();
    EXPECT_EQ(TextOf(o, "Btn_Group/Btn_Again/Text"), Texts::Get(80490) + " " + c.left);
    EXPECT_EQ(testsupport::Pressable(o, "Btn_Group/Btn_Again"), c.pressable);
    net->Deliver("battleresult", {{"type", "melee"},
                                  {"meleeStreak", 0},
                                  {"meleeScore", c.weekly},
                                  {"meleeCount", 4},
                                  {"meleeWin", 1}});
    EXPECT_EQ(TextOf(o, "Score/Weekly_BattlePoint/Weekly_Battle_Point"), hud_util::N0(c.weekly));
    EXPECT_EQ(TextOf(o, "Score/Weekly_BattlePoint/Weekly_Battle_Point/BasicAbility"), c.gain);
    EXPECT_EQ(Shown(o, "Score/Weekly_BattlePoint/Weekly_Battle_Point/BasicAbility/Arrow/Arrow_Up"), c.arrow);
    EXPECT_EQ(PlayerInfo::weeklyRecord.meleeScore, c.weekly);
    EXPECT_EQ(PlayerInfo::weeklyRecord.meleeCount, 4);
    qv::Object::Destroy(o);
    Step();
  }
}

TEST_F(BrawlScreens, AgainAndExitActOnce) {
  PlayerInfo::LastZoneId = -1;  // no "lastZone": home, one warning
  AllFighters();
  Ranking()->m_BattleList = {{"c-1", 0, 0}};
  battle_kit::OpenBrawlResult();
  UI_PVP_Result* r = Result();
  Step();
  EXPECT_EQ(testsupport::StateOf(r->object()), "Appear");
  // The first press decides: a second exit changes nothing, and the rematch pressed during the
  // exit asks for no battle. The move comes about 1.5 s after the press, hence the check for no
  // save at 1.4 s and for one at 1.6 s.
  r->AZ_OnClick_Exit();
  r->AZ_OnClick_Exit();
  Step();
  EXPECT_EQ(testsupport::StateOf(r->object()), "Result_Disappear");
  r->object()->SendMessage("AZ_OnClick_Again");
  StepGame(1.4);
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"]["nextzone"], 101000);
  EXPECT_EQ(qv::Log::Count("not in the map table", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(Result(), nullptr);
  EXPECT_TRUE(net->Sent("battleinfo").empty());

  // The rematch: the battle characters and the clock go, four new snapshots are asked for.
  PlayerInfo::MapID = 500300;
  // The rematch keeps this as the previous score, from which the next result counts its gain.
  PlayerInfo::weeklyRecord.meleeScore = 77;
  qv::Object* effect = qv::Object::Create("FX_Screen_Effect", canvas_);
  battle_kit::OpenClock(180);
  battle_kit::OpenBrawlResult();
  canvas_->FindChild("Joypad")->SetActive(false);
  UI_PVP_Result* again = Result();
  // No frame runs between the two presses, so the second still reaches the same component, and yet
  // only one battleinfo may be sent.
  again->AZ_OnClick_Again();
  again->AZ_OnClick_Again();
  Step();
  EXPECT_EQ(Result(), nullptr);
  EXPECT_EQ(qv::Object::Find("BattleChar"), nullptr);
  EXPECT_NE(qv::Object::Find("MainCharacter"), nullptr);
  EXPECT_EQ(canvas_->FindChild("UI_PVP_TimeAttack"), nullptr);
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_TRUE(Shown(canvas_, "Joypad"));
  ASSERT_EQ(net->Sent("battleinfo").size(), 1u);
  EXPECT_EQ(net->Sent("battleinfo")[0]["data"]["count"], 4);
  EXPECT_EQ(Global::PrevBattleScore, 77);
}

}  // namespace
