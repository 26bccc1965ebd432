#pragma once
// Facts about the phone and the few things the game asks of it directly.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

enum class SystemLanguage { Korean, English, Other };
enum class NetworkState { None, Mobile, Wifi };  // Mobile: the carrier's data network

struct Resolution {
  int width = 0;
  int height = 0;
  bool operator==(const Resolution&) const = default;
};

class IDevice {
 public:
  virtual ~IDevice() = default;

  virtual std::string UniqueId() const = 0;
  virtual SystemLanguage Language() const = 0;
  virtual int MemoryMB() const = 0;
  virtual bool IsMobilePlatform() const = 0;
  virtual std::vector<Resolution> SupportedResolutions() const = 0;
  // 0 to 1; empty when the device reports no battery level.
  virtual std::optional<float> BatteryLevel() const = 0;
  virtual bool IsCharging() const = 0;
  virtual NetworkState Network() const = 0;
  // Folder for files that outlive the run (downloaded bundles). Never empty.
  virtual std::string DataFolder() const = 0;

  // Low-memory notices from the system, delivered on the main thread. Returns an id for removal.
  virtual int AddLowMemoryHandler(std::function<void()> handler) = 0;
  virtual void RemoveLowMemoryHandler(int id) = 0;

  virtual void SetClipboard(std::string_view text) = 0;
  virtual std::string Clipboard() const = 0;
  // Opens a page in the device's browser.
  virtual void OpenUrl(std::string_view url) = 0;

  // Asks for the end of the run. The main loop reads IsQuitRequested() and ends with ExitCode();
  // the first request's code is kept.
  virtual void Quit(int exitCode) = 0;
  virtual bool IsQuitRequested() const = 0;
  virtual int ExitCode() const = 0;
};

const char* ToString(SystemLanguage language);
const char* ToString(NetworkState state);

}  // namespace qv::platform
