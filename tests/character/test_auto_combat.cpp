// Automatic play: the skill choice, the combat step's press, the three hits that switch it on,
// the potion timing and the watchdog's one "findnpc".
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "character/auto/action_panel_hooks.h"
#include "character/character_control.h"
#include "character/character_network.h"
#include "character/character_parts.h"
#include "net/client_socket.h"
#include "skill_fixture.h"
#include "support/call_probe.h"
#include "support/message_harness.h"
#include "support/test_main.h"

namespace {

using skill_test::CombatScene;
using skill_test::Json;
using testsupport::CallProbe;

constexpr float kFrame = 1.0f / 60.0f;

struct Auto {
  qv::World world;
  CombatScene scene;
  testsupport::MessageHarness net{world};
  Character_Object* me = nullptr;
  Character_AutoCombat* autoCombat = nullptr;
  CallProbe* buttons = nullptr;
  CallProbe* chat = nullptr;
  CallProbe* potion = nullptr;

  Auto() {
    ClientSocket::GetInstance();
    me = scene.Player("MainCharacter", "me", {0, 0, 0});
    me->object()->AddComponent<Character_Control>();
    me->object()->AddComponent<Character_Network>();
    autoCombat = me->object()->AddComponent<Character_AutoCombat>();
    Global::MainCharObject = qv::Ref<qv::Object>(me->object());
    qv::Object* canvas = qv::Object::Create("Canvas_InGame");
    buttons = CallProbe::On(qv::Object::Create("ActionBtn", canvas),
                            {"AZ_OnPointerDown_BasicAttack", "AZ_OnClick_Special", "AZ_OnClick_Skill"});
    chat = CallProbe::On(qv::Object::Create("Chatting", canvas), {"AZ_OnAutoCombat"});
    potion = CallProbe::On(qv::Object::Create("Potion", qv::Object::Create("MainMenu", canvas)),
                           {"AZ_OnClick_Potion"});
    Global::OptionAutoPotionOn = false;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) world.Step(kFrame);
  }
};

TEST(AutoCombatChoice, ReservedFirstThenTheFirstFreeSlotThenTheBasicAttack) {
  struct Case {
    const char* what;
    int reserved;
    std::map<int, bool> cooling;
    int previous;
    int skill;
    int button;
  };
  const Case cases[] = {
      {"slot 2 free, slot 1 cooling", 0, {{1, true}, {2, false}, {3, false}}, 0, 202, 2},
      {"all cooling, no earlier choice", 0, {{1, true}, {2, true}, {3, true}}, 0, 9, 0},
      {"all cooling keeps an earlier choice", 0, {{1, true}, {2, true}, {3, true}}, 303, 303, 0},
      {"a reserved skill wins", 404, {{1, false}, {2, false}, {3, false}}, 0, 404, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    PlayerInfo::SkillSlot.basicAttack = 9;
    int cleared = 0;
    ActionPanelHooks& panel = ActionPanelHooks::Get();
    panel.isSkillCooldown = [&](int btn) { return c.cooling.at(btn); };
    panel.slotSkill = [](int btn) { return 100 * btn + 2; };
    panel.reservedSkill = [&] { return cleared ? 0 : c.reserved; };
    panel.reservedSlot = [] { return 3; };
    panel.initReservedSkill = [&] { ++cleared; };
    a.autoCombat->m_AutoSkillID = c.previous;
    a.autoCombat->AZ_GetNextSkillID();
    EXPECT_EQ(a.autoCombat->m_AutoSkillID, c.skill);
    EXPECT_EQ(a.autoCombat->m_AutoSkillBtnNo, c.button);
    EXPECT_EQ(cleared, c.reserved ? 1 : 0) << "the reservation mark goes";
  }
}

TEST(AutoCombatStep, PressesTheBasicAttackOnAMonsterInRange) {
  Auto a;
  a.scene.AddSkill({{"id", 9},
                    {"type", "Basic"},
                    {"actiontype", "General"},
                    {"damagechecktype", "One"},
                    {"hitrange", 3},
                    {"rangemax", 3},
                    {"time", 0.8f},
                    {"targettype", "Enemy"}});
  PlayerInfo::SkillSlot.basicAttack = 9;
  a.scene.Npc("wolf", 1, {0, 0, 2});
  a.autoCombat->AZ_StartAutoCombat();
  EXPECT_TRUE(Global::IsAutoCombat);
  a.Run(1.5f);
  EXPECT_GE(a.buttons->Count("AZ_OnPointerDown_BasicAttack"), 1u);
  EXPECT_EQ(a.autoCombat->m_AutoTargetKeyID, "wolf");
  a.autoCombat->AZ_CancelAttckCombat();
  EXPECT_FALSE(Global::IsAutoCombat);
  EXPECT_TRUE(a.autoCombat->m_AutoTargetKeyID.empty());
}

TEST(AutoCombatStep, FiveSecondsWithoutATargetAskForOneMonster) {
  Auto a;
  a.scene.AddSkill({{"id", 9}, {"type", "Basic"}, {"rangemax", 3}, {"targettype", "Enemy"}});
  PlayerInfo::SkillSlot.basicAttack = 9;
  a.autoCombat->AZ_StartAutoCombat();
  a.Run(5.8f);
  const auto asked = a.net.Sent("findnpc");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0]["data"]["findType"], "FindNPC");
  EXPECT_EQ(asked[0]["data"]["questid"], 0);
}

TEST(AutoCombatHits, ThreeHitsStandingSwitchItOnAndASkillStartCountsAgain) {
  Auto a;
  a.scene.AddSkill({{"id", 9}, {"actiontype", "General"}, {"autorotation", 0}});
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.me->OnSkillStart(9);
  EXPECT_EQ(a.autoCombat->m_WhenAutoCombatHitCount, 0);
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  EXPECT_EQ(a.chat->Count("AZ_OnAutoCombat"), 0u);
  a.autoCombat->AZ_SetTemporaryAutoCombat("wolf");
  EXPECT_EQ(a.chat->Count("AZ_OnAutoCombat"), 1u);
  EXPECT_EQ(a.autoCombat->m_WhenAutoCombatHitCount, 0);
}

TEST(AutoCombatPotion, DrinksAtTheShareExceptInTheBattleMapsAndSkipsAnUnknownMaximum) {
  struct Case {
    const char* what;
    int map;
    int cur, max;
    std::size_t drinks;
  };
  const Case cases[] = {
      {"exactly half", 102000, 500, 1000, 1},
      {"above half", 102000, 501, 1000, 0},
      {"brawl map", 500300, 100, 1000, 0},
      {"no maximum", 102000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::FreshStart();
    Auto a;
    CombatScene::SetMap(c.map, "PVE");
    Global::OptionAutoPotionOn = true;
    Global::OptionAutoPotionRate = 0.5f;
    PlayerInfo::CurHP = c.cur;
    PlayerInfo::MaxHP = c.max;
    ActionPanelHooks::Get().potionId = [] { return 1; };
    a.Run(0.1f);
    EXPECT_EQ(a.potion->Count("AZ_OnClick_Potion"), c.drinks);
  }
}

}  // namespace
