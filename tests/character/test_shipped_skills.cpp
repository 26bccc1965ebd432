// The shipped class skills: together they use every delivery and marker the code gives a meaning,
// their cone widths are angles, a ball's hit points cover its way, a strike reaches as far as it is
// made from, a shot flies, the two hidden rows stay out of the skill lists, and every delivery template they
// name is in the "character" bundle.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/global.h"
#include "core/tables/table_info.h"
#include "engine/assets/build_paths.h"
#include "engine/assets/bundle_pack.h"
#include "engine/assets/resources.h"
#include "support/temp_dir.h"

namespace {

TEST(ShippedSkills, ClassSkillsUseEveryDeliveryAndMarkerWithShippedTemplates) {
  qv::Resources::SetRoots({qv::build_paths::DataDir() + "/Resources"});
  testsupport::TempDir dir;
  const std::string bundle = (dir / "character").string();
  ASSERT_TRUE(qv::PackBundle(qv::build_paths::DataDir() + "/bundles/character", "character", bundle));
  ASSERT_TRUE(Global::RegisterAssetBundle("character", bundle));
  const Table_Skill* table = TableInfo::Skill();
  ASSERT_NE(table, nullptr);
  std::set<std::string> used;
  for (const SkillInfo& s : table->Skills) {
    // The class skills; the creation screens' preview rows (seven digits) name their own effects.
    if (s.cls == 0 || s.id >= 1000000) continue;
    SCOPED_TRACE(s.id);
    used.insert(s.actiontype);
    used.insert(s.actionprefab);
    if (s.damagechecktype == "Cone") {
      EXPECT_GE(s.hitrange, 10) << "a cone's width is in degrees";
    }
    if (s.actiontype == "DamageBall") {
      // The ball travels at `dashdistance` from one ahead of the caster and hits every
      // `rangeinterval`: its hit points must leave no gap, from the caster's reach out.
      const float step = s.dashdistance * s.rangeinterval;
      EXPECT_GT(s.dashdistance, 0) << "a ball that never travels";
      EXPECT_LE(1 + step - s.hitrange, 1.0f) << "a monster close in front is never hit";
      EXPECT_LE(step, 2 * s.hitrange) << "gaps between the hit points";
    }
    if (s.actiontype == "ShootWeapon") {
      // The shot flies out and back at `dashspeed` before it strikes.
      EXPECT_GT(s.dashspeed, 0) << "a shot that never arrives";
    }
    if (s.actiontype == "General_Top" && s.damagechecktype == "One") {
      // Automatic combat strikes from up to `rangemax` and a monster's radius away.
      EXPECT_GE(s.hitrange, s.rangemax + 0.6f) << "a strike that misses where it is made from";
    }
    if (s.actiontype == "DamageBall" || s.actiontype == "ShootWeapon" || s.actiontype == "ShootFire" ||
        s.actiontype.find("Effects") != std::string::npos) {
      EXPECT_TRUE(Global::LoadPrefab("character", s.actionprefab)) << s.actionprefab;
    }
  }
  for (const char* needed : {"Warp", "Chain", "DamageBall", "ShootWeapon", "ShootFire", "HomingMissile",
                             "SpreadShot", "Cannon", "General_Top", "BackAttack", "Pull_Arround", "Pull",
                             "Effects", "HitPointCharFront", "HitPointObjectRangeMax"}) {
    EXPECT_TRUE(used.count(needed)) << needed;
  }
  for (int hidden : {1000000, 1001000}) {
    const SkillInfo* row = table->Item(hidden);
    ASSERT_NE(row, nullptr) << hidden;
    EXPECT_FALSE(row->enable);
  }
  for (const char* bomb : {"Effects/FX_Spector_Bomb_L", "Effects/FX_Spector_Bomb_R"}) {
    EXPECT_TRUE(Global::LoadPrefab("character", bomb)) << bomb;
  }
  Global::CloseAssetBundles();
}

}  // namespace
