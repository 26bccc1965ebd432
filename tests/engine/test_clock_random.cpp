// The injectable wall clock and the seedable random source.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"

namespace qv {
namespace {

// Every test here starts at 20:00:00 UTC on 2024-03-05 with a local offset of +540 minutes. The
// clock is static state shared by the whole process, so SetUp sets both values again rather than
// relying on what an earlier test left behind.
class WallClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WallClock::SetLocalOffsetMinutes(540);
    WallClock::SetFixed(*DateTime::Make(2024, 3, 5, 20, 0, 0));
  }
};

TEST_F(WallClockTest, FixedTimeInUtcAndLocal) {
  EXPECT_TRUE(WallClock::IsFixed());
  EXPECT_EQ(WallClock::NowUtc(), *DateTime::Make(2024, 3, 5, 20, 0, 0));
  EXPECT_EQ(WallClock::UnixMillis(), DateTime::Make(2024, 3, 5, 20)->ToUnixMillis());
  // 20:00 UTC is already the next morning in Korea: the local date differs from the UTC date.
  const DateTime local = WallClock::NowLocal();
  EXPECT_EQ(local, *DateTime::Make(2024, 3, 6, 5, 0, 0));
  EXPECT_NE(local.DayOfYear(), WallClock::NowUtc().DayOfYear());
  EXPECT_EQ(WallClock::ToUtc(local), WallClock::NowUtc());
  // The epoch plus 540 minutes is 09:00 on the same day, and the fixed time plays no part in this
  // conversion.
  EXPECT_EQ(WallClock::LocalFromUnixMillis(0), *DateTime::Make(1970, 1, 1, 9));

  // The offset changes only the local view: the UTC instant stays at 20:00, and 300 minutes less
  // gives 15:00 on the same date.
  WallClock::SetLocalOffsetMinutes(-300);
  EXPECT_EQ(WallClock::NowLocal(), *DateTime::Make(2024, 3, 5, 15, 0, 0));
}

TEST_F(WallClockTest, AdvanceMovesTheFixedClock) {
  WallClock::Advance(1.5);
  EXPECT_EQ(WallClock::NowUtc(), *DateTime::Make(2024, 3, 5, 20, 0, 1, 500));
  // Thirty days from March 5 is April 4, because March has 31 days.
  WallClock::Advance(86400 * 30);
  EXPECT_EQ(WallClock::NowUtc().month, 4);
  // A non-finite step is refused with a warning and must leave the clock where the two earlier
  // steps put it.
  WallClock::Advance(std::numeric_limits<double>::infinity());
  EXPECT_EQ(Log::Count("clock:", LogLevel::Warning), 1u);
  EXPECT_EQ(WallClock::NowUtc(), *DateTime::Make(2024, 4, 4, 20, 0, 1, 500));
}

TEST_F(WallClockTest, SystemModeAndOffsetLimits) {
  WallClock::UseSystem();
  EXPECT_FALSE(WallClock::IsFixed());
  // Real time is unpredictable, so only a lower bound on the year can be checked.
  EXPECT_GE(WallClock::NowUtc().year, 2024);
  WallClock::Advance(3600);  // freezes at "now" first, then moves
  EXPECT_TRUE(WallClock::IsFixed());

  // 5000 minutes lies beyond the limit of 18 hours, so 1080 is stored and a warning is logged.
  WallClock::SetLocalOffsetMinutes(5000);
  EXPECT_EQ(WallClock::LocalOffsetMinutes(), 18 * 60);
  EXPECT_EQ(Log::Count("clamped", LogLevel::Warning), 1u);
  WallClock::UseMachineOffset();
  EXPECT_LE(std::abs(WallClock::LocalOffsetMinutes()), 18 * 60);
}

TEST(Rng, SameSeedSameSequenceOnEveryMachine) {
  Rng a(12345);
  // The generator is pinned: a change here changes every seeded test and replay.
  EXPECT_EQ(a.NextU32(), 692788716u);
  EXPECT_EQ(a.NextU32(), 3673367756u);
  EXPECT_EQ(a.NextU32(), 558115199u);
  EXPECT_EQ(a.NextU32(), 1391799970u);

  Rng b(99), c(99), d(100);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = b.Range(0, 1000);
    EXPECT_EQ(x, c.Range(0, 1000));
    // One mismatch in 100 draws is enough, since two different seeds may still agree on single
    // values.
    differs |= x != d.Range(0, 1000);
  }
  EXPECT_TRUE(differs);
  Rng zero(0);
  EXPECT_NE(zero.NextU32() | zero.NextU32(), 0u);  // seed 0 must not give a stuck generator
}

TEST(Rng, IntegerRangesExcludeTheMaximumAndCoverTheRest) {
  Rng rng(7);
  std::vector<int> counts(10, 0);
  for (int i = 0; i < 100000; ++i) {
    const int x = rng.Range(-3, 7);
    ASSERT_GE(x, -3);
    ASSERT_LT(x, 7);
    // The range -3 to 6 maps to indexes 0 to 9. The ASSERTs above must come first, because they
    // stop the test before a stray value could index outside the vector.
    ++counts[x + 3];
  }
  for (int n : counts) {
    // Each of the ten values is expected about 10000 times, with 5 percent allowed either way. The
    // fixed seed makes the counts repeatable.
    EXPECT_GT(n, 9500);
    EXPECT_LT(n, 10500);
  }
  // An empty or reversed integer range returns its first argument.
  EXPECT_EQ(rng.Range(5, 5), 5);
  EXPECT_EQ(rng.Range(10, 3), 10);
  std::set<int> extremes;
  // The width of this range does not fit in an int, so the span has to be computed without signed
  // overflow.
  for (int i = 0; i < 1000; ++i) extremes.insert(rng.Range(INT_MIN, INT_MAX));
  EXPECT_GT(extremes.size(), 990u);
  EXPECT_EQ(extremes.count(INT_MAX), 0u);
}

TEST(Rng, FloatRangesIncludeBothEnds) {
  Rng rng(3);
  // The extremes start crossed so that the first draws replace them.
  float lo = 1, hi = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = rng.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float r = rng.Range(-2.5f, 0.1f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 0.1f);
    // Unlike the integer overload, the float overload accepts reversed bounds and draws between
    // them.
    const float reversed = rng.Range(4.0f, 3.0f);
    ASSERT_GE(reversed, 3.0f);
    ASSERT_LE(reversed, 4.0f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(rng.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SharedSourceIsDeterministicAfterSeeding) {
  Random::Seed(2024);
  std::vector<float> first;
  for (int i = 0; i < 5; ++i)
    first.push_back(Random::Range(0.0f, 10.0f) + static_cast<float>(Random::Range(0, 3)));
  Random::Seed(2024);
  for (int i = 0; i < 5; ++i) {
    // The calls must mirror the first loop, because both overloads draw from the one shared
    // sequence.
    EXPECT_EQ(first[i], Random::Range(0.0f, 10.0f) + static_cast<float>(Random::Range(0, 3)));
  }
  const float v = Random::Value();
  EXPECT_GE(v, 0.0f);
  EXPECT_LE(v, 1.0f);
}

TEST(Rng, PointsInTheUnitDiscAndBallAreUniformAndSeeded) {
  Rng a(99), b(99);
  int disc[4] = {}, ball[8] = {};
  double sum = 0;
  for (int i = 0; i < 4000; ++i) {
    Vec2 p = a.InsideUnitCircle();
    // Both generators must make the same calls in the same order, or their sequences drift apart.
    ASSERT_EQ(p, b.InsideUnitCircle());
    ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    // The signs select a quadrant: x = -0.2, y = 0.5 gives 0 + 2 = index 2. The ball adds 4 for z,
    // giving eight octants.
    ++disc[(p.x > 0) + 2 * (p.y > 0)];
    Vec3 q = a.InsideUnitSphere();
    ASSERT_EQ(q, b.InsideUnitSphere());
    ASSERT_LE(q.SqrLength(), 1.0f);
    ++ball[(q.x > 0) + 2 * (q.y > 0) + 4 * (q.z > 0)];
    sum += p.Length();
  }
  for (int n : disc) EXPECT_NEAR(n, 1000, 120);
  for (int n : ball) EXPECT_NEAR(n, 500, 90);
  // Drawing the radius uniformly would crowd points near the centre and give a mean of 0.5.
  EXPECT_NEAR(sum / 4000, 2.0 / 3.0, 0.02);  // a uniform disc's mean radius
  Random::Seed(5);
  Vec2 first = Random::InsideUnitCircle();
  Random::Seed(5);
  EXPECT_EQ(Random::InsideUnitCircle(), first);
  EXPECT_LE(Random::InsideUnitSphere().Length(), 1.0f);
}

// The receive and HTTP threads read the clock and format text while the main thread draws numbers
// and switches the culture; run under ThreadSanitizer this shows the shared state is guarded.
TEST(SharedSources, UsableFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) {
        const int x = Random::Range(0, 10);
        EXPECT_GE(x, 0);
        EXPECT_GE(WallClock::UnixMillis(), 0);
        // Both cultures group thousands with a comma, so the expected text holds whichever one
        // thread 0 has just set.
        EXPECT_EQ(Format("{0:N0}", 1000 + i % 2), i % 2 ? "1,001" : "1,000");
        if (t == 0) Culture::Set(i % 2 ? "ko-KR" : "en-US");
      }
    });
  }
  for (auto& th : threads) th.join();
  // Thread 0 ends on i = 499, which selects ko-KR, so en-US is restored for whatever runs next.
  Culture::Set("en-US");
}

}  // namespace
}  // namespace qv
