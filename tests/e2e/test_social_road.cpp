// The social windows over loopback, through the real client and the stand-in's social answers:
// Rowan's greeting and the server notice at zone entry, and a typed line relayed back as a row.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text_controls.h"
#include "launch/sign_in.h"
#include "road_fixture.h"
#include "standin/social_answers.h"
#include "world/npc/npc_manager.h"

namespace {

using e2e::RoadTest;

class SocialRoadTest : public RoadTest {
 protected:
  void EnterVillage(const std::string& account, const std::string& name) {
    StoreGuest(account);
    AgreedBefore();
    server->demo().AddCharacter(account, standin::DemoWorld::NewCharacter(name, 1, 1, 1, 1, 0, 0));
    ReachSignIn();
    ASSERT_TRUE(StepUntil([] { return SignIn::IsShown("Intro_SelectCharacter"); }));
    Settle(0.3);
    ASSERT_TRUE(Tap(ActiveIn("Intro_SelectCharacter", "Btn_StartGame")));
    ASSERT_TRUE(
        StepUntil([] { return NPC_Manager::Instance() != nullptr && Canvas("MainMenu") != nullptr; }, 30));
  }
  static qv::Object* Canvas(std::string_view path) {
    qv::Object* canvas = qv::Object::Find("Canvas_InGame");
    return canvas ? canvas->FindChild(path) : nullptr;
  }
};

TEST_F(SocialRoadTest, RowanGreetsTheArrivalAndATypedLineComesBackAsARow) {
  EnterVillage("guest-0901", "Mira");
  const std::string greeting = std::string("Rowan : ") + standin::kGreeting;
  ASSERT_TRUE(StepUntil([&] { return HasLine("chat", "Chatting " + greeting); }, 20));
  EXPECT_TRUE(HasLine("chat", std::string("] Rowan: ") + standin::kGreeting));
  ASSERT_TRUE(StepUntil([] { return HasLine("notice", standin::kServerNotice); }, 10));
  ASSERT_TRUE(Tap(Canvas("Chatting/Btn_Chat")));
  ASSERT_TRUE(StepUntil([] { return IsActive("Wnd_Chat"); }, 5));
  auto* field = Canvas("Wnd_Chat/Bottom/InputBG/InputField")->GetComponent<qv::InputField>();
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->Type("good morning"));
  EXPECT_TRUE(StepUntil([] { return HasLine("chat", "Mira: good morning"); }, 10));
  EXPECT_TRUE(HasLine("chat", "Chatting Mira : good morning"));
}

}  // namespace
