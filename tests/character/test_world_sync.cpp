// The protocol's world-synchronisation handlers: the reading of "action", and where each push goes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "character/world_sync_handlers.h"
#include "engine/log.h"
#include "support/call_probe.h"
#include "support/message_harness.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::Object;
using testsupport::CallProbe;

// A complete, valid action that the tests below spoil one member at a time. Its numbers come in
// two forms: the skill members and the vectors are text, while charDirection and speed are JSON
// numbers.
Json Action() {
  return Json{{"keyId", "c7"},         {"charState", "Combat"},    {"actionName", "Run"},
              {"isLoop", true},        {"curPos", "1.5,0,-2.25"},  {"targetPos", "3,0,4"},
              {"charDirection", 90.5}, {"topObjForword", "0,0,0"}, {"speed", 6.5},
              {"skillID", "1101000"},  {"skillProcess", "1"},      {"skillTarget", "7,0.5,-1"}};
}

// Reads the action under a locale with a decimal comma, where a locale-dependent reading of
// "-2.25" would stop at the point and give -2.
TEST(ReadAction, FillsEveryFieldWithPointDecimalsWhateverTheLocale) {
  // Copied into a string because the pointer returned by setlocale may be overwritten by the next
  // call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  // A machine without this locale returns null; the test then still checks the fields, only under
  // the locale already set.
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  if (comma) std::locale::global(std::locale("de_DE.UTF-8"));
  const auto act = world_sync::ReadAction(Action());
  // Both locales are put back before the first assertion, because a failing ASSERT leaves the
  // function and would pass the comma on to later tests. The C locale comes second, since setting
  // the global C++ locale also changes it.
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, before.c_str());
  ASSERT_TRUE(act);
  EXPECT_EQ(act->keyId, "c7");
  EXPECT_EQ(act->charState, CharState::Combat);
  EXPECT_EQ(act->actionName, "Run");
  EXPECT_TRUE(act->isLoop);
  EXPECT_EQ(act->curPos, (qv::Vec3{1.5f, 0, -2.25f}));
  EXPECT_EQ(act->targetPos, (qv::Vec3{3, 0, 4}));
  EXPECT_FLOAT_EQ(act->charDirection, 90.5f);
  EXPECT_EQ(act->topObjForword, (qv::Vec3{}));
  EXPECT_FLOAT_EQ(act->speed, 6.5f);
  EXPECT_EQ(act->skillID, 1101000);
  EXPECT_EQ(act->skillProcess, 1);
  EXPECT_EQ(act->skillTarget, (qv::Vec3{7, 0.5f, -1}));
}

// Names are matched with their case. An unknown or empty name turns into None and the action is
// kept, unlike the bad members in the next test, which drop it.
TEST(ReadAction, StateNamesAreExact) {
  const struct {
    const char* text;
    CharState state;
  } cases[] = {{"None", CharState::None},
               {"Idle", CharState::Idle},
               {"Combat", CharState::Combat},
               {"combat", CharState::None},
               {"TriniumMining", CharState::TriniumMining},
               {"Die", CharState::Die},
               {"", CharState::None},
               {"Flying", CharState::None}};
  for (const auto& c : cases) {
    Json a = Action();
    a["charState"] = c.text;
    const auto act = world_sync::ReadAction(a);
    ASSERT_TRUE(act) << c.text;
    EXPECT_EQ(act->charState, c.state) << c.text;
  }
}

// Covers trailing characters, empty text, a fraction where an integer is due, a number where text
// is due, too few or unreadable components, null, and 1 in place of true. Each must drop the whole
// action.
TEST(ReadAction, ABadMemberDropsTheActionWithOneWarning) {
  const struct {
    const char* member;
    Json value;
  } cases[] = {
      {"skillID", "12x"}, {"skillID", ""},        {"skillProcess", "1.5"}, {"skillID", 12},
      {"curPos", "1,2"},  {"targetPos", "a,b,c"}, {"skillTarget", ""},     {"keyId", nullptr},
      {"speed", "fast"},  {"isLoop", 1},
  };
  for (const auto& c : cases) {
    Json a = Action();
    a[c.member] = c.value;
    // The log keeps growing over the cases, so the count is taken first and only the difference of
    // one is checked.
    const std::size_t warnings = qv::Log::Count("", qv::LogLevel::Warning);
    EXPECT_FALSE(world_sync::ReadAction(a)) << c.member << " " << c.value.dump();
    EXPECT_EQ(qv::Log::Count("", qv::LogLevel::Warning), warnings + 1) << c.member;
  }
  Json extra = Action();
  extra["curPos"] = "1,2,3,4";  // the first three numbers count
  EXPECT_TRUE(world_sync::ReadAction(extra));
}

// The world is declared before the harness because the harness is built from it; members are
// constructed in this order and destroyed in reverse.
class WorldSyncRouting : public ::testing::Test {
 protected:
  void SetUp() override { CallProbe::Register(); }
  qv::World world;
  testsupport::MessageHarness net{world};
};

// Both managers exist in each case, so the test sees the right one called and the other left
// alone. "actioncontrol" appears twice because "isUser" decides between them.
TEST_F(WorldSyncRouting, EachPushGoesByNameToItsReceiver) {
  const char* toCharacters[] = {"AZ_OnAppear",        "AZ_OnDisappear",    "AZ_OnAttacked",
                                "AZ_OnStatus",        "AZ_OnCharacterDie", "AZ_OnCharacterInventory",
                                "AZ_OnActionControl", "AZ_OnAction"};
  const char* toNpcs[] = {"AZ_OnAppearNPC", "AZ_OnDisappearNPC", "AZ_OnNpcState", "AZ_OnActionNPC"};
  // The probes start with no names and learn them one by one from the lists above.
  CallProbe* chars = CallProbe::On(Object::Create("CharacterManager"), {});
  for (const char* n : toCharacters) chars->Answer(n);
  CallProbe* npcs = CallProbe::On(Object::Create("NPCManager"), {});
  for (const char* n : toNpcs) npcs->Answer(n);

  const struct {
    const char* key;
    Json data;
    CallProbe* receiver;
    const char* method;
  } cases[] = {
      {"appear", Json{{"keyId", "c1"}}, chars, "AZ_OnAppear"},
      {"disappear", Json{{"keyId", "c1"}}, chars, "AZ_OnDisappear"},
      {"skill", Json{{"type", "charattack"}}, chars, "AZ_OnAttacked"},
      {"status", Json{{"keyId", "c1"}}, chars, "AZ_OnStatus"},
      {"characterdie", Json{{"keyId", "c1"}}, chars, "AZ_OnCharacterDie"},
      {"inventory", Json{{"inventory", nullptr}}, chars, "AZ_OnCharacterInventory"},
      {"actioncontrol", Json{{"isUser", true}, {"keyId", "c1"}}, chars, "AZ_OnActionControl"},
      {"npcappear", Json{{"keyId", "n1"}}, npcs, "AZ_OnAppearNPC"},
      {"npcdisappear", Json{{"keyId", "n1"}}, npcs, "AZ_OnDisappearNPC"},
      {"npcstate", Json{{"keyId", "n1"}}, npcs, "AZ_OnNpcState"},
      {"actioncontrol", Json{{"isUser", false}, {"keyId", "n1"}}, npcs, "AZ_OnActionNPC"},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the sizes below count this delivery only.
    chars->calls.clear();
    npcs->calls.clear();
    chars->received.clear();
    net.Deliver(c.key, c.data);
    CallProbe* other = c.receiver == chars ? npcs : chars;
    ASSERT_EQ(c.receiver->calls.size(), 1u) << c.key;
    // The probe notes the method name followed by the JSON text. The comparison works because
    // ordered_json keeps members in the order they were written.
    EXPECT_EQ(c.receiver->calls[0], std::string(c.method) + " " + c.data.dump()) << c.key;
    EXPECT_TRUE(other->calls.empty()) << c.key;
  }

  // "action" is checked apart from the table because its argument is a parsed PACKET_ACTION record
  // and not JSON text.
  chars->received.clear();
  net.Deliver("action", Action());
  ASSERT_EQ(chars->received.size(), 1u);
  const auto* record = std::get<qv::RecordPtr>(chars->received[0].arg).As<PACKET_ACTION>();
  EXPECT_EQ(chars->received[0].name, "AZ_OnAction");
  EXPECT_NE(record, nullptr) << "the action arrives parsed";
}

// There is no NPC manager here. The probe on the character manager would answer AZ_OnActionNPC
// too, so a push sent to the wrong object would be recorded instead of passing unnoticed.
TEST_F(WorldSyncRouting, AMissingReceiverDropsThePush) {
  CallProbe* chars =
      CallProbe::On(Object::Create("CharacterManager"), {"AZ_OnActionControl", "AZ_OnActionNPC"});
  net.Deliver("actioncontrol", Json{{"isUser", false}, {"keyId", "n1"}});
  EXPECT_TRUE(chars->calls.empty()) << "a monster's move never reaches the character manager";
  net.Deliver("npcappear", Json{{"keyId", "n1"}});
  net.Deliver("actioncontrol", Json{{"keyId", "n1"}});  // no "isUser": dropped with a warning
  EXPECT_TRUE(chars->calls.empty());
}

// The window is refreshed although no manager takes the push itself. It gets a filter with "null"
// as its type and zeros elsewhere.
TEST_F(WorldSyncRouting, InventoryRefreshesTheOpenWindowWithoutACharacterManager) {
  Object* canvas = Object::Create("Canvas_InGame");
  CallProbe* wnd = CallProbe::On(Object::Create("Wnd_Inventory", canvas), {"AZ_SetInventoryItem"});
  net.Deliver("inventory", Json{{"inventory", Json::array()}});
  ASSERT_EQ(wnd->calls.size(), 1u);
  EXPECT_EQ(wnd->calls[0],
            R"(AZ_SetInventoryItem {"SubType":"null","Class":0,"Grade":0,"Level":0,"ItemID":0})");
}

// The canvas is present, so a window would have a place to open. Neither a refusal nor an accepted
// reply without its data may create one.
TEST_F(WorldSyncRouting, OtherCharacterInfoOpensNothingWhenRefused) {
  Object* canvas = Object::Create("Canvas_InGame");
  net.Deliver("othercharinfo", Json{{"result", false}});
  EXPECT_EQ(canvas->FindChild("Wnd_OtherCharacter"), nullptr);
  net.Deliver("othercharinfo", Json{{"result", true}});  // no "otherInfo": a warning, nothing else
  EXPECT_EQ(canvas->FindChild("Wnd_OtherCharacter"), nullptr);
}

}  // namespace
