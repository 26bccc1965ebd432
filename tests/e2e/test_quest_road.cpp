// The village's quest chain over loopback, through the real client: the Elder's talk accepts the
// first chapter, three wolves killed by the player's skills count on the server, the report talk
// and the reward pop-up, the Smith's errand to the Merchant and back, the alliance chosen in its
// window, the chronicle's story replay and back, then the gate's portal into the field, whose
// arrival completes the gate quest and offers the next.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/object.h"
#include "engine/ui/graphics.h"
#include "launch/sign_in.h"
#include "net/client_socket.h"
#include "road_fixture.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::Json;
using e2e::RoadTest;

class QuestRoadTest : public RoadTest {
 protected:
  static const MyQuestInfo* Quest(int id) {
    for (const MyQuestInfo& q : PlayerInfo::QuestList)
      if (q.QuestID == id) return &q;
    return nullptr;
  }
  static bool QuestIs(int id, int state) {
    const MyQuestInfo* q = Quest(id);
    return q && q->QuestState == state;
  }
  // The request the client sent last of "questprogress" for that quest, as {id, state, count}.
  int ProgressSent(int id, int state) const {
    int n = 0;
    for (const auto& line : server->Received("questprogress")) {
      const Json m = Json::parse(line.text, nullptr, false);
      if (m.is_object() && m["data"].value("id", 0) == id && m["data"].value("state", -1) == state) ++n;
    }
    return n;
  }

  // Guest sign-in and the start button, up to the village's gate keeper.
  void EnterVillage() {
    SignInAndStart("guest-0101", standin::DemoWorld::NewCharacter("Luna", 3, 1, 6, 5, 0, 0));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 30));
    ASSERT_TRUE(StepUntil([] { return QuestIs(1001, 0); }, 5));
    Settle(2);  // the zone's opening notices
    CloseTheDaysBook();
  }

  // The texts of the tracker's first row.
  static std::string RowText() {
    qv::Object* row = qv::Object::Find(
        "Canvas_InGame/QuestAndParty/QuestInfo/ScrollView/Viewport/Content/Trace_1/Contents");
    auto* text = row ? row->GetComponent<qv::Text>() : nullptr;
    return text ? text->text() : std::string();
  }
  static qv::Object* Box() { return qv::Object::Find("Canvas_InGame/DialogBox"); }
  static bool BoxShown() {
    qv::Object* box = Box();
    qv::Object* normal = box ? box->FindChild("Normal") : nullptr;
    return normal && normal->activeInHierarchy();
  }
  // Next on every line until the box closes.
  void PlayTalk() {
    ASSERT_TRUE(StepUntil(BoxShown, 3)) << "the box opens";
    for (int line = 0; line < 8 && BoxShown(); ++line) {
      qv::Object* next = Box()->FindChild("Normal/Btn_Next");
      ASSERT_TRUE(StepUntil([&] { return !BoxShown() || next->activeInHierarchy(); }, 3));
      if (!BoxShown()) break;
      ASSERT_TRUE(Tap(next));
      Settle(0.1);
    }
    ASSERT_TRUE(StepUntil([] { return !BoxShown(); }, 3)) << "the talk ends";
  }
  // The reward pop-up opens; Confirm reports the quest rewarded.
  void TakeReward(int id) {
    ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Popup_Reward_Item"); }, 8)) << "the reward of " << id;
    Settle(1.2);  // its items appear one after the other
    ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_Reward_Item", "Btn_Confirm")));
    ASSERT_TRUE(StepUntil([&] { return QuestIs(id, 3); }, 5)) << id << " rewarded";
    EXPECT_EQ(ProgressSent(id, 3), 1) << "one reward report";
  }
};

TEST_F(QuestRoadTest, TheVillageChainRunsToTheFieldAndOffersTheGolem) {
  EnterVillage();
  if (HasFatalFailure()) return;

  // The Elder's talk accepts the wolves.
  Visit("n-elder", "Guide_Talk");
  if (HasFatalFailure()) return;
  PlayTalk();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return QuestIs(1001, 1); }, 5));
  EXPECT_TRUE(HasLine("dialog", "에르윈"));
  for (const char* wolf : {"m-wolf-1", "m-wolf-2", "m-wolf-3"}) {
    KillWolf(wolf);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(StepUntil([] { return QuestIs(1001, 2); }, 5)) << "the server counted three";
  EXPECT_EQ(Quest(1001)->QuestCurCount, 3);
  EXPECT_NE(RowText().find('3'), std::string::npos) << "the row shows the count: " << RowText();
  // After the complete sequence's show time automatic quest walks back to the Elder, whose report
  // talk opens by itself; then the reward.
  ASSERT_TRUE(StepUntil([] { return HasLine("auto", "auto quest 1001"); }, 8));
  ASSERT_TRUE(StepUntil(BoxShown, 15)) << "automatic quest reaches the Elder";
  EXPECT_EQ(LastReceived("findnpc")["data"].value("findType", ""), "Meet");
  PlayTalk();
  if (HasFatalFailure()) return;
  TakeReward(1001);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(StepUntil([] { return PlayerInfo::GetOwnItemCount(300110010) > 0; }, 3))
      << "the reward's potions arrive";
  ASSERT_TRUE(StepUntil([] { return QuestIs(1002, 0); }, 5)) << "the Smith's errand is offered";

  // The Smith's errand: his talk, the Merchant, his thanks.
  Settle(1);
  Visit("n-smith", "Guide_Talk");
  if (HasFatalFailure()) return;
  PlayTalk();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return QuestIs(1002, 1); }, 5));
  Visit("n-merchant", "Guide_Talk");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return QuestIs(1002, 2); }, 5)) << "meeting her reports the errand";
  if (BoxShown()) PlayTalk();  // her greeting follows
  if (HasFatalFailure()) return;
  // Automatic quest takes the report back to the Smith, whose thanks open by themselves.
  ASSERT_TRUE(StepUntil(BoxShown, 15)) << "automatic quest reaches the Smith";
  PlayTalk();
  if (HasFatalFailure()) return;
  TakeReward(1002);
  if (HasFatalFailure()) return;

  // The banner: the alliance window opens by itself; Honor, then Confirm in its pop-up. The
  // server's answer sets the alliance and hands the quest in.
  ASSERT_TRUE(StepUntil([] { return QuestIs(1100, 1); }, 5)) << "the alliance quest starts at once";
  ASSERT_TRUE(StepUntil([] { return ActiveIn("Wnd_Select_Alliance", "Btn_Alliance_Honor") != nullptr; }, 5));
  Settle(0.5);
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Select_Alliance", "Btn_Alliance_Honor")));
  ASSERT_TRUE(StepUntil([] { return ActiveIn("Wnd_Popup_Alliance", "Btn_Confirm") != nullptr; }, 3));
  ASSERT_TRUE(Tap(ActiveIn("Wnd_Popup_Alliance", "Btn_Confirm")));
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::Alliance == 2; }, 5)) << "the server's answer";
  EXPECT_EQ(LastReceived("alliance")["data"], Json({{"alliance", 2}}));
  TakeReward(1100);
  if (HasFatalFailure()) return;
  // The chronicle: done at once, handed in through the story replay, which goes back to the village.
  ASSERT_TRUE(StepUntil([] { return HasLine("scene", "WatchGameStory"); }, 10));
  ASSERT_TRUE(StepUntil([] { return QuestIs(1101, 3); }, 5));
  ASSERT_TRUE(StepUntil([] { return NPC_Manager::Instance() && Npc("n-gate"); }, 120))
      << "back in the village";
  ASSERT_TRUE(StepUntil([] { return QuestIs(1003, 1); }, 10)) << "the gate quest starts at once";

  // The gate's portal into the field; arriving completes the gate quest and offers the golem.
  Settle(1);
  Visit("n-gate", "Guide_Function");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return ActiveIn("DialogBox", "SelectBtnIcon") != nullptr; }, 3));
  ASSERT_TRUE(Tap(ActiveIn("DialogBox", "SelectBtnIcon")));
  ASSERT_TRUE(StepUntil([] { return ActiveIn("DialogBox", "Btn_Confirm") != nullptr; }, 3));
  ASSERT_TRUE(Tap(ActiveIn("DialogBox", "Btn_Confirm")));
  ASSERT_TRUE(StepUntil([] { return HasLine("scene", "Zone_WhisperingField"); }, 20));
  EXPECT_EQ(LastReceived("save")["data"],
            Json({{"type", "MoveZone"}, {"nextzone", 102000}, {"channelId", 0}}));
  // Arriving completes the gate quest at once: its reward, then the golem.
  TakeReward(1003);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(StepUntil([] { return QuestIs(1004, 0); }, 5)) << "the golem is offered";
  EXPECT_TRUE(QuestIs(1003, 3));
  EXPECT_EQ(ProgressSent(1003, 2), 0) << "arrival skips the done state";
}

}  // namespace
