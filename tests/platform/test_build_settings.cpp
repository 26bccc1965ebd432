#include "engine/assets/build_paths.h"
#include "platform/build_settings.h"
#include "platform_fixture.h"

namespace qv::platform::testing {
namespace {

// The store page box recognises the second store's build by this relation.
TEST_F(PlatformTest, TheSecondStoresBuildIsTheMainIdentifierFollowedByDist) {
  for (const bool shipped : {false, true}) {
    SCOPED_TRACE(shipped ? "data/BuildSettings.json" : "built-in values");
    BuildSettings::Reset();
    if (shipped) {
      ASSERT_TRUE(BuildSettings::Load(build_paths::DataDir()));
    }
    const BuildSettings& b = BuildSettings::Get();
    EXPECT_EQ(b.secondStoreApplicationIdentifier, b.liveApplicationIdentifier + "Dist");
  }
  EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
}  // namespace qv::platform::testing
