#pragma once
// HTTP(S) and file:// requests, run by one worker thread. Completions are handed to the main thread
// (MainThread::Post); a request reads as done only from that moment, so main-thread code always sees a
// finished request together with its result and after its completion callback was scheduled.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

struct HttpResult {
  bool ok = false;          // HTTP(S): a 2xx status after redirects; file://: the file was read
  bool cancelled = false;   // ended by Cancel() or Http::Shutdown()
  int status = 0;           // last HTTP status; 0 without an HTTP response (no connection, file://)
  std::string error;        // empty when ok
  std::string body;         // Http::Get only
  std::uint64_t bytes = 0;  // body bytes received
  std::int64_t total = -1;  // body size announced by the server; -1 when unknown
};

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
 public:
  enum class Kind { Head, Get, Download };

  // True once the completion reached the main thread; Result() is final from then on.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Main thread. Before IsDone() it is an empty, failed result.
  const HttpResult& Result() const { return result_; }
  // Received / announced size, 0..1 (exactly 1 when all announced bytes arrived); 0 while the size is
  // unknown. Any thread.
  float Progress() const;
  std::uint64_t BytesReceived() const { return received_.load(std::memory_order_relaxed); }
  std::int64_t BytesTotal() const { return total_.load(std::memory_order_relaxed); }
  // Main thread. Runs on the main thread when the request completes (at once through a post when it
  // already has). Replaces an earlier callback.
  void OnComplete(std::function<void(const HttpResult&)> callback);
  // Any thread. The request ends soon as failed and cancelled (a download leaves no file).
  void Cancel();
  bool IsCancelRequested() const { return cancel_.load(std::memory_order_relaxed); }

  Kind GetKind() const { return kind_; }
  const std::string& Url() const { return url_; }
  const std::string& FilePath() const { return filePath_; }

  // Made by Http; use Http::Head, Get or Download.
  HttpRequest(Kind kind, std::string url, std::string filePath);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

 private:
  friend struct HttpAccess;

  const Kind kind_;
  const std::string url_;
  const std::string filePath_;

  std::atomic<bool> done_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> received_{0};
  std::atomic<std::int64_t> total_{-1};

  // Handed from the worker under `mutex_`; moved to result_ on the main thread.
  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  bool finished_ = false;
  HttpResult pending_;
  std::function<void(const HttpResult&)> onComplete_;

  HttpResult result_;  // main thread only
};

struct HttpSettings {
  std::string userAgent = "Quoravel/1.0";
  double connectTimeoutSeconds = 15;         // every request; 0: no limit
  double requestTimeoutSeconds = 30;         // Head and Get when the caller gives no limit; 0: none
  double stallTimeoutSeconds = 60;           // Get and Download end when nothing arrives this long; 0: never
  std::uint64_t maxBodyBytes = 64ull << 20;  // Get: larger bodies fail
};

class Http {
 public:
  // A header-only request; its body is never read. timeoutSeconds <= 0: the default request limit.
  static std::shared_ptr<HttpRequest> Head(const std::string& url, double timeoutSeconds = 0);
  // Same, waiting on the calling thread; no main-thread drain is needed.
  static HttpResult HeadBlocking(const std::string& url, double timeoutSeconds = 0);
  // Body into memory (pictures, small files).
  static std::shared_ptr<HttpRequest> Get(const std::string& url, double timeoutSeconds = 0);
  // Body into filePath: written to filePath + ".part", renamed over filePath on success, removed on
  // failure (an existing filePath is then left as it was). No total time limit, only connect and stall.
  static std::shared_ptr<HttpRequest> Download(const std::string& url, const std::string& filePath);

  // Settings apply to requests made afterwards.
  static void Configure(const HttpSettings& settings);
  static HttpSettings Settings();
  // PEM certificates trusted for HTTPS in addition to the system's; "" removes them. A file that
  // cannot be read or holds no certificate is refused with a warning (the setting stays).
  static bool SetCaFile(const std::string& path);

  // Ends every request still running (as cancelled, completions still posted) and joins the worker.
  // Safe to call twice; the next request starts a new worker.
  static void Shutdown();
};

}  // namespace qv
