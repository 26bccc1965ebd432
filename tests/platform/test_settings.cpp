/*
 * Checks how platform.json and BuildSettings.json become settings, and what remains when the text
 * is bad. Tests either write a file into a temporary folder and load it from there, or pass the
 * text straight to Settings::FromJsonText. The rule throughout is that bad input never stops the
 * load: it costs one warning, and the part that could not be read keeps its default. Text that
 * cannot be used as a whole loses everything, while one bad member loses only itself. Warnings are
 * counted from the shared log, so loops clear it before each case.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/build_settings.h"
#include "platform_fixture.h"
#include "support/deep_json.h"

namespace qv::platform::testing {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public PlatformTest {
 protected:
  // The folder is named after the running test, so different tests do not share files. Removing it
  // first clears anything that an interrupted earlier run left behind.
  void SetUp() override {
    PlatformTest::SetUp();
    home_ = fs::temp_directory_path() /
            ("qv_platform_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(home_);
    fs::create_directories(home_);
  }
  void TearDown() override {
    fs::remove_all(home_);
    PlatformTest::TearDown();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller loads it. Each call replaces the previous content.
  void Write(const std::string& text) { std::ofstream(home_ / "platform.json", std::ios::binary) << text; }

  fs::path home_;
};

// A missing file is a normal start and gives no warning, unlike an empty one, which counts as
// malformed. The data folder is still the folder passed to Load.
TEST_F(SettingsTest, MissingFileGivesDefaultsQuietlyAndHomeIsTheDataFolder) {
  Platform::Load(home_.string());
  EXPECT_EQ(Warnings(), 0u);
  IDevice& d = Platform::Device();
  EXPECT_TRUE(d.IsMobilePlatform());
  EXPECT_EQ(d.Language(), SystemLanguage::Korean);
  EXPECT_EQ(d.MemoryMB(), 3072);
  EXPECT_EQ(d.DataFolder(), home_.string());
  EXPECT_EQ(Platform::Services().CheckAvailability(), 0);
  EXPECT_TRUE(Platform::GameService().IsAvailable());
  EXPECT_FALSE(Platform::GameService().IsAuthenticated());
  EXPECT_FALSE(Platform::Social().IsLoggedIn());
  EXPECT_TRUE(Platform::CurrentSettings().store.products.empty());
}

TEST_F(SettingsTest, EveryMemberIsApplied) {
  Write(R"({
    "device": {"uniqueId": "dev-9", "language": "English", "memoryMB": 1536, "mobile": false,
               "resolutions": [[800, 600]], "batteryLevel": null, "charging": true, "network": "mobile"},
    "services": {"resultCode": 2},
    "gameService": {"available": true, "signedIn": true, "authenticateSucceeds": false,
                    "authenticateError": "no account", "playerId": "g42", "reportsSucceed": false,
                    "achievements": [{"id": "a1", "percent": 50}, {"id": "a2", "percent": 100}]},
    "social": {"loggedIn": true, "loginResult": "cancelled", "loginError": "x", "userId": "u7"},
    "push": {"token": "tok"},
    "store": {"initSucceeds": false, "products": [{"id": "tk_char", "price": "1,100"}],
              "purchaseResult": "failed", "purchaseError": "declined",
              "pending": [{"productId": "gem_10", "payload": "40009"}]},
    "cutscenes": {"defaultSeconds": 1.5, "seconds": {"CutScene_Start": 20}}
  })");
  Platform::Load(home_.string());
  EXPECT_EQ(Warnings(), 0u);
  const Settings& s = Platform::CurrentSettings();
  EXPECT_EQ(s.device.uniqueId, "dev-9");
  EXPECT_EQ(s.device.language, SystemLanguage::English);
  EXPECT_EQ(s.device.memoryMB, 1536);
  EXPECT_FALSE(s.device.mobile);
  EXPECT_EQ(s.device.resolutions, (std::vector<Resolution>{{800, 600}}));
  // A null batteryLevel is a valid value meaning that there is no reading, so it gives no warning
  // and leaves the optional empty.
  EXPECT_FALSE(s.device.batteryLevel.has_value());
  EXPECT_TRUE(s.device.charging);
  EXPECT_EQ(s.device.network, NetworkState::Mobile);
  EXPECT_EQ(s.services.resultCode, 2);
  EXPECT_TRUE(s.gameService.signedIn);
  EXPECT_FALSE(s.gameService.authenticateSucceeds);
  EXPECT_EQ(s.gameService.authenticateError, "no account");
  EXPECT_EQ(s.gameService.playerId, "g42");
  EXPECT_FALSE(s.gameService.reportsSucceed);
  ASSERT_EQ(s.gameService.achievements.size(), 2u);
  // No "completed" is given for either achievement, so it is derived from the percentage: 50
  // leaves it false.
  EXPECT_FALSE(s.gameService.achievements[0].completed);
  EXPECT_TRUE(s.gameService.achievements[1].completed);  // 100 % completes unless told otherwise
  EXPECT_TRUE(s.social.loggedIn);
  EXPECT_EQ(s.social.loginResult, LoginOutcome::Cancelled);
  EXPECT_EQ(s.social.userId, "u7");
  EXPECT_EQ(s.push.token, "tok");
  EXPECT_FALSE(s.store.initSucceeds);
  ASSERT_EQ(s.store.products.size(), 1u);
  EXPECT_EQ(s.store.products[0].price, "1,100");
  EXPECT_EQ(s.store.purchaseResult, PurchaseOutcome::Failed);
  EXPECT_EQ(s.store.purchaseError, "declined");
  ASSERT_EQ(s.store.pending.size(), 1u);
  EXPECT_FLOAT_EQ(s.cutscenes.defaultSeconds, 1.5f);
  EXPECT_FLOAT_EQ(s.cutscenes.seconds.at("CutScene_Start"), 20.0f);
  // The services see them.
  EXPECT_FALSE(Platform::Device().BatteryLevel().has_value());
  // signedIn and authenticateSucceeds are independent: the player counts as signed in although a
  // new attempt is set to fail.
  EXPECT_TRUE(Platform::GameService().IsAuthenticated());
  EXPECT_EQ(Platform::GameService().LocalPlayerId(), "g42");
  // Pending purchases are visible without initialising the store, which this file even sets to
  // fail.
  EXPECT_EQ(Platform::Store().PendingPurchases().size(), 1u);
}

TEST_F(SettingsTest, MalformedFileWarnsOnceAndKeepsAllDefaults) {
  // This text and the cut-off one below both carry a readable memoryMB of 1024. If a part of a
  // rejected file were applied, the last check would see 1024 instead of the default 3072.
  const std::string deep = testsupport::DeepMember(R"("device": {"memoryMB": 1024}, )");
  // Besides broken syntax the list holds valid JSON whose top level is an array or a string, since
  // only an object is accepted. An empty file and text after the closing brace are refused too.
  for (const std::string& text : {std::string("{\"device\": {\"memoryMB\": 1024"), std::string("[1, 2, 3]"),
                                  std::string(), std::string("\"text\""), std::string("{} trailing"), deep}) {
    SCOPED_TRACE(text.substr(0, 40));
    // Without this the warnings of earlier texts would add up and the count of one would fail.
    Log::Clear();
    Write(text);
    Platform::Load(home_.string());
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(Log::Contains("platform.json", LogLevel::Warning));
    EXPECT_EQ(Platform::CurrentSettings().device.memoryMB, 3072);
  }
}

TEST_F(SettingsTest, BuildSettingsNestedPastTheLimitKeepTheBuiltInValues) {
  // Kept as a copy, so that the comparison after Load does not read the very value that Load might
  // have changed.
  const std::string builtIn = BuildSettings::Get().version;
  std::ofstream(home_ / "BuildSettings.json", std::ios::binary)
      << testsupport::DeepMember(R"("version": "9.9.9", )");
  EXPECT_FALSE(BuildSettings::Load(home_.string()));
  EXPECT_EQ(BuildSettings::Get().version, builtIn);
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_TRUE(Log::Contains("nested deeper than", LogLevel::Warning));
  // BuildSettings is shared by the whole process, so it is put back for later tests. The checks
  // above are EXPECTs, which let the test reach this line even when they fail.
  BuildSettings::Reset();
}

// Each bad member gives exactly one warning naming it, keeps its own default, and leaves the valid
// sibling member ("memoryMB": 1024, or "language" in the device case) applied.
TEST_F(SettingsTest, BadMemberWarnsOnceAndKeepsItsDefault) {
  struct Case {
    const char* json;
    const char* named;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*keptDefault)(const Settings&);
  };
  // The rows cover wrong types, values out of range and unknown names. A list is taken whole or
  // not at all: [1280, 720] is valid, but [0, 5] beside it makes the list fall back to its three
  // defaults. A misspelt name such as "achievments" is reported too, and a section of the wrong
  // type keeps all its defaults.
  const Case cases[] = {
      {R"({"device": {"memoryMB": "lots", "language": "English"}})", "device.memoryMB",
       [](const Settings& s) {
         return s.device.memoryMB == 3072 && s.device.language == SystemLanguage::English;
       }},
      {R"({"device": {"memoryMB": 1024, "language": "Klingon"}})", "device.language",
       [](const Settings& s) { return s.device.language == SystemLanguage::Korean; }},
      {R"({"device": {"memoryMB": 1024, "mobile": "yes"}})", "device.mobile",
       [](const Settings& s) { return s.device.mobile; }},
      {R"({"device": {"memoryMB": 1024, "resolutions": [[1280, 720], [0, 5]]}})", "device.resolutions",
       [](const Settings& s) { return s.device.resolutions.size() == 3; }},
      {R"({"device": {"memoryMB": 1024, "resolutions": [[1280, 720, 1]]}})", "device.resolutions",
       [](const Settings& s) { return s.device.resolutions.size() == 3; }},
      {R"({"device": {"memoryMB": 1024, "batteryLevel": 1.5}})", "device.batteryLevel",
       [](const Settings& s) { return s.device.batteryLevel == 0.85f; }},
      {R"({"device": {"memoryMB": 1024, "network": 3}})", "device.network",
       [](const Settings& s) { return s.device.network == NetworkState::Wifi; }},
      {R"({"device": {"memoryMB": 1024, "memoryMB2": 1}})", "device.memoryMB2",
       [](const Settings& s) { return s.device.memoryMB == 1024; }},
      {R"({"device": {"memoryMB": 1024}, "gameService": {"playerId": 123}})", "gameService.playerId",
       [](const Settings& s) { return s.gameService.playerId == "g0123456789"; }},
      {R"({"device": {"memoryMB": 1024}, "gameService": {"achievements": [{"id": "a", "percent": 101}]}})",
       "gameService.achievements", [](const Settings& s) { return s.gameService.achievements.empty(); }},
      {R"({"device": {"memoryMB": 1024}, "gameService": "on"})", "gameService",
       [](const Settings& s) { return s.gameService.available; }},
      {R"({"device": {"memoryMB": 1024}, "social": {"loginResult": "maybe"}})", "social.loginResult",
       [](const Settings& s) { return s.social.loginResult == LoginOutcome::Success; }},
      {R"({"device": {"memoryMB": 1024}, "store": {"products": [{"id": "a", "cost": 1}]}})", "store.products",
       [](const Settings& s) { return s.store.products.empty(); }},
      {R"({"device": {"memoryMB": 1024}, "store": {"purchaseResult": true}})", "store.purchaseResult",
       [](const Settings& s) { return s.store.purchaseResult == PurchaseOutcome::Success; }},
      {R"({"device": {"memoryMB": 1024}, "cutscenes": {"seconds": {"A": -1}}})", "cutscenes.seconds",
       [](const Settings& s) { return s.cutscenes.seconds.empty(); }},
      {R"({"device": {"memoryMB": 1024}, "services": {"resultCode": 1.5}})", "services.resultCode",
       [](const Settings& s) { return s.services.resultCode == 0; }},
      {R"({"device": {"memoryMB": 1024}, "achievments": []})", "achievments",
       [](const Settings& s) { return s.gameService.achievements.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Log::Clear();
    // The text is parsed without a file; the second argument is the file name that goes with it.
    Settings s = Settings::FromJsonText(c.json, "platform.json");
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(Log::Contains(c.named, LogLevel::Warning));
    EXPECT_TRUE(c.keptDefault(s));
    // The first row spoils memoryMB itself, so it has no 1024 to find. Building a std::string
    // makes this compare the characters and not the two pointers.
    if (std::string(c.named) != "device.memoryMB") {
      EXPECT_EQ(s.device.memoryMB, 1024);
    }
  }
}

TEST_F(SettingsTest, ArraysFromTheFileAreBounded) {
  std::string many = "[";
  // Builds 65 valid pairs, with a comma before each but the first, so that the length of the list
  // is the only thing wrong with it.
  for (int i = 0; i < 65; ++i) many += std::string(i ? "," : "") + "[640,480]";
  many += "]";
  Settings s = Settings::FromJsonText(R"({"device": {"resolutions": )" + many + "}}", "platform.json");
  EXPECT_EQ(Warnings(), 1u);
  // A list that is too long is refused as a whole and not cut to the limit, so the three default
  // resolutions remain.
  EXPECT_EQ(s.device.resolutions.size(), 3u);
}

}  // namespace
}  // namespace qv::platform::testing
