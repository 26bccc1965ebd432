/*
 * Supplies the item tests with records and probes. Wire builds an item as JSON and Item builds it
 * as the shared record that PlayerInfo lists hold, while Keys and CallsOn reduce results to
 * strings that compare and print easily. ItemsTest sets up the screen, then the message harness,
 * then the probes, and empties the journal last, so a test sees only calls made after setup. A
 * derived fixture runs this SetUp before its own and this TearDown after its own.
 */
#pragma once
// The item handlers' surroundings: a zone's screen whose receivers are call probes (item manager,
// quest system, character manager, quick slots, the windows the handlers redraw), a message
// harness and item records for the wire.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace items_testing {

using Json = nlohmann::ordered_json;
using testsupport::CallProbe;

// An item record as the server writes it.
inline Json Wire(const std::string& key, int id, int count = 1, float point = 10, int level = 1,
                 int grade = 1) {
  return {{"keyId", key},   {"id", id},       {"level", level}, {"grade", grade}, {"exp", 0},
          {"point", point}, {"count", count}, {"intension", 0}, {"lock", false},  {"options", nullptr}};
}

// Each call makes a new record, so a test can check by pointer that a window holds the very item
// it was given. Level and grade are 1 unless the caller changes them afterwards.
inline MyItemInfoPtr Item(const std::string& key, int id, int count = 1, float point = 10) {
  auto item = std::make_shared<MyItemInfo>();
  item->keyId = key;
  item->ID = id;
  item->Count = count;
  item->Point = point;
  item->Level = 1;
  item->Grade = 1;
  return item;
}

inline std::vector<std::string> Keys(const std::vector<MyItemInfoPtr>& list) {
  std::vector<std::string> out;
  // A null entry keeps its place in the result, so a wrong list shows up in the comparison instead
  // of crashing the test.
  for (const MyItemInfoPtr& i : list) out.push_back(i ? i->keyId : "<null>");
  return out;
}

// The journal's calls on these objects only, in order.
inline std::vector<std::string> CallsOn(std::initializer_list<std::string_view> objects) {
  // The dot after the name makes the match exact: "Potion" does not pick up calls on an object
  // called "PotionBag". Naming an object twice would list its calls twice.
  std::vector<std::string> out;
  for (const std::string& call : CallProbe::Journal())
    for (std::string_view o : objects)
      if (call.starts_with(std::string(o) + ".")) out.push_back(call);
  return out;
}

class ItemsTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    if (HasFatalFailure()) return;
    // Static values outlive a test, so they are set again here instead of relying on what the
    // previous test left.
    Global::LanguageNo = 1;
    PlayerInfo::Class = 1;
    // Needs the world made by the base SetUp.
    net = std::make_unique<testsupport::MessageHarness>(*world);
    items = CallProbe::On(qv::Object::Create("ItemManager"),
                          {"AZ_OnAddItem", "AZ_OnRemoveItem", "AZ_OnUpdateItem"});
    quests = CallProbe::On(qv::Object::Create("QuestSystem"), {"AZ_QuestProgressCheck"});
    characters = CallProbe::On(qv::Object::Create("CharacterManager"), {"AZ_EquipItem", "AZ_UnEquipItem"});
    qv::Object* menu = qv::Object::Create("MainMenu", canvas_);
    potion = CallProbe::On(qv::Object::Create("Potion", menu), {"AZ_SetPotion", "AZ_HPPotionRemove"});
    pack = CallProbe::On(qv::Object::Create("EnergyPack", menu),
                         {"AZ_SetEnergyPack", "AZ_RemoveItem", "AZ_SetState"});
    vehicle = CallProbe::On(qv::Object::Create("Btn_Quick_Vehicle", menu), {"AZ_SetIcon"});
    // A plain object, not a probe: tests look at whether it is shown. It starts hidden so that a
    // handler switching it on can be told apart.
    mark = qv::Object::Create("Icon_New",
                              qv::Object::Create("Btn_Quick_Inven", qv::Object::Create("Menu", menu)));
    mark->SetActive(false);
    frame = CallProbe::On(qv::Object::Create("PlayerInfo", canvas_), {"AZ_SetPlayerInfo"});
    goods = CallProbe::On(qv::Object::Create("Wnd_MyGoods", canvas_), {"AZ_SetGoodsInfo"});
    // Must stay last, or calls made while the objects are built would count as the test's own.
    CallProbe::Journal().clear();
  }
  void TearDown() override {
    // The harness was built on the world, so it goes before the base takes the screen down.
    net.reset();
    ScreenHarness::TearDown();
  }
  // A window probe under the canvas.
  CallProbe* Window(const std::string& name, std::initializer_list<std::string_view> answers) {
    return CallProbe::On(qv::Object::Create(name, canvas_), answers);
  }

  std::unique_ptr<testsupport::MessageHarness> net;
  // The probes and the mark belong to their objects in the world; these pointers do not own them.
  CallProbe* items = nullptr;
  CallProbe* quests = nullptr;
  CallProbe* characters = nullptr;
  CallProbe* potion = nullptr;
  CallProbe* pack = nullptr;
  CallProbe* vehicle = nullptr;
  CallProbe* frame = nullptr;
  CallProbe* goods = nullptr;
  qv::Object* mark = nullptr;
};

}  // namespace items_testing
