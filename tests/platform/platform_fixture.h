#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/log.h"
#include "engine/main_thread.h"
#include "platform/call_record.h"
#include "platform/platform.h"
#include "platform/standins.h"
#include "support/test_main.h"

namespace qv::platform::testing {

// Every test starts from default stand-ins, an empty record, an empty main-thread queue and log
// (the shared test main's fresh start).
class PlatformTest : public ::testing::Test {
 protected:
  // The next case of a table starts as fresh as a test does.
  static void Clean() { testsupport::FreshStart(); }

  static std::size_t Warnings() {
    std::size_t n = 0;
    for (const auto& e : Log::Entries()) n += e.level == LogLevel::Warning ? 1 : 0;
    return n;
  }

  // One frame's drain, as the frame loop does it.
  static void NextFrame() { MainThread::Drain(); }
};

}  // namespace qv::platform::testing
