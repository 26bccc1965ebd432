#pragma once
// The login scene's character screens with the shipped content: "Scene_Login" from the shipped
// scene file, the shipped "ui", "character", "items" and "sound" bundles open, the scene's controller
// replaced by a probe (its road is not under test here) and probes on the class choice and the
// sound player, so the preview's reports and voices can be read.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/scenes.h"
#include "engine/world.h"
#include "launch/character_customize.h"
#include "launch/creation_common.h"
#include "support/call_probe.h"
#include "support/packed_bundles.h"
#include "support/screen_harness.h"

namespace creation_testing {

using namespace testsupport;

class CreationTest : public ScreenHarness {
 protected:
  Screen Build() const override { return {true, {}, false}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    for (const char* name : {"character", "items", "sound"}) {
      ASSERT_FALSE(PackedShipped(name).empty()) << name;
      ASSERT_TRUE(Global::RegisterAssetBundle(name, PackedShipped(name)));
    }
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    world->LoadScene("Scene_Login");
    Step();
    canvas = qv::Object::Find("Canvas_Login");
    ASSERT_NE(canvas, nullptr);
    if (qv::Object* controller = qv::Object::Find("LoginSystem")) qv::Object::Destroy(controller);
    login = CallProbe::On(qv::Object::Create("LoginSystem"), {"AZ_OnCreateCharacter"});
    reports = CallProbe::On(canvas->FindChild("Intro_SelectClass"), {"OnLoadCharacter"});
    qv::Object* sound = qv::Object::Find("GeneratorSound");
    ASSERT_NE(sound, nullptr);
    voices = CallProbe::On(sound, {"AZ_PlayVoiceSound", "AZ_vPlayEffectSound"});
    Step();
  }

  qv::Object* Screen(std::string_view name) const { return canvas->FindChild(name); }
  template <class T>
  T* ScreenOf(std::string_view name) const {
    qv::Object* o = Screen(name);
    return o ? o->GetComponent<T>() : nullptr;
  }
  bool Tap(std::string_view path) { return Press(canvas, path); }

  // Class choice open, character number n chosen, and the preview loaded.
  void ChooseAndLoad(int n) {
    creation::SetShown("Intro_SelectClass", true);
    Step();
    ASSERT_TRUE(Tap(std::string("Intro_SelectClass/") + kButtonNames[n - 1]));
    ASSERT_TRUE(StepUntil([] {
      const Character_Customize* p = Character_Customize::Find();
      return p && p->Loaded();
    }));
  }

  static constexpr const char* kButtonNames[] = {"Btn_HMW", "Btn_HWW", "Btn_HMG",
                                                 "Btn_HWG", "Btn_HME", "Btn_HWE"};

  qv::Object* canvas = nullptr;
  CallProbe* login = nullptr;
  CallProbe* reports = nullptr;
  CallProbe* voices = nullptr;
};

}  // namespace creation_testing
