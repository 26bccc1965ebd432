/*
 * Answers HTTP GET requests on loopback, looking first among files held in memory, then in the
 * file folders, then among the bundles under the version prefix. Start binds the port and runs the
 * server on its own thread; the handler logs each request and passes its path to Impl::Lookup,
 * where nullopt becomes a 404. One mutex guards the in-memory files, the maintenance flag and the
 * request log, which the handler shares with the public methods. The options are read without it,
 * so they must not change while the server runs.
 */
#include "standin/content_folder.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/log.h"

#if defined(__SANITIZE_THREAD__)
// The system's httplib is built without ThreadSanitizer: its inlined one-time initialisations look
// like races from outside. Accesses made from inside it are not ours.
extern "C" const char* __tsan_default_suppressions() {
  // ThreadSanitizer's runtime finds this function by its exact C name.
  return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace standin {
namespace {

constexpr const char* kMaintenancePicture = "Notice/OnCheck.jpg";

// A bundle name is one plain file name: nothing that could leave the bundles folder.
bool IsPlainName(const std::string& name) {
  // Dots pass the character test below, so the two special directory names are ruled out here.
  if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB.
constexpr std::uintmax_t kMaxServedFileBytes = 64ull << 20;

// A request path that stays below any folder it is joined to: plain segments only.
bool IsRelativePath(const std::string& path) {
  if (path.empty() || path.size() > 1024 || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return false;
  std::size_t start = 0;
  // Running up to and including the size catches a trailing slash: for "a/" the second round
  // starts at 2, finds an empty segment and refuses the path.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = slash + 1;
  }
  return true;
}

std::optional<std::string> ReadFileBelow(const std::string& folder, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Both paths are resolved through their links before they are compared; otherwise a link could
  // hide where the file really lies.
  const fs::path root = fs::weakly_canonical(folder, ec);
  if (ec) return std::nullopt;
  const fs::path file = fs::weakly_canonical(root / path, ec);
  if (ec || !fs::is_regular_file(file, ec)) return std::nullopt;
  // A link inside the folder may not lead out of it.
  const auto [end, _] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // The comparison goes by path component and must use up the whole root, so root /srv/a does not
  // match /srv/ab/x.
  if (end != root.end()) return std::nullopt;
  if (fs::file_size(file, ec) > kMaxServedFileBytes || ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The match is case-sensitive: "JPG" is served as plain bytes.
std::string ContentType(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "png") return "image/png";
  return "application/octet-stream";
}

}  // namespace

struct ContentFolder::Impl {
  httplib::Server server;
  std::thread thread;
  Options options;
  int port = 0;
  mutable std::mutex mutex;
  bool maintenance = false;
  std::map<std::string, std::string> files;
  std::vector<std::string> requests;

  std::optional<std::string> Lookup(const std::string& path) {
    {
      // Held only for the in-memory lookup, so disk reads below do not block other requests or the
      // public methods.
      std::lock_guard lock(mutex);
      if (path == kMaintenancePicture) {
        // With maintenance off, a picture put in memory is ignored, but the path still falls
        // through to the file folders.
        if (maintenance) {
          auto it = files.find(path);
          return it != files.end() ? it->second : std::string("\xFF\xD8\xFF\xD9", 4);  // an empty JPEG
        }
      } else if (auto it = files.find(path); it != files.end()) {
        return it->second;
      }
    }
    if (IsRelativePath(path)) {
      for (const std::string& folder : options.fileFolders)
        if (auto bytes = ReadFileBelow(folder, path)) return bytes;
    }
    std::string prefix = options.version + "/";
    if (path.rfind(prefix, 0) != 0) return std::nullopt;
    // With version "1.0.0", the path "1.0.0/ui" loses its six-character prefix and leaves the
    // bundle name "ui".
    std::string name = path.substr(prefix.size());
    if (!IsPlainName(name)) return std::nullopt;
    std::ifstream in(options.bundlesDir + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

ContentFolder::ContentFolder() : impl_(std::make_unique<Impl>()) {}
ContentFolder::~ContentFolder() {
  // Destroying a thread that is still joinable would end the program.
  Stop();
}

bool ContentFolder::Start(const Options& options, int port) {
  Impl& m = *impl_;
  m.options = options;
  m.maintenance = options.announceMaintenance;
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    // Drops the leading slash, so keys and folder paths are matched without it; "/" becomes an
    // empty path, which is refused as a relative path.
    std::string path = req.path.size() > 1 ? req.path.substr(1) : "";
    {
      std::lock_guard lock(impl_->mutex);
      // Logged before the lookup, so requests that end in a 404 are recorded too.
      impl_->requests.push_back(req.method + " /" + path);
    }
    std::optional<std::string> body = impl_->Lookup(path);
    if (!body) {
      res.status = 404;
      return;
    }
    res.status = 200;
    res.set_content(std::move(*body), ContentType(path));
  };
  m.server.Get(R"(/.*)", handler);
  m.server.set_payload_max_length(1024);
  // One request per connection, so stopping never waits for an idle kept-alive link.
  m.server.set_keep_alive_max_count(1);
  if (port == 0) {
    m.port = m.server.bind_to_any_port("127.0.0.1");
  } else {
    m.port = m.server.bind_to_port("127.0.0.1", port) ? port : -1;
  }
  if (m.port <= 0) {
    qv::Log::Warning("content folder: cannot listen on 127.0.0.1");
    m.port = 0;
    return false;
  }
  // Listening blocks, hence the separate thread. Binding beforehand lets Start report a failure
  // and know the port.
  m.thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // httplib's stop acts only on a running server, so a Stop that came too early would wait forever
  // in join. The wait gives up after 2000 rounds.
  for (int i = 0; i < 2000 && !m.server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ContentFolder::Stop() {
  // Makes Stop harmless before Start and on a second call, since a joined thread is no longer
  // joinable.
  if (!impl_ || !impl_->thread.joinable()) return;
  impl_->server.stop();
  impl_->thread.join();
}

int ContentFolder::port() const {
  return impl_->port;
}
std::string ContentFolder::baseUrl() const {
  // The port is 0 until Start succeeds, and Stop leaves it as it was.
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/";
}

// Call it after Start, which overwrites the flag from its options.
void ContentFolder::SetMaintenance(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->maintenance = on;
}

// Give the path without a leading slash, or no request will match it. An existing entry is
// replaced.
void ContentFolder::PutFile(const std::string& path, std::string bytes) {
  std::lock_guard lock(impl_->mutex);
  impl_->files[path] = std::move(bytes);
}

// A file at the same path in a file folder becomes visible again.
void ContentFolder::RemoveFile(const std::string& path) {
  std::lock_guard lock(impl_->mutex);
  impl_->files.erase(path);
}

std::vector<std::string> ContentFolder::Requests() const {
  // The log is copied under the lock, so the caller's list stays fixed while requests go on
  // arriving.
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

}  // namespace standin
