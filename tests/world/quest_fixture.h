#pragma once
// A zone for the quest tests: the scene "Zone_Dawnmere" active (map 101000), "Canvas_InGame" with
// the tracker and the notice channels, "QuestSystem", a local character that answers what the
// automatic play is asked, the quest table of the game plus the test's own quests, and the
// messages the client sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/world.h"
#include "screen/window_kit.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/temp_dir.h"
#include "support/test_main.h"
#include "world/quest/quest_system.h"
#include "world/quest/ui_quest_trace.h"

namespace questtest {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;

// The game's quest 1001 with `changes` over it: a test quest of any shape.
inline Json QuestRecord(int id, const Json& changes) {
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Quest.json");
  Json table = Json::parse(in);
  Json q = table["Quests"][0];
  q["id"] = id;
  for (auto it = changes.begin(); it != changes.end(); ++it) q[it.key()] = it.value();
  return q;
}

class QuestFixture : public testsupport::ScreenHarness {
 protected:
  // The test's own quests, added to the game's table.
  virtual std::vector<Json> Quests() const { return {}; }

  void SetUp() override {
    ScreenHarness::SetUp();
    WriteTables();
    for (const char* scene : {"Zone_Dawnmere", "Zone_WhisperingField", "Dungeon_Catacomb"})
      qv::SceneRegistry::Register(scene, [](std::string_view) {});
    qv::Object::DontDestroyOnLoad(canvas_);
    net = std::make_unique<testsupport::MessageHarness>(*world);
    Global::LanguageNo = 1;
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup"}) {
      qv::Asset t = Global::LoadPrefab("ui", part);
      ASSERT_TRUE(t) << part;
      ASSERT_NE(qv::Assets::Instantiate(t, canvas_), nullptr) << part;
    }
    qv::Object* panel = qv::Object::Create("QuestAndParty", canvas_);
    qv::Asset trace = Global::LoadPrefab("ui", "Prefab/Quest/QuestInfo");
    ASSERT_TRUE(trace);
    ASSERT_NE(qv::Assets::Instantiate(trace, panel), nullptr);
    Enter(101000);
  }

  // A fresh start inside a test: the next case of a table.
  void Restart() {
    net.reset();
    TearDown();
    testsupport::FreshStart();
    SetUp();
  }

  void WriteTables() {
    std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Quest.json");
    Json table = Json::parse(in);
    for (const Json& q : Quests()) table["Quests"].push_back(q);
    // Records stand in ascending key order.
    std::sort(table["Quests"].begin(), table["Quests"].end(),
              [](const Json& a, const Json& b) { return a["id"].get<int>() < b["id"].get<int>(); });
    testsupport::WriteFile(tables_ / "Tables/Quest.json", table.dump());
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    TableInfo::Reset();
  }

  // A zone change to the map: a new scene with a fresh quest system and character.
  void Enter(int mapId) {
    PlayerInfo::MapID = mapId;
    const MapInfo* map = TableInfo::Map()->Item(mapId, 0);
    ASSERT_NE(map, nullptr);
    Global::mapInfo = *map;
    world->LoadScene(map->scene);
    Step();
    character = qv::Object::Create("MainCharacter");
    characterCalls =
        CallProbe::On(character, {"AZ_SetAutoQuest", "AZ_CancelAutoQuest", "AZ_SetQuestStandStart",
                                  "AZ_HideDecalArrow", "AZ_SetDelayAutoSkill", "AZ_NetRev_FindNPC"});
    Global::MainCharObject = character;
    qv::Object* system = qv::Object::Create("QuestSystem");
    quests = system->AddComponent<Quest_System>();
    Step();
  }

  UI_QuestTrace* Trace() const {
    return canvas_->FindChild("QuestAndParty/QuestInfo")->GetComponent<UI_QuestTrace>();
  }
  qv::Object* Row(int slot) const {
    return canvas_->FindChild("QuestAndParty/QuestInfo/" + UI_QuestTrace::RowPath(slot));
  }

  // The quest list as the zone entry leaves it, placed.
  void Init(std::vector<MyQuestInfo> list) {
    PlayerInfo::QuestList = std::move(list);
    quests->AZ_NetRev_UpdateQuestInfo(0);
    Step(2);
  }

  // The "questprogress" reports sent, as {id, state, count}.
  std::vector<std::array<int, 3>> Reports() const {
    std::vector<std::array<int, 3>> out;
    for (const Json& m : net->Sent("questprogress"))
      out.push_back({m["data"].value("id", -1), m["data"].value("state", -1), m["data"].value("count", -1)});
    return out;
  }

  testsupport::TempDir tables_;
  std::unique_ptr<testsupport::MessageHarness> net;
  qv::Object* character = nullptr;
  CallProbe* characterCalls = nullptr;
  Quest_System* quests = nullptr;
};

}  // namespace questtest
