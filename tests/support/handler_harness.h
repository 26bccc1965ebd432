#pragma once
// A handler's test on the screen harness: English texts, the in-game notices under the canvas and a
// message harness for what arrives and what goes out.
#include <memory>

#include "core/global.h"
#include "engine/assets/assets.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace testsupport {

class HandlerHarness : public ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    Global::LanguageNo = 1;
    ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/InGame/NoticeGroup"), canvas_),
              nullptr);
    net = std::make_unique<MessageHarness>(*world);
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

 public:
  std::unique_ptr<MessageHarness> net;
};

}  // namespace testsupport
