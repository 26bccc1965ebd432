#pragma once
// The in-game screen the dungeon windows work on: the notices and the zone-move fade under the
// canvas, and the lines the client sends.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "core/global.h"
#include "engine/assets/assets.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace testsupport {

class DungeonHarness : public ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    for (const char* part : {"Prefab/InGame/NoticeGroup", "Prefab/InGame/FX_FadeEffect"}) {
      qv::Object* o = qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_);
      ASSERT_NE(o, nullptr) << part;
      if (std::string_view(part).ends_with("FX_FadeEffect")) {
        o->SetName("FX_FadeEffect");
        o->SetActive(false);
      }
    }
    net = std::make_unique<MessageHarness>(*world);
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

  std::unique_ptr<MessageHarness> net;
};

}  // namespace testsupport
