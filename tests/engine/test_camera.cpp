#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>

#include "engine/assets/scenes.h"
#include "engine/camera/camera.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"

using namespace qv;

namespace {

bool Near(Vec3 a, Vec3 b, float eps = 1e-2f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

struct CameraTest : ::testing::Test {
  World world;
  void SetUp() override {
    Display::Reset();  // 1920 × 1080
    RenderSettings::Reset();
    Log::Clear();
  }
  void TearDown() override {
    SceneRegistry::Clear();
    RenderSettings::Reset();
  }
  Camera* MakeCamera(Vec3 at, Vec3 euler, const char* name = "Main Camera") {
    Object* o = Object::Create(name);
    o->SetTag("MainCamera");
    o->SetPosition(at);
    o->SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, WorldToScreenFollowsTheFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const float t = std::tan(30 * kDeg2Rad) * 10, aspect = 1920.0f / 1080.0f;
  struct Case {
    const char* what;
    Vec3 world;
    Vec3 screen;
  } cases[] = {
      {"straight ahead", {0, 0, 10}, {960, 540, 10}},
      {"top edge", {0, t, 10}, {960, 1080, 10}},
      {"lower left corner", {-t * aspect, -t, 10}, {0, 0, 10}},
      {"half way right, further off", {t * aspect, 0, 20}, {1440, 540, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Near(cam->WorldToScreenPoint(c.world), c.screen))
        << cam->WorldToScreenPoint(c.world).x << " " << cam->WorldToScreenPoint(c.world).y;
  }
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind
  cam->orthographic = true;
  cam->orthographicSize = 5;
  EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 5, 30}), {960, 1080, 30}));
  EXPECT_TRUE(Near(cam->WorldToViewportPoint({5 * aspect, 0, 1}), {1, 0.5f, 1}, 1e-4f));
}

TEST_F(CameraTest, ScreenRaysGoBackThroughTheProjectedPoint) {
  struct Case {
    bool ortho;
    Vec3 at, euler;
  } cameras[] = {
      {false, {3, 5, -7}, {30, 45, 0}}, {false, {0, 10, 0}, {90, 0, 0}}, {true, {-2, 4, 1}, {15, 200, 0}}};
  Vec3 points[] = {{0, 0, 0}, {4, 1, 3}, {-6, 2, 8}, {1, -3, -1}};
  for (const Case& c : cameras) {
    World w;
    Camera* cam = MakeCamera(c.at, c.euler);
    cam->orthographic = c.ortho;
    for (Vec3 p : points) {
      Vec3 s = cam->WorldToScreenPoint(p);
      if (s.z <= cam->nearClipPlane) continue;
      SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
      Ray ray = cam->ScreenPointToRay(s);
      Vec3 toP = p - ray.origin;
      float along = Vec3::Dot(toP, ray.direction);
      EXPECT_GT(along, 0);
      EXPECT_LT((toP - ray.direction * along).Length(), 1e-3f);  // the ray passes through p
      EXPECT_TRUE(Near(cam->ScreenToWorldPoint(s), p, 1e-3f));
    }
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({}, {}, "Main Camera");
  Camera* second = MakeCamera({}, {}, "Cutscene Camera");
  Object::Create("UI_Camera")->AddComponent<Camera>();  // untagged
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->object()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

// The answer is kept between asks; every change that can alter it is seen at the next ask.
TEST_F(CameraTest, MainFollowsEveryChangeBetweenAsks) {
  Camera* a = MakeCamera({}, {}, "A");
  Camera* b = MakeCamera({}, {}, "B");
  Object* off = Object::Create("Off");
  off->SetActive(false);
  Camera* again = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<Camera*()> expected;
  };
  const Step steps[] = {
      {"both tagged", [] {}, [&] { return a; }},
      {"A retagged", [&] { a->object()->SetTag("Untagged"); }, [&] { return b; }},
      {"A tagged again", [&] { a->object()->SetTag("MainCamera"); }, [&] { return a; }},
      {"A disabled", [&] { a->SetEnabled(false); }, [&] { return b; }},
      {"A enabled", [&] { a->SetEnabled(true); }, [&] { return a; }},
      {"A's camera destroyed", [&] { Object::Destroy(static_cast<Component*>(a)); }, [&] { return b; }},
      {"a camera added to A", [&] { again = a->object()->AddComponent<Camera>(); }, [&] { return again; }},
      {"A deactivated", [&] { again->object()->SetActive(false); }, [&] { return b; }},
      {"A activated", [&] { again->object()->SetActive(true); }, [&] { return again; }},
      {"A under an inactive parent", [&] { again->object()->SetParent(off); }, [&] { return b; }},
      {"the parent activated", [&] { off->SetActive(true); }, [&] { return again; }},
      {"A destroyed", [&] { Object::Destroy(again->object()); }, [&] { return b; }},
      {"B destroyed", [&] { Object::Destroy(b->object()); }, []() -> Camera* { return nullptr; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(Camera::main(), s.expected());
    EXPECT_EQ(Camera::main(), s.expected());
  }
  Camera* outer = MakeCamera({}, {}, "Outer");
  EXPECT_EQ(Camera::main(), outer);
  {
    World inner;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* own = MakeCamera({}, {}, "Inner");
    EXPECT_EQ(Camera::main(), own);
  }
  EXPECT_EQ(Camera::main(), outer);
}

TEST_F(CameraTest, ScreenPointsToARectanglesLocalPoint) {
  Object* panel = Object::Create("NpcPanel");
  auto* rect = panel->AddComponent<RectTransform>();
  panel->SetPosition({100, 200, 0});
  Vec2 local;
  // Drawn over the screen: world x, y are pixels.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, {150, 260}, nullptr, &local));
  EXPECT_NEAR(local.x, 50, 1e-3f);
  EXPECT_NEAR(local.y, 60, 1e-3f);
  panel->SetLocalScale({0.5f, 0.5f, 1});
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, {150, 260}, nullptr, &local));
  EXPECT_NEAR(local.x, 100, 1e-3f);
  EXPECT_EQ(WorldToScreenPoint(nullptr, {7, 8, 9}), (Vec2{7, 8}));

  // Filmed by an orthographic interface camera whose view is the screen in pixels.
  Object* uiCam = Object::Create("UI_Camera");
  uiCam->SetPosition({0, 0, -100});
  auto* cam = uiCam->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 540;
  panel->SetPosition({0, 0, 0});
  panel->SetLocalScale({1, 1, 1});
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, {990, 580}, cam, &local));
  EXPECT_NEAR(local.x, 30, 1e-2f);
  EXPECT_NEAR(local.y, 40, 1e-2f);
  Vec2 back = WorldToScreenPoint(cam, rect->LocalToWorldPoint(local));
  EXPECT_NEAR(back.x, 990, 1e-2f);
  EXPECT_NEAR(back.y, 580, 1e-2f);

  panel->SetEulerAngles({0, 90, 0});  // edge on to the view
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(rect, {990, 580}, cam, &local));
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(nullptr, {1, 1}, cam, &local));
}

TEST_F(CameraTest, TemplateFieldsAndCullingMaskByName) {
  Object* o = Object::Create("CharCamera");
  auto* cam = o->AddComponent<Camera>();
  cam->LoadFields(Json::parse(
      R"({"fieldOfView": 35, "orthographic": false, "nearClipPlane": 0.1, "cullingMask": ["CharacterView", "UI", "Sky"]})"));
  EXPECT_EQ(cam->fieldOfView, 35);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
  EXPECT_EQ(cam->cullingMask, (1 << 10) | (1 << 5));
  EXPECT_EQ(Log::Count("unknown layer 'Sky'", LogLevel::Warning), 1u);
  cam->LoadFields(Json::parse(R"({"cullingMask": 256, "fieldOfView": "wide"})"));
  EXPECT_EQ(cam->cullingMask, 256);
  EXPECT_EQ(cam->fieldOfView, 35);
}

TEST_F(CameraTest, SceneFogAppliesWhenTheSceneIsActive) {
  Json fog = Json::parse(R"({"fog": {"enabled": true, "start": 20, "end": 120, "color": [0.2, 0.3, 0.4]}})");
  Json cut = Json::parse(R"({"fog": {"start": 1, "end": 2}})");
  SceneRegistry::Register("Zone_Dawnmere", [&](std::string_view n) { Scenes::Build(fog, n); });
  SceneRegistry::Register("CutScene_Gate", [&](std::string_view n) { Scenes::Build(cut, n); });
  world.LoadScene("Zone_Dawnmere");
  world.Step(1 / 60.f);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_EQ(RenderSettings::fogStartDistance, 20);
  EXPECT_EQ(RenderSettings::fogEndDistance, 120);
  EXPECT_EQ(RenderSettings::fogColor, (Color{0.2f, 0.3f, 0.4f, 1}));
  world.LoadScene("CutScene_Gate", LoadMode::Additive);  // the active scene's fog stays
  world.Step(1 / 60.f);
  EXPECT_EQ(RenderSettings::fogStartDistance, 20);
  EXPECT_EQ(RenderSettings::fogEndDistance, 120);
}

}  // namespace
