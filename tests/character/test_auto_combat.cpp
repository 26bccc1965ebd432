// Automatic play: the skill choice, the combat step's press, the three hits that switch it on,
// the potion timing and the watchdog's one "findnpc".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/auto/action_panel_hooks.h"
#include "character/character_control.h"
#include "character/character_network.h"
#include "character/character_parts.h"
#include "engine/nav/nav_mesh.h"
#include "net/client_socket.h"
#include "skill_fixture.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/test_main.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

// The tests step the world at a fixed 60 frames a second, so a time in seconds can be turned into
// frames and back.
constexpr float kFrame = 1.0f / 60.0f;

// The scene shared by the tests: a player with the components of automatic play, and probes in
// place of the interface it presses. The member order matters, because the world has to exist
// before the scene and the message harness and is destroyed after them. The raw pointers refer to
// components on objects of that world and must not outlive it.
struct Auto {
  qv::World world;
  CombatScene scene;
  testsupport::MessageHarness net{world};
  Character_Object* me = nullptr;
  Character_AutoCombat* autoCombat = nullptr;
  CallProbe* buttons = nullptr;
  CallProbe* chat = nullptr;
  CallProbe* potion = nullptr;

  Auto() {
    ClientSocket::GetInstance();
    me = scene.Player("MainCharacter", "me", {0, 0, 0});
    me->object()->AddComponent<Character_Control>();
    me->object()->AddComponent<Character_Network>();
    autoCombat = me->object()->AddComponent<Character_AutoCombat>();
    Global::MainCharObject = qv::Ref<qv::Object>(me->object());
    // The objects carry the names and nesting under which the tested code finds the interface.
    // Each probe only counts the calls it was told to expect, so a press shows up as a number and
    // has no further effect.
    qv::Object* canvas = qv::Object::Create("Canvas_InGame");
    buttons = CallProbe::On(qv::Object::Create("ActionBtn", canvas),
                            {"AZ_OnPointerDown_BasicAttack", "AZ_OnClick_Special", "AZ_OnClick_Skill"});
    chat = CallProbe::On(qv::Object::Create("Chatting", canvas), {"AZ_OnAutoCombat"});
    potion = CallProbe::On(qv::Object::Create("Potion", qv::Object::Create("MainMenu", canvas)),
                           {"AZ_OnClick_Potion"});
    // The option is global and would otherwise let potion presses into tests that have nothing to
    // do with them. The potion test switches it on again after building this scene.
    Global::OptionAutoPotionOn = false;
  }
  // Steps whole frames until the time is used up. The sum is kept in floats, so the count can
  // differ by one frame, and callers leave some room around each limit they check.
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Step(kFrame);
  }
  // Ground to walk on, 200 wide around the origin.
  void Walkable() {
    qv::NavPolygon square;
    square.points = {{-100, 0, -100}, {100, 0, -100}, {100, 0, 100}, {-100, 0, 100}};
    ASSERT_TRUE(qv::Object::Create("Ground")->AddComponent<qv::WalkableArea>()->SetPolygons({square}));
  }
  // The character's first frame (its start sets its speed and its idle state).
  void Begin() { world.Step(kFrame); }
  // A basic attack of range 3 as the character's own (id 9), with these fields over it.
  void BasicAttack(const Json& over) {
    Json row = {{"id", 9},
                {"type", "Basic"},
                {"actiontype", "General"},
                {"damagechecktype", "One"},
                {"hitrange", 3},
                {"rangemax", 3},
                {"time", 0.8f},
                {"targettype", "Enemy"}};
    // An existing field is replaced and a new one is added, so a test names only what matters to
    // it, such as maxtargetcount, which the basic row does not have.
    for (const auto& [k, v] : over.items()) row[k] = v;
    scene.AddSkill(row);
    // The table row alone is not enough; the slot is what makes id 9 the character's basic attack.
    PlayerInfo::SkillSlot.basicAttack = 9;
  }
};

// The choice goes down a list: a reserved skill, then the first slot that is not cooling down,
// then a skill chosen earlier, and last the basic attack. The expected button belongs to the slot
// for the first two and is 0 for the others.
TEST(AutoCombatChoice, ReservedFirstThenTheFirstFreeSlotThenTheBasicAttack) {
  struct Case {
    const char* what;
    int reserved;
    std::map<int, bool> cooling;
    int previous;
    int skill;
    int button;
  };
  const Case cases[] = {
      {"slot 2 free, slot 1 cooling", 0, {{1, true}, {2, false}, {3, false}}, 0, 202, 2},
      {"all cooling, no earlier choice", 0, {{1, true}, {2, true}, {3, true}}, 0, 9, 0},
      {"all cooling keeps an earlier choice", 0, {{1, true}, {2, true}, {3, true}}, 303, 303, 0},
      {"a reserved skill wins", 404, {{1, false}, {2, false}, {3, false}}, 0, 404, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Globals outlive a scene, so they are reset before each case, and before the new scene is
    // built, since its constructor sets some of them itself.
    testsupport::FreshStart();
    Auto a;
    PlayerInfo::SkillSlot.basicAttack = 9;
    int cleared = 0;
    // The panel is replaced by small functions. They refer to variables of this loop pass, so they
    // may only be called before the case ends; the choice is therefore made by one direct call and
    // no frame is stepped afterwards.
    ActionPanelHooks& panel = ActionPanelHooks::Get();
    // at() throws for a button that the case does not list, so asking for anything but slots 1 to
    // 3 would not go unnoticed.
    panel.isSkillCooldown = [&](int btn) { return c.cooling.at(btn); };
    // The slots hold 102, 202 and 302. The earlier choice 303 and the reserved 404 are none of
    // these, so the result tells where it came from.
    panel.slotSkill = [](int btn) { return 100 * btn + 2; };
    // Answers 0 once the mark has been cleared, as a panel without a reservation would.
    panel.reservedSkill = [&] { return cleared ? 0 : c.reserved; };
    panel.reservedSlot = [] { return 3; };
    panel.initReservedSkill = [&] { ++cleared; };
    a.autoCombat->m_AutoSkillID = c.previous;
    a.autoCombat->AZ_GetNextSkillID();
    EXPECT_EQ(a.autoCombat->m_AutoSkillID, c.skill);
    EXPECT_EQ(a.autoCombat->m_AutoSkillBtnNo, c.button);
    EXPECT_EQ(cleared, c.reserved ? 1 : 0) << "the reservation mark goes";
  }
}

// The whole chain in one run: the start finds the wolf by itself, 2 away with a reach of 3, and
// the attack button gets pressed.
TEST(AutoCombatStep, PressesTheBasicAttackOnAMonsterInRange) {
  Auto a;
  a.BasicAttack({});
  a.scene.Npc("wolf", 1, {0, 0, 2});
  a.autoCombat->AZ_StartAutoCombat();
  EXPECT_TRUE(Global::IsAutoCombat);
  a.Run(1.5f);
  // The exact number depends on turning and waiting times, so only the first press is required.
  EXPECT_GE(a.buttons->Count("AZ_OnPointerDown_BasicAttack"), 1u);
  EXPECT_EQ(a.autoCombat->m_AutoTargetKeyID, "wolf");
  // Cancelling must also forget the target, or the next start would go on with the old wolf.
  a.autoCombat->AZ_CancelAttckCombat();
  EXPECT_FALSE(Global::IsAutoCombat);
  EXPECT_TRUE(a.autoCombat->m_AutoTargetKeyID.empty());
}

// There is no monster in the scene. The time is a little more than the five seconds of the
// watchdog but too short for a second alarm, so exactly one request may be out. Its quest id is 0
// because no automatic quest was set.
TEST(AutoCombatStep, FiveSecondsWithoutATargetAskForOneMonster) {
  Auto a;
  a.scene.AddSkill({{"id", 9}, {"type", "Basic"}, {"rangemax", 3}, {"targettype", "Enemy"}});
  PlayerInfo::SkillSlot.basicAttack = 9;
  a.autoCombat->AZ_StartAutoCombat();
  a.Run(5.8f);
  const auto asked = a.net.Sent("findnpc");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["data"]["findType"], "FindNPC");
  EXPECT_EQ(asked[0]["data"]["questid"], 0);
}

// Four hits arrive before the first check, but the skill start in the middle sets the count back,
// so they are two and two and nothing happens. The next hit is the third in a row and switches
// automatic play on, through the chat object.
TEST(AutoCombatHits, ThreeHitsStandingSwitchItOnAndASkillStartCountsAgain) {
  Auto a;
  a.scene.AddSkill({{"id", 9}, {"actiontype", "General"}, {"autorotation", 0}});
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.me->OnSkillStart(9);
  EXPECT_EQ(a.autoCombat->m_WhenAutoCombatHitCount, 0);
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  EXPECT_EQ(a.chat->Count("AZ_OnAutoCombat"), 0u);
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  EXPECT_EQ(a.chat->Count("AZ_OnAutoCombat"), 1u);
  // The count starts over after switching, so further hits do not switch it again at once.
  EXPECT_EQ(a.autoCombat->m_WhenAutoCombatHitCount, 0);
}

// With a share of 0.5 and a maximum of 1000, 500 points are low enough for a potion and 501 are
// not. A maximum of 0 means that the health is not known yet; a share cannot be formed from it,
// and 0 points must not be taken for an emergency.
TEST(AutoCombatPotion, DrinksAtTheShareExceptInTheBattleMapsAndSkipsAnUnknownMaximum) {
  struct Case {
    const char* what;
    int map;
    int cur, max;
    std::size_t drinks;
  };
  const Case cases[] = {
      {"exactly half", 102000, 500, 1000, 1},
      {"above half", 102000, 501, 1000, 0},
      {"brawl map", 500300, 100, 1000, 0},
      {"no maximum", 102000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    CombatScene::SetMap(c.map, "PVE");
    // Has to come after the scene is built, because its constructor turns the option off.
    Global::OptionAutoPotionOn = true;
    Global::OptionAutoPotionRate = 0.5f;
    PlayerInfo::CurHP = c.cur;
    PlayerInfo::MaxHP = c.max;
    ActionPanelHooks::Get().potionId = [] { return 1; };
    // Several frames pass and the health stays low in all of them, since the probe heals nobody.
    // One press in that time shows that the button is not hit on each frame.
    a.Run(0.1f);
    EXPECT_EQ(a.potion->Count("AZ_OnClick_Potion"), c.drinks);
  }
}

// ---- Facing and separation ----

TEST(AutoCombatFacing, NearLimitsBesideAndBehindAndTheStepAwayFromAMonsterUnderfoot) {
  // Each row places one wolf and allows one of three results: a press, a turn toward the target,
  // or a step away from it. The cone rows mark a narrow limit: at 0.02 behind the character the
  // target still passes for the facing and leads to a step away, while at 0.03 it asks for a turn.
  struct Case {
    const char* what;
    const char* shape;
    qv::Vec3 wolf;  // the character stands at the origin facing -z exactly
    bool pressed;
    bool turned;
    bool steppedAway;
  };
  const Case cases[] = {
      {"cone target at 0.02 behind passes, then the character steps off it",
       "Cone",
       {0, 0, 0.02f},
       false,
       false,
       true},
      {"cone target at 0.03 behind turns the character", "Cone", {0, 0, 0.03f}, false, true, false},
      {"cone target ahead is pressed at", "Cone", {0, 0, -1}, true, false, false},
      {"cylinder target exactly beside turns the character", "Cylinder", {1, 0, 0}, false, true, false},
      {"cylinder target ahead is pressed at", "Cylinder", {0, 0, -1}, true, false, false},
      {"one-target skill at 0.1 steps away first", "One", {0, 0, -0.1f}, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    // The hit range lies far beyond the farthest wolf, which is 1 away, so no row can miss its
    // press for lack of reach.
    a.BasicAttack({{"damagechecktype", c.shape}, {"hitrange", 30}});
    a.scene.Npc("wolf", 1, c.wolf);
    // The first frame sets the idle state, so it has to run before the combat state is set below,
    // or it would undo it.
    a.Begin();
    a.me->object()->SetRotation(qv::Quat::Identity());  // front (0, 0, -1): beside is exactly beside
    // The direction is held in two places, on the object and here. Both are set, so that the
    // character does not start out turning from one to the other.
    a.me->m_YawRotation = qv::Quat::Identity();
    a.me->AZ_SetCharacterState(CharState::Combat);
    a.autoCombat->AZ_StartAutoCombat();
    // The target is given by hand after the start, so the single frame below judges exactly this
    // wolf and need not search for one.
    a.autoCombat->m_AutoTargetKeyID = "wolf";
    a.me->m_IsRotateDirection = false;
    a.world.Step(kFrame);
    EXPECT_EQ(a.buttons->Count("AZ_OnPointerDown_BasicAttack"), c.pressed ? 1u : 0u);
    if (c.turned) {
      EXPECT_TRUE(a.me->m_IsRotateDirection);
      // The choice is dropped and a wait of 0.35 s begins, which gives the turn time before the
      // next attempt.
      EXPECT_EQ(a.autoCombat->m_AutoSkillID, 0) << "chooses again after the turn";
      EXPECT_NEAR(a.autoCombat->m_SkillActionTime, 0.35f, 1e-4f);
    }
    EXPECT_EQ(a.autoCombat->m_AutoMove, c.steppedAway);
    if (c.steppedAway) {
      const qv::Vec3 to = a.autoCombat->m_AutoTargetPos;
      // Only the distance on the ground counts; the height is left out.
      EXPECT_LE(std::hypot(to.x, to.z), 10.0f) << "a point within 10 of the character";
    }
  }
}

// A skill that strikes all around needs no facing, so the character must press without turning,
// unlike the cylinder above. If the search finds several monsters, the one the quest asks for goes
// before the first found.
TEST(AutoCombatStep, ATargetTheSkillsOwnSearchFindsIsStruckAsTheCharacterStands) {
  struct Case {
    const char* what;
    int questTarget;
    const char* key;
  };
  const Case cases[] = {
      {"the first found", 0, "wolf"},
      {"the quest's monster among those found", 3, "bear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    a.scene.AddNpcRow(3, "Monster", "General");
    // A circle around the character: one beside it, one behind, and neither makes it turn.
    a.BasicAttack({{"damagechecktype", "Circle"}, {"maxtargetcount", 5}});
    a.scene.Npc("wolf", 1, {1.5f, 0, 0});
    a.scene.Npc("bear", 3, {0, 0, 2});
    a.Begin();
    a.me->object()->SetRotation(qv::Quat::Identity());  // front (0, 0, -1)
    a.me->m_YawRotation = qv::Quat::Identity();
    a.me->AZ_SetCharacterState(CharState::Combat);
    a.autoCombat->AZ_StartAutoCombat();
    // With 3 the bear is wanted, although the wolf is found first. With 0 there is no quest target
    // and the first one found is kept.
    a.autoCombat->m_AutoQuestTargetID = c.questTarget;
    a.world.Step(kFrame);
    EXPECT_EQ(a.buttons->Count("AZ_OnPointerDown_BasicAttack"), 1u) << "pressed at once";
    EXPECT_EQ(a.autoCombat->m_AutoTargetKeyID, c.key);
    a.Run(0.3f);
    EXPECT_FALSE(a.me->m_IsRotateDirection) << "no turn toward the target";
    // The wolf stands beside the character and the bear behind it, so a turn toward either would
    // show clearly in the yaw.
    EXPECT_NEAR(a.me->Yaw(), 0, 1e-3);
  }
}

// ---- Automatic move ----

TEST(AutoMoveRide, TripsOfFortyUseTheVehicleItemFirstUnlessInTheBrawlMapTransformedOrWithout) {
  struct Case {
    const char* what;
    int map;
    float distance;
    int transform;
    bool vehicle;
    bool combat;
    bool rides;
  };
  const Case cases[] = {
      {"40 away with a vehicle", 102000, 40, 0, true, false, true},
      {"40 away in combat: idle first", 102000, 40, 0, true, true, true},
      {"39.9 away walks", 102000, 39.9f, 0, true, false, false},
      {"the brawl map walks", 500300, 40, 0, true, false, false},
      {"transformed walks", 102000, 40, 3, true, false, false},
      {"no vehicle walks", 102000, 60, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    a.Walkable();
    a.Begin();
    CombatScene::SetMap(c.map, "PVE");
    a.me->m_TransformID = c.transform;
    if (c.vehicle) {
      auto item = std::make_shared<MyItemInfo>();
      item->keyId = "bike";
      // Slot 11 of the equipment is where the automatic move looks for the vehicle.
      PlayerInfo::Equipments[11] = item;
    }
    if (c.combat) a.me->AZ_SetCharacterState(CharState::Combat);
    a.autoCombat->StartAutoMove({0, 0, c.distance});
    // The one frame after this is enough to tell the cases apart: a walker is already on its way,
    // while a rider has not started to move.
    a.world.Step(kFrame);
    if (!c.rides) {
      EXPECT_TRUE(a.autoCombat->m_AutoMove) << "walks at once";
      EXPECT_TRUE(a.net.Sent("itemuse").empty());
      continue;
    }
    EXPECT_FALSE(a.autoCombat->m_AutoMove);
    // From combat the character first goes idle and waits 0.75 s. The check at 0.65 s must find no
    // request yet, and the one at 0.85 s must find it.
    const float before = c.combat ? 0.75f : 0;
    if (c.combat) {
      EXPECT_EQ(a.me->m_CharState, CharState::Idle);
      a.Run(before - 0.1f);
      EXPECT_TRUE(a.net.Sent("itemuse").empty()) << "the item waits for the idle state";
    }
    a.Run(0.2f);
    const auto used = a.net.Sent("itemuse");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0]["data"]["keyId"], "bike");
    EXPECT_FALSE(a.autoCombat->m_AutoMove) << "the move starts 0.5 s after the item";
    // The walk begins 0.5 s after the item was used. When it went out at once, 0.2 + 0.45 s is
    // past that; from combat it went out at 0.75 s, so the walk is due at 1.25 s and the look
    // comes at 1.3 s.
    a.Run(0.45f);
    EXPECT_TRUE(a.autoCombat->m_AutoMove);
  }
}

TEST(AutoMoveCamera, TheCameraYawFollowsTheWalkingCharacterAtNinetyDegreesASecondUnlessTurnedOrFlat) {
  struct Case {
    const char* what;
    bool view3D;
    float rotating;  // the player's own camera turn
    bool follows;
  };
  const Case cases[] = {
      {"three-dimensional view", true, 0, true},
      {"while the player turns the camera", true, 0.5f, false},
      {"the flat view", false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    a.Walkable();
    a.Begin();
    // Set after the first frame, because the character's start writes its own speed.
    a.me->m_OrigSpeed = 3;
    Global::CameraView_3D = c.view3D;
    Global::CameraRotateValue = c.rotating;
    Global::CameraAngle = {30, 0, 0};
    // Walking along +x, the character's yaw becomes 270 (its front is -forward): the camera goes
    // behind it, at 90.
    a.autoCombat->StartAutoMove({20, 0, 0});
    float widest = 0;
    // The 120 frames are two seconds, while the turn of 90 degrees takes one, so the camera has
    // arrived by the end. At speed 3 the way of 20 takes more than six seconds, so the character
    // is still walking then.
    for (int i = 0; i < 120; ++i) {
      const float before = Global::CameraAngle.y;
      a.world.Step(kFrame);
      float step = std::fabs(Global::CameraAngle.y - before);
      // Takes the shorter way round the circle. A step from 359 to 1 reads as 358 and is counted
      // as 2, so crossing zero is not mistaken for a jump.
      widest = std::max(widest, std::min(step, 360 - step));
    }
    ASSERT_TRUE(a.autoCombat->m_AutoMove);
    EXPECT_NEAR(a.me->Yaw(), 270, 0.5f);
    // At 60 frames a second this allows 1.5 degrees a frame.
    EXPECT_LE(widest, 90 * kFrame + 1e-3f) << "at most 90 degrees a second";
    EXPECT_NEAR(Global::CameraAngle.y, c.follows ? 90 : 0, 0.5f);
    EXPECT_EQ(Global::CameraAngle.x, 30) << "only the yaw follows";
  }
}

// The position is compared with one remembered three seconds before, and only an unchanged one
// counts as stuck. The slow mover gets 0.03 further in that time, which is enough to be left
// alone.
TEST(AutoMoveStuck, ThreeSecondsExactlyStillDetourWithinThirtyAgainAndAgainButASlowMoverKeepsItsWay) {
  const struct {
    const char* what;
    float speed;
    int detours;  // in 9.5 s
  } cases[] = {{"stuck", 0, 2}, {"slow", 0.01f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    a.Walkable();
    a.Begin();
    a.me->m_OrigSpeed = c.speed;
    a.me->object()->SetPosition({3, 0, 3});  // a remembered origin would count as none
    // The goal is 25 away, below the 40 from which a trip would try to ride first.
    a.autoCombat->StartAutoMove({3, 0, 28});
    int detours = 0;
    // A detour shows only as a new target position, so each change is counted and the new position
    // becomes the one to compare with.
    qv::Vec3 goal = a.autoCombat->m_AutoTargetPos;
    for (float t = 0; t < 9.5f; t += kFrame) {
      a.world.Step(kFrame);
      const qv::Vec3 now = a.autoCombat->m_AutoTargetPos;
      if (now == goal) continue;
      ++detours;
      goal = now;
      const qv::Vec3 from = a.me->object()->position();
      EXPECT_LE(std::hypot(now.x - from.x, now.z - from.z), 30.0f);
      EXPECT_GT(t, 5.9f) << "the first look back is 3 s after the first 3 s";
    }
    EXPECT_EQ(detours, c.detours);
    // A detour replaces the target but does not end the move.
    EXPECT_TRUE(a.autoCombat->m_AutoMove);
  }
}

// What happens at the target depends on its function and on what the quest came for. With "Talk"
// the four listed functions end automatic quest, whereas a meeting or a hunt keeps it going even
// at a General target.
TEST(AutoQuestArrival, AtAGeneralShopQuestObjectOrPortalTargetAutomaticQuestEnds) {
  struct Case {
    const char* what;
    const char* function;
    const char* findType;
    bool moveRunning;  // another move when the action runs
    bool ends;
    bool stands;  // once the action ran: ending automatic quest clears the standing mark too
  };
  const Case cases[] = {
      {"general", "General", "Talk", false, true, false},
      {"shop", "Shop", "Talk", false, true, false},
      {"quest object", "QuestObject", "Talk", false, true, false},
      {"portal", "Portal", "Talk", false, true, false},
      {"another move is running", "General", "Talk", true, false, true},
      {"a meeting opens the dialogue instead", "General", "Meet", false, false, true},
      {"a hunt only fights", "General", "Hunt", false, false, false},
      {"other functions do nothing", "Gate", "Talk", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    qv::Object* canvas = qv::Object::Find("Canvas_InGame");
    CallProbe* tracker = CallProbe::On(
        qv::Object::Create("QuestInfo", qv::Object::Create("QuestAndParty", canvas)), {"AZ_CancelAutoQuest"});
    CallProbe* dialog =
        CallProbe::On(qv::Object::Create("DialogBox", canvas), {"AZ_ShowDialogBox", "AZ_MeetNPC"});
    a.scene.AddNpcRow(7, "NPC", c.function);
    a.scene.Npc("guide", 7, {0, 0, 6});
    a.Walkable();
    a.Begin();
    a.autoCombat->AZ_SetAutoQuest(3001);
    // Both fields are written after AZ_SetAutoQuest, standing in for the answer that would
    // normally fill them.
    a.autoCombat->m_AutoQuestFindType = c.findType;
    a.autoCombat->m_AutoQuestTargetID = 7;
    if (c.moveRunning) {
      // The character is put 1 away from the guide, so distance cannot be why nothing ends. The
      // other move that is under way is the reason, and the action is called directly because no
      // arrival would trigger it.
      a.me->object()->SetPosition({0, 0, 5});
      a.autoCombat->StartAutoMove({0, 0, 40});
      ASSERT_TRUE(a.autoCombat->m_AutoMove);
      a.autoCombat->AZ_SetQuestNPCAction();
    } else {
      a.autoCombat->StartAutoMove({0, 0, 6});
      a.Run(2);
      EXPECT_FALSE(a.autoCombat->m_AutoMove) << "arrived";
      // Arriving means coming within 2.25 of the goal, not reaching its exact position.
      EXPECT_LE(qv::Vec3::Distance(a.me->object()->position(), {0, 0, 6}), 2.25f + 1e-3f);
    }
    EXPECT_EQ(tracker->Count("AZ_CancelAutoQuest"), c.ends ? 1u : 0u);
    EXPECT_EQ(Global::IsAutoQuest, !c.ends) << "ended at the character, not only on the tracker";
    EXPECT_EQ(a.autoCombat->m_StandFrontQuestTarget, c.stands);
    EXPECT_EQ(dialog->Count("AZ_MeetNPC"), std::string(c.findType) == "Meet" ? 1u : 0u);
  }
}

// The dialogue box as the game has it: opening it cancels automatic quest before the meeting.
class CancellingBox : public qv::Component {
  QV_COMPONENT(CancellingBox)
 public:
  // Messages find their receiver by these names, so a method left out here would not be reached by
  // them.
  static void Methods(qv::MethodTable<CancellingBox>& m) {
    m.Add<&CancellingBox::AZ_ShowDialogBox>("AZ_ShowDialogBox");
    m.Add<&CancellingBox::AZ_MeetNPC>("AZ_MeetNPC");
    m.Add<&CancellingBox::AZ_SetPortalInfo>("AZ_SetPortalInfo");
  }
  // The cancel message runs while the character is still inside its own quest action. By the time
  // this returns the quest state is gone, so the caller must have picked its target before opening
  // the box.
  void AZ_ShowDialogBox() {
    if (qv::Object* me = Global::MainCharObject.get()) me->SendMessage("AZ_CancelAutoQuest");
  }
  // Notes an empty reference as "null" and does not follow it, so a lost target can be told apart
  // from a call that never came.
  void AZ_MeetNPC(qv::Ref<qv::Object> npc) { met.push_back(npc ? npc->name() : "null"); }
  void AZ_SetPortalInfo(qv::Ref<qv::Object> npc) { portals.push_back(npc ? npc->name() : "null"); }
  std::vector<std::string> met;
  std::vector<std::string> portals;
};

// The target has to be handed over although opening the box has just ended the quest. "Meet" must
// reach AZ_MeetNPC and "MoveMap" AZ_SetPortalInfo, each exactly once and not the other.
TEST(AutoQuestArrival, AMeetingOrAPortalReachesTheBoxThatEndsAutomaticQuestOnOpening) {
  for (const char* kind : {"Meet", "MoveMap"}) {
    SCOPED_TRACE(kind);
    testsupport::FreshStart();
    Auto a;
    auto* box =
        qv::Object::Create("DialogBox", qv::Object::Find("Canvas_InGame"))->AddComponent<CancellingBox>();
    a.scene.AddNpcRow(7, "NPC", "General");
    a.scene.Npc("elder", 7, {0, 0, 2});
    a.Begin();
    a.autoCombat->AZ_SetAutoQuest(1001);
    a.autoCombat->m_AutoQuestFindType = kind;
    a.autoCombat->m_AutoQuestTargetID = 7;
    a.autoCombat->AZ_SetQuestNPCAction();
    const bool meet = std::string(kind) == "Meet";
    EXPECT_EQ(box->met.size(), meet ? 1u : 0u);
    EXPECT_EQ(box->portals.size(), meet ? 0u : 1u);
    EXPECT_FALSE(Global::IsAutoQuest) << "the box ended it";
  }
}

// The quest handlers' "findnpc" answer, by name with the handler's own member names.
TEST(AutoQuestFindNpc, TheAnswerByNameReservesTheMoveToTheQuestTarget) {
  struct Case {
    const char* what;
    qv::Json answer;
    bool reserved;
    const char* key;
  };
  const qv::Json at = {{"x", 1.5}, {"y", 0.0}, {"z", -2.0}};
  const Case cases[] = {
      {"the quest's target",
       {{"QuestID", 1001},
        {"TargetKeyID", "npc-7"},
        {"FindType", "Meet"},
        {"TargetPos", at},
        {"TargetID", 7}},
       true,
       "npc-7"},
      {"another quest's answer",
       {{"QuestID", 1002},
        {"TargetKeyID", "npc-7"},
        {"FindType", "Meet"},
        {"TargetPos", at},
        {"TargetID", 7}},
       false,
       ""},
      {"no position (the handler sends the origin)",
       {{"QuestID", 1001},
        {"TargetKeyID", "npc-7"},
        {"FindType", "Meet"},
        {"TargetPos", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}}},
        {"TargetID", 7}},
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    a.scene.AddNpcRow(7, "NPC", "General");
    a.autoCombat->AZ_SetAutoQuest(1001);
    // Set by hand as if a request were out. The answer must clear it even when it is refused, or
    // the character would go on waiting for one that has already come.
    a.autoCombat->m_IsReceiveFindNPCPacket = true;
    a.me->object()->SendMessage("AZ_NetRev_FindNPC", qv::ShareJson(c.answer));
    EXPECT_FALSE(a.autoCombat->m_IsReceiveFindNPCPacket) << "the answer came";
    // An answer is taken only if its quest is the current one and its position is not the origin,
    // which stands for "no position". A refused one must leave the target key empty too.
    EXPECT_EQ(a.autoCombat->m_IsReserveAutoQuestMove, c.reserved);
    EXPECT_EQ(a.autoCombat->m_AutoTargetKeyID, c.key);
    if (!c.reserved) continue;
    EXPECT_EQ(a.autoCombat->m_AutoQuestFindType, "Meet");
    EXPECT_EQ(a.autoCombat->m_AutoQuestTargetID, 7);
    EXPECT_FLOAT_EQ(a.autoCombat->m_ReserveAutoQuestMoveTarget.x, 1.5f);
    EXPECT_FLOAT_EQ(a.autoCombat->m_ReserveAutoQuestMoveTarget.z, -2.0f);
  }
}

// ---- Counter-attack ----

TEST(AutoQuestCounterAttack, AHitStandingFightsTheAttackerAndItsDeathBringsBackTheQuestTarget) {
  struct Case {
    const char* what;
    bool standing;
    const char* killer;
    const char* killed;
    const char* target;  // afterwards
    const char* aside;   // the target set aside, afterwards
    bool counterAttack;  // still running afterwards
  };
  const Case cases[] = {
      {"the attacker killed: the quest target comes back", true, "me", "wolf", "boss", "", false},
      {"another kill ends the counter-attack, the attacker stays", true, "me", "rat", "wolf", "boss", false},
      {"someone else's kill changes nothing", true, "other", "wolf", "wolf", "boss", true},
      {"a hit while walking to the target starts nothing", false, "me", "wolf", "boss", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    // Builds the state of a quest in progress, with "boss" as its target. The standing mark alone
    // then decides whether the hit below starts a counter-attack.
    a.autoCombat->AZ_SetAutoQuest(3001);
    a.autoCombat->m_AutoQuestTargetID = 5;
    a.autoCombat->m_AutoTargetKeyID = "boss";
    a.autoCombat->AZ_SetQuestStandStart(c.standing);
    qv::Object* model = a.me->object();
    // While standing, the wolf becomes the target and "boss" is set aside to return to later.
    // While still walking, the hit leaves the target as it is.
    model->SendMessage("AZ_SetTemporaryAutoCombat", std::string("wolf"));
    EXPECT_EQ(a.autoCombat->m_IsTemporaryAutoCombat, c.standing);
    // False in all rows: the counter-attack takes the mark away, and in the walking case it was
    // not set.
    EXPECT_FALSE(a.autoCombat->m_StandFrontQuestTarget);
    model->SendMessage("AZ_AutoQuestTargetDisappear",
                       qv::ShareJson(qv::Json{{"attackerKeyId", c.killer}, {"keyId", c.killed}, {"id", 1}}));
    // If the player kills the wolf, "boss" comes back and the place for the set-aside target is
    // emptied. After killing the rat the counter-attack is over, but the wolf stays the target and
    // "boss" stays aside. A kill by someone else must not touch any of it.
    EXPECT_EQ(a.autoCombat->m_AutoTargetKeyID, c.target);
    EXPECT_EQ(a.autoCombat->m_IsTemporaryAutoCombat, c.counterAttack);
    EXPECT_EQ(a.autoCombat->m_TemporaryAutoTargetKeyID, c.aside);
  }
}

TEST(AutoQuestWatchdog, AfterAKillTheNextAlarmComesNoSoonerThanTenSeconds) {
  Auto a;
  a.autoCombat->AZ_SetAutoQuest(3001);
  a.autoCombat->m_CheckSkillTime = true;
  a.me->object()->SendMessage("AZ_AutoQuestTargetDisappear",
                              qv::ShareJson(qv::Json{{"attackerKeyId", "me"}, {"keyId", "wolf"}, {"id", 1}}));
  // A kill sets the counter five seconds below zero. With the usual limit of five, the alarm then
  // needs ten seconds, which leaves time for the next monster to appear.
  EXPECT_FLOAT_EQ(a.autoCombat->m_StartSkillTime, -5);
  auto hold = [&](int frames) {  // the combat step held, so only the watchdog counts
    for (int i = 0; i < frames; ++i) {
      // Renewed before each frame, so the combat step's waiting time does not run out and it
      // cannot choose a skill that would disturb the count.
      a.autoCombat->m_SkillActionTime = 1;
      a.world.Step(kFrame);
    }
  };
  // 590 frames are about 9.8 s, just short of the limit; the 30 more below bring it to about 10.3
  // s.
  hold(590);
  EXPECT_TRUE(a.autoCombat->m_CheckSkillTime) << "still armed after 9.8 s";
  hold(30);
  EXPECT_FALSE(a.autoCombat->m_CheckSkillTime) << "the alarm went at 10 s";
}

}  // namespace
