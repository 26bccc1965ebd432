#include <gtest/gtest.h>

#include <string>

#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "hud/ui_target_hp.h"
#include "hud_fixture.h"

using namespace hud_testing;
using testsupport::Shown;
using testsupport::TextOf;

namespace {

class TargetHpTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    if (HasFatalFailure()) return;
    root = Group("TargetHP");
    bars = root->GetComponent<UI_TargetHP>();
    Step();
  }
  qv::Object* root = nullptr;
  UI_TargetHP* bars = nullptr;
};

TEST_F(TargetHpTest, NormalBarWarningDeathAndItsTwoPanels) {
  bars->AZ_SetNormalTargetHP("m1", "Wolf", 29, 100);
  EXPECT_TRUE(Shown(root, "Normal_1"));
  EXPECT_FALSE(Shown(root, "Normal"));
  EXPECT_TRUE(Shown(root, "Normal_1/FX_Warning"));
  bars->AZ_SetNormalTargetHP("m1", "Wolf", 31, 100);
  EXPECT_FALSE(Shown(root, "Normal_1/FX_Warning"));
  bars->AZ_SetNormalTargetHP("m1", "Wolf", 0, 100);
  EXPECT_FLOAT_EQ(FillOf(root, "Normal_1/HP"), 0);
  EXPECT_TRUE(Shown(root, "Normal_1/FX_Warning"));
  StepGame(0.9);
  EXPECT_TRUE(Shown(root, "Normal_1"));
  StepGame(0.2);
  EXPECT_FALSE(Shown(root, "Normal_1"));  // one second after death
  // Beside a boss bar the normal bar uses "Normal".
  bars->AZ_SetBossTargetHP("b1", "Queen", 300000, 300000);
  bars->AZ_SetNormalTargetHP("m2", "Bat", 50, 100);
  EXPECT_TRUE(Shown(root, "Normal"));
  EXPECT_FALSE(Shown(root, "Normal_1"));
  EXPECT_TRUE(Shown(root, "Boss"));
  EXPECT_EQ(TextOf(root, "Normal/Name"), "Bat");
  EXPECT_FLOAT_EQ(bars->m_ShowNormalTargetTime, 5);
}

TEST_F(TargetHpTest, BossBarCountsLayersOf500000) {
  struct Case {
    long long hp;
    float hp1, hp2;
    bool second, remain;
    const char* remainText;
    bool warning;
  } cases[] = {
      {1200000, 1, 0.4f, true, true, "x2", false}, {700000, 1, 0.4f, true, false, "", false},
      {500000, 1, 0, true, false, "", false},      {300000, 0.6f, -1, false, false, "", false},
      {150000, 0.3f, -1, false, false, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hp);
    bars->AZ_SetBossTargetHP("b", "Queen", c.hp, 0);
    EXPECT_FLOAT_EQ(FillOf(root, "Boss/HP_1"), c.hp1);
    EXPECT_EQ(Shown(root, "Boss/HP_2"), c.second);
    if (c.second) {
      EXPECT_FLOAT_EQ(FillOf(root, "Boss/HP_2"), c.hp2);
    }
    EXPECT_EQ(Shown(root, "Boss/RemainGraph"), c.remain);
    if (c.remain) {
      EXPECT_EQ(TextOf(root, "Boss/RemainGraph"), c.remainText);
    }
    if (!c.second) {
      EXPECT_EQ(Shown(root, "Boss/FX_Warning"), c.warning);
    }
  }
}

TEST_F(TargetHpTest, DefenceAndBossBarsReplaceEachOtherAndTheDefenceBarStays100Seconds) {
  bars->AZ_SetBossTargetHP("b", "Queen", 100, 0);
  bars->AZ_SetDefenceTargetHP("Gate", 50, 100);
  EXPECT_FALSE(Shown(root, "Boss"));
  EXPECT_EQ(bars->m_ShowBossTargetTime, 0);
  EXPECT_TRUE(Shown(root, "Defence"));
  bars->AZ_SetBossTargetHP("b", "Queen", 100, 0);
  EXPECT_FALSE(Shown(root, "Defence"));
  bars->AZ_SetDefenceTargetHP("Gate", 20, 100);
  EXPECT_TRUE(Shown(root, "Defence/FX_Warning"));
  StepGame(99);
  EXPECT_TRUE(Shown(root, "Defence"));
  StepGame(1.1);
  EXPECT_FALSE(Shown(root, "Defence"));
  EXPECT_EQ(testsupport::Lines("hud").back(), "Defence hidden");
  // By name, several values as one object.
  root->SendMessage("AZ_SetNormalTargetHP",
                    qv::ShareJson(Json{{"KeyID", "k"}, {"Name", "Boar"}, {"CurHP", 10}, {"MaxHP", 40}}));
  EXPECT_EQ(TextOf(root, "Normal_1/Name"), "Boar");
  EXPECT_FLOAT_EQ(FillOf(root, "Normal_1/HP"), 0.25f);
}

TEST_F(TargetHpTest, FloatingNumbersRiseSlowDownAndGoAfterASecond) {
  for (const char* name : {"Font_DamageEft_NPC", "Font_DamageEft_Critical", "Font_DamageEft_Character",
                           "Font_DamageEft_Character_Critical", "Font_Recovery"}) {
    qv::Object* n = qv::screen::OpenObject({"ui", std::string("Prefab/") + name, ""}, canvas_, name);
    ASSERT_NE(n, nullptr) << name;
    EXPECT_NE(n->GetComponent<UI_NpcDamage>(), nullptr);
    EXPECT_NE(TextOf(n, "DamageEft/Damage"), "<no text>");
  }
  qv::Object* n = canvas_->FindChild("Font_Recovery");
  Step();
  StepGame(0.1);
  const float start = n->localPosition().y;
  StepGame(0.5);
  const float half = n->localPosition().y;
  EXPECT_GT(half, start);
  EXPECT_LT(n->GetComponent<UI_NpcDamage>()->m_DamageSpeed, 4);
  qv::Ref<qv::Object> ref(n);
  StepGame(0.6);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
