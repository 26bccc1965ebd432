#pragma once
// A zone's screen with the notice groups and the fade overlay from the "ui" bundle, the goods bar,
// and English texts; on request the bundle also holds stand-ins for the windows the side notices
// open, each a call probe, and an item icon.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "support/screen_harness.h"

namespace notices_testing {

using namespace testsupport;

inline const UiFiles& WindowStandIns() {
  static const UiFiles files = [] {
    UiFiles f;
    for (const char* name : {"Wnd_Mail", "Wnd_Inventory", "Wnd_Equipment", "Wnd_Shop_N", "Wnd_Achievement"}) {
      f.emplace_back("Prefab/Wnd/" + std::string(name) + ".prefab.json",
                     std::string(R"({"name": ")") + name + R"(", "components": [{"type": "CallProbe",
                       "answers": ["AZ_SetTapInfo", "AZ_SetIsFromMenu", "AZ_HideInGameUI"]}]})");
    }
    f.emplace_back("Icon/Item/Weapon_101000010_1.png", "picture");
    return f;
  }();
  return files;
}

class NoticesTest : public ScreenHarness {
 protected:
  Screen Build() const override { return {true, UseWindows() ? WindowStandIns() : UiFiles{}, true}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup",
                             "Prefab/InGame/FX_FadeEffect"}) {
      qv::Asset t = Global::LoadPrefab("ui", part);
      ASSERT_TRUE(t) << part;
      ASSERT_NE(qv::Assets::Instantiate(t, canvas_), nullptr) << part;
    }
    goods_ = qv::Object::Create("Wnd_MyGoods", canvas_);
    goods_->SetActive(false);
  }

  // Tests of window openers use the bundle with stand-in windows.
  virtual bool UseWindows() const { return false; }

  qv::Object* goods_ = nullptr;
};

}  // namespace notices_testing
