#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/log.h"
#include "engine/main_thread.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "platform/standins.h"

namespace qv::platform::testing {

// Every test starts from default stand-ins, an empty record, an empty main-thread queue and log.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  static void Clean() {
    Platform::Reset();
    MainThread::Clear();
    Log::Clear();
  }

  static std::size_t Warnings() {
    std::size_t n = 0;
    for (const auto& e : Log::Entries()) n += e.level == LogLevel::Warning ? 1 : 0;
    return n;
  }

  // One frame's drain, as the frame loop does it.
  static void NextFrame() { MainThread::Drain(); }
};

}  // namespace qv::platform::testing
