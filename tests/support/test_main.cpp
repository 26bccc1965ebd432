#include "support/test_main.h"

#include <gtest/gtest.h>

#include "engine/random.h"
#include "engine/resets.h"

namespace testsupport {

void FreshStart() {
  qv::Resets::RunAll();
  RegisterForTests();
  // Every test draws the same numbers on every run, so a test that fails fails again.
  qv::Random::Seed(1);
}

}  // namespace testsupport

namespace {

// Before the fixture is made, so its set-up starts from the fresh state.
class FreshStartEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { testsupport::FreshStart(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStartEachTest);
  const int failed = RUN_ALL_TESTS();
  // Nothing a test left behind (queued work, open bundles) outlives main into static tear-down.
  qv::Resets::RunAll();
  return failed;
}
