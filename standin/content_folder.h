#pragma once
// The stand-in content folder: a read-only web folder on loopback that serves this build's packed
// bundles under the application's version folder, the maintenance picture when told to announce
// maintenance, any file a test puts there, and every file below its file folders at its path there
// (a file "Notice/OnCheck.jpg" in one announces maintenance).
#include <memory>
#include <string>
#include <vector>

namespace standin {

class ContentFolder {
 public:
  struct Options {
    std::string bundlesDir;  // packed bundles, one file per bundle name
    std::string version;     // the application version: bundles live under "<version>/"
    bool announceMaintenance = false;
    // Folders whose files are served at their paths below the folder; the first that holds a path
    // wins. Paths that would leave a folder are refused.
    std::vector<std::string> fileFolders = {};
  };

  ContentFolder();
  ~ContentFolder();
  ContentFolder(const ContentFolder&) = delete;
  ContentFolder& operator=(const ContentFolder&) = delete;

  // Listens on 127.0.0.1 (port 0: any free port). False with a warning when it cannot.
  bool Start(const Options& options, int port = 0);
  void Stop();
  int port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:PORT/"

  // "Notice/OnCheck.jpg" exists only while maintenance is announced.
  void SetMaintenance(bool on);
  // Serves bytes at a path below the folder ("Notice/OnCreate_1.jpg").
  void PutFile(const std::string& path, std::string bytes);
  void RemoveFile(const std::string& path);
  // "GET /1.0.0/ui", "HEAD /Notice/OnCheck.jpg", in arrival order.
  std::vector<std::string> Requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
