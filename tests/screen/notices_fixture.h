#pragma once
// A zone's screen with the notice groups and the fade overlay, built from the "ui" bundle packed
// from data/bundles/ui, and the game state reset around every test.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/anim/register.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register.h"
#include "engine/world.h"
#include "platform/platform.h"
#include "screen/register_notices.h"
#include "support/temp_dir.h"

namespace notices_testing {

namespace fs = std::filesystem;

using ScratchDir = testsupport::TempDir;
using testsupport::WriteFile;

// A folder removed when the test binary ends.
inline ScratchDir& Scratch() {
  static ScratchDir dir;
  return dir;
}

// The shipped "ui" sources packed once per run.
inline const std::string& PackedUi() {
  static const std::string file = [] {
    const fs::path out = Scratch().path() / "ui";
    if (!qv::PackBundle(qv::build_paths::DataDir() + "/bundles/ui", "ui", out.string())) return std::string();
    return out.string();
  }();
  return file;
}

// Stand-ins for the windows of other parts of the game that the side notices open, and an item
// icon: the shipped sources plus these, packed once per run.
inline const std::string& PackedUiWithWindows() {
  static const std::string file = [] {
    const fs::path src = Scratch().path() / "ui_windows_src";
    std::error_code ec;
    fs::copy(qv::build_paths::DataDir() + "/bundles/ui", src, fs::copy_options::recursive, ec);
    if (ec) return std::string();
    for (const char* name : {"Wnd_Mail", "Wnd_Inventory", "Wnd_Equipment", "Wnd_Shop_N", "Wnd_Achievement"}) {
      WriteFile(src / "Prefab/Wnd" / (std::string(name) + ".prefab.json"),
                std::string(R"({"name": ")") + name + R"(", "components": [{"type": "WindowProbe"}]})");
    }
    WriteFile(src / "Icon/Item/Weapon_101000010_1.png", "picture");
    const fs::path out = Scratch().path() / "ui_windows";
    if (!qv::PackBundle(src.string(), "ui", out.string())) return std::string();
    return out.string();
  }();
  return file;
}

// Game time reached by stepping 60 frames a second.
inline void StepTo(qv::World& world, double gameTime) {
  while (qv::Time::time() < gameTime - 1e-6) world.Step(1.0f / 60.0f);
}

inline std::vector<std::string> NoticeLines() {
  std::vector<std::string> out;
  for (const std::string& line : qv::Transcript::Lines()) {
    const auto at = line.find(" notice ");
    if (at != std::string::npos) out.push_back(line.substr(at + 8));
  }
  return out;
}

inline std::string TextOf(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  const auto* t = o ? o->GetComponent<qv::Text>() : nullptr;
  return t ? t->text() : "<no text>";
}

inline bool Shown(const qv::Object* root, std::string_view path) {
  const qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o && o->activeInHierarchy();
}

class NoticesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
    qv::RegisterUiComponents();
    qv::RegisterAnimAudioComponents();
    qv::InstallAssetResolvers();
    RegisterScreenComponents();
    Global::LanguageNo = 1;

    const std::string& bundle = UseWindows() ? PackedUiWithWindows() : PackedUi();
    ASSERT_FALSE(bundle.empty());
    ASSERT_TRUE(Global::RegisterAssetBundle("ui", bundle));

    canvas_ = qv::Object::Create("Canvas_InGame");
    canvas_->SetTag("Canvas");
    canvas_->AddComponent<qv::RectTransform>()->SetSizeDelta({1280, 720});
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

  qv::World world;
  qv::Object* canvas_ = nullptr;
  qv::Object* goods_ = nullptr;

 private:
};

}  // namespace notices_testing
