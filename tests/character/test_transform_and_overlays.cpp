// Transformation with its capsule, battle characters, the overlays and the death effects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/character_basic_info.h"
#include "character/character_manager.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "character/death_effects.h"
#include "core/player_info.h"
#include "engine/assets/resources.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "other_characters_fixture.h"

namespace {

using namespace others_test;

// Builds on Pushed for the local key and adds what the player's skill list and slots are filled
// from. The second skill leaves out "point" and slot3 ends in zeros, so both gaps pass through the
// reading.
Json LocalTransform(int transformId) {
  Json t = Pushed(kMe, transformId, 1);
  t["character"]["skills"] =
      Json::array({Json{{"id", 1101000}, {"level", 3}, {"point", Json::array({1, 2, 0, 4})}},
                   Json{{"id", 1100900}, {"level", 1}}});
  t["skillSlot"] = Json{{"basic", 11},
                        {"special", 12},
                        {"slot1", Json::array({1, 2, 3, 4})},
                        {"slot2", Json::array({5, 6, 7, 8})},
                        {"slot3", Json::array({9, 10, 0, 0})}};
  return t;
}

// Lists the flag of each "immortal" message in the order sent; a message without the member counts
// as false. Comparing the whole list checks the number and the order of the requests at once.
std::vector<bool> ImmortalRequests(const testsupport::MessageHarness& net) {
  std::vector<bool> out;
  for (const Json& m : net.Sent("immortal")) out.push_back(m["data"].value("immortal", false));
  return out;
}

class Transform : public OtherCharactersTest {
 protected:
  // As the protocol's "transform" handler passes the push on.
  void Push(const Json& payload) {
    // The step after the message means a test looks at the world one step after the push, not in
    // the middle of it.
    mgr->object()->SendMessage("AZ_OnTransform", qv::ShareJson(payload));
    Step();
  }
};

// Follows one transformation along its timeline: immortality is asked for and the capsule appears
// at once, the swap falls near 3.5 s, and the capsule and the immortality end between 4.4 s and
// 4.7 s.
TEST_F(Transform, TheLocalPlayerTurnsIntoAUnitUnderTheCapsule) {
  Character_Object* old = MakeLocal();
  old->object()->SetPosition({5, 0, 6});
  Push(LocalTransform(kRobot));
  // Read after Push has already stepped, so it lies slightly later than the push itself. The
  // checks below keep about 0.1 s of distance from each event to absorb that.
  const double start = qv::Time::time();
  EXPECT_EQ(ImmortalRequests(*net), std::vector<bool>{true}) << "asked at once";
  ASSERT_NE(Object::Find("MyTransformCapsule"), nullptr) << "the local player's capsule, which the chat's "
                                                            "automatic-combat button waits for";
  EXPECT_EQ(Object::Find("OtherTransformCapsule"), nullptr);
  EXPECT_TRUE(mgr->IsReserved(kMe));

  // 3.4 s and 3.6 s bracket the swap: at the first the old object is hidden but still exists,
  // after the second the unit has taken its place.
  StepTo(start + 3.4);
  EXPECT_FALSE(old->object()->activeSelf()) << "the open capsule hides the old character";
  EXPECT_FALSE(old->object()->destroyed());
  StepTo(start + 3.6);
  Built(kMe);
  auto objs = CharactersOf(kMe);
  // Exactly one object for the key rules out the old character and the unit standing side by side.
  ASSERT_EQ(objs.size(), 1u);
  Object* now = objs[0];
  EXPECT_EQ(now->name(), "MainCharacter");
  // The global reference has to move to the new object, or its users would be left with the
  // replaced one.
  EXPECT_EQ(Global::MainCharObject.get(), now);
  EXPECT_EQ(now->position(), (qv::Vec3{5, 0, 6})) << "the new object stands where the old one stood";
  EXPECT_EQ(now->GetComponent<Character_Object>()->m_TransformID, kRobot);
  EXPECT_EQ(PlayerInfo::TransformId, kRobot);
  EXPECT_EQ(PlayerInfo::Alliance, 1);
  ASSERT_EQ(PlayerInfo::SkillList.size(), 2u);
  EXPECT_EQ(PlayerInfo::SkillList[0].SkillID, 1101000);
  // The zero in third place must stay where it is: the points are read by position, so dropping it
  // would move the 4.
  EXPECT_EQ(PlayerInfo::SkillList[0].Points, (std::array<int, 4>{1, 2, 0, 4}));
  for (const MySkillInfo& s : PlayerInfo::SkillList) EXPECT_EQ(s.CoolTime, -10000) << "every cool-down ready";
  EXPECT_EQ(PlayerInfo::SkillSlot.basicAttack, 11);
  // The array counts from 0 and the reply's names from 1, so slots[1] holds "slot2".
  EXPECT_EQ(PlayerInfo::SkillSlot.slots[1], (std::array<int, 4>{5, 6, 7, 8}));
  Object* timer = canvas_->FindChild("UIMechani_DwellTime");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(testsupport::TextOf(timer, "Title"), "메카닉 유지 시간");

  StepTo(start + 4.4);
  // Still a single request at 4.4 s, and by 4.7 s a second one with false. The full comparison
  // would also catch a repeated request.
  EXPECT_EQ(ImmortalRequests(*net), std::vector<bool>{true});
  StepTo(start + 4.7);
  EXPECT_EQ(ImmortalRequests(*net), (std::vector<bool>{true, false}));
  EXPECT_EQ(Object::Find("MyTransformCapsule"), nullptr);
}

// The first push reserves the key, so the second, sent a second later, is held until the unit is
// built. It then replays at once and takes the player back to human form without a capsule of its
// own.
TEST_F(Transform, ASecondTransformWaitsAndTurningBackShowsNoCapsule) {
  MakeLocal();
  // Taken before the push here, unlike in the test above, so the times include the step made by
  // Push.
  const double start = qv::Time::time();
  Push(LocalTransform(kRobot));
  StepGame(1);
  Push(LocalTransform(0));
  EXPECT_EQ(mgr->HeldCount(kMe), 1u) << "held during the capsule's fall";
  StepTo(start + 3.5);
  Built(kMe);  // the unit, then at once the held way back
  // The stepping reached 3.5 s, which leaves under 0.2 s for both builds. A second capsule would
  // add about 3.5 s more and miss this limit clearly.
  EXPECT_LT(qv::Time::time(), start + 3.7) << "the way back waits for no capsule";
  auto objs = CharactersOf(kMe);
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0]->GetComponent<Character_Object>()->m_TransformID, 0);
  EXPECT_NE(objs[0]->FindChild("Bip01"), nullptr) << "the human model";
  EXPECT_EQ(canvas_->FindChild("UIMechani_DwellTime"), nullptr) << "the dwell timer goes on the way back";
  EXPECT_EQ(Global::CameraParam, 10);
}

// No object exists whose place could be taken over, so the position has to come from the push. The
// 3 passed to Pushed is the alliance; the x of 3 in the expected position is unrelated to it.
TEST_F(Transform, AnotherPlayerWithoutACharacterIsBuiltWhereThePushSays) {
  Push(Pushed("c1", kRobot, 3));
  // Other players go through the capsule's fall too, so the build is awaited only after the 3.5 s
  // that it takes.
  StepGame(3.6);
  Built("c1");
  auto objs = CharactersOf("c1");
  ASSERT_EQ(objs.size(), 1u);
  EXPECT_EQ(objs[0]->name(), "OtherCharacter");
  EXPECT_EQ(objs[0]->position(), (qv::Vec3{3, 0, 4}));
  EXPECT_TRUE(ImmortalRequests(*net).empty()) << "only the local player asks for immortality";
}

using BattleChars = OtherCharactersTest;

// Makes an entry for Global::BattleCharList. The health of 900.7 has a fraction on purpose: the
// character must show 900, where rounding would give 901.
std::shared_ptr<CharacterBasicInfo> Snapshot(const std::string& key) {
  auto s = std::make_shared<CharacterBasicInfo>();
  s->KeyID = key;
  s->CharName = "Snap-" + key;
  s->CurHP = 900.7f;
  s->MaxHP = 1000;
  s->SkillSlot.basicAttack = 77;
  return s;
}

// Runs the same two snapshots on three maps. Map 500300 spreads the characters around a centre,
// while the other two put both on one fixed point.
TEST_F(BattleChars, SpawnPointsFollowTheMap) {
  const struct {
    int map;
    bool spread;
  } cases[] = {{500200, false}, {500300, true}, {101000, false}};
  for (const auto& c : cases) {
    // Characters of the previous map carry the same keys b1 and b2; left standing, they would
    // break the count of one per key below.
    for (Object* o : Object::FindAllWithTag("Object")) Object::Destroy(o);
    PlayerInfo::MapID = c.map;
    Global::BattleCharList = {Snapshot("b1"), Snapshot("b2")};
    mgr->StartSequence(mgr->AZ_SetBattleCharList());
    StepGame(0.5);
    const auto a = CharactersOf("b1");
    const auto b = CharactersOf("b2");
    ASSERT_EQ(a.size(), 1u) << c.map;
    ASSERT_EQ(b.size(), 1u) << c.map;
    auto* ch = a[0]->GetComponent<Character_Object>();
    EXPECT_EQ(ch->m_CurHP, 900);
    EXPECT_EQ(ch->SkillSlot.basicAttack, 77);
    // Battle characters come from a snapshot and are built without the network component.
    EXPECT_EQ(a[0]->GetComponent<Character_Network>(), nullptr);
    const qv::Vec3 pa = a[0]->position();
    const qv::Vec3 pb = b[0]->position();
    if (c.spread) {
      EXPECT_NE(pa, pb) << "two brawlers almost never share a point";
      for (qv::Vec3 p : {pa, pb}) {
        // x and z are each limited to 25 units from the centre, so the permitted area is a square
        // and not a circle. The extra 0.001 allows for float rounding; the height is fixed.
        EXPECT_LE(std::fabs(p.x - 96.44f), 25.001f);
        EXPECT_LE(std::fabs(p.z - 99.57f), 25.001f);
        EXPECT_FLOAT_EQ(p.y, 39.59f);
      }
    } else {
      EXPECT_EQ(pa, (qv::Vec3{102.89f, 39.73f, 101.91f})) << c.map;
      EXPECT_EQ(pb, pa);
    }
  }
}

// The probe must be empty right after the sequence starts and hold exactly one call after one
// step. That pins the call to the end of the frame, and the table pins which screen gets it on
// which map.
TEST_F(BattleChars, TheMatchScreenStartsAtTheEndOfTheFrame) {
  const struct {
    int map;
    const char* screen;
  } cases[] = {{500200, "VS_Mode"}, {500300, "UI_PVP_Ranking"}};
  for (const auto& c : cases) {
    PlayerInfo::MapID = c.map;
    Global::BattleCharList = {Snapshot("b1")};
    // The screen object has to stand under the canvas before the sequence starts, since the call
    // is to reach it by the end of that same frame.
    auto* probe = testsupport::CallProbe::On(Object::Create(c.screen, canvas_), {"AZ_ClientStart"});
    mgr->StartSequence(mgr->AZ_SetBattleCharList());
    EXPECT_TRUE(probe->calls.empty()) << c.screen;
    Step();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"AZ_ClientStart"}) << c.screen;
    // Removes this case's screen and gives the sequence half a second to run on, so that neither
    // reaches into the next case.
    Object::Destroy(probe->object());
    StepGame(0.5);
  }
}

// A character with the key b1 already stands in the world, yet one action for it still sends
// exactly one "otherchar" request.
TEST_F(BattleChars, AnActionForABattleCharacterAsksTheServer) {
  Global::BattleCharList = {Snapshot("b1")};
  mgr->StartSequence(mgr->AZ_SetBattleCharList());
  StepGame(0.5);
  PACKET_ACTION act;
  act.keyId = "b1";
  mgr->AZ_OnAction(act);
  Step();
  EXPECT_EQ(net->Sent("otherchar").size(), 1u);
}

using Overlays = OtherCharactersTest;

// The four combinations use only three templates: a critical hit on another character looks like a
// plain hit on the local player. Only the local player's critical hits and the others' plain hits
// have a look of their own.
TEST_F(Overlays, DamageTemplatesByTargetAndCritical) {
  Character_Object* me = MakeLocal();
  Object::Create("Name", me->object());
  Deliver("appear", Pushed("c1"));
  Built("c1");
  Step();
  auto* mine = me->object()->GetComponent<Character_UI>();
  auto* theirs = CharactersOf("c1")[0]->GetComponent<Character_UI>();
  const struct {
    Character_UI* ui;
    bool critical;
    const char* templ;
  } cases[] = {{mine, true, "Font_DamageEft_Character_Critical"},
               {theirs, true, "Font_DamageEft_Character"},
               {mine, false, "Font_DamageEft_Character"},
               {theirs, false, "Font_DamageEft_NPC"}};
  for (const auto& c : cases) {
    c.ui->OnDamage(0, 55, c.critical, "x");
    // Guards the back() below, which is undefined on an empty list. The newest number is the last
    // child, as those of earlier cases may still be on the panel.
    ASSERT_FALSE(panel->children().empty());
    Object* last = panel->children().back();
    EXPECT_EQ(last->name(), c.templ) << c.critical;
    EXPECT_EQ(testsupport::TextOf(last, "DamageEft/Damage"), "55");
  }
  // Only the last case uses this template, so the check looks at the youngest number, the one that
  // had the least time to disappear.
  StepGame(1.1);
  EXPECT_TRUE(Numbers("Font_DamageEft_NPC", "DamageEft/Damage").empty()) << "numbers go by themselves";
}

// The local player is in alliance 1. Alliance 2 gets a red name and a mark, alliance 1 a mark
// only, and alliance 0 neither, so a differing alliance alone does not make a name red.
TEST_F(Overlays, PvpNamesAndMarksByAlliance) {
  MapInfo pvp;
  pvp.type = "PVP";
  Global::mapInfo = pvp;
  PlayerInfo::Alliance = 1;
  MakeLocal();
  const struct {
    int alliance;
    bool red, mark;
  } cases[] = {{2, true, true}, {1, false, true}, {0, false, false}};
  int n = 0;
  for (const auto& c : cases) {
    // Each case takes a new key, c1 to c3, because the characters of earlier cases stay in the
    // world.
    const std::string key = "c" + std::to_string(++n);
    Deliver("appear", Pushed(key, 0, c.alliance));
    Built(key);
    Step();
    auto* ui = CharactersOf(key)[0]->GetComponent<Character_UI>();
    ASSERT_TRUE(ui->m_name);
    const qv::Color colour = ui->m_name->GetComponent<qv::Text>()->color();
    EXPECT_EQ(colour == qv::Color(1, 0, 0, 1), c.red) << c.alliance;
    EXPECT_EQ(static_cast<bool>(ui->m_rtMarkAlliance), c.mark) << c.alliance;
    if (c.mark) {
      // The sprite must carry the number of the character's own alliance: 2 for the first case,
      // although the player looking at it is in alliance 1.
      EXPECT_NE(ui->m_rtMarkAlliance->GetComponent<qv::Image>()->sprite().find("Mark_Alliance_" +
                                                                               std::to_string(c.alliance)),
                std::string::npos);
    }
  }
}

// The bar stands at 60 while the alliance mark is shown and drops to 30 once the character is out
// of name range.
TEST_F(Overlays, TheHpBarSitsHigherOnlyOverAShownMark) {
  MapInfo pvp;
  pvp.type = "PVP";
  Global::mapInfo = pvp;
  Character_Object* me = MakeLocal();
  Deliver("appear", Pushed("c1", 0, 2));
  Built("c1");
  Step();
  auto* ui = CharactersOf("c1")[0]->GetComponent<Character_UI>();
  ui->AZ_ShowHPBar();
  Step();
  // Reads the position anew at each call, since the bar is moved during the steps in between.
  auto barY = [&] { return qv::RectTransform::Of(ui->m_hpBar.get())->anchoredPosition().y; };
  EXPECT_TRUE(ui->m_hpBar->activeSelf());
  EXPECT_FLOAT_EQ(barY(), 60);
  // From (3, 0, 4), where c1 stands, this is about 136 units away.
  me->object()->SetPosition({100, 0, 100});
  Step();
  EXPECT_FALSE(ui->m_name->activeSelf()) << "out of name range";
  EXPECT_FLOAT_EQ(barY(), 30);
  StepGame(10.1);
  EXPECT_FALSE(ui->m_hpBar->activeSelf()) << "the bar goes after 10 s";
}

// A maximum of 0 or below gives 0 instead of a division; otherwise the fill is the plain ratio,
// such as 50/100 = 0.5.
TEST_F(Overlays, HpFillIsZeroWithoutAMaximum) {
  const struct {
    int cur, max;
    float fill;
  } cases[] = {{50, 100, 0.5f}, {0, 100, 0}, {10, 0, 0}, {10, -5, 0}, {100, 100, 1}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(Character_UI::HpFill(c.cur, c.max), c.fill) << c.cur << "/" << c.max;
}

// Two separate rules: on map 500300 the call leaves the menu shut, and on an ordinary map an open
// menu closes during the next step if the local player is too far away.
TEST_F(Overlays, TheMenuStaysShutOnModeMapsAndClosesOutOfReach) {
  Character_Object* me = MakeLocal();
  Deliver("appear", Pushed("c1"));
  Built("c1");
  Step();
  auto* ui = CharactersOf("c1")[0]->GetComponent<Character_UI>();
  ASSERT_TRUE(ui->m_PopupMenu);
  PlayerInfo::MapID = 500300;
  ui->AZ_ShowPopupMenu();
  EXPECT_FALSE(ui->m_PopupMenu->activeSelf());
  PlayerInfo::MapID = 101000;
  ui->AZ_ShowPopupMenu();
  EXPECT_TRUE(ui->m_PopupMenu->activeSelf());
  me->object()->SetPosition({3, 0, 14.5f});  // 10.5 units away
  Step();
  EXPECT_FALSE(ui->m_PopupMenu->activeSelf());
  // The distance is still 10.5 units and no step follows, so the menu opens: reach is checked
  // while stepping and not by the opening call.
  ui->AZ_ShowPopupMenu();
  EXPECT_TRUE(ui->m_PopupMenu->activeSelf()) << "the next tap opens it again";
}

// Measured from the origin, the targets lie 20, 4.9 and 5.1 units away on the ground. The last is
// past 5 with or without its height of 3, and it also shows that a hidden arrow comes back.
TEST_F(Overlays, TheArrowGoesWithinFiveUnitsOfItsTarget) {
  Character_Object* me = MakeLocal();
  auto* decal = me->object()->GetComponent<Character_DecalEft>();
  ASSERT_TRUE(decal->m_Decal_Arrow);
  const struct {
    qv::Vec3 target;
    bool shown;
  } cases[] = {{{20, 0, 0}, true}, {{4.9f, 0, 0}, false}, {{0, 3, 5.1f}, true}};
  for (const auto& c : cases) {
    decal->AZ_SetDecalArrowTarget(c.target);
    Step();
    EXPECT_EQ(decal->m_Decal_Arrow->activeSelf(), c.shown) << c.target.x;
    EXPECT_EQ(decal->m_Decal_Circle->activeSelf(), c.shown);
  }
}

using DeathEffects = OtherCharactersTest;

TEST_F(DeathEffects, TheDissolveClipsEveryDrawerFromZeroToOneAfterTwoSeconds) {
  Object* model = Object::Create("Dead");
  // Each part gets its own material and texture, so that a mix-up between the drawers would show
  // in the texture check below.
  for (const char* part : {"Body", "Arm"}) {
    auto* r = Object::Create(part, model)->AddComponent<qv::MeshRenderer>();
    auto m = qv::Material::Create("Monster");
    m->SetTexture("_MainTex", std::string("Tex_") + part);
    r->SetSharedMaterials({m});
  }
  auto* burn = model->AddComponent<CharBurnOut>();
  const double start = qv::Time::time();
  StepTo(start + 1.9);
  EXPECT_FALSE(burn->m_Ready);
  StepTo(start + 3.05);
  ASSERT_TRUE(burn->m_Ready);
  ASSERT_EQ(burn->m_materialList.size(), 2u);
  EXPECT_EQ(
      model->FindChild("Arm")->GetComponent<qv::MeshRenderer>()->sharedMaterial()->GetTexture("_MainTex"),
      "Tex_Arm");
  const float c0 = burn->m_materialList[0]->GetFloat("_Clipping");
  // The clipping starts after 2 s and climbs by about 0.5 a second: at 3.05 s that gives roughly
  // 0.525, inside the tolerance. It is full near 4 s and must stay at 1 afterwards.
  EXPECT_NEAR(c0, 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(burn->m_materialList[1]->GetFloat("_Clipping"), c0) << "both drawers in step";
  StepTo(start + 4.5);
  EXPECT_FLOAT_EQ(burn->m_materialList[0]->GetFloat("_Clipping"), 1);
  EXPECT_FALSE(model->destroyed()) << "the dead model stays";
}

TEST_F(DeathEffects, TheSoulBallCatchesItsTargetAtCappedSpeedAndGoesWithoutOne) {
  Object* hand = Object::Create("Rhand");
  hand->SetPosition({150, 0, 0});
  Object* ball = qv::Resources::Instantiate("Effect/SoulBall_Exp");
  ASSERT_NE(ball, nullptr);
  // A Ref turns empty when its object is destroyed, so the last check can ask about the ball
  // without touching a dead pointer.
  const qv::Ref<Object> ballRef(ball);
  // The shipped template carries the ball's component, so the calls by name reach it.
  auto* soul = ball->GetComponent<Effect_SoulBall>();
  ASSERT_NE(soul, nullptr);
  ball->SendMessage("SetTarget", qv::Ref<Object>(hand));
  ball->SendMessage("SetExp", 30);
  float fastest = 0;
  // Ends at the catch or after 360 steps. The hand moves 0.1 units a step, at most 36 on top of
  // the initial 150, so the ball has to gain on a fleeing target.
  for (int i = 0; i < 60 * 6 && soul->state != Effect_SoulBall::State::Destroy; ++i) {
    Step();
    fastest = std::max(fastest, soul->speed);
    hand->SetPosition(hand->position() + qv::Vec3{0.1f, 0, 0});  // a running player
  }
  // Equality checks both sides of the cap: the ball reached the maximum speed and was never seen
  // above it.
  EXPECT_FLOAT_EQ(fastest, Effect_SoulBall::kMaxSpeed);
  ASSERT_EQ(soul->state, Effect_SoulBall::State::Destroy) << "it caught the running target";
  EXPECT_EQ(soul->m_Exp, 30);
  EXPECT_TRUE(ball->FindChild("Explosion")->activeSelf());
  EXPECT_FALSE(ball->FindChild("Particle")->activeSelf());
  // The target is removed while the burst is still showing, so the ball has to go without waiting
  // for the burst's normal end.
  Object::Destroy(hand);
  Step(2);
  EXPECT_FALSE(ballRef) << "a lost target ends the burst at once";
}

}  // namespace
