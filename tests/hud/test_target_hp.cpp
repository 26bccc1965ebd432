/*
 * Drives the target HP bars and the floating damage numbers through the HUD fixture, checking what
 * is shown, filled and written after set game times. The bar tests call the component directly,
 * then step the game clock past each hide time. The last test needs no HUD: in a world of its own
 * it runs UI_NpcDamage beside SequenceRise, a coroutine with the same motion, and compares the two
 * after each frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/sequence.h"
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
  // A fatal failure in the base SetUp returns only from that function, so it is checked here
  // before root is used. The closing Step runs a frame before the test body touches the bars.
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

// The calls at 29 and 31 of 100 put the warning's limit between those two shares. A bar at 0 HP
// keeps its panel and warning for a while instead of vanishing with the hit.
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
  // 0.9 s plus 0.2 s makes 1.1 s since the blow, just past the one second the dead bar stays.
  StepGame(0.2);
  EXPECT_FALSE(Shown(root, "Normal_1"));  // one second after death
  // Beside a boss bar the normal bar uses "Normal".
  bars->AZ_SetBossTargetHP("b1", "Queen", 300000, 300000);
  bars->AZ_SetNormalTargetHP("m2", "Bat", 50, 100);
  EXPECT_TRUE(Shown(root, "Normal"));
  EXPECT_FALSE(Shown(root, "Normal_1"));
  EXPECT_TRUE(Shown(root, "Boss"));
  EXPECT_EQ(TextOf(root, "Normal/Name"), "Bat");
  // Read before any frame has run since the call, so the timer still holds its full 5 seconds.
  EXPECT_FLOAT_EQ(bars->m_ShowNormalTargetTime, 5);
}

// A layer is 500000 HP. 1200000 is two full layers and 200000 over: HP_1 is full, HP_2 stands at
// 200000 / 500000 = 0.4 and the text is "x2". 700000 has one full layer below the remainder, so no
// count is shown. 500000 still shows HP_2, at 0. Under one layer only HP_1 is left, as with 300000
// / 500000 = 0.6.
TEST_F(TargetHpTest, BossBarCountsLayersOf500000) {
  struct Case {
    long long hp;
    // An hp2 of -1 marks a fill that is not compared, because HP_2 is hidden in that case.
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
    // The maximum passed is 0 in each case, so the expected fills follow from the current HP and
    // the layer size alone.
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
    // The warning is compared only on the last layer; for cases with a second bar the warning
    // field is not read.
    if (!c.second) {
      EXPECT_EQ(Shown(root, "Boss/FX_Warning"), c.warning);
    }
  }
}

TEST_F(TargetHpTest, DefenceAndBossBarsReplaceEachOtherAndTheDefenceBarStays100Seconds) {
  bars->AZ_SetBossTargetHP("b", "Queen", 100, 0);
  bars->AZ_SetDefenceTargetHP("Gate", 50, 100);
  EXPECT_FALSE(Shown(root, "Boss"));
  // The replaced bar's timer must drop to 0 along with its panel, not merely run on behind the
  // defence bar.
  EXPECT_EQ(bars->m_ShowBossTargetTime, 0);
  EXPECT_TRUE(Shown(root, "Defence"));
  bars->AZ_SetBossTargetHP("b", "Queen", 100, 0);
  EXPECT_FALSE(Shown(root, "Defence"));
  // This call starts the 100 seconds that are measured below: 99 s leaves the bar up and 1.1 s
  // more, 100.1 s in all, takes it down.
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

// The first loop only proves that each prefab opens with its component and a text; the motion is
// then measured on Font_Recovery alone.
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
  // The start height is read after the first 0.1 s, so that later readings measure the climb and
  // not the opening delay.
  const float start = n->localPosition().y;
  StepGame(0.5);
  const float half = n->localPosition().y;
  EXPECT_GT(half, start);
  EXPECT_LT(n->GetComponent<UI_NpcDamage>()->m_DamageSpeed, 4);
  // Taken while the object is alive: the reference reads null once the object is destroyed,
  // whereas the raw pointer could no longer be used.
  qv::Ref<qv::Object> ref(n);
  // 0.1 + 0.5 + 0.6 = 1.2 s since the start, past the delay of 0.1 s and the one second of
  // climbing.
  StepGame(0.6);
  EXPECT_EQ(ref.get(), nullptr);
}

// The rising number as a sequence awaiting the end of every frame: the form the late update keeps.
class SequenceRise : public qv::Component {
  QV_COMPONENT(SequenceRise)
 public:
  // Distance added per frame, not per second, so the climb depends on how many frames run.
  float m_DamageSpeed = 4;
  void Start() override { StartSequence(Rise(), "Rise"); }
  // Waits 0.1 s, notes the time, then moves once a frame until more than a second has passed. The
  // age is tested before the move, so the number does not climb in the frame that destroys it.
  qv::Sequence<> Rise() {
    co_await qv::Seconds(0.1f);
    const double start = qv::Time::time();
    for (;;) {
      if (qv::Time::time() - start > 1) {
        qv::Object::Destroy(object());
        co_return;
      }
      qv::Vec3 p = object()->localPosition();
      p.y += m_DamageSpeed;
      object()->SetLocalPosition(p);
      // The loss follows the frame's length: a frame of 0.1 s takes 0.245 off, so 4 becomes 3.755.
      // The floor of 0.01 keeps the number rising; a start speed of -1 moves it down once and then
      // continues at 0.01. With a delta of 0 a speed above the floor stays as it is.
      m_DamageSpeed = std::max(0.01f, m_DamageSpeed - 2.45f * qv::Time::deltaTime());
      co_await qv::EndOfFrame{};
    }
  }
};

using qv::SameBits;

// Pairs of numbers, one of each form, made at random moments with random speeds, under frames of
// random lengths and time scales (a pause included), their objects or their parent deactivated and
// activated again and destroyed at random: after every frame both stand at the same bits, climb as
// fast and are gone in the same frame.
TEST(RisingNumber, StepsAsTheSequenceAwaitingTheEndOfEachFrame) {
  qv::World world;
  // The fixed seed repeats the same draws, so a failing frame and pair can be found again.
  qv::Rng rng(73);
  struct Pair {
    qv::Ref<qv::Object> late, sequence;
  };
  std::vector<Pair> pairs;
  qv::Object* panels[] = {qv::Object::Create("PanelA"), qv::Object::Create("PanelB")};
  const float frames[] = {1.0f / 60, 1.0f / 30, 0.05f, 0.1f, 0.0f, 0.25f};
  const float scales[] = {1, 1, 1, 0, 0.5f, 2};
  for (int frame = 0; frame < 1500; ++frame) {
    // The upper bound of an integer range is excluded, as the array indexes below rely on, so this
    // is one frame in three.
    if (rng.Range(0, 3) == 0) {
      // A quarter of the pairs take the default speed of 4; the rest include negative speeds,
      // which reach the floor at once.
      const float speed = rng.Range(0, 4) == 0 ? 4.0f : rng.Range(-1.0f, 8.0f);
      const qv::Vec3 at{rng.Range(-50.0f, 50.0f), rng.Range(-50.0f, 50.0f), 0};
      qv::Object* parent = rng.Range(0, 3) == 0 ? nullptr : panels[rng.Range(0, 2)];
      Pair p;
      // Speed, place and parent are drawn before this loop, so both objects of the pair start with
      // the same values.
      for (bool late : {true, false}) {
        qv::Object* o = qv::Object::Create("Number", parent);
        o->SetLocalPosition(at);
        if (late) {
          o->AddComponent<UI_NpcDamage>()->m_DamageSpeed = speed;
          p.late = o;
        } else {
          o->AddComponent<SequenceRise>()->m_DamageSpeed = speed;
          p.sequence = o;
        }
      }
      pairs.push_back(p);
    }
    // Of 40 outcomes one switches a panel, two act on a pair and one changes the time scale; the
    // other 36 leave the frame undisturbed.
    switch (rng.Range(0, 40)) {
      case 0:
        panels[rng.Range(0, 2)]->SetActive(rng.Range(0, 2) == 0);
        break;
      case 1:
      case 2: {
        if (pairs.empty()) break;
        const Pair& p = pairs[static_cast<std::size_t>(rng.Range(0, static_cast<int>(pairs.size())))];
        // 0 destroys, 1 activates and 2 deactivates. This and the delay are drawn once, outside
        // the loop, so both objects get the same treatment.
        const int what = rng.Range(0, 3);
        const float delay = rng.Range(0, 2) == 0 ? 0.0f : 0.3f;
        for (qv::Object* o : {p.late.get(), p.sequence.get()}) {
          // Pairs stay in the list after their objects are gone, so the one drawn may already be
          // dead.
          if (!o) continue;
          if (what == 0)
            qv::Object::Destroy(o, delay);
          else
            o->SetActive(what == 1);
        }
        break;
      }
      case 3:
        world.SetTimeScale(scales[rng.Range(0, 6)]);
        break;
      default:
        break;
    }
    world.Step(frames[rng.Range(0, 6)]);
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(frame) + " pair " + std::to_string(k));
      qv::Object* late = pairs[k].late.get();
      qv::Object* sequence = pairs[k].sequence.get();
      // Lifetimes are compared first: once they agree, testing late alone is enough before both
      // are dereferenced.
      ASSERT_EQ(late == nullptr, sequence == nullptr);
      if (!late) continue;
      const qv::Vec3 a = late->localPosition(), b = sequence->localPosition();
      ASSERT_TRUE(SameBits(a, b)) << a.y << " vs " << b.y;
      ASSERT_TRUE(SameBits(late->GetComponent<UI_NpcDamage>()->m_DamageSpeed,
                           sequence->GetComponent<SequenceRise>()->m_DamageSpeed));
    }
  }
}

}  // namespace
