// The mini chat's automatic-combat button and its cancel: the button's look, the switch on the
// local character, the transcript lines, and the cases that leave everything alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/auto/character_auto_combat.h"
#include "character/character_object.h"
#include "core/global.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "growth_social/ui_chatting.h"

namespace {

// Builds a small chat panel by hand and drives the automatic-combat button on it. A test makes a
// Chat, presses the button or hides and shows the panel, then compares what has to agree: the
// global flag, the Active and Disable marks and the character's state. The flag and the main
// character are globals that outlive a Chat, so a test sets them itself where an earlier value
// would matter.
struct Chat {
  qv::World world;
  qv::Object* canvas = qv::Object::Create("Canvas_InGame");
  UI_Chatting* chat = nullptr;
  qv::Object* active = nullptr;
  qv::Object* disable = nullptr;

  // Without a character this returns before touching Global::MainCharObject, so the caller has to
  // clear whatever an earlier Chat left there.
  explicit Chat(bool withCharacter = true) {
    qv::Transcript::SetSink([](const std::string&) {});
    qv::Object* panel = qv::Object::Create("Chatting", canvas);
    qv::Object* button = qv::Object::Create("Auto", panel);
    active = qv::Object::Create("Active", button);
    disable = qv::Object::Create("Disable", button);
    active->SetActive(false);
    chat = panel->AddComponent<UI_Chatting>();
    if (!withCharacter) return;
    qv::Object* me = qv::Object::Create("MainCharacter");
    me->AddComponent<Character_Object>();
    me->AddComponent<Character_AutoCombat>();
    Global::MainCharObject = qv::Ref<qv::Object>(me);
  }
  std::vector<std::string> AutoLines() const {
    std::vector<std::string> out;
    // Skips the six characters of the tag " auto ", and only its first occurrence: "... auto auto
    // combat on" gives "auto combat on".
    for (const std::string& line : qv::Transcript::Lines())
      if (auto at = line.find(" auto "); at != std::string::npos) out.push_back(line.substr(at + 6));
    return out;
  }
};

TEST(ChattingAuto, TheButtonSwitchesAutomaticCombatOnAndOff) {
  Chat c;
  c.chat->AZ_OnAutoCombat();
  EXPECT_TRUE(Global::IsAutoCombat);
  EXPECT_TRUE(c.active->activeSelf());
  EXPECT_FALSE(c.disable->activeSelf());
  EXPECT_EQ(Global::MainCharObject->GetComponent<Character_Object>()->m_CharState, CharState::Combat);
  c.chat->AZ_OnAutoCombat();
  EXPECT_FALSE(Global::IsAutoCombat);
  EXPECT_FALSE(c.active->activeSelf());
  EXPECT_TRUE(c.disable->activeSelf());
  EXPECT_EQ(c.AutoLines(), (std::vector<std::string>{"auto combat on", "auto combat off"}));
}

TEST(ChattingAuto, BlockedWhileTransformingOrCountingDownAndCancelWithoutACharacter) {
  for (const char* blocker : {"MyTransformCapsule", "VS_CountDown"}) {
    SCOPED_TRACE(blocker);
    Chat c;
    // The countdown is placed under the canvas, the capsule at the root without a parent.
    qv::Object::Create(blocker, std::string(blocker) == "VS_CountDown" ? c.canvas : nullptr);
    c.chat->AZ_OnAutoCombat();
    EXPECT_FALSE(Global::IsAutoCombat);
    EXPECT_FALSE(c.active->activeSelf());
  }
  Chat c(false);
  Global::MainCharObject = {};
  // Set by hand, because no press has switched it on; the cancel must clear it even with no
  // character to act on.
  Global::IsAutoCombat = true;
  c.chat->AZ_CancelAutoCombat();
  EXPECT_FALSE(Global::IsAutoCombat);
}

// The mark follows the state whatever changed it while the panel was hidden: stopped at the local
// character, or switched on by the character itself.
TEST(ChattingAuto, ShownAgainTheMarkFollowsTheState) {
  Chat c;
  qv::Object* panel = c.chat->object();
  auto* me = Global::MainCharObject->GetComponent<Character_Object>();
  c.chat->AZ_OnAutoCombat();
  ASSERT_TRUE(c.active->activeSelf());
  panel->SetActive(false);
  Character_AutoCombat::StopAutoCombat();
  // Idle is set while hidden, so a panel that starts combat again on being shown would be caught
  // below.
  me->AZ_SetCharacterState(CharState::Idle);
  panel->SetActive(true);
  EXPECT_FALSE(Global::IsAutoCombat);
  EXPECT_FALSE(c.active->activeSelf());
  EXPECT_TRUE(c.disable->activeSelf());
  EXPECT_EQ(me->m_CharState, CharState::Idle) << "no combat entered from a stale mark";
  c.chat->AZ_OnAutoCombat();
  EXPECT_TRUE(Global::IsAutoCombat) << "one press switches it on again";

  panel->SetActive(false);
  // Clears the flag left on by the last press, so that the character's own start is what sets it.
  Character_AutoCombat::SetAutoCombatFlag(false);
  Global::MainCharObject->GetComponent<Character_AutoCombat>()->AZ_StartAutoCombat();
  me->AZ_SetCharacterState(CharState::Idle);
  // Both marks are put in the off look by hand; only showing the panel again can correct them.
  c.active->SetActive(false);
  c.disable->SetActive(true);
  panel->SetActive(true);
  EXPECT_TRUE(c.active->activeSelf());
  EXPECT_EQ(me->m_CharState, CharState::Combat);
}

}  // namespace
