// The received-items list: mail attachments, received items, a level-up box and a craft result
// fill its ten places; OK reports the list's quest condition once and closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "items/received/wnd_package_item.h"
#include "items_fixture.h"
#include "screen/window_kit.h"

namespace {

using namespace items_testing;
using testsupport::Shown;
using testsupport::TextOf;

// Places are numbered from 1. With no child the path names the place itself; with one it reaches
// inside, so Slot(3, "EA") gives "Item/Icon_Slot_3/EA".
std::string Slot(int n, const char* child = nullptr) {
  std::string path = "Item/Icon_Slot_" + std::to_string(n);
  return child ? path + "/" + child : path;
}

// Each test opens the list on the fixture's canvas, fills it through one of its setters and reads
// the result back from the object tree. The helpers below take the window's root and a place
// number, so a check does not depend on which setter filled the place.
class ReceivedItems : public ItemsTest {
 protected:
  // Two of the pictures the build makes from the item table.
  Screen Build() const override {
    return {
        .uiFiles = {{"Icon/Item/Weapon_101000010_1.png", "x"}, {"Icon/Item/Weapon_101000010_4.png", "x"}}};
  }
  // The step runs whether or not a window came back, so the pointer can be null here; the tests
  // assert on it before they use it.
  Wnd_Package_Item* Open() {
    auto* w = qv::screen::Open<Wnd_Package_Item>(qv::screen::Source::Wnd("Wnd_Package_Item"), canvas_,
                                                 "Wnd_Package_Item");
    Step();
    return w;
  }
  static std::string Picture(qv::Object* root, int n) {
    qv::Object* o = root->FindChild(Slot(n, "ItemIcon"));
    auto* image = o ? o->GetComponent<qv::Image>() : nullptr;
    return image ? image->sprite() : "<none>";
  }
  // A missing frame object or image gives the clear colour instead of a null access, so a broken
  // path shows up as a failed colour comparison.
  static qv::Color Frame(qv::Object* root, int n) {
    qv::Object* o = root->FindChild(Slot(n, "ItemTier"));
    auto* image = o ? o->GetComponent<qv::Image>() : nullptr;
    return image ? image->color() : qv::Color::Clear();
  }
  // Counts visible places without saying which, so tests pair it with text checks on single
  // places.
  static int ShownSlots(qv::Object* root) {
    int n = 0;
    for (int i = 1; i <= Wnd_Package_Item::kSlots; ++i) n += Shown(root, Slot(i)) ? 1 : 0;
    return n;
  }
};

TEST_F(ReceivedItems, MailAttachmentsShowCurrenciesAndItems) {
  PlayerInfo::Sex = 2;
  Wnd_Package_Item* w = Open();
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  // The entry order decides the place: the first entry is checked in place 1, the fifth in place
  // 5. For an item "value" is its table id; the currencies here carry 0.
  w->AZ_SetMailItems(qv::ShareJson(Json::array({{{"type", "gold"}, {"value", 0}, {"count", 1000}},
                                                {{"type", "gem"}, {"value", 0}, {"count", 50}},
                                                {{"type", "item"}, {"value", 101000010}, {"count", 1}},
                                                {{"type", "item"}, {"value", 300110010}, {"count", 5}},
                                                {{"type", "mystery"}, {"value", 0}, {"count", 7}}})));
  struct Row {
    const char* name;
    const char* count;
    bool countShown;
    const char* picture;
  };
  // The count text is checked apart from its visibility: the greatsword's label holds "1" but
  // stays hidden, while 1000 gold is shown with a thousands separator.
  const Row rows[] = {
      {"Gold", "1,000", true, "Icon/Mark/Icon_Gold"},
      {"Gem", "50", true, "Icon/Mark/Icon_Gem"},
      {"Training Greatsword", "1", false, "Icon/Item/Weapon_101000010_1"},  // grade 1 without one
      {"Small Healing Potion", "5", true, "Icon/Item/Potion_01"},
      {"", "7", true, ""},  // another kind: only its count
  };
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    const Row& r = rows[n - 1];
    EXPECT_TRUE(Shown(o, Slot(n)));
    EXPECT_EQ(TextOf(o, Slot(n, "ItemName")), r.name);
    EXPECT_EQ(TextOf(o, Slot(n, "EA")), r.count);
    EXPECT_EQ(Shown(o, Slot(n, "EA")), r.countShown);
    EXPECT_FALSE(Shown(o, Slot(n, "ItemLevel")));
    EXPECT_NE(Picture(o, n).find(r.picture), std::string::npos) << Picture(o, n);
    // Searching for an empty string succeeds at position 0 in any text, so the check above proves
    // nothing for the last row. This one demands that its sprite is really empty.
    if (*r.picture == 0) {
      EXPECT_EQ(Picture(o, n), "");
    }
  }
  EXPECT_EQ(Frame(o, 4), Global::GetGradeColor(1)) << "a consumable's frame is its table grade";
  EXPECT_EQ(ShownSlots(o), 5);
}

TEST_F(ReceivedItems, ReceivedItemsTakeTheirGradeAndTenPlaces) {
  Wnd_Package_Item* w = Open();
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  Json list = Json::array({{{"id", 405010030}, {"count", 3}},                // a grade-2 crystal
                           {{"id", 101000010}, {"count", 1}, {"grade", 4}},  // a weapon of grade 4
                           {{"id", 401000010}, {"count", 2}, {"grade", 5}},  // an abrasive: its table grade
                           {{"id", 999999}, {"count", 1}},                   // not in the table
                           {{"id", 404000010}, {"count", "2"}}});            // a count as text
  // Brings the list to 15 entries. The unknown id and the count given as text drop out, which
  // leaves 13. The crystal, the weapon and the abrasive take places 1 to 3, the ores with counts 1
  // to 7 take places 4 to 10, and those with 8, 9 and 10 find no place.
  for (int i = 0; i < 10; ++i) list.push_back({{"id", 404000010}, {"count", i + 1}});
  // Cleared just before the message, so the warning counts below belong to this list alone.
  qv::Log::Clear();
  o->SendMessage("AZ_SetItems", qv::ShareJson({{"m_PackageQuestType", "ItemSplit"}, {"list", list}}));
  EXPECT_EQ(qv::Log::Count("999999", qv::LogLevel::Warning), 1u);
  EXPECT_EQ(qv::Log::Count("\"count\"", qv::LogLevel::Warning), 1u) << "the entry that does not read";
  EXPECT_EQ(w->m_PackageQuestType, "ItemSplit");
  EXPECT_EQ(ShownSlots(o), 10) << "thirteen known entries, ten places";
  EXPECT_TRUE(Shown(o, Slot(1, "EA")));
  EXPECT_EQ(TextOf(o, Slot(1, "EA")), "3");
  EXPECT_EQ(Frame(o, 1), Global::GetGradeColor(2));
  EXPECT_FALSE(Shown(o, Slot(2, "EA")));
  // The entry's grade 4 chooses both the picture, by its "_4" ending, and the frame colour.
  EXPECT_NE(Picture(o, 2).find("Weapon_101000010_4"), std::string::npos) << Picture(o, 2);
  EXPECT_EQ(Frame(o, 2), Global::GetGradeColor(4));
  // The abrasive's entry says grade 5, yet the frame follows the table's grade 1; an entry's grade
  // does not count for every kind of item.
  EXPECT_EQ(Frame(o, 3), Global::GetGradeColor(1));
  EXPECT_EQ(TextOf(o, Slot(10, "EA")), "7") << "the tenth place holds the seventh iron ore";

  // OK reports the condition once and closes the list.
  w->AZ_OnClickOK();
  // No step runs between the two calls, so the second reaches the list before its closing can
  // finish. The single journal entry below shows that it adds no report.
  w->AZ_OnClickOK();
  // The report's Count is 1 although ten places are filled: it stands for one piece of work, not
  // for the number of items.
  EXPECT_EQ(
      CallsOn({"QuestSystem"}),
      (std::vector<std::string>{
          R"(QuestSystem.AZ_QuestProgressCheck {"progresscondition":"ItemSplit","TargetID":0,"SubTargetID":0,"Count":1})"}));
  StepGame(1);
  EXPECT_EQ(qv::Object::Find("Canvas_InGame/Wnd_Package_Item"), nullptr);
}

TEST_F(ReceivedItems, ALevelUpBoxAndACraftFillTheirPlaces) {
  Wnd_Package_Item* w = Open();
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  PlayerInfo::LevelUPBox = 20;
  w->AZ_SetLevelUpItems();
  EXPECT_EQ(ShownSlots(o), 3);
  EXPECT_EQ(TextOf(o, Slot(3, "EA")), "2");
  EXPECT_EQ(TextOf(o, Slot(1, "ItemName")), "Healing Potion");

  // The same window is filled again without reopening, so places 2 and 3 from the level-up box
  // must be hidden for the count to fall from 3 to 1. The recipe is dereferenced directly and has
  // to be in the table.
  w->AZ_SetCombineItem(*TableInfo::Recipe()->Item(406000010));
  EXPECT_EQ(ShownSlots(o), 1);
  EXPECT_EQ(TextOf(o, Slot(1, "ItemName")), "Silver Necklace");
  EXPECT_FALSE(Shown(o, Slot(1, "EA"))) << "an accessory shows no count";
  EXPECT_EQ(Frame(o, 1), Global::GetGradeColor(3));

  qv::Log::Clear();
  // A missing row must clear the necklace left by the craft and log one warning, rather than leave
  // the old list standing.
  PlayerInfo::LevelUPBox = 7;  // no such row
  w->AZ_SetLevelUpItems();
  EXPECT_EQ(ShownSlots(o), 0);
  EXPECT_EQ(qv::Log::Count("level-up box", qv::LogLevel::Warning), 1u);

  // OK without a condition reports nothing.
  w->AZ_OnClickOK();
  EXPECT_TRUE(CallsOn({"QuestSystem"}).empty());
}

// The crafting window's own message: the recipe by id with the craft's quest condition.
TEST_F(ReceivedItems, ACraftByNameCarriesItsConditionToOk) {
  Wnd_Package_Item* w = Open();
  ASSERT_NE(w, nullptr);
  qv::Object* o = w->object();
  qv::Log::Clear();
  // Here the recipe arrives as an id inside a message, so the window has to look it up itself; the
  // test above hands over the table row.
  o->SendMessage("AZ_SetCombineItem",
                 qv::ShareJson({{"m_PackageQuestType", "ItemCraft"}, {"id", 406000010}}));
  EXPECT_EQ(qv::Log::Count("Wnd_Package_Item", qv::LogLevel::Warning), 0u);
  EXPECT_EQ(ShownSlots(o), 1);
  EXPECT_EQ(TextOf(o, Slot(1, "ItemName")), "Silver Necklace");
  EXPECT_EQ(w->m_PackageQuestType, "ItemCraft");

  // A recipe the table lacks empties the list; a call without its members is refused and changes
  // nothing. Either way with one warning.
  struct Bad {
    Json args;
    int slots;
  };
  for (const Bad& bad : {Bad{{{"m_PackageQuestType", "ItemCraft"}, {"id", 999}}, 0},
                         Bad{{{"id", 406000010}}, 1}, Bad{{{"m_PackageQuestType", "ItemCraft"}}, 1}}) {
    SCOPED_TRACE(bad.args.dump());
    // A good call comes before each bad one. Without it the unknown recipe would leave the list
    // empty, and the refused calls after it would find 0 places instead of 1. The log is cleared
    // afterwards so that only the bad call's warning counts.
    o->SendMessage("AZ_SetCombineItem",
                   qv::ShareJson({{"m_PackageQuestType", "ItemCraft"}, {"id", 406000010}}));
    qv::Log::Clear();
    o->SendMessage("AZ_SetCombineItem", qv::ShareJson(bad.args));
    EXPECT_EQ(ShownSlots(o), bad.slots);
    EXPECT_EQ(qv::Log::Count("Wnd_Package_Item", qv::LogLevel::Warning), 1u);
  }
  // Ends on a complete message, so the condition that OK reports is one set together with a filled
  // list.
  o->SendMessage("AZ_SetCombineItem",
                 qv::ShareJson({{"m_PackageQuestType", "ItemCraft"}, {"id", 406000010}}));
  w->AZ_OnClickOK();
  EXPECT_EQ(
      CallsOn({"QuestSystem"}),
      (std::vector<std::string>{
          R"(QuestSystem.AZ_QuestProgressCheck {"progresscondition":"ItemCraft","TargetID":0,"SubTargetID":0,"Count":1})"}));
}

}  // namespace
