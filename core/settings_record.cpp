// The local settings record "TolmexGames_100": Base64 of the UTF-8 compact JSON of 21 keys.
#include <array>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/audio/audio.h"
#include "engine/display.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/text/base64.h"
#include "engine/text/utf.h"

namespace {

using Json = nlohmann::ordered_json;

// The position is the message slot: key i goes with Global::OptionQuickChatMsg[i] in both saving
// and loading. Reordering the array would move players' stored messages to other slots.
constexpr std::array<const char*, 5> kQuickChatKeys{"OptionQuickChatMsg1", "OptionQuickChatMsg2",
                                                    "OptionQuickChatMsg3", "OptionQuickChatMsg4",
                                                    "OptionQuickChatMsg5"};

// Reads the members of one record; remembers the names of those it had to ignore (never their values:
// the record holds the account id).
class RecordReader {
 public:
  // Only a reference is kept, so the record must outlive the reader.
  explicit RecordReader(const Json& record) : record_(record) {}

  // An absent key and an unreadable one both give nullopt, but only the unreadable one is noted. A
  // record without some keys therefore loads without a warning.
  template <class T, class Read>
  std::optional<T> Take(const char* key, Read read) {
    const Json* member = qv::FindMember(record_, key);
    if (!member) return std::nullopt;
    std::optional<T> value = read(*member);
    if (!value) ignored_.push_back(key);
    return value;
  }
  // The field is written only after a successful read, so the value it already holds serves as the
  // default. Number and Flag work the same way.
  void Text(const char* key, std::string& field) {
    if (auto v = Take<std::string>(key, qv::AsString)) field = std::move(*v);
  }
  void Number(const char* key, float& field) {
    if (auto v = Take<float>(key, qv::AsFloat)) field = *v;
  }
  void Flag(const char* key, bool& field) {
    if (auto v = Take<bool>(key, qv::AsBool)) field = *v;
  }
  // The whole part of a number, accepted only within [min, max].
  void Whole(const char* key, int& field, int min = std::numeric_limits<int>::min(),
             int max = std::numeric_limits<int>::max()) {
    // Take has already noted a value of the wrong type, so this path returns without adding the
    // key a second time.
    auto v = Take<int>(key, qv::AsInt);
    if (!v) return;
    // Both bounds are inclusive. With 0..1, a stored 2 reads as a number, fails here, is noted,
    // and leaves the field as it was.
    if (*v < min || *v > max) {
      ignored_.push_back(key);
      return;
    }
    field = *v;
  }

  const std::vector<const char*>& ignored() const { return ignored_; }

 private:
  const Json& record_;
  // Holds the key pointers without copying the text, so keys must be string literals or other
  // storage that outlives the reader.
  std::vector<const char*> ignored_;
};

void ApplyMasterVolume(float volume) {
  qv::AudioListener::SetVolume(volume);
}

// A stored record that cannot be read counts as none; it stays in the store until the next save.
std::nullopt_t Damaged(const char* why) {
  qv::Log::Warning(std::string("settings record: the stored ") + std::string(PlayerInfo::kSettingsKey) +
                   " is " + why + "; starting as on a first launch");
  // The result converts to an empty optional, so a failing check can log and leave
  // FetchSettingsRecord in one return statement.
  return std::nullopt;
}

}  // namespace

Json PlayerInfo::PlayerInfoSave() {
  // ordered_json writes members in the order they are inserted, so the order of the assignments
  // below is the order in the stored text.
  Json record = Json::object();
  record["UserID"] = UserID;
  record["LoginMethod"] = static_cast<int>(LoginBy);
  record["LastCharIndex"] = LastCharIndex;
  // The key and the field have different names: MapID is stored as "LastMapID", and PlayerInfoLoad
  // reads it back into MapID.
  record["LastMapID"] = MapID;
  record["OptionMasterVolume"] = Global::OptionMasterVolume;
  record["OptionBGMVolume"] = Global::OptionBGMVolume;
  record["OptionEffectVolume"] = Global::OptionEffectVolume;
  record["OptionVoiceVolume"] = Global::OptionVoiceVolume;
  record["OptionVibrate"] = Global::OptionVibrate;
  record["OptionAutoOffPrevent"] = Global::OptionAutoOffPrevent;
  record["OptionGraphicQuality"] = Global::OptionGraphicQuality;
  record["OptionAutoPotionOn"] = Global::OptionAutoPotionOn;
  record["OptionAutoPotionRate"] = Global::OptionAutoPotionRate;
  record["CameraRotateReverse"] = Global::CameraRotateReverse;
  record["LanguageNo"] = Global::LanguageNo;
  for (std::size_t i = 0; i < kQuickChatKeys.size(); ++i)
    record[kQuickChatKeys[i]] = Global::OptionQuickChatMsg[i];
  // This key carries Global::OptionAdShow. The same pairing stands in PlayerInfoLoad, so a new key
  // name must be set in both places or the stored choice is no longer found.
  record["OptionAdFreeGem"] = Global::OptionAdShow;
  return record;
}

void PlayerInfo::PlayerInfoLoad(const Json& playerObj) {
  // This return also skips the graphics and volume calls at the end, so the current state stays
  // entirely as it is.
  if (!playerObj.is_object()) {
    qv::Log::Warning("settings record: not a JSON object; nothing applied");
    return;
  }
  RecordReader r(playerObj);
  r.Text("UserID", UserID);
  // Whole writes to an int, so the enum goes through a local that starts at the current method. If
  // the key is absent or holds, say, 7, the local is unchanged and the cast gives back the same
  // method.
  int login = static_cast<int>(LoginBy);
  r.Whole("LoginMethod", login, 0, 3);
  LoginBy = static_cast<LoginMethod>(login);
  r.Whole("LastCharIndex", LastCharIndex);
  r.Whole("LastMapID", MapID);
  r.Number("OptionMasterVolume", Global::OptionMasterVolume);
  r.Number("OptionBGMVolume", Global::OptionBGMVolume);
  r.Number("OptionEffectVolume", Global::OptionEffectVolume);
  r.Number("OptionVoiceVolume", Global::OptionVoiceVolume);
  r.Flag("OptionVibrate", Global::OptionVibrate);
  r.Flag("OptionAutoOffPrevent", Global::OptionAutoOffPrevent);
  // No range is given here, so any whole number is kept; ApplyGraphics picks a resolution for
  // unknown levels as well.
  r.Whole("OptionGraphicQuality", Global::OptionGraphicQuality);
  r.Flag("OptionAutoPotionOn", Global::OptionAutoPotionOn);
  r.Number("OptionAutoPotionRate", Global::OptionAutoPotionRate);
  r.Number("CameraRotateReverse", Global::CameraRotateReverse);
  // Every text pair is indexed by it, so only the two languages are taken.
  r.Whole("LanguageNo", Global::LanguageNo, 0, 1);
  for (std::size_t i = 0; i < kQuickChatKeys.size(); ++i)
    r.Text(kQuickChatKeys[i], Global::OptionQuickChatMsg[i]);
  r.Flag("OptionAdFreeGem", Global::OptionAdShow);

  if (!r.ignored().empty()) {
    std::string names;
    for (const char* key : r.ignored()) {
      if (!names.empty()) names += ", ";
      names += key;
    }
    qv::Log::Warning("settings record: ignored members of the wrong type or out of range: " + names);
  }

  // Both calls come after all members are read and run even when their keys were absent or
  // ignored, in which case the values already in Global are applied.
  ApplyGraphics(Global::OptionGraphicQuality);
  ApplyMasterVolume(Global::OptionMasterVolume);
}

void PlayerInfo::ApplyGraphics(int quality) {
  // The engine keeps its level within its presets; the setting itself stays as stored.
  qv::Display::SetQualityLevel(quality, true);
  // The starting size serves levels 1 and 2 and also any level outside 0..3: a stored 7 matches
  // neither branch below and gets 1280x720.
  int width = 1280;
  int height = 720;
  if (quality == 3) {
    width = 1920;
    height = 1080;
  } else if (quality == 0) {
    width = 960;
    height = 540;
  }
  qv::Display::SetResolution(width, height, true);
}

std::string PlayerInfo::EncodeSettingsRecord() {
  // FetchSettingsRecord undoes these steps in reverse order, so a change to the encoding here
  // needs its counterpart there.
  return qv::Base64Encode(qv::WireWrite(PlayerInfoSave()));
}

void PlayerInfo::StoreSettingsRecord() {
  const std::string key(kSettingsKey);
  qv::Preferences::SetString(key, EncodeSettingsRecord());
  // SetString only hands over the value; Save is the step that writes the store. A failed save is
  // reported only while the store is open, so running without an open store does not log a warning
  // at each call.
  if (!qv::Preferences::Save() && qv::Preferences::IsOpen()) {
    qv::Log::Warning(
        "settings record: the preference store could not be written; it retries at the next save");
  }
}

std::optional<Json> PlayerInfo::FetchSettingsRecord() {
  const std::string stored = qv::Preferences::GetString(std::string(kSettingsKey), "");
  // Empty text means there is nothing to read, not damage, so it returns without the warning. The
  // same holds for text that is empty after decoding.
  if (stored.empty()) return std::nullopt;
  const std::optional<std::string> text = qv::Base64Decode(stored);
  if (!text) return Damaged("not Base64");
  if (text->empty()) return std::nullopt;
  // Decoded Base64 can be any bytes, so the encoding is checked before the text reaches the
  // parser, and the warning can name the stage that failed.
  if (!qv::IsValidUtf8(*text)) return Damaged("not UTF-8 text");
  std::optional<Json> record = qv::ParseJson(*text, qv::kMaxContentDepth);
  if (!record) return Damaged("not JSON");
  // Text such as 5 or [] is valid JSON yet has no members to look up, so it is turned away here,
  // before PlayerInfoLoad would see it.
  if (!record->is_object()) return Damaged("not a JSON object");
  return record;
}

bool PlayerInfo::LoadSettingsRecord() {
  std::optional<Json> record = FetchSettingsRecord();
  // On false no field has changed, and neither the graphics nor the master volume has been
  // applied.
  if (!record) return false;
  PlayerInfoLoad(*record);
  return true;
}
