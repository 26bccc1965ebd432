// The local settings record "TolmexGames_100": exact stored text, round trip, partial and damaged
// records, and what loading applies to the display and the audio output.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/audio/audio.h"
#include "engine/display.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/base64.h"
#include "platform/platform.h"
#include "support/deep_json.h"

namespace {

using Json = nlohmann::ordered_json;
// The preference key under which the record is kept; tests that store or read the raw text must
// use the same one.
const std::string kKey = "TolmexGames_100";

// The record of a fresh install, key by key in the stored order.
const char* kDefaultText =
    R"({"UserID":"","LoginMethod":0,"LastCharIndex":0,"LastMapID":-1,"OptionMasterVolume":0.5,)"
    R"("OptionBGMVolume":0.5,"OptionEffectVolume":0.75,"OptionVoiceVolume":0.75,"OptionVibrate":true,)"
    R"("OptionAutoOffPrevent":true,"OptionGraphicQuality":1,"OptionAutoPotionOn":true,)"
    R"("OptionAutoPotionRate":0.5,"CameraRotateReverse":1,"LanguageNo":0,"OptionQuickChatMsg1":"",)"
    R"("OptionQuickChatMsg2":"","OptionQuickChatMsg3":"","OptionQuickChatMsg4":"","OptionQuickChatMsg5":"",)"
    R"("OptionAdFreeGem":true})";
// The default text above, encoded in Base64. A change to a key, to the order of keys or to a
// default value has to be made in both constants.
const char* kDefaultBase64 =
    "eyJVc2VySUQiOiIiLCJMb2dpbk1ldGhvZCI6MCwiTGFzdENoYXJJbmRleCI6MCwiTGFzdE1hcElEIjotMSwiT3B0aW9uTWFzdGVy"
    "Vm9sdW1lIjowLjUsIk9wdGlvbkJHTVZvbHVtZSI6MC41LCJPcHRpb25FZmZlY3RWb2x1bWUiOjAuNzUsIk9wdGlvblZvaWNlVm9s"
    "dW1lIjowLjc1LCJPcHRpb25WaWJyYXRlIjp0cnVlLCJPcHRpb25BdXRvT2ZmUHJldmVudCI6dHJ1ZSwiT3B0aW9uR3JhcGhpY1F1"
    "YWxpdHkiOjEsIk9wdGlvbkF1dG9Qb3Rpb25PbiI6dHJ1ZSwiT3B0aW9uQXV0b1BvdGlvblJhdGUiOjAuNSwiQ2FtZXJhUm90YXRl"
    "UmV2ZXJzZSI6MSwiTGFuZ3VhZ2VObyI6MCwiT3B0aW9uUXVpY2tDaGF0TXNnMSI6IiIsIk9wdGlvblF1aWNrQ2hhdE1zZzIiOiIi"
    "LCJPcHRpb25RdWlja0NoYXRNc2czIjoiIiwiT3B0aW9uUXVpY2tDaGF0TXNnNCI6IiIsIk9wdGlvblF1aWNrQ2hhdE1zZzUiOiIi"
    "LCJPcHRpb25BZEZyZWVHZW0iOnRydWV9";

// Every field changed; floats in the wire's 15-digit form; the quick-chat texts carry quotation
// marks, reverse solidi, Korean letters and a tab.
const char* kChangedText =
    R"({"UserID":"guest-0001","LoginMethod":2,"LastCharIndex":2,"LastMapID":101000,)"
    R"("OptionMasterVolume":0.25,"OptionBGMVolume":1,"OptionEffectVolume":0.300000011920929,)"
    R"("OptionVoiceVolume":0,"OptionVibrate":false,"OptionAutoOffPrevent":true,"OptionGraphicQuality":3,)"
    R"("OptionAutoPotionOn":false,"OptionAutoPotionRate":0.349999994039536,"CameraRotateReverse":-1,)"
    R"("LanguageNo":1,"OptionQuickChatMsg1":"Say \"hi\"","OptionQuickChatMsg2":"C:\\path\\",)"
    R"("OptionQuickChatMsg3":"안녕하세요","OptionQuickChatMsg4":"a\tb","OptionQuickChatMsg5":"",)"
    R"("OptionAdFreeGem":false})";
// Encodes the UTF-8 bytes of the changed text, Korean letters included, and has to be regenerated
// whenever that text changes.
const char* kChangedBase64 =
    "eyJVc2VySUQiOiJndWVzdC0wMDAxIiwiTG9naW5NZXRob2QiOjIsIkxhc3RDaGFySW5kZXgiOjIsIkxhc3RNYXBJRCI6MTAxMDAw"
    "LCJPcHRpb25NYXN0ZXJWb2x1bWUiOjAuMjUsIk9wdGlvbkJHTVZvbHVtZSI6MSwiT3B0aW9uRWZmZWN0Vm9sdW1lIjowLjMwMDAw"
    "MDAxMTkyMDkyOSwiT3B0aW9uVm9pY2VWb2x1bWUiOjAsIk9wdGlvblZpYnJhdGUiOmZhbHNlLCJPcHRpb25BdXRvT2ZmUHJldmVu"
    "dCI6dHJ1ZSwiT3B0aW9uR3JhcGhpY1F1YWxpdHkiOjMsIk9wdGlvbkF1dG9Qb3Rpb25PbiI6ZmFsc2UsIk9wdGlvbkF1dG9Qb3Rp"
    "b25SYXRlIjowLjM0OTk5OTk5NDAzOTUzNiwiQ2FtZXJhUm90YXRlUmV2ZXJzZSI6LTEsIkxhbmd1YWdlTm8iOjEsIk9wdGlvblF1"
    "aWNrQ2hhdE1zZzEiOiJTYXkgXCJoaVwiIiwiT3B0aW9uUXVpY2tDaGF0TXNnMiI6IkM6XFxwYXRoXFwiLCJPcHRpb25RdWlja0No"
    "YXRNc2czIjoi7JWI64WV7ZWY7IS47JqUIiwiT3B0aW9uUXVpY2tDaGF0TXNnNCI6ImFcdGIiLCJPcHRpb25RdWlja0NoYXRNc2c1"
    "IjoiIiwiT3B0aW9uQWRGcmVlR2VtIjpmYWxzZX0=";

// Sets the fields to the values in kChangedText. This function, that text and
// ExpectEveryFieldChanged describe the same record and must be edited together.
void ChangeEveryField() {
  PlayerInfo::UserID = "guest-0001";
  PlayerInfo::LoginBy = PlayerInfo::LoginMethod::GooglePlay;
  PlayerInfo::LastCharIndex = 2;
  // Some stored keys do not carry the field's name: MapID is saved as LastMapID, and OptionAdShow
  // as OptionAdFreeGem.
  PlayerInfo::MapID = 101000;
  Global::OptionMasterVolume = 0.25f;
  Global::OptionBGMVolume = 1;
  // 0.3 has no exact binary form, so the float is written as 0.300000011920929. Reading those 15
  // digits back gives the same float again, which is what the exact comparison in
  // ExpectEveryFieldChanged relies on.
  Global::OptionEffectVolume = 0.3f;
  Global::OptionVoiceVolume = 0;
  Global::OptionVibrate = false;
  Global::OptionAutoOffPrevent = true;
  Global::OptionGraphicQuality = 3;
  Global::OptionAutoPotionOn = false;
  Global::OptionAutoPotionRate = 0.35f;
  Global::CameraRotateReverse = -1;
  Global::LanguageNo = 1;
  Global::OptionQuickChatMsg = {"Say \"hi\"", "C:\\path\\", "안녕하세요", "a\tb", ""};
  Global::OptionAdShow = false;
}

void ExpectEveryFieldChanged() {
  EXPECT_EQ(PlayerInfo::UserID, "guest-0001");
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::GooglePlay);
  EXPECT_EQ(PlayerInfo::LastCharIndex, 2);
  EXPECT_EQ(PlayerInfo::MapID, 101000);
  EXPECT_EQ(Global::OptionMasterVolume, 0.25f);
  EXPECT_EQ(Global::OptionBGMVolume, 1.0f);
  EXPECT_EQ(Global::OptionEffectVolume, 0.3f);  // bit for bit
  EXPECT_EQ(Global::OptionVoiceVolume, 0.0f);
  EXPECT_FALSE(Global::OptionVibrate);
  EXPECT_TRUE(Global::OptionAutoOffPrevent);
  EXPECT_EQ(Global::OptionGraphicQuality, 3);
  EXPECT_FALSE(Global::OptionAutoPotionOn);
  EXPECT_EQ(Global::OptionAutoPotionRate, 0.35f);
  EXPECT_EQ(Global::CameraRotateReverse, -1.0f);
  EXPECT_EQ(Global::LanguageNo, 1);
  EXPECT_EQ(Global::OptionQuickChatMsg[0], "Say \"hi\"");
  EXPECT_EQ(Global::OptionQuickChatMsg[1], "C:\\path\\");
  EXPECT_EQ(Global::OptionQuickChatMsg[2], "안녕하세요");
  EXPECT_EQ(Global::OptionQuickChatMsg[3], "a\tb");
  EXPECT_EQ(Global::OptionQuickChatMsg[4], "");
  EXPECT_FALSE(Global::OptionAdShow);
}

class SettingsRecordTest : public ::testing::Test {
 protected:
  static void Store(const std::string& bytes) { qv::Preferences::SetString(kKey, qv::Base64Encode(bytes)); }
};

TEST_F(SettingsRecordTest, DefaultRecordIsTheExactTextInKeyOrder) {
  // The JSON text and its encoded form are checked apart, so a failure tells whether the content
  // or the encoding changed. The exact match is possible because ordered_json keeps keys in the
  // order of insertion, where the plain json type sorts them.
  EXPECT_EQ(qv::WireWrite(PlayerInfo::PlayerInfoSave()), kDefaultText);
  EXPECT_EQ(PlayerInfo::EncodeSettingsRecord(), kDefaultBase64);
}

TEST_F(SettingsRecordTest, ChangedRecordIsTheExactTextAndRoundTrips) {
  ChangeEveryField();
  EXPECT_EQ(qv::WireWrite(PlayerInfo::PlayerInfoSave()), kChangedText);
  EXPECT_EQ(PlayerInfo::EncodeSettingsRecord(), kChangedBase64);

  PlayerInfo::StoreSettingsRecord();
  EXPECT_EQ(qv::Preferences::GetString(kKey), kChangedBase64);

  // The record draws on both classes, so both are reset. Otherwise the old values would still be
  // in place and a load that did nothing would pass.
  Global::Reset();
  PlayerInfo::Reset();
  ASSERT_TRUE(PlayerInfo::LoadSettingsRecord());
  ExpectEveryFieldChanged();
  EXPECT_EQ(PlayerInfo::EncodeSettingsRecord(), kChangedBase64);  // stable across a round trip
}

TEST_F(SettingsRecordTest, StoreWritesThePreferenceFileAtOnce) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that happen at the same time out of each other's folder; the
  // removal below clears what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("qv_settings_record_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path live = dir / "prefs.db";
  const fs::path snapshot = dir / "snapshot.db";
  ASSERT_TRUE(qv::Preferences::Open(live.string()));
  ChangeEveryField();
  PlayerInfo::StoreSettingsRecord();

  // What is on disk right after the store, as a crash would leave it.
  for (const char* suffix : {"", "-wal"}) {
    // The copy is made while the store is still open, because closing it could write out data that
    // a crash would lose. The "-wal" companion is copied too, as in SQLite's write-ahead logging
    // recent writes may exist there and not yet in the main file.
    const fs::path from = live.string() + suffix;
    if (fs::exists(from)) fs::copy_file(from, snapshot.string() + suffix);
  }
  // Opening the copy in place of the live file makes sure that the value below comes from disk and
  // not from memory.
  ASSERT_TRUE(qv::Preferences::Open(snapshot.string()));
  EXPECT_EQ(qv::Preferences::GetString(kKey), kChangedBase64);
  qv::Preferences::Close();
  fs::remove_all(dir);
}

TEST_F(SettingsRecordTest, LoadingAStoredRecordWritesNothingToTheLog) {
  ChangeEveryField();
  PlayerInfo::StoreSettingsRecord();
  // Clearing after the store limits the checks to what the load itself logs: neither the user id
  // nor the encoded record may appear there.
  qv::Log::Clear();
  ASSERT_TRUE(PlayerInfo::LoadSettingsRecord());
  EXPECT_FALSE(qv::Log::Contains("guest-0001"));
  EXPECT_FALSE(qv::Log::Contains(kChangedBase64));
}

TEST_F(SettingsRecordTest, MissingKeysKeepTheirFields) {
  ChangeEveryField();
  Json record = PlayerInfo::PlayerInfoSave();
  record.erase("OptionAdFreeGem");
  record.erase("LoginMethod");
  // These three fields now hold something other than what the record was made from. The two whose
  // keys were erased must keep the new values, while OptionVibrate, still in the record as false,
  // must be overwritten.
  Global::OptionAdShow = true;
  PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Facebook;
  Global::OptionVibrate = true;

  PlayerInfo::PlayerInfoLoad(record);
  EXPECT_TRUE(Global::OptionAdShow);
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::Facebook);
  EXPECT_FALSE(Global::OptionVibrate);  // present keys still apply

  // An empty object changes no field.
  Global::Reset();
  PlayerInfo::Reset();
  ChangeEveryField();
  PlayerInfo::PlayerInfoLoad(Json::object());
  ExpectEveryFieldChanged();
  // A missing key is normal and raises no warning, unlike a key with an unusable value.
  EXPECT_FALSE(qv::Log::Contains("settings record", qv::LogLevel::Warning));
}

TEST_F(SettingsRecordTest, GraphicsAndVolumeAreApplied) {
  struct Case {
    int quality;
    int width;
    int height;
    int engineLevel;
  };
  // Screen size and engine level are chosen separately. Quality 0 and 3 have sizes of their own
  // and other values get 1280 x 720, whereas the engine level is clamped to 0 to 3. Quality 7
  // therefore pairs the highest level, 3, with the middle size.
  const Case cases[] = {
      {0, 960, 540, 0},   {1, 1280, 720, 1}, {2, 1280, 720, 2},
      {3, 1920, 1080, 3}, {7, 1280, 720, 3}, {-2, 1280, 720, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("quality " + std::to_string(c.quality));
    // Without this reset, a size left by the previous case could satisfy the next one, as several
    // cases share 1280 x 720.
    qv::Display::Reset();
    PlayerInfo::PlayerInfoLoad(Json{{"OptionGraphicQuality", c.quality}, {"OptionMasterVolume", 0.2}});
    EXPECT_EQ(Global::OptionGraphicQuality, c.quality);  // kept as stored
    EXPECT_EQ(qv::Display::qualityLevel(), c.engineLevel);
    EXPECT_EQ(qv::Display::width(), c.width);
    EXPECT_EQ(qv::Display::height(), c.height);
    EXPECT_TRUE(qv::Display::fullScreen());
    EXPECT_FLOAT_EQ(qv::AudioListener::volume(), 0.2f);
  }
}

TEST_F(SettingsRecordTest, WholeNumbersTakeTheWholePart) {
  // Fractions are cut towards zero: -3.5 becomes -3, where rounding down would give -4.
  PlayerInfo::PlayerInfoLoad(Json{{"OptionGraphicQuality", 2.7}, {"LanguageNo", 1.9}, {"LastMapID", -3.5}});
  EXPECT_EQ(Global::OptionGraphicQuality, 2);
  EXPECT_EQ(Global::LanguageNo, 1);
  EXPECT_EQ(PlayerInfo::MapID, -3);
}

TEST_F(SettingsRecordTest, MembersOfTheWrongTypeOrRangeAreIgnored) {
  ChangeEveryField();
  Json record = PlayerInfo::PlayerInfoSave();
  record["UserID"] = 5;
  // A number, but not one that names a login method, so it is dropped like a value of the wrong
  // type.
  record["LoginMethod"] = 9;
  // Text that looks like a number is not converted.
  record["OptionMasterVolume"] = "0.9";
  record["OptionVibrate"] = "yes";
  // A null counts as a wrong type and is reported, which sets it apart from a key that is absent.
  record["OptionGraphicQuality"] = nullptr;
  // LanguageNo takes 0 or 1, so 2 is out of range even though it is a whole number.
  record["LanguageNo"] = 2;
  record["OptionQuickChatMsg3"] = Json::array({"x"});
  record["LastCharIndex"] = 1e12;  // no 32-bit value
  // With the fields back at their defaults, an ignored member shows as the default and an applied
  // one as its changed value.
  Global::Reset();
  PlayerInfo::Reset();
  // Reset takes the language from the device, so it is set by hand here to make the expected 0
  // independent of that.
  Global::LanguageNo = 0;

  PlayerInfo::PlayerInfoLoad(record);
  EXPECT_EQ(PlayerInfo::UserID, "");
  EXPECT_EQ(PlayerInfo::LoginBy, PlayerInfo::LoginMethod::Guest);
  EXPECT_EQ(Global::OptionMasterVolume, 0.5f);
  EXPECT_TRUE(Global::OptionVibrate);
  EXPECT_EQ(Global::OptionGraphicQuality, 1);
  EXPECT_EQ(Global::LanguageNo, 0);
  EXPECT_EQ(Global::OptionQuickChatMsg[2], "");
  EXPECT_EQ(PlayerInfo::LastCharIndex, 0);
  // The rest still applies.
  EXPECT_EQ(PlayerInfo::MapID, 101000);
  EXPECT_EQ(Global::OptionQuickChatMsg[0], "Say \"hi\"");
  EXPECT_FALSE(Global::OptionAdShow);

  // The whole load gives one warning that lists the ignored keys. They appear in the record's
  // order, so LastCharIndex comes third although it was altered last above.
  EXPECT_EQ(qv::Log::Count("settings record", qv::LogLevel::Warning), 1u);
  EXPECT_TRUE(
      qv::Log::Contains("UserID, LoginMethod, LastCharIndex, OptionMasterVolume, OptionVibrate, "
                        "OptionGraphicQuality, LanguageNo, OptionQuickChatMsg3"));
  EXPECT_FALSE(qv::Log::Contains("guest-0001"));
}

TEST_F(SettingsRecordTest, NoRecordIsTheFirstLaunch) {
  // No entry, an empty text and a number under the key are all treated as having no record. None
  // of them is damage, so no warning is logged.
  EXPECT_FALSE(PlayerInfo::FetchSettingsRecord().has_value());
  EXPECT_FALSE(PlayerInfo::LoadSettingsRecord());
  qv::Preferences::SetString(kKey, "");
  EXPECT_FALSE(PlayerInfo::LoadSettingsRecord());
  qv::Preferences::SetInt(kKey, 5);  // a number under the key is no text record either
  EXPECT_FALSE(PlayerInfo::LoadSettingsRecord());
  EXPECT_FALSE(qv::Log::Contains("settings record", qv::LogLevel::Warning));
  EXPECT_TRUE(qv::Display::changes().empty());  // nothing applied
}

TEST_F(SettingsRecordTest, DamagedRecordsCountAsNoneAndStayStored) {
  // The reason in why must appear in the warning, so it has to follow the wording that the loader
  // uses.
  struct Case {
    const char* name;
    std::string stored;  // the preference text as found
    const char* why;
  };
  // The cases follow the steps of decoding: Base64, then UTF-8, then JSON, then the check for an
  // object. The first text has 19 characters and lacks its final "=", which is enough to refuse
  // it. The last three are valid JSON and fail just because they are not objects.
  const Case cases[] = {
      {"not Base64", "eyJVc2VySUQiOiJ4In0", "not Base64"},  // padding missing
      {"not Base64 at all", "%%%%", "not Base64"},
      {"not UTF-8", qv::Base64Encode("{\"UserID\":\"\xff\xfe\"}"), "not UTF-8"},
      {"not JSON", qv::Base64Encode("{\"UserID\":"), "not JSON"},
      {"nested past the limit", qv::Base64Encode(testsupport::DeepMember(R"("UserID": "x", )")), "not JSON"},
      {"an array", qv::Base64Encode("[1,2]"), "not a JSON object"},
      {"a number", qv::Base64Encode("42"), "not a JSON object"},
      {"a text", qv::Base64Encode("\"text\""), "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log and the display are cleared for each case, since the checks below count exactly one
    // warning and expect no display change.
    qv::Log::Clear();
    qv::Display::Reset();
    Global::Reset();
    PlayerInfo::Reset();
    // 2 is not the default of 1, so a failed load that put defaults in place would be noticed.
    Global::OptionGraphicQuality = 2;
    qv::Preferences::SetString(kKey, c.stored);

    EXPECT_FALSE(PlayerInfo::LoadSettingsRecord());
    EXPECT_EQ(Global::OptionGraphicQuality, 2);
    EXPECT_EQ(PlayerInfo::UserID, "");
    EXPECT_TRUE(qv::Display::changes().empty());
    EXPECT_EQ(qv::Log::Count("settings record", qv::LogLevel::Warning), 1u);
    EXPECT_TRUE(qv::Log::Contains(c.why, qv::LogLevel::Warning));
    EXPECT_EQ(qv::Preferences::GetString(kKey), c.stored);  // left for the next normal save

    // A damaged record does not block later saves: the next store replaces it and loading works
    // again.
    PlayerInfo::StoreSettingsRecord();
    EXPECT_TRUE(PlayerInfo::LoadSettingsRecord());
  }
}

TEST_F(SettingsRecordTest, LoadOfANonObjectChangesNothing) {
  ChangeEveryField();
  // PlayerInfoLoad is called directly here, without the Base64 and text steps, so it has to check
  // for an object by itself.
  PlayerInfo::PlayerInfoLoad(Json::array({1, 2}));
  ExpectEveryFieldChanged();
  EXPECT_TRUE(qv::Display::changes().empty());
  EXPECT_TRUE(qv::Log::Contains("not a JSON object", qv::LogLevel::Warning));
}

}  // namespace
