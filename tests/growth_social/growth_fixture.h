#pragma once
// The growth windows' surroundings: the zone's screen with the "ui" bundle, a message harness, and a
// Warrior whose skill list is the shipped class-1 skills (1103 from level 3, 1104 from 8, the heal
// 1105 from 15; 1101 and 1102 are not "General").
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "screen/window_kit.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace growth_testing {

using Json = nlohmann::ordered_json;

class GrowthTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    Global::LanguageNo = 1;
    PlayerInfo::Class = 1;
    PlayerInfo::Level = 16;
    PlayerInfo::SkillList.clear();
    for (int id : {1101, 1102, 1103, 1104, 1105}) PlayerInfo::SkillList.push_back(MySkillInfo{id, 1, 0, {}});
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

  template <class W>
  W* OpenWindow(const char* name) {
    W* w = qv::screen::Open<W>(qv::screen::Source::Wnd(name), canvas_, name);
    if (w) Step();
    return w;
  }
  // The payloads of the messages of that key the client wrote.
  std::vector<Json> Payloads(const char* key) const {
    std::vector<Json> out;
    for (const Json& m : net->Sent(key)) out.push_back(m["data"]);
    return out;
  }

  std::unique_ptr<testsupport::MessageHarness> net;
};

}  // namespace growth_testing
