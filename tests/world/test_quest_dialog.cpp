// The dialogue box, the portal choice and the reward pop-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "character/zone_hooks.h"
#include "core/tables/texts.h"
#include "engine/transcript.h"
#include "quest_fixture.h"
#include "screen/ui_notice_group.h"
#include "world/npc/npc_object.h"
#include "world/quest/ui_dialog.h"
#include "world/quest/wnd_popup_reward_item.h"

namespace {

using questtest::Json;
using questtest::QuestRecord;
using testsupport::Lines;
using testsupport::Press;
using testsupport::Pressable;
using testsupport::Shown;
using testsupport::SpriteOf;
using testsupport::StateOf;
using testsupport::TextOf;
using Sends = std::vector<std::array<int, 3>>;

// Puts the dialogue box and the reward pop-up under the canvas and plays them as a player would:
// meet an NPC, press buttons, let game time pass. The tests then read the quest reports, the save
// messages, the transcript and the camera globals. The box handles greetings, quest talks and
// portal choices, while the pop-up sends the final state 3 report of a finished quest.
class QuestDialog : public questtest::QuestFixture {
 protected:
  std::vector<Json> Quests() const override {
    // Reward ids and counts are parallel lists of four slots. In 5304, item 300110010 goes with
    // count 5 and 101000010 with count 1, with empty slots between and after them.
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
    // A missing prefab is a fatal failure here, so the test body does not run against a null box.
    for (const char* part : {"Prefab/InGame/DialogBox", "Prefab/InGame/Wnd_Popup_Reward_Item"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    Step();
    box = UI_Dialog::Find();
    ASSERT_NE(box, nullptr);
    // The box learns an NPC's id through this lookup; an object outside the map has no facts.
    ZoneHooks::SetNpcFacts([this](qv::Object* o) -> const NpcCombatFacts* {
      auto it = npcFacts_.find(o);
      return it == npcFacts_.end() ? nullptr : &it->second;
    });
  }
  qv::Object* Npc(int id, std::vector<int> functions = {}) {
    qv::Object* npc = qv::Object::Create("NPC");
    npc->SetTag("Object");
    npcFacts_[npc].m_Id = id;
    // For a gatekeeper the list holds its portal ids. An NPC without functions gets no NPC_Object
    // component at all.
    if (!functions.empty()) npc->AddComponent<NPC_Object>()->m_Functions = std::move(functions);
    return npc;
  }
  void Meet(int id) {
    // The box is opened before the NPC is handed over, the same order the portal tests use.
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
  // The states the box's animation passes through over `seconds`, each once in a row.
  std::vector<std::string> Animation(double seconds) {
    std::vector<std::string> out;
    const double end = qv::Time::time() + seconds;
    // The small tolerance keeps rounding in the summed frame times from adding one more frame.
    while (qv::Time::time() < end - 1e-6) {
      Step();
      const std::string state = StateOf(box->object()->FindChild("Normal"));
      // A state is added when it differs from the one before, so frames A, A, B, A give A, B, A.
      // Counting a name in the result therefore counts how often the animation played, not its
      // frames.
      if (out.empty() || out.back() != state) out.push_back(state);
    }
    return out;
  }
  // The "immortal" flags sent, in order.
  std::vector<bool> Immortal() const {
    std::vector<bool> out;
    // A message without the flag is read as false.
    for (const Json& m : net->Sent("immortal")) out.push_back(m["data"].value("immortal", false));
    return out;
  }
  static std::vector<std::string> Notices() {
    // Joins the notices already in the transcript with those held in the channel's list, so one is
    // found in either place. If the channel does not exist, the transcript lines are returned
    // alone.
    std::vector<std::string> out = Lines("notice");
    if (const UI_NoticeGroup* channel = UI_NoticeGroup::Find("NoticeGroup/Noticetype_Normal"))
      for (const auto& n : channel->m_NoticeList) out.push_back(n.Message);
    return out;
  }

  UI_Dialog* box = nullptr;
  std::map<qv::Object*, NpcCombatFacts> npcFacts_;
};

TEST_F(QuestDialog, AGreetingClosesOnNext) {
  Global::LanguageNo = 1;
  qv::Transcript::Clear();
  Meet(100002);  // no quest for the Merchant: her greeting
  ASSERT_EQ(Dialog().size(), 1u);
  // Type 1 is the full box, 2 the small one and 0 a closed one, as the tests here show.
  EXPECT_EQ(box->m_DialogBoxType, 1);
  // A greeting has a single line, so the first Next already closes the box, and no quest is
  // reported.
  Next();
  EXPECT_EQ(box->m_DialogBoxType, 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(QuestDialog, AQuestTalkPlaysLineByLineAndReportsOnceAtItsEnd) {
  // Set before the talk, because the Elder's line and the name shown for the player's own line
  // both use it.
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
  // The talk has two lines. The first Next just moves on to the player's line; the second one ends
  // the talk and sends state 1.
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
  // No frame passes between the press and this check, so Skip has to report and close within the
  // press itself.
  EXPECT_EQ(Reports(), (Sends{{1001, 1, 0}}));
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, ACompleteTalkHandsOverToTheReward) {
  // In state 2 the quest waits to be handed in, so meeting the Elder plays its complete talk.
  Init({{1001, 2, 0}});
  StepGame(4);  // the complete sequence waits its show time
  net->ClearSent();
  Meet(100001);
  ASSERT_EQ(box->m_QuestID, 1001);
  Next();
  // The end of a complete talk sends nothing itself; it opens the reward pop-up, whose Confirm
  // does the reporting.
  EXPECT_TRUE(Reports().empty());
  StepGame(0.5);
  EXPECT_TRUE(canvas_->FindChild("Wnd_Popup_Reward_Item")->activeSelf());
}

TEST_F(QuestDialog, AMeetReportClosesTheBoxAndALaterTalkOpensItAgain) {
  // Both quests start at the same NPC. 5301 has talk 0, so the meeting alone reports it; 5302 has
  // a talk to play.
  Init({{5301, 0, 0}, {5302, 0, 0}});
  net->ClearSent();
  Meet(100002);
  // One meeting does both: 5301 is reported, and the box is open again for 5302. That quest is not
  // reported yet, as its talk has not been played to the end.
  EXPECT_EQ(Reports(), (Sends{{5301, 1, 0}}));
  EXPECT_TRUE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(box->m_QuestID, 5302);
}

// Talk 4242 has no lines to show. The box, already opened by Meet, must close again and return to
// type 0, or the player would face an empty box.
TEST_F(QuestDialog, ATalkWithoutLinesClosesTheBox) {
  Init({{5303, 0, 0}});
  Meet(100001);
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(box->m_DialogBoxType, 0);
}

TEST_F(QuestDialog, AWindowOpenMakesTheSmallBox) {
  // A bare object with a window's name under the canvas is enough to count as an open window.
  qv::Object::Create("Wnd_Inventory", canvas_);
  Meet(100002);
  EXPECT_EQ(box->m_DialogBoxType, 2);
  EXPECT_TRUE(Shown(box->object(), "Mini"));
  EXPECT_FALSE(Shown(box->object(), "Normal"));
  // The small box leaves the camera alone, unlike a quest talk in the full box.
  EXPECT_FALSE(Global::CameraCloseUp);
}

TEST_F(QuestDialog, TheStoryTalkEndsWithThePortalEvenWithoutTheQuestSystem) {
  // The quest system is destroyed and a frame passes before the talk begins, so the quests pointer
  // must not be used from here on.
  qv::Object::Destroy(quests->object());
  Step();
  // The current map's data is missing too, so the portal cannot depend on it.
  Global::mapInfo.reset();
  box->AZ_ShowDialogBox();
  box->AZ_SetQuestDialog(90001000, 0, 900010010);
  Next();
  Next();
  // The second Next ends the talk, and the move follows after a short wait. It sends exactly one
  // save that names the next zone.
  StepGame(1.2);
  ASSERT_EQ(net->Sent("save").size(), 1u);
  EXPECT_EQ(net->Sent("save")[0]["data"].value("nextzone", 0), 101000);
  EXPECT_EQ(PlayerInfo::PortalId, 1010010);
  EXPECT_EQ(Global::LoadingTip, "Art/Loading_Story_01.jpg");
}

TEST_F(QuestDialog, PortalChoiceListsTheDestinationsAndChecksTheirQuest) {
  // With no quests in the list, the requirement of destination 1003 is not met.
  PlayerInfo::QuestList = {};
  box->AZ_ShowDialogBox();
  box->AZ_SetPortalInfo(Npc(100003, {1001}));  // the gatekeeper: portal 1001 offers 1002
  qv::Object* contents = box->object()->FindChild("Normal/SelectContentsGroup/Contents");
  ASSERT_EQ(contents->children().size(), 1u);
  EXPECT_EQ(contents->children()[0]->name(), "SelectBtnIcon");
  EXPECT_TRUE(Shown(box->object(), "Normal/Btn_Cancel"));
  // A refused destination leaves m_PortalID at 0 and Confirm hidden, so there is nothing to
  // confirm. With quest 1003 in state 3, the same call stores the portal and shows the button.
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
  // The destination lies in the loaded scene, so the character is just placed at z = 30. A portal
  // into another scene sends a save instead, as the war gates below do.
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_NEAR(character->position().z, 30, 1e-4);
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, AnUnknownPortalMovesNobody) {
  box->AZ_ShowDialogBox();
  // Runs the portal's sequence directly, as no button offers an unknown portal. The box still has
  // to close, or the player would be left in it.
  box->StartSequence(box->AZ_UsePortal(4242));
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
}

TEST_F(QuestDialog, TheRewardPopUpShowsGoodsThenItemsAndConfirmsOnce) {
  qv::Object* popup = canvas_->FindChild("Wnd_Popup_Reward_Item");
  auto* reward = popup->GetComponent<Wnd_Popup_RewardItem>();
  popup->SetActive(true);
  // The sequence runs up to its first wait within this call, so the goods can be checked before
  // any frame passes.
  reward->StartSequence(reward->AZ_SetRewardItemInfo(5304));
  EXPECT_EQ(SpriteOf(popup, "Quest_Reward/Icon_1"), "Icon/Mark/Icon_EXP.png");
  EXPECT_EQ(TextOf(popup, "Quest_Reward/Icon_1/Value"), "500");
  // Goods of amount 0 take no icon: gold is 0, so the gems move up to Icon_2 and Icon_3 stays
  // hidden.
  EXPECT_EQ(SpriteOf(popup, "Quest_Reward/Icon_2"), "Icon/Mark/Icon_Bind_Gem.png");
  EXPECT_FALSE(Shown(popup, "Quest_Reward/Icon_3"));
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_1/Item"));
  // Items appear one after another. After 0.3 seconds slot 1 is filled and slot 3 is not; after
  // 0.6 slot 3 is filled as well, with slot 2 passed over.
  StepGame(0.3);
  EXPECT_TRUE(Shown(popup, "Add_Reward_Item/Icon_Slot_1/Item"));
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_2")) << "an empty slot goes without a wait";
  EXPECT_FALSE(Shown(popup, "Add_Reward_Item/Icon_Slot_3/Item"));
  EXPECT_EQ(TextOf(popup, "Add_Reward_Item/Icon_Slot_1/Item/EA"), "5");
  StepGame(0.3);
  // This item shows a level where the first one shows its count of 5.
  EXPECT_EQ(TextOf(popup, "Add_Reward_Item/Icon_Slot_3/Item/EA"), "Lv.1");
  net->ClearSent();
  ASSERT_TRUE(Press(popup, "Btn_Confirm"));
  // A second Confirm while the first is under way must not lead to a second report; the single
  // triple below checks that.
  reward->AZ_OnClick_Confirm();  // the back key as well
  // The report is due between 1.4 and 1.6 seconds after Confirm, and by then the pop-up is closed.
  StepGame(1.4);
  EXPECT_TRUE(Reports().empty());
  StepGame(0.2);
  EXPECT_EQ(Reports(), (Sends{{5304, 3, 0}}));
  EXPECT_FALSE(popup->activeSelf());
}

// A panel that stays: each showing takes one Confirm and writes its shown and closed lines, and the
// next showing takes Confirm again.
TEST_F(QuestDialog, TheRewardPopUpTakesOneConfirmPerShowingAndAgainAtItsNextShowing) {
  qv::Object* popup = canvas_->FindChild("Wnd_Popup_Reward_Item");
  auto* reward = popup->GetComponent<Wnd_Popup_RewardItem>();
  // The same pop-up object is shown twice without a restart, so a Confirm lock left over from the
  // first showing would make the second press fail.
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing == 1 ? "the first showing" : "the second showing");
    // Transcript and sent messages are cleared per showing, so each must produce its own lines and
    // its own report.
    qv::Transcript::Clear();
    net->ClearSent();
    popup->SetActive(true);
    reward->StartSequence(reward->AZ_SetRewardItemInfo(5304));
    StepGame(1);
    EXPECT_TRUE(Pressable(popup, "Btn_Confirm"));
    ASSERT_TRUE(Press(popup, "Btn_Confirm"));
    EXPECT_FALSE(Pressable(popup, "Btn_Confirm")) << "one Confirm per showing";
    StepGame(2);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Reports(), (Sends{{5304, 3, 0}}));
    std::vector<std::string> lines;
    // Keeps this pop-up's lines, leaves out those about items and cuts at the colon, so just the
    // shown and closed events remain in order. A line without a colon is kept whole.
    for (const std::string& line : Lines("window"))
      if (line.starts_with("Wnd_Popup_Reward_Item") && line.find(" item ") == std::string::npos)
        lines.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Wnd_Popup_Reward_Item shown", "Wnd_Popup_Reward_Item closed"}));
  }
}

TEST_F(QuestDialog, AWindowActionDelaysTheReport) {
  qv::Object* popup = canvas_->FindChild("Wnd_Popup_Reward_Item");
  auto* reward = popup->GetComponent<Wnd_Popup_RewardItem>();
  qv::Object::Create("Wnd_Inventory", canvas_);
  popup->SetActive(true);
  // 5305 has no items to give, but its complete action closes the open windows.
  reward->StartSequence(reward->AZ_SetRewardItemInfo(5305));
  net->ClearSent();
  reward->AZ_OnClick_Confirm();
  // Without an action the report is out 1.6 seconds after Confirm. Here it is still missing at
  // 1.8, though the inventory has already gone, and it has been sent by 2.1.
  StepGame(1.8);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(canvas_->FindChild("Wnd_Inventory"), nullptr);
  StepGame(0.3);
  EXPECT_EQ(Reports(), (Sends{{5305, 3, 0}}));
}

// The Elder's talk of quest 1001: a close-up on the Elder, then one on the player.
TEST_F(QuestDialog, ATalksCloseUpsPortraitsAndSpeakerNamesAndTheCameraAndImmortalityComeBackAtItsEnd) {
  // One row is one playing of the two-line talk. The expected values describe the second line, as
  // the first looks the same in both rows.
  struct Case {
    const char* what;
    const char* playerPortrait;
    int disappears;  // the portrait animations after Next
    int appears;
    const char* secondSpeaker;
    const char* secondPicture;
  };
  const Case cases[] = {
      {"the player's own portrait", "Portrait_Luna", 1, 1, "Luna", "Art/DialogChar/Portrait_Luna.png"},
      // The same portrait name on both lines: nothing is redrawn, not even the name.
      {"a portrait named as the speaker before", "Portrait_Elder", 0, 0, "Elder Erwin",
       "Art/DialogChar/Portrait_Elder.png"},
  };
  // The fixture is already fresh for the first row, so a restart is needed just from the second
  // on.
  bool firstCase = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!firstCase) Restart();
    firstCase = false;
    PlayerInfo::CharName = "Luna";
    PlayerInfo::DialogImage = c.playerPortrait;
    Init({{1001, 0, 0}});
    qv::Object::Create("Main Camera");
    // The two headings differ, so the camera angles below tell whom a close-up is aimed at.
    character->SetRotation(qv::Quat::Euler(0, 70, 0));
    qv::Object* elder = Npc(100001);
    elder->SetRotation(qv::Quat::Euler(0, 30, 0));
    ZoneHooks::Get().findNpcById = [elder](int id) { return id == 100001 ? elder : nullptr; };
    std::vector<std::string> looks;
    // A null target stands for the player and is recorded under that name; the test's NPCs are
    // named "NPC".
    ZoneHooks::Get().AZ_SetCamTargetTransform = [&looks](qv::Object* target, bool) {
      looks.push_back(target ? target->name() : "player");
    };
    // Recognisable camera values from before the talk, which must be back unchanged when it ends.
    Global::CameraCloseUp = false;
    Global::CameraParam = 7;
    Global::CameraAngle = {30, 45, 0};
    net->ClearSent();

    box->AZ_ShowDialogBox();
    EXPECT_EQ(Immortal(), std::vector<bool>{true}) << "immortal while the box is open";
    box->AZ_MeetNPC(elder);
    // Long enough for the first portrait to appear. No earlier portrait exists, so none may
    // disappear first.
    const std::vector<std::string> opening = Animation(0.6);
    EXPECT_EQ(std::count(opening.begin(), opening.end(), "Speaker_Appear"), 1)
        << "the first portrait appears";
    EXPECT_EQ(std::count(opening.begin(), opening.end(), "Speaker_Disappear"), 0) << "and nothing goes first";
    EXPECT_TRUE(Global::CameraCloseUp);
    EXPECT_EQ(Global::CameraParam, 1.5f) << "the line's zoom";
    // The Elder is turned to 30 degrees, and 30 + 180 = 210 makes the camera look him in the face.
    EXPECT_NEAR(Global::CameraAngle.y, 210, 1e-3) << "facing the Elder";
    EXPECT_EQ(Global::CameraAngle.x, 0);
    EXPECT_EQ(looks, std::vector<std::string>{"NPC"});
    EXPECT_EQ(TextOf(box->object(), "Normal/SpeakerName"), "Elder Erwin");
    EXPECT_EQ(SpriteOf(box->object(), "Normal/Speaker"), "Art/DialogChar/Portrait_Elder.png");
    EXPECT_EQ(TextOf(box->object(), "Normal/Message"),
              "Luna, welcome. Wolves are swarming outside the village.")
        << "{0} is the character's name";

    ASSERT_TRUE(Press(box->object(), "Normal/Btn_Next"));
    // A new portrait plays one disappearance and one appearance; an unchanged one plays neither.
    const std::vector<std::string> next = Animation(0.6);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Speaker_Disappear"), c.disappears);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Speaker_Appear"), c.appears);
    EXPECT_EQ(Global::CameraParam, 1.2f);
    // On the player's line the camera takes his heading of 70 degrees without the half turn used
    // for the Elder.
    EXPECT_NEAR(Global::CameraAngle.y, 70, 1e-3) << "behind the player's own heading";
    EXPECT_EQ(looks.back(), "player");
    EXPECT_EQ(TextOf(box->object(), "Normal/SpeakerName"), c.secondSpeaker);
    EXPECT_EQ(SpriteOf(box->object(), "Normal/Speaker"), c.secondPicture);
    EXPECT_EQ(TextOf(box->object(), "Normal/Message"), "I'll take care of it.")
        << "a line without {0} as stored";

    ASSERT_TRUE(Press(box->object(), "Normal/Btn_Next"));
    // Closing and restoring the camera happen within the press, as no frame runs before these
    // checks.
    EXPECT_FALSE(box->AZ_IsShowDialobBox());
    EXPECT_FALSE(Global::CameraCloseUp);
    EXPECT_EQ(Global::CameraParam, 7);
    EXPECT_EQ(Global::CameraAngle, (qv::Vec3{30, 45, 0})) << "the camera as it was before the talk";
    EXPECT_EQ(looks.back(), "player");
    const std::vector<bool> immortal = Immortal();
    // Immortality is switched on once, when the box opens, and the last flag sent must be false.
    // More than one false is accepted.
    ASSERT_GE(immortal.size(), 2u);
    EXPECT_FALSE(immortal.back()) << "no longer immortal once closed";
    EXPECT_EQ(std::count(immortal.begin(), immortal.end(), true), 1);
  }
}

TEST_F(QuestDialog, ATransformedPlayerIsRefusedThePortalChoiceAndCancelLeavesWithoutMoving) {
  // Any transformation id other than 0 is meant to stand for a transformed player here; the second
  // half sets it back to 0 and repeats the choice.
  PlayerInfo::TransformId = 3;
  box->AZ_ShowDialogBox();
  box->AZ_SetPortalInfo(Npc(100003, {1001}));
  // The refusal closes the box that was just opened, shows one notice and builds no destination
  // buttons.
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(Notices(), std::vector<std::string>{Texts::Get(72085)});
  EXPECT_TRUE(box->object()->FindChild("Normal/SelectContentsGroup/Contents")->children().empty());

  PlayerInfo::TransformId = 0;
  net->ClearSent();
  box->AZ_ShowDialogBox();
  box->AZ_SetPortalInfo(Npc(100003, {1001}));
  ASSERT_TRUE(Press(box->object()->FindChild("Normal/SelectContentsGroup/Contents"), "SelectBtnIcon"));
  EXPECT_EQ(box->m_PortalID, 1002);
  // Cancelling after a destination was chosen must also forget it, so m_PortalID goes back to 0.
  ASSERT_TRUE(Press(box->object(), "Normal/Btn_Cancel"));
  EXPECT_FALSE(box->AZ_IsShowDialobBox());
  EXPECT_EQ(box->m_PortalID, 0);
  // Longer than the 1.2 seconds the other tests allow for a move, so one still under way would
  // show.
  StepGame(1.5);
  EXPECT_TRUE(net->Sent("save").empty());
  EXPECT_NEAR(character->position().z, 0, 1e-4) << "nobody moved";
}

TEST_F(QuestDialog, TheTriniumWarGatesSendEachAllianceToItsBaseAndOpenAdamsSanctumOnlyToItsGuard) {
  const std::string refused = "소속된 연합이 아담의 가드를 받고 있지 않습니다.";
  struct Case {
    const char* what;
    int alliance;
    int guard;  // the alliance that holds Adam's guard
    int from;   // the gate's own portal
    int goes;   // the portal reached, 0 refused
  };
  // The sanctum, 2001040, opens when the player's alliance holds the guard and the gate is in that
  // alliance's base. Alliance 2 with guard 2 passes from 2001020 but is refused from 2001010;
  // alliance 1 is refused at 2001010 while alliance 2 holds the guard.
  const Case cases[] = {
      {"the valley for alliance 2", 2, 0, 2001021, 2001020},
      {"the valley for alliance 3", 3, 0, 2001031, 2001030},
      {"the sanctum from the guard's base", 2, 2, 2001020, 2001040},
      {"the sanctum from another base", 2, 2, 2001010, 0},
      {"the sanctum guarded by another alliance", 1, 2, 2001010, 0},
  };
  bool firstCase = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!firstCase) Restart();
    firstCase = false;
    PlayerInfo::Alliance = c.alliance;
    Global::AdamGuideAlliance = c.guard;
    net->ClearSent();
    box->AZ_ShowDialogBox();
    box->AZ_SetPortalInfo(Npc(100003, {c.from}));
    // The destination button is there in the refused rows too: the check comes when it is pressed,
    // not when the list is built.
    ASSERT_TRUE(Press(box->object()->FindChild("Normal/SelectContentsGroup/Contents"), "SelectBtnIcon"));
    EXPECT_EQ(Shown(box->object(), "Normal/Btn_Confirm"), c.goes != 0);
    EXPECT_TRUE(Shown(box->object(), "Normal/Btn_Cancel"));
    EXPECT_EQ(box->m_PortalID, c.goes);
    if (c.goes == 0) {
      EXPECT_EQ(TextOf(box->object(), "Normal/Message"), refused);
      // A refused gate offers no Confirm, so the move below applies to the accepted rows alone.
      continue;
    }
    ASSERT_TRUE(Press(box->object(), "Normal/Btn_Confirm"));
    StepGame(1.2);
    const std::vector<Json> saves = net->Sent("save");
    ASSERT_EQ(saves.size(), 1u) << "the war map is another scene";
    // The accepted gates lead to the same zone, so PortalId is what tells their arrival points
    // apart.
    EXPECT_EQ(saves[0]["data"].value("nextzone", 0), 200100);
    EXPECT_EQ(PlayerInfo::PortalId, c.goes);
  }
}

}  // namespace
