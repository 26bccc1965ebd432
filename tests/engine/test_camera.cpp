/*
 * Checks the camera's mappings between world, viewport, screen and rectangle space, the choice of
 * the main camera, and the fields and fog read from JSON. The mappings are held first to values
 * worked out by hand and then, under seeded random changes, to plain functions that compute the
 * same thing from the objects each time. Camera, RectTransform and KeptScreenPoint keep derived
 * values between calls, so the random tests mix changes with repeated asks. Display size, render
 * settings and scenes are static state that the fixture resets around a test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "engine/assets/scenes.h"
#include "engine/camera/camera.h"
#include "engine/camera/kept_screen_point.h"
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
  // Half the view height at depth 10 for a 60 degree vertical field of view, about 5.77. Half the
  // width is that times 16/9, about 10.26.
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
  // In the last case the half width at depth 20 is twice that at 10, so the same x lies half way
  // out: 960 + 480 = 1440.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(Near(cam->WorldToScreenPoint(c.world), c.screen))
        << cam->WorldToScreenPoint(c.world).x << " " << cam->WorldToScreenPoint(c.world).y;
  }
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind
  cam->orthographic = true;
  // Half the view height in world units. At y = 5 the point is on the top edge at 1080, and depth
  // 30 does not matter.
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
    // A new world for each camera; the object below is created in it and goes with it.
    World w;
    Camera* cam = MakeCamera(c.at, c.euler);
    cam->orthographic = c.ortho;
    for (Vec3 p : points) {
      Vec3 s = cam->WorldToScreenPoint(p);
      if (s.z <= cam->nearClipPlane) continue;
      SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
      Ray ray = cam->ScreenPointToRay(s);
      Vec3 toP = p - ray.origin;
      // The distance along the ray to the foot of the perpendicular from p. What is left after
      // taking that part away is how far the ray misses p.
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
  // The steps build on one another, so their order matters. expected is a function because again
  // gets its camera in the middle of the run.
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
    // The first ask after a change has to notice it; the second may be answered from what was kept
    // and must agree.
    EXPECT_EQ(Camera::main(), s.expected());
  }
  Camera* outer = MakeCamera({}, {}, "Outer");
  EXPECT_EQ(Camera::main(), outer);
  {
    // While the inner world lives it is the one asked, and it starts without a camera. When it
    // ends, the outer camera is the answer again.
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
  // 540 is half of the 1080 pixel height, so one world unit is one pixel with the origin at (960,
  // 540). The point (990, 580) therefore lies 30 right and 40 up.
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

// The mappings as computed afresh from the objects every time, kept here to hold the kept views to.
Vec2 FreshHalf(const Camera& c) {
  // For an orthographic camera this is in world units, for a perspective one the half height at
  // depth 1. The clamp keeps 0, -5 and 200 degrees to a usable tangent; NaN compares false with
  // both limits and passes through.
  float halfHeight = c.orthographicSize;
  if (!c.orthographic) halfHeight = std::tan(std::clamp(c.fieldOfView, 1e-3f, 179.0f) * 0.5f * kDeg2Rad);
  const float w = static_cast<float>(Display::width()), h = static_cast<float>(Display::height());
  return {halfHeight * (h > 0 ? w / h : 1.0f), halfHeight};
}
Vec3 FreshViewport(const Camera& c, Vec3 world) {
  const Object* o = c.object();
  // Position and rotation are undone but no scale, so scaling the camera object does not stretch
  // its view.
  Vec3 v = o->rotation().Inverse() * (world - o->position());
  Vec2 h = FreshHalf(c);
  float x = v.x, y = v.y;
  if (!c.orthographic) {
    // Keeps the divisor at least 1e-6 away from zero with its sign, so a point in the camera's
    // plane gives large values instead of a division by zero.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    x /= z;
    y /= z;
  }
  // An extent of 0, as with orthographicSize 0, puts the point at the centre, 0.5.
  auto half = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {0.5f + 0.5f * half(x, h.x), 0.5f + 0.5f * half(y, h.y), v.z};
}
Vec2 FreshViewPoint(const Camera& c, Vec3 screen) {
  Vec2 h = FreshHalf(c);
  float w = static_cast<float>(Display::width()), ht = static_cast<float>(Display::height());
  // The reverse of the viewport step: pixels to -1..1 and then times the half extent. At width
  // 1920, x = 1440 gives 0.5 * h.x.
  return {w > 0 ? (screen.x / w * 2 - 1) * h.x : 0, ht > 0 ? (screen.y / ht * 2 - 1) * h.y : 0};
}
Ray FreshRay(const Camera& c, Vec3 screen) {
  const Object* o = c.object();
  Vec2 v = FreshViewPoint(c, screen);
  Quat rot = o->rotation();
  Ray ray;
  if (c.orthographic) {
    // Orthographic rays are parallel and start on the near plane at the pixel's own point.
    ray.origin = o->position() + rot * Vec3{v.x, v.y, c.nearClipPlane};
    ray.direction = rot * Vec3::Forward();
  } else {
    Vec3 d{v.x, v.y, 1};
    // d has depth 1, so d times the near distance lies on the near plane. It is normalized
    // afterwards, for the direction alone.
    ray.origin = o->position() + rot * (d * c.nearClipPlane);
    ray.direction = (rot * d).Normalized();
  }
  return ray;
}
bool FreshLocal(const RectTransform& rect, Vec2 screen, const Camera* camera, Vec2* local) {
  const Object* o = rect.object();
  Vec3 origin, dir;
  if (camera) {
    Ray ray = FreshRay(*camera, {screen.x, screen.y, 0});
    origin = ray.origin;
    dir = ray.direction;
  } else {
    // Without a camera x and y are pixels already, so the ray starts one unit before the rectangle
    // and goes straight along z.
    origin = {screen.x, screen.y, o->position().z - 1};
    dir = Vec3::Forward();
  }
  Vec3 n = o->forward();
  float denom = Vec3::Dot(dir, n);
  // The ray runs along the rectangle's plane and has no single meeting point. local is left as it
  // was, which the caller compares too.
  if (std::fabs(denom) < 1e-6f) return false;
  float t = Vec3::Dot(o->position() - origin, n) / denom;
  Vec3 l = o->InverseTransformPoint(origin + dir * t);
  *local = {l.x, l.y};
  return true;
}

// The camera keeps its pose and extents and a rectangle its plane and steps to local space between
// changes: under random moves of every object on their ways to the root, reparenting, projection
// fields (edge and NaN fields of view), display sizes and rectangles scaled to nothing, every
// mapping answers bit for bit what the fresh computation gives.
TEST_F(CameraTest, KeptViewsAnswerBitForBitWhatTheFreshComputationGives) {
  // A fixed seed makes a failing step come back on the next run.
  std::mt19937 random(40);
  std::uniform_real_distribution<float> unit(-1, 1);
  const auto vec = [&](float scale) { return Vec3{unit(random), unit(random), unit(random)} * scale; };
  Object* rig = Object::Create("Rig");
  Object* arm = Object::Create("Arm", rig);
  Object* camObject = Object::Create("Camera", arm);
  Camera* cam = camObject->AddComponent<Camera>();
  Object* canvas = Object::Create("Canvas");
  Object* holder = Object::Create("Holder", canvas);
  Object* panel = Object::Create("Panel", holder);
  auto* rect = panel->AddComponent<RectTransform>();
  Object* movers[] = {rig, arm, camObject, canvas, holder, panel};
  const float fields[] = {60, 30, 0, -5, 179, 200, std::numeric_limits<float>::quiet_NaN()};
  int checked = 0, misses = 0;
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    switch (random() % 9) {
      case 0:
        movers[random() % 6]->SetLocalPosition(vec(50));
        break;
      case 1:
        movers[random() % 6]->SetLocalEulerAngles(vec(180));
        break;
      case 2: {
        Object* o = movers[random() % 6];
        // One time in four the x scale is 0, which has no inverse and tests the step into local
        // space.
        o->SetLocalScale(random() % 4 == 0 ? Vec3{0, 1, 2} : Vec3{1, 1, 1} + vec(0.5f));
        break;
      }
      case 3: {
        // None of these is below the camera, so no choice can make a cycle.
        Object* parents[] = {nullptr, rig, arm, canvas};
        camObject->SetParent(parents[random() % 4], random() % 2 == 0);
        break;
      }
      case 4:
        cam->fieldOfView = fields[random() % 7];
        break;
      case 5:
        cam->orthographic = !cam->orthographic;
        cam->orthographicSize = random() % 3 == 0 ? 0 : 1 + std::fabs(unit(random)) * 500;
        cam->nearClipPlane = std::fabs(unit(random));
        break;
      case 6:
        // The + 1 keeps both sizes above 0, which SetResolution would refuse.
        Display::SetResolution(static_cast<int>(random() % 2000) + 1, static_cast<int>(random() % 1200) + 1,
                               false);
        break;
      default:  // nothing changed: the kept values answer
        break;
    }
    for (int k = 0; k < 4; ++k) {
      const Vec3 point = vec(80);
      const Vec3 screen{unit(random) * 2000, unit(random) * 1200, unit(random) * 50};
      ++checked;
      // Compared by bits and not by a tolerance, so the fresh functions must keep the order of the
      // camera's arithmetic: an equal formula written differently may round differently. It also
      // lets NaN results match, which == would not.
      EXPECT_TRUE(SameBits(cam->WorldToViewportPoint(point), FreshViewport(*cam, point)));
      const Vec3 v = FreshViewport(*cam, point);
      EXPECT_TRUE(
          SameBits(cam->WorldToScreenPoint(point), Vec3{v.x * static_cast<float>(Display::width()),
                                                        v.y * static_cast<float>(Display::height()), v.z}));
      const Ray kept = cam->ScreenPointToRay(screen), fresh = FreshRay(*cam, screen);
      EXPECT_TRUE(SameBits(kept.origin, fresh.origin) && SameBits(kept.direction, fresh.direction));
      const Vec2 p = FreshViewPoint(*cam, screen);
      // With perspective the view point is given at depth 1 and grows with the depth; an
      // orthographic one is the same at any depth.
      const float scale = cam->orthographic ? 1.0f : screen.z;
      EXPECT_TRUE(
          SameBits(cam->ScreenToWorldPoint(screen),
                   camObject->position() + camObject->rotation() * Vec3{p.x * scale, p.y * scale, screen.z}));
      for (const Camera* through : {static_cast<const Camera*>(cam), static_cast<const Camera*>(nullptr)}) {
        // Both start from the same values, so after a miss the comparison shows whether the output
        // was left alone.
        Vec2 keptLocal{-1, -1}, freshLocal{-1, -1};
        const bool hit = ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, through, &keptLocal);
        misses += hit ? 0 : 1;
        EXPECT_EQ(hit, FreshLocal(*rect, {screen.x, screen.y}, through, &freshLocal));
        EXPECT_TRUE(SameBits(keptLocal, freshLocal));
      }
      const Vec3 l = panel->InverseTransformPoint(point);
      EXPECT_TRUE(SameBits(rect->WorldToLocalPoint(point), Vec2{l.x, l.y}));
      EXPECT_TRUE(SameBits(rect->worldPosition(), panel->position()) &&
                  SameBits(rect->worldForward(), panel->forward()));
    }
    if (HasFailure()) break;
  }
  EXPECT_EQ(checked, 2400);
  // Two cameras per point make 4800 tries, so fewer than 2400 misses means that more than half of
  // them hit the rectangle's plane.
  EXPECT_LT(misses, checked);
}

// A kept screen point answers what the mapping gives afresh, over seeded changes of everything
// the mapping reads: both cameras' poses and fields (the interface camera's near plane, which its
// view leaves out, included), the display, the rectangle's chain, cameras and rectangles replaced
// and points that repeat, so that most asks are answered from what was kept.
TEST_F(CameraTest, AKeptScreenPointIsTheMappingAfresh) {
  std::mt19937 random(1230);
  std::uniform_real_distribution<float> unit(-1, 1);
  const auto vec = [&](float scale) { return Vec3{unit(random), unit(random), unit(random)} * scale; };
  Object* rig = Object::Create("Rig");
  Camera* main = MakeCamera({0, 20, -40}, {20, 0, 0});
  main->object()->SetParent(rig);
  Object* canvas = Object::Create("Canvas");
  Object* uiObject = Object::Create("UI_Camera", canvas);
  uiObject->SetLocalPosition({0, 0, -100});
  Camera* ui = uiObject->AddComponent<Camera>();
  Object* panel = Object::Create("Panel", canvas);
  RectTransform* rect = panel->AddComponent<RectTransform>();
  const Vec3 points[] = {{0, 0, 0}, {5, 1, 10}, {-3, 2, 30}, {0, 0, -50}, {1e-3f, 0, 0}};
  // Kept across the steps, one per point, so that an answer from an earlier step can be reused or
  // must be given up.
  KeptScreenPoint kept[std::size(points)];
  int same = 0, moved = 0;
  Vec2 last{};
  for (int step = 0; step < 800; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    switch (random() % 14) {
      case 0:
        rig->SetLocalPosition(vec(20));
        break;
      case 1:
        main->object()->SetLocalEulerAngles(vec(60));
        break;
      case 2:
        main->fieldOfView = random() % 2 ? 60 : 30;
        break;
      case 3:
        main->orthographic = !main->orthographic;
        break;
      case 4:
        ui->nearClipPlane = random() % 2 ? 0.3f : 50;
        break;
      case 5:
        ui->orthographic = !ui->orthographic;
        ui->orthographicSize = random() % 2 ? 360 : 5;
        break;
      case 6:
        uiObject->SetLocalPosition(vec(30) + Vec3{0, 0, -100});
        break;
      case 7:
        canvas->SetLocalPosition(vec(10));
        break;
      case 8:
        panel->SetLocalEulerAngles(random() % 4 ? Vec3{} : vec(30));
        break;
      case 9:
        Display::SetResolution(random() % 2 ? 1920 : 1280, random() % 2 ? 1080 : 720, false);
        break;
      case 10: {  // a new camera, perhaps where the old one was
        // The holder is read before the camera is destroyed. The new camera may get the old
        // address, so an equal pointer must not pass for an unchanged camera.
        Object* holder = main->object();
        Object::Destroy(main);
        main = holder->AddComponent<Camera>();
        break;
      }
      case 11:
        Object::Destroy(panel);
        panel = Object::Create("Panel", canvas);
        rect = panel->AddComponent<RectTransform>();
        break;
      default:  // nothing changed
        break;
    }
    for (std::size_t k = 0; k < std::size(points); ++k) {
      // The last point is mapped without a camera, as for a rectangle drawn over the screen.
      const Camera* through = k == 4 ? nullptr : ui;
      const Vec3 screen = main->WorldToScreenPoint(points[k]);
      Vec2 fresh{-7, -7}, local{-7, -7};
      const bool freshHit = ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, through, &fresh);
      const Vec2 before = local;
      const bool hit = kept[k].Map(*main, points[k], *rect, through, &local);
      ASSERT_EQ(hit, freshHit);
      // On a miss Map has to leave the output as it was, here at -7.
      ASSERT_TRUE(SameBits(local, hit ? fresh : before));
      // One point is enough to see how often the answer stays the same between steps; the two
      // limits below show that the run had both kinds.
      if (k == 1) {
        (SameBits(local, last) ? same : moved) += 1;
        last = local;
      }
    }
  }
  // The churn both kept and moved the answers.
  EXPECT_GT(same, 100);
  EXPECT_GT(moved, 100);
}

TEST_F(CameraTest, TemplateFieldsAndCullingMaskByName) {
  Object* o = Object::Create("CharCamera");
  auto* cam = o->AddComponent<Camera>();
  cam->LoadFields(Json::parse(
      R"({"fieldOfView": 35, "orthographic": false, "nearClipPlane": 0.1, "cullingMask": ["CharacterView", "UI", "Sky"]})"));
  EXPECT_EQ(cam->fieldOfView, 35);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
  // CharacterView is layer 10 and UI layer 5, giving 1024 + 32 = 1056. The unknown name adds no
  // bit and is warned about once.
  EXPECT_EQ(cam->cullingMask, (1 << 10) | (1 << 5));
  EXPECT_EQ(Log::Count("unknown layer 'Sky'", LogLevel::Warning), 1u);
  // A number is taken as the mask itself, and a field of the wrong type keeps its earlier value.
  cam->LoadFields(Json::parse(R"({"cullingMask": 256, "fieldOfView": "wide"})"));
  EXPECT_EQ(cam->cullingMask, 256);
  EXPECT_EQ(cam->fieldOfView, 35);
}

TEST_F(CameraTest, SceneFogAppliesWhenTheSceneIsActive) {
  Json fog = Json::parse(R"({"fog": {"enabled": true, "start": 20, "end": 120, "color": [0.2, 0.3, 0.4]}})");
  Json cut = Json::parse(R"({"fog": {"start": 1, "end": 2}})");
  // The builders hold fog and cut by reference, so both must live until the loads are done.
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
