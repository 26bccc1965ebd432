// The dialogue box, the portal choice and the reward pop-up.
#include <gtest/gtest.h>

#include <map>

#include "character/zone_hooks.h"
#include "engine/transcript.h"
#include "quest_fixture.h"
#include "world/npc/npc_object.h"
#include "world/quest/ui_dialog.h"
#include "world/quest/wnd_popup_reward_item.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::Lines;
using testsupport::Press;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::TextOf;
using Sends = std::vector<std::array<int, 3>>;

class QuestDialog : public questtest::QuestFixture {
 protected:
  std::vector<Json> Quests() const override {
    const Json none = {0, 0, 0, 0};
    return {
        // A Meet report without a talk at the Merchant, then a talk at the Merchant.
        QuestRecord(
            5301, {{"type", "Sub"}, {"startcondition", "Meet"}, {"starttargetid", 100002}, {"starttalk", 0}}),
        QuestRecord(
            5302,
            {{"type", "Main"}, {"startcondition", "Meet"}, {"starttargetid", 100002}, {"starttalk", 3}}),
        QuestRecord(
            5303,
            {{"type", "Main"}, {"startcondition", "Meet"}, {"starttargetid", 100001}, {"starttalk", 4242}}),
        QuestRecord(5304, {{"type", "Main"},
                           {"rewardexp", 500},
                           {"rewardgold", 0},
                           {"rewardgem", 20},
                           {"rewarditemid", {300110010, 0, 101000010, 0}},
                           {"rewarditemcount", {5, 0, 1, 0}}}),
        QuestRecord(5305, {{"type", "Main"},
                           {"completeaction", "CloseAllWindow"},
                           {"rewarditemcount", none},
                           {"rewarditemid", none}}),
    };
  }
  void SetUp() override {
    QuestFixture::SetUp();
    for (const char* part : {"Prefab/InGame/DialogBox", "Prefab/InGame/Wnd_Popup_Reward_Item"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    Step();
    box = UI_Dialog::Find();
    ASSERT_NE(box, nullptr);
    ZoneHooks::SetNpcFacts([this](qv::Object* o) -> const NpcCombatFacts* {
      auto it = npcFacts_.find(o);
      return it == npcFacts_.end() ? nullptr : &it->second;
    });
  }
  qv::Object* Npc(int id, std::vector<int> functions = {}) {
    qv::Object* npc = qv::Object::Create("NPC");
    npc->SetTag("Object");
    npcFacts_[npc].m_Id = id;
    if (!functions.empty()) npc->AddComponent<NPC_Object>()->m_Functions = std::move(functions);
    return npc;
  }
  void Meet(int id) {
    box->AZ_ShowDialogBox();
    box->AZ_MeetNPC(Npc(id));
  }
  // Next, as the player taps it once the buttons show (a new speaker's portrait takes 0.2 s more).
  void Next() {
    StepGame(0.5);
    ASSERT_TRUE(Press(box->object(), "Normal/Btn_Next"));
    StepGame(0.25);  // the next line shows
  }
  std::vector<std::string> Dialog() { return Lines("dialog"); }

  UI_Dialog* box = nullptr;
  std::map<qv::Object*, NpcCombatFacts> npcFacts_;
};

TEST_F(QuestDialog, AGreetingClosesOnNext) {
  Global::LanguageNo = 1;
  qv::Transcript::Clear();
  Meet(100002);  // no quest for the Merchant: her greeting
  ASSERT_EQ(Dialog().size(), 1u);
  EXPECT_EQ(box->m_DialogBoxType, 1);
  Next();
  EXPECT_EQ(box->m_DialogBoxType, 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(QuestDialog, AQuestTalkPlaysLineByLineAndReportsOnceAtItsEnd) {
  PlayerInfo::CharName = "Luna";
  Init({{1001, 0, 0}});
  qv::Transcript::Clear();
  net->ClearSent();
  Meet(100001);
  EXPECT_EQ(
      Dialog(),
      (std::vector<std::string>{"Elder Erwin: Luna, welcome. Wolves are swarming outside the village."}));
  EXPECT_EQ(SpriteOf(box->object(), "Normal/Speaker"), "Art/DialogChar/Portrait_Elder.png");
  Next();
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Dialog().back(), "Luna: I'll take care of it.");
  Next();
  EXPECT_EQ(Reports(), (Sends{{1001, 1, 0}}));
  EXPECT_EQ(box->m_DialogBoxType, 0);
}

TEST_F(QuestDialog, SkipOnTheFirstLineReportsAtOnce) {
  Init({{1001, 0, 0}});
  net->ClearSent();
  Meet(100001);
  StepGame(0.3);
  ASSERT_TRUE(Press(box->object(), "Normal/Btn_Skip"));
  EXPECT_EQ(Reports(), (Sends{{1001, 1, 0}}));
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, ACompleteTalkHandsOverToTheReward) {
  Init({{1001, 2, 0}});
  StepGame(4);  // the complete sequence waits its show time
  net->ClearSent();
  Meet(100001);
  ASSERT_EQ(box->m_QuestID, 1001);
  Next();
  EXPECT_TRUE(Reports().empty());
  StepGame(0.5);
  EXPECT_TRUE(canvas_->FindChild("Wnd_Popup_Reward_Item")->activeSelf());
}

TEST_F(QuestDialog, AMeetReportClosesTheBoxAndALaterTalkOpensItAgain) {
  Init({{5301, 0, 0}, {5302, 0, 0}});
  net->ClearSent();
  Meet(100002);
  EXPECT_EQ(Reports(), (Sends{{5301, 1, 0}}));
  EXPECT_TRUE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(box->m_QuestID, 5302);
}

TEST_F(QuestDialog, ATalkWithoutLinesClosesTheBox) {
  Init({{5303, 0, 0}});
  Meet(100001);
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(box->m_DialogBoxType, 0);
}

TEST_F(QuestDialog, AWindowOpenMakesTheSmallBox) {
  qv::Object::Create("Wnd_Inventory", canvas_);
  Meet(100002);
  EXPECT_EQ(box->m_DialogBoxType, 2);
  EXPECT_TRUE(Shown(box->object(), "Mini"));
  EXPECT_FALSE(Shown(box->object(), "Normal"));
  EXPECT_FALSE(Global::CameraCloseUp);
}

TEST_F(QuestDialog, TheStoryTalkEndsWithThePortalEvenWithoutTheQuestSystem) {
  qv::Object::Destroy(quests->object());
  Step();
  Global::mapInfo.reset();
  box->AZ_ShowDialogBox();
  box->AZ_SetQuestDialog(90001000, 0, 900010010);
  Next();
  Next();
  StepGame(1.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"].value("nextzone", 0), 101000);
  EXPECT_EQ(PlayerInfo::PortalId, 1010010);
  EXPECT_EQ(Global::LoadingTip, "Art/Loading_Story_01.jpg");
}

TEST_F(QuestDialog, PortalChoiceListsTheDestinationsAndChecksTheirQuest) {
  PlayerInfo::QuestList = {};
  box->AZ_ShowDialogBox();
  box->AZ_SetPortalInfo(Npc(100003, {1001}));  // the gatekeeper: portal 1001 offers 1002
  qv::Object* contents = box->object()->FindChild("Normal/SelectContentsGroup/Contents");
  ASSERT_EQ(contents->children().size(), 1u);
  EXPECT_EQ(contents->children()[0]->name(), "SelectBtnIcon");
  EXPECT_TRUE(Shown(box->object(), "Normal/Btn_Cancel"));
  box->AZ_SelectPortal(1001, 1003);  // needs quest 1003
  EXPECT_FALSE(Shown(box->object(), "Normal/Btn_Confirm"));
  EXPECT_EQ(box->m_PortalID, 0);
  PlayerInfo::QuestList = {{1003, 3, 0}};
  box->AZ_SelectPortal(1001, 1003);
  EXPECT_TRUE(Shown(box->object(), "Normal/Btn_Confirm"));
  EXPECT_EQ(box->m_PortalID, 1003);
}

TEST_F(QuestDialog, APortalIntoThisSceneWarpsWithoutSave) {
  box->AZ_ShowDialogBox();
  box->AZ_SetPortalInfo(Npc(100003, {1001}));
  ASSERT_TRUE(Press(box->object()->FindChild("Normal/SelectContentsGroup/Contents"), "SelectBtnIcon"));
  EXPECT_EQ(box->m_PortalID, 1002);
  ASSERT_TRUE(Press(box->object(), "Normal/Btn_Confirm"));
  StepGame(1.2);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_NEAR(character->position().z, 30, 1e-4);
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, AnUnknownPortalMovesNobody) {
  box->AZ_ShowDialogBox();
  box->StartSequence(box->AZ_UsePortal(4242));
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, TheRewardPopUpShowsGoodsThenItemsAndConfirmsOnce) {
  qv::Object* popup = canvas_->FindChild("Wnd_Popup_Reward_Item");
  auto* reward = popup->GetComponent<Wnd_Popup_RewardItem>();
  popup->SetActive(true);
  reward->StartSequence(reward->AZ_SetRewardItemInfo(5304));
  EXPECT_EQ(SpriteOf(popup, "Quest_Reward/Icon_1"), "Icon/Mark/Icon_EXP.png");
  EXPECT_EQ(TextOf(popup, "Quest_Reward/Icon_1/Value"), "500");
  EXPECT_EQ(SpriteOf(popup, "Quest_Reward/Icon_2"), "Icon/Mark/Icon_Bind_Gem.png");
  EXPECT_FALSE(Shown(popup, "Quest_Reward/Icon_3"));
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_1/Item"));
  StepGame(0.3);
  EXPECT_TRUE(Shown(popup, "Add_Reward_Item/Icon_Slot_1/Item"));
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_2")) << "an empty slot goes without a wait";
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_3/Item"));
  EXPECT_EQ(TextOf(popup, "Add_Reward_Item/Icon_Slot_1/Item/EA"), "5");
  StepGame(0.3);
  EXPECT_EQ(TextOf(popup, "Add_Reward_Item/Icon_Slot_3/Item/EA"), "Lv.1");
  net->ClearSent();
  ASSERT_TRUE(Press(popup, "Btn_Confirm"));
  reward->AZ_OnClick_Confirm();  // the back key as well
  StepGame(1.4);
  EXPECT_TRUE(Reports().empty());
  StepGame(0.2);
  EXPECT_EQ(Reports(), (Sends{{5304, 3, 0}}));
  EXPECT_FALSE(popup->activeSelf());
}

TEST_F(QuestDialog, AWindowActionDelaysTheReport) {
  qv::Object* popup = canvas_->FindChild("Wnd_Popup_Reward_Item");
  auto* reward = popup->GetComponent<Wnd_Popup_RewardItem>();
  qv::Object::Create("Wnd_Inventory", canvas_);
  popup->SetActive(true);
  reward->StartSequence(reward->AZ_SetRewardItemInfo(5305));
  net->ClearSent();
  reward->AZ_OnClick_Confirm();
  StepGame(1.8);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(canvas_->FindChild("Wnd_Inventory"), nullptr);
  StepGame(0.3);
  EXPECT_EQ(Reports(), (Sends{{5305, 3, 0}}));
}

}  // namespace
