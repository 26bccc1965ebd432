// The demo world's skill and stat answers over the wire: what zone entry carries, each save's
// limits, the paid answers and their refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "line_client.h"
#include "standin/demo_world.h"
#include "standin/server.h"
#include "standin/skill_answers.h"
#include "standin/world.h"
#include "standin/zone_answers.h"

namespace {

using Json = nlohmann::ordered_json;
using Client = standin_test::MessageClient;

// The account that SetUp adds the character under and that Enter sends as the "initchar" id. The
// two must agree, or the zone entry asks for an account without this character.
constexpr const char* kAccount = "mage";

Json Zeros(int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(0);
  return a;
}

// A full passive list of 30 entries with one of them raised, so Passive(4, 2) spends two points on
// entry 4. Keep index below 30: writing past the end of a JSON array grows it, and the list would
// then have the wrong length.
Json Passive(int index, int level) {
  Json a = Zeros(30);
  a[static_cast<std::size_t>(index)] = level;
  return a;
}

class SkillAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    server = standin::Server::Start();
    ASSERT_NE(server, nullptr);
    // The first number after the name is the class, here 3, which is why the 31xx skills count as
    // the character's own below and 1103 and 1104 do not.
    Json esper = standin::DemoWorld::NewCharacter("Luna", 3, 2, 1, 1, 1, 1);
    esper["level"] = 11;  // 10 skill points, 30 + 15 stat points
    // The character must be in the world before Enter, which asks for index 0 of this account.
    server->Inspect([&](standin::World& w) { w.demo.AddCharacter(kAccount, esper); });
    Enter();
  }
  // Opens a new link and replaces the character and skills read at the last entry. Tests call it
  // again after their saves, so that what they compare is what the server kept and not what the
  // client sent.
  void Enter() {
    c = std::make_unique<Client>(server->mainPort());
    c->Send("initchar", {{"id", kAccount}, {"index", 0}, {"zoneId", 101000}});
    character = c->Next("initchar")["character"];
    skills = c->Next("initskills")["skills"];
  }
  // Sends one request and waits for its answer, by default a message of the same type. The name
  // has to be given where the two differ: "buyskillpoints" is answered by "buyskillpoint".
  Json Ask(const std::string& type, const Json& data, const std::string& answer = "") {
    c->Send(type, data);
    return c->Next(answer.empty() ? type : answer);
  }

  std::unique_ptr<standin::Server> server;
  std::unique_ptr<Client> c;
  Json character;
  Json skills;
};

TEST_F(SkillAnswers, ZoneEntryCarriesWhatWasKept) {
  EXPECT_EQ(character["buySkillPoint"], 0);
  EXPECT_EQ(character["passiveSkills"], Zeros(30));
  EXPECT_EQ(character["skillSlot"]["slot1"], Json({0, 0, 0, 0}));
  // In a skill set 0 is an open, empty slot and -1 a closed one, so the second set starts with
  // three usable slots.
  EXPECT_EQ(character["skillSlot"]["slot2"], Json({0, 0, 0, -1}));
  EXPECT_EQ(character["skillSlot"]["basic"], 3101);
  EXPECT_EQ(character["stats"],
            Json({{"strength", 0}, {"intelligence", 0}, {"constitution", 0}, {"dexterity", 0}}));
  EXPECT_EQ(skills, Json::array());
  // Spends 2 + 1 points on the active skill and 2 on a passive, 5 of the 10. Each save here has to
  // be accepted, since the second entry is compared with all of them.
  ASSERT_TRUE(Ask("saveskillstat", {{"active", {{{"skillId", 3103}, {"skillpoint", {2, 1, 0, 0}}}}},
                                    {"passive", Passive(4, 2)}})["result"]);
  ASSERT_TRUE(
      Ask("saveskill",
          {{"slot1", {3103, 0, 0, 0}}, {"slot2", {0, 3104, 0, -1}}, {"slot3", {0, 0, 0, -1}}})["result"]);
  // Adds up to 9 of the 45 stat points.
  ASSERT_TRUE(Ask("setstatus",
                  {{"strength", 1}, {"intelligence", 6}, {"constitution", 2}, {"dexterity", 0}})["result"]);
  ASSERT_TRUE(Ask("buyskillpoints", {{"skillpoint", 1}}, "buyskillpoint")["result"]);
  // The second entry reads everything back over a new link.
  Enter();
  EXPECT_EQ(character["buySkillPoint"], 1);
  EXPECT_EQ(character["passiveSkills"], Passive(4, 2));
  EXPECT_EQ(character["skillSlot"]["slot2"], Json({0, 3104, 0, -1}));
  EXPECT_EQ(character["stats"]["intelligence"], 6);
  // The kept skill comes back under other keys than it was saved with: "skillId" as "id" and
  // "skillpoint" as "point", with a level added.
  EXPECT_EQ(skills, Json::array({{{"id", 3103}, {"level", 1}, {"point", {2, 1, 0, 0}}}}));
}

// Active and passive points are paid from one sum of 10, and one entry of a skill takes at most 5.
TEST_F(SkillAnswers, ASkillPointSaveStaysWithinThePointsAndTheClass) {
  struct Case {
    const char* what;
    Json active;
    Json passive;
    bool result;
  };
  // The first case spends 5 + 5 + 1 = 11 points and is refused, "exactly ten" spends 5 + 4 + 1 =
  // 10. Six points in one entry fail although the sum would allow them. The last case depends on
  // the one before it: with a null active list the 9 points already saved stay, and 9 + 1 still
  // fits.
  const Case cases[] = {
      {"beyond the ten points", Json::array({{{"skillId", 3103}, {"skillpoint", {5, 5, 0, 0}}}}),
       Passive(1, 1), false},
      {"another class's skill", Json::array({{{"skillId", 1103}, {"skillpoint", {1, 0, 0, 0}}}}), Zeros(30),
       false},
      {"an unknown skill", Json::array({{{"skillId", 99}, {"skillpoint", {1, 0, 0, 0}}}}), Zeros(30), false},
      {"more than five", Json::array({{{"skillId", 3103}, {"skillpoint", {6, 0, 0, 0}}}}), Zeros(30), false},
      {"a short passive list", nullptr, Zeros(29), false},
      {"a negative passive", nullptr, Passive(2, -1), false},
      {"exactly ten", Json::array({{{"skillId", 3103}, {"skillpoint", {5, 4, 0, 0}}}}), Passive(1, 1), true},
      {"no active change keeps the skills", nullptr, Passive(1, 1), true},
  };
  // The cases share one character and run in order, so an accepted save is the starting point of
  // the next case.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Ask("saveskillstat", {{"active", k.active}, {"passive", k.passive}}),
              Json({{"result", k.result}}));
  }
  Enter();
  // The last save sent no active list, so finding 5 and 4 here shows that null means "unchanged"
  // and not "none".
  EXPECT_EQ(skills, Json::array({{{"id", 3103}, {"level", 1}, {"point", {5, 4, 0, 0}}}}));
  EXPECT_EQ(character["passiveSkills"], Passive(1, 1));
}

// A save has to send -1 back for a slot that is still closed. Sending 0 there would open it
// without paying, so that is refused just like a skill in that place.
TEST_F(SkillAnswers, ASlotSaveKeepsClosedSlotsClosedAndTakesOnlyTheClassesSkills) {
  struct Case {
    const char* what;
    Json set2;
    bool result;
  };
  const Case cases[] = {
      {"a skill in a closed slot", {0, 0, 0, 3104}, false},
      {"a closed slot opened without buying", {0, 0, 0, 0}, false},
      {"another class's skill", {1104, 0, 0, -1}, false},
      {"a basic attack", {3101, 0, 0, -1}, false},
      {"the class's skills", {3104, 3105, 0, -1}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Sets 1 and 3 are valid in each case, which leaves set 2 to decide the answer.
    EXPECT_EQ(Ask("saveskill", {{"slot1", {3103, 0, 0, 0}}, {"slot2", k.set2}, {"slot3", {0, 0, 0, -1}}}),
              Json({{"result", k.result}}));
  }
  // The first set has three entries instead of four, while the other two are valid, so the length
  // alone causes the refusal.
  EXPECT_EQ(Ask("saveskill", {{"slot1", {0, 0, 0}}, {"slot2", {0, 0, 0, -1}}, {"slot3", {0, 0, 0, -1}}}),
            Json({{"result", false}}));
}

TEST_F(SkillAnswers, PaidAnswersChargeOrRefuseWithTheirWords) {
  // The order of the requests below matters, because they share one purse: the refusals that need
  // gems in it come first, then the purchase that empties it, then the refusals for want of gems.
  static_assert(standin::kDemoGems == 200, "the cases spend the demo purse exactly");
  // Slot 2 of set 1 was sent as 0 at zone entry, so it is open from the start.
  EXPECT_EQ(Ask("openskillslot", {{"slot", 1}, {"index", 2}}),
            Json({{"result", false}, {"message", "AlreadyOpen"}}));
  // There are three sets, so set 4 is refused, and without a message, unlike a slot that is open
  // already.
  EXPECT_EQ(Ask("openskillslot", {{"slot", 4}, {"index", 0}}), Json({{"result", false}}));
  EXPECT_EQ(Ask("resetstatus", nullptr), Json({{"result", false}}));  // 1,000 gems
  EXPECT_EQ(Ask("buyskillpoints", {{"skillpoint", 0}}, "buyskillpoint"), Json({{"result", false}}));
  EXPECT_EQ(Ask("buyskillpoints", {{"skillpoint", 51}}, "buyskillpoint"), Json({{"result", false}}));
  // Three points cost more than the 200 gems, while the two bought next use them up exactly.
  EXPECT_EQ(Ask("buyskillpoints", {{"skillpoint", 3}}, "buyskillpoint"), Json({{"result", false}}));
  EXPECT_EQ(Ask("buyskillpoints", {{"skillpoint", 2}}, "buyskillpoint"),
            Json({{"result", true}, {"skillpoint", 2}, {"gem", 0}, {"bindgem", 0}}));
  EXPECT_EQ(Ask("buyskillpoints", {{"skillpoint", 1}}, "buyskillpoint"), Json({{"result", false}}));
  // This slot is the closed one of set 2, so the request gets as far as the price and fails there
  // because the purse is empty.
  EXPECT_EQ(Ask("openskillslot", {{"slot", 2}, {"index", 3}}),
            Json({{"result", false}, {"message", "NotEnoughGem"}}));
  // The bought points count at the next save: 12 points.
  EXPECT_FALSE(Ask("saveskillstat", {{"active", {{{"skillId", 3103}, {"skillpoint", {5, 5, 0, 0}}}}},
                                     {"passive", Passive(0, 3)}})["result"]);
  // 5 + 5 + 2 = 12 uses up the 10 points of the level and the 2 bought ones; the save before it
  // asked for 13.
  EXPECT_TRUE(Ask("saveskillstat", {{"active", {{{"skillId", 3103}, {"skillpoint", {5, 5, 0, 0}}}}},
                                    {"passive", Passive(0, 2)}})["result"]);
  EXPECT_EQ(Ask("resetskillstat", {{"active", true}}),
            Json({{"result", true}, {"active", true}, {"gold", 40000}, {"bindgold", 0}}));
  // Active and passive points are reset separately and each reset is paid for: this one leaves
  // 10,000 gold less than the one before.
  EXPECT_EQ(Ask("resetskillstat", {{"active", false}})["gold"], 30000);
  Enter();
  EXPECT_EQ(skills, Json::array());
  EXPECT_EQ(character["passiveSkills"], Zeros(30));
}

// "setstatus" sends the new totals and not the increase. None of the four may fall below what is
// kept, and together they may not pass 45. A refusal also carries the stats, so the client can go
// back to them.
TEST_F(SkillAnswers, StatsAreSetWithinTheRemainingPointsAndAlwaysAnswered) {
  const auto status = [](int s, int i, int con, int d) {
    return Json({{"strength", s}, {"intelligence", i}, {"constitution", con}, {"dexterity", d}});
  };
  struct Case {
    const char* what;
    Json sent;
    bool result;
    // The stats the answer must report: the sent ones after an accepted case, those of the last
    // accepted case after a refusal.
    Json kept;
  };
  // 20 + 10 + 10 + 10 = 50 is over the limit. 9 + 11 + 10 + 10 = 40 is within it, but takes a
  // strength point back. The last case reaches 10 + 10 + 10 + 15 = 45 exactly, starting from the
  // 40 of the first.
  const Case cases[] = {
      {"within the 45 points", status(10, 10, 10, 10), true, status(10, 10, 10, 10)},
      {"beyond them", status(20, 10, 10, 10), false, status(10, 10, 10, 10)},
      {"a stat taken back", status(9, 11, 10, 10), false, status(10, 10, 10, 10)},
      {"a missing stat", Json({{"strength", 12}}), false, status(10, 10, 10, 10)},
      {"the last point", status(10, 10, 10, 15), true, status(10, 10, 10, 15)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(Ask("setstatus", k.sent), Json({{"result", k.result}, {"status", k.kept}}));
  }
}

}  // namespace
