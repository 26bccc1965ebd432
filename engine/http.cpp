/*
 * Runs HEAD, GET and download requests on one worker thread that drives a curl multi handle. A
 * request is queued by Submit, which starts the worker when there is none; WorkerLoop takes it to
 * Start and later to Complete, and Finish stores the outcome. Deliver then publishes it and runs
 * the callback on the main thread, while a blocking caller takes it in Wait instead. Options are
 * copied per request from settings under their own mutex. Shutdown ends what is still open as
 * cancelled, and a later request starts a new worker.
 */
#include "engine/http.h"

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/main_thread.h"

namespace qv {

namespace {

// Copied from the settings when a request is made, so later changes never race a running transfer.
struct RequestOptions {
  // 0 in the two millisecond limits leaves curl's own default in place; 0 in stallSeconds turns
  // the stall check off.
  long timeoutMs = 0;
  long connectTimeoutMs = 0;
  long stallSeconds = 0;
  // Applies to bodies held in memory, not to downloads written to a file.
  std::uint64_t maxBodyBytes = 0;
  std::string userAgent;
  std::shared_ptr<const std::string> trustPem;  // extra CA certificates (plus the system's when needed)
  std::string caFile;
  bool blocking = false;  // the caller waits; nothing is posted to the main thread
};

struct Job {
  std::shared_ptr<HttpRequest> request;
  RequestOptions options;
};

struct HttpState {
  // Taken before queueMutex or multiMutex where they are needed together; keep that order.
  std::mutex lifecycleMutex;  // worker start and stop, submissions
  std::thread worker;

  std::mutex queueMutex;
  std::vector<Job> queue;
  // Guarded by queueMutex, so the worker reads it together with the queue.
  bool stopping = false;

  std::mutex multiMutex;  // the multi handle, for wake-ups from any thread
  // Null while no worker runs.
  CURLM* multi = nullptr;

  std::mutex settingsMutex;
  HttpSettings settings;
  std::string caFile;
  std::shared_ptr<const std::string> trustPem;
};

// Never destroyed: requests may still be queued while static destructors run at exit.
HttpState& State() {
  static HttpState* state = new HttpState;
  return *state;
}

// curl's global setup must run once before its other calls, and both Submit and SetCaFile can be
// the first to need it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// 0.25 gives 250. The cap of 1e6 s gives 1e9 ms, which still fits a 32-bit long.
long ToMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  return static_cast<long>(std::llround(std::min(seconds, 1e6) * 1000.0));
}

// Rounded up, so 0.2 s becomes 1 and not 0, which would turn the stall check off.
long ToWholeSeconds(double seconds) {
  if (!(seconds > 0)) return 0;
  return static_cast<long>(std::ceil(std::min(seconds, 1e6)));
}

// The address without its query or fragment, for logs.
std::string LogUrl(const std::string& url) {
  return url.substr(0, url.find_first_of("?#"));
}

const char* KindName(HttpRequest::Kind kind) {
  switch (kind) {
    case HttpRequest::Kind::Head:
      return "HEAD";
    case HttpRequest::Kind::Get:
      return "GET";
    case HttpRequest::Kind::Download:
      return "download";
  }
  return "?";
}

// An exception from a callback is logged here and goes no further, so it cannot unwind into the
// code that runs the posted task.
void CallSafely(const std::function<void(const HttpResult&)>& callback, const HttpResult& result) {
  try {
    callback(result);
  } catch (const std::exception& e) {
    Log::Error(std::string("HTTP completion callback threw: ") + e.what());
  } catch (...) {
    Log::Error("HTTP completion callback threw");
  }
}

}  // namespace

// The worker's and the main thread's access to a request's private state.
struct HttpAccess {
  static void SetTotal(HttpRequest& r, std::int64_t total) {
    r.total_.store(total, std::memory_order_relaxed);
  }
  static void AddReceived(HttpRequest& r, std::uint64_t n) {
    r.received_.fetch_add(n, std::memory_order_relaxed);
  }

  // Worker thread: publishes the result, wakes a blocking waiter, hands the completion to the main thread.
  static void Finish(const std::shared_ptr<HttpRequest>& r, HttpResult result, bool post) {
    if (result.ok) {
      Log::Debug(std::string("HTTP ") + KindName(r->kind_) + " " + LogUrl(r->url_) + " -> " +
                 std::to_string(result.status));
    } else {
      Log::Debug(std::string("HTTP ") + KindName(r->kind_) + " " + LogUrl(r->url_) +
                 " failed: " + result.error);
    }
    {
      // The outcome goes into pending_, not result_, so the published result does not change under
      // a reader on the main thread. finished_ is what Wait looks for; done_ is set later, by
      // Deliver or Wait.
      std::lock_guard lock(r->mutex_);
      r->pending_ = std::move(result);
      r->finished_ = true;
    }
    r->finishedCv_.notify_all();
    // The captured pointer keeps the request alive until Deliver has run, even if the caller
    // dropped it.
    if (post) MainThread::Post([r] { Deliver(*r); });
  }

  // Main thread.
  static void Deliver(HttpRequest& r) {
    // The callback is taken out under the lock and called after it is released, since it may call
    // methods of this request that lock mutex_. Clearing onComplete_ also frees what the callback
    // captured, which may be a pointer to the request itself.
    std::function<void(const HttpResult&)> callback;
    {
      std::lock_guard lock(r.mutex_);
      r.result_ = std::move(r.pending_);
      callback = std::move(r.onComplete_);
      r.onComplete_ = nullptr;
    }
    // Stored after result_ is in place: the release order lets a thread that reads done_ with
    // acquire see the whole result.
    r.done_.store(true, std::memory_order_release);
    if (callback) CallSafely(callback, r.result_);
  }

  // Calling thread of HeadBlocking.
  static HttpResult Wait(HttpRequest& r) {
    std::unique_lock lock(r.mutex_);
    // The predicate covers a Finish that came before the wait began, whose notification would
    // otherwise be lost.
    r.finishedCv_.wait(lock, [&] { return r.finished_; });
    HttpResult result = std::move(r.pending_);
    lock.unlock();
    r.done_.store(true, std::memory_order_release);
    return result;
  }

  // Reads without the lock, so it may be used only once done_ is set; Deliver writes result_
  // before that.
  static const HttpResult& Published(const HttpRequest& r) { return r.result_; }
};

namespace {

// One running transfer, owned by the worker.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  FILE* file = nullptr;
  std::string partPath;
  std::string body;
  bool bodyTooLarge = false;
  int writeErrno = 0;
  // curl writes here through a raw pointer, as it does with the Transfer given to the callbacks.
  // The object must therefore stay at one address while easy lives, which is why transfers are
  // held by unique_ptr and not by value in the vector.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  HttpRequest& request() const { return *job.request; }
};

// Stores one chunk in the file or the body. Returning less than the chunk's length makes curl end
// the transfer with CURLE_WRITE_ERROR; bodyTooLarge or writeErrno tells Complete the cause.
std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* userData) {
  auto* t = static_cast<Transfer*>(userData);
  const std::size_t length = size * count;
  if (t->request().IsCancelRequested()) return 0;
  // A negative total means the length is not known yet, so curl is asked again at each chunk until
  // it has one.
  if (t->request().BytesTotal() < 0) {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced >= 0) {
      HttpAccess::SetTotal(t->request(), announced);
    }
  }
  if (t->file) {
    if (std::fwrite(data, 1, length, t->file) != length) {
      // EIO stands in when errno is 0, because Complete takes a zero writeErrno as no write
      // failure.
      t->writeErrno = errno ? errno : EIO;
      return 0;
    }
  } else {
    // With a limit of 1000 and 900 bytes held, a chunk of 200 is refused whole, while one of 100
    // still fits.
    if (t->body.size() + length > t->job.options.maxBodyBytes) {
      t->bodyTooLarge = true;
      return 0;
    }
    t->body.append(data, length);
  }
  HttpAccess::AddReceived(t->request(), length);
  return length;
}

// A non-zero return aborts the transfer. curl calls this even when no data arrives, so a cancel is
// noticed on a silent connection too.
int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(userData)->request().IsCancelRequested() ? 1 : 0;
}

// Tells whether a status code can be expected: a file: transfer has none, and its 0 must not count
// as a failure.
bool IsHttpScheme(CURL* easy) {
  char* scheme = nullptr;
  if (curl_easy_getinfo(easy, CURLINFO_SCHEME, &scheme) != CURLE_OK || !scheme) return false;
  return strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0;
}

// Ends the destination file: on success flushed to disk and renamed into place, else removed.
void CloseFile(Transfer& t, HttpResult& result) {
  // HEAD and GET have no file and leave here. For downloads this may turn a good result into a
  // failed one, so it must run before the result is handed to Finish.
  if (!t.file) return;
  int writeErrno = 0;
  // On disk before the rename: the caller records the file as current right after.
  if (result.ok && (std::fflush(t.file) != 0 || fsync(fileno(t.file)) != 0)) writeErrno = errno;
  // The file is closed even after a failed flush, and the first error is the one reported.
  if (std::fclose(t.file) != 0 && !writeErrno) writeErrno = errno;
  t.file = nullptr;
  std::error_code ec;
  if (result.ok && writeErrno) {
    result.ok = false;
    result.error = "cannot write " + t.partPath + ": " + std::strerror(writeErrno);
  }
  if (result.ok) {
    // The part file lies beside its destination, so the rename stays in one folder and replaces an
    // older file in a single step.
    std::filesystem::rename(t.partPath, t.request().FilePath(), ec);
    if (ec) {
      result.ok = false;
      result.error = "cannot move the download into " + t.request().FilePath() + ": " + ec.message();
    }
  }
  // Also reached when the rename failed, so no part file is left behind.
  if (!result.ok) std::filesystem::remove(t.partPath, ec);
}

// `cancelReason` set: the transfer is ended by us (Cancel or shutdown), whatever curl got so far.
void Complete(CURLM* multi, Transfer& t, CURLcode code, const char* cancelReason) {
  HttpRequest& request = t.request();
  HttpResult result;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int>(status);
  // An empty body never reaches OnWrite, so its announced length of 0 is picked up here, and
  // Progress then gives 1. HEAD is left out because the length it announces is of a body that is
  // not sent.
  if (request.GetKind() != HttpRequest::Kind::Head && request.BytesTotal() < 0 && code == CURLE_OK) {
    curl_off_t announced = -1;
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced >= 0) {
      HttpAccess::SetTotal(request, announced);
    }
  }
  result.bytes = request.BytesReceived();
  result.total = request.BytesTotal();

  // Cancellation outranks curl's code: a Cancel that arrives after the last byte still gives a
  // cancelled result, and CloseFile removes the file.
  if (!cancelReason && request.IsCancelRequested()) cancelReason = "cancelled";
  if (cancelReason) {
    result.cancelled = true;
    result.error = cancelReason;
  } else if (code == CURLE_HTTP_RETURNED_ERROR) {
    result.error = "HTTP status " + std::to_string(status);
  } else if (code == CURLE_WRITE_ERROR && t.bodyTooLarge) {
    result.error = "body larger than " + std::to_string(t.job.options.maxBodyBytes) + " bytes";
  } else if (code == CURLE_WRITE_ERROR && t.writeErrno) {
    result.error = "cannot write " + t.partPath + ": " + std::strerror(t.writeErrno);
  } else if (code == CURLE_OPERATION_TIMEDOUT && t.job.options.stallSeconds > 0 &&
             std::string_view(t.errorBuffer).starts_with("Operation too slow")) {
    result.error = "stalled: nothing arrived for " + std::to_string(t.job.options.stallSeconds) + " s";
  } else if (code != CURLE_OK) {
    result.error = curl_easy_strerror(code);
    // Reached for codes the branches above did not explain, the overall time limit among them. A
    // stall shares its code with that limit, so it is told apart by the start of curl's message; a
    // change in that wording would bring stalls here.
    if (t.errorBuffer[0]) result.error += std::string(": ") + t.errorBuffer;
  } else if (IsHttpScheme(t.easy) && (status < 200 || status > 299)) {
    // FAILONERROR reports only statuses from 400 up, so a 304, for example, arrives with CURLE_OK
    // and is turned into a failure here.
    result.error = "HTTP status " + std::to_string(status);
  } else {
    result.ok = true;
  }

  CloseFile(t, result);
  if (result.ok && request.GetKind() == HttpRequest::Kind::Get) result.body = std::move(t.body);
  // The handle has to leave the multi handle before it is freed.
  curl_multi_remove_handle(multi, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  // Comes last, after the file is in place and curl is done with the handle, because it may wake a
  // waiter or lead to the callback.
  HttpAccess::Finish(t.job.request, std::move(result), !t.job.options.blocking);
}

void FailEarly(const Job& job, std::string error, bool cancelled = false) {
  HttpResult result;
  result.error = std::move(error);
  result.cancelled = cancelled;
  HttpAccess::Finish(job.request, std::move(result), !job.options.blocking);
}

// Sets up and adds one transfer; a request that cannot start completes at once as failed.
std::unique_ptr<Transfer> Start(CURLM* multi, Job job) {
  // A null return means the request has already been completed through FailEarly, so the caller
  // has nothing left to do for it.
  auto t = std::make_unique<Transfer>();
  t->job = std::move(job);
  HttpRequest& request = t->request();
  const RequestOptions& o = t->job.options;
  // Checked before the file is opened, so a request cancelled while queued creates no part file.
  if (request.IsCancelRequested()) {
    FailEarly(t->job, "cancelled", true);
    return nullptr;
  }
  if (request.GetKind() == HttpRequest::Kind::Download) {
    if (request.FilePath().empty()) {
      FailEarly(t->job, "no destination file");
      return nullptr;
    }
    t->partPath = request.FilePath() + ".part";
    // "wb" empties a part file left from before: a download starts from the first byte and does
    // not resume.
    t->file = std::fopen(t->partPath.c_str(), "wb");
    if (!t->file) {
      FailEarly(t->job, "cannot write " + t->partPath + ": " + std::strerror(errno));
      return nullptr;
    }
  }
  t->easy = curl_easy_init();
  if (!t->easy) {
    HttpResult none;
    // A result that is not ok makes CloseFile close and delete the part file just opened.
    CloseFile(*t, none);
    FailEarly(t->job, "cannot create a transfer");
    return nullptr;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, request.Url().c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A web server must never send us into the local file system.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals for its timeouts, which does not work in a program with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // Ends a transfer at a status of 400 or more without passing on the body, so a server's error
  // page does not end up in the file.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 asks that the certificate names the host; the line above asks for a chain to a trusted CA.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, o.userAgent.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  if (o.connectTimeoutMs > 0) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  if (o.timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  // Without this curl would not call OnProgress at all.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  if (request.GetKind() == HttpRequest::Kind::Head) {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    if (o.stallSeconds > 0) {
      // Less than 1 byte per second over stallSeconds ends the transfer, so a slow download goes
      // on while a silent one does not.
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.stallSeconds);
    }
  }
  if (o.trustPem) {
    // The blob takes the place of the default bundle file (the system folder stays in use); it is
    // part of the connection's identity, so a connection verified under other trust is not reused.
    curl_blob blob{const_cast<char*>(o.trustPem->data()), o.trustPem->size(), CURL_BLOB_COPY};
    if (curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob) != CURLE_OK) {
      // For a curl that does not take certificates from memory: the file alone is used then,
      // without the system bundle that SetCaFile may have joined to the blob.
      curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
    }
  }
  if (curl_multi_add_handle(multi, e) != CURLM_OK) {
    // The handle was never added, so it is freed without being removed from the multi handle
    // first.
    curl_easy_cleanup(e);
    t->easy = nullptr;
    HttpResult none;
    CloseFile(*t, none);
    FailEarly(t->job, "cannot start the transfer");
    return nullptr;
  }
  return t;
}

void WorkerLoop(CURLM* multi) {
  // Touched by this thread alone, so it needs no lock.
  std::vector<std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<Job> incoming;
    bool stop = false;
    {
      HttpState& s = State();
      std::lock_guard lock(s.queueMutex);
      // Swapping takes the whole queue at once, so Start, which may open files, runs without
      // holding up Submit.
      incoming.swap(s.queue);
      stop = s.stopping;
    }
    for (Job& job : incoming) {
      if (stop) {
        FailEarly(job, "shut down", true);
      } else if (auto t = Start(multi, std::move(job))) {
        active.push_back(std::move(t));
      }
    }
    for (auto it = active.begin(); it != active.end();) {
      // Cancelled transfers end here, before curl runs again. On stop this completes every open
      // transfer, so no HeadBlocking caller is left waiting when the loop breaks.
      if (stop || (*it)->request().IsCancelRequested()) {
        Complete(multi, **it, CURLE_OK, stop ? "shut down" : "cancelled");
        it = active.erase(it);
      } else {
        ++it;
      }
    }
    if (stop) break;

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Handle and code are copied out because the message is no longer valid once Complete
      // removes the handle.
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      for (auto it = active.begin(); it != active.end(); ++it) {
        if ((*it)->easy == easy) {
          Complete(multi, **it, code, nullptr);
          // The erase invalidates the iterator, so the loop must be left right after it.
          active.erase(it);
          break;
        }
      }
    }
    // Sleeps until a socket is ready, Wake is called or one second has passed. A wake-up sent
    // before the poll is remembered, so a job queued after the swap above is not delayed.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

// The mutex keeps Shutdown from freeing the handle during the call. Without a worker this does
// nothing.
void Wake() {
  HttpState& s = State();
  std::lock_guard lock(s.multiMutex);
  if (s.multi) curl_multi_wakeup(s.multi);
}

void Submit(Job job) {
  HttpState& s = State();
  // Held to the end, so Shutdown cannot stop the worker between its start and the queueing of the
  // job.
  std::lock_guard lifecycle(s.lifecycleMutex);
  if (!s.worker.joinable()) {
    GlobalInit();
    CURLM* multi = curl_multi_init();
    if (!multi) {
      FailEarly(job, "HTTP is not available");
      return;
    }
    {
      std::lock_guard lock(s.multiMutex);
      s.multi = multi;
    }
    s.worker = std::thread(WorkerLoop, multi);
  }
  {
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(job));
  }
  // The job must be in the queue before the wake-up, or the worker could look, find nothing and
  // sleep again.
  Wake();
}

RequestOptions MakeOptions(HttpRequest::Kind kind, double timeoutSeconds) {
  HttpState& s = State();
  std::lock_guard lock(s.settingsMutex);
  RequestOptions o;
  o.connectTimeoutMs = ToMilliseconds(s.settings.connectTimeoutSeconds);
  // Downloads get no overall limit, since a large file may rightly take long; the connect and
  // stall limits still apply. For the others, a timeout of 0 or less means the configured one.
  if (kind != HttpRequest::Kind::Download) {
    o.timeoutMs = ToMilliseconds(timeoutSeconds > 0 ? timeoutSeconds : s.settings.requestTimeoutSeconds);
  }
  o.stallSeconds = ToWholeSeconds(s.settings.stallTimeoutSeconds);
  o.maxBodyBytes = s.settings.maxBodyBytes;
  o.userAgent = s.settings.userAgent;
  // Shares the text instead of copying it. SetCaFile puts a new string in place and leaves the old
  // one alone, so a running request keeps what it started with.
  o.trustPem = s.trustPem;
  o.caFile = s.caFile;
  return o;
}

std::shared_ptr<HttpRequest> Make(HttpRequest::Kind kind, const std::string& url, const std::string& filePath,
                                  double timeoutSeconds) {
  auto request = std::make_shared<HttpRequest>(kind, url, filePath);
  Submit(Job{request, MakeOptions(kind, timeoutSeconds)});
  return request;
}

// Number of certificates in a PEM text.
int CountCertificates(const std::string& pem) {
  // The BIO reads pem in place, so the text must outlive it.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return 0;
  int count = 0;
  while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
    X509_free(cert);
    ++count;
  }
  BIO_free(bio);
  // Reading past the last certificate leaves an error in OpenSSL's queue for this thread; cleared
  // so that later calls do not take it for their own.
  ERR_clear_error();
  return count;
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

}  // namespace

HttpRequest::HttpRequest(Kind kind, std::string url, std::string filePath)
    : kind_(kind), url_(std::move(url)), filePath_(std::move(filePath)) {}

// 512 of 2048 bytes give 0.25. An unknown length gives 0 however much has arrived, and a length of
// 0 gives 1 before the division is reached.
float HttpRequest::Progress() const {
  std::int64_t total = BytesTotal();
  std::uint64_t received = BytesReceived();
  if (total < 0) return 0.0f;
  if (received >= static_cast<std::uint64_t>(total)) return 1.0f;
  return static_cast<float>(static_cast<double>(received) / static_cast<double>(total));
}

void HttpRequest::OnComplete(std::function<void(const HttpResult&)> callback) {
  if (!callback) return;
  if (!IsDone()) {
    std::lock_guard lock(mutex_);
    // Only one callback is held: a second call before completion replaces the first.
    onComplete_ = std::move(callback);
    return;
  }
  // On a finished request the callback is still posted, not called from here, and the captured
  // pointer keeps the request alive until then.
  MainThread::Post([self = shared_from_this(), callback = std::move(callback)] {
    CallSafely(callback, HttpAccess::Published(*self));
  });
}

// Only sets a flag and wakes the worker, which ends the transfer. Completion still arrives, marked
// as cancelled, unless the request had already finished.
void HttpRequest::Cancel() {
  cancel_.store(true, std::memory_order_relaxed);
  Wake();
}

std::shared_ptr<HttpRequest> Http::Head(const std::string& url, double timeoutSeconds) {
  return Make(HttpRequest::Kind::Head, url, "", timeoutSeconds);
}

HttpResult Http::HeadBlocking(const std::string& url, double timeoutSeconds) {
  auto request = std::make_shared<HttpRequest>(HttpRequest::Kind::Head, url, "");
  RequestOptions options = MakeOptions(HttpRequest::Kind::Head, timeoutSeconds);
  // Set before Submit, which hands the options to the worker. The main thread may wait here, as
  // the result comes straight from the worker and not through a posted task.
  options.blocking = true;
  Submit(Job{request, std::move(options)});
  return HttpAccess::Wait(*request);
}

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, double timeoutSeconds) {
  return Make(HttpRequest::Kind::Get, url, "", timeoutSeconds);
}

std::shared_ptr<HttpRequest> Http::Download(const std::string& url, const std::string& filePath) {
  return Make(HttpRequest::Kind::Download, url, filePath, 0);
}

void Http::Configure(const HttpSettings& settings) {
  HttpState& s = State();
  std::lock_guard lock(s.settingsMutex);
  // Requests already made keep the options they copied.
  s.settings = settings;
}

HttpSettings Http::Settings() {
  HttpState& s = State();
  std::lock_guard lock(s.settingsMutex);
  return s.settings;
}

// On failure it returns before anything is stored, so the trust set earlier stays in force. An
// empty path goes back to curl's defaults.
bool Http::SetCaFile(const std::string& path) {
  HttpState& s = State();
  if (path.empty()) {
    std::lock_guard lock(s.settingsMutex);
    s.caFile.clear();
    s.trustPem.reset();
    return true;
  }
  std::string pem;
  if (!ReadFile(path, pem)) {
    Log::Warning("HTTP: cannot read the CA file " + path);
    return false;
  }
  if (CountCertificates(pem) == 0) {
    Log::Warning("HTTP: no certificate in the CA file " + path);
    return false;
  }
  // Without a system certificate folder the blob must also carry the system bundle, or setting
  // the file would drop the system's trust.
  GlobalInit();
  // This handle transfers nothing; it is asked only for the default certificate paths curl was
  // built with.
  if (CURL* probe = curl_easy_init()) {
    char* folder = nullptr;
    char* bundle = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAPATH, &folder);
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &bundle);
    std::string system;
    // The newline keeps the two texts apart when the bundle does not end with one.
    if (!folder && bundle && ReadFile(bundle, system)) pem = system + "\n" + pem;
    curl_easy_cleanup(probe);
  }
  std::lock_guard lock(s.settingsMutex);
  s.caFile = path;
  s.trustPem = std::make_shared<const std::string>(std::move(pem));
  return true;
}

// The order matters: raise the flag, wake the worker, join it, and only then free the multi handle
// it was using. Does nothing when no worker runs.
void Http::Shutdown() {
  HttpState& s = State();
  std::lock_guard lifecycle(s.lifecycleMutex);
  if (!s.worker.joinable()) return;
  {
    std::lock_guard lock(s.queueMutex);
    s.stopping = true;
  }
  Wake();
  s.worker.join();
  {
    std::lock_guard lock(s.multiMutex);
    curl_multi_cleanup(s.multi);
    s.multi = nullptr;
  }
  std::lock_guard lock(s.queueMutex);
  // Lowered again so that a worker started by a later Submit does not stop at once.
  s.stopping = false;
}

}  // namespace qv
