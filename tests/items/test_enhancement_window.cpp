// The enhancement window: what an attempt costs and risks, the item, solution and protection it is
// given through inventory taps, the attempt and its reply, the result at the effect's end, and one
// paid attempt at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/resources.h"
#include "engine/text/format.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "items/improvement/improvement_windows.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"
#include "support/temp_dir.h"
#include "world/quest/quest_system.h"

namespace {

using namespace items_testing;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::StateOf;
using testsupport::TextOf;

constexpr int kSword = 101000010;      // a weapon of class 1
constexpr int kHelm = 201080010;       // armour of any class
constexpr int kDowngrade = 402000020;  // "DowngradeProtect"
constexpr int kCrash = 402000030;      // "CrashProtect"
constexpr int kSolution = 402000010;   // "Solution"

// The attempts of the test table by step: weapon rate, risk and sub-points (armour the same less
// one rate point), trinium, gold and lucky gold.
struct Step {
  // One row of the enhancement table. The type has the same name as the frame step, but a call to
  // Step() inside the fixture and its tests still means the inherited method.
  int id, rate, risk, subPoint, trinium, gold, luckyGold;
};
// The risks are picked around the changes of rule: 0 is no risk, -1 and -2 name the steps lost,
// -50 is the last value that takes a downgrade protection, and -51 and -100 ask for a crash
// protection.
constexpr Step kSteps[] = {
    {0, 40, 0, 5, 10, 1000, 3},    {1, 41, -1, 5, 10, 1000, 5},   {2, 30, -2, 10, 10, 1000, 5},
    {3, 30, -50, 10, 10, 1000, 5}, {4, 30, -51, 10, 10, 1000, 5}, {5, 30, -100, 10, 10, 1000, 5},
};

// Turns kSteps into the JSON rows the game's table loader reads. The armour rate is one lower, so
// mixing up the two columns would show in the chance.
Json Tables() {
  Json steps = Json::array();
  for (const Step& s : kSteps)
    steps.push_back({{"id", s.id},
                     {"weaponRate", s.rate},
                     {"weaponRisk", s.risk},
                     {"weaponSubPoint", s.subPoint},
                     {"armorRate", s.rate - 1},
                     {"armorRisk", s.risk},
                     {"armorSubPoint", s.subPoint},
                     {"trinium", s.trinium},
                     {"gold", s.gold},
                     {"luckyGold", s.luckyGold}});
  return steps;
}

// Replaces two game tables with small ones of its own, so that the prices, chances and risks in
// the cases can be worked out by hand from kSteps.
class EnhancementWindow : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // A failed ASSERT in the base set-up leaves that method only, so it has to be asked for here
    // before going on.
    if (HasFatalFailure()) return;
    // Grade 1 prices at 150 %, grade 2 at 50 %; grade 3 has no row.
    Json grades = Json::array();
    for (const auto& [id, ratio] : {std::pair{1, 150.0}, {2, 50.0}, {11, 150.0}, {12, 50.0}}) {
      Json row = {{"id", id}, {"name", "G"}};
      // The remaining columns are filled with 0. These tests use none but intensionRatio, which is
      // set after the loop.
      for (const char* field :
           {"levelupExp", "feedExp", "increaseExp", "feedGold", "feedTrinium", "promoteGold",
            "promoteCrystal", "promoteCoupon", "fusionGold", "fusionTrinium", "fusionGem", "optionCount",
            "optionCoupon", "fixCouponCount", "optionGold"})
        row[field] = 0;
      row["intensionRatio"] = ratio;
      grades.push_back(row);
    }
    Write("Tables/ItemIntension.json", {{"ItemIntensionInfoes", Tables()}});
    Write("Tables/ItemGrade.json", {{"ItemGradeInfoes", grades}});
    // The temporary folder is named ahead of the game's own resources, so its two tables are found
    // first and the rest still comes from the shipped data.
    qv::Resources::SetRoots({tables_.path().string(), qv::build_paths::DataDir() + "/Resources"});
    // Tables already loaded would hide the new files, so they are dropped after the roots have
    // changed.
    TableInfo::Reset();
    // The gauge is global player state and adds to the chance. A value left by another test would
    // shift the percentages.
    PlayerInfo::IntensionSolution = 0;
  }
  void Write(const std::string& path, const Json& j) {
    std::filesystem::create_directories((tables_ / path).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before any table is read.
    std::ofstream(tables_ / path) << j.dump();
  }
  Wnd_Intension* Open(const MyItemInfoPtr& item) {
    auto* w =
        qv::screen::Open<Wnd_Intension>(qv::screen::Source::Wnd("Wnd_Intension"), canvas_, "Wnd_Intension");
    if (w) w->AZ_SetItemInfo(item);
    Step();
    return w;
  }
  // An owned piece at the given enhancement step, with grade 1 unless told otherwise, which prices
  // at 150 %. The level of 7 matters for the destroyed item, whose result must show none.
  static MyItemInfoPtr Piece(const std::string& key, int id, int intension, int grade = 1) {
    MyItemInfoPtr i = Item(key, id);
    i->Intension = intension;
    i->Grade = grade;
    i->Level = 7;
    return i;
  }
  // A successful answer with the purse values filled in. The fields passed in are merged over
  // them, so a test names just what the attempt did to the item.
  void Reply(const Json& extra) {
    Json answer = {
        {"result", true}, {"charGold", 1}, {"charBindGold", 0}, {"charTrinium", 1}, {"charBindTrinium", 0}};
    answer.update(extra);
    net->Deliver("itemintension", answer);
  }
  // Removes whatever an attempt may have left on the canvas, including the result window and the
  // blocker, then clears the sent messages so the next case counts from zero. The windows are
  // found by name and the argument is not used, so null may be passed.
  void Close(Wnd_Intension* w) {
    for (const char* name : {"Wnd_Intension", "Wnd_ResultItem_Upgrade", "UIBlocker"})
      if (qv::Object* o = canvas_->FindChild(name)) qv::Object::Destroy(o);
    (void)w;
    Step();
    net->ClearSent();
  }
  std::vector<Json> Attempts() const {
    std::vector<Json> out;
    for (const Json& m : net->Sent("itemintension")) out.push_back(m["data"]);
    return out;
  }
  testsupport::TempDir tables_;
};

TEST_F(EnhancementWindow, TheRiskOfTheStepShowsItsTextLabelAndEffect) {
  struct Case {
    int intension;
    std::string risk;
    int label;
    const char* effect;
  };
  const std::vector<Case> cases = {
      {0, "", 80540, "Simple_Intension"},
      {1, qv::Format(Texts::Get(80541), {1}), 80540, "Intension"},
      {2, qv::Format(Texts::Get(80541), {2}), 80540, "Intension"},
      {3, Texts::Get(80542), 80540, "Intension"},
      {4, Texts::Get(80542), 80539, "Intension"},
      {5, Texts::Get(80542), 80539, "Intension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intension);
    Wnd_Intension* w = Open(Piece("x", kSword, c.intension));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w->object(), "Intention/Description"), c.risk);
    EXPECT_EQ(TextOf(w->object(), "Intention/Protect/Item_Name"), Texts::Get(c.label));
    // Step 0 shows an empty string and not "+0".
    EXPECT_EQ(TextOf(w->object(), "Intention/Item/ItemUpgrade"),
              c.intension ? "+" + std::to_string(c.intension) : "");
    // No attempt was pressed here. The reply alone starts the effect, and the step decides which
    // one plays.
    Reply({{"itemKeyId", "x"},
           {"prevIntension", c.intension},
           {"curIntension", c.intension + 1},
           {"upgrade", true}});
    Step(2);
    EXPECT_EQ(StateOf(w->object()), c.effect);
    Close(w);
  }
}

// The chance is the step's rate plus the gauge's share of its sub-points. At 50 that is 40 + 2.5 =
// 42.5, shown as 42, and for step 1 it is 41 + 2.5 = 43.5, shown as 44. The picture stops at full
// or empty while the chance goes on: 150 gives 47.5, shown as 48, and -20 gives 39.
TEST_F(EnhancementWindow, TheSolutionGaugeRaisesTheChanceAndMovesTheMarker) {
  struct Case {
    int solution;
    int intension;
    std::string chance;
    float fill, y, scale;
  };
  // Step 0: rate 40, 5 sub-points; step 1: rate 41. Halves go to the even neighbour.
  const std::vector<Case> cases = {
      {0, 0, "40%", 0, -184, 0},   {50, 0, "42%", 0.5f, 0, 1}, {100, 0, "45%", 1, 184, 0},
      {50, 1, "44%", 0.5f, 0, 1},  {150, 0, "48%", 1, 184, 0},  // past full: the gauge held at full
      {-20, 0, "39%", 0, -184, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solution);
    PlayerInfo::IntensionSolution = c.solution;
    Wnd_Intension* w = Open(Piece("x", kSword, c.intension));
    qv::Object* root = w->object();
    EXPECT_EQ(TextOf(root, "Intention/Success_Chance/Value"), c.chance);
    EXPECT_FLOAT_EQ(
        root->FindChild("Intention/Solution_Gauge/Gauge")->GetComponent<qv::Image>()->fillAmount(), c.fill);
    qv::Object* marker = root->FindChild("Intention/Solution_Gauge/Gauge_Cover");
    const qv::Vec2 at = marker->GetComponent<qv::RectTransform>()->anchoredPosition();
    // The marker runs from -184 at empty to 184 at full, so half way is 0.
    EXPECT_NEAR(at.y, c.y, 1e-3);
    // The marker is full size in the middle and shrinks to nothing at both ends.
    EXPECT_NEAR(marker->localScale().x, c.scale, 1e-3);
    // Values outside 0 to 100 must still give a real number for the size. NaN would pass on into
    // the layout.
    EXPECT_FALSE(std::isnan(marker->localScale().y));
    Close(w);
  }
}

TEST_F(EnhancementWindow, PricesAreTheGradesShareRoundedHalfToEven) {
  struct Case {
    const char* name;
    int grade, intension;
    std::string trinium, gold, lucky;
  };
  // Trinium, gold and lucky gold each take the grade's percentage: 10, 1,000 and 3 at 150 % are
  // 15, 1,500 and 4.5. A missing row for the grade or for the step makes all three 0.
  const std::vector<Case> cases = {
      {"150 %", 1, 0, "15", "1,500", "4"},  // 4.5 goes to 4
      {"50 %: 1.5 to 2", 2, 0, "5", "500", "2"}, {"50 %: 2.5 to 2", 2, 1, "5", "500", "2"},
      {"no grade row", 3, 0, "0", "0", "0"},     {"no enhancement row", 1, 9, "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wnd_Intension* w = Open(Piece("x", kSword, c.intension, c.grade));
    qv::Object* root = w->object();
    EXPECT_EQ(TextOf(root, "Intention/Icon_Trinium/Trinium_Count"), c.trinium);
    EXPECT_EQ(TextOf(root, "Intention/Btn_Intension/Array/Price"), c.gold);
    EXPECT_EQ(TextOf(root, "Intention/Btn_Lucky/Array/Price"), c.lucky);
    if (c.trinium == "0") {
      // Without a price there is no attempt to describe, so the chance is a bare 0 without the
      // percent sign and the risk text is empty.
      EXPECT_EQ(TextOf(root, "Intention/Success_Chance/Value"), "0");
      EXPECT_EQ(TextOf(root, "Intention/Description"), "");
    }
    Close(w);
  }
}

// One window is kept through all the cases, so each row expects what the earlier taps left behind.
// The order of the rows matters and none can be run alone.
TEST_F(EnhancementWindow, InventoryTapsChooseTheItemTheSolutionAndTheProtectionOfTheRisk) {
  MyItemInfoPtr sword = Piece("s", kSword, 3);  // risk -50
  MyItemInfoPtr helm = Piece("h", kHelm, 4);    // risk -51
  MyItemInfoPtr downgrade = Item("d", kDowngrade);
  MyItemInfoPtr crash = Item("c", kCrash);
  MyItemInfoPtr solution = Item("o", kSolution);
  PlayerInfo::Inventory = {sword, helm, downgrade, crash, solution};
  Wnd_Intension* w = Open(sword);
  qv::Object* root = w->object();
  // A real inventory slot. Filling it and clicking it sends the tap along the same way as in the
  // game, and the open window picks it up.
  auto* slot = qv::Assets::Instantiate(Global::LoadPrefab("ui", "Prefab/Btn_InvenItem"), canvas_)
                   ->GetComponent<UI_ItemInven>();
  ASSERT_NE(slot, nullptr);
  auto tap = [&](const MyItemInfoPtr& item) {
    slot->AZ_SetInvenItemInfo(item, 1, 0);
    slot->AZ_OnClick_Item();
    Step();
  };
  struct Case {
    const char* name;
    MyItemInfoPtr tapped;
    MyItemInfoPtr shown, protect, solution;
    bool attempt, ample;
  };
  const std::vector<Case> cases = {
      {"a crash protection at -50 is not taken", crash, sword, nullptr, nullptr, true, false},
      {"a downgrade protection at -50 is", downgrade, sword, downgrade, nullptr, true, true},
      {"the shown item tapped again clears the window", sword, nullptr, downgrade, nullptr, false, true},
      {"another item shows", helm, helm, downgrade, nullptr, true, true},
      {"a crash protection at -51 is taken", crash, helm, crash, nullptr, true, true},
      {"a solution", solution, helm, crash, solution, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap(c.tapped);
    // Pointers are compared, so the window must hold the very item that was tapped and not an
    // equal copy.
    EXPECT_EQ(w->m_MyItemInfo, c.shown);
    EXPECT_EQ(w->m_ProtectItemInfo, c.protect);
    EXPECT_EQ(w->m_SolutionItemInfo, c.solution);
    EXPECT_EQ(Pressable(root, "Intention/Btn_Intension"), c.attempt);
    EXPECT_EQ(Pressable(root, "Intention/Btn_Lucky"), c.attempt);
    EXPECT_EQ(Shown(root, "Intention/Protect/Item_Icon"), c.protect != nullptr);
    EXPECT_EQ(root->GetComponent<qv::Animator>()->GetBool("Ample"), c.ample);
    if (!c.shown) {
      EXPECT_EQ(TextOf(root, "Intention/Btn_Intension/Array/Price"), "0");
      EXPECT_EQ(TextOf(root, "Intention/Btn_Lucky/Array/Price"), "0");
      EXPECT_EQ(TextOf(root, "Intention/Item/ItemName"), "");
    }
  }
  // The chosen solution is spent by this button through an ordinary use request with its own key.
  // It is no part of the attempt.
  EXPECT_TRUE(Press(root, "Intention/Btn_Solution_Count"));
  ASSERT_EQ(net->Sent("itemuse").size(), 1u);
  EXPECT_EQ(net->Sent("itemuse")[0]["data"]["keyId"], "o");
}

TEST_F(EnhancementWindow, AnAttemptSendsItsProtectionAndTheEffectsEndShowsTheResult) {
  struct Case {
    const char* name;
    bool protect, lucky;
    Json sent;
  };
  const std::vector<Case> cases = {
      {"normal", false, false, {{"keyId", "x"}, {"lucky", false}}},
      {"lucky with a protection", true, true, {{"keyId", "x"}, {"protectKeyId", "d"}, {"lucky", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MyItemInfoPtr sword = Piece("x", kSword, 1);
    PlayerInfo::Inventory = {sword};
    Wnd_Intension* w = Open(sword);
    if (c.protect) w->AZ_SetProtectItem(Item("d", kDowngrade));
    ASSERT_TRUE(Press(w->object(), c.lucky ? "Intention/Btn_Lucky" : "Intention/Btn_Intension"));
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(Attempts()[0], c.sent);
    Reply({{"itemKeyId", "x"}, {"prevIntension", 1}, {"curIntension", 2}, {"upgrade", true}});
    // The protection leaves the window with the reply, so it cannot be sent a second time with the
    // next attempt.
    EXPECT_EQ(w->m_ProtectItemInfo, nullptr);
    EXPECT_EQ(canvas_->FindChild("Wnd_ResultItem_Upgrade"), nullptr) << "not before the effect ends";
    // Three game seconds take the effect past its end, which is what opens the result window.
    StepGame(3);
    qv::Object* result = canvas_->FindChild("Wnd_ResultItem_Upgrade");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(TextOf(result, "Item_Detail/Intension/Success/Before_Level"), "+ 1");
    EXPECT_EQ(TextOf(result, "Item_Detail/Intension/Success/After_Level"), "+ 2");
    Close(w);
  }
}

// The removal reaches the window while the effect is still playing. The result therefore has to be
// built from what was kept at the reply, since neither the inventory nor the window has the item
// any more.
TEST_F(EnhancementWindow, ADestroyedItemClearsTheWindowAndTheResultStillShowsIt) {
  MyItemInfoPtr sword = Piece("x", kSword, 5);
  PlayerInfo::Inventory = {sword};
  Wnd_Intension* w = Open(sword);
  ASSERT_TRUE(Press(w->object(), "Intention/Btn_Intension"));
  // A current step of -1 stands for a destroyed item.
  Reply({{"itemKeyId", "x"}, {"prevIntension", 5}, {"curIntension", -1}, {"upgrade", false}});
  // The item manager's news of the removal comes before the effect ends.
  PlayerInfo::Inventory.clear();
  w->object()->SendMessage("AZ_OnRemoveItem", std::string("x"));
  EXPECT_EQ(w->m_MyItemInfo, nullptr);
  EXPECT_EQ(TextOf(w->object(), "Intention/Item/ItemName"), "");
  StepGame(3);
  qv::Object* result = canvas_->FindChild("Wnd_ResultItem_Upgrade");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(TextOf(result, "Item_Detail/Intension/Fail/Fail_Text"), Texts::Get(80513));
  // The piece had level 7, but a destroyed one is shown without a level.
  EXPECT_EQ(TextOf(result, "InvenItem/ItemLevel"), "");
}

// An attempt costs gold, so the window locks at the press and unlocks on a refusal, at the end of
// the effect, or when the wait for a reply runs out.
TEST_F(EnhancementWindow, OneAttemptAtATime) {
  struct Case {
    const char* name;
    std::function<void()> end;  // what ends the attempt
    bool again;
  };
  const std::vector<Case> cases = {
      {"still waiting", [this] { StepGame(5); }, false},
      {"refused",
       [this] {
         net->Deliver("itemintension", {{"result", false}, {"message", "NotEnoughGold"}});
       },
       true},
      {"the effect ended",
       [this] {
         Reply({{"itemKeyId", "x"}, {"prevIntension", 1}, {"curIntension", 2}, {"upgrade", true}});
         StepGame(3);
       },
       true},
      {"no reply in 10 s", [this] { StepGame(Wnd_Intension::kReplyWait + 0.5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MyItemInfoPtr sword = Piece("x", kSword, 1);
    PlayerInfo::Inventory = {sword};
    Wnd_Intension* w = Open(sword);
    ASSERT_TRUE(Press(w->object(), "Intention/Btn_Intension"));
    EXPECT_FALSE(Press(w->object(), "Intention/Btn_Intension")) << "a double tap pays once";
    EXPECT_FALSE(Press(w->object(), "Intention/Btn_Lucky"));
    // Calls the handler directly, past the disabled button. The attempt must be refused there as
    // well.
    w->AZ_OnClickIntension();
    EXPECT_EQ(Attempts().size(), 1u);
    c.end();
    Step();
    EXPECT_EQ(Pressable(w->object(), "Intention/Btn_Intension"), c.again);
    Close(w);
  }
}

// With the link down no answer can come, so locking would just make the player sit out the wait.
// The attempt still appears among the sent messages, but the window does not count as paying.
TEST_F(EnhancementWindow, WithTheLinkDownAnAttemptLocksNothing) {
  MyItemInfoPtr sword = Piece("x", kSword, 1);
  PlayerInfo::Inventory = {sword};
  Wnd_Intension* w = Open(sword);
  net->SetLinkDown(true);
  ASSERT_TRUE(Press(w->object(), "Intention/Btn_Intension"));
  EXPECT_EQ(Attempts().size(), 1u);
  EXPECT_FALSE(w->Paying());
  EXPECT_TRUE(Pressable(w->object(), "Intention/Btn_Intension"));
  EXPECT_TRUE(Pressable(w->object(), "Intention/Btn_Lucky"));
  Close(w);
}

TEST_F(EnhancementWindow, CloseIsRefusedDuringItsTutorialQuest) {
  // The window reads the main quest from the first entry of m_QuestID. The loop sets it to the
  // tutorial's quest and then to another one, under which closing works.
  auto* quest = quests->object()->AddComponent<Quest_System>();
  for (int main : {Wnd_Intension::kTutorialQuest, 10020230}) {
    SCOPED_TRACE(main);
    quest->m_QuestID[0] = main;
    Wnd_Intension* w = Open(Piece("x", kSword, 0));
    // After a successful close the window is gone, so it is followed through a reference that
    // turns empty.
    qv::Ref<qv::Object> root(w->object());
    // The button itself can be pressed under both quests. The refusal is made in the close
    // handler, which is why the back key is held off too.
    EXPECT_TRUE(Press(root.get(), "Btn_Close"));
    if (qv::Object* still = root.get()) still->SendMessage("AZ_OnClickClose");  // the back key
    Step();
    EXPECT_EQ(root.get() != nullptr, main == Wnd_Intension::kTutorialQuest);
    // By now w may point to a destroyed window, so null is passed. Close finds what is left by
    // name.
    Close(nullptr);
  }
}

}  // namespace
