// The mailbox, the quick-chat panel, the channel window and the alliance choice: what each shows,
// what it sends and when, and how each goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/assets.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/transcript.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/wnd_channel.h"
#include "growth_social/social/wnd_chat.h"
#include "growth_social/social/wnd_mail.h"
#include "growth_social/social/wnd_quick_chat.h"
#include "growth_social/social/wnd_select_alliance.h"
#include "screen/ui_notice_group_side.h"
#include "screen/window_kit.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Shown;
using testsupport::TextOf;

// The windows are real ones, opened on the test canvas, and the server is the message harness: a
// test reads what was sent from it and delivers the answers by hand. Time moves just when a test
// steps it.
class SocialWindowsTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    // Language and culture are both fixed, as the tests compare texts and grouped numbers such as
    // "1,234,567" literally.
    qv::Culture::Set("en-US");
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    // The harness goes before the world it was built on. The clock is given back here because a
    // fixed time is shared by the whole process and would leak into later tests; TearDown also
    // runs after a failed assertion.
    net.reset();
    qv::WallClock::UseSystem();
    ScreenHarness::TearDown();
  }
  // The first name picks the window's source, the second is the name it carries on the canvas, by
  // which FindChild finds it later. The result may be null and is checked by the callers. The step
  // gives the window one frame before it is used.
  template <class T>
  T* OpenWnd(const char* name, const char* as) {
    T* w = qv::screen::Open<T>(qv::screen::Source::Wnd(name), canvas_, as);
    Step();
    return w;
  }
  // Takes the "data" part out of each sent message and keeps the order of sending, so sent[0] is
  // the oldest since the last ClearSent.
  std::vector<Json> SentData(std::string_view key) const {
    std::vector<Json> out;
    for (const Json& m : net->Sent(key)) out.push_back(m["data"]);
    return out;
  }
  std::unique_ptr<testsupport::MessageHarness> net;
};

// ---- Mailbox ----

TEST_F(SocialWindowsTest, MailRowsShowTheirTextAttachmentAndTimeLeft) {
  // The time left is counted from now, so the clock has to stand still for the text to be
  // predictable.
  qv::WallClock::SetFixed(*qv::DateTime::Make(2026, 3, 1, 3, 0, 0));
  // 53 hours ahead is 2 days and 5 hours, written in local time in the form the mail's "timeout"
  // has.
  const std::string in2d5h =
      qv::FormatDateTime(qv::WallClock::NowLocal().AddHours(53), "yyyy-MM-dd HH:mm:ss", qv::Culture::EnUs());
  // The rows differ in what is absent: a timeout that is null, missing or not a date shows no time
  // left, and an unknown attachment kind leaves reward and count empty. Text sent by the server
  // appears as it came, with its braces and tags.
  struct Case {
    const char* name;
    Json mail;
    std::string contents, reward, count;
    bool remaining;
  } cases[] = {
      {"a text id",
       {{"_id", "a"},
        {"text", 80501},
        {"attachtype", "gold"},
        {"attachcount", 1234567},
        {"timeout", nullptr}},
       "×",
       "1,234,567 Gold",
       "1,234,567",
       false},
      {"an item without text",
       {{"_id", "b"},
        {"text", nullptr},
        {"attachtype", "item"},
        {"attachvalue", 300110010},
        {"attachcount", 5},
        {"timeout", in2d5h}},
       "×",
       "Small Healing Potion",
       "5",
       true},
      {"gold without text",
       {{"_id", "c"},
        {"text", nullptr},
        {"attachtype", "gold"},
        {"attachcount", 10},
        {"timeout", "not a date"}},
       "",
       "10 Gold",
       "10",
       false},
      {"another kind",
       {{"_id", "d"}, {"text", "Hi {0} <b>x</b>"}, {"attachtype", "pony"}, {"attachcount", 3}},
       "Hi {0} <b>x</b>",
       "",
       "",
       false},
  };
  auto* mail = OpenWnd<Wnd_Mail>("Wnd_Mail", "Wnd_Mail");
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(net->Sent("mails").size(), 1u);
  Json list = Json::array();
  for (const Case& c : cases) list.push_back(c.mail);
  mail->AZ_SetMails(qv::ShareJson(Json{{"result", true}, {"mails", list}}));
  qv::Object* content = mail->object()->FindChild(Wnd_Mail::kContent);
  ASSERT_EQ(content->children().size(), 4u);
  // The ids keep the order of the answer; receiving everything sends this very list.
  EXPECT_EQ(mail->m_mailIds, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_NE(TextOf(mail->object(), "Mail/Mail_Count").find(" 4"), std::string::npos);
  for (std::size_t i = 0; i < 4; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // The rows stand in the order of the mails, so the index serves both the table and the
    // children.
    qv::Object* row = content->children()[i];
    // An empty expectation: the template's own (empty) text.
    EXPECT_EQ(TextOf(row, "Contents"), c.contents);
    EXPECT_EQ(TextOf(row, "Reward_Text"), c.reward);
    EXPECT_EQ(TextOf(row, "Reward/Count"), c.count);
    EXPECT_EQ(Shown(row, "Remaining"), c.remaining);
  }
  // 53 / 24 is 2.208, so the days appear as the fraction 2.2, and the 5 left-over hours stand
  // beside them.
  EXPECT_NE(TextOf(content->children()[1], "Remaining").find("2.2"), std::string::npos)
      << TextOf(content->children()[1], "Remaining");
  EXPECT_NE(TextOf(content->children()[1], "Remaining").find("5"), std::string::npos);
  // Receiving one, or all.
  net->ClearSent();
  // Row 3 is the mail "d". Its request is still open when everything is asked for next, so that
  // second request is not sent.
  EXPECT_TRUE(testsupport::Press(content->children()[3], "Btn_Receive"));
  mail->AZ_OnReceiveAll();
  EXPECT_EQ(SentData("receivemail").size(), 1u) << "all waits for the answer to the one";
  // A refusal ends the waiting too; otherwise the window could not ask again.
  net->Deliver("receivemail", Json{{"result", false}});
  mail->AZ_OnReceiveAll();
  const auto sent = SentData("receivemail");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0]["ids"], Json::array({"d"}));
  // The refused mail "d" was not taken off the list, so it goes out again with the other three.
  EXPECT_EQ(sent[1]["ids"], Json::array({"a", "b", "c", "d"}));
}

TEST_F(SocialWindowsTest, ReceiveAllWithNoMailSendsNullAndEveryCloseRemovesTheSideNotice) {
  // Closing by the button takes a while, destroying skips that path. Both must remove the side
  // notice, so the removal cannot hang on the button's handler.
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "close button" : "destroyed at once");
    // The notice is put up before the window opens, so that there is something to remove.
    UI_NoticeGroupSide::Find()->AZ_OnSideNotice(20, "Mail", "You have new mail.");
    auto* mail = OpenWnd<Wnd_Mail>("Wnd_Mail", "Wnd_Mail");
    ASSERT_NE(mail, nullptr);
    net->ClearSent();
    mail->AZ_SetMails(qv::ShareJson(Json{{"result", true}, {"mails", Json::array()}}));
    mail->AZ_OnReceiveAll();
    ASSERT_EQ(SentData("receivemail").size(), 1u);
    // With no mail, "ids" is sent as null and not as an empty list.
    EXPECT_TRUE(SentData("receivemail")[0]["ids"].is_null());
    // Answers the open request, so the second round starts with none waiting.
    net->Deliver("receivemail", Json{{"result", false}});
    if (byButton) {
      EXPECT_TRUE(testsupport::Press(mail->object(), "Mail/Btn_Close"));
      // The window does not vanish with the press; these steps give its closing time to finish.
      Step(60);
    } else {
      qv::Object::Destroy(mail->object());
      Step();
    }
    EXPECT_EQ(canvas_->FindChild("Wnd_Mail"), nullptr);
    EXPECT_TRUE(UI_NoticeGroupSide::Find()->m_NoticeSideList.empty());
  }
}

// ---- Quick chat ----

TEST_F(SocialWindowsTest, QuickLinesAreCutToTwentyUnitsSentToTheAreaAndStoredOnClosing) {
  // The first line is empty so that opening fills in the default; the second shows that a stored
  // text is left alone.
  Global::OptionQuickChatMsg = {"", "second", "", "", ""};
  // The same call opens and closes: it returns the panel when it opened one and null when it
  // closed it.
  ASSERT_NE(ToggleQuickChat(), nullptr);
  Step();
  qv::Object* panel = canvas_->FindChild("Wnd_Quick_Chat");
  ASSERT_NE(panel, nullptr);
  // Fields count from 1 and the option array from 0: field 4 is OptionQuickChatMsg[3], kept in the
  // record under "OptionQuickChatMsg4".
  auto field = [&](int n) {
    return panel->FindChild("Content/Field_" + std::to_string(n) + "/InputField")
        ->GetComponent<qv::InputField>();
  };
  const std::string fallback = Global::OptionQuickChatMsg[0];
  EXPECT_FALSE(fallback.empty());  // text 80646, stored at opening
  EXPECT_EQ(field(1)->text(), fallback);
  EXPECT_EQ(field(2)->text(), "second");
  // 19 units, then a pair that would be split at unit 20: it is left out whole.
  const std::string pair = "\xF0\x9F\x98\x80";
  // A limit of 0 lifts the field's own limit, so the long text stays in the field and the cut to
  // twenty is made by the window.
  field(3)->SetCharacterLimit(0);
  // 19 + 2 units make 21, one too many. The cut falls back to 19 and drops the pair together with
  // the tail.
  field(3)->SetText(std::string(19, 'a') + pair + "tail");
  field(4)->SetCharacterLimit(0);
  field(4)->SetText(std::string(30, 'b'));
  // An empty line is not held back: it is sent as an empty message.
  field(5)->SetText("");
  for (int n : {3, 4, 5})
    EXPECT_TRUE(testsupport::Press(panel, "Content/Field_" + std::to_string(n) + "/Btn_Send"));
  const auto sent = SentData("chat");
  ASSERT_EQ(sent.size(), 3u);
  // The whole message is compared, so an extra key or another type or target would fail as well.
  EXPECT_EQ(sent[0], (Json{{"type", 0}, {"target", ""}, {"message", std::string(19, 'a')}}));
  EXPECT_EQ(sent[1]["message"], std::string(20, 'b'));
  EXPECT_EQ(sent[2]["message"], "");
  EXPECT_NE(canvas_->FindChild("Wnd_Quick_Chat"), nullptr);  // sending keeps it open
  // Empties the line that holds the default text, to see whether closing stores the empty text or
  // puts the default back.
  field(1)->SetText("");
  // The opener's button again closes it and stores the record.
  EXPECT_EQ(ToggleQuickChat(), nullptr);
  Step();
  EXPECT_EQ(canvas_->FindChild("Wnd_Quick_Chat"), nullptr);
  EXPECT_EQ(Global::OptionQuickChatMsg[0], "");
  // What is stored is the cut text, the same 20 units that were sent, not the 30 that were typed.
  EXPECT_EQ(Global::OptionQuickChatMsg[3], std::string(20, 'b'));
  const auto record = PlayerInfo::FetchSettingsRecord();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->value("OptionQuickChatMsg4", ""), std::string(20, 'b'));
  // The fallback "x" tells a stored empty text from a missing key, which would return "x".
  EXPECT_EQ(record->value("OptionQuickChatMsg1", "x"), "");
  // The next opening shows the default again and stores it.
  ASSERT_NE(ToggleQuickChat(), nullptr);
  EXPECT_EQ(Global::OptionQuickChatMsg[0], fallback);
}

// ---- Channels ----

TEST_F(SocialWindowsTest, ChannelButtonsShowTheirCrowdingAndMarkTheCurrentChannel) {
  // The values sit on both sides of each border: up to 49 is the first text, 50 to 99 the second,
  // from 100 on the third.
  struct Case {
    int users;
    int text;
  } cases[] = {{0, 80531}, {49, 80531}, {50, 80532}, {99, 80532}, {100, 80533}, {5000, 80533}};
  for (const Case& c : cases) EXPECT_EQ(Wnd_Channel::CrowdingText(c.users), c.text) << c.users;
  PlayerInfo::ChannelID = 2;
  net->Deliver("channelinfo", Json::array({{{"channel", 1}, {"userCount", 49}},
                                           {{"channel", 2}, {"userCount", 100}},
                                           {{"channel", 3}, {"userCount", 50}}}));
  // Nobody opened the window: the answer itself brings it up.
  qv::Object* window = canvas_->FindChild("Wnd_Channel");
  ASSERT_NE(window, nullptr);
  const auto& buttons = window->FindChild(Wnd_Channel::kContent)->children();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(TextOf(buttons[0], "Text"), Wnd_Channel::ButtonText(1, 49));
  EXPECT_NE(TextOf(buttons[1], "Text").find("<color=#5BDA70FF>"), std::string::npos);
  // The mark belongs to the player's channel 2 alone, whatever the user counts are.
  EXPECT_EQ(
      std::vector<bool>({Shown(buttons[0], "Press"), Shown(buttons[1], "Press"), Shown(buttons[2], "Press")}),
      std::vector<bool>({false, true, false}));
  // A second answer opens a second window.
  net->Deliver("channelinfo", Json::array({{{"channel", 1}, {"userCount", 1}}}));
  int windows = 0;
  // FindChild gives one match at most, so windows of the same name have to be counted by hand.
  for (qv::Object* c : canvas_->children()) windows += c->name() == "Wnd_Channel";
  EXPECT_EQ(windows, 2);
}

TEST_F(SocialWindowsTest, OnlyWholeChannelEntriesBecomeButtonsAndAnAnswerWithoutOneOpensNothing) {
  PlayerInfo::ChannelID = 2;
  const Json good = {{"channel", 2}, {"userCount", 10}};
  struct Case {
    const char* what;
    Json answer;
    std::vector<std::string> buttons;  // empty: no window
    bool warned;
  };
  // Bad entries are dropped one by one and the good one beside them still becomes a button. 1e300
  // is a valid JSON number that fits no integer, so being a number is not enough. An answer that
  // is no list, even a whole entry by itself, opens nothing.
  const std::vector<Case> cases = {
      {"whole entries", Json::array({good}), {Wnd_Channel::ButtonText(2, 10)}, false},
      {"a text, null and numbers beside one",
       Json::array({"channel 1", nullptr, 3, 1e300, good}),
       {Wnd_Channel::ButtonText(2, 10)},
       true},
      {"an entry without its count",
       Json::array({{{"channel", 4}}, good}),
       {Wnd_Channel::ButtonText(2, 10)},
       true},
      {"a channel number past any integer",
       Json::array({{{"channel", 1e300}, {"userCount", 1}}, good}),
       {Wnd_Channel::ButtonText(2, 10)},
       true},
      {"nothing but junk", Json::array({"x", 1e300, nullptr}), {}, true},
      {"null", nullptr, {}, true},
      {"one object", good, {}, true},
      {"an empty list", Json::array(), {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each row, so that the count below holds this answer's warnings alone.
    qv::Log::Clear();
    net->Deliver("channelinfo", c.answer);
    qv::Object* window = canvas_->FindChild("Wnd_Channel");
    // One warning per answer, not per bad entry: the row with four bad entries also expects
    // exactly 1.
    EXPECT_EQ(qv::Log::Count("channelinfo", qv::LogLevel::Warning), c.warned ? 1u : 0u);
    if (c.buttons.empty()) {
      EXPECT_EQ(window, nullptr);
      continue;
    }
    ASSERT_NE(window, nullptr);
    std::vector<std::string> shown;
    for (qv::Object* b : window->FindChild(Wnd_Channel::kContent)->children())
      shown.push_back(TextOf(b, "Text"));
    EXPECT_EQ(shown, c.buttons);
    // The window must be gone before the next row, or FindChild would find it where none is
    // expected.
    qv::Object::Destroy(window);
    Step();
  }
}

TEST_F(SocialWindowsTest, TheSameChannelOnlyClosesAndAnotherSavesOnceASecondLater) {
  PlayerInfo::ChannelID = 1;
  // The map the player stands on; the save names it as "nextzone", so a change of channel keeps
  // the place.
  PlayerInfo::MapID = 101000;
  net->Deliver("channelinfo",
               Json::array({{{"channel", 1}, {"userCount", 3}}, {{"channel", 2}, {"userCount", 0}}}));
  qv::Object* window = canvas_->FindChild("Wnd_Channel");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->FindChild(Wnd_Channel::kContent)->children()[0]->GetComponent<qv::Button>()->Click());
  // 1.5 s is longer than the one second after which a change is saved, so a missing save here is
  // not merely one that has yet to come.
  StepGame(1.5);
  EXPECT_EQ(canvas_->FindChild("Wnd_Channel"), nullptr);
  EXPECT_TRUE(net->Sent("save").empty());
  // The first window is closed, so a new answer is needed to bring up another.
  net->Deliver("channelinfo",
               Json::array({{{"channel", 1}, {"userCount", 3}}, {{"channel", 2}, {"userCount", 0}}}));
  window = canvas_->FindChild("Wnd_Channel");
  qv::Object* second = window->FindChild(Wnd_Channel::kContent)->children()[1];
  auto* b = second->GetComponent<qv::Button>();
  ASSERT_NE(b, nullptr);
  b->Click();
  b->Click();  // one press
  // 0.9 s is still short of the second. With the 0.3 s below it makes 1.2 s, and the save must
  // have gone out once in spite of two clicks.
  StepGame(0.9);
  EXPECT_TRUE(net->Sent("save").empty());
  StepGame(0.3);
  const auto saves = SentData("save");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0]["nextzone"], 101000);
  EXPECT_EQ(saves[0]["channelId"], 2);
  // The channel is the "save" answer's to set; a refusal leaves the player where it stood.
  EXPECT_EQ(PlayerInfo::ChannelID, 1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Channel"), nullptr);
}

// ---- Alliance ----

TEST_F(SocialWindowsTest, TheAllianceIsSentOnlyOnConfirmAndOnce) {
  auto* w = OpenWnd<Wnd_SelectAlliance>("Wnd_Select_Alliance", "Wnd_Select_Alliance");
  ASSERT_NE(w, nullptr);
  qv::Object* root = w->object();
  EXPECT_FALSE(Shown(root, "Wnd_Popup_Alliance"));
  // The button for Honor stands for 2 and the one for Freedom for 3. The pop-up shows the picture
  // whose number matches the choice.
  EXPECT_TRUE(testsupport::Press(root, "Btn_Alliance_Honor"));
  EXPECT_TRUE(Shown(root, "Wnd_Popup_Alliance/Wnd_Popup_A/Alliance_2"));
  EXPECT_FALSE(Shown(root, "Wnd_Popup_Alliance/Wnd_Popup_A/Alliance_1"));
  // Whether the press lands is left open; what counts is that the choice stays 2 below.
  testsupport::Press(root, "Btn_Alliance_Fight");  // the pop-up is up: no second choice
  EXPECT_EQ(w->m_SelectAlliance, 2);
  // Cancelling takes the pop-up away, and with it the bar against another choice.
  EXPECT_TRUE(testsupport::Press(root, "Wnd_Popup_Alliance/Btn_Cancel"));
  EXPECT_FALSE(Shown(root, "Wnd_Popup_Alliance"));
  EXPECT_TRUE(testsupport::Press(root, "Btn_Alliance_Freedom"));
  EXPECT_TRUE(Shown(root, "Wnd_Popup_Alliance/Wnd_Popup_A/Alliance_3"));
  // Two choices and a cancel have sent nothing so far; the message waits for the confirm button.
  EXPECT_TRUE(net->Sent("alliance").empty());
  EXPECT_TRUE(testsupport::Press(root, "Wnd_Popup_Alliance/Btn_Confirm"));
  // A direct call after the press, so the handler itself has to refuse the second confirm.
  w->AZ_OnClick_AllianceConfirm();
  const auto sent = SentData("alliance");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["alliance"], 3);
  // Confirming sends the choice but does not store it in PlayerInfo. The window then goes by
  // itself, though no answer was delivered.
  EXPECT_EQ(PlayerInfo::Alliance, 0);
  StepGame(0.6);
  EXPECT_EQ(canvas_->FindChild("Wnd_Select_Alliance"), nullptr);
}

}  // namespace
