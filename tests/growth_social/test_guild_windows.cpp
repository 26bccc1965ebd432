// The guild windows: the entry and its charter gate, founding (the name's tests, the choices, the
// confirmation box), the guild list and its rows, the lobby with its member rows and the
// management box.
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
#include "engine/ui/graphics.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/ui_list_guild_entry.h"
#include "growth_social/social/ui_list_guild_member_entry.h"
#include "growth_social/social/wnd_guild_create.h"
#include "growth_social/social/wnd_guild_join.h"
#include "growth_social/social/wnd_guild_lobby.h"
#include "growth_social/social/wnd_guild_main.h"
#include "growth_social/social/wnd_popup_guild_manager.h"
#include "screen/window_kit.h"
#include "support/message_harness.h"
#include "support/screen_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using testsupport::Press;
using testsupport::Shown;
using testsupport::TextOf;

// Opens the real guild windows on a test canvas, presses their controls and checks what they show
// and which requests they send. The player's side comes from the PlayerInfo globals, which SetUp
// resets for each test; the server's answers are JSON built by Member and Info and handed straight
// to the window. Requests are read back from the message harness through SentData, notices from
// the transcript through Notice. PlayerInfo has to be filled before a window opens, since the
// lobby sends its request on opening and takes the guild's id from there.
class GuildWindowsTest : public testsupport::ScreenHarness {
 protected:
  void SetUp() override {
    ScreenHarness::SetUp();
    // Language 1 gives the English notices that the tests compare word for word; the member row
    // test switches to 0 for Korean.
    Global::LanguageNo = 1;
    for (const char* part : {"Prefab/InGame/NoticeGroupBeforeMenu", "Prefab/InGame/NoticeGroup"})
      ASSERT_NE(qv::Assets::Instantiate(Global::LoadPrefab("ui", part), canvas_), nullptr) << part;
    qv::Object::Create("Wnd_MyGoods", canvas_);
    // Built on the world that the base SetUp prepares, so it comes after that call and is released
    // before the base TearDown.
    net = std::make_unique<testsupport::MessageHarness>(*world);
    PlayerInfo::QuestList = {{Wnd_GuildMain::kCharterQuest, 3, 0}};
    // Above the 100,000 that founding costs, so tests that are not about gold get past that check.
    PlayerInfo::Gold = 150000;
    PlayerInfo::BindGold = 0;
    PlayerInfo::GuildInfo.reset();
  }
  void TearDown() override {
    net.reset();
    // The member row test fixes the clock and switches the culture; both are global and would leak
    // into later tests. The language needs no such step, as SetUp sets it each time.
    qv::WallClock::UseSystem();
    qv::Culture::Set("en-US");
    ScreenHarness::TearDown();
  }
  // Makes the player a member of guild g1 with the given rank. This is the viewer's own rank,
  // separate from the ranks in the member list that a test passes to the lobby.
  static void InGuild(const std::string& rank) {
    MyGuildinfo g;
    g.Id = "g1";
    g.name = "Dawnguard";
    g.rank = rank;
    PlayerInfo::GuildInfo = g;
  }
  // A complete entry that the lobby accepts; tests overwrite or erase single fields to get the odd
  // ones. The name follows from the id: "kim" becomes "kim-name".
  static Json Member(const std::string& id, const std::string& rank, int cls = 1) {
    return {{"id", id},     {"name", id + "-name"},         {"rank", rank}, {"class", cls}, {"level", 12},
            {"conn", true}, {"time", "2026-03-01 00:00:00"}};
  }
  // The description holds a tag and a placeholder on purpose, to show that the text reaches the
  // window as written, neither formatted nor filled in.
  static Json Info(const Json& members) {
    return {{"emblem", 2},         {"emblemColor", 2445184},         {"flag", 4},         {"flagColor", 255},
            {"name", "Dawnguard"}, {"description", "Hi <b>{0}</b>"}, {"members", members}};
  }
  qv::Object* Rows(Wnd_GuildLobby* lobby) const {
    return lobby->object()->FindChild(Wnd_GuildLobby::kContent);
  }
  template <class T>
  T* OpenWnd(const char* name) {
    T* w = qv::screen::Open<T>(qv::screen::Source::Wnd(name), canvas_, name);
    Step();
    return w;
  }
  // The notice shown since the last call (empty: none), once it has gone again.
  std::string Notice() {
    // The lines are copied before the transcript is cleared. The second clear drops whatever the
    // 4.5 seconds of game time added, so the next call sees only new notices. Only the first line
    // is returned, and transcript lines of other kinds are lost as well.
    const auto lines = testsupport::Lines("notice");
    qv::Transcript::Clear();
    StepGame(4.5);
    qv::Transcript::Clear();
    return lines.empty() ? "" : lines.front();
  }
  // Gives the data part of each request with this key, oldest first. The list keeps growing until
  // ClearSent, so a second request in the same test is found at index 1.
  std::vector<Json> SentData(std::string_view key) const {
    std::vector<Json> out;
    for (const Json& m : net->Sent(key)) out.push_back(m["data"]);
    return out;
  }
  qv::Object* Box() const { return canvas_->FindChild("Wnd_Popup_N"); }
  std::size_t Boxes() const {
    std::size_t n = 0;
    // A destroyed object can still be listed among the children, so it is left out of the count.
    // Box() finds just one match and could not reveal a second box.
    for (const qv::Object* c : canvas_->children()) n += c->name() == "Wnd_Popup_N" && !c->destroyed();
    return n;
  }
  // The path must lead to an object with an InputField, as neither lookup is checked here.
  static void Type(qv::Object* root, std::string_view path, const std::string& text) {
    root->FindChild(path)->GetComponent<qv::InputField>()->SetText(text);
  }
  std::unique_ptr<testsupport::MessageHarness> net;
};

TEST_F(GuildWindowsTest, TheEntryOpensItsChoicesOnlyForAHolderOfTheCharter) {
  struct Case {
    const char* button;
    // What counts is the charter's presence anywhere in the list: it passes as the second entry
    // and with either 0 or 3 as its second value, while another quest with 3 does not help.
    std::vector<MyQuestInfo> quests;
    const char* opened;  // nullptr: only the notice
  } cases[] = {
      {"Btn_Guild_Create", {{1001, 0, 0}, {Wnd_GuildMain::kCharterQuest, 0, 0}}, "Wnd_Guild_Create"},
      {"Btn_Guild_Join", {{Wnd_GuildMain::kCharterQuest, 3, 0}}, "Wnd_Guild_Join"},
      {"Btn_Guild_Create", {{1001, 3, 0}}, nullptr},
      {"Btn_Guild_Join", {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.opened ? " with the charter" : " without"));
    PlayerInfo::QuestList = c.quests;
    // Hidden first, so that finding the goods bar shown afterwards proves that opening the choice
    // brought it up.
    canvas_->FindChild("Wnd_MyGoods")->SetActive(false);
    auto* entry = OpenWnd<Wnd_GuildMain>("Wnd_Guild_Main");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(TextOf(entry->object(), "Btn_Guild_Join/Text"), "길드 가입");
    ASSERT_TRUE(Press(entry->object(), c.button));
    Step();
    EXPECT_EQ(canvas_->FindChild("Wnd_Guild_Main"), nullptr);
    // Both windows are looked up in every case, so opening the wrong one, or both, fails too.
    for (const char* w : {"Wnd_Guild_Create", "Wnd_Guild_Join"})
      EXPECT_EQ(canvas_->FindChild(w) != nullptr, c.opened && std::string(c.opened) == w) << w;
    EXPECT_EQ(Shown(canvas_, "Wnd_MyGoods"), c.opened != nullptr);
    EXPECT_EQ(Notice(), c.opened ? "" : "You need the quest 'The Guild Charter' first.");
    // The opened window is removed and a step is run, so the next case cannot find it and take it
    // for its own.
    if (qv::Object* opened = c.opened ? canvas_->FindChild(c.opened) : nullptr) qv::Object::Destroy(opened);
    Step();
  }
}

TEST_F(GuildWindowsTest, BackFromCreationOrTheListReturnsToTheEntryWithoutTheGoodsBar) {
  for (const char* name : {"Wnd_Guild_Create", "Wnd_Guild_Join"}) {
    SCOPED_TRACE(name);
    qv::Object* window = qv::screen::OpenObject(qv::screen::Source::Wnd(name), canvas_, name);
    Step();
    ASSERT_TRUE(Press(window, "Btn_Back"));
    Step();
    EXPECT_EQ(canvas_->FindChild(name), nullptr);
    qv::Object* entry = canvas_->FindChild("Wnd_Guild_Main");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(Shown(canvas_, "Wnd_MyGoods"));
    qv::Object::Destroy(entry);
    // The way back has hidden the bar; it is shown again so that the second window has something
    // to hide.
    canvas_->FindChild("Wnd_MyGoods")->SetActive(true);
    Step();
  }
}

TEST_F(GuildWindowsTest, FoundingTestsGoldThenTheNameInUtf16Units) {
  struct Case {
    // The two amounts are not added together: 99,999 of each makes 199,998 and is still refused,
    // while 100,000 of either kind alone is enough.
    std::int64_t gold, bindGold;
    // The length is tested before the blank: "Dawn Song" has nine units and gets the length
    // notice, "Da wn" has five and gets the one about blanks. The Korean name is four units but
    // twelve bytes in UTF-8, so counting bytes would refuse it.
    std::string name;
    std::string notice;  // empty: the confirmation box opens
  } cases[] = {
      {99999, 99999, "Guild", "You need 100,000 gold to found a guild."},
      {100000, 0, "Guild", ""},
      {0, 100000, "Guild", ""},
      {150000, 0, "A", "A guild name has 2 to 8 characters."},
      {150000, 0, "ABCDEFGHI", "A guild name has 2 to 8 characters."},
      {150000, 0, "AB", ""},
      {150000, 0, "ABCDEFGH", ""},
      {150000, 0, "새벽지기", ""},
      // Five characters outside the basic plane are ten units.
      {150000, 0, "😀😀😀😀😀", "A guild name has 2 to 8 characters."},
      {150000, 0, "Dawn Song", "A guild name has 2 to 8 characters."},
      {150000, 0, "Da wn", "A guild name cannot contain blanks."},
      // Only U+0020 is a blank.
      {150000, 0, "Da\u3000wn", ""},
  };
  auto* create = OpenWnd<Wnd_GuildCreate>("Wnd_Guild_Create");
  ASSERT_NE(create, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " with " + std::to_string(c.gold) + "/" + std::to_string(c.bindGold));
    PlayerInfo::Gold = c.gold;
    PlayerInfo::BindGold = c.bindGold;
    Type(create->object(), "Left/InputBox", c.name);
    ASSERT_TRUE(Press(create->object(), "Btn_Create"));
    Step();
    EXPECT_EQ(Notice(), c.notice);
    // A case ends in exactly one of two ways: a notice and no box, or a box and no notice.
    EXPECT_EQ(Box() != nullptr, c.notice.empty());
    if (Box()) {
      EXPECT_NE(TextOf(Box(), "Contents/Contents").find("'" + c.name + "'"), std::string::npos);
      ASSERT_TRUE(Press(Box(), "Btn_Group/Btn_Cancel"));
      // Stepping on lets the cancelled box go, so that Box() in the next case can only find a new
      // one.
      Step(30);
    }
  }
  // Closing the box without OK sent nothing and left the window.
  EXPECT_TRUE(net->Sent("createguild").empty());
  EXPECT_NE(canvas_->FindChild("Wnd_Guild_Create"), nullptr);
}

TEST_F(GuildWindowsTest, TheRequestCarriesTheChoicesAndAColourGoesToTheTabThatIsOn) {
  auto* create = OpenWnd<Wnd_GuildCreate>("Wnd_Guild_Create");
  ASSERT_NE(create, nullptr);
  qv::Object* w = create->object();
  Type(w, "Left/InputBox", "Lakers");
  // Untouched: the defaults. A second press reuses the open box, so OK sends once.
  ASSERT_TRUE(Press(w, "Btn_Create"));
  ASSERT_TRUE(Press(w, "Btn_Create"));
  Step();
  // Two presses came before this step, and still a single box is on the canvas.
  EXPECT_EQ(Boxes(), 1u);
  ASSERT_TRUE(Press(Box(), "Btn_Group/Btn_Confirm"));
  Step(30);
  auto sent = SentData("createguild");
  ASSERT_EQ(sent.size(), 1u);
  // Ordered JSON objects compare as sequences, so the order of the keys is checked along with
  // their values.
  EXPECT_EQ(sent[0], (Json{{"name", "Lakers"},
                           {"emblem", 1},
                           {"emblemColor", 2445184},
                           {"flag", 1},
                           {"flagColor", 10341375}}));
  // Emblem 3, then the third colour on the flag tab: only the flag's colour changes.
  ASSERT_TRUE(Press(w, "Right/Emblems/Emnlem_3"));
  EXPECT_EQ(create->m_EmblemIndex, 3);
  // Walks through all eight emblems, so a check mark left on an earlier choice would show up.
  for (int k = 1; k <= 8; ++k)
    EXPECT_EQ(Shown(w, "Right/Emblems/Emnlem_" + std::to_string(k) + "/Check"), k == 3) << k;
  // The preview on the left must use the same picture as the button that was pressed.
  EXPECT_EQ(testsupport::SpriteOf(w, "Left/Guild_Mark/Guild_Emblem"),
            testsupport::SpriteOf(w, "Right/Emblems/Emnlem_3/Guild_Emblem"));
  testsupport::SetToggle(w, "Right/Top_Tab/Btn_Tab_Flag", true);
  Step();
  EXPECT_FALSE(Shown(w, "Right/Emblems"));
  EXPECT_TRUE(Shown(w, "Right/Flags"));
  ASSERT_TRUE(Press(w, "Right/Flags/Flag_8"));
  ASSERT_TRUE(Press(w, "Right/Colors/Color_3"));
  EXPECT_EQ(create->m_FlagIndex, 8);
  // A colour is packed with red in the lowest byte, then green, then blue: red + 256 * green +
  // 65536 * blue. The third colour is white, which makes 16777215.
  EXPECT_EQ(create->m_FlagColor, 255 + 256 * 255 + 65536 * 255);
  // Still the default, although the emblem was chosen just before: the open tab decides where a
  // colour goes, not the last picture pressed.
  EXPECT_EQ(create->m_EmblemColor, 2445184);
  EXPECT_TRUE(Shown(w, "Right/Colors/Color_3/Check"));
  EXPECT_FALSE(Shown(w, "Right/Colors/Color_1/Check"));
  // Back on the emblem tab the second colour goes to the emblem.
  testsupport::SetToggle(w, "Right/Top_Tab/Btn_Tab_Emblem", true);
  Step();
  ASSERT_TRUE(Press(w, "Right/Colors/Color_2"));
  EXPECT_EQ(create->m_EmblemColor, 10341375);
  const qv::Color tint = w->FindChild("Left/Guild_Mark/Guild_Emblem")->GetComponent<qv::Image>()->color();
  // 10341375 unpacked: 157 * 65536 leaves 52223, 203 * 256 leaves 255, hence red 255, green 203,
  // blue 157.
  EXPECT_EQ(tint, qv::Color::FromBytes(255, 203, 157));
  EXPECT_EQ(create->m_FlagColor, 255 + 256 * 255 + 65536 * 255);
}

TEST_F(GuildWindowsTest, TheListAsksOnOpeningAndShowsOneRowPerGuild) {
  auto* list = OpenWnd<Wnd_GuildJoin>("Wnd_Guild_Join");
  ASSERT_NE(list, nullptr);
  auto asked = SentData("guildlist");
  ASSERT_EQ(asked.size(), 1u);
  // The request goes out on opening, without a press, and the empty filter is sent as a field
  // rather than left out.
  EXPECT_EQ(asked[0], (Json{{"filter", ""}}));
  // The first guild has all its fields filled; the second has null in place of its member list,
  // which must count as no members instead of spoiling the row.
  const Json guilds = Json::array({{{"_id", "g1"},
                                    {"name", "Dawnguard"},
                                    {"emblem", 2},
                                    {"emblemColor", 2445184},
                                    {"flag", 3},
                                    {"flagColor", 255},
                                    {"members", Json::array({{{"name", "Rowan"}}, {{"name", "Ana"}}})},
                                    {"directjoin", true},
                                    {"description", "<b>{0}</b> welcome"}},
                                   {{"_id", "g2"},
                                    {"name", "Lakewatch"},
                                    {"emblem", 1},
                                    {"emblemColor", 0},
                                    {"flag", 1},
                                    {"flagColor", 0},
                                    {"members", nullptr},
                                    {"directjoin", false},
                                    {"description", ""}}});
  list->AZ_SetGuildList(qv::ShareJson(guilds));
  qv::Object* content = list->object()->FindChild(Wnd_GuildJoin::kContent);
  ASSERT_EQ(content->children().size(), 2u);
  qv::Object* first = content->children()[0];
  qv::Object* second = content->children()[1];
  EXPECT_EQ(first->name(), "GuildlList");
  // Rows are placed by index, 190 units apart and downwards, so index 1 is at -190.
  EXPECT_EQ(second->localPosition().y, -190);
  EXPECT_EQ(TextOf(first, "Guild_Name"), "Dawnguard");
  // The name shown as the master's is that of the first member in the list; these entries carry no
  // rank.
  EXPECT_EQ(TextOf(first, "Guild_Master_Name"), "Rowan");
  EXPECT_EQ(TextOf(first, "Member_Count"), "2 / 50");
  // The text follows directjoin: true reads "join at once", and false, in the second row, "join on
  // request".
  EXPECT_EQ(TextOf(first, "Joining_Condition"), "즉시가입");
  EXPECT_EQ(TextOf(first, "Introduce"), "<b>{0}</b> welcome");
  // The sprite's reference is searched for the picture's name, since it may hold more than the
  // name alone.
  EXPECT_NE(testsupport::SpriteOf(first, "Guild_Mark/Guild_Flag").find("Guild_Flag_3"), std::string::npos);
  // 255 fills only the lowest byte, so the flag is pure red.
  EXPECT_EQ(first->FindChild("Guild_Mark/Guild_Flag")->GetComponent<qv::Image>()->color(),
            qv::Color::FromBytes(255, 0, 0));
  // No members: no master's name.
  EXPECT_EQ(TextOf(second, "Guild_Master_Name"), "");
  EXPECT_EQ(TextOf(second, "Member_Count"), "0 / 50");
  EXPECT_EQ(TextOf(second, "Joining_Condition"), "요청가입");
  // A new list replaces the rows.
  list->AZ_SetGuildList(qv::ShareJson(Json::array({guilds[1]})));
  // The step lets the old rows leave the content before they are counted. Without it the two
  // earlier ones might still be listed.
  Step();
  EXPECT_EQ(content->children().size(), 1u);
  // Joining asks first; OK sends the row's guild id.
  ASSERT_TRUE(Press(content->children()[0], "Btn_Join"));
  Step();
  ASSERT_NE(Box(), nullptr);
  EXPECT_NE(TextOf(Box(), "Contents/Contents").find("'Lakewatch'"), std::string::npos);
  ASSERT_TRUE(Press(Box(), "Btn_Group/Btn_Confirm"));
  Step(30);
  auto joined = SentData("joinguild");
  ASSERT_EQ(joined.size(), 1u);
  // The id comes from the row pressed. The Lakewatch row is now at index 0, so an id kept from the
  // first list's index 0 would be g1.
  EXPECT_EQ(joined[0], (Json{{"id", "g2"}}));
}

TEST_F(GuildWindowsTest, TheLobbyAsksForItsGuildAndShowsTheAnswer) {
  InGuild("master");
  auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
  ASSERT_NE(lobby, nullptr);
  auto asked = SentData("guildinfo");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (Json{{"id", "g1"}}));
  qv::Object* w = lobby->object();
  // The edit button is there before any answer has arrived, so it depends on the player's own rank
  // and not on the member list.
  EXPECT_TRUE(Shown(w, "Left/Btn_Edit"));
  // Plays the server's answer: nothing replies to the request in this test, so the data is handed
  // to the window directly.
  lobby->AZ_SetGuildInfo(qv::ShareJson(Info(Json::array({Member("a", "master"), Member("b", "newbie")}))));
  EXPECT_EQ(TextOf(w, "Left/Guild_Name"), "Dawnguard");
  EXPECT_EQ(TextOf(w, "Left/Guild_Master_Name"), "a-name");
  EXPECT_EQ(TextOf(w, "Left/Guild_Member_Count"), "2 / 50");
  // The introduction sits in an input field, so its text is read from that control rather than
  // through TextOf.
  EXPECT_EQ(w->FindChild(Wnd_GuildLobby::kIntroduce)->GetComponent<qv::InputField>()->text(),
            "Hi <b>{0}</b>");
  ASSERT_EQ(Rows(lobby)->children().size(), 2u);
  EXPECT_EQ(Rows(lobby)->children()[1]->name(), "List_Guild_Member_Entry");
  EXPECT_EQ(Rows(lobby)->children()[1]->localPosition().y, -190);
  EXPECT_NE(testsupport::SpriteOf(w, "Left/Guild_Mark/Guild_Emblem").find("Guild_Emblem_2"),
            std::string::npos);
  // The tabs swap the member list and the information page.
  testsupport::SetToggle(w, "Right/Top_Tab/Btn_Tab_Info", true);
  EXPECT_FALSE(Shown(w, "Right/List"));
  EXPECT_TRUE(Shown(w, "Right/List_Info_Inven"));
  testsupport::SetToggle(w, "Right/Top_Tab/Btn_Tab_Member", true);
  EXPECT_TRUE(Shown(w, "Right/List"));
  EXPECT_FALSE(Shown(w, "Right/List_Info_Inven"));
}

TEST_F(GuildWindowsTest, AMasterLeavesOnlyAGuildOfOneAndEveryOtherRankMayLeave) {
  struct Case {
    const char* rank;
    std::size_t members;
    // Only a master is bound by the number of members: alone he may leave, with one more member he
    // may not. The other ranks may leave whatever the count.
    bool mayLeave;
  } cases[] = {{"master", 1, true}, {"master", 2, false}, {"submaster", 2, true}, {"newbie", 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rank) + " of " + std::to_string(c.members));
    InGuild(c.rank);
    auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(Shown(lobby->object(), "Left/Btn_Edit"), std::string(c.rank) == "master");
    Json members = Json::array();
    // The list starts with a master in every case, even when the viewer has another rank; the
    // viewer's rank comes from InGuild alone.
    for (std::size_t i = 0; i < c.members; ++i)
      members.push_back(Member("m" + std::to_string(i), i ? "member" : "master"));
    lobby->AZ_SetGuildInfo(qv::ShareJson(Info(members)));
    // The leave button is looked for on the information page, so that tab is opened before asking
    // whether it can be pressed.
    testsupport::SetToggle(lobby->object(), "Right/Top_Tab/Btn_Tab_Info", true);
    EXPECT_EQ(testsupport::Pressable(lobby->object(), Wnd_GuildLobby::kLeave), c.mayLeave);
    // Earlier cases have sent their own leave request; clearing makes the count below cover this
    // window only.
    net->ClearSent();
    if (c.mayLeave) {
      ASSERT_TRUE(Press(lobby->object(), Wnd_GuildLobby::kLeave));
      EXPECT_EQ(net->Sent("leaveguild").size(), 1u);
    }
    qv::Object::Destroy(lobby->object());
    Step();
  }
}

TEST_F(GuildWindowsTest, MemberEntriesWithoutWhatARowNeedsAreNeitherCountedNorDrawn) {
  // Two entries that are objects but not usable: one lacks the level, the other has a text where
  // the class number belongs.
  Json lacking = Member("b", "member");
  lacking.erase("level");
  Json mistyped = Member("c", "member");
  mistyped["class"] = "warrior";
  struct Case {
    const char* what;
    Json junk;
  };
  // Covers entries that are no objects at all as well as the two near misses. The last is a valid
  // member wrapped in one list too many, which must not be unwrapped.
  const std::vector<Case> cases = {{"a text", "b"},
                                   {"null", nullptr},
                                   {"a number", 7},
                                   {"a huge number", 1e300},
                                   {"no level", lacking},
                                   {"a mistyped class", mistyped},
                                   {"a list", Json::array({Member("d", "member")})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InGuild("master");
    auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
    ASSERT_NE(lobby, nullptr);
    // Cleared after opening, so the single warning counted below belongs to this answer.
    qv::Log::Clear();
    // The master alone, with one entry that is no member beside him.
    lobby->AZ_SetGuildInfo(qv::ShareJson(Info(Json::array({c.junk, Member("a", "master")}))));
    EXPECT_EQ(qv::Log::Count("guildinfo", qv::LogLevel::Warning), 1u);
    EXPECT_EQ(TextOf(lobby->object(), "Left/Guild_Member_Count"), "1 / 50");
    EXPECT_EQ(TextOf(lobby->object(), "Left/Guild_Master_Name"), "a-name");
    EXPECT_EQ(Rows(lobby)->children().size(), 1u);
    testsupport::SetToggle(lobby->object(), "Right/Top_Tab/Btn_Tab_Info", true);
    // The rule for leaving uses the count of accepted entries. Had the bad one counted, the guild
    // would have two members and its master could not leave.
    EXPECT_TRUE(testsupport::Pressable(lobby->object(), Wnd_GuildLobby::kLeave)) << "a guild of one";
    qv::Object::Destroy(lobby->object());
    Step();
  }
}

TEST_F(GuildWindowsTest, AnIntroductionOf23UnitsIsRefused) {
  InGuild("master");
  auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
  ASSERT_NE(lobby, nullptr);
  // One unit over the limit, then exactly at it: 23 is refused with a notice and nothing sent, 22
  // goes through.
  Type(lobby->object(), Wnd_GuildLobby::kIntroduce, std::string(23, 'x'));
  ASSERT_TRUE(Press(lobby->object(), "Left/Btn_Edit"));
  EXPECT_EQ(Notice(), "An introduction has at most 22 characters.");
  EXPECT_TRUE(net->Sent("guildedit").empty());
  Type(lobby->object(), Wnd_GuildLobby::kIntroduce, std::string(22, 'x'));
  ASSERT_TRUE(Press(lobby->object(), "Left/Btn_Edit"));
  auto sent = SentData("guildedit");
  ASSERT_EQ(sent.size(), 1u);
  // The unused second parameter is still sent, as an empty text.
  EXPECT_EQ(sent[0], (Json{{"command", "introduce"}, {"param1", std::string(22, 'x')}, {"param2", ""}}));
}

TEST_F(GuildWindowsTest, TheManagementButtonFollowsWhatTheViewersRankMayTouch) {
  const char* ranks[] = {"master", "submaster", "special", "member", "newbie"};
  struct Case {
    const char* viewer;
    // A master may manage every rank but his own, and a submaster only those below submaster. An
    // ordinary member may manage nobody, not even a newbie, so being higher in rank is not enough.
    std::vector<bool> enabled;  // by the member's rank, in the order above
  } cases[] = {{"master", {false, true, true, true, true}},
               {"submaster", {false, false, true, true, true}},
               {"member", {false, false, false, false, false}}};
  for (const Case& c : cases) {
    InGuild(c.viewer);
    auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
    ASSERT_NE(lobby, nullptr);
    Json members = Json::array();
    // The rank word serves as the id too, and the entries keep the order of ranks, so row i can be
    // compared with enabled[i].
    for (const char* r : ranks) members.push_back(Member(r, r));
    lobby->AZ_SetGuildInfo(qv::ShareJson(Info(members)));
    ASSERT_EQ(Rows(lobby)->children().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_EQ(testsupport::Pressable(Rows(lobby)->children()[i], "Btn_Manager"), c.enabled[i])
          << c.viewer << " on " << ranks[i];
    qv::Object::Destroy(lobby->object());
    Step();
  }
}

TEST_F(GuildWindowsTest, MemberRowsShowClassRankLevelAndTheTimeSinceTheLastConnection) {
  // The waiting times are measured against this fixed noon. 06:00 the day before is 30 hours back,
  // and 30 / 24 gives the 1.25 days; 07:00 the same day gives 5 hours. A time in the future gives
  // 0, not a negative count.
  qv::WallClock::SetFixed(*qv::DateTime::Make(2026, 3, 2, 12, 0, 0));
  InGuild("member");
  auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
  ASSERT_NE(lobby, nullptr);
  struct Case {
    const char* name;
    // Holds only the fields that differ from Member's entry; a case that names no class or rank
    // keeps class 1 and master.
    Json patch;
    // An empty classEmblem means that no picture at all is expected, as for class 7, which has
    // none.
    std::string connect, classEmblem, rankMark;
  } cases[] = {
      {"connected", {{"conn", true}}, "Online", "Emblem_Class_Warrior", "Mark_Guild_Master"},
      {"30 hours ago",
       {{"conn", false}, {"time", "2026-03-01 06:00:00"}, {"class", 3}, {"rank", "special"}},
       "1.25 days ago",
       "Emblem_Class_Esper",
       "Mark_Guild_Gold"},
      {"5 hours ago",
       {{"conn", false}, {"time", "2026-03-02 07:00:00"}, {"class", 2}, {"rank", "newbie"}},
       "5 hours ago",
       "Emblem_Class_Ghost",
       "Mark_Guild_Bronze"},
      {"ahead of now",
       {{"conn", false}, {"time", "2026-03-03 07:00:00"}},
       "0 hours ago",
       "Emblem_Class_Warrior",
       "Mark_Guild_Master"},
      // No defined text: nothing, and the template's picture for a rank word outside the five.
      {"a bad time",
       {{"conn", false}, {"time", "yesterday"}, {"class", 7}, {"rank", "captain"}},
       "",
       "",
       "Mark_Guild_Bronze"},
  };
  Json members = Json::array();
  for (const Case& c : cases) {
    Json m = Member(c.name, "master");
    // Assigning by key replaces the value that Member put there, so the entry stays complete and
    // is not dropped from the list.
    for (const auto& [k, v] : c.patch.items()) m[k] = v;
    members.push_back(m);
  }
  lobby->AZ_SetGuildInfo(qv::ShareJson(Info(members)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    qv::Object* row = Rows(lobby)->children()[i];
    EXPECT_EQ(TextOf(row, "Connect"), c.connect);
    EXPECT_EQ(TextOf(row, "Level"), "Lv.12");
    EXPECT_EQ(TextOf(row, "Name"), std::string(c.name) + "-name");
    const std::string emblem = testsupport::SpriteOf(row, "Class_Mark/Class_Emblem");
    // Searching for an empty text would succeed in any string, so the case without a picture needs
    // an exact comparison.
    if (c.classEmblem.empty()) {
      EXPECT_EQ(emblem, "");
    } else {
      EXPECT_NE(emblem.find(c.classEmblem), std::string::npos) << emblem;
    }
    EXPECT_NE(testsupport::SpriteOf(row, "Mark_Guild_Master").find(c.rankMark), std::string::npos);
  }
  // The Korean texts print the same counts.
  Global::LanguageNo = 0;
  // Language and culture are separate settings, so both are switched before the texts are
  // compared.
  qv::Culture::Set("ko-KR");
  const qv::DateTime now = qv::WallClock::NowLocal();
  EXPECT_EQ(UI_ListGuildMemberEntry::SinceText("2026-03-01 06:00:00", now), "1.25일 전");
  EXPECT_EQ(UI_ListGuildMemberEntry::SinceText("2026-03-02 07:00:00", now), "5시간 전");
  // A text that is no time gives no value rather than a zero count; the row with "yesterday" above
  // showed an empty text for the same reason.
  EXPECT_EQ(UI_ListGuildMemberEntry::SinceText("어제", now), std::nullopt);
  // The information button asks for the member.
  ASSERT_TRUE(Press(Rows(lobby)->children()[1], "Btn_Search"));
  auto asked = SentData("charinfo");
  ASSERT_EQ(asked.size(), 1u);
  // Row 1 is the second case, and Member used the case's name as the id.
  EXPECT_EQ(asked[0], (Json{{"charid", "30 hours ago"}}));
}

TEST_F(GuildWindowsTest, TheManagementBoxSwitchesOnTheMembersRankAndSendsOnlyAChange) {
  InGuild("submaster");
  auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
  ASSERT_NE(lobby, nullptr);
  lobby->AZ_SetGuildInfo(
      qv::ShareJson(Info(Json::array({Member("boss", "master"), Member("kim", "member")}))));
  ASSERT_TRUE(Press(Rows(lobby)->children()[1], "Btn_Manager"));
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Guild_Manager");
  ASSERT_NE(box, nullptr);
  auto* manager = box->GetComponent<Wnd_Popup_Guild_Manager>();
  EXPECT_EQ(manager->m_charId, "kim");
  EXPECT_EQ(TextOf(box, "Contents/Name"), "kim-name");
  EXPECT_EQ(TextOf(box, "Contents/Level"), "Lv.12");
  // Btn_Normal is the toggle for the rank "member"; the box opens with the one that matches the
  // row.
  EXPECT_TRUE(box->FindChild("Contents/Btn_Group/Btn_Normal")->GetComponent<qv::Toggle>()->isOn());
  EXPECT_NE(testsupport::SpriteOf(box, "Contents/Mark_Guild_Grade").find("Mark_Guild_Silver"),
            std::string::npos);
  // Only the master hands the guild over.
  EXPECT_FALSE(testsupport::Pressable(box, "Contents/Btn_Group/Btn_Guild_Master_Change"));
  // Setting that toggle while opening must not count as a choice, so no request may have gone out
  // yet.
  EXPECT_TRUE(net->Sent("guildedit").empty());
  testsupport::SetToggle(box, "Contents/Btn_Group/Btn_Special", true);
  auto sent = SentData("guildedit");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"command", "rankchange"}, {"param1", "kim"}, {"param2", "special"}}));
  // The box takes over the new rank and its mark as soon as the request is sent, without waiting
  // for an answer.
  EXPECT_EQ(manager->m_rank, "special");
  EXPECT_NE(testsupport::SpriteOf(box, "Contents/Mark_Guild_Grade").find("Mark_Guild_Gold"),
            std::string::npos);
  // Expelling sends once and the box goes at its closing's end.
  ASSERT_TRUE(Press(box, "Contents/Btn_Expel"));
  // The second press finds the button no longer pressable, although the box is still on the canvas
  // while it closes.
  ASSERT_FALSE(Press(box, "Contents/Btn_Expel"));
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Guild_Manager"), nullptr);
  sent = SentData("guildedit");
  // The rank change from before is still in the list, so expelling adds the second entry.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], (Json{{"command", "expelmember"}, {"param1", "kim"}, {"param2", ""}}));
}

TEST_F(GuildWindowsTest, HandingOverLowersTheOwnRankAtOnceAndClosesTheBox) {
  InGuild("master");
  auto* lobby = OpenWnd<Wnd_GuildLobby>("Wnd_Guild_Lobby");
  ASSERT_NE(lobby, nullptr);
  lobby->AZ_SetGuildInfo(
      qv::ShareJson(Info(Json::array({Member("me", "master"), Member("ann", "submaster")}))));
  ASSERT_TRUE(Press(Rows(lobby)->children()[1], "Btn_Manager"));
  Step();
  qv::Object* box = canvas_->FindChild("Wnd_Popup_Guild_Manager");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->FindChild("Contents/Btn_Group/Btn_Sub_Master")->GetComponent<qv::Toggle>()->isOn());
  ASSERT_TRUE(Press(box, "Contents/Btn_Group/Btn_Guild_Master_Change"));
  // The player's own rank drops with the press itself; no answer has been handed in at this point.
  EXPECT_EQ(PlayerInfo::GuildInfo->rank, "submaster");
  auto sent = SentData("guildedit");
  ASSERT_EQ(sent.size(), 1u);
  // The request names only the new master; the old one's lower rank is not part of it.
  EXPECT_EQ(sent[0], (Json{{"command", "masterchange"}, {"param1", "ann"}, {"param2", ""}}));
  // A second of game time covers the closing, after which the box has left the canvas.
  StepGame(1);
  EXPECT_EQ(canvas_->FindChild("Wnd_Popup_Guild_Manager"), nullptr);
}

}  // namespace
