#pragma once
// A character in a zone's screen for the automatic-play and settings tests: the side-notice and
// centre-notice panels under "Canvas_InGame", the automatic-play pet, the lines the client writes,
// a fixed wall clock, and the shipped tables with a few rows of the tests' own placed ahead of them
// (a gold-priced potion and a weapon that is an abrasive, which the shipped data does not have).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/clock.h"
#include "engine/ui/controls.h"
#include "screen/ui_notice_group.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "settings/auto_options.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"

namespace settings_testing {

using Json = nlohmann::ordered_json;

constexpr int kPet = 204000010;
constexpr int kGoldPotion = 300110012;  // its shop entry 70003 is priced in gold here
constexpr int kGoldPotionEntry = 70003;
constexpr int kGoldPotionPrice = 50;
constexpr int kAbrasiveWeapon = 101999990;
constexpr int kWeapon = 101000010;
constexpr int kArmor = 201030000;
constexpr int kAccessory = 301000010;
constexpr int kConsumable = 300110010;

// The toggle at path below root; nullptr when there is none.
inline qv::Toggle* ToggleAt(qv::Object* root, const std::string& path) {
  qv::Object* o = root ? root->FindChild(path) : nullptr;
  return o ? o->GetComponent<qv::Toggle>() : nullptr;
}

// Whether the toggle at path is on; a missing toggle fails the test.
inline bool IsOn(qv::Object* root, const std::string& path) {
  const qv::Toggle* t = ToggleAt(root, path);
  EXPECT_NE(t, nullptr) << path;
  return t && t->isOn();
}

inline MyItemInfoPtr Item(std::string keyId, int id, int grade = 1, int count = 1) {
  auto item = std::make_shared<MyItemInfo>();
  item->keyId = std::move(keyId);
  item->ID = id;
  item->Grade = grade;
  item->Count = count;
  item->Level = 1;
  return item;
}

// The shipped table `name` with `edit` applied to its record array `rows`, kept sorted by id.
inline void WriteEditedTable(const std::filesystem::path& root, const std::string& name,
                             const std::string& rows, const std::function<void(Json&)>& edit) {
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/" + name + ".json");
  Json table = Json::parse(in);
  edit(table[rows]);
  std::sort(table[rows].begin(), table[rows].end(),
            [](const Json& a, const Json& b) { return a.value("id", 0) < b.value("id", 0); });
  testsupport::WriteFile(root / "Tables" / (name + ".json"), table.dump());
}

class SettingsTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    WriteEditedTable(tables_.path(), "InvenShop", "Items", [](Json& rows) {
      for (Json& row : rows)
        if (row.value("id", 0) == kGoldPotionEntry) {
          row["currency"] = "gold";
          row["price"] = kGoldPotionPrice;
        }
    });
    WriteEditedTable(tables_.path(), "Item", "ItemInfoes", [](Json& rows) {
      Json abrasive = rows[0];
      abrasive["id"] = kAbrasiveWeapon;
      abrasive["itemType"] = "Weapon";
      abrasive["subType"] = "Abrasive";
      rows.push_back(abrasive);
    });
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    qv::WallClock::SetFixed(*qv::DateTime::Make(2024, 5, 1, 12, 0, 0));
    net = std::make_unique<testsupport::MessageHarness>(*world);
    if (canvas_) {
      qv::screen::OpenObject({"ui", "Prefab/InGame/NoticeGroupBeforeMenu", ""}, canvas_,
                             "NoticeGroupBeforeMenu");
      qv::screen::OpenObject({"ui", "Prefab/InGame/NoticeGroup", ""}, canvas_, "NoticeGroup");
    }
    GivePet(3600);
    StepTo(2.0);  // past the first purchase interval of the run
  }
  void TearDown() override {
    net.reset();
    ScreenHarness::TearDown();
  }

  // The automatic-play pet, expiring that many seconds from now (negative: already expired).
  static void GivePet(double seconds, int id = kPet) {
    PlayerInfo::PetInfo.clear();
    PlayerInfo::PetInfo.push_back({Item("pet", id), qv::WallClock::NowLocal().AddSeconds(seconds)});
  }

  // The side notices listed, their texts in order.
  static std::vector<std::string> SideNotices() {
    std::vector<std::string> out;
    if (const UI_NoticeGroupSide* panel = UI_NoticeGroupSide::Find())
      for (const auto& n : panel->m_NoticeSideList) out.push_back(n.Message);
    return out;
  }
  static void ClearSideNotices() {
    if (UI_NoticeGroupSide* panel = UI_NoticeGroupSide::Find()) panel->m_NoticeSideList.clear();
  }

  // The messages sent, each as its compact wire text.
  std::vector<std::string> SentLines() const {
    std::vector<std::string> out;
    for (const Json& m : net->Sent()) out.push_back(m.dump());
    return out;
  }
  // What the next checks send, with the messages before it forgotten.
  void Forget() { net->ClearSent(); }

  std::unique_ptr<testsupport::MessageHarness> net;

 private:
  testsupport::TempDir tables_;
};

}  // namespace settings_testing
