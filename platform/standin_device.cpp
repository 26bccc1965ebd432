#include <utility>

#include "engine/main_thread.h"
#include "platform/standins.h"

namespace qv::platform {

// The words match those of platform.json. Other leaves the switch by break, so a value that fits
// no case also reads as "Other"; without a default label, compilers can warn about an enumerator
// that has no case.
const char* ToString(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Korean:
      return "Korean";
    case SystemLanguage::English:
      return "English";
    case SystemLanguage::Other:
      break;
  }
  return "Other";
}

const char* ToString(NetworkState state) {
  switch (state) {
    case NetworkState::None:
      return "none";
    case NetworkState::Mobile:
      return "mobile";
    case NetworkState::Wifi:
      break;
  }
  return "wifi";
}

// The queue holds a weak pointer, so work is skipped once the object is gone, and the lock keeps
// the object alive while fn runs. That is why callers may capture a bare this. The object must be
// owned by a shared_ptr: otherwise, or during construction, the weak pointer is empty and fn never
// runs.
void StandInBase::Later(std::function<void()> fn) {
  std::weak_ptr<StandInBase> weak = weak_from_this();
  MainThread::Post([weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn();
  });
}

void StandInBase::Record(std::string service, std::string call, std::string args, CallKind kind,
                         std::string result) {
  // The record takes the result before the kind, the reverse of the parameter order here.
  CallRecord::Add({std::move(service), std::move(call), std::move(args), std::move(result), kind});
}

namespace {
constexpr const char* kDevice = "device";
void Query(const char* call, std::string result) {
  CallRecord::Add({kDevice, call, "", std::move(result), CallKind::Query});
}
const char* YesNo(bool b) {
  return b ? "true" : "false";
}
}  // namespace

StandInDevice::StandInDevice(const Settings::Device& settings, std::string dataFolder)
    : settings_(settings), dataFolder_(dataFolder.empty() ? std::string(".") : std::move(dataFolder)) {}

// The record gets the masked form, the caller the whole identifier.
std::string StandInDevice::UniqueId() const {
  Query("UniqueId", Masked(settings_.uniqueId));
  return settings_.uniqueId;
}

SystemLanguage StandInDevice::Language() const {
  Query("Language", ToString(settings_.language));
  return settings_.language;
}

int StandInDevice::MemoryMB() const {
  Query("MemoryMB", std::to_string(settings_.memoryMB));
  return settings_.memoryMB;
}

bool StandInDevice::IsMobilePlatform() const {
  Query("IsMobilePlatform", YesNo(settings_.mobile));
  return settings_.mobile;
}

std::vector<Resolution> StandInDevice::SupportedResolutions() const {
  std::string text;
  for (const auto& r : settings_.resolutions) {
    // The default settings give "1920x1080 1280x720 960x540".
    text += (text.empty() ? "" : " ") + std::to_string(r.width) + "x" + std::to_string(r.height);
  }
  Query("SupportedResolutions", text.empty() ? "none" : text);
  return settings_.resolutions;
}

std::optional<float> StandInDevice::BatteryLevel() const {
  // The test is for presence, not value: a level of 0 is recorded as a number, and only a missing
  // level as "none".
  Query("BatteryLevel", settings_.batteryLevel ? NumberText(*settings_.batteryLevel) : "none");
  return settings_.batteryLevel;
}

bool StandInDevice::IsCharging() const {
  Query("IsCharging", YesNo(settings_.charging));
  return settings_.charging;
}

NetworkState StandInDevice::Network() const {
  Query("Network", ToString(settings_.network));
  return settings_.network;
}

std::string StandInDevice::DataFolder() const {
  Query("DataFolder", dataFolder_);
  return dataFolder_;
}

int StandInDevice::AddLowMemoryHandler(std::function<void()> handler) {
  int id = lowMemory_.Add(std::move(handler));
  Record(kDevice, "AddLowMemoryHandler", "", CallKind::Call, std::to_string(id));
  return id;
}

void StandInDevice::RemoveLowMemoryHandler(int id) {
  Record(kDevice, "RemoveLowMemoryHandler", std::to_string(id));
  lowMemory_.Remove(id);
}

void StandInDevice::RaiseLowMemory() {
  // Recorded before the calls, so entries made by the handlers follow this one.
  Record(kDevice, "LowMemory", "", CallKind::Event, std::to_string(lowMemory_.Size()) + " handlers");
  lowMemory_.CallAll();
}

// The clipboard carries the account code when the player copies it, so its text stays out of the record.
void StandInDevice::SetClipboard(std::string_view text) {
  Record(kDevice, "SetClipboard", Masked(text));
  clipboard_ = std::string(text);
}

std::string StandInDevice::Clipboard() const {
  Query("Clipboard", Masked(clipboard_));
  return clipboard_;
}

void StandInDevice::OpenUrl(std::string_view url) {
  Record(kDevice, "OpenUrl", Quoted(url));
  openedUrls_.emplace_back(url);
}

// Sets a flag for the main loop to poll and does not end the process. Each call is recorded but
// the first code stays: Quit(1) followed by Quit(0) leaves 1.
void StandInDevice::Quit(int exitCode) {
  Record(kDevice, "Quit", std::to_string(exitCode));
  if (quitRequested_) return;
  quitRequested_ = true;
  exitCode_ = exitCode;
}

// Read every frame by the main loop; a query entry per frame would bury everything else.
bool StandInDevice::IsQuitRequested() const {
  return quitRequested_;
}
int StandInDevice::ExitCode() const {
  return exitCode_;
}

int StandInServices::CheckAvailability() const {
  CallRecord::Add(
      {"services", "CheckAvailability", "", std::to_string(settings_.resultCode), CallKind::Query});
  return settings_.resultCode;
}

void StandInServices::OpenStorePage(std::string_view url) {
  Record("services", "OpenStorePage", Quoted(url));
  openedPages_.emplace_back(url);
}

}  // namespace qv::platform
