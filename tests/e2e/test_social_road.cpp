// The social windows over loopback, through the real client and the stand-in's social answers:
// Rowan's greeting and the server notice at zone entry, a typed line relayed back as a row, the
// welcome gold taken from the mailbox, a move to channel 2 through the channel window, and a guild
// founded with that gold and shown in its lobby.
#include <gtest/gtest.h>

#include <string>

#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/ui/graphics.h"
#include "engine/ui/text_controls.h"
#include "launch/sign_in.h"
#include "road_fixture.h"
#include "standin/social_answers.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;

// The lookups here find their object anew at every call and answer null or a placeholder while it
// is missing, so the tests can poll them in StepUntil before a window exists and after a zone
// change.
class SocialRoadTest : public RoadTest {
 protected:
  // Puts the guest and its character in place first, then signs in, starts from the selection
  // screen and returns once the zone is usable. The character name given here is the one later
  // expected in chat rows and guild lists.
  void EnterVillage(const std::string& account, const std::string& name) {
    StoreGuest(account);
    AgreedBefore();
    server->Inspect([&](standin::World& w) {
      w.demo.AddCharacter(account, standin::DemoWorld::NewCharacter(name, 1, 1, 1, 1, 0, 0));
    });
    ReachSignIn();
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
    Settle(0.3);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
    // Both must exist: the NPC manager and the in-game menu, whose buttons the tests tap. The
    // limit is 30 seconds.
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() != nullptr && Canvas("MainMenu") != nullptr; }, 30));
  }
  // Finds inactive objects too. Null means that the canvas or the path does not exist, while Up
  // also gives null for something merely hidden.
  static qv::Object* Canvas(std::string_view path) {
    qv::Object* canvas = qv::Object::Find("Canvas_InGame");
    return canvas ? canvas->FindChild(path) : nullptr;
  }
  // A missing root, child or Text component gives "<no text>", so a comparison fails with a
  // readable value instead of dereferencing null.
  static std::string TextAt(const qv::Object* root, std::string_view path) {
    const qv::Object* o = root ? root->FindChild(path) : nullptr;
    const auto* t = o ? o->GetComponent<qv::Text>() : nullptr;
    return t ? t->text() : "<no text>";
  }
  // The object at that path of the in-game canvas when it is active.
  static qv::Object* Up(std::string_view path) {
    qv::Object* o = Canvas(path);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
};

TEST_F(SocialRoadTest, RowanGreetsTheArrivalAndATypedLineComesBackAsARow) {
  EnterVillage("guest-0901", "Mira");
  const std::string greeting = std::string("Rowan : ") + standin::kGreeting;
  ASSERT_TRUE(StepUntil([&] { return HasLine("chat", "Chatting " + greeting); }, 20));
  // The same greeting is logged in a second form, with no space before the colon. It is checked
  // without a wait, so it must be logged no later than the line above.
  EXPECT_TRUE(HasLine("chat", std::string("] Rowan: ") + standin::kGreeting));
  ASSERT_TRUE(StepUntil([] { return HasLine("notice", standin::kServerNotice); }, 10));
  ASSERT_TRUE(Tap(Canvas("Chatting/Btn_Chat")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Chat"); }, 5));
  auto* field = Canvas("Wnd_Chat/Bottom/InputBG/InputField")->GetComponent<qv::InputField>();
  ASSERT_NE(field, nullptr);
  // No send button is tapped afterwards, so typing has to submit the line as well.
  ASSERT_TRUE(field->Type("good morning"));
  EXPECT_TRUE(StepUntil([] { return HasLine("chat", "Mira: good morning"); }, 10));
  EXPECT_TRUE(HasLine("chat", "Chatting Mira : good morning"));
}

TEST_F(SocialRoadTest, TheWelcomeGoldComesFromTheMailboxAndTheChannelWindowMovesToChannelTwo) {
  EnterVillage("guest-0902", "Tarn");
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"_id\":\"welcome-gold\""); }, 20));
  // Read before the claim, so the check below measures the difference and does not depend on the
  // starting gold.
  const std::int64_t before = PlayerInfo::Gold;
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_Mail")));
  ASSERT_TRUE(StepUntil([] { return Up("Wnd_Mail/Mail/Btn_ReceiveAll") != nullptr; }, 10));
  Settle(0.5);
  ASSERT_TRUE(Tap(Up("Wnd_Mail/Mail/Btn_ReceiveAll")));
  ASSERT_TRUE(StepUntil([&] { return PlayerInfo::Gold == before + standin::kWelcomeGold; }, 10));
  // The list comes again, empty.
  EXPECT_TRUE(StepUntil(
      [] { return HasLine("recv", "{\"type\":\"mails\",\"data\":{\"result\":true,\"mails\":[]}}"); }, 10));
  ASSERT_TRUE(Tap(Up("Wnd_Mail/Mail/Btn_Close")));
  // Waits for the window to be gone from the canvas, not just hidden.
  ASSERT_TRUE(StepUntil([] { return Canvas("Wnd_Mail") == nullptr; }, 5));
  // The minimap's channel button asks for the channels; channel 2, empty, is listed first.
  ClientSocket::GetInstance()->ReqChannelInfo(PlayerInfo::MapID);
  ASSERT_TRUE(StepUntil([] { return Up("Wnd_Channel") != nullptr; }, 10));
  // The least crowded channel comes first: the other one.
  ASSERT_TRUE(Tap(Up("Wnd_Channel/Contents/Scroll View/Viewport/Content/Btn_Channel")));
  // The channel number alone would not show that the zone is up again, so the manager and the menu
  // are awaited with it.
  ASSERT_TRUE(StepUntil(
      [] {
        return PlayerInfo::ChannelID == 2 && NPC_Manager::Instance() != nullptr &&
               Canvas("MainMenu") != nullptr;
      },
      30))
      << [] {
           // gtest evaluates this message only when the wait fails. It gathers the transcript
           // lines on saves, scenes, channels and errors, each cut to 240 characters.
           std::string o;
           for (const std::string& l : qv::Transcript::Lines())
             if (l.find("save") != std::string::npos || l.find("scene") != std::string::npos ||
                 l.find("channel") != std::string::npos || l.find("error") != std::string::npos)
               o += l.substr(0, 240) + "\n";
           return o;
         }();
  // A channel change travels as a MoveZone save: nextzone names the village map itself, and
  // channelId carries the choice.
  EXPECT_TRUE(HasLine(
      "send", "\"type\":\"save\",\"data\":{\"type\":\"MoveZone\",\"nextzone\":101000,\"channelId\":2}"));
}

TEST_F(SocialRoadTest, AGuildFoundedWithTheWelcomeGoldShowsInItsLobby) {
  EnterVillage("guest-0903", "Wren");
  ASSERT_TRUE(StepUntil([] { return HasLine("recv", "\"_id\":\"welcome-gold\""); }, 20));
  const std::int64_t before = PlayerInfo::Gold;
  // Claims the mail directly by its id, without the mailbox window, since the gold is only needed
  // here to pay for the guild.
  ClientSocket::GetInstance()->ReqReceiveMail({"welcome-gold"});
  ASSERT_TRUE(StepUntil([&] { return PlayerInfo::Gold == before + standin::kWelcomeGold; }, 10));
  // The menu grid's guild button leads a player without a guild to the entry.
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
  ASSERT_TRUE(StepUntil([] { return Up("MenuLink/Btn_Guild") != nullptr; }, 5));
  Settle(0.5);
  ASSERT_TRUE(Tap(Up("MenuLink/Btn_Guild")));
  ASSERT_TRUE(StepUntil([] { return Up("Wnd_Guild_Main/Btn_Guild_Create") != nullptr; }, 5));
  Settle(0.3);
  ASSERT_TRUE(Tap(Up("Wnd_Guild_Main/Btn_Guild_Create")));
  ASSERT_TRUE(StepUntil([] { return Up("Wnd_Guild_Create/Btn_Create") != nullptr; }, 5));
  Settle(0.3);
  ASSERT_TRUE(Canvas("Wnd_Guild_Create/Left/InputBox")->GetComponent<qv::InputField>()->Type("Wrens"));
  ASSERT_TRUE(Tap(Up("Wnd_Guild_Create/Btn_Create")));
  // Btn_Create only brings up a confirmation; the guild is awaited after Btn_Confirm.
  ASSERT_TRUE(StepUntil([] { return Up("Wnd_Popup_N/Btn_Group/Btn_Confirm") != nullptr; }, 5));
  Settle(0.3);
  ASSERT_TRUE(Tap(Up("Wnd_Popup_N/Btn_Group/Btn_Confirm")));
  // GuildInfo is an optional, so it must hold a value before the rank is read through it.
  ASSERT_TRUE(StepUntil([] { return PlayerInfo::GuildInfo.has_value(); }, 10));
  EXPECT_EQ(PlayerInfo::GuildInfo->rank, "master");
  // The founding costs 100000, so the net change since the baseline is the welcome gold less that
  // price. Nothing waits for it, so the gold must be updated by the time GuildInfo is set.
  EXPECT_EQ(PlayerInfo::Gold, before + standin::kWelcomeGold - 100000);
  EXPECT_TRUE(StepUntil([] { return Canvas("Wnd_Guild_Create") == nullptr; }, 5));
  // Now the guild button opens the lobby, filled from the server's record.
  ASSERT_TRUE(Tap(Canvas("MainMenu/Menu/Btn_Quick_MainMenu")));
  ASSERT_TRUE(StepUntil([] { return Up("MenuLink/Btn_Guild") != nullptr; }, 5));
  Settle(0.5);
  ASSERT_TRUE(Tap(Up("MenuLink/Btn_Guild")));
  // Waits for the name rather than the window: until the label exists TextAt gives its
  // placeholder, and until the record fills it the text differs.
  ASSERT_TRUE(StepUntil([] { return TextAt(Canvas("Wnd_Guild_Lobby"), "Left/Guild_Name") == "Wrens"; }, 10));
  qv::Object* lobby = Canvas("Wnd_Guild_Lobby");
  EXPECT_EQ(TextAt(lobby, "Left/Guild_Master_Name"), "Wren");
  // The founder is the sole member, out of 50 places, so the row found below must be Wren's own.
  EXPECT_EQ(TextAt(lobby, "Left/Guild_Member_Count"), "1 / 50");
  qv::Object* row = lobby->FindChild("Right/List/Viewport/Content/List_Guild_Member_Entry");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(TextAt(row, "Name"), "Wren");
  EXPECT_EQ(TextAt(row, "Connect"), Texts::Get(80714));  // connected
}

}  // namespace
