/*
 * Checks that jobs run on a worker thread in the order given while their results reach the main
 * thread at a drain. World::Step performs that drain, so tests either step frames or call
 * MainThread::Drain themselves. Real time passes on the worker, so the tests wait by polling
 * between short sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/background.h"
#include "engine/main_thread.h"
#include "engine/world.h"

using namespace qv;

namespace {

struct BackgroundTest : ::testing::Test {
  // Real time passes for the worker; frames drain what it handed over.
  static bool StepUntil(World& world, const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world.Step(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(BackgroundTest, WorkRunsInOrderOffTheMainThreadAndResultsArriveAtADrain) {
  std::mutex mutex;
  std::vector<int> order;
  std::atomic<bool> secondRan{false};
  auto first = Background::Run<std::thread::id>([&] {
    std::lock_guard lock(mutex);
    order.push_back(1);
    return std::this_thread::get_id();
  });
  auto second = Background::Run<int>([&] {
    {
      std::lock_guard lock(mutex);
      order.push_back(2);
    }
    secondRan = true;
    return 2;
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Sleeping instead of stepping keeps results from being handed over early, so the check that
  // first is not done can hold.
  while (!secondRan && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(secondRan);
  // The first has finished its work (the second ran after it) but is done only at the drain.
  EXPECT_FALSE(first->IsDone());
  MainThread::Drain();
  ASSERT_TRUE(first->IsDone());
  EXPECT_NE(first->Result(), std::this_thread::get_id());
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(BackgroundTest, ASequenceAwaitsAJobWhileFramesGoOn) {
  World world;
  Object* host = Object::Create("LoginSystem");
  int result = 0;
  std::atomic<bool> release{false};
  // The pointers are parameters because a coroutine copies its parameters into its frame, while
  // lambda captures stay in the lambda object.
  auto wait = [](int* out, std::atomic<bool>* go) -> Sequence<> {
    auto job = Background::Run<int>([go] {
      while (!*go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return 42;
    });
    co_await job;
    *out = job->Result();
  };
  StartSequence(host, wait(&result, &release));
  world.StepFrames(10);  // frames are not held up by the work
  EXPECT_EQ(result, 0);
  release = true;
  ASSERT_TRUE(StepUntil(world, [&] { return result != 0; }));
  EXPECT_EQ(result, 42);
}

TEST_F(BackgroundTest, ShutdownDropsJobsNotStarted) {
  std::atomic<bool> go{false}, started{false};
  std::atomic<int> ran{0};
  Background::Post([&] {
    started = true;
    while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++ran;
  });
  // Queued behind the job that is spinning, so it cannot have begun when Shutdown is called.
  auto dropped = Background::Run<int>([&] {
    ++ran;
    return 1;
  });
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Shutdown blocks this thread until the running job returns, so another thread has to set go, 20
  // ms later.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    go = true;
  });
  Background::Shutdown();  // waits for the job under way
  release.join();
  MainThread::Drain();
  // One from the posted job; the dropped one never adds its own, and even a drain does not mark it
  // done.
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(dropped->IsDone());
  // A new job starts a new worker.
  auto later = Background::Run<int>([] { return 7; });
  World world;
  ASSERT_TRUE(StepUntil(world, [&] { return later->IsDone(); }));
  EXPECT_EQ(later->Result(), 7);
}

}  // namespace
