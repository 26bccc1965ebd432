// Everything the character screens and the story replay ask for by name is shipped: the "ui"
// pictures and template, the preview skills with one two-weapon skill per class, the texts.
#include <gtest/gtest.h>

#include <string>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "launch/canvas_skill_view.h"
#include "launch/character_customize.h"
#include "launch/watch_game_story.h"
#include "support/screen_harness.h"

namespace {

// Checks the shipped data against what the screens ask for by name or number, without opening a
// screen. Paths and ids come from the tables the screens use, such as Canvas_SkillView::kSkills,
// wherever such a table exists, so a changed skill or episode is checked without an edit here. The
// file names and text ids written out below have to be kept in step by hand.
class CreationContent : public testsupport::ScreenHarness {
 protected:
  Screen Build() const override { return {true, {}, false}; }
};

TEST_F(CreationContent, EveryPictureAndTemplateIsInTheUiBundle) {
  std::vector<std::string> paths = {"Prefab/Contents_Story.prefab"};
  for (const char* code : {"HMW", "HWW", "HMG", "HWG", "HME", "HWE"})
    paths.push_back(std::string("Icon/Character/Img_") + code + ".png");
  for (const char* cls : {"Warrior", "Ghost", "Esper"})
    paths.push_back(std::string("Icon/Logo/Emblem_White_") + cls + ".png");
  for (int a = 1; a <= 3; ++a) paths.push_back("Icon/Logo/Alliance_" + std::to_string(a) + ".png");
  // The picture comes from the episode record, for the story types 1 to 5.
  for (int type = 1; type <= 5; ++type)
    paths.push_back(WatchGameStoryCanvas::Episode(static_cast<Global::GameStoryType>(type))->picture);
  const Table_Skill* skills = TableInfo::Skill();
  ASSERT_NE(skills, nullptr);
  for (const auto& row : Canvas_SkillView::kSkills) {
    for (int id : row) {
      // The icon name is in the skill table, so the id must resolve before its path can be built.
      // ASSERT stops here, since the next line reads the record.
      const SkillInfo* skill = skills->Item(id);
      ASSERT_NE(skill, nullptr) << id;
      paths.push_back("Icon/Skill/" + skill->icon + ".png");
    }
  }
  // Collected first and checked with EXPECT, so one run names every missing file.
  for (const std::string& path : paths) EXPECT_TRUE(Global::LoadAsset("ui", path)) << path;
}

TEST_F(CreationContent, EachClassHasOneTwoWeaponSkillWithAWeaponOfItsOwn) {
  const Table_Skill* skills = TableInfo::Skill();
  const Table_Item* items = TableInfo::Item();
  ASSERT_TRUE(skills && items);
  for (std::size_t cls = 0; cls < Canvas_SkillView::kSkills.size(); ++cls) {
    int dual = 0;
    for (int id : Canvas_SkillView::kSkills[cls]) {
      const SkillInfo* skill = skills->Item(id);
      ASSERT_NE(skill, nullptr) << id;
      // Only this action puts a weapon in both hands; other skills need no weapon data.
      if (skill->actionprefab != "ChangeWeaponDual") continue;
      ++dual;
      EXPECT_NE(skill->actiontype.find("Dual"), std::string::npos) << id;
      // This product is the time until the recruit weapon returns. At zero the skill weapons would
      // have no time to be seen.
      EXPECT_GT(skill->time * skill->rangeinterval, 0) << id;
      const ItemInfo* weapon = items->Item(skill->actionitemid);
      ASSERT_NE(weapon, nullptr) << id;
      // Rows count from 0 and item classes from 1, so row 0 needs a weapon of class 1.
      EXPECT_EQ(weapon->cls, static_cast<int>(cls) + 1) << id;
    }
    EXPECT_EQ(dual, 1) << "class " << cls + 1;
  }
}

TEST_F(CreationContent, TheScreensTextsExistInBothLanguages) {
  for (int id : {72006, 72007, 72008, 72009, 72015, 72101, 72103, 80118, 80119, 80120, 80121, 80122,
                 80123, 80124, 80125, 80126, 80127, 80128, 80129, 80130, 80131, 80132, 80133, 80134,
                 80135, 80136, 80137, 80138, 80139, 80140, 80141, 80142, 80143, 80144}) {
    for (int language : {0, 1}) {
      // Texts::Get takes the language from this global, so it is set before each lookup.
      Global::LanguageNo = language;
      EXPECT_FALSE(Texts::Get(id).empty()) << id << " " << language;
    }
  }
  // The confirmation takes the name.
  Global::LanguageNo = 1;
  // Without the placeholder the question would not show the name being confirmed.
  EXPECT_NE(Texts::Get(72009).find("{0}"), std::string::npos);
  for (int n = 1; n <= 6; ++n) EXPECT_FALSE(Character_Customize::VoiceOf(n).empty()) << n;
  // Numbers 1 to 6 have a voice. The one past the end gives an empty name.
  EXPECT_TRUE(Character_Customize::VoiceOf(7).empty());
}

}  // namespace
