// The versus duel over loopback between the real client and a second player scripted on a raw
// message link: the challenge from the menu on the other player's character, the accepted answer,
// both moved into one instance of the versus map, the ready answers, the other's blows, the death,
// the server's verdict and the client's result screen, then the way home.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "../standin/line_client.h"
#include "character/character_manager.h"
#include "character/character_object.h"
#include "character/character_overlays.h"
#include "core/global.h"
#include "core/player_info.h"
#include "modes/battle/ui_vs_result.h"
#include "road_fixture.h"
#include "standin/npc_answers.h"
#include "standin/versus_answers.h"
#include "standin/zone_answers.h"

namespace {

using e2e::RoadTest;
using Json = nlohmann::ordered_json;
using Link = standin_test::MessageClient;

constexpr const char* kGuest = "guest-2403";
constexpr const char* kRival = "guest-rival";
constexpr int kRivalPortal = 5001020;
constexpr int kUnknownSkill = 999999;  // hits for the stand-in's base damage

class VersusRoadTest : public RoadTest {
 protected:
  // The rival's link enters `map` on the first channel, as the client's zone link does.
  std::string RivalEnters(int map, const std::string& phase = "", int portal = 0) {
    rival = std::make_unique<Link>(server->channelPorts().at(0));
    Json ask = {{"id", kRival}, {"index", 0}, {"zoneId", map}, {"channel", 1}, {"portalId", portal}};
    ask["phaseIndex"] = phase.empty() ? 0 : 1;
    ask["phaseUniqueId"] = phase;
    rival->Send("initchar", ask);
    Json entry;
    EXPECT_TRUE(StepUntil([&] { return !(entry = rival->Next("initchar", 0.002)).is_null(); }, 10));
    return entry.is_null() ? std::string() : entry["keyId"].get<std::string>();
  }
  // The next message of that type to the rival, the client stepping meanwhile; null when none came.
  Json RivalGets(const std::string& type, double seconds = 20) {
    Json got;
    StepUntil([&] { return !(got = rival->Next(type, 0.002)).is_null(); }, seconds);
    return got;
  }

  std::unique_ptr<Link> rival;
};

TEST_F(VersusRoadTest, AChallengeFromTheMenuEndsInTheServersVerdictOnBothSides) {
  server->Inspect([&](standin::World& w) {
    w.demo.AddCharacter(kRival, standin::DemoWorld::NewCharacter("Isolde", 3, 2, 1, 1, 0, 0));
  });
  SignInAndStart(kGuest, standin::DemoWorld::NewCharacter("Kael", 1, 1, 1, 1, 0, 0));
  ASSERT_TRUE(StepUntil([] { return Canvas("MainMenu") != nullptr && PlayerInfo::MapID == 101000; }, 30));
  const std::string villageKey = RivalEnters(101000);
  ASSERT_FALSE(villageKey.empty());
  ASSERT_TRUE(StepUntil([&] { return Character_Manager::FindCharacter(villageKey) != nullptr; }, 20));
  Settle(0.5);
  if (qv::Object* book = qv::Object::Find("Canvas_InGame/Wnd_Event_RollBook")) qv::Object::Destroy(book);

  // The menu on the rival's character asks for the duel.
  qv::Object* rivalInVillage = Character_Manager::FindCharacter(villageKey)->object();
  rivalInVillage->SendMessage("AZ_ShowPopupMenu");
  auto* overlay = rivalInVillage->GetComponent<Character_UI>();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->m_PopupMenu);
  ASSERT_TRUE(Tap(overlay->m_PopupMenu->FindChild("Btn_PVP")));
  const Json asked = RivalGets("reqversus");
  ASSERT_EQ(asked["result"], true) << asked.dump();
  EXPECT_EQ(asked["from"], kGuest);
  EXPECT_EQ(asked["name"], "Kael");
  rival->Send("respversus", {{"userId", asked["from"]}, {"accept", true}});
  const Json answer = RivalGets("respversus");
  ASSERT_EQ(answer["accept"], true) << answer.dump();
  const std::string versusId = answer["versusId"].get<std::string>();

  // The client moves from the challenger's portal; the rival's script moves as its client would.
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":500100"); }, 10));
  EXPECT_EQ(PlayerInfo::PortalId, 5001010);
  rival->Send("save", {{"type", "MoveZone"}, {"nextzone", standin::kVersusMap}, {"channelId", 0}});
  ASSERT_FALSE(RivalGets("save").is_null());
  const std::string rivalKey = RivalEnters(standin::kVersusMap, versusId, kRivalPortal);
  ASSERT_FALSE(rivalKey.empty());
  rival->Send("versusready", nullptr);

  ASSERT_TRUE(StepUntil([] { return PlayerInfo::MapID == 500100 && Canvas("VS_Mode") != nullptr; }, 40));
  const Json seen = RivalGets("versusready", 40);
  EXPECT_EQ(seen["enemyname"], "Kael");
  EXPECT_EQ(seen["enemyclass"], 1);
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "VS_Mode: ") && HasLine("hud", "Isolde"); }, 30));
  ASSERT_TRUE(StepUntil([] { return HasLine("hud", "VS_CountDown hidden"); }, 30));
  EXPECT_FALSE(PlayerInfo::PhaseUniqueId.has_value()) << "the entry cleared the instance id";

  // The rival's blows, one every few frames (the server's countdown runs on its own clock), reach
  // the client's panel and end the fight.
  const std::string me = PlayerInfo::keyId;
  Json verdict;
  int frame = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (++frame % 6 == 0)
          rival->Send(
              "skill",
              {{"attackerId", rivalKey}, {"targetId", me}, {"skillId", kUnknownSkill}, {"first", false}});
        verdict = rival->Next("versusresult", 0.002);
        return !verdict.is_null();
      },
      40));
  EXPECT_TRUE(HasLine("hud", "VS_Mode: 500/1000"));
  EXPECT_EQ(verdict["winnerId"], rivalKey);
  EXPECT_EQ(verdict["loserId"], me);
  ASSERT_TRUE(StepUntil([] { return HasLine("window", "VS_Result shown: "); }, 10));
  auto* result = Canvas("VS_Result")->GetComponent<UI_VSResult>();
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->m_IsWin);
  EXPECT_LE(PlayerInfo::CurHP, 0);
  EXPECT_EQ(server->Count("battleresult"), 0u) << "the server judged";

  ASSERT_TRUE(Tap(Canvas("VS_Result/Btn_Group/Btn_Exit")));
  ASSERT_TRUE(StepUntil([] { return HasLine("send", "\"nextzone\":101000"); }, 10));
  ASSERT_TRUE(
      StepUntil([] { return Global::mapInfo && Global::mapInfo->id == 101000 && Canvas("MainMenu"); }, 40));
}

}  // namespace
