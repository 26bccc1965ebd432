/*
 * SetUp builds on the screen harness a world in which the local character can load: bundles first,
 * then the manager and group objects, canvas probes, ground, and last the socket observer and the
 * current map. A test usually goes on with EnterZone, which gives a reply such as InitCharReply's
 * to the manager's loader and steps frames until the character exists. Whatever is written to the
 * socket on the way is parsed into one list, which tests read by message type. The observer and
 * Global::mapInfo are process-wide, so TearDown removes the observer and each SetUp sets the map
 * anew.
 */
#pragma once
// A zone for the characters' tests: the shipped "character" and "items" bundles, the built-in
// tables, "CharacterManager", "ObjectGroup" and "PetGroup", a flat walkable area, and probes in
// place of the in-game screen's pieces and the zone's other systems. Lines handed to the link are
// kept whether or not one is open.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/character_manager.h"
#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/assets/bundle_pack.h"
#include "engine/json/wire.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "screen/window_kit.h"
#include "support/packed_bundles.h"
#include "support/screen_harness.h"

namespace zone_test {

using qv::Json;
using testsupport::CallProbe;

// The local character's "initchar" reply, every member of its table present.
inline Json InitCharReply(const std::string& key = "c1", int level = 10) {
  // The options need an explicit Json::array: nlohmann turns braces that hold only string-led
  // pairs into an object, and this has to stay a list of one object.
  Json item = {{"keyId", "i-w"}, {"id", 101000120},
               {"level", 3},     {"grade", 2},
               {"exp", 0},       {"point", 12.5},
               {"count", 1},     {"intension", 4},
               {"lock", true},   {"options", Json::array({{{"id", 5}, {"value", 1.5}}})}};
  Json equipment = Json::object();
  // Every slot gets its key with null first, so an empty slot is present in the reply rather than
  // absent; the weapon then replaces its null.
  for (std::string_view k : Global::kEquipWireNames) equipment[std::string(k)] = nullptr;
  equipment["weapon"] = item;
  const Json time = {{"count", 1}, {"time", "2026-12-29 09:00:00"}};
  // Some values test ranges: both gold amounts exceed 32 bits (4294967295 at most), and skinColor
  // packs the bytes 1, 2, 3 lowest first, giving 197121. Empty lists are written Json::array(),
  // since empty braces would become null.
  Json character = {
      {"id", "char-1"},
      {"name", "Tester"},
      {"class", 1},
      {"alliance", 1},
      {"sex", 1},
      {"face", 2},
      {"hair", 3},
      {"skinColor", 1 + 2 * 256 + 3 * 65536},
      {"hairColor", 255},
      {"zone", 101000},
      {"position", {{"x", 1}, {"y", 0}, {"z", 2}}},
      {"lastZone", 101000},
      {"lastPosition", {{"x", 0}, {"y", 0}, {"z", 0}}},
      {"loginCount", 3},
      {"exp", 50},
      {"gold", 5000000000LL},
      {"bindgold", 6000000000LL},
      {"gem", 1},
      {"bindgem", 2},
      {"trinium", 3},
      {"bindtrinium", 4},
      {"level", level},
      {"battlepoint", 5},
      {"battlepointstack", 6},
      {"explorepoint", 7},
      {"explorepointstack", 8},
      {"weeklyexplore", {{"D1", {{"point", 9}, {"count", 1}}}}},
      {"maxhp", 1200},
      {"hp", 1100},
      {"transformId", 0},
      {"maxinventory", 120},
      {"openflag", 0},
      {"catacombFloor", 0},
      {"buySkillPoint", 0},
      {"intensionSolution", 0},
      {"supportPoint", 1234},
      {"mileage", 0},
      {"attend", {{"daily", time}, {"weekly", time}, {"monthly", time}}},
      {"levelUpBox", 0},
      {"equipment", equipment},
      {"buff", Json::array({{{"id", 1}, {"value", 2}, {"expire", 86400000}}})},
      {"pets", Json::array()},
      {"stats", {{"strength", 1}, {"intelligence", 2}, {"constitution", 3}, {"dexterity", 4}}},
      {"skillSlot",
       {{"basic", 1101000},
        {"special", 0},
        {"slot1", {1, 2, 3, 4}},
        {"slot2", {0, 0, 0, 0}},
        {"slot3", {0, 0, 0, 0}}}},
      {"conquests", Json::array()},
      {"freeGacha", {{"basic", time}, {"advance", time}}},
      {"weeklyRecord",
       {{"point", 0},
        {"clear", 0},
        {"dualCount", 0},
        {"dualWin", 0},
        {"dualScore", 0},
        {"dualStreak", 0},
        {"meleeCount", 0},
        {"meleeWin", 0},
        {"meleeScore", 0},
        {"meleeStreak", 0}}},
  };
  // The key sits beside the character record; the record's own id stays "char-1" whichever key a
  // test passes.
  return {{"result", true}, {"keyId", key}, {"character", character}};
}

class ZoneFixture : public testsupport::ScreenHarness {
 protected:
  // Canvas children standing in for the in-game screen's pieces, with the methods they answer.
  static const std::vector<std::pair<std::string, std::vector<std::string_view>>>& CanvasProbes() {
    // Built once and shared by all tests. The views point at string literals, so they stay valid
    // for the whole run.
    static const std::vector<std::pair<std::string, std::vector<std::string_view>>> probes = {
        {"ActionBtn", {"AZ_EquipSkillIcon"}},
        {"PlayerInfo", {"AZ_SetPlayerInfo", "AZ_ShowHP"}},
        {"Minimap", {"AZ_CreateMinimapInfo"}},
        {"Chatting", {"AZ_CancelAutoCombat"}},
        {"QuestAndParty/QuestInfo", {"AZ_CancelAutoQuest"}},
        {"MainMenu/Btn_Quick_Vehicle", {"AZ_SetIcon"}},
        {"MainMenu/Potion", {"AZ_SetPotion"}},
        {"MainMenu/EnergyPack", {"AZ_SetEnergyPack", "SetFxHide"}},
        {"Buff", {"SetBuffIcons"}},
        {"Wnd_MyGoods", {"AZ_SetGoodsInfo"}},
        {"UI_ProgressBar", {"AZ_CancelProgressBar", "AZ_SetProgressTime"}},
    };
    return probes;
  }

  void SetUp() override {
    ScreenHarness::SetUp();
    // A failed ASSERT ends SetUp here; googletest then skips the test body but still runs
    // TearDown.
    for (const char* name : {"character", "items"}) {
      ASSERT_FALSE(testsupport::PackedShipped(name).empty());
      ASSERT_TRUE(Global::RegisterAssetBundle(name, testsupport::PackedShipped(name)));
    }
    manager = qv::Object::Create("CharacterManager")->AddComponent<Character_Manager>();
    qv::Object::Create("ObjectGroup");
    qv::Object::Create("PetGroup");
    CallProbe::On(canvas_, {"AZ_ShowInGameUI", "AZ_QuestFaildEvent"});
    // The shipped notice channels: hidden between notices, they show themselves when posted.
    for (const char* group : {"NoticeGroupBeforeMenu", "NoticeGroup"})
      qv::screen::OpenObject({"ui", std::string("Prefab/InGame/") + group, ""}, canvas_, group);
    // Caption reads this text through the same two names, so a rename has to be made in both
    // places.
    qv::Object* fade = Child(canvas_, "FX_FadeEffect");
    Child(fade, "NowLoading")->AddComponent<qv::Text>();
    // Path reuses parents, so the three "MainMenu/..." entries end up under one MainMenu object.
    for (const auto& [path, methods] : CanvasProbes()) {
      auto* probe = Path(path)->AddComponent<CallProbe>();
      for (std::string_view m : methods) probe->Answer(m);
    }
    // All three objects answer all four names, so a test learns which system was called from the
    // object it asks, not from the method.
    for (const char* name : {"ItemManager", "QuestSystem", "GeneratorSound"}) {
      auto* probe = qv::Object::Create(name)->AddComponent<CallProbe>();
      for (std::string_view m :
           {"AZ_OnAddItem", "AZ_NetRev_UpdateQuestInfo", "AZ_QuestProgressCheck_MoveMap", "AZ_PlayBGMMap"})
        probe->Answer(m);
    }
    // Flat walkable ground 120 wide round the origin.
    auto* ground = qv::Object::Create("Walkable")->AddComponent<qv::WalkableArea>();
    // The corners lie at ±60 on x and z at height 0, so the reply's position (1, 0, 2) and its
    // lastPosition at the origin are both on the ground.
    ground->SetPolygons({qv::NavPolygon{{{-60, 0, -60}, {60, 0, -60}, {60, 0, 60}, {-60, 0, 60}}, 0}});
    ClientSocket::GetInstance();
    // The lines count as sent, as a server would take them.
    ClientSocket::SetWriteObserver(
        [this](std::string_view line) {
          // A line that is not valid JSON is dropped without a failure and shows only as a message
          // missing from the list.
          if (auto m = qv::ParseJson(line)) sent.push_back(*m);
        },
        true);
    // The same id as "zone" in InitCharReply, so the map and the character agree from the start.
    SetMap(101000);
  }

  void TearDown() override {
    // The observer captured this fixture, so it goes before the harness is torn down; lines
    // written during teardown no longer reach the list.
    ClientSocket::SetWriteObserver({});
    ScreenHarness::TearDown();
  }

  // When the table or the row is null the current map is cleared, so the map of an earlier call
  // never lingers.
  static void SetMap(int id) {
    const MapInfo* map = TableInfo::Map() ? TableInfo::Map()->Item(id, 0) : nullptr;
    if (map)
      Global::mapInfo = *map;
    else
      Global::mapInfo.reset();
  }

  // The object at path below the canvas, made where missing.
  qv::Object* Path(std::string_view path) {
    qv::Object* at = canvas_;
    std::size_t start = 0;
    // For "MainMenu/Potion" the first pass takes 0 to 8 and moves start to 9; the second finds no
    // slash, ends at the size, 15, and sets start to 16, which stops the loop. An empty path still
    // runs one pass, with an empty name.
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      at = Child(at, path.substr(start, end - start));
      start = end + 1;
    }
    return at;
  }
  static qv::Object* Child(qv::Object* parent, std::string_view name) {
    if (qv::Object* c = parent->FindChild(name)) return c;
    return qv::Object::Create(std::string(name), parent);
  }
  // Goes through Path, so a mistyped path creates a bare object instead of failing; ProbeOn only
  // looks up and gives null.
  CallProbe* ProbeAt(std::string_view path) { return Path(path)->GetComponent<CallProbe>(); }
  static CallProbe* ProbeOn(std::string_view name) {
    qv::Object* o = qv::Object::Find(name);
    return o ? o->GetComponent<CallProbe>() : nullptr;
  }
  std::string Caption() { return testsupport::TextOf(canvas_, "FX_FadeEffect/NowLoading"); }

  // Runs the "initchar" loader as the protocol does, on the socket's object.
  void StartInitChar(const Json& reply) {
    // The loader runs on over later frames, when the caller's reply may be gone, so it gets its
    // own shared copy.
    ClientSocket::GetInstance()->StartSequence(manager->AZ_OnInitChar(std::make_shared<const Json>(reply)));
  }
  // Frames until the local character exists and its key is released (at most 5 s of game time).
  bool EnterZone(const Json& reply = InitCharReply()) {
    StartInitChar(reply);
    // Both conditions count, as the object can exist while its key is still reserved.
    // PlayerInfo::keyId is read again on each frame, so a key set during loading is the one
    // checked.
    return StepUntilFrames(
        [&] { return qv::Object::Find("MainCharacter") && !manager->IsReserved(PlayerInfo::keyId); });
  }
  bool StepUntilFrames(const std::function<bool()>& pred, int frames = 300) {
    // Steps before it asks, so at least one frame runs even when the condition already holds.
    for (int i = 0; i < frames; ++i) {
      Step();
      if (pred()) return true;
    }
    return false;
  }
  Character_Object* Local() { return Character_Manager::LocalCharacter(); }

  // Messages handed to the link, of one type.
  std::vector<Json> Sent(std::string_view type) const {
    // Returns copies in the order sent. A message without a type reads as an empty string and so
    // matches no named type.
    std::vector<Json> out;
    for (const Json& m : sent)
      if (m.value("type", "") == type) out.push_back(m);
    return out;
  }

  Character_Manager* manager = nullptr;
  // Filled from SetUp onward and not emptied by the fixture; a test that wants only later messages
  // clears it first.
  std::vector<Json> sent;
};

}  // namespace zone_test
