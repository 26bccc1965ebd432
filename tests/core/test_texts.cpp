// "text N" in both languages, and labels filled by Localize when they are created.
#include <nlohmann/json.hpp>

#include <string>

#include "core/tables/localize.h"
#include "core/tables/table_info.h"
#include "engine/assets/assets.h"
#include "engine/ui/graphics.h"
#include "engine/ui/register.h"
#include "engine/world.h"
#include "tables_fixture.h"

namespace {

using tables_testing::TablesTest;

// Writes a two-row GameTip table to temporary storage and checks text lookup by id in both
// languages, then the labels that Localize fills as templates are instantiated. The language
// number outlives a single test, so the fixture puts it back to 0 before and after each one. The
// label tests build on the same fixture, because the table has to exist before a label is created.
class TextsTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    UseTempTables();
    // Position in the message array is the language number: 0 is Korean, 1 is English.
    WriteTable("GameTip", R"({"GameTipInfoes": [
      {"id": 10001, "message": ["물약은 자동으로 사용됩니다.", "Potions are used automatically."]},
      {"id": 80561, "message": ["{0}의 가방이 가득 찼습니다.", "{0}'s bag is full."]}]})");
    SetLanguageNoForTexts(0);
  }
  void TearDown() override {
    SetLanguageNoForTexts(0);
    TablesTest::TearDown();
  }
};

TEST_F(TextsTest, TextOfAnIdFollowsTheLanguage) {
  SetLanguageNoForTexts(1);
  ASSERT_NE(Texts::Find(10001), nullptr);
  EXPECT_EQ(*Texts::Find(10001), "Potions are used automatically.");
  // Get returns the raw text, with {0} left for the caller to fill.
  EXPECT_EQ(Texts::Get(80561), "{0}'s bag is full.");
  SetLanguageNoForTexts(0);
  EXPECT_EQ(Texts::Get(10001), "물약은 자동으로 사용됩니다.");
  EXPECT_EQ(CurrentLanguageNo(), 0);
}

TEST_F(TextsTest, AMissingIdOrTableGivesNothing) {
  EXPECT_EQ(Texts::Find(10002), nullptr);
  EXPECT_EQ(Texts::Get(10002), "");
  EXPECT_EQ(Texts::Find(0), nullptr);
  WriteTable("GameTip", "{broken");
  // Earlier lookups used the good table, so the reset makes the next Find meet the broken file.
  TableInfo::Reset();
  EXPECT_EQ(Texts::Find(10001), nullptr);
}

TEST_F(TextsTest, ALanguageOutOfRangeStaysInsideThePair) {
  TextPair pair = {"한국어", "English"};
  // A number beyond either end picks the entry at that end: 7 gives index 1, -3 gives index 0.
  SetLanguageNoForTexts(7);
  EXPECT_EQ(Texts::Of(pair), "English");
  SetLanguageNoForTexts(-3);
  EXPECT_EQ(Texts::Of(pair), "한국어");
}

class LocalizeTest : public TextsTest {
 protected:
  void SetUp() override {
    TextsTest::SetUp();
    // Templates name components by type string, so both registrations come before any Instantiate.
    qv::RegisterUiComponents();
    RegisterLocalize();
  }

  // A label as a window template describes it.
  static qv::Object* MakeLabel(int id) {
    nlohmann::ordered_json t = {
        {"name", "Label"},
        {"components", {{{"type", "Text"}, {"text", "Designed"}}, {{"type", "Localize"}, {"m_ID", id}}}}};
    return qv::Assets::Instantiate(t);
  }
  static std::string LabelText(qv::Object* o) { return o->GetComponent<qv::Text>()->text(); }

  qv::World world_;
};

TEST_F(LocalizeTest, ALabelShowsItsTextInTheLanguageOfItsCreation) {
  struct Case {
    int language;
    int id;
    const char* shown;
  };
  // Ids 0 and 99999 have no row, so the template's own "Designed" stays.
  const Case cases[] = {{1, 10001, "Potions are used automatically."},
                        {0, 10001, "물약은 자동으로 사용됩니다."},
                        {1, 0, "Designed"},
                        {1, 99999, "Designed"}};
  for (const Case& c : cases) {
    SetLanguageNoForTexts(c.language);
    qv::Object* label = MakeLabel(c.id);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(LabelText(label), c.shown) << c.language << " " << c.id;
    ASSERT_NE(label->GetComponent<Localize>(), nullptr);
    EXPECT_EQ(label->GetComponent<Localize>()->m_ID, c.id);
  }
}

TEST_F(LocalizeTest, ChangingTheLanguageLeavesExistingLabels) {
  SetLanguageNoForTexts(1);
  qv::Object* label = MakeLabel(10001);
  ASSERT_NE(label, nullptr);
  SetLanguageNoForTexts(0);
  // Two frames give a late refresh the chance to show itself; the old label must still be English.
  world_.StepFrames(2);
  EXPECT_EQ(LabelText(label), "Potions are used automatically.");
  EXPECT_EQ(LabelText(MakeLabel(10001)), "물약은 자동으로 사용됩니다.");
}

TEST_F(LocalizeTest, WithoutATextWidgetNothingHappens) {
  nlohmann::ordered_json t = {{"name", "Bare"}, {"components", {{{"type", "Localize"}, {"m_ID", 10001}}}}};
  qv::Object* bare = qv::Assets::Instantiate(t);
  ASSERT_NE(bare, nullptr);
  // A frame runs with Localize alone on the object, and no Text may be added for it.
  world_.StepFrames(1);
  EXPECT_EQ(bare->GetComponent<qv::Text>(), nullptr);
}

}  // namespace
