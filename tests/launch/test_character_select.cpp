// The character selection screen over a character list: the opening choice, the slots, the
// preview builds, deletion, the slot purchase box and the start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "character/armor_equip.h"
#include "character/character_basic_info.h"
#include "core/global.h"
#include "core/player_info.h"
#include "creation_fixture.h"
#include "engine/input.h"
#include "launch/canvas_character_select.h"
#include "launch/character_list.h"
#include "launch/creation_common.h"
#include "net/client_socket.h"
#include "screen/wnd_popup_type01.h"

namespace {

using creation_testing::CreationTest;
using namespace testsupport;
using Json = nlohmann::ordered_json;

// Runs the selection screen over character lists built as JSON. Character makes one entry,
// FillList passes the entries to CharacterList::Fill, and SelectTest::Open shows the screen over
// that list. The tests then tap buttons by path, advance frames or game time, and read back the
// screen's fields, the scene objects SelectCharModel and SelectCharModel_Mirror, and the messages
// sent. The models take several frames to appear, so a test that looks at them waits for Built
// first. List positions count from 0, slot buttons from 1.
Json Character(const std::string& name, int cls, int sex, const std::string& lastConnect, int alliance = 0) {
  return Json{{"name", name},
              {"level", 7},
              {"class", cls},
              {"sex", sex},
              {"face", 1},
              {"hair", 2},
              {"skinColor", 0},
              {"hairColor", 0},
              {"alliance", alliance},
              {"zone", 101000},
              {"lastConnect", lastConnect},
              {"equipment", Json::object()}};
}

// The limit of three open slots is fixed here, and the lock and plus checks depend on it. A failed
// ASSERT leaves only this function: the test is marked failed, but its caller goes on.
void FillList(const std::vector<Json>& characters) {
  Json reply{{"result", true}, {"maxslot", 3}, {"characters", characters}};
  ASSERT_TRUE(CharacterList::Fill(reply));
}

TEST(CharacterSelectChoice, TheLatestPlayedWinsTiesKeepTheEarlierAndNoTimeAfter1990TakesTheFirst) {
  struct Case {
    std::vector<const char*> times;
    int chosen;
  };
  // In the second case entries 0 and 2 tie and the earlier one stays. In the third, the very first
  // second of 1990 does not count as played, otherwise 1 would win over 0. In the fourth, the
  // unreadable text and 1985 are passed over. An empty list gives -1.
  const std::vector<Case> cases = {
      {{"2024-01-01 10:00:00", "2024-03-01 10:00:00"}, 1},
      {{"2024-05-01 10:00:00", "2024-03-01 10:00:00", "2024-05-01 10:00:00"}, 0},
      {{"1989-12-31 23:00:00", "1990-01-01 00:00:00"}, 0},
      {{"not a time", "1985-01-01 00:00:00", "2001-01-01 00:00:00"}, 2},
      {{}, -1},
  };
  for (const Case& c : cases) {
    std::vector<Json> list;
    for (const char* t : c.times) list.push_back(Character("C" + std::to_string(list.size()), 1, 1, t));
    FillList(list);
    EXPECT_EQ(Canvas_CharacterSelect::LatestPlayed(), c.chosen) << c.times.size();
  }
}

class SelectTest : public CreationTest {
 protected:
  // The list has to be filled before the screen is shown, because showing it makes the opening
  // choice: tests read m_SelectCharNo straight after this call, without a step.
  void Open(const std::vector<Json>& characters) {
    FillList(characters);
    creation::SetShown("Intro_SelectCharacter", true);
    screen = Screen("Intro_SelectCharacter");
    select = screen->GetComponent<Canvas_CharacterSelect>();
  }
  static std::string Slot(int k) {
    return "Right_Info/CharacterSlot/ScrollView/Viewport/Content/Btn_CharacterSlot_" + std::to_string(k);
  }
  // Counts through the tag of the first object found, so objects of the same name under another
  // tag are not counted. No object of that name gives 0.
  static int Count(std::string_view name) {
    const qv::Object* one = qv::Object::Find(name);
    if (!one) return 0;
    int n = 0;
    for (qv::Object* o : qv::Object::FindAllWithTag(one->tag()))
      if (o->name() == name) ++n;
    return n;
  }
  // The reflection is made and the build has ended.
  static bool Built() {
    // Both halves are needed. The mirror shows that a build got as far as the reflection, and the
    // sequence count shows that none is still running, for instance one that is replacing an older
    // model.
    const qv::Object* screen = creation::Screen("Intro_SelectCharacter");
    return qv::Object::Find("SelectCharModel_Mirror") && screen->runningSequenceCount() == 0;
  }
  qv::Object* screen = nullptr;
  Canvas_CharacterSelect* select = nullptr;
};

TEST_F(SelectTest, TwoCharactersOfThreeSlotsShowPlusThenLocksAndTheLatestIsSelectedAndBuilt) {
  // Juno played later, so index 1 is the expected choice. Mina's alliance 2 has a mark, while
  // Juno's 7 has none.
  Open(
      {Character("Mina", 1, 2, "2024-01-01 10:00:00", 2), Character("Juno", 3, 1, "2024-06-01 10:00:00", 7)});
  EXPECT_EQ(select->m_SelectCharNo, 1);
  EXPECT_TRUE(Shown(screen, Slot(1) + "/Character"));
  EXPECT_FALSE(Shown(screen, Slot(1) + "/Character/Select"));
  EXPECT_TRUE(Shown(screen, Slot(2) + "/Character/Select"));
  EXPECT_EQ(TextOf(screen, Slot(1) + "/Character/Level"), "Lv.7");
  EXPECT_TRUE(Shown(screen, Slot(1) + "/Character/Alliance"));
  EXPECT_FALSE(Shown(screen, Slot(2) + "/Character/Alliance"));
  // Two characters in three open slots leave slot 3 free, and slots 4 to 12 stay locked.
  EXPECT_TRUE(Shown(screen, Slot(3) + "/Create/Plus"));
  EXPECT_FALSE(Shown(screen, Slot(3) + "/Create/Lock"));
  for (int k = 4; k <= 12; ++k) EXPECT_TRUE(Shown(screen, Slot(k) + "/Create/Lock")) << k;
  // The panel of the selection; an alliance outside 1..3 hides its mark and name.
  EXPECT_EQ(TextOf(screen, "Left_Info/PlayerInfo/NickName"), "Juno");
  EXPECT_EQ(TextOf(screen, "Left_Info/PlayerInfo/Class"), "에스퍼");
  EXPECT_FALSE(Shown(screen, "Left_Info/PlayerInfo/Alliance"));
  EXPECT_EQ(TextOf(screen, "Left_Info/PlayerInfo/MapName"), "새벽 호수 마을");
  ASSERT_TRUE(StepUntil(Built));
  // The starting angle depends on the character: 15 for class 3, sex 1 here, but 350 for class 1,
  // sex 1 in the drag test.
  EXPECT_NEAR(qv::Object::Find("SelectCharModel")->eulerAngles().y, 15, 1e-3);
  // The negative height turns the copy upside down, and 0.75 flattens it.
  EXPECT_EQ(qv::Object::Find("SelectCharModel_Mirror")->localScale().y, -0.75f);
  EXPECT_EQ(qv::Object::Find("SelectCharModel")->layer(), creation::ViewLayer());

  // A locked slot offers a slot for sale.
  ASSERT_TRUE(Tap("Intro_SelectCharacter/" + Slot(5)));
  Step();
  ASSERT_FALSE(Lines("box").empty());
  // rfind from position 0 is a prefix test: the newest box line must begin with this window's
  // name.
  EXPECT_EQ(Lines("box").back().rfind("Wnd_Popup_N: ", 0), 0u);
  EXPECT_EQ(canvas->FindChild("Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>()->m_PopupType, 520);
  // A free slot leads to class choice.
  ASSERT_TRUE(Tap("Intro_SelectCharacter/" + Slot(3)));
  StepGame(0.6);
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_TRUE(Screen("Intro_SelectClass")->activeSelf());
  // Leaving for class choice also removes the preview, so it cannot stand in the next screen's
  // view.
  EXPECT_EQ(qv::Object::Find("SelectCharModel"), nullptr);
}

TEST_F(SelectTest, TheSameSlotKeepsItsModelAndAnOvertakenBuildLeavesOnlyTheNewCharacter) {
  Open({Character("Mina", 1, 2, "2024-09-01 10:00:00"), Character("Juno", 2, 1, "2024-06-01 10:00:00")});
  ASSERT_TRUE(StepUntil(Built));
  qv::Object* model = qv::Object::Find("SelectCharModel");
  // A marker value: tapping the slot already selected must leave it alone, along with the model,
  // which is compared by pointer to catch a rebuild.
  select->m_ZoomValue = 0.2f;
  ASSERT_TRUE(Tap("Intro_SelectCharacter/" + Slot(1)));
  Step(30);
  EXPECT_EQ(qv::Object::Find("SelectCharModel"), model);
  EXPECT_EQ(select->m_ZoomValue, 0.2f);

  // Juno, then back to Mina while Juno's model still loads.
  ASSERT_TRUE(Tap("Intro_SelectCharacter/" + Slot(2)));
  Step(3);
  ASSERT_TRUE(Tap("Intro_SelectCharacter/" + Slot(1)));
  ASSERT_TRUE(StepUntil(Built));
  // Extra frames after the build has ended, so that a late finish of Juno's overtaken load would
  // show as a second model or as class 2.
  Step(60);
  EXPECT_EQ(Count("SelectCharModel"), 1);
  EXPECT_EQ(Count("SelectCharModel_Mirror"), 1);
  auto* dresser = qv::Object::Find("SelectCharModel_Mirror")->GetComponent<ArmorEquip>();
  EXPECT_EQ(dresser->m_CharInfo->Class, 1);
  EXPECT_EQ(select->m_SelectCharNo, 0);
}

TEST_F(SelectTest, ACharacterWithoutAModelStillHasItsSlotAndPanel) {
  Open({Character("Odd", 5, 3, "2024-09-01 10:00:00")});
  EXPECT_EQ(select->m_SelectCharNo, 0);
  EXPECT_EQ(TextOf(screen, Slot(1) + "/Character/NickName"), "Odd");
  EXPECT_EQ(TextOf(screen, "Left_Info/PlayerInfo/NickName"), "Odd");
  // A fixed number of frames, since Built needs a mirror and would not come true for class 5, sex
  // 3.
  Step(30);
  EXPECT_EQ(qv::Object::Find("SelectCharModel"), nullptr);
}

TEST_F(SelectTest, TheDeleteBoxSendsDeletecharForTheSelection) {
  Link();
  Open({Character("Mina", 1, 2, "2024-01-01 10:00:00"), Character("Juno", 2, 1, "2024-06-01 10:00:00")});
  ASSERT_TRUE(StepUntil(Built));
  ASSERT_TRUE(Tap("Intro_SelectCharacter/Btn_DeleteChar"));
  Step();
  auto* box = canvas->FindChild("Wnd_Popup_N")->GetComponent<Wnd_Popup_Type01>();
  EXPECT_EQ(box->m_PopupType, 3);
  // The box carries the list index of the selection, and confirming sends that same number as
  // charindex.
  EXPECT_EQ(box->m_FactorNo, 1);
  box->AZ_OnClick_OK();
  Step();
  EXPECT_EQ(Sent().back(), (Json{{"type", "deletechar"}, {"data", {{"charindex", 1}}}}));
  EXPECT_EQ(qv::Object::Find("SelectCharModel"), nullptr);
}

TEST_F(SelectTest, StartSendsOneSaveOneAndAHalfSecondsLaterAndTakesNoMorePresses) {
  Link();
  Open({Character("Mina", 1, 2, "2024-01-01 10:00:00"), Character("Juno", 2, 1, "2024-06-01 10:00:00")});
  ASSERT_TRUE(StepUntil(Built));
  // Taken before the tap, so that 1.45 and 1.55 bracket the delay of 1.5 seconds from the press.
  const double start = qv::Time::time();
  ASSERT_TRUE(Tap("Intro_SelectCharacter/Btn_StartGame"));
  StepGame(0.2);
  // These results are ignored on purpose: whether or not the taps land, they must change nothing.
  Tap("Intro_SelectCharacter/Btn_StartGame");
  Tap("Intro_SelectCharacter/" + Slot(1));
  Tap("Intro_SelectCharacter/Btn_DeleteChar");
  StepTo(start + 1.45);
  EXPECT_TRUE(SentTypes().empty());
  EXPECT_TRUE(Shown(canvas, "FX_FadeEffect"));
  StepTo(start + 1.55);
  ASSERT_EQ(SentTypes(), std::vector<std::string>{"save"});
  EXPECT_EQ(Sent().back()["data"], (Json{{"type", "MoveZone"}, {"nextzone", 101000}, {"channelId", 0}}));
  EXPECT_EQ(PlayerInfo::LastCharIndex, 1);
  EXPECT_EQ(PlayerInfo::MapID, 101000);
  // A second start accepted at 0.2 s would send its save at about 1.7 s, well inside this wait.
  // The box and the selection show that the other two taps were ignored as well.
  StepGame(3);
  EXPECT_EQ(SentTypes().size(), 1u);
  EXPECT_EQ(canvas->FindChild("Wnd_Popup_N"), nullptr);
  EXPECT_EQ(select->m_SelectCharNo, 1);
}

TEST_F(SelectTest, TheLatestPlayedPastTheTwelveSlotsIsTheSelectionAndStarts) {
  Link();
  std::vector<Json> list;
  // Fourteen entries take indexes 0 to 13, while the twelve slots show 0 to 11, so the last entry
  // has no slot to mark.
  for (int i = 0; i < 14; ++i)
    list.push_back(Character("C" + std::to_string(i), 1, 1, "2024-01-01 10:00:00"));
  list[13] = Character("Late", 2, 2, "2024-09-01 10:00:00");
  // A zone of its own proves that the save is made from this entry and not from one in a visible
  // slot.
  list[13]["zone"] = 102000;
  Open(list);
  EXPECT_EQ(select->m_SelectCharNo, 13);
  EXPECT_EQ(TextOf(screen, "Left_Info/PlayerInfo/NickName"), "Late");
  for (int k = 1; k <= 12; ++k) EXPECT_FALSE(Shown(screen, Slot(k) + "/Character/Select")) << k;
  ASSERT_TRUE(StepUntil(Built));
  EXPECT_EQ(qv::Object::Find("SelectCharModel_Mirror")->GetComponent<ArmorEquip>()->m_CharInfo->Class, 2);
  ASSERT_TRUE(Tap("Intro_SelectCharacter/Btn_StartGame"));
  StepGame(1.6);
  ASSERT_EQ(SentTypes(), std::vector<std::string>{"save"});
  EXPECT_EQ(Sent().back()["data"], (Json{{"type", "MoveZone"}, {"nextzone", 102000}, {"channelId", 0}}));
  EXPECT_EQ(PlayerInfo::LastCharIndex, 13);
}

TEST_F(SelectTest, DragTurnsBothModelsAndTheZoomIgnoresAStepPastABound) {
  Open({Character("Mina", 1, 1, "2024-01-01 10:00:00")});
  ASSERT_TRUE(StepUntil(Built));
  // A drag of 20 to the right lowers the angle by 20, from 350 to 330, on the model and its
  // reflection alike.
  select->OnDrag({20, 0, 0});
  EXPECT_NEAR(qv::Object::Find("SelectCharModel")->eulerAngles().y, 350 - 20, 1e-3);
  EXPECT_NEAR(qv::Object::Find("SelectCharModel_Mirror")->eulerAngles().y, 350 - 20, 1e-3);
  qv::Object* camera = creation::MainCamera();
  const qv::Vec3 before = camera->position();
  qv::Input::ScrollWheel(1);  // 0.2 forward
  Step();
  EXPECT_FLOAT_EQ(select->m_ZoomValue, 0.2f);
  qv::Input::ScrollWheel(1);  // 0.4 would pass 0.25: ignored whole
  Step();
  EXPECT_FLOAT_EQ(select->m_ZoomValue, 0.2f);
  // The camera has moved by the accepted 0.2 alone, so the refused step did not shift it either.
  EXPECT_NEAR(qv::Vec3::Distance(camera->position(), before), 0.2f, 1e-4);
}

}  // namespace
