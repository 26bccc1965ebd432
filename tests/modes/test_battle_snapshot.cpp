// The battle snapshot: the reader alone over the format's edge cases and refusals, and the loader
// that asks for the snapshots, fills the list and opens the duel or runs the brawl entry once.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/log.h"
#include "modes/battle/net_obj_battle_char_info.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;

// Builds a worn item in the snapshot's format. The key follows the id, so Item(40) has the keyId
// "k40", and it carries a single option so that the remaining option places can be checked as
// empty.
Json Item(int id) {
  return {{"keyId", "k" + std::to_string(id)},
          {"id", id},
          {"grade", 2},
          {"point", 12.5},
          {"level", 3},
          {"exp", 40},
          {"count", 1},
          {"options", Json::array({{{"id", 4}, {"value", 1.5}}})}};
}

// A complete snapshot that the reader accepts; each case changes a part of its own copy. It has no
// passiveSkills key, so the unchanged cases also show that the key may be absent.
Json Snapshot() {
  // Eight positions are named and null. Belt and gloves are left out here and added by the case
  // that shows they are not read.
  Json equipment = Json::object();
  for (const char* k : {"chest", "pants", "legs", "shoulder", "weapon", "ring", "necklace", "earring"})
    equipment[k] = nullptr;
  return {{"character",
           {{"userid", "u-7"},
            {"keyid", "b-7"},
            {"name", "Isolde"},
            {"level", 5},
            {"class", 1},
            {"sex", 2},
            {"face", 3},
            {"hair", 4},
            {"skinColor", 0x030201},
            {"hairColor", 200},
            {"equipment", equipment},
            {"stats", {{"strength", 1}, {"intelligence", 2}, {"constitution", 10}, {"dexterity", 4}}},
            {"skills", Json::array()},
            {"skillSlot",
             {{"basic", 1101},
              {"special", 1102},
              {"slot1", {1103, 1104, 0, 0}},
              {"slot2", {0, 0, 0, 0}},
              {"slot3", {0, 0, 0, 1105}}}},
            {"alliance", 2}}}};
}

// Returns a pointer into r's own list, so it is valid only while r lives and its list is
// unchanged. Null means that the record has no such skill, which is different from having it at
// level 0.
const MySkillInfo* SkillOf(const CharacterBasicInfo& r, int id) {
  for (const MySkillInfo& s : r.SkillList)
    if (s.SkillID == id) return &s;
  return nullptr;
}

// The reader turns JSON into a record and touches no window, so this harness starts without UI and
// without the in-game canvas.
class BattleSnapshotReader : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override { return {.ui = false, .uiFiles = {}, .inGameCanvas = false}; }
};

// Each case changes a valid snapshot and then checks the record read from it. Every row must be
// readable; refusals have their own test below.
TEST_F(BattleSnapshotReader, ReadsTheFormatAndItsEdgeCases) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::function<void(const CharacterBasicInfo&)> check;
  } cases[] = {
      {"identity, look, stats, alliance and hit points", [](Json&) {},
       [](const CharacterBasicInfo& r) {
         EXPECT_EQ(r.UserID, "u-7");
         EXPECT_EQ(r.KeyID, "b-7");
         EXPECT_EQ(r.CharName, "Isolde");
         // The last value, Tribe, is expected to be 1 although the snapshot has no key for it.
         EXPECT_EQ((std::vector<int>{r.Level, r.Class, r.Sex, r.FaceNo, r.HairNo, r.Alliance, r.Tribe}),
                   (std::vector<int>{5, 1, 2, 3, 4, 2, 1}));
         EXPECT_EQ((std::vector<int>{r.Strength, r.Intelligence, r.Constitution, r.Dexterity}),
                   (std::vector<int>{1, 2, 10, 4}));
         // The colour is packed with red in the lowest byte: 0x030201 gives red 1, green 2 and
         // blue 3, and alpha is set to 255.
         EXPECT_EQ(r.SkinColor, (Color32{1, 2, 3, 255}));
         EXPECT_EQ(r.HairColor, (Color32{200, 0, 0, 255}));  // below 256: a red shade only
         EXPECT_EQ(r.MaxHP, 1250);                           // 1100 + 10 × 15
         // The snapshot holds no hit points at all: the maximum is derived from level, class and
         // constitution, and the fighter starts with full health.
         EXPECT_EQ(r.CurHP, 1250);
       }},
      {"no skills named: every skill of the class and the shared ones at level 0", [](Json&) {},
       [](const CharacterBasicInfo& r) {
         // The list is built from the skill table and not from the message, so an empty "skills"
         // array still gives ten entries.
         EXPECT_EQ(r.SkillList.size(), 10u);
         for (const MySkillInfo& s : r.SkillList) {
           EXPECT_EQ(s.SkillLevel, 0);
           EXPECT_EQ(s.CoolTime, 0);
           EXPECT_EQ(s.Points, (std::array<int, 4>{}));
         }
         EXPECT_EQ(SkillOf(r, 2101), nullptr);  // another class's
         EXPECT_NE(SkillOf(r, 1000000), nullptr);
       }},
      {"skills: levels and points, ready at once; unknown ids and entries without points skipped",
       [](Json& j) {
         // Three entries for three outcomes: 1103 has two of its four points and is taken, 1104
         // has no "point" and is skipped, 2101 is complete but belongs to another class.
         j["character"]["skills"] = Json::array({{{"id", 1103}, {"level", 4}, {"point", {1, 2}}},
                                                 {{"id", 1104}, {"level", 9}},
                                                 {{"id", 2101}, {"level", 9}, {"point", {1, 1, 1, 1}}}});
       },
       [](const CharacterBasicInfo& r) {
         const MySkillInfo* s = SkillOf(r, 1103);
         ASSERT_NE(s, nullptr);
         EXPECT_EQ(s->SkillLevel, 4);
         EXPECT_EQ(s->Points, (std::array<int, 4>{1, 2, 0, 0}));  // a short array reads 0
         // A skill named in the snapshot gets -10000 here, while the unnamed ones in the case
         // above keep 0.
         EXPECT_EQ(s->CoolTime, -10000);
         // 1104 is in the list because its class has it, so the pointer can be used without a
         // check. Its level stays 0 although the entry said 9, so an entry without points is
         // skipped as a whole.
         EXPECT_EQ(SkillOf(r, 1104)->SkillLevel, 0);
         EXPECT_EQ(SkillOf(r, 2101), nullptr);
       }},
      {"slots, a short row reading 0", [](Json& j) { j["character"]["skillSlot"]["slot2"] = {7}; },
       [](const CharacterBasicInfo& r) {
         EXPECT_EQ(r.SkillSlot.basicAttack, 1101);
         EXPECT_EQ(r.SkillSlot.special, 1102);
         // The rows are numbered from 1 in the message and from 0 in the record, so "slot1" is
         // slots[0].
         EXPECT_EQ(r.SkillSlot.slots[0], (std::array<int, 4>{1103, 1104, 0, 0}));
         // Assigning {7} to a Json makes an array of one element, so the other three places are
         // filled with 0.
         EXPECT_EQ(r.SkillSlot.slots[1], (std::array<int, 4>{7, 0, 0, 0}));
         EXPECT_EQ(r.SkillSlot.slots[2], (std::array<int, 4>{0, 0, 0, 1105}));
       }},
      {"all positions null: 18 empty positions", [](Json&) {},
       [](const CharacterBasicInfo& r) {
         for (const auto& e : r.Equipments) EXPECT_EQ(e, nullptr);
       }},
      {"worn items by position; intension, belt and gloves not read; at most 3 options",
       [](Json& j) {
         Json& eq = j["character"]["equipment"];
         eq["pants"] = Item(40);
         eq["weapon"] = Item(60);
         // Item() sets no intension, so it is added here to show that even a value that is present
         // is left at 0 in the record.
         eq["weapon"]["intension"] = 7;
         eq["weapon"]["options"] = Json::array({{{"id", 1}, {"value", 1}},
                                                {{"id", 2}, {"value", 2}},
                                                {{"id", 3}, {"value", 3}},
                                                {{"id", 4}, {"value", 4}}});
         // Both are well-formed items, so nothing but their position can be the reason that they
         // are not read.
         eq["belt"] = Item(10);
         eq["gloves"] = Item(20);
       },
       [](const CharacterBasicInfo& r) {
         // Positions are fixed indices in Equipments: pants go to 4 and the weapon to 6.
         ASSERT_NE(r.Equipments[4], nullptr);
         const MyItemInfo& pants = *r.Equipments[4];
         EXPECT_EQ(
             (std::vector<int>{pants.ID, pants.Grade, pants.Level, pants.Exp, pants.Count, pants.Intension}),
             (std::vector<int>{40, 2, 3, 40, 1, 0}));
         EXPECT_EQ(pants.keyId, "k40");
         EXPECT_FLOAT_EQ(pants.Point, 12.5f);
         ASSERT_TRUE(pants.Options[0].has_value());
         EXPECT_FLOAT_EQ(pants.Options[0]->Value, 1.5f);
         EXPECT_FALSE(pants.Options[1].has_value());
         ASSERT_NE(r.Equipments[6], nullptr);
         EXPECT_EQ(r.Equipments[6]->Intension, 0);
         // Of the four options the first three are kept in order, so index 2 holds ID 3 and the
         // fourth is dropped.
         EXPECT_EQ(r.Equipments[6]->Options[2]->ID, 3);
         EXPECT_EQ(r.Equipments[0], nullptr);
         EXPECT_EQ(r.Equipments[2], nullptr);
       }},
      {"passives: read when an array, at most 30",
       [](Json& j) {
         Json p = Json::array();
         // Writes the values 1 to 40, so each index holds index + 1. With a limit of 30 the last
         // one read is index 29 with the value 30, and the other ten must not be written past the
         // end of the array.
         for (int i = 0; i < 40; ++i) p.push_back(i + 1);
         j["character"]["passiveSkills"] = p;
       },
       [](const CharacterBasicInfo& r) {
         EXPECT_EQ(r.passiveSkills[0], 1);
         EXPECT_EQ(r.passiveSkills[29], 30);
       }},
      {"passives: not an array leaves them 0", [](Json& j) { j["character"]["passiveSkills"] = 5; },
       [](const CharacterBasicInfo& r) { EXPECT_EQ(r.passiveSkills, PassiveLevels{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row changes a copy of its own, so no change carries over to the next.
    Json j = Snapshot();
    c.change(j);
    const auto r = battle_snapshot::Read(j);
    // This assertion stands in the test body and ends the whole table on failure, since check
    // would dereference an empty optional.
    ASSERT_TRUE(r.has_value());
    c.check(*r);
  }
}

// A refusal has two parts: Read returns no value, and a warning names the reason. The class must
// lie in 1 to 3, tried here just outside both ends, and the level must exist in the table.
TEST_F(BattleSnapshotReader, RefusesWhatCannotBeFought) {
  struct Case {
    const char* name;
    std::function<void(Json&)> change;
    const char* warning;
  } cases[] = {
      {"no character", [](Json& j) { j.erase("character"); }, "no \"character\""},
      {"character not an object", [](Json& j) { j["character"] = 3; }, "no \"character\""},
      {"class 0", [](Json& j) { j["character"]["class"] = 0; }, "class 0"},
      {"class 4", [](Json& j) { j["character"]["class"] = 4; }, "class 4"},
      {"a level the table lacks", [](Json& j) { j["character"]["level"] = 999; }, "level 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two rows expect the same text, so a warning left over from the first would let the
    // second pass without logging anything.
    qv::Log::Clear();
    Json j = Snapshot();
    c.change(j);
    EXPECT_FALSE(battle_snapshot::Read(j).has_value());
    EXPECT_TRUE(qv::Log::Contains(c.warning, qv::LogLevel::Warning));
  }
}

// Tests the loader with messages: Create and one step send the request, delivered replies fill
// Global::BattleCharList, and the last one expected starts the fight.
class BattleLoader : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/UI_1VS1_Loading.prefab.json", R"({"name": "UI_1VS1_Loading"})"}};
    return s;
  }
  void SetUp() override {
    ScreenHarness::SetUp();
    // The message harness is built on the world, so the base SetUp has to run first.
    net = std::make_unique<testsupport::MessageHarness>(*world);
    // The list is global and would otherwise bring fighters from an earlier test into the counts
    // below.
    Global::BattleCharList.clear();
  }
  void TearDown() override {
    // Released before the base tears the screen down, in the reverse order of SetUp.
    net.reset();
    ScreenHarness::TearDown();
  }
  // Fighters differ in keyid alone, which is enough to tell which reply was stored.
  static Json Fighter(const std::string& key) {
    Json j = Snapshot();
    j["character"]["keyid"] = key;
    return j;
  }
  // Looks the loader up by name each time instead of keeping a pointer, since the tests need to
  // see when it is gone.
  static qv::Object* Loader() { return qv::Object::Find(NetObj_BattleCharInfo::kObjectName); }

  std::unique_ptr<testsupport::MessageHarness> net;
};

TEST_F(BattleLoader, OneSnapshotClosesTheBattleWindowAndOpensTheLoadingScreen) {
  qv::Object::Create("Wnd_Battle", canvas_);
  // The stale entry must have been cleared by the time the request is out; otherwise a single
  // reply would make two entries and the count would be wrong.
  Global::BattleCharList.push_back(nullptr);  // a previous fight's list
  NetObj_BattleCharInfo::Create(1);
  Step();
  ASSERT_EQ(net->Sent("battleinfo").size(), 1u);
  EXPECT_EQ(net->Sent("battleinfo")[0]["data"], (Json{{"count", 1}}));
  EXPECT_TRUE(Global::BattleCharList.empty());
  net->Deliver("battleinfo", Fighter("b-1"));
  ASSERT_EQ(Global::BattleCharList.size(), 1u);
  EXPECT_EQ(Global::BattleCharList[0]->KeyID, "b-1");
  EXPECT_EQ(canvas_->FindChild("Wnd_Battle"), nullptr);
  // The loading screen comes from the UI_1VS1_Loading prefab but is found on the canvas as
  // UI_DualUserInfo.
  EXPECT_NE(canvas_->FindChild("UI_DualUserInfo"), nullptr);
  EXPECT_EQ(Loader(), nullptr);
  net->Deliver("battleinfo", Fighter("b-2"));  // no loader: dropped
  EXPECT_EQ(Global::BattleCharList.size(), 1u);
}

// The brawl entry starts with the fourth reply and not before. It closes the battle window at once
// and sends the move to map 500300 after a delay.
TEST_F(BattleLoader, FourSnapshotsRunTheBrawlEntryOnceFromAGeneralMap) {
  Global::mapInfo.reset();
  PlayerInfo::MapID = 101000;
  qv::Object::Create("Wnd_Battle", canvas_);
  qv::Object::Create("FX_FadeEffect", canvas_)->SetActive(false);
  NetObj_BattleCharInfo::Create(4);
  Step();
  for (int i = 0; i < 3; ++i) net->Deliver("battleinfo", Fighter("b-" + std::to_string(i)));
  EXPECT_NE(canvas_->FindChild("Wnd_Battle"), nullptr);  // three only append
  net->Deliver("battleinfo", Fighter("b-3"));
  net->Deliver("battleinfo", Fighter("b-4"));  // an extra reply in the wait
  // The fifth reply arrives while the loader still waits to move, so it must neither grow the list
  // nor start the entry again.
  EXPECT_EQ(Global::BattleCharList.size(), 4u);
  EXPECT_EQ(canvas_->FindChild("Wnd_Battle"), nullptr);
  StepGame(1.2);
  const auto saves = net->Sent("save");
  // One save after 1.2 seconds shows that the entry ran once despite the extra reply.
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["data"], (Json{{"type", "MoveZone"}, {"nextzone", 500300}, {"channelId", 0}}));
  EXPECT_EQ(PlayerInfo::PortalId, 5003010);
  EXPECT_EQ(Loader(), nullptr);
}

// When the player already stands in the brawl map there is no zone to move to, so the loader sends
// regen instead of save and tells CharacterManager about the new list.
TEST_F(BattleLoader, ARematchInTheBrawlMapRegeneratesAndRespawns) {
  PlayerInfo::MapID = 500300;
  auto* manager =
      testsupport::CallProbe::On(qv::Object::Create("CharacterManager"), {"AZ_SetBattleCharList"});
  NetObj_BattleCharInfo::Create(4);
  Step();
  for (int i = 0; i < 4; ++i) net->Deliver("battleinfo", Fighter("b-" + std::to_string(i)));
  // No time has been stepped since the fourth reply, so the regen request must go out immediately.
  const auto regen = net->Sent("regen");
  ASSERT_EQ(regen.size(), 1u);
  EXPECT_EQ(regen[0]["data"]["gem"], false);
  EXPECT_NEAR(regen[0]["data"]["z"].get<double>(), 92.57, 1e-3);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_EQ(manager->Count("AZ_SetBattleCharList"), 1u);
  // The loader outlives the requests and removes itself after a delay, which has passed by 1.1
  // seconds.
  EXPECT_NE(Loader(), nullptr);
  StepGame(1.1);
  EXPECT_EQ(Loader(), nullptr);
}

TEST_F(BattleLoader, ARefusedSnapshotGivesUpAndANewStartReplacesAWaitingLoader) {
  NetObj_BattleCharInfo::Create(4);
  Step();
  net->Deliver("battleinfo", Fighter("b-0"));
  // The first loader has one of its four replies when the second is created. The new one must
  // replace it and drop that partial list, or b-0 would be counted as part of the new fight.
  NetObj_BattleCharInfo* second = NetObj_BattleCharInfo::Create(4);
  Step();
  EXPECT_EQ(Loader(), second->object());  // the first one went
  EXPECT_TRUE(Global::BattleCharList.empty());
  EXPECT_EQ(net->Sent("battleinfo").size(), 2u);

  Json bad = Fighter("b-1");
  // Class 9 is outside 1 to 3, so the reader refuses the snapshot. The loader then gives up at
  // once instead of waiting for three more replies that could not complete the list.
  bad["character"]["class"] = 9;
  net->Deliver("battleinfo", bad);
  EXPECT_EQ(Loader(), nullptr);
  EXPECT_TRUE(Global::BattleCharList.empty());
}

}  // namespace
