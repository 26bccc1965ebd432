// The chat window and the mini chat over the chat and notice handlers: records and rows by type and
// their bounds, the ticker's lines and scrolling, balloons, the quick-chat toggle and sending.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "character/character_overlays.h"
#include "core/global.h"
#include "engine/assets/assets.h"
#include "engine/log.h"
#include "engine/text/utf.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/wnd_chat.h"
#include "growth_social/ui_chatting.h"
#include "screen/ui_notice_group.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Lines;
using testsupport::Shown;
using testsupport::TextOf;

// Puts the notice group, the mini chat and the chat window on one canvas, so a pushed message can
// be followed from the handler to the records, rows, ticker and balloons. The window stays hidden
// until Open or the mini chat's button shows it.
class ChatTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    Global::LanguageNo = 1;
    // ASSERT_NE leaves SetUp at the first prefab that fails, before the lookups below would use a
    // missing object.
    for (const char* part : {"Prefab/InGame/NoticeGroup", "Prefab/InGame/Chatting", "Prefab/InGame/Wnd_Chat"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    window = canvas_->FindChild("Wnd_Chat");
    chat = window->GetComponent<Wnd_Chat>();
    ticker = canvas_->FindChild("Chatting")->GetComponent<UI_Chatting>();
    net = std::make_unique<testsupport::MessageHarness>(*world);
  }
  void TearDown() override {
    // Goes before the harness's own teardown because it was built on a reference to the harness's
    // world.
    net.reset();
    ScreenHarness::TearDown();
  }
  // Queues the push and no more: nothing is handled until net->Step(), so a test can hand over a
  // whole burst at once. Deliver, used for single pushes, needs no Step after it.
  void Say(const std::string& sender, int type, const std::string& message, int alliance = 0) {
    net->Queue("chat", {{"sender", sender}, {"type", type}, {"alliance", alliance}, {"message", message}});
  }
  qv::Object* Rows() const { return window->FindChild("ChattingBG/Viewport/Content"); }
  std::vector<std::string> RowTexts() const {
    std::vector<std::string> out;
    for (qv::Object* row : Rows()->children())
      out.push_back(TextOf(row, "Type") + " " + TextOf(row, "Type/Name") + ": " +
                    TextOf(row, "ChatMessage/Text"));
    return out;
  }
  std::vector<std::string> TickerTexts() const {
    std::vector<std::string> out;
    for (qv::Object* line : canvas_->FindChild("Chatting/Msg_SingleLine/MessageList")->children())
      out.push_back(line->GetComponent<qv::Text>()->text());
    return out;
  }
  // The y of each ticker line, oldest first; resting lines lie 40 apart from -5 down.
  std::vector<float> TickerHeights() const {
    std::vector<float> out;
    for (qv::Object* line : canvas_->FindChild("Chatting/Msg_SingleLine/MessageList")->children())
      out.push_back(qv::RectTransform::Of(line)->anchoredPosition().y);
    return out;
  }
  // The frame stepped after showing the window lets its first-frame work finish before a test
  // looks at it.
  void Open() {
    window->SetActive(true);
    Step();
  }

  qv::Object* window = nullptr;
  Wnd_Chat* chat = nullptr;
  UI_Chatting* ticker = nullptr;
  std::unique_ptr<testsupport::MessageHarness> net;
};

TEST_F(ChatTest, ANoticeScrollsAndLandsOnTheSystemTabWithTheSystemName) {
  Open();
  net->Deliver("notice", {{"priority", 1}, {"message", "Maintenance at six"}});
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kScroll)->object(), "Message"), "Maintenance at six");
  EXPECT_TRUE(RowTexts().empty());  // the Area tab is open
  // The ticker joins name and text with " : ", the row helper with ": ", so the two expected
  // strings differ.
  EXPECT_EQ(TickerTexts(), std::vector<std::string>{"System : Maintenance at six"});
  chat->OnChatTypeChanged(Wnd_Chat::System);
  ASSERT_EQ(RowTexts(), std::vector<std::string>{"[System] System: Maintenance at six"});
  qv::Object* row = Rows()->children().front();
  EXPECT_EQ(row->FindChild("Type")->GetComponent<qv::Text>()->color(), qv::Color::FromBytes(254, 163, 255));
  EXPECT_FALSE(Shown(row, "Type/Alliance"));
  // The System tab is read-only: the input field and quick-chat button give way to a message.
  EXPECT_FALSE(Shown(window, "Bottom/InputBG"));
  EXPECT_FALSE(Shown(window, "Bottom/Btn_Quick_Chat"));
  EXPECT_TRUE(Shown(window, "Bottom/Message"));
  EXPECT_EQ(TextOf(window, "Title"), "System");
  EXPECT_EQ(Lines("chat").back(), "Wnd_Chat [System] System: Maintenance at six");
}

TEST_F(ChatTest, LinesOfAnotherTabAreKeptAndDrawnWhenItsTabIsChosen) {
  Say("Ann", Wnd_Chat::Area, "hello", 2);
  Say("Bo", Wnd_Chat::World, "world line");
  net->Step();
  // Drawn into the hidden window too.
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"[Area] Ann: hello"});
  EXPECT_EQ(testsupport::SpriteOf(Rows()->children().front(), "Type/Alliance").find("Mark_Alliance_2") !=
                std::string::npos,
            true);
  Open();
  // A tab calls for its type when it is turned on.
  testsupport::SetToggle(window, "Tab/Btn_Tab_World", true);
  EXPECT_EQ(chat->m_ChatType, Wnd_Chat::World);
  ASSERT_EQ(RowTexts(), std::vector<std::string>{"[World] Bo: world line"});
  qv::Object* row = Rows()->children().front();
  EXPECT_EQ(row->FindChild("ChatMessage/Text")->GetComponent<qv::Text>()->color(),
            Wnd_Chat::kWorldMessageColor);
  // The open tab again rebuilds nothing.
  chat->OnChatTypeChanged(Wnd_Chat::World);
  // Compares the row object itself, because a rebuilt row would carry the same text and pass a
  // text check.
  EXPECT_EQ(Rows()->children().front(), row);
  testsupport::SetToggle(window, "Tab/Btn_Tab_Area", true);
  EXPECT_EQ(chat->m_ChatType, Wnd_Chat::Area);
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"[Area] Ann: hello"});
}

TEST_F(ChatTest, TypesOutsideTheTablesAreSystemLinesAndBadPushesChangeNothing) {
  struct Case {
    const char* name;
    Json data;
    // The running total after this case, not its own gain: type -1 makes it 1, type 9 makes it 2,
    // and the three pushes that are dropped leave it at 2.
    std::size_t systemRecords;
  } cases[] = {
      {"negative type", {{"sender", "x"}, {"type", -1}, {"message", "m1"}}, 1},
      {"type 9", {{"sender", "x"}, {"type", 9}, {"message", "m2"}}, 2},
      {"no type", {{"sender", "x"}, {"message", "m3"}}, 2},
      {"no message", {{"sender", "x"}, {"type", 6}}, 2},
      {"not an object", Json::array({1, 2}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net->Deliver("chat", c.data);
    EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::System).size(), c.systemRecords);
  }
  // The pushed sender "x" is not kept: a line turned into a system line takes the name System.
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::System).back().fromId, "System");
  // Absent sender and alliance read as none.
  net->Deliver("chat", {{"type", 0}, {"message", "anon"}});
  ASSERT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Area).size(), 1u);
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Area).back().fromId, "");
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Area).back().alliance, 0);
  // With no sender the ticker shows the message alone, without the " : ".
  EXPECT_EQ(TickerTexts().back(), "anon");
}

TEST_F(ChatTest, EachTypeKeepsItsNewestHundredRecordsAndTheTabItsNewestHundredRows) {
  Open();
  chat->OnChatTypeChanged(Wnd_Chat::World);
  // One line of another type ahead of the flood shows that the bound is per type: it outlives 150
  // World lines and is still there when its tab is opened.
  Say("g", Wnd_Chat::Guild, "guild line");
  for (int i = 0; i < 150; ++i) Say("w", Wnd_Chat::World, "line " + std::to_string(i));
  net->Step();
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::World).size(), Wnd_Chat::MAX_CHAT_COUNT);
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::World).front().message, "line 50");
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Guild).size(), 1u);
  EXPECT_EQ(chat->RowCount(), Wnd_Chat::MAX_CHAT_COUNT);
  EXPECT_EQ(RowTexts().front(), "[World] w: line 50");
  EXPECT_EQ(RowTexts().back(), "[World] w: line 149");
  EXPECT_EQ(TickerTexts().size(), UI_Chatting::kMaxLines);
  chat->OnChatTypeChanged(Wnd_Chat::Guild);
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"[Guild] g: guild line"});
}

TEST_F(ChatTest, ALongLineIsKeptCutAtACharacterBoundaryWhereverItShows) {
  const std::size_t max = Wnd_Chat::kMaxMessageUnits;
  const std::string hangul = "\xEA\xB0\x80";     // one UTF-16 unit, three bytes
  const std::string emoji = "\xF0\x9F\x98\x80";  // a surrogate pair, four bytes
  // One unit short of the bound, so what follows decides the cut. The emoji needs two units and is
  // dropped whole, leaving max - 1; the Hangul syllable needs one and fits, leaving exactly max.
  // The bound counts UTF-16 units, not the three or four UTF-8 bytes.
  const std::string a(max - 1, 'a');
  struct Case {
    const char* name;
    std::string message;
    std::string kept;
    bool warned;
  } cases[] = {
      {"at the bound", std::string(max, 'b'), std::string(max, 'b'), false},
      {"one past", std::string(max + 1, 'c'), std::string(max, 'c'), true},
      {"a pair across the bound", a + emoji + "z", a, true},
      {"a three-byte character at the bound", a + hangul + "z", a + hangul, true},
      {"a pair just inside", std::string(max - 2, 'd') + emoji + "z", std::string(max - 2, 'd') + emoji,
       true},
      {"a megabyte", std::string(1000000, 'e'), std::string(max, 'e'), true},
  };
  qv::Object* speaker = qv::Object::Create("Character");
  speaker->SetTag("Object");
  auto* ui = speaker->AddComponent<Character_UI>();
  // The speaker bears the name Ann, the sender in each case, so the same cut can be checked in a
  // balloon.
  ui->m_CharName = "Ann";
  qv::Object* balloon = qv::Object::Create("WordBalloon");
  qv::Object::Create("Text", balloon)->AddComponent<qv::Text>();
  ui->m_wordBalloon = balloon;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count below is of this message's warnings alone.
    qv::Log::Clear();
    Say("Ann", Wnd_Chat::Area, c.message);
    net->Step();
    EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Area).back().message, c.kept);
    EXPECT_EQ(TextOf(Rows()->children().back(), "ChatMessage/Text"), c.kept);
    EXPECT_EQ(TickerTexts().back(), "Ann : " + c.kept);
    EXPECT_EQ(TextOf(balloon, "Text"), c.kept);
    // The shown texts equal c.kept by the checks above, so this one proves that none of them ends
    // in half a character.
    EXPECT_TRUE(qv::IsValidUtf8(c.kept));
    EXPECT_EQ(qv::Log::Count("chat: ", qv::LogLevel::Warning), c.warned ? 1u : 0u);
  }
  // The sender's name and a notice are bounded the same way; the notice's scroll line too.
  qv::Log::Clear();
  Say(std::string(100000, 'n'), Wnd_Chat::Guild, "hi");
  net->Step();
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::Guild).back().fromId, std::string(Wnd_Chat::kMaxSenderUnits, 'n'));
  net->Deliver("notice", {{"priority", 1}, {"message", std::string(500000, 'm')}});
  EXPECT_EQ(Wnd_Chat::m_ChatList(Wnd_Chat::System).back().message, std::string(max, 'm'));
  EXPECT_EQ(TextOf(UI_NoticeGroup::Find(UI_NoticeGroup::kScroll)->object(), "Message"),
            std::string(max, 'm'));
  // One warning for the long name and one for the notice, though the notice shows in several
  // places.
  EXPECT_EQ(qv::Log::Count("chat: ", qv::LogLevel::Warning), 2u);
}

TEST_F(ChatTest, OtherPlayersTextIsShownAsSentNeverAsAPattern) {
  // If either text were used as a format, or formatted a second time, {0} would be replaced; the
  // tags must come through as plain characters as well.
  Say("{0}", Wnd_Chat::Area, "<color=#ff0000>{0} {1}</color>");
  net->Step();
  EXPECT_EQ(RowTexts(), std::vector<std::string>{"[Area] {0}: <color=#ff0000>{0} {1}</color>"});
  EXPECT_EQ(TickerTexts(), std::vector<std::string>{"{0} : <color=#ff0000>{0} {1}</color>"});
}

TEST_F(ChatTest, TheTickerRestsAtThreeLinesAndScrollsEachFurtherLineOut) {
  for (const char* m : {"a", "b", "c"}) Say("", Wnd_Chat::Area, m);
  net->Step();
  EXPECT_EQ(TickerHeights(), (std::vector<float>{-5, -45, -85}));
  Step(30);
  EXPECT_EQ(TickerHeights(), (std::vector<float>{-5, -45, -85}));
  Say("", Wnd_Chat::Area, "d");
  net->Step();
  EXPECT_EQ(TickerTexts().size(), 4u);
  // 40 pixels at 300 a second: the oldest goes within 8 frames.
  Step(9);
  EXPECT_EQ(TickerTexts(), (std::vector<std::string>{"b", "c", "d"}));
  // The offset is back at 0 once the line is gone, which is why the remaining three stand at the
  // resting heights again ten frames later.
  EXPECT_FLOAT_EQ(ticker->m_ScrollOffset, 0);
  Step(10);
  EXPECT_EQ(TickerHeights(), (std::vector<float>{-5, -45, -85}));
  // A burst keeps the newest ten at once, then scrolls down to three.
  for (int i = 0; i < 12; ++i) Say("", Wnd_Chat::Area, "x" + std::to_string(i));
  net->Step();
  // Three resting lines and 12 new ones make 15; the oldest five go at once and x2 to x11 remain.
  EXPECT_EQ(TickerTexts().size(), UI_Chatting::kMaxLines);
  EXPECT_EQ(TickerTexts().back(), "x11");
  // Seven lines must scroll out to leave three; at 8 frames each that is about 56 frames, well
  // inside 120.
  Step(120);
  EXPECT_EQ(TickerTexts(), (std::vector<std::string>{"x9", "x10", "x11"}));
}

TEST_F(ChatTest, OnlyTheFirstCharacterWithTheSendersNameGetsTheBalloon) {
  // Makes a character with a hidden balloon and returns the balloon, whose active flag then tells
  // whether it was chosen.
  auto character = [&](const std::string& name) {
    qv::Object* o = qv::Object::Create("Character");
    o->SetTag("Object");
    auto* ui = o->AddComponent<Character_UI>();
    ui->m_CharName = name;
    qv::Object* balloon = qv::Object::Create("WordBalloon");
    qv::Object::Create("Text", balloon)->AddComponent<qv::Text>();
    balloon->SetActive(false);
    ui->m_wordBalloon = balloon;
    return balloon;
  };
  qv::Object* other = character("Bo");
  qv::Object* first = character("Ann");
  qv::Object* second = character("Ann");
  Say("Ann", Wnd_Chat::Area, "hi there");
  // A sender with no character must leave the balloons as they are.
  Say("Cy", Wnd_Chat::Area, "nobody here");
  net->Step();
  EXPECT_EQ(TextOf(first, "Text"), "hi there");
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_FALSE(other->activeSelf());
}

TEST_F(ChatTest, SendingGoesOutOnTheOpenTabAndClearsTheField) {
  Open();
  chat->OnChatTypeChanged(Wnd_Chat::World);
  auto* field = window->FindChild("Bottom/InputBG/InputField")->GetComponent<qv::InputField>();
  EXPECT_EQ(field->characterLimit(), 100);
  // The builder turns the line break into a blank; the wire writer escapes the rest; no emptiness
  // or length test on sending.
  for (const std::string& line : {std::string("a\"b\\\nc"), std::string()}) {
    field->SetText(line);
    field->EndEdit(true);
  }
  const auto sent = net->Sent("chat");
  ASSERT_EQ(sent.size(), 2u);
  // Type 1 is the World tab chosen above. The line break has become a blank, while the quote and
  // backslash come back unchanged once the message is parsed.
  EXPECT_EQ(sent[0]["data"], (Json{{"type", 1}, {"target", ""}, {"message", "a\"b\\ c"}}));
  EXPECT_EQ(sent[1]["data"]["message"], "");
  EXPECT_EQ(field->text(), "");
  // Nothing shows until the server pushes it.
  EXPECT_TRUE(Wnd_Chat::m_ChatList(Wnd_Chat::World).empty());
}

TEST_F(ChatTest, TheWindowOpensFromTheMiniChatAndCloses) {
  EXPECT_TRUE(testsupport::Press(canvas_, "Chatting/Btn_Chat"));
  Step();
  EXPECT_TRUE(window->activeSelf());
  EXPECT_EQ(TextOf(window, "Title"), "Area");
  EXPECT_FALSE(TextOf(window, "Date").empty());
  EXPECT_TRUE(testsupport::Press(window, "Btn_Close"));
  EXPECT_FALSE(window->activeSelf());
  const auto lines = Lines("window");
  // Guards the lookup of the last line but one below, which would run off the front of a shorter
  // list.
  ASSERT_GE(lines.size(), 2u);
  // rfind from position 0 is a starts-with test; what follows the bar is left open.
  EXPECT_EQ(lines[lines.size() - 2].rfind("Wnd_Chat shown: Area | ", 0), 0u) << lines[lines.size() - 2];
  EXPECT_EQ(lines.back(), "Wnd_Chat hidden");
}

TEST_F(ChatTest, TheListScrollsToItsNewestRowWhenItGrows) {
  Open();
  auto* scroll = window->FindChild("ChattingBG")->GetComponent<qv::ScrollRect>();
  // Scrolled to the far end first, so the 0 checked below must come from the growth and not from
  // where the list already stood.
  scroll->SetVerticalNormalizedPosition(1);
  for (int i = 0; i < 20; ++i) Say("a", Wnd_Chat::Area, "row " + std::to_string(i));
  net->Step();
  Step(2);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

}  // namespace
