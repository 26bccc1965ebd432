// The quest journal: chapters, quest rows, the detail, give up, the tabs, the guidance on the Sub
// tab; and the Sub tab's map headers and quest rows with take and give up.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "quest_fixture.h"
#include "screen/wnd_popup_type01.h"
#include "world/quest/ui_btn_quest_list.h"
#include "world/quest/ui_btn_sub_quest.h"
#include "world/quest/wnd_quest.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::CallProbe;
using testsupport::Press;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;

// Relative to the journal's own object. It ends in a slash so that a child's name can be appended
// directly.
constexpr const char* kDetail = "Quest/Main/Quest_Detail/Content/";

// A press on a row, which is its own button.
bool Click(qv::Object* row) {
  // A null row or one without a button gives false, so ASSERT_TRUE(Click(...)) reports a failed
  // lookup instead of dereferencing null.
  auto* button = row ? row->GetComponent<qv::Button>() : nullptr;
  return button && button->Click();
}

// Counts entries at Warning level or above, over everything logged since the last Log::Clear. A
// test that expects an exact number has to clear the log first.
std::size_t Warnings(std::string_view containing) {
  std::size_t n = 0;
  for (const auto& e : qv::Log::Entries())
    if (e.level >= qv::LogLevel::Warning && e.text.find(containing) != std::string::npos) ++n;
  return n;
}

// Korean first, English second. The texts the tests compare are the English ones.
Json Names(const char* ko, const char* en) {
  return Json::array({ko, en});
}

class JournalFixture : public questtest::QuestFixture {
 protected:
  // The blocker prefab holds nothing but a probe that answers AZ_SetBlockerInfoDetail, which lets
  // the guidance test read back the arguments of the call.
  Screen Build() const override {
    Screen s;
    s.uiFiles = {{"Prefab/UIBlocker_Detail.prefab.json",
                  R"({"name": "UIBlocker_Detail", "components": [{"type": "CallProbe",
                      "answers": ["AZ_SetBlockerInfoDetail"]}]})"}};
    return s;
  }

  void SetUp() override {
    QuestFixture::SetUp();
    // Level 25 lies below the 30 that quest 3002 asks for, which the detail test relies on. A test
    // that calls Restart sets the level again.
    PlayerInfo::Level = 25;
  }

  // The list is set before the journal opens because the journal chooses its open chapter and
  // detail from it. The step lets the first drawing finish, including the scroll position.
  Wnd_Quest* OpenJournal(std::vector<MyQuestInfo> list) {
    Init(std::move(list));
    Wnd_Quest* w = Wnd_Quest::Open(canvas_);
    Step();
    return w;
  }
  qv::Object* List(Wnd_Quest* w) const { return w->object()->FindChild(Wnd_Quest::kMainList); }
  qv::Object* SubList(Wnd_Quest* w) const { return w->object()->FindChild(Wnd_Quest::kSubList); }

  // The rows of a list in order: "name id" of each ("name" for a follow-up row).
  static std::vector<std::string> Rows(qv::Object* list) {
    std::vector<std::string> out;
    for (qv::Object* c : list->children()) {
      // Tests read the rows right after a click, without a step, when destroyed rows can still be
      // among the children.
      if (c->destroyed()) continue;
      int id = 0;
      if (auto* r = c->GetComponent<UI_BtnQuestList>()) id = r->m_QuestID;
      if (auto* r = c->GetComponent<UI_BtnSubQuestMapList>()) id = r->m_QuestID;
      if (auto* r = c->GetComponent<UI_BtnSubQuestList>()) id = r->m_QuestID;
      out.push_back(c->name() + (id ? " " + std::to_string(id) : ""));
    }
    return out;
  }
  // The name is needed besides the id: an open chapter 1001 has a head "QuestListBtn" and a quest
  // row "SubQuestListBtn", both with id 1001 and the same component type. Gives null when no live
  // row fits.
  template <class Row>
  static qv::Object* RowOf(qv::Object* list, std::string_view name, int id) {
    for (qv::Object* c : list->children())
      if (auto* r = c->GetComponent<Row>(); r && !c->destroyed() && c->name() == name && r->m_QuestID == id)
        return c;
    return nullptr;
  }
  // Grows as the list scrolls down. The Main tab's tests see 100 for each chapter head above the
  // top one, the Sub tab's test 80 for one map header.
  static float ContentY(qv::Object* content) { return qv::RectTransform::Of(content)->anchoredPosition().y; }
};

// ---- Main tab --------------------------------------------------------------------------------------

class QuestJournal : public JournalFixture {
 protected:
  // Chapters in table order: 1001 (members 1002..1005), 1100 (1101), 3001 (3002, 3003), 4001 (4002),
  // 90001000.
  std::vector<Json> Quests() const override {
    // 3002 and 3003 are opposite ends for the detail. 3002 has two goods at 0 and no items; 3003
    // has all four goods and four items, of which 999999 is not in the item table. Members name
    // their chapter's head in "group", as 3002 does with 3001.
    return {
        QuestRecord(
            3001, {{"group", 1}, {"groupname", Names("3장", "Part Three")}, {"name", Names("셋", "Three")}}),
        QuestRecord(3002, {{"group", 3001},
                           {"name", Names("높은 곳", "High Ground")},
                           {"reqlevel", 30},
                           {"rewardexp", 100},
                           {"rewardgold", 0},
                           {"rewardtrinium", 0},
                           {"rewardgem", 7},
                           {"rewarditemid", {0, 0, 0, 0}},
                           {"progressfaildcondition", "DieInBattle"},
                           {"progressfaildid", 1}}),
        QuestRecord(3003, {{"group", 3001},
                           {"name", Names("보따리", "Bundle")},
                           {"rewardexp", 1},
                           {"rewardgold", 2},
                           {"rewardtrinium", 3},
                           {"rewardgem", 4},
                           {"rewarditemid", {300110010, 101000120, 999999, 300110011}},
                           {"rewarditemcount", {5, 1, 1, 2}},
                           {"progressfaildcondition", "ArrivalNPC"},
                           {"progressfaildid", 100001}}),
        QuestRecord(4001, {{"group", 2}, {"groupname", Names("4장", "Part Four")}}),
        QuestRecord(4002, {{"group", 4001}, {"name", Names("넷", "Four")}}),
        // A main quest out of its chapter's place: in no list.
        QuestRecord(6001, {{"group", 90001000},
                           {"progresscondition", "OpenSubQuest"},
                           {"progressmap", 0},
                           {"progresscount", 1}}),
    };
  }
};

TEST_F(QuestJournal, TheFirstUnfinishedChapterOpensAfterTheCompleteOnes) {
  struct Case {
    const char* name;
    std::vector<MyQuestInfo> list;
    float scrolled;  // the list content's position once drawn
    int open;        // the open chapter's head, 0 none
    int detail;      // the quest in the detail, 0 cleared
  };
  // A chapter counts as complete once its last quest is rewarded, even when the earlier ones are
  // not in the list: 1005 alone completes chapter 1001, and 3003 alone completes 3001. In the
  // third case two complete heads lie above 3001, so the content stands at 2 x 100 = 200; with all
  // five complete it stands at 500.
  const Case cases[] = {
      {"none complete: the first chapter, its head in the detail", {}, 0, 1001, 1001},
      // The shipped order: the prologue, rewarded for every character, sorts last.
      {"a later chapter complete: the first unfinished one, at the top", {{90001000, 3, 0}}, 0, 1001, 1001},
      {"the first complete: the second, at its first unfinished quest",
       {{1005, 3, 0}, {1101, 3, 0}, {3001, 3, 0}, {3002, 1, 0}},
       200,
       3001,
       3002},
      {"all complete: none open, scrolled past every chapter",
       {{1005, 3, 0}, {1101, 3, 0}, {3003, 3, 0}, {4002, 3, 0}, {90001000, 3, 0}},
       500,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own start, since the list and the journal of the case before would
    // otherwise still be there. The level is set after Restart for the same reason as in SetUp.
    Restart();
    PlayerInfo::Level = 25;
    Wnd_Quest* w = OpenJournal(c.list);
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(ContentY(List(w)), c.scrolled);
    EXPECT_FALSE(Shown(w->object(), "Quest/Sub"));
    std::vector<std::string> rows = {"QuestListBtn 1001", "QuestListBtn 1100", "QuestListBtn 3001",
                                     "QuestListBtn 4001", "QuestListBtn 90001000"};
    // The quest rows go directly below their head, and the head's own quest comes first among
    // them. That is why 1001 appears twice, at positions 0 and 1, and 3001 at positions 2 and 3.
    if (c.open == 1001)
      rows.insert(rows.begin() + 1, {"SubQuestListBtn 1001", "SubQuestListBtn 1002", "SubQuestListBtn 1003",
                                     "SubQuestListBtn 1004", "SubQuestListBtn 1005"});
    if (c.open == 3001)
      rows.insert(rows.begin() + 3, {"SubQuestListBtn 3001", "SubQuestListBtn 3002", "SubQuestListBtn 3003"});
    EXPECT_EQ(Rows(List(w)), rows);
    EXPECT_EQ(w->m_SelectQuestID, c.detail);
    EXPECT_EQ(Shown(w->object(), std::string(kDetail) + "Quest_Title"), c.detail != 0);
    // A cleared detail hides its title and shows the cover. The cover also lies over a rewarded
    // quest, so it can stand for "cleared" here because no case ends with a rewarded quest in the
    // detail.
    EXPECT_EQ(Shown(w->object(), "Quest/Main/Quest_Detail/Blocker"), c.detail == 0);
  }
}

TEST_F(QuestJournal, RowsShowTheirStateGreyWhenNotTakenAndTheLastLinkEnds) {
  Wnd_Quest* w = OpenJournal({{1001, 3, 0}, {1002, 1, 0}});
  qv::Object* list = List(w);
  // The chapter is open from the start, since 1002 is unfinished, so its head shows the minus and
  // not the plus.
  qv::Object* chapter = RowOf<UI_BtnQuestList>(list, "QuestListBtn", 1001);
  EXPECT_EQ(TextOf(chapter, "Progress/Quest"), "Tales of Dawnmere");
  EXPECT_TRUE(Shown(chapter, "Progress/Minus"));
  EXPECT_FALSE(Shown(chapter, "Progress/Plus"));
  qv::Object* rewarded = RowOf<UI_BtnQuestList>(list, "SubQuestListBtn", 1001);
  // The two parts replace each other: a rewarded row shows Completion and hides the whole Progress
  // part, including its text and link marks.
  EXPECT_TRUE(Shown(rewarded, "Completion"));
  EXPECT_FALSE(Shown(rewarded, "Progress"));
  qv::Object* taken = RowOf<UI_BtnQuestList>(list, "SubQuestListBtn", 1002);
  EXPECT_TRUE(Shown(taken, "Progress/SelectSkin")) << "the first unfinished quest is chosen";
  EXPECT_EQ(w->m_SelectQuestID, 1002);
  const auto colour = [](qv::Object* row) {
    return row->FindChild("Progress/Quest")->GetComponent<qv::Text>()->color();
  };
  EXPECT_EQ(colour(taken), qv::Color::White());
  qv::Object* last = RowOf<UI_BtnQuestList>(list, "SubQuestListBtn", 1005);
  // 1005 is not in the player's list, hence the grey, while 1002 at state 1 is white.
  EXPECT_EQ(colour(last), (qv::Color::FromBytes(102, 118, 141, 255)));
  EXPECT_FALSE(Shown(last, "Progress/Icon_Link_And"));
  EXPECT_TRUE(Shown(last, "Progress/Icon_Link_End"));
  EXPECT_TRUE(Shown(taken, "Progress/Icon_Link_And"));

  // A quest row moves the choice.
  ASSERT_TRUE(Click(last));
  // The row pointers from before the click are used again here, so a choice has to restyle the
  // existing rows and not build new ones.
  EXPECT_FALSE(Shown(taken, "Progress/SelectSkin"));
  EXPECT_TRUE(Shown(last, "Progress/SelectSkin"));
  EXPECT_EQ(w->m_SelectQuestID, 1005);
}

TEST_F(QuestJournal, AChapterClosesOnItsOwnClickAndWhenAnotherOpens) {
  Wnd_Quest* w = OpenJournal({});
  qv::Object* list = List(w);
  qv::Object* first = RowOf<UI_BtnQuestList>(list, "QuestListBtn", 1001);
  qv::Object* third = RowOf<UI_BtnQuestList>(list, "QuestListBtn", 4001);
  ASSERT_TRUE(Click(first));
  // No chapter is open now, so the five heads are all that is left.
  EXPECT_EQ(Rows(list).size(), 5u);
  // Closing clears the detail but keeps the id of the last chosen quest. m_SelectQuestID alone
  // therefore does not tell whether a quest is being shown.
  EXPECT_EQ(w->m_SelectQuestID, 1001);
  EXPECT_FALSE(Shown(w->object(), std::string(kDetail) + "Quest_Title")) << "the detail is cleared";
  EXPECT_TRUE(Shown(first, "Progress/Plus"));
  EXPECT_FALSE(Shown(first, "Progress/SelectSkin"));

  // Opened again first, so that the next click has an open chapter to close.
  ASSERT_TRUE(Click(first));
  ASSERT_TRUE(Click(third));
  EXPECT_EQ(Rows(list),
            (std::vector<std::string>{"QuestListBtn 1001", "QuestListBtn 1100", "QuestListBtn 3001",
                                      "QuestListBtn 4001", "SubQuestListBtn 4001", "SubQuestListBtn 4002",
                                      "QuestListBtn 90001000"}));
  // 4001 is the fourth head. With chapter 1001 closed, three heads of 100 lie above it; had the
  // content been placed before the five rows of 1001 went, the offset would be larger.
  EXPECT_FLOAT_EQ(ContentY(list), 300) << "the open chapter at the top";
  EXPECT_TRUE(Shown(first, "Progress/Plus"));
  EXPECT_EQ(w->m_SelectQuestID, 4001);
}

TEST_F(QuestJournal, TheDetailShowsLevelFailureGoodsItemsTalkAndGiveUp) {
  // The two entries give the detail an unfinished quest at 2 of 3 and a rewarded one. 3002 stays
  // out of the list and serves as the quest not taken.
  Wnd_Quest* w = OpenJournal({{1001, 1, 2}, {3003, 3, 0}});
  EXPECT_EQ(w->m_SelectQuestID, 1001) << "the first unfinished chapter, though 3001 after it is complete";
  w->AZ_ShowQuestDetail(1001);
  qv::Object* d = w->object()->FindChild("Quest/Main/Quest_Detail/Content");
  // Gives one digit per numbered slot, slot 1 first: "1101" means that only the third of four is
  // hidden.
  const auto shownSlots = [&](const char* form, int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += Shown(d, form + std::to_string(i)) ? "1" : "0";
    return out;
  };

  // In progress: its count, the fallback talk, no failure, give up pressable.
  EXPECT_EQ(TextOf(d, "Quest_Title"), "Wolf Trouble");
  EXPECT_EQ(TextOf(d, "Quest_Target"), "Defeat Field Wolves 2/3");
  EXPECT_EQ(TextOf(d, "NPC_Dialog/ScrollView/Viewport/Content/Message"), "This quest is in progress.");
  EXPECT_FALSE(Shown(d, "Quest_FailedCondition"));
  EXPECT_EQ(shownSlots("Reward_Goods/Goods_", 4), "1100");
  EXPECT_EQ(shownSlots("Reward_Item/Icon_Slot_", 4), "1000");
  EXPECT_EQ(TextOf(d, "Reward_Item/Icon_Slot_1/Item_Name"), "Small Healing Potion");
  EXPECT_EQ(SpriteOf(d, "Reward_Item/Icon_Slot_1/ItemIcon"), "Icon/Item/Potion_01.png");
  // A stackable item shows its amount and no level. The weapon of quest 3003 further down shows
  // the reverse.
  EXPECT_TRUE(Shown(d, "Reward_Item/Icon_Slot_1/EA"));
  EXPECT_FALSE(Shown(d, "Reward_Item/Icon_Slot_1/ItemLevel"));
  EXPECT_EQ(TextOf(d, "Reward_Item/Icon_Slot_1/EA"), "5");
  EXPECT_TRUE(testsupport::Pressable(d, "Btn_Giveup"));

  // Above the level, experience and gem only, the death failure of the player.
  w->AZ_ShowQuestDetail(3002);
  // The player is at level 25 and the quest asks for 30, so the title gets the level appended and
  // turns red.
  EXPECT_EQ(TextOf(d, "Quest_Title"), "High Ground - Lv.30");
  EXPECT_EQ(d->FindChild("Quest_Title")->GetComponent<qv::Text>()->color(), (qv::Color{1, 0, 0, 1}));
  // Goods at 0 take no slot and the rest move up. Experience 100 fills the first slot, and the gem
  // 7 lands in the second because gold and trinium are 0; with all four set it sits in the fourth.
  EXPECT_EQ(shownSlots("Reward_Goods/Goods_", 4), "1100");
  EXPECT_EQ(TextOf(d, "Reward_Goods/Goods_1"), "100");
  EXPECT_EQ(SpriteOf(d, "Reward_Goods/Goods_2/Icon"), "Icon/Mark/Icon_Bind_Gem.png");
  EXPECT_EQ(TextOf(d, "Reward_Goods/Goods_2"), "7");
  EXPECT_EQ(shownSlots("Reward_Item/Icon_Slot_", 4), "0000");
  EXPECT_EQ(TextOf(d, "Quest_FailedCondition"), "Failure condition : [Player] dies in battle");
  EXPECT_FALSE(testsupport::Pressable(d, "Btn_Giveup")) << "not taken";
  // The button stays visible for a quest that is not taken; it merely cannot be pressed.
  EXPECT_TRUE(Shown(d, "Btn_Giveup"));

  // Rewarded: all four goods, an item the table lacks leaves its slot hidden, the start talk,
  // the cover.
  qv::Log::Clear();
  w->AZ_ShowQuestDetail(3003);
  EXPECT_EQ(shownSlots("Reward_Goods/Goods_", 4), "1111");
  EXPECT_EQ(SpriteOf(d, "Reward_Goods/Goods_4/Icon"), "Icon/Mark/Icon_Bind_Gem.png");
  // Unlike the goods, the items keep their places: 999999 is third, so slot 3 is hidden and the
  // fourth item still shows in slot 4.
  EXPECT_EQ(shownSlots("Reward_Item/Icon_Slot_", 4), "1101");
  // Read before the quest is drawn a second time below, which could log the same warning again.
  EXPECT_EQ(Warnings("999999"), 1u);
  EXPECT_TRUE(Shown(d, "Reward_Item/Icon_Slot_2/ItemLevel")) << "a weapon shows its level";
  EXPECT_FALSE(Shown(d, "Reward_Item/Icon_Slot_2/EA"));
  EXPECT_NE(TextOf(d, "Quest_FailedCondition").find("reaches the destination"), std::string::npos);
  EXPECT_TRUE(Shown(w->object(), "Quest/Main/Quest_Detail/Blocker"));
  // The shipped talk 1: the Elder's line names the player, and the player's own line has the
  // speaker "{0}", filled as the dialogue box fills it.
  PlayerInfo::CharName = "Luna";
  // Drawn again because the name was set after the previous drawing, and the talk gets the name
  // when the detail is filled.
  w->AZ_ShowQuestDetail(3003);
  const std::string me = PlayerInfo::CharName;
  // Every line of the talk becomes the speaker in brackets, a line break, the text and another
  // line break, so the whole message also ends in a break.
  EXPECT_EQ(TextOf(d, "NPC_Dialog/ScrollView/Viewport/Content/Message"),
            "[Elder Erwin]\n" + me + ", welcome. Wolves are swarming outside the village.\n[" + me +
                "]\nI'll take care of it.\n");

  // Three items, then one: only the first slot stays.
  w->AZ_ShowQuestDetail(1001);
  // 3003 had left slots 1, 2 and 4 showing. A quest with fewer items has to hide the others again,
  // or 2 and 4 would still show the old rewards.
  EXPECT_EQ(shownSlots("Reward_Item/Icon_Slot_", 4), "1000");
}

TEST_F(QuestJournal, GiveUpNamesTheChapterOrOnlyTellsItCannot) {
  // Chapter 1001 opens at its first unfinished quest, 1002, which makes that one the subject of
  // the give up button.
  Wnd_Quest* w = OpenJournal({{1001, 3, 0}, {1002, 1, 0}, {4001, 1, 0}});
  ASSERT_EQ(w->m_SelectQuestID, 1002);
  ASSERT_TRUE(Press(w->object(), std::string(kDetail) + "Btn_Giveup"));
  Step();
  auto* box = canvas_->FindChild("Wnd_Popup_N")
                  ? canvas_->FindChild("Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>()
                  : nullptr;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_PopupType, 210);
  // The box carries the chosen quest 1002, while its text uses "Wolf Trouble", the title that the
  // detail test reads for the chapter's head 1001.
  EXPECT_EQ(box->m_FactorNo, 1002);
  EXPECT_EQ(TextOf(box->object(), "Contents/Contents"), "Give up the quest 'Wolf Trouble'?");
  // The first box has to be gone before the second half, where finding no "Wnd_Popup_N" proves
  // that no new box was opened.
  qv::Object::Destroy(box->object());
  Step();

  // Counted beforehand, so the check below sees exactly one added notice whatever was shown
  // earlier.
  const std::size_t notices = testsupport::Lines("notice").size();
  w->AZ_ShowQuestDetail(4002);
  // Called directly, since the detail test shows that the button cannot be pressed for a quest
  // that is not taken. 4002 is not in the list, though its chapter's head 4001 is, and the handler
  // must refuse by itself.
  w->AZ_OnClick_Giveup();
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_N"), nullptr);
  const auto lines = testsupport::Lines("notice");
  ASSERT_EQ(lines.size(), notices + 1);
  EXPECT_EQ(lines.back(), "This quest cannot be given up.");
}

TEST_F(QuestJournal, TabsSwitchAndTheGuidancePointsAtTheSubTab) {
  // 6001 has the progress condition "OpenSubQuest" and is in progress, which is what brings up the
  // guidance when the journal opens.
  Init({{6001, 1, 0}});
  Wnd_Quest* w = Wnd_Quest::Open(canvas_);
  Step();
  qv::Object* blocker = canvas_->FindChild("UIBlocker");
  ASSERT_NE(blocker, nullptr) << "the sub-quest guidance";
  auto* probe = blocker->GetComponent<CallProbe>();
  ASSERT_EQ(probe->Count("AZ_SetBlockerInfoDetail"), 1u);
  const qv::Vec3 tab = w->object()->FindChild("Quest/Left_Toggle/Btn_Tab_Sub")->position();
  const std::string& call = probe->calls[0];
  // The probe keeps a call as its name, a space and the JSON, so the arguments start after the
  // first space.
  const Json args = Json::parse(call.substr(call.find(' ') + 1));
  EXPECT_FLOAT_EQ(args["HolePos"]["x"].get<float>(), tab.x);
  EXPECT_FLOAT_EQ(args["HolePos"]["y"].get<float>(), tab.y);
  EXPECT_FLOAT_EQ(args["HolePos"]["z"].get<float>(), tab.z);
  // The hole has a fixed size and is placed at the tab button's own position, so moving the button
  // in the layout moves the hole along.
  EXPECT_EQ(args["HoleSize"], (Json{{"x", 292.0}, {"y", 106.0}}));

  ASSERT_TRUE(Press(w->object(), "Quest/Left_Toggle/Btn_Tab_Sub"));
  Step();
  // Pressing the tab that the guidance points at also takes the guidance away.
  EXPECT_EQ(canvas_->FindChild("UIBlocker"), nullptr);
  EXPECT_TRUE(Shown(w->object(), "Quest/Sub"));
  EXPECT_FALSE(Shown(w->object(), "Quest/Main"));
  const std::size_t headers = Rows(SubList(w)).size();
  EXPECT_GT(headers, 0u);
  ASSERT_TRUE(Press(w->object(), "Quest/Left_Toggle/Btn_Tab_Main"));
  ASSERT_TRUE(Press(w->object(), "Quest/Left_Toggle/Btn_Tab_Sub"));
  Step();
  // Going to Main and back must not append a second set. A rebuild without clearing would double
  // the number of rows.
  EXPECT_EQ(Rows(SubList(w)).size(), headers) << "built once";
  EXPECT_TRUE(w->m_IsAlreadyOpen);
}

TEST_F(QuestJournal, CloseShowsTheScreenBackShowsTheMenuGridAndTheCloseIsReported) {
  CallProbe* canvasCalls = CallProbe::On(canvas_, {"AZ_ShowInGameUI"});
  // Starts inactive, so finding it active later shows that the back button turned it on.
  qv::Object* grid = qv::Object::Create("MenuLink", canvas_);
  grid->SetActive(false);
  Init({{6001, 1, 0}});
  Wnd_Quest* w = Wnd_Quest::Open(canvas_);
  Step();
  ASSERT_TRUE(Press(w->object(), "Quest/Btn_Back"));
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Quest"), nullptr);
  EXPECT_TRUE(grid->activeSelf());
  // Back leads to the menu grid, so the in-game screen must not be asked to show. Btn_Close below
  // is the one that makes this call.
  EXPECT_EQ(canvasCalls->Count("AZ_ShowInGameUI"), 0u);
  // 6001 goes from state 1 to 2 because the close adds the one count that its progresscount of 1
  // asks for. The Sub tab was never pressed here.
  EXPECT_EQ(Reports(), (std::vector<std::array<int, 3>>{{6001, 2, 1}})) << "the journal's close counts";

  w = Wnd_Quest::Open(canvas_);
  Step();
  ASSERT_TRUE(Press(w->object(), "Quest/Btn_Close"));
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Quest"), nullptr);
  // Compares the whole record, so the earlier Back must have added nothing and the close exactly
  // one call.
  EXPECT_EQ(canvasCalls->calls, std::vector<std::string>{"AZ_ShowInGameUI true"});
}

// ---- Sub tab ---------------------------------------------------------------------------------------

class SubQuestJournal : public JournalFixture {
 protected:
  // Listed on 101000: 2002 (level 1), 2001 (2), 5003 and 5004 (12), 5001 (20, follow-ups 5011, 5012);
  // on 102000: 5002 (5).
  std::vector<Json> Quests() const override {
    // Builds a Sub quest with no required quest, then lets "more" replace a default of the same
    // key, as 5004 does with reqquest 1001. The follow-ups use a start map of 0, so they get no
    // map header of their own, and name their quest 5001 as the group.
    const auto sub = [](int id, int group, int map, int level, Json more = Json::object()) {
      Json q = {{"type", "Sub"}, {"group", group}, {"startmap", map}, {"reqlevel", level}, {"reqquest", 0}};
      for (auto it = more.begin(); it != more.end(); ++it) q[it.key()] = it.value();
      return QuestRecord(id, q);
    };
    return {
        sub(5001, 2, 101000, 20, {{"name", Names("큰일", "Big Job")}}),
        sub(5002, 2, 102000, 5),
        sub(5003, 2, 101000, 12, {{"startcondition", "Confirm"}}),
        sub(5004, 2, 101000, 12, {{"reqquest", 1001}}),
        sub(5011, 5001, 0, 20, {{"name", Names("하나", "One")}, {"progresscount", 4}}),
        sub(5012, 5001, 0, 25, {{"name", Names("둘", "Two")}}),
    };
  }
  void SetUp() override {
    JournalFixture::SetUp();
    // Above every level asked for in these records (the highest is 25), so a lock at this level
    // comes from a required quest. Tests about level locks lower it before opening the journal.
    PlayerInfo::Level = 30;
  }
  // Opens the tab through its handler instead of a press, with two steps for the rows and the
  // scroll position to settle.
  Wnd_Quest* OpenSub(std::vector<MyQuestInfo> list) {
    Wnd_Quest* w = OpenJournal(std::move(list));
    w->AZ_OnClick_SubQuest();
    Step(2);
    return w;
  }
  qv::Object* Row(Wnd_Quest* w, int id) {
    return RowOf<UI_BtnSubQuestList>(SubList(w), "SubQuestListBtn", id);
  }
  // The row's buttons and marks that show, in a fixed order.
  static std::string State(qv::Object* row) {
    // The result is compared as a whole, so a part that should be hidden fails a test just as a
    // missing one does.
    std::string out;
    for (const char* part :
         {"Btn_Accept", "Btn_Receive", "Btn_Giveup", "Quest_Progress", "Quest_Complete", "Lock"})
      if (Shown(row, part)) out += std::string(out.empty() ? "" : " ") + part;
    return out;
  }
  static bool Grey(qv::Object* row, const char* path) {
    return row->FindChild(path)->GetComponent<qv::Text>()->color() ==
           qv::Color::FromBytes(102, 118, 141, 255);
  }
};

TEST_F(SubQuestJournal, HeadersPerStartMapTheCurrentOneOpenRowsByLevel) {
  // 5002 is taken, which leaves the header of map 102000 with nothing to offer.
  Wnd_Quest* w = OpenSub({{5002, 1, 0}});
  qv::Object* list = SubList(w);
  // A header row carries the id of a quest and not of its map: 2001 for the first, although 2002
  // comes first below it by level. 5003 and 5004 share level 12 and keep their table order.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{
                            "QuestMapListBtn 2001", "SubQuestListBtn 2002", "SubQuestListBtn 2001",
                            "SubQuestListBtn 5003", "SubQuestListBtn 5004", "SubQuestListBtn 5001",
                            "SubLinkedQuestListBtn", "SubLinkedQuestListBtn", "QuestMapListBtn 5002"}))
      << "by level, equal levels in table order, follow-ups below their quest";
  qv::Object* here = list->children().front();
  qv::Object* there = list->children().back();
  EXPECT_EQ(TextOf(here, "MapName"), "Dawnmere Village");
  // The five quests listed on the map that are not taken. The two follow-ups of 5001 are not
  // counted, or this would be 7.
  EXPECT_EQ(TextOf(here, "QuestCount"), "5");
  EXPECT_TRUE(Shown(here, "Mark_Quest"));
  EXPECT_FALSE(Shown(there, "Mark_Quest")) << "its one quest is taken";
  // With nothing left to take the count is hidden, not shown as 0.
  EXPECT_FALSE(Shown(there, "QuestCount"));
  EXPECT_TRUE(Shown(here, "Minus"));
  EXPECT_FLOAT_EQ(ContentY(list), 0);

  // Opening the other header closes this one and scrolls it to the top at the end of the frame.
  ASSERT_TRUE(Click(there));
  Step();
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"QuestMapListBtn 2001", "QuestMapListBtn 5002",
                                                  "SubQuestListBtn 5002"}));
  EXPECT_TRUE(Shown(here, "Plus"));
  // One closed header lies above the opened one. The rows of the first map no longer add to the
  // offset.
  EXPECT_FLOAT_EQ(ContentY(list), 80);
  // A second click on the open header closes it, which leaves the two headers and no rows.
  ASSERT_TRUE(Click(there));
  EXPECT_EQ(Rows(list).size(), 2u);
}

TEST_F(SubQuestJournal, ARowShowsWhatCanBeDoneWithItsQuestAndItsFollowUps) {
  struct Case {
    const char* name;
    std::vector<MyQuestInfo> list;
    int level;
    int quest;
    std::string state;
    bool grey;
  };
  // A level that is too low shows only the lock, while a missing required quest keeps the accept
  // button beside it. For a quest with follow-ups their states decide: 5001 at state 3 still shows
  // progress while 5012 is at 1, and 5001 at state 1 shows as complete once 5011 and 5012 are both
  // at 3.
  const Case cases[] = {
      {"not taken", {}, 30, 2001, "Btn_Accept", false},
      {"in progress", {{2001, 1, 0}}, 30, 2001, "Btn_Giveup Quest_Progress", false},
      {"complete", {{2001, 2, 0}}, 30, 2001, "Btn_Receive", false},
      {"rewarded", {{2001, 3, 0}}, 30, 2001, "Quest_Complete", true},
      {"below its level", {}, 15, 5001, "Lock", false},
      {"its required quest not rewarded", {}, 30, 5004, "Btn_Accept Lock", false},
      {"its required quest rewarded", {{1001, 3, 0}}, 30, 5004, "Btn_Accept", false},
      {"follow-ups one rewarded",
       {{5001, 3, 0}, {5011, 3, 0}, {5012, 1, 0}},
       30,
       5001,
       "Btn_Giveup Quest_Progress",
       false},
      {"follow-ups all rewarded",
       {{5001, 1, 0}, {5011, 3, 0}, {5012, 3, 0}},
       30,
       5001,
       "Quest_Complete",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerInfo::Level = c.level;
    // Set before the journal opens, because the rows read the level and the list while they are
    // built.
    PlayerInfo::QuestList = c.list;
    Wnd_Quest* w = Wnd_Quest::Open(canvas_);
    Step();
    w->AZ_OnClick_SubQuest();
    qv::Object* row = Row(w, c.quest);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(State(row), c.state);
    EXPECT_EQ(Grey(row, "Quest"), c.grey);
    EXPECT_EQ(Grey(row, "QuestTarget"), c.grey);
    // The next case opens a journal of its own. Without this the old one would still be on the
    // canvas.
    qv::Object::Destroy(w->object());
    Step();
  }
  PlayerInfo::Level = 15;
  PlayerInfo::QuestList = {};
  Wnd_Quest* w = Wnd_Quest::Open(canvas_);
  Step();
  w->AZ_OnClick_SubQuest();
  // At level 15 the two rows are locked for different reasons. 5001 asks for level 20 and names
  // that; 5004 asks for 12, which is met, so its text names the required quest 1001 instead.
  EXPECT_EQ(TextOf(Row(w, 5001), "Lock/Condition"), "Lv.20");
  EXPECT_EQ(TextOf(Row(w, 5004), "Lock/Condition"), "(Wolf Trouble) must be completed first");
}

TEST_F(SubQuestJournal, FollowUpsShowTheirOwnLevelCountAndState) {
  // Between the 20 that 5001 and 5011 ask for and the 25 of 5012, so exactly one of the two
  // follow-ups is locked.
  PlayerInfo::Level = 22;
  Wnd_Quest* w = OpenSub({{5001, 1, 0}, {5011, 1, 3}});
  qv::Object* row = Row(w, 5001);
  ASSERT_NE(row, nullptr);
  auto* quest = row->GetComponent<UI_BtnSubQuestList>();
  ASSERT_EQ(quest->m_LinkQuestList.size(), 2u);
  // Follow-up rows are reached through their quest's row. They have no component with a quest id,
  // so RowOf cannot find them.
  qv::Object* one = quest->m_LinkQuestList[0].get();
  qv::Object* two = quest->m_LinkQuestList[1].get();
  EXPECT_EQ(TextOf(one, "Progress/Quest"), "One");
  // The count comes from the player's entry for 5011 and the goal from its own progresscount of 4,
  // not from those of 5001.
  EXPECT_EQ(TextOf(one, "Progress/QuestTarget"), "Defeat Field Wolves 3/4");
  EXPECT_TRUE(Shown(one, "Progress/Quest_Progress"));
  EXPECT_FALSE(Shown(one, "Lock"));
  EXPECT_TRUE(Shown(one, "Progress/Icon_Link_And"));
  EXPECT_EQ(TextOf(two, "Lock/Condition"), "Lv.25");
  EXPECT_TRUE(Shown(two, "Lock"));
  // 5012 is not in the player's list, so its count is taken as 0. The target is filled in although
  // the row is locked.
  EXPECT_EQ(TextOf(two, "Progress/QuestTarget"), "Defeat Field Wolves 0/3");
  EXPECT_FALSE(Shown(two, "Progress/Icon_Link_And"));
  EXPECT_TRUE(Shown(two, "Progress/Icon_Link_End"));
  EXPECT_EQ(State(row), "Btn_Giveup Quest_Progress");
}

TEST_F(SubQuestJournal, WithTheLinkDownTakingLeavesTheRowUntaken) {
  Wnd_Quest* w = OpenSub({});
  // Drops whatever opening the journal sent, so Reports() holds just the presses that follow.
  net->ClearSent();
  const std::string before = State(Row(w, 2001));
  net->SetLinkDown(true);
  ASSERT_TRUE(Press(Row(w, 2001), "Btn_Accept"));
  EXPECT_EQ(Reports().size(), 1u) << "the request was tried";
  // The failed request leaves the accept button in place, so the same row can be pressed again
  // once the link is back.
  EXPECT_EQ(State(Row(w, 2001)), before);
  net->SetLinkDown(false);
  ASSERT_TRUE(Press(Row(w, 2001), "Btn_Accept"));
  EXPECT_EQ(State(Row(w, 2001)), "Btn_Giveup Quest_Progress");
}

TEST_F(SubQuestJournal, TakingSendsTheStartStateOnceAllowedAndTheAnswerDoesNotRedraw) {
  Wnd_Quest* w = OpenSub({});
  net->ClearSent();
  ASSERT_TRUE(Press(Row(w, 5003), "Btn_Accept"));
  ASSERT_TRUE(Press(Row(w, 2001), "Btn_Accept"));
  EXPECT_EQ(Reports(), (std::vector<std::array<int, 3>>{{5003, 1, 0}, {2001, 0, 0}}))
      << "\"Confirm\" starts at 1";
  // The row shows the quest as taken before any answer has been delivered. State 0, the start of
  // 2001, already counts as in progress here.
  EXPECT_EQ(State(Row(w, 2001)), "Btn_Giveup Quest_Progress");
  net->Deliver("questprogress", {{"new", {{"id", 2001}, {"state", 0}, {"count", 0}}}});
  EXPECT_EQ(State(Row(w, 2001)), "Btn_Giveup Quest_Progress");

  struct Refusal {
    const char* name;
    int phase;
    std::array<int, 3> slots;
    const char* notice;
  };
  // Each entry sets up one obstacle: the first a phase with all slots free, the second full slots
  // outside any phase. The notice can then come from that obstacle alone.
  const Refusal refusals[] = {
      {"in a phase", 1, {0, 0, 0}, "Quests cannot be taken inside a phase."},
      {"three quests held", 0, {1001, 2001, 5003}, "You can take at most three quests at a time."},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    StepGame(4);  // the notice before has gone
    Global::PhaseIndex = r.phase;
    quests->m_QuestID = r.slots;
    net->ClearSent();
    const std::size_t notices = testsupport::Lines("notice").size();
    // 5004 is also locked by its required quest 1001, but its accept button can be pressed, and
    // the notice that follows is the one for the phase or the slots.
    ASSERT_TRUE(Press(Row(w, 5004), "Btn_Accept"));
    EXPECT_TRUE(Reports().empty());
    // A refusal must not redraw the row as taken, nor send a request.
    EXPECT_EQ(State(Row(w, 5004)), "Btn_Accept Lock");
    const auto lines = testsupport::Lines("notice");
    ASSERT_EQ(lines.size(), notices + 1);
    EXPECT_EQ(lines.back(), r.notice);
  }
}

TEST_F(SubQuestJournal, GivingUpReleasesThroughTheBoxWhichRedrawsTheRow) {
  // Both the quest and its first follow-up are in progress, so the give up has to deal with more
  // than one entry.
  Wnd_Quest* w = OpenSub({{5001, 1, 0}, {5011, 1, 2}});
  ASSERT_TRUE(Press(Row(w, 5001), "Btn_Giveup"));
  Step();
  qv::Object* boxObject = canvas_->FindChild("Wnd_Popup_N");
  ASSERT_NE(boxObject, nullptr);
  auto* box = boxObject->GetComponent<Wnd_Popup_Type01>();
  // A Sub quest uses type 211, while a quest on the Main tab uses 210. The confirm button's work
  // depends on the type set here.
  EXPECT_EQ(box->m_PopupType, 211);
  EXPECT_EQ(box->m_FactorNo, 5001);
  EXPECT_EQ(TextOf(boxObject, "Contents/Contents"), "Give up the quest 'Big Job'?");
  net->ClearSent();
  ASSERT_TRUE(Press(boxObject, "Btn_Group/Btn_Confirm"));
  Step();
  ASSERT_EQ(net->Sent("questrelease").size(), 1u);
  // One request goes out, for 5001 itself. The follow-up 5011 gets none of its own, although it
  // was in progress.
  EXPECT_EQ(net->Sent("questrelease")[0]["data"], (Json{{"id", 5001}, {"delete", true}}));
  qv::Object* row = Row(w, 5001);
  // No answer from the server is delivered in this test, so the row is redrawn from the confirm
  // alone.
  EXPECT_EQ(State(row), "Btn_Accept");
  EXPECT_EQ(row->GetComponent<UI_BtnSubQuestList>()->m_LinkQuestList.size(), 2u);
  std::size_t links = 0;
  // Counts the live follow-up rows in the list itself, since m_LinkQuestList could hold two new
  // ones while the two old ones were still on screen, which would make 4.
  for (const std::string& r : Rows(SubList(w))) links += r == "SubLinkedQuestListBtn" ? 1 : 0;
  EXPECT_EQ(links, 2u) << "the old follow-up rows are gone";

  // A payload missing a member changes nothing.
  qv::Log::Clear();
  // The payload names quest 2001 but lacks the rest. The row must keep 5001 and not take over the
  // new id with the old contents, and the log has to name the message that was refused.
  row->SendMessage("AZ_SetSubQuestInfo", qv::ShareJson(Json{{"SubQuestID", 2001}}));
  EXPECT_EQ(row->GetComponent<UI_BtnSubQuestList>()->m_QuestID, 5001);
  EXPECT_GE(Warnings("AZ_SetSubQuestInfo"), 1u);
}

}  // namespace
