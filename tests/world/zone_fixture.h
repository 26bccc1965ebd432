#pragma once
// The zone tests' start: the screen harness with the shipped scenes as data scenes, the map table
// and a way into a zone scene with a stand-in channel server to connect to.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/scenes.h"
#include "engine/world.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"
#include "support/test_main.h"

namespace testsupport {

class ZoneHarness : public ScreenHarness {
 protected:
  using Json = nlohmann::ordered_json;

  // The harness without its bare canvas: the zone makes its own from the template.
  static Screen ZoneScreen(UiFiles extra = {}) {
    Screen s;
    s.uiFiles = std::move(extra);
    s.inGameCanvas = false;
    return s;
  }

  void SetUp() override {
    ScreenHarness::SetUp();
    qv::Scenes::InstallDataFallback(qv::build_paths::DataDir());
    world->SetAsyncLoadFrames(2);
  }

  // The zone scene of `mapId` loaded as the loading scene leaves it (the record stored, unless the
  // test stored its own), its channel server the stand-in's first one.
  void EnterZone(int mapId, bool storeRecord = true) {
    if (!server_) StartServer(true);
    Global::address = "127.0.0.1";
    Global::port = server_->channelPorts().at(0);
    PlayerInfo::MapID = mapId;
    if (storeRecord) PlayerInfo::StoreSettingsRecord();
    world->LoadScene(SceneOf(mapId));
    Step(2);
  }

  static std::string SceneOf(int mapId) {
    const Table_Map* maps = TableInfo::Map();
    const MapInfo* map = maps ? maps->Item(mapId, 0) : nullptr;
    return map ? map->scene : std::string();
  }

  // The names of the scene's root objects, in order.
  static std::vector<std::string> RootNames() {
    std::vector<std::string> out;
    for (qv::Object* o : qv::World::Current()->Roots()) out.push_back(o->name());
    return out;
  }
};

}  // namespace testsupport
