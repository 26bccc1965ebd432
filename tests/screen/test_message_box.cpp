// The general message box: buttons by kind, what OK, Cancel and the community button do, the
// one-press rule, and the leave-zone, quest release and sign-out sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boxes_fixture.h"
#include "screen/fx_fade_out.h"
#include "screen/lost_link.h"
#include "screen/wnd_popup_type01.h"

namespace {

using namespace boxes_testing;

// These paths start at the box's root object and serve Press, Shown and Pressable alike.
constexpr const char* kOk = "Btn_Group/Btn_Confirm";
constexpr const char* kCancel = "Btn_Group/Btn_Cancel";
constexpr const char* kCafe = "Btn_Group/Btn_Cafe";
constexpr const char* kSale = "Btn_Group/Btn_Sale";

// Open fills in a title made from the kind, so a box can be told apart by its text. Its factorNo,
// key and obj carry what the kind needs: a quest or character number, an account or item id, or a
// row to refresh. Box looks the window up by name in the scene, so it returns null once the box is
// gone.
class MessageBoxTest : public BoxesTest {
 protected:
  Wnd_Popup_Type01* Open(int kind, int factorNo = 0, const std::string& key = {},
                         qv::Ref<qv::Object> obj = {}) {
    return Wnd_Popup_Type01::Open(kind, "Title " + std::to_string(kind), "Contents", factorNo, key, obj);
  }
  static qv::Object* Box() { return qv::Object::Find("Wnd_Popup_N"); }
};

TEST_F(MessageBoxTest, OpensUnderTheCanvasWithItsTextsAndReportsIt) {
  Wnd_Popup_Type01* box = Open(0);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->object()->parent(), canvas_);
  EXPECT_EQ(box->object()->name(), "Wnd_Popup_N");
  EXPECT_EQ(TextOf(box->object(), "Contents/Title_Text"), "Title 0");
  EXPECT_EQ(TextOf(box->object(), "Contents/Contents"), "Contents");
  // The appearing animation needs frames to begin, while the texts are there as soon as Open
  // returns.
  world->StepFrames(2);
  EXPECT_EQ(StateOf(box->object()), "Appear");
  EXPECT_EQ(Lines("box"), std::vector<std::string>{"Wnd_Popup_N: 0 Title 0 | Contents"});
}

// OK is shown for each kind in the table. Kinds 0 and 111 have nothing beside it and 998 adds the
// community button. The others get Cancel, including 7 and -5, which stand for kinds without a
// rule of their own.
TEST_F(MessageBoxTest, TheKindDecidesTheButtons) {
  struct Case {
    int kind;
    bool cancel;
    bool cafe;
  };
  const Case cases[] = {{0, false, false},  {111, false, false}, {998, false, true}, {1, true, false},
                        {3, true, false},   {4, true, false},    {110, true, false}, {120, true, false},
                        {130, true, false}, {210, true, false},  {211, true, false}, {310, true, false},
                        {330, true, false}, {340, true, false},  {350, true, false}, {510, true, false},
                        {520, true, false}, {999, true, false},  {7, true, false},   {-5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    Wnd_Popup_Type01* box = Open(c.kind);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Shown(box->object(), kOk));
    EXPECT_EQ(Shown(box->object(), kCancel), c.cancel);
    EXPECT_EQ(Shown(box->object(), kCafe), c.cafe);
    EXPECT_FALSE(Shown(box->object(), kSale));
    // Each box is destroyed before the next opens, so they do not pile up under the canvas.
    qv::Object::Destroy(box->object());
  }
}

TEST_F(MessageBoxTest, InfoClosesHalfASecondAfterOkAndTakesOnePress) {
  Wnd_Popup_Type01* box = Open(0);
  qv::Object* obj = box->object();
  StepTo(1.0);
  ASSERT_TRUE(Press(obj, kOk));
  EXPECT_FALSE(Press(obj, kOk)) << "a second tap during the closing reaches nothing";
  world->Step(1.0f / 60.0f);
  EXPECT_EQ(StateOf(obj), "Disappear");
  StepTo(1.45);
  EXPECT_EQ(Box(), obj);
  StepTo(1.55);
  EXPECT_EQ(Box(), nullptr);
}

// OK only asks to quit, while the community button also opens the page. Either press locks the
// box, so the other button can no longer be pressed.
TEST_F(MessageBoxTest, MaintenanceQuitsByBothButtonsAndOnlyTheCommunityButtonOpensAPage) {
  Wnd_Popup_Type01* box = Open(998);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_TRUE(Device().IsQuitRequested());
  EXPECT_TRUE(Device().OpenedUrls().empty());
  box->AZ_OnClick_Cancel();  // no Cancel button: by name it does nothing either
  StepTo(2);
  EXPECT_EQ(Box(), box->object()) << "the box stays until the application ends";
  EXPECT_FALSE(Press(box->object(), kCafe));

  // The reset clears the quit request left by the first half, so the second half proves that the
  // community button makes its own. A new box is needed because the first one is locked.
  qv::platform::Platform::Reset();
  qv::Object::Destroy(box->object());
  box = Open(998);
  ASSERT_TRUE(Press(box->object(), kCafe));
  EXPECT_TRUE(Device().IsQuitRequested());
  EXPECT_EQ(Device().OpenedUrls(), std::vector<std::string>{"https://community.test/"});
  EXPECT_FALSE(Press(box->object(), kOk));
}

// OK compares the application identifier with the two known store builds and opens the page that
// belongs to the match. With another or an empty identifier it neither quits nor opens a page.
TEST_F(MessageBoxTest, UpdateRequiredOpensTheStoreOfThisBuildOnly) {
  struct Case {
    std::string applicationId;
    std::string page;  // empty: OK does nothing
  };
  const auto& build = qv::platform::BuildSettings::Get();
  // The second store's identifier is copied from the settings here. The loop later changes only
  // applicationIdentifier, so the comparison value stays the same.
  const Case cases[] = {{"com.tolmexgames.quoravel", "https://store.test/app"},
                        {build.secondStoreApplicationIdentifier, "https://second-store.test/app"},
                        {"com.example.other", ""},
                        {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("application " + c.applicationId);
    // Without a reset per case, the quit request and the page of the first case would still be
    // there when the cases that do nothing are checked.
    qv::platform::Platform::Reset();
    qv::platform::BuildSettings::Mutable().applicationIdentifier = c.applicationId;
    Wnd_Popup_Type01* box = Open(999);
    ASSERT_TRUE(Press(box->object(), kOk));
    if (c.page.empty()) {
      EXPECT_FALSE(Device().IsQuitRequested());
      EXPECT_TRUE(Device().OpenedUrls().empty());
      EXPECT_FALSE(box->locked());
      EXPECT_TRUE(Pressable(box->object(), kOk)) << "a press that did nothing locks nothing";
    } else {
      EXPECT_TRUE(Device().IsQuitRequested());
      EXPECT_EQ(Device().OpenedUrls(), std::vector<std::string>{c.page});
      // A press that had an effect locks the whole box, so Cancel is refused too.
      EXPECT_FALSE(Pressable(box->object(), kCancel));
    }
    qv::Object::Destroy(box->object());
  }
}

// The foreign identifier makes OK a press without effect. It must not take the one-press lock, or
// Cancel could no longer quit and close.
TEST_F(MessageBoxTest, UpdateRequiredCancelQuitsAndCloses) {
  qv::platform::BuildSettings::Mutable().applicationIdentifier = "com.example.other";
  Wnd_Popup_Type01* box = Open(999);
  ASSERT_TRUE(Press(box->object(), kOk));  // nothing
  ASSERT_TRUE(Press(box->object(), kCancel));
  EXPECT_TRUE(Device().IsQuitRequested());
  EXPECT_TRUE(Device().OpenedUrls().empty());
  StepTo(0.6);
  EXPECT_EQ(Box(), nullptr);
}

// Kind 4242 has no action for OK, so the box stays open and unlocked through two presses. Cancel
// at 1 s then closes it by 1.6 s and locks OK meanwhile.
TEST_F(MessageBoxTest, AnUnknownKindShowsBothButtonsAndOnlyCancelCloses) {
  Wnd_Popup_Type01* box = Open(4242);
  ASSERT_TRUE(Press(box->object(), kOk));
  ASSERT_TRUE(Press(box->object(), kOk)) << "OK did nothing, so it stays pressable";
  StepTo(1);
  EXPECT_EQ(Box(), box->object());
  EXPECT_FALSE(Device().IsQuitRequested());
  ASSERT_TRUE(Press(box->object(), kCancel));
  EXPECT_FALSE(Press(box->object(), kOk));
  StepTo(1.6);
  EXPECT_EQ(Box(), nullptr);
}

// No time passes between the two halves, so the second box opens while the first is still closing.
// Each box keeps its own lock.
TEST_F(MessageBoxTest, QuitAppQuitsOnOkAndOnlyClosesOnCancel) {
  Wnd_Popup_Type01* box = Open(1);
  ASSERT_TRUE(Press(box->object(), kCancel));
  EXPECT_FALSE(Device().IsQuitRequested());
  box = Open(1);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_TRUE(Device().IsQuitRequested());
}

// Kind 120 answers a party invitation and 130 a duel, both with the inviter's id from the key.
// Cancel sends accept false and OK sends true. Destroying the box sends nothing, so an answer
// comes only from a button.
TEST_F(MessageBoxTest, InvitationsAnswerOnBothButtonsAndNothingWhenTheBackKeyDestroysTheBox) {
  Link();
  struct Case {
    int kind;
    const char* type;
  };
  for (const Case c : {Case{120, "respjoinparty"}, Case{130, "respversus"}}) {
    SCOPED_TRACE(c.type);
    // The transcript is emptied for each case, so the counts 1 and 2 below start from zero each
    // time.
    qv::Transcript::Clear();
    Wnd_Popup_Type01* refuse = Open(c.kind, 0, "inviter-7");
    ASSERT_TRUE(Press(refuse->object(), kCancel));
    EXPECT_FALSE(Press(refuse->object(), kCancel));
    ASSERT_EQ(Sent().size(), 1u);
    // A party answer's account id is masked in the transcript.
    const auto shown = [&](const char* id) {
      // Only kind 120 has its id masked, so the expected text goes through the same Mask function
      // instead of a fixed string.
      return c.kind == 120 ? qv::Transcript::Mask(id) : std::string(id);
    };
    EXPECT_EQ(Sent()[0].dump(),
              Json({{"type", c.type}, {"data", {{"userId", shown("inviter-7")}, {"accept", false}}}}).dump());

    Wnd_Popup_Type01* accept = Open(c.kind, 0, "inviter-8");
    ASSERT_TRUE(Press(accept->object(), kOk));
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1]["data"].dump(), Json({{"userId", shown("inviter-8")}, {"accept", true}}).dump());

    Wnd_Popup_Type01* dropped = Open(c.kind, 0, "inviter-9");
    qv::Object::Destroy(dropped->object());  // the back key
    // StepTo takes a point in game time, so the wait is added to the current time. One second is
    // longer than the half second a closing box needs, so a late answer would be seen.
    StepTo(qv::Time::time() + 1);
    EXPECT_EQ(Sent().size(), 2u);
  }
}

// The second tap and the direct call both meet the lock, so a single request leaves. Its charindex
// is the factorNo 2 given to Open.
TEST_F(MessageBoxTest, DeleteCharacterSendsOnceHowEverOftenOkIsTapped) {
  Link();
  // The two preview models are scene roots. OK destroys both, which is why they are looked up by
  // name afterwards.
  qv::Object::Create("SelectCharModel");
  qv::Object::Create("SelectCharModel_Mirror");
  Wnd_Popup_Type01* box = Open(3, 2);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_FALSE(Press(box->object(), kOk));
  box->AZ_OnClick_OK();  // by name as well
  EXPECT_EQ(qv::Object::Find("SelectCharModel"), nullptr);
  EXPECT_EQ(qv::Object::Find("SelectCharModel_Mirror"), nullptr);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].dump(), R"({"type":"deletechar","data":{"charindex":2}})");
}

// OK at 1 s cancels auto combat and sends the dismount, ride with transform 0. The rest follows at
// 2 s, so nothing but ride may have been sent at 1.95 s. The lock has to cover this wait, or a
// second tap would release the quest twice.
TEST_F(MessageBoxTest, GiveUpMainQuestWhileRidingDismountsFirstAndReleasesOneSecondLater) {
  Link();
  qv::Object* chatting = qv::Object::Create("Chatting", canvas_);
  auto* chat = CallProbe::On(chatting, {"AZ_CancelAutoCombat"});
  qv::Object* journal = qv::Object::Create("Wnd_Quest", canvas_);
  auto* quests = CallProbe::On(journal, {"AZ_OnClick_Close"});
  // The return point is found through the scene path QuestInfo, quest id, RegenPosition. Its x of
  // 4 has to turn up in the regen request.
  qv::Object* regen =
      qv::Object::Create("RegenPosition", qv::Object::Create("1001", qv::Object::Create("QuestInfo")));
  regen->SetPosition({4, 0.5f, -2});
  PlayerInfo::TransformId = 1;  // the transform table's vehicle
  // A phase other than 0 makes the release send enterphase first and then clear both phase values.
  // With phase 0 that message is left out.
  Global::PhaseIndex = 2;
  Global::PhaseQuestID = 1001;

  Wnd_Popup_Type01* box = Open(210, 1001);
  StepTo(1);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_FALSE(Press(box->object(), kOk));
  EXPECT_EQ(chat->calls, std::vector<std::string>{"AZ_CancelAutoCombat"});
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"ride"});
  EXPECT_EQ(Sent()[0]["data"].dump(), R"({"transformId":0})");
  StepTo(1.95);
  EXPECT_EQ(SentTypes(), std::vector<std::string>{"ride"});
  StepTo(2.05);
  // The order is part of the rule: the phase is left before the quest is released, and the move to
  // the return point comes last.
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"ride", "enterphase", "questrelease", "regen"}));
  EXPECT_EQ(Sent()[2]["data"].dump(), R"({"id":1001,"delete":false})");
  EXPECT_EQ(Sent()[3]["data"]["gem"], false);
  EXPECT_FLOAT_EQ(Sent()[3]["data"]["x"].get<float>(), 4);
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(Global::PhaseQuestID, 0);
  EXPECT_EQ(quests->calls, std::vector<std::string>{"AZ_OnClick_Close"});
  // The closing half second begins only after the delayed release, so the box is gone by 2.6 s and
  // not already at 1.5 s.
  StepTo(2.6);
  EXPECT_EQ(Box(), nullptr);
}

// The quest's group decides which id is released. Quest 1002 carries its chapter head and releases
// 1001, and quest 2001 in group 7 releases 7. A quest that has no such group, like 1001, or is not
// in the table, like 999999, releases its own id.
TEST_F(MessageBoxTest, GiveUpMainQuestReleasesTheGroupAboveTwoAndChangesBackFromATransformAtOnce) {
  // A chapter member's group names its head (1002 is in 1001's chapter); one copy of the table puts
  // quest 2001 in group 7.
  const fs::path dir = ScratchDir().path() / "quests_in_group_7";
  // The table is read from the real data and changed in one field, so all other quests keep their
  // groups.
  std::ifstream in(qv::build_paths::DataDir() + "/Resources/Tables/Quest.json");
  Json quests = Json::parse(in);
  for (Json& q : quests["Quests"])
    if (q["id"] == 2001) q["group"] = 7;
  WriteFile(dir / "Tables/Quest.json", quests.dump(2));
  // The scratch folder comes first and so wins for Quest.json, while the second root still
  // supplies the other tables. The reset after it drops tables read earlier, without which the
  // changed group would not be seen.
  qv::Resources::SetRoots({dir.string(), qv::build_paths::DataDir() + "/Resources"});
  TableInfo::Reset();
  Link();

  struct Case {
    int quest;
    int transform;
    std::vector<std::string> sent;
    int released;
  };
  // Transform 2 is not a vehicle, so it is undone with a transform message where the vehicle of
  // the test before needed ride. No case has a phase or a return point, so neither enterphase nor
  // regen is expected.
  const Case cases[] = {{1001, 0, {"questrelease"}, 1001},
                        {2001, 0, {"questrelease"}, 7},
                        {1002, 2, {"transform", "questrelease"}, 1001},
                        {999999, 0, {"questrelease"}, 999999}};
  for (const Case& c : cases) {
    SCOPED_TRACE("quest " + std::to_string(c.quest));
    qv::Transcript::Clear();
    PlayerInfo::TransformId = c.transform;
    Wnd_Popup_Type01* box = Open(210, c.quest);
    ASSERT_TRUE(Press(box->object(), kOk));
    // 1.1 s is long enough for a delayed release as well, so a message sent late would also be in
    // the list.
    StepTo(qv::Time::time() + 1.1);
    EXPECT_EQ(SentTypes(), c.sent);
    EXPECT_EQ(Sent().back()["data"]["id"], c.released);
  }
}

// A sub quest is released at once, without the one-second wait, and with delete true where the
// main quest sends false.
TEST_F(MessageBoxTest, GiveUpSubQuestRefreshesItsRowAndSkipsARowThatIsGone) {
  Link();
  Global::PhaseIndex = 1;
  // The row travels as the object argument of Open, and the box calls it back by method name after
  // the release.
  qv::Object* row = qv::Object::Create("SubQuestRow", canvas_);
  auto* probe = CallProbe::On(row, {"AZ_DestroySubQuestList", "AZ_SetSubQuestInfo"});
  Wnd_Popup_Type01* box = Open(211, 2001, "", row);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"enterphase", "questrelease"}));
  EXPECT_EQ(Sent()[1]["data"].dump(), R"({"id":2001,"delete":true})");
  // The row first drops its old list and is then filled again with the quest in its untaken state:
  // not received, state 0 and count 0.
  EXPECT_EQ(
      probe->calls,
      (std::vector<std::string>{
          "AZ_DestroySubQuestList",
          R"(AZ_SetSubQuestInfo {"SubQuestID":2001,"ReceiveQuest":false,"IsReqQuestComplete":false,"QuestState":0,"QuestCount":0})"}));

  // The transcript is not cleared here, so the next list contains the first two messages again.
  // With phase 0 only one more questrelease is added.
  Global::PhaseIndex = 0;
  qv::Object* gone = qv::Object::Create("SubQuestRow", canvas_);
  box = Open(211, 2001, "", gone);
  // The row goes after the box has stored it. The stored reference has to turn empty, so that OK
  // still sends the release and skips the refresh.
  qv::Object::Destroy(gone);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_EQ(SentTypes(), (std::vector<std::string>{"enterphase", "questrelease", "questrelease"}));
}

// Each kind hands its work to another window by object and method name. OK is pressed once without
// that window and once with it, and the box must not depend on finding it.
TEST_F(MessageBoxTest, FollowUpsOfOtherWindowsReachThemByNameAndSkipThemWhenAbsent) {
  Link();
  struct Case {
    int kind;
    const char* window;  // under "Canvas_InGame", or a scene root when not under it
    bool underCanvas;
    std::string call;
  };
  // The methods are found by their text, so each name has to be spelled exactly as the receiver
  // spells it. Only the guild join passes the key on, as its argument.
  const Case cases[] = {
      {330, "Wnd_Guild_Create", true, "AZ_Network_ReqCreateGuild"},
      {340, "Wnd_Guild_Join", true, "AZ_Netwrok_ReqGuildJoin guild-12"},
      {350, "Wnd_Map", true, "AZ_Confirm_MoveGoldPortal"},
      {520, "IAPManager", false, R"(PurchaseProduct {"productId":"tk_char","payload":"expandcharslot"})"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Absent: the box still closes.
    Wnd_Popup_Type01* box = Open(c.kind, 0, "guild-12");
    ASSERT_TRUE(Press(box->object(), kOk));
    EXPECT_TRUE(box->closing());

    // The first three windows are children of the canvas, while IAPManager is a scene root, so the
    // box has to search both places.
    qv::Object* window = qv::Object::Create(c.window, c.underCanvas ? canvas_ : nullptr);
    // The probe listens to all four methods on each window, so a call meant for another kind would
    // also be recorded and fail the comparison.
    auto* probe = CallProbe::On(window, {"AZ_Network_ReqCreateGuild", "AZ_Netwrok_ReqGuildJoin",
                                         "AZ_Confirm_MoveGoldPortal", "PurchaseProduct"});
    box = Open(c.kind, 0, "guild-12");
    ASSERT_TRUE(Press(box->object(), kOk));
    EXPECT_EQ(probe->calls, std::vector<std::string>{c.call});
    qv::Object::Destroy(window);
  }
  // The box itself sends nothing for these kinds, although the link is up. Any request is left to
  // the window that was called.
  EXPECT_TRUE(Sent().empty());
}

// The key names the item, and the count is 1 whatever the item's stack, because Open is given no
// number to sell.
TEST_F(MessageBoxTest, SellItemSellsOneOfTheKey) {
  Link();
  Wnd_Popup_Type01* box = Open(310, 0, "item-key-5");
  ASSERT_TRUE(Press(box->object(), kOk));
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].dump(), R"({"type":"itemsell","data":{"keyId":"item-key-5","count":1}})");
}

// OK starts the fade at once and sends the zone change a second later. At the fade speed of the
// overlay the wait gives the screen time to darken, and the lock holds all the while.
TEST_F(MessageBoxTest, LeaveZoneFadesOutAndAsksForTheLastZoneOneSecondLater) {
  Link();
  qv::Asset fadeTemplate = Global::LoadPrefab("ui", "Prefab/InGame/FX_FadeEffect");
  ASSERT_TRUE(fadeTemplate);
  qv::Object* fade = qv::Assets::Instantiate(fadeTemplate, canvas_, "FX_FadeEffect");
  // The overlay starts hidden, as it does between fades, so the press has to show it before a fade
  // can run.
  fade->SetActive(false);
  // These values belong to the zone being left. After the request they must be 0, and MapID must
  // be the last zone, or the new zone would start with an old phase or portal.
  Global::PhaseIndex = 3;
  Global::PhaseQuestID = 1002;
  PlayerInfo::PortalId = 77;
  PlayerInfo::MapID = 401030;
  PlayerInfo::LastZoneId = 101000;

  Wnd_Popup_Type01* box = Open(110);
  ASSERT_TRUE(Press(box->object(), kOk));
  EXPECT_FALSE(Press(box->object(), kOk));
  EXPECT_TRUE(fade->activeSelf());
  // The last child is drawn on top, so the fade covers the message box as well.
  EXPECT_EQ(canvas_->children().back(), fade);
  EXPECT_TRUE(fade->GetComponent<FX_FadeOut>()->isFading());
  EXPECT_FALSE(Global::LoadingMsg.empty());
  EXPECT_FALSE(Global::LoadingTip.empty());
  StepTo(0.95);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Box(), box->object());
  StepTo(1.05);
  ASSERT_EQ(Sent().size(), 1u);
  // The target 101000 comes from LastZoneId and not from MapID, which still held 401030 when OK
  // was pressed.
  EXPECT_EQ(Sent()[0].dump(),
            R"({"type":"save","data":{"type":"MoveZone","nextzone":101000,"channelId":0}})");
  EXPECT_EQ(Box(), nullptr) << "destroyed at once, without the closing animation";
  EXPECT_EQ(Global::PhaseIndex, 0);
  EXPECT_EQ(Global::PhaseQuestID, 0);
  EXPECT_EQ(PlayerInfo::PortalId, 0);
  EXPECT_EQ(PlayerInfo::MapID, 101000);
}

TEST_F(MessageBoxTest, SignOutWaitsForTheSocialNetworkAndQuitsHalfASecondAfter) {
  qv::platform::Settings settings;
  settings.social.loggedIn = true;
  qv::platform::Platform::Configure(settings);
  qv::platform::Platform::Social().Initialize();
  // The sign-in becomes visible only after a frame, so the test steps once before it relies on it.
  world->Step(1.0f / 60.0f);
  ASSERT_TRUE(qv::platform::Platform::Social().IsLoggedIn());
  PlayerInfo::UserID = "account-1";
  PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Facebook;

  // Game time has already moved by that frame, so the checks below are counted from this start and
  // not from zero.
  const double start = qv::Time::time();
  Wnd_Popup_Type01* box = Open(4);
  ASSERT_TRUE(Press(box->object(), kOk));
  StepTo(start + 0.9);
  EXPECT_EQ(PlayerInfo::UserID, "account-1") << "still signed in at the first check";
  StepTo(start + 1.1);
  EXPECT_EQ(PlayerInfo::UserID, "");
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::Guest);
  // The guest state has to be stored before the quit, or the next start would not know of the
  // sign-out.
  EXPECT_TRUE(qv::Preferences::HasKey(std::string(PlayerInfo::kSettingsKey)));
  EXPECT_FALSE(Device().IsQuitRequested());
  StepTo(start + 1.65);
  EXPECT_TRUE(Device().IsQuitRequested());
  EXPECT_EQ(Box(), box->object()) << "the box stays until the application ends";
}

// The lost-link window reuses the message box with kind 998, so its buttons follow the maintenance
// rule: community shown, Cancel hidden.
TEST_F(MessageBoxTest, TheLostLinkAfterAShutdownOpensTheMaintenanceBoxWithItsTexts) {
  qv::Object* window = OpenLostLinkWindow(true);
  ASSERT_NE(window, nullptr);
  auto* box = window->GetComponent<Wnd_Popup_Type01>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_PopupType, 998);
  EXPECT_EQ(TextOf(window, "Contents/Title_Text"), Texts::Get(80673));
  EXPECT_EQ(TextOf(window, "Contents/Contents"), Texts::Get(80674));
  EXPECT_FALSE(Texts::Get(80674).empty());
  EXPECT_TRUE(Shown(window, kCafe));
  EXPECT_FALSE(Shown(window, kCancel));

  // A payload without its kind changes nothing.
  window->SendMessage("AZ_SetPopupWndInfo", qv::ShareJson(Json{{"title", 1}}));
  EXPECT_EQ(box->m_PopupType, 998);
  // The missing kind is reported as a warning and the message is dropped, so the box keeps the
  // kind it had.
  EXPECT_TRUE(qv::Log::Contains("no int parameter \"kind\"", qv::LogLevel::Warning));
}

}  // namespace
