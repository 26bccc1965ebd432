/*
 * Checks the damped spring behind qv::SmoothDamp for floats, angles and vectors. A caller keeps
 * the position and a velocity variable; a call returns the next position and updates the velocity
 * through its reference, so the loops feed both back in frame after frame. The expectations cover
 * one step against the formula, the approach over many frames, the speed limit, broken input, and
 * the frame time taken from the World when none is passed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/smooth_damp.h"
#include "engine/world.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SmoothDampTest, OneStepMatchesTheSpring) {
  // x = omega * dt = 0.2; decay = 1 / (1 + x + 0.48 x^2 + 0.235 x^3).
  float v = 0;
  // With smoothTime 1 the spring's omega is 2, so x is 2 * 0.1 = 0.2. Starting at rest, the step
  // ends near 0.0173 with a velocity near 0.328.
  const float decay = 1.0f / (1.0f + 0.2f + 0.48f * 0.04f + 0.235f * 0.008f);
  EXPECT_NEAR(qv::SmoothDamp(0.0f, 1.0f, v, 1.0f, qv::kNoSpeedLimit, 0.1f), 1 - 1.2f * decay, 1e-6f);
  EXPECT_NEAR(v, 0.4f * decay, 1e-6f);
}

TEST(SmoothDampTest, ReachesTheTargetWithoutPassingIt) {
  struct Case {
    float from, to, smoothTime;
  };
  for (const Case& c : {Case{0, 10, 0.3f}, Case{5, -3, 0.3f}, Case{0, 1, 0.05f}, Case{2, 2, 0.3f}}) {
    SCOPED_TRACE(c.to);
    float x = c.from, v = 0, previous = c.from;
    for (int i = 0; i < 120; ++i) {
      x = qv::SmoothDamp(x, c.to, v, c.smoothTime, qv::kNoSpeedLimit, kFrame);
      // Monotone towards the target, never beyond it.
      EXPECT_LE(std::fabs(c.to - x), std::fabs(c.to - previous) + 1e-6f);
      // The product stays non-negative while x is on its starting side, whichever way it travels:
      // from 5 to -3 both factors are negative.
      EXPECT_GE((c.to - x) * (c.to - c.from), -1e-6f);
      previous = x;
    }
    EXPECT_NEAR(x, c.to, 1e-3f);  // two seconds is plenty for 0.3 s
  }
  // After about the smoothing time most of the way is done, not all of it.
  float x = 0, v = 0;
  // 18 frames of 1/60 s make 0.3 s, exactly the smoothing time.
  for (int i = 0; i < 18; ++i) x = qv::SmoothDamp(x, 1.0f, v, 0.3f, qv::kNoSpeedLimit, kFrame);
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 0.95f);
}

TEST(SmoothDampTest, TheSpeedLimitHoldsAndBadInputChangesNothing) {
  // Far from the target it settles at the cap: 2 units a second.
  float x = 0, v = 0, atOneSecond = 0;
  for (int i = 0; i < 120; ++i) {
    float next = qv::SmoothDamp(x, 100.0f, v, 0.3f, 2.0f, kFrame);
    EXPECT_LE(next - x, 2.0f * kFrame * 1.01f);
    x = next;
    // Index 59 is the 60th step, so the difference checked below covers the second second, after
    // the start-up from rest.
    if (i == 59) atOneSecond = x;
  }
  EXPECT_NEAR(x - atOneSecond, 2.0f, 0.06f);

  struct Case {
    float current, target, velocity, dt, expect, expectVelocity;
  };
  const Case cases[] = {
      {3, 9, 1.5f, 0, 3, 1.5f},     // no frame time: unchanged
      {3, 9, 1.5f, kNaN, 3, 1.5f},  // nor a broken one
      {3, kNaN, 1.5f, kFrame, 3, 0},
      {kNaN, 9, 1.5f, kFrame, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " dt " << c.dt);
    float vel = c.velocity;
    // Exact comparison works because these cases hand back an input untouched. A NaN target keeps
    // the current value, a NaN current value jumps to the target, and both zero the velocity.
    EXPECT_EQ(qv::SmoothDamp(c.current, c.target, vel, 0.3f, qv::kNoSpeedLimit, c.dt), c.expect);
    EXPECT_EQ(vel, c.expectVelocity);
  }
  // A broken velocity or smoothing time still gives a finite step.
  float vel = kNaN;
  EXPECT_TRUE(std::isfinite(qv::SmoothDamp(0.0f, 1.0f, vel, kNaN, qv::kNoSpeedLimit, kFrame)));
  EXPECT_TRUE(std::isfinite(vel));
}

TEST(SmoothDampTest, AnglesTakeTheShortWayRound) {
  struct Case {
    float current, target, delta;
  };
  // The result lies above -180 and up to 180, so half a turn is +180 from either side. For 720 to
  // 30, -690 plus two turns gives 30.
  for (const Case& c : {Case{350, 10, 20}, Case{10, 350, -20}, Case{0, 180, 180}, Case{0, -180, 180},
                        Case{720, 30, 30}, Case{0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_FLOAT_EQ(qv::DeltaAngle(c.current, c.target), c.delta);
  }
  float a = 350, v = 0;
  for (int i = 0; i < 120; ++i) {
    a = qv::SmoothDampAngle(a, 10, v, 0.3f, qv::kNoSpeedLimit, kFrame);
    EXPECT_GE(a, 350.0f);  // up through 360, never down through 180
  }
  // The angle is not wrapped: 350 plus the short way of 20 ends at 370.
  EXPECT_NEAR(a, 370.0f, 1e-2f);
}

TEST(SmoothDampTest, VectorsFollowTheStraightLineCappedByLength) {
  const qv::Vec3 target{3, 4, 0};
  qv::Vec3 p{}, v{};
  for (int i = 0; i < 180; ++i) {
    qv::Vec3 next = qv::SmoothDamp(p, target, v, 0.3f, qv::kNoSpeedLimit, kFrame);
    EXPECT_NEAR(next.x * 4, next.y * 3, 1e-4f);  // stays on the line
    EXPECT_LE(next.Length(), 5.0f + 1e-5f);
    p = next;
  }
  EXPECT_NEAR(qv::Vec3::Distance(p, target), 0, 1e-3f);

  p = {};
  v = {};
  qv::Vec3 next = qv::SmoothDamp(p, {100, 0, 100}, v, 0.3f, 1.0f, kFrame);
  EXPECT_LE(next.Length(), kFrame * 1.01f);
  EXPECT_EQ(qv::SmoothDamp(p, {1, 1, 1}, v, 0.3f, qv::kNoSpeedLimit, 0), p);
}

TEST(SmoothDampTest, WithoutAFrameTimeItUsesThisFrames) {
  qv::World world;
  world.Step(0.1f);
  // Two velocities are needed because each call writes its own back; a shared one would start the
  // second call already moving.
  float v1 = 0, v2 = 0;
  EXPECT_FLOAT_EQ(qv::SmoothDamp(0.0f, 1.0f, v1, 1.0f),
                  qv::SmoothDamp(0.0f, 1.0f, v2, 1.0f, qv::kNoSpeedLimit, 0.1f));
  qv::Vec3 w1{}, w2{};
  EXPECT_EQ(qv::SmoothDamp(qv::Vec3{}, qv::Vec3{1, 0, 0}, w1, 1.0f),
            qv::SmoothDamp(qv::Vec3{}, qv::Vec3{1, 0, 0}, w2, 1.0f, qv::kNoSpeedLimit, 0.1f));
}

}  // namespace
