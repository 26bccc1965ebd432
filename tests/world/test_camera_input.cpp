// The follow camera's easing and snapping, the joystick's direction from the input script, the
// world tap on other players, the map props' trigger volumes and the cutscene scene's play.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/zone_hooks.h"
#include "core/global.h"
#include "engine/anim/animator.h"
#include "engine/assets/scenes.h"
#include "engine/camera/camera.h"
#include "engine/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "support/call_probe.h"
#include "world/canvas_in_game.h"
#include "world/game_camera.h"
#include "world/joypad_control.h"
#include "world/map_props.h"
#include "zone_fixture.h"

namespace {

// Puts the camera, the joystick, the world tap, map props and cutscene scenes through game frames
// and checks what they leave in Global, in the scene and in the call probes. The camera, joystick
// and tap fixtures build the zone first, then their own objects, and let frames pass before a test
// begins, so it starts from a settled state. Places are compared by the distance between them,
// which leaves room for rounding. Tests that must not carry objects or timers from one case to the
// next rebuild the world by TearDown, FreshStart and SetUp, in that order.
float Gap(qv::Vec3 a, qv::Vec3 b) {
  return (a - b).Length();
}

class CameraTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }
  void SetUp() override {
    ZoneHarness::SetUp();
    me = qv::Object::Create("MainCharacter");
    // This child is the centre of the orbit. Desired() finds it by name, and a null camera target
    // falls back to it.
    qv::Object::Create("T_Camera", me)->SetLocalPosition({0, 1.5f, 0});
    Global::MainCharObject = me;
    cam = qv::Object::Create("Main Camera");
    camera = cam->AddComponent<Game_Camera>();
    // At distance 10 and a pitch of 30 degrees the settled camera is 5 units off T_Camera in
    // height and about 8.66 along the ground.
    Global::CameraParam = 10;
    Global::CameraAngle = {30, 0, 0};
    Step(60);  // past the ease from the camera's first place
  }
  // Where the orbit puts the camera for the player's present place.
  qv::Vec3 Desired() const {
    // Worked out afresh at each call, so right after the player moves it gives the place the
    // camera has still to reach.
    return me->FindChild("T_Camera")->position() +
           qv::Quat::Euler(Global::CameraAngle) * qv::Vec3{0, 0, -Global::CameraParam};
  }
  qv::Object* me = nullptr;
  qv::Object* cam = nullptr;
  Game_Camera* camera = nullptr;
};

TEST_F(CameraTest, JumpsEaseSnapOrFollowByDistance) {
  struct Case {
    float jump;
    bool eased;
  };
  // One jump from each band: 2 is followed at once, 10 is eased and 40 is snapped. The exact
  // limits between the bands are not pinned here.
  for (const Case c : {Case{2, false}, Case{10, true}, Case{40, false}}) {
    Step(60);
    // A leftover ease from the case before would spoil the measure, so the jump must start from a
    // camera at rest.
    ASSERT_LT(Gap(cam->position(), Desired()), 1e-3f);
    me->SetPosition(me->position() + qv::Vec3{c.jump, 0, 0});
    Step();
    // One frame after a jump of 10, more than 0.5 must be left if the camera eases; one that
    // follows or snaps has no such gap.
    EXPECT_EQ(Gap(cam->position(), Desired()) > 0.5f, c.eased) << c.jump;
    StepGame(0.55);
    EXPECT_LT(Gap(cam->position(), Desired()), 1e-3f) << c.jump << ": the ease lasts 0.5 s";
  }
}

TEST_F(CameraTest, ARetargetSkipsTheEaseForThatFrame) {
  me->SetPosition({10, 0, 0});
  // A jump of 10 eases in the test above; the true passed here makes the camera arrive within one
  // frame. The null keeps the player as the target, so Desired() still holds.
  camera->AZ_SetCamTargetTransform(nullptr, true);
  Step();
  EXPECT_LT(Gap(cam->position(), Desired()), 1e-3f);
  // Easing forced by the moving effect, from wherever the camera is.
  camera->AZ_SetCameraMovingPlayEft(true);
  // A move of 1 is shorter than the 2 that is followed at once, so a gap after this frame can only
  // come from the forced easing.
  me->SetPosition({11, 0, 0});
  Step();
  EXPECT_GT(Gap(cam->position(), Desired()), 0.5f);
}

TEST_F(CameraTest, WheelZoomKeepsItsLimits) {
  Global::CameraParam = 2.2f;
  // One notch per frame from 2.2, more than enough to run into the near limit. The distance must
  // then equal kNearest and not pass it.
  for (int i = 0; i < 30; ++i) {
    qv::Input::ScrollWheel(1);
    Step();
  }
  EXPECT_FLOAT_EQ(Global::CameraParam, Game_Camera::kNearest);
}

// The screen's drag turns the orbit by name, the way the rotate widget sends it: the pitch held
// between 5 and 80 degrees, the yaw taken round the circle.
TEST_F(CameraTest, ADragByNameTurnsTheOrbit) {
  struct Case {
    float pitch, yaw;
    qv::Vec3 angle;
  };
  // Pitch and yaw are added to {30, 0, 0}: 30 - 3 = 27 and 0 - 7.5 comes round to 352.5; 30 + 70
  // is held to 80 and 400 comes round to 40; 30 - 40 is held to 5.
  for (const Case& c :
       {Case{-3, -7.5f, {27, 352.5f, 0}}, Case{70, 400, {80, 40, 0}}, Case{-40, 0, {5, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.pitch << " " << c.yaw);
    // The drag is relative, so without this each case would add to the angle the last one left.
    Global::CameraAngle = {30, 0, 0};
    cam->SendMessage("Orbit", qv::ShareJson(qv::Json{{"pitch", c.pitch}, {"yaw", c.yaw}}));
    EXPECT_NEAR(Global::CameraAngle.x, c.angle.x, 1e-4);
    EXPECT_NEAR(Global::CameraAngle.y, c.angle.y, 1e-4);
  }
}

TEST_F(CameraTest, ShakeFadesOverItsLastTenthsOfASecond) {
  // The first number is the length of the shake in seconds. It counts down in m_camJitterTime and
  // has run out after 0.3 s.
  camera->AZ_CamJitter({0.25f, 0.225f, 0});
  EXPECT_FLOAT_EQ(camera->m_camJitterTime, 0.25f);
  StepGame(0.3);
  EXPECT_LE(camera->m_camJitterTime, 0.0f);
  // Once the shake is over the camera must be back on its orbit, with no offset left behind.
  Step(2);
  EXPECT_LT(Gap(cam->position(), Desired()), 1e-3f);
}

TEST_F(CameraTest, FillsTheCharactersCameraHooks) {
  qv::Object* other = qv::Object::Create("Other");
  other->SetPosition({50, 0, 50});
  ZoneHooks::SetCamTargetTransform(other, true);
  EXPECT_EQ(Global::camTargetTransform.get(), other);
  // Null does not mean "no target": it gives the camera back to the player's T_Camera.
  ZoneHooks::SetCamTargetTransform(nullptr, false);
  EXPECT_EQ(Global::camTargetTransform.get(), me->FindChild("T_Camera"));
}

// ---- Joystick ----

class JoystickTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }
  void SetUp() override {
    ZoneHarness::SetUp();
    canvas =
        qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Canvas_InGame"), nullptr, "Canvas_InGame");
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use canvas and
    // pad without checking them.
    ASSERT_TRUE(canvas);
    pad = canvas->FindChild("Joypad")->GetComponent<JoypadControl>();
    ASSERT_TRUE(pad);
    Step();
  }
  qv::Object* canvas = nullptr;
  JoypadControl* pad = nullptr;
};

TEST_F(JoystickTest, TheScriptsSwingGivesAUnitDirectionUntilRelease) {
  struct Case {
    qv::Vec2 swing;
    qv::Vec3 direction;
  };
  // A swing of (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8), with the swing's y as the world's
  // z. Even 0.05 gives a full unit, so strength does not reach the direction.
  for (const Case c :
       {Case{{0.3f, 0.4f}, {0.6f, 0, 0.8f}}, Case{{-1, 0}, {-1, 0, 0}}, Case{{0, -0.05f}, {0, 0, -1}}}) {
    qv::Input::SetJoystick(c.swing);
    Step();
    EXPECT_TRUE(pad->isPressed);
    EXPECT_LT(Gap(Global::InputMoveInfo, c.direction), 1e-4f) << c.swing.x << "," << c.swing.y;
    // The touch point, unlike the direction, keeps the strength: a swing of length 0.5 puts it
    // half of kScriptReach from the start.
    EXPECT_LT(std::fabs((pad->m_TouchPos - pad->m_TouchStartPos).Length() -
                        c.swing.Length() * JoypadControl::kScriptReach),
              1e-2f);
  }
  qv::Input::ReleaseJoystick();
  Step();
  EXPECT_FALSE(pad->isPressed);
  EXPECT_EQ(Global::InputMoveInfo, qv::Vec3{});
}

TEST_F(JoystickTest, AtTheCentreTheDirectionIsZeroAndAHideLetsGo) {
  // A press right on the centre has no length to divide by. The result must be a plain zero, since
  // a NaN would fail the comparison.
  pad->OnPointerDown({pad->CentreOnScreen().x, pad->CentreOnScreen().y, 0});
  Step();
  EXPECT_EQ(Global::InputMoveInfo, qv::Vec3{});
  qv::Input::SetJoystick({1, 0});
  Step();
  EXPECT_NE(Global::InputMoveInfo, qv::Vec3{});
  // There is no Step after the hide: the pad has to let go within the call itself.
  canvas->GetComponent<Canvas_InGame>()->AZ_HideInGameUI(false);
  EXPECT_FALSE(pad->isPressed);
  EXPECT_EQ(Global::InputMoveInfo, qv::Vec3{});
}

// ---- World tap ----

class WorldTapTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }
  void SetUp() override {
    ZoneHarness::SetUp();
    qv::Object* cam = qv::Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetPosition({0, 1, -10});  // looking along +z
    camera = cam->AddComponent<qv::Camera>();
    qv::Object::Create("InteractionTouchWorld")->AddComponent<Interaction_TouchWorld>();
    StepGame(1);  // past the first half second after the start
  }
  // A character-sized body on the camera's line at distance z.
  testsupport::CallProbe* Body(const std::string& name, float z, const std::string& tag = "Object") {
    qv::Object* o = qv::Object::Create(name);
    o->SetTag(tag);
    o->SetPosition({0, 0, z});
    auto* box = o->AddComponent<qv::BoxCollider>();
    // The box spans heights 0 to 2, so the line from the camera at height 1 meets its middle.
    box->SetCenter({0, 1, 0});
    box->SetSize({1, 2, 1});
    return testsupport::CallProbe::On(o, {"AZ_ShowPopupMenu"});
  }
  void Fingers(int count) {
    // The touches lie one pixel apart from the centre of the screen, with ids from 0. They stay
    // down until the next SetTouches, so one call is enough for a long hold.
    std::vector<qv::Touch> touches;
    for (int i = 0; i < count; ++i)
      touches.push_back(
          {i, {camera->pixelWidth() / 2 + static_cast<float>(i), camera->pixelHeight() / 2}, {}});
    qv::Input::SetTouches(touches);
  }
  qv::Camera* camera = nullptr;
};

TEST_F(WorldTapTest, OneFingerOverAnotherPlayerOpensItsMenuEveryHalfSecondAndNothingElseDoes) {
  struct Case {
    const char* what;
    const char* front;  // what stands in front of the other player; "" nothing
    int fingers;
    float hold;
    std::size_t menus;
  };
  // The menu opens at the touch and then every half second: 0.1 s gives one, 1.2 s gives three (at
  // about 0, 0.5 and 1.0).
  const Case cases[] = {
      {"a tap", "", 1, 0.1f, 1},
      {"held still for 1.2 s", "", 1, 1.2f, 3},
      {"two fingers", "", 2, 1.2f, 0},
      {"a monster in front", "NPC", 1, 1.2f, 0},
      {"the local player in front", "MainCharacter", 1, 1.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    testsupport::FreshStart();
    SetUp();
    testsupport::CallProbe* other = Body("OtherCharacter", 5);
    // At z 0 the front body is 10 from the camera and the other player 15, so the front one is met
    // first.
    testsupport::CallProbe* front = *c.front ? Body(c.front, 0) : nullptr;
    Fingers(c.fingers);
    StepGame(c.hold);
    EXPECT_EQ(other->Count("AZ_ShowPopupMenu"), c.menus);
    if (front) {
      EXPECT_EQ(front->Count("AZ_ShowPopupMenu"), 0u);
    }
  }
}

TEST_F(WorldTapTest, AFingerAtTheScreensCornerOrOnAnUntaggedBodyOpensNothing) {
  testsupport::CallProbe* other = Body("OtherCharacter", 5, "Untagged");
  Fingers(1);
  StepGame(0.6);
  EXPECT_EQ(other->Count("AZ_ShowPopupMenu"), 0u);
  // Tagged and nearer than the first body, so the tag no longer explains a missing menu; only the
  // touch's place does.
  testsupport::CallProbe* tagged = Body("OtherCharacter", 3);
  qv::Input::SetTouches({{0, {0, 0}, {}}});
  StepGame(0.6);
  EXPECT_EQ(tagged->Count("AZ_ShowPopupMenu"), 0u) << "a touch at (0, 0) counts as none";
}

// ---- Map props ----

class MapPropsTest : public testsupport::ZoneHarness {
 protected:
  Screen Build() const override { return ZoneScreen(); }
  // A character-like body that can walk into volumes.
  qv::Object* Walker(const std::string& name, const std::string& layer, qv::Vec3 at) {
    qv::Object* o = qv::Object::Create(name);
    o->SetLayer(qv::LayerMask::NameToLayer(layer));
    o->SetPosition(at);
    auto* capsule = o->AddComponent<qv::CapsuleCollider>();
    // Trigger and kinematic: the walker moves by SetPosition alone and is not pushed out of a
    // volume.
    capsule->SetTrigger(true);
    auto* body = o->AddComponent<qv::Rigidbody>();
    body->isKinematic = true;
    return o;
  }
  qv::Object* Volume(const std::string& name) {
    qv::Object* v = qv::Object::Create(name);
    auto* box = v->AddComponent<qv::BoxCollider>();
    box->SetTrigger(true);
    // The cube reaches 2 units each way from the origin, so a walker at x 20 is well outside.
    box->SetSize({4, 4, 4});
    return v;
  }
};

TEST_F(MapPropsTest, TheFirstCharacterToLeaveClosesTheDoor) {
  qv::Object* doorObj = Volume("Door");
  auto* animator = doorObj->AddComponent<qv::Animator>();
  ASSERT_TRUE(animator->SetController(nlohmann::ordered_json::parse(R"({
    "name": "Door", "parameters": [{"name": "Open", "type": "bool"}], "default": "Shut",
    "states": [{"name": "Shut", "length": 1}]})")));
  doorObj->AddComponent<DoorOpen>();
  qv::Object* a = Walker("MainCharacter", "Character", {20, 0, 0});
  qv::Object* b = Walker("OtherCharacter", "Character", {20, 0, 0});
  // It stands in the doorway from the start. Its layer, Default instead of Character, is what the
  // door goes by.
  qv::Object* npc = Walker("NPC", "Default", {0, 0, 0});
  Step(2);
  EXPECT_FALSE(animator->GetBool("Open")) << "a monster opens nothing";
  a->SetPosition({0, 0, 0});
  b->SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(animator->GetBool("Open"));
  // Only b leaves while a is still inside, and the door shuts all the same: it does not wait for
  // the last one to go.
  b->SetPosition({20, 0, 0});
  Step(2);
  EXPECT_FALSE(animator->GetBool("Open"));
  (void)npc;
}

TEST_F(MapPropsTest, AnEventAreaIsSpentByTheFirstColliderWhateverItWas) {
  for (const bool characterFirst : {true, false}) {
    TearDown();
    testsupport::FreshStart();
    SetUp();
    qv::Object* area = Volume("EventArea");
    qv::Object* scenery = qv::Object::Create("Statue", area);
    // Adding the component hides the area's children at once; the check below comes before any
    // Step.
    area->AddComponent<MapEventArea>();
    EXPECT_FALSE(scenery->activeSelf());
    Walker(characterFirst ? "MainCharacter" : "NPC", characterFirst ? "Character" : "Default", {0, 0, 0});
    Step(2);
    EXPECT_EQ(scenery->activeSelf(), characterFirst);
    // A character now enters in both rounds. The statue stays shown in the first and hidden in the
    // second, as the first collider used the area up.
    Walker("MainCharacter", "Character", {0, 0, 0});
    Step(2);
    EXPECT_EQ(scenery->activeSelf(), characterFirst) << "spent";
  }
}

// ---- Cutscene scene ----

TEST_F(MapPropsTest, ACutsceneScenePlaysUnderItsFogWhateverItsNameAndPutsTheFogBack) {
  struct Case {
    const char* scene;
    bool unloaded;  // only a scene named as a cutscene goes
  };
  for (const Case& c : {Case{"CutScene_Opening", true}, Case{"Opening_Story", false}}) {
    SCOPED_TRACE(c.scene);
    TearDown();
    testsupport::FreshStart();
    SetUp();
    // The shipped opening's objects under the test's scene name.
    qv::SceneRegistry::Register(c.scene, [](std::string_view name) {
      qv::Scenes::BuildFile(qv::build_paths::DataDir() + "/scenes/CutScene_Start.json", name);
    });
    qv::SceneRegistry::Register("Field", [](std::string_view) { qv::Object::Create("Field"); });
    world->LoadScene("Field");
    Step();
    // These differ from the cutscene's 20 and 90, so both the change and the return can be seen.
    qv::RenderSettings::fogStartDistance = 40;
    qv::RenderSettings::fogEndDistance = 300;
    world->LoadScene(c.scene, qv::LoadMode::Additive);
    Step(2);
    auto& cutscenes = qv::platform::Platform::StandIn().cutscenes;
    EXPECT_TRUE(cutscenes.IsPlaying(c.scene));
    EXPECT_EQ(qv::RenderSettings::fogStartDistance, 20.0f);
    EXPECT_EQ(qv::RenderSettings::fogEndDistance, 90.0f);
    // Moves the platform's clock just past the cutscene's length; the frames after it let the
    // scene notice the end.
    qv::platform::Platform::Tick(cutscenes.LengthOf(c.scene) + 0.1f);
    Step(2);
    EXPECT_FALSE(cutscenes.IsPlaying(c.scene));
    EXPECT_EQ(qv::RenderSettings::fogStartDistance, 40.0f) << "the field's fog is back";
    EXPECT_EQ(qv::RenderSettings::fogEndDistance, 300.0f);
    // The fog returns in both cases, but the scene not named as a cutscene stays loaded beside the
    // field.
    const std::vector<std::string> left =
        c.unloaded ? std::vector<std::string>{"Field"} : std::vector<std::string>{"Field", c.scene};
    EXPECT_EQ(world->loadedSceneNames(), left);
  }
}

}  // namespace
