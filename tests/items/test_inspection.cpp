// The inspection of another player: the profile's rows, its guild, its slots and icons, and the
// faults of a profile (a class outside 1..3, a last connection that does not read).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/text/culture.h"
#include "engine/text/format.h"
#include "items/inspect/wnd_other_char_info.h"
#include "items/inventory/ui_item_inven.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

// Prefix of the history rows: a row number and "/Value" are appended, so "1/Value" gives the path
// ending in "Object_1/Value". It is a plain C string, and the tests wrap it in std::string first
// because two char pointers cannot be added.
constexpr const char* kHistory = "Right/History/Scroll View/Viewport/Content/Object_";

// Reads the file in binary mode, so image bytes arrive without newline translation. A file that
// does not open gives an empty string rather than an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A piece of equipment as the server sends it, with count 1, power 10 and level 1 fixed; the grade
// alone can be varied beside the key and the id.
Json ItemJson(const std::string& key, int id, int grade = 1) {
  return Wire(key, id, 1, 10, 1, grade);
}

// A complete profile, built anew on each call, so a test can change or erase one field without
// touching another test's data. Twelve equipment positions start as null and two are then filled,
// which leaves the gloves as the empty position. The "{0}" in both names would be replaced if a
// name ever went through the formatter, and the fraction in maxhp shows how the value is cut.
Json Profile() {
  Json equipment = Json::object();
  for (const char* k : {"belt", "chest", "gloves", "legs", "pants", "shoulder", "weapon", "ring", "necklace",
                        "earring", "potion", "vehicle"})
    equipment[k] = nullptr;
  equipment["chest"] = ItemJson("c", 201030000);
  equipment["weapon"] = ItemJson("w", 101000010);
  Json c = {{"name", "Mira {0}"},
            {"level", 3},
            {"class", 1},
            {"sex", 2},
            {"face", 1},
            {"hair", 1},
            {"skinColor", 0},
            {"hairColor", 0},
            {"equipment", equipment},
            {"maxhp", 12345.7},
            {"alliance", 2},
            {"lastConnect", "2026-12-29 09:00:00"},
            {"questProgress", 1234},
            {"lastZone", 101000},
            {"catacombFloor", 7},
            {"adamRaidCount", 2},
            {"triniumKill", 12},
            {"triniumDeath", 3},
            {"battlePointStack", 4567},
            {"bossKill", 8},
            {"guildInfo",
             {{"name", "Dawn {0}"},
              {"emblem", 3},
              {"flag", 2},
              {"emblemColor", 255},
              {"flagColor", 65280},
              {"rank", "master"}}}};
  // The fields sit one level down, under "character", with the id beside it. Tests that alter a
  // field have to go through profile["character"].
  return {{"id", "c9"}, {"character", c}};
}

// Opens the inspection window on a profile under a fixed clock. The clock matters because the last
// connection is shown as a distance from now, so with a running clock the expected texts would
// change.
class Inspection : public ItemsTest {
 protected:
  Screen Build() const override {
    // One existing image serves under both coat names. The chest test tells the two coats apart by
    // the sprite's path, so the pixels may be the same.
    const std::string png = ReadFile(qv::build_paths::DataDir() + "/bundles/ui/Icon/Item/Abrasive_01.png");
    return {.uiFiles = {{"Icon/Item/HWW_Coat_1.png", png}, {"Icon/Item/HMW_Coat_1.png", png}}};
  }
  void SetUp() override {
    ItemsTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so this check is what
    // stops the rest of the setup here.
    if (HasFatalFailure()) return;
    // Now: 2026-12-29 12:00 local.
    qv::WallClock::SetLocalOffsetMinutes(0);
    // With the offset at zero, the profile's 09:00 lies exactly three hours before this moment,
    // whatever time zone the machine has.
    qv::WallClock::SetFixed(*qv::DateTime::Make(2026, 12, 29, 12, 0));
  }
  void TearDown() override {
    // The clock and its offset are static settings, so both are put back or the fixed noon would
    // carry over into later tests of the same process.
    qv::WallClock::UseSystem();
    qv::WallClock::UseMachineOffset();
    ItemsTest::TearDown();
  }
  // Opens the window on the canvas, gives it the profile and runs one step before the caller reads
  // the texts. Returns null if the window cannot be opened, so callers assert on the result before
  // using it.
  Wnd_OtherCharInfo* Open(const Json& profile) {
    auto* w = qv::screen::Open<Wnd_OtherCharInfo>(qv::screen::Source::Wnd("Wnd_OtherCharacter"), canvas_,
                                                  Wnd_OtherCharInfo::kObjectName);
    if (!w) return nullptr;
    w->AZ_SetOtherCharInfo(qv::ShareJson(profile));
    Step();
    return w;
  }
  // Destroys the window and steps once, so that a looping test has finished with this window
  // before the next case opens another under the same object name.
  void Close(Wnd_OtherCharInfo* w) {
    qv::Object::Destroy(w->object());
    Step();
  }
};

TEST_F(Inspection, ShowsTheProfileRowsAsTheServerTellsThem) {
  // The player's own sex is 1 and the profile's is 2, so an icon chosen from the wrong character
  // would show the other coat.
  PlayerInfo::Sex = 1;
  Wnd_OtherCharInfo* w = Open(Profile());
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  EXPECT_EQ(TextOf(o, "Right/Player_Info/Level"), "Lv.3");
  EXPECT_EQ(TextOf(o, "Right/Player_Info/Name"), "Mira {0}") << "a name is shown, not formatted";
  EXPECT_EQ(TextOf(o, "Right/Player_Info/Icon_Alliance/Alliance"), Texts::Get(80120));
  EXPECT_EQ(TextOf(o, "Right/Player_Info/Icon_Class/Class"), Texts::Get(80121));
  // The fraction is dropped, not rounded: 12345.7 shows as 12,345 and not 12,346.
  EXPECT_EQ(TextOf(o, "Right/Player_Info/HP/Bar_HP/Value"), "12,345");
  const std::vector<std::string> stats = {TextOf(o, "Right/Player_Info/Player_Stat/Physics_Attack/Value"),
                                          TextOf(o, "Right/Player_Info/Player_Stat/Physics_Defence/Value"),
                                          TextOf(o, "Right/Player_Info/Player_Stat/ESP_Attack/Value"),
                                          TextOf(o, "Right/Player_Info/Player_Stat/ESP_Defence/Value")};
  // The battle level must be the sum of the four shown stats, so the expected value is computed
  // from the texts instead of being fixed here. The commas go first because std::stod stops at one
  // and would read "1,234" as 1.
  double sum = 0;
  for (const std::string& s : stats) {
    std::string digits;
    for (char ch : s)
      if (ch != ',') digits += ch;
    sum += std::stod(digits);
  }
  EXPECT_EQ(TextOf(o, "Left/Battle_Level/Array/BattleLevel_Value"), qv::Format("{0:N0}", {sum}));
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "1/Value"), "3" + Texts::Get(80637));
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "2/Value"), "1,234");
  // The expected zone name is looked up in the map table by the profile's lastZone, so the test
  // does not depend on the wording of the name.
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "3/Value"), Texts::Of(TableInfo::Map()->Item(101000, 1)->name));
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "4/Value"), qv::Format(Texts::Get(80639), {"7"}));
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "7/Value"), "12/3");
  EXPECT_EQ(TextOf(o, std::string(kHistory) + "9/Value"), "4,567");
  EXPECT_EQ(TextOf(o, "Right/Guild_Info/GuildName"), "Dawn {0}");
  EXPECT_EQ(TextOf(o, "Right/Guild_Info/Guild_Member_Grade"), Texts::Get(80266));
  EXPECT_TRUE(Shown(o, "Right/Guild_Info/Guild_Mark"));

  // The slots: the chest in its slot with the inspected character's sex, an empty position empty.
  qv::Object* chest = o->FindChild("Left/Icon_Equip_Chest/Info");
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(chest->activeSelf());
  EXPECT_NE(testsupport::SpriteOf(chest, "ItemIcon").find("HWW_Coat_1"), std::string::npos);
  auto* widget = chest->GetComponent<UI_ItemInven>();
  EXPECT_EQ(widget->m_ItemPosition, UI_ItemInven::Equipped);
  EXPECT_NE(widget->m_SetEquipment, &PlayerInfo::Equipments) << "the set marks count the inspected pieces";
  EXPECT_TRUE(Shown(o, "Left/Icon_Equip_Glove/Empty_Slot"));
  EXPECT_FALSE(Shown(o, "Left/Icon_Equip_Glove/Info"));
  // Available while the window is open; the closing test expects null here afterwards.
  EXPECT_NE(Wnd_OtherCharInfo::InspectedEquipment(), nullptr);
}

// The unit follows the size of the gap and the number is rounded: 2 days and 14.4 hours become 3
// days, and 40 seconds become 1 minute. A gap of 23 hours is still told in hours, as it is short
// of a full day.
TEST_F(Inspection, TheLastConnectionCountsDaysHoursOrMinutes) {
  struct Case {
    const char* when;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"2026-12-29 09:00:00", "3" + Texts::Get(80637)},   // 3 hours
      {"2026-12-26 21:36:00", "3" + Texts::Get(80636)},   // 2.6 days
      {"2026-12-29 11:59:20", "1" + Texts::Get(80638)},   // 40 seconds
      {"2026-12-28 13:00:00", "23" + Texts::Get(80637)},  // 23 hours
      {"yesterday-ish", ""},                              // does not read
  };
  // Each case opens its own window. Row 2 is checked as well, because a date that cannot be read
  // must empty row 1 without stopping the rows after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Json profile = Profile();
    profile["character"]["lastConnect"] = c.when;
    Wnd_OtherCharInfo* w = Open(profile);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TextOf(w->object(), std::string(kHistory) + "1/Value"), c.shown);
    EXPECT_EQ(TextOf(w->object(), std::string(kHistory) + "2/Value"), "1,234") << "the rest is filled";
    Close(w);
  }
}

// Each case damages one part of a good profile and checks the guild and class parts together, so a
// fault that spills from one into the other is noticed.
TEST_F(Inspection, GuildClassAndAllianceFaultsLeaveTheirPartsEmpty) {
  struct Case {
    const char* name;
    // Receives the inner "character" object, not the whole profile. A plain function pointer is
    // enough because the lambdas capture nothing.
    void (*change)(Json&);
    std::string guild, rank, classText;
    bool mark, classIcon;
  };
  const std::vector<Case> cases = {
      {"no guild", [](Json& c) { c.erase("guildInfo"); }, Texts::Get(80640), "", Texts::Get(80121), false,
       true},
      {"another rank", [](Json& c) { c["guildInfo"]["rank"] = "elder"; }, "Dawn {0}", "", Texts::Get(80121),
       true, true},
      {"a member", [](Json& c) { c["guildInfo"]["rank"] = "member"; }, "Dawn {0}", Texts::Get(80267),
       Texts::Get(80121), true, true},
      {"class 7", [](Json& c) { c["class"] = 7; }, "Dawn {0}", Texts::Get(80266), "", true, false},
      {"class 0", [](Json& c) { c["class"] = 0; }, "Dawn {0}", Texts::Get(80266), "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json profile = Profile();
    c.change(profile["character"]);
    Wnd_OtherCharInfo* w = Open(profile);
    ASSERT_NE(w, nullptr);
    qv::Object* o = w->object();
    EXPECT_EQ(TextOf(o, "Right/Guild_Info/GuildName"), c.guild);
    EXPECT_EQ(Shown(o, "Right/Guild_Info/Guild_Mark"), c.mark);
    // The rank is compared only where the guild mark is shown, so the empty rank in the "no guild"
    // case is never checked.
    if (c.mark) {
      EXPECT_EQ(TextOf(o, "Right/Guild_Info/Guild_Member_Grade"), c.rank);
    }
    EXPECT_EQ(Shown(o, "Right/Player_Info/Icon_Class"), c.classIcon);
    EXPECT_EQ(TextOf(o, "Right/Player_Info/Icon_Class/Class"), c.classText);
    Close(w);
  }
  // The alliance case stands apart from the table: a number without a known alliance leaves the
  // text empty, while the window still opens.
  Json profile = Profile();
  profile["character"]["alliance"] = 5;
  Wnd_OtherCharInfo* w = Open(profile);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(TextOf(w->object(), "Right/Player_Info/Icon_Alliance/Alliance"), "");
}

// Opening must switch on the panel and the character view, and closing through the button must
// undo that and release what the window created.
TEST_F(Inspection, ClosingHidesTheCharacterViewAndTakesThePreview) {
  qv::Object* panel = qv::Object::Create("Wnd_Panel", canvas_);
  qv::Object* view = qv::Object::Create("Character", panel);
  // Both start inactive, so finding them active later proves that opening the window did it.
  panel->SetActive(false);
  view->SetActive(false);
  Wnd_OtherCharInfo* w = Open(Profile());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(view->activeSelf());
  ASSERT_TRUE(testsupport::Press(w->object(), "Btn_Close"));
  // The press is followed by a step before the lookups, which expect the window, the model and the
  // inspected equipment to be gone.
  Step();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(view->activeSelf());
  EXPECT_EQ(canvas_->FindChild(Wnd_OtherCharInfo::kObjectName), nullptr);
  EXPECT_EQ(qv::Object::Find(Wnd_OtherCharInfo::kModelName), nullptr);
  EXPECT_EQ(Wnd_OtherCharInfo::InspectedEquipment(), nullptr);
}

}  // namespace
