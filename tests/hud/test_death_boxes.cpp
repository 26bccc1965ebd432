/*
 * Exercises the two boxes a dead character can get, UI_PopupFail and Wnd_Popup_Regen, by opening
 * them on the fixture's canvas, pressing their buttons and reading back visible objects, notices
 * and the messages net recorded. Which box mode, price and destination apply depends on shared
 * globals, chiefly Global::mapInfo and PlayerInfo, so a test sets those before it opens a box.
 * Game time moves through Step and StepGame, so a delayed request such as "regen" is checked only
 * after enough stepping. Messages pile up in net, and tests that compare counts or order clear it
 * between phases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hud/death_boxes.h"
#include "hud_fixture.h"
#include "world/zone_handlers.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class DeathBoxesTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // A fatal failure inside the base set-up returns only from that function, so without this
    // check the lines below would go on with a fixture that is half built.
    if (HasFatalFailure()) return;
    chat = Probe("Chatting", {"AZ_CancelAutoCombat", "AZ_OnAutoCombat"});
    Probe("QuestAndParty/QuestInfo", {"AZ_CancelAutoQuest"});
    qv::screen::OpenObject({"ui", "Prefab/InGame/FX_FadeEffect", ""}, canvas_, "FX_FadeEffect");
    SetMap(102000, "General");
    // The map is recorded twice, here and in Global::mapInfo. SetMap changes only the latter, so a
    // test that moves to map 300000 still has PlayerInfo::MapID 102000.
    PlayerInfo::MapID = 102000;
    MakeCharacter();
    Step();
  }
  // Replaces the whole MapInfo, so fields other than the id and subtype fall back to their
  // defaults instead of keeping what an earlier case set.
  static void SetMap(int id, const std::string& subtype) {
    MapInfo m;
    m.id = id;
    m.subtype = subtype;
    Global::mapInfo = m;
  }
  qv::Object* BoxObject() const { return canvas_->FindChild(UI_PopupFail::kName); }
  testsupport::CallProbe* chat = nullptr;
};

TEST_F(DeathBoxesTest, DeathModeOffersRegenAndGemsAndPricesByMap) {
  struct Case {
    int map;
    const char* price;
  } cases[] = {{102000, "3"}, {300000, "5"}};
  for (const Case& c : cases) {
    SetMap(c.map, "General");
    UI_PopupFail* box = UI_PopupFail::OpenAfterDeath();
    ASSERT_NE(box, nullptr);
    Step();
    Step();
    qv::Object* o = box->object();
    EXPECT_TRUE(Shown(o, "Btn/Btn_Regen"));
    EXPECT_TRUE(Shown(o, "Btn/Btn_CashRegen"));
    EXPECT_FALSE(Shown(o, "Btn/Btn_Exit"));
    EXPECT_EQ(TextOf(o, "Btn/Btn_CashRegen/Array/Price"), c.price);
    // Opening the box sends one "immortal". The count holds for the second map only because the
    // loop clears net after the first.
    EXPECT_EQ(net->Sent("immortal").size(), 1u);
    qv::Object::Destroy(o);
    net->ClearSent();
    Step();
  }
}

TEST_F(DeathBoxesTest, FourGemsAreRefusedAtPriceFiveAndRegenGoesToTheStartPointOnce) {
  SetMap(300000, "General");
  // Map 300000 asks five gems, so four is the largest amount that must still be refused.
  PlayerInfo::Gem = 4;
  UI_PopupFail* box = UI_PopupFail::OpenAfterDeath();
  Step();
  Step();
  testsupport::Press(box->object(), "Btn/Btn_CashRegen");
  Step();
  EXPECT_EQ(Notices(), std::vector<std::string>{hud_util::Text(72038)});
  // The press leads to the box being destroyed, so a Ref is taken first: it turns null with the
  // object, where the raw box pointer would dangle.
  qv::Ref<qv::Object> ref(box->object());
  ASSERT_TRUE(testsupport::Press(box->object(), "Btn/Btn_Regen"));
  EXPECT_FALSE(testsupport::Press(box->object(), "Btn/Btn_Regen"));  // one press acts
  StepGame(0.6);
  EXPECT_EQ(ref.get(), nullptr);
  // One message in total covers both the ignored second press and the refused gem press, which
  // must not have asked for a revival either.
  ASSERT_EQ(net->Sent("regen").size(), 1u);
  EXPECT_EQ(net->Sent("regen")[0]["data"]["z"], -40);  // map 102000's start point (PlayerInfo::MapID)
}

TEST_F(DeathBoxesTest, AConquestDeathIsFailureModeAndItsExitOpensTheDungeonChoiceOrLeaves) {
  // The "Conquest" subtype alone selects failure mode, although the box is opened through the same
  // OpenAfterDeath call as in death mode.
  SetMap(301000, "Conquest");
  UI_PopupFail* box = UI_PopupFail::OpenAfterDeath();
  Step();
  Step();
  EXPECT_TRUE(Shown(box->object(), "Btn/Btn_Exit"));
  EXPECT_FALSE(Shown(box->object(), "Btn/Btn_Regen"));
  EXPECT_EQ(TextOf(box->object(), "Btn/Btn_Exit/Text"), hud_util::Text(72102));
  qv::Ref<qv::Object> ref(box->object());
  testsupport::Press(box->object(), "Btn/Btn_Exit");
  Step();
  EXPECT_EQ(ref.get(), nullptr);  // the dungeon choice, and closed at once
  EXPECT_NE(canvas_->FindChild("Wnd_EventMap"), nullptr);
  // With a shortcut chosen it leaves the zone instead.
  PlayerInfo::LastZoneId = 101000;
  // This box differs from the first in two ways: LastZoneId is set, and it is left through the
  // inventory shortcut. The shortcut is remembered in Global::QuestFaildEvent, and the "save" that
  // follows names LastZoneId as the next zone.
  box = UI_PopupFail::OpenAfterDeath();
  Step();
  Step();
  testsupport::Press(box->object(), "Btn/Btn_Inventory");
  EXPECT_EQ(Global::QuestFaildEvent, "OpenInventory");
  StepGame(1.6);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"]["nextzone"], 101000);
}

TEST_F(DeathBoxesTest, AQuestFailureReplacesTheBoxAndItsExitDropsTheFormReleasesAndRevives) {
  UI_PopupFail::OpenAfterDeath();
  Step();
  constexpr int kQuest = 90000002;
  // Both rows are copies of row 0, so their other columns stay valid. A sub-quest's group holds
  // the id of its main quest, which is how 90000002 leads to the 90000001 expected in
  // "questrelease".
  EditTable("Quest", "Quests", [=](Json& rows) {
    Json main = rows[0], sub = rows[0];
    main["id"] = 90000001;
    main["group"] = 1;
    sub["id"] = kQuest;
    sub["group"] = 90000001;
    rows.push_back(main);
    rows.push_back(sub);
  });
  UI_PopupFail* box = UI_PopupFail::Open("Quest", kQuest, true);
  Step();
  int boxes = 0;
  // A destroyed box can still be listed among the children, so only live ones are counted.
  for (qv::Object* c : canvas_->children()) boxes += c->name() == UI_PopupFail::kName && !c->destroyed();
  EXPECT_EQ(boxes, 1);
  Step();
  PlayerInfo::TransformId = 2;  // a mechanic form: "transform" 0
  Global::PhaseIndex = 2;
  net->ClearSent();
  testsupport::Press(box->object(), "Btn/Btn_Exit");
  Step();
  // Dropping the form goes out with the press itself, while the phase, the quest release and the
  // revival follow within 1.1 s. The full list below also fixes their order.
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"immortal", "transform"}));
  StepGame(1.1);
  EXPECT_EQ(SentTypes(),
            (std::vector<std::string>{"immortal", "transform", "enterphase", "questrelease", "regen"}));
  EXPECT_EQ(net->Sent("questrelease")[0]["data"]["id"], 90000001);  // its main quest
  EXPECT_EQ(Global::PhaseIndex, 0);
}

TEST_F(DeathBoxesTest, TheBrawlBoxRevivesForFreeAfterTenSecondsNearTheArenaCentre) {
  SetMap(500300, "General");
  Wnd_Popup_Regen* box = Wnd_Popup_Regen::Open();
  ASSERT_NE(box, nullptr);
  Step();
  EXPECT_FALSE(Shown(box->object(), "Btn_Group/Btn_Regen"));
  StepGame(0.5);
  EXPECT_NE(TextOf(box->object(), "Contents/Contents").find("10"), std::string::npos);
  // 0.5 + 9.6 passes the ten seconds of the countdown, and the next 0.6 s leaves time for the
  // request to go out.
  StepGame(9.6);
  StepGame(0.6);
  ASSERT_EQ(net->Sent("regen").size(), 1u);
  const Json data = net->Sent("regen")[0]["data"];
  EXPECT_EQ(data["gem"], false);
  // The revival point may differ from the centre by up to 25 on each axis, so an x from 71.44 to
  // 121.44 passes.
  EXPECT_LE(std::fabs(data["x"].get<double>() - 96.44), 25.0);
  EXPECT_LE(std::fabs(data["z"].get<double>() - 99.57), 25.0);
  EXPECT_EQ(chat->Count("AZ_OnAutoCombat"), 1u);
}

TEST_F(DeathBoxesTest, AGemRevivalInTheBrawlStopsTheCountdownAndAStoppedClockOpensNoBox) {
  SetMap(500300, "General");
  PlayerInfo::Gem = 10;
  Wnd_Popup_Regen* box = Wnd_Popup_Regen::Open();
  Step();
  testsupport::Press(box->object(), "Btn_Group/Btn_CashRegen");
  // Eleven seconds outlast the countdown, so one that was still running would have added a second
  // "regen" by now.
  StepGame(11);
  ASSERT_EQ(net->Sent("regen").size(), 1u);  // never both
  EXPECT_EQ(net->Sent("regen")[0]["data"]["gem"], true);
  hud_util::HudQueries::Hooks().brawlClockRunning = [] { return false; };
  // Open still returns a box when the clock is stopped, and the box is gone one frame later, hence
  // the Ref rather than a null check on Open.
  qv::Ref<qv::Object> ref(Wnd_Popup_Regen::Open()->object());
  Step();
  EXPECT_EQ(ref.get(), nullptr);
}

// The server refused the revival the box asked for: while the player is dead the box of that map
// comes back, once.
TEST_F(DeathBoxesTest, ARefusedRegenReopensTheBoxThatAskedWhileDead) {
  const auto& refused = zone_handlers::regenRefused();
  ASSERT_TRUE(refused) << "the screen's registration fills the hook";
  struct Case {
    const char* what;
    int map;
    bool alive;
    const char* box;  // nullptr: none
  } cases[] = {
      {"alive", 102000, true, nullptr},
      {"dead on an ordinary map", 102000, false, UI_PopupFail::kName},
      {"dead in the brawl", 500300, false, Wnd_Popup_Regen::kTemplate},
      {"dead in a duel", 500100, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMap(c.map, "General");
    // The refusal handler is called the same way in each case, so only this flag and the map
    // decide whether a box comes back and which one.
    me.alive = c.alive;
    refused();
    refused();  // a box already open is not opened again
    Step();
    Step();
    int boxes = 0;
    for (const char* name : {UI_PopupFail::kName, Wnd_Popup_Regen::kTemplate}) {
      for (qv::Object* child : canvas_->children()) {
        if (child->name() != name) continue;
        ++boxes;
        // With c.box null, a box that is found fails here as well, since EXPECT_STREQ treats a
        // null pointer as different from any string.
        EXPECT_STREQ(name, c.box);
      }
    }
    EXPECT_EQ(boxes, c.box ? 1 : 0);
    // Removing the box keeps it from counting as already open in the next case.
    if (qv::Object* fail = BoxObject()) {
      EXPECT_TRUE(Shown(fail, "Btn/Btn_Regen")) << "death mode";
      qv::Object::Destroy(fail);
    }
    if (qv::Object* brawl = canvas_->FindChild(Wnd_Popup_Regen::kTemplate)) qv::Object::Destroy(brawl);
    Step();
  }
}

}  // namespace
