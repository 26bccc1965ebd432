#pragma once
// A zone's screen with the boxes' templates: the shipped "ui" bundle plus a stand-in shop window and
// the window kit's own test windows; the clock at noon in Korea, the store and community pages set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/format.h"
#include "platform/build_settings.h"
#include "support/screen_harness.h"

namespace boxes_testing {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace testsupport;

// A folder removed when the test binary ends.
inline TempDir& ScratchDir() {
  static TempDir dir;
  return dir;
}

inline const UiFiles& BoxTemplates() {
  static const UiFiles files = [] {
    UiFiles f;
    f.emplace_back("Prefab/Wnd/Wnd_Shop_N.prefab.json", R"({"name": "Wnd_Shop_N",
      "components": [{"type": "CallProbe", "answers": ["AZ_SetIsFromMenu"]}], "children": [
      {"name": "Shop", "children": [{"name": "Top_Tab", "children": [
        {"name": "Btn_Tab_Normal", "components": [{"type": "Toggle", "isOn": true}]},
        {"name": "Btn_Tab_PackageShop", "components": [{"type": "Toggle"}]}]}]}]})");
    // The kit's test windows: a box on the shared controller, one whose closing clip has no end
    // event, one whose end event nobody answers, one without any animation, one lacking the child
    // its class binds, and a window.
    const std::string shared =
        R"({"type": "Animator", "controllerPath": "Assets/Data/ui/Anim/UI_Window.controller"})";
    auto inlineController = [](const std::string& disappear) {
      return R"({"type": "Animator", "controller": {"parameters": [{"name": "Appear", "type": "trigger"},
        {"name": "Disappear", "type": "trigger"}], "states": [{"name": "Idle", "length": 1, "loop": true},
        {"name": "Appear", "length": 0.2}, )" +
             disappear + R"(], "transitions": [
        {"to": "Appear", "conditions": ["Appear"]}, {"to": "Disappear", "conditions": ["Disappear"]}]}})";
    };
    const std::string body = R"("children": [{"name": "Contents", "children": [{"name": "Text",
      "components": [{"type": "Text", "text": "asks"}]}]}, {"name": "Btn_Ok", "components": [{"type": "Button",
      "onClick": [{"target": "..", "method": "AZ_OnOk"}]}], "children": [{"name": "Text",
      "components": [{"type": "Text", "text": "OK"}]}]}])";
    auto kit = [&](const std::string& name, const std::string& components, const std::string& children) {
      f.emplace_back("Prefab/Wnd/" + name + ".prefab.json",
                     R"({"name": ")" + name +
                         R"(", "position": [5, 6, 0], "scale": [2, 2, 2], "components": [)" + components +
                         "], " + children + "}");
    };
    kit("Kit_Box", shared + R"(, {"type": "KitBox"})", body);
    kit("Kit_Timed", inlineController(R"({"name": "Disappear", "length": 0.4})") + R"(, {"type": "KitBox"})",
        body);
    kit("Kit_Deaf",
        inlineController(R"({"name": "Disappear", "length": 0.3,
          "events": [{"time": 0.3, "method": "Kit_NobodyHome"}]})") +
            R"(, {"type": "KitBox"})",
        body);
    kit("Kit_Plain", R"({"type": "KitBox"})", body);
    kit("Kit_Unbound", R"({"type": "KitBox"})", R"("children": [])");
    kit("Kit_Window", R"({"type": "KitWindow"})",
        R"("children": [{"name": "Contents", "children": [{"name": "Text",
      "components": [{"type": "Text", "text": "shows"}]}]}])");
    return f;
  }();
  return files;
}

class BoxesTest : public ScreenHarness {
 protected:
  Screen Build() const override { return {true, BoxTemplates(), true}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    auto& build = qv::platform::BuildSettings::Mutable();
    build.storePageUrl = "https://store.test/app";
    build.secondStorePageUrl = "https://second-store.test/app";
    build.communityPageUrl = "https://community.test/";
    qv::WallClock::SetLocalOffsetMinutes(540);
    qv::WallClock::SetFixed(*qv::DateTime::Make(2024, 2, 9, 3, 0, 0));  // 12:00 in Korea
  }
};

}  // namespace boxes_testing
