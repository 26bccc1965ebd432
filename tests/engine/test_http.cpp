/*
 * Runs the HTTP client against real servers on the loopback address. HttpTest starts a plain
 * server on its own thread with a private temporary folder, and HttpsTest adds two TLS servers
 * whose certificates are signed by an authority created during set-up. Asynchronous requests
 * finish on a worker, but their results reach the test only when it drains the main-thread queue,
 * so the tests wait with DrainUntil or WaitDone instead of sleeping. Gates hold server handlers at
 * a known point, which lets a test inspect a half-finished transfer without depending on timing.
 * Tear-down has to open the gates, shut the client down and then stop the servers, in that order.
 */
#include "engine/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/main_thread.h"

#if defined(__SANITIZE_THREAD__)
// The test servers come from the system's httplib, built without ThreadSanitizer: its inlined
// one-time initialisations look like races from outside. Accesses made from inside it are not ours.
extern "C" const char* __tsan_default_suppressions() {
  // The sanitizer runtime finds this function by its C name at start-up and reads the string as
  // one suppression per line.
  return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One MiB, so the half at which the server pauses is 524,288 bytes.
constexpr std::size_t kBigSize = 1 << 20;
constexpr std::size_t kBigHalf = kBigSize / 2;

// Gives the same bytes for the same size, so both sides of a transfer can be compared. The i >> 9
// term shifts the sequence by one every 512 bytes: byte 0 is 0 and byte 512 is 1. Without it the
// data would repeat every 256 bytes, and a lost or doubled block could go unnoticed.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xff);
  return s;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty content
// also proves that the file exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Replaces any earlier content. The stream closes at the end of the scope, so the file is complete
// when this returns.
void WriteAll(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Drains main-thread work until `done` holds; the deadline only keeps a broken build from hanging.
bool DrainUntil(const std::function<bool()>& done, std::chrono::seconds limit = 15s) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before anything is drained, so one that already holds returns true at
  // once and leaves the queue as it was.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Request completions run inside this call. Without it IsDone would stay false however long
    // the loop waited.
    qv::MainThread::Drain();
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Must be called on the test's own thread, because the completion it waits for is delivered by the
// draining it does there.
bool WaitDone(const std::shared_ptr<qv::HttpRequest>& request) {
  return DrainUntil([&] { return request->IsDone(); });
}

// Holds server handlers until the test lets them go (bounded, so a failed test never hangs).
class Gate {
 public:
  // The flag changes under the lock, so a waiter cannot check it, miss the notification and then
  // sleep. The gate never closes again: any later Wait returns at once.
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }
  // Returns false if ten seconds pass without Open. The predicate covers spurious wake-ups and an
  // Open that came before the Wait.
  bool Wait() {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, 10s, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port field is still zero, which asks the system to pick a free port; getsockname then
  // reads back which one it chose. The socket is closed without ever listening, so a connection to
  // that port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  // The socket address holds the port in network byte order, while the URLs need the host's
  // number.
  return ntohs(addr.sin_port);
}

// Owns a server and the thread that runs its accept loop. Routes have to be added through server()
// before Start, and port() is meaningful only after Start has succeeded.
class ServerThread {
 public:
  explicit ServerThread(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {}
  // Destroying a std::thread that is still joinable ends the program, so the destructor stops and
  // joins first.
  ~ServerThread() { Stop(); }
  bool Start() {
    // Limits how long a connection thread waits on an idle kept-alive connection to one second,
    // which also bounds the delay when stopping.
    server_->set_keep_alive_timeout(1);
    // Binding happens here rather than on the new thread, so the port is known and a failure can
    // be returned before any thread exists.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) return false;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits up to about five seconds (5000 sleeps of 1 ms) for the loop to run, so a caller that
    // gets true has a server ready for requests.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) std::this_thread::sleep_for(1ms);
    return server_->is_running();
  }
  void Stop() {
    // Covers both a Start that failed before creating the thread and a second Stop, which the
    // fixtures rely on: tear-down stops explicitly and the destructor calls Stop again.
    if (!thread_.joinable()) return;
    server_->stop();
    thread_.join();
  }
  httplib::Server& server() { return *server_; }
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the name has to be a mutable string and
    // is copied to dir_ only afterwards.
    std::string pattern = (fs::temp_directory_path() / "qv_http_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;

    server_ = std::make_unique<ServerThread>(std::make_unique<httplib::Server>());
    // Routes go in before the thread starts, so the handler table is never changed while the
    // server reads it.
    Routes(server_->server());
    ASSERT_TRUE(server_->Start());
    base_ = "http://127.0.0.1:" + std::to_string(server_->port());
  }

  void TearDown() override {
    // A handler still waiting at a gate would hold up the join in Stop until its ten seconds ran
    // out, so both gates open first.
    slow_.Open();
    bigGate_.Open();
    // Closing the client's connections first lets the server's keep-alive loops end at once.
    qv::Http::Shutdown();
    server_->Stop();
    std::error_code ec;
    // The error_code overload keeps a failed clean-up from throwing out of tear-down.
    fs::remove_all(dir_, ec);
  }

  // The handlers run on server threads while the test runs on its own. They may touch only the
  // constant payloads, the gates, which lock for themselves, and methods_ under its mutex.
  void Routes(httplib::Server& s) {
    // The server passes HEAD requests to the Get handlers as well, so the recorded method shows
    // which kind the client really sent.
    s.Get("/found", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(methodsMutex_);
        methods_.push_back(req.method);
      }
      res.set_content("hello", "text/plain");
    });
    s.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("broken", "text/plain");
    });
    s.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/found"); });
    s.Get("/redirect-missing",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/missing"); });
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // The result is ignored: after ten seconds the answer goes out anyway. That is far longer
      // than the one-second limits of the test that uses this route.
      slow_.Wait();
      res.set_content("late", "text/plain");
    });
    s.Get("/picture", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(picture_, "image/jpeg");
    });
    // Sends the first half, then holds until bigGate_ opens.
    s.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kBigSize, "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // From the second half on, each call waits for the gate.
                                 // Returning false when the wait times out makes the server drop
                                 // the transfer instead of completing it.
                                 if (offset >= kBigHalf && !bigGate_.Wait()) return false;
                                 std::size_t n = std::min<std::size_t>(length, 64 * 1024);
                                 // Keeps a write from crossing the halfway mark, so the client can
                                 // hold exactly kBigHalf bytes while the gate is shut, whatever
                                 // chunk size is chosen above.
                                 if (offset < kBigHalf) n = std::min(n, kBigHalf - offset);
                                 return sink.write(big_.data() + offset, n);
                               });
    });
    // No announced size.
    s.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider(
          "application/octet-stream", [this](std::size_t offset, httplib::DataSink& sink) {
            // The 5011 bytes go out as five chunks of 1000 and one of 11. The next call finds the
            // offset at the end and closes the stream with done().
            if (offset >= picture_.size()) {
              sink.done();
              return true;
            }
            std::size_t n = std::min<std::size_t>(picture_.size() - offset, 1000);
            return sink.write(picture_.data() + offset, n);
          });
    });
  }

  std::string Url(const std::string& path) const { return base_ + path; }
  std::string FileUrl(const fs::path& path) const { return "file://" + path.string(); }

  fs::path dir_;
  std::unique_ptr<ServerThread> server_;
  std::string base_;
  Gate slow_;
  Gate bigGate_;
  // Constant for the whole test, so server threads can read it without a lock.
  const std::string big_ = Pattern(kBigSize);
  // The length 11 is given explicitly because the prefix contains zero bytes, at which a plain C
  // string would end. With the pattern the payload is 5011 bytes, and it also proves that bodies
  // survive embedded zeros.
  const std::string picture_ = std::string("\xff\xd8\xff\xe0\0\0JFIF\0", 11) + Pattern(5000);
  // Guards methods_, which server threads append to and the test reads.
  std::mutex methodsMutex_;
  std::vector<std::string> methods_;
};

TEST_F(HttpTest, HeadSucceedsOnlyOnA2xxAnswer) {
  WriteAll(dir_ / "present.jpg", "x");
  struct Case {
    std::string url;
    bool ok;
    int status;
  };
  // Status 0 stands for no HTTP answer at all: a refused connection, a file URL, an unsupported
  // scheme or a URL that cannot be parsed. An existing file therefore succeeds with status 0, so
  // callers must look at ok rather than at the status.
  const std::vector<Case> cases = {
      {Url("/found"), true, 200},
      {Url("/missing"), false, 404},
      {Url("/error"), false, 500},
      {Url("/redirect"), true, 200},
      {Url("/redirect-missing"), false, 404},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/found", false, 0},
      {FileUrl(dir_ / "present.jpg"), true, 0},
      {FileUrl(dir_ / "absent.jpg"), false, 0},
      {"ftp://127.0.0.1:1/x", false, 0},
      {"http://[::1", false, 0},
      {"", false, 0},
  };
  // Blocking, one by one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    qv::HttpResult r = qv::Http::HeadBlocking(c.url, 5);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.status, c.status);
    // The error text is empty exactly when the request succeeded.
    EXPECT_EQ(r.error.empty(), c.ok);
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.body.empty());
  }
  // Asynchronous, all at once on the one worker: the same answers.
  std::vector<std::shared_ptr<qv::HttpRequest>> requests;
  for (const Case& c : cases) requests.push_back(qv::Http::Head(c.url, 5));
  ASSERT_TRUE(DrainUntil([&] {
    for (auto& r : requests) {
      if (!r->IsDone()) return false;
    }
    return true;
  }));
  // Results are matched to the cases by index, so the order in which the requests finished does
  // not matter.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    EXPECT_EQ(requests[i]->Result().ok, cases[i].ok) << requests[i]->Result().error;
    EXPECT_EQ(requests[i]->Result().status, cases[i].status);
  }
  // The server only ever saw header requests.
  std::lock_guard lock(methodsMutex_);
  // Two cases end at /found, the direct one and the redirect, and each ran once blocking and once
  // asynchronously: 2 x 2 = 4. A client that turned to GET after the redirect would show up here.
  EXPECT_EQ(methods_, std::vector<std::string>(4, "HEAD"));
}

TEST_F(HttpTest, CompletionIsDeliveredOnTheMainThreadByDrain) {
  const std::thread::id mainThread = std::this_thread::get_id();
  auto request = qv::Http::Get(Url("/found"));
  int calls = 0;
  std::thread::id calledOn;
  // The lambda captures locals by reference. That works because it runs inside a Drain call made
  // while they are still alive.
  request->OnComplete([&](const qv::HttpResult& r) {
    ++calls;
    calledOn = std::this_thread::get_id();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "hello");
  });
  // The worker has finished and posted, but nothing is done until the main thread drains.
  auto deadline = std::chrono::steady_clock::now() + 15s;
  // Only looks at the queue and does not drain it, so the state in between, finished on the worker
  // but not yet delivered, can be checked.
  while (qv::MainThread::Empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_FALSE(qv::MainThread::Empty());
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(calls, 0);
  qv::MainThread::Drain();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, mainThread);
  EXPECT_EQ(request->Result().body, "hello");
  EXPECT_EQ(request->Result().status, 200);

  // A callback attached after completion runs at the next drain, with the same result.
  std::string late;
  request->OnComplete([&](const qv::HttpResult& r) { late = r.body; });
  // The request is already done, yet attaching does not call back from within OnComplete. A caller
  // can count on its own code after the call running first.
  EXPECT_EQ(late, "");
  qv::MainThread::Drain();
  EXPECT_EQ(late, "hello");
  // The first callback was used up by its own delivery and is not repeated for the late one.
  EXPECT_EQ(calls, 1);

  // A throwing callback is contained.
  auto failing = qv::Http::Head(Url("/missing"));
  failing->OnComplete([](const qv::HttpResult&) { throw std::runtime_error("boom"); });
  // The exception does not escape from Drain, otherwise it would end this test here, and the
  // request still counts as done.
  EXPECT_TRUE(WaitDone(failing));
  EXPECT_TRUE(qv::Log::Contains("boom", qv::LogLevel::Error));
}

TEST_F(HttpTest, TimeLimitEndsAHangingRequest) {
  // Both run out side by side: one on the worker, one with the caller waiting.
  auto get = qv::Http::Get(Url("/slow"), 1);
  qv::HttpResult blocking = qv::Http::HeadBlocking(Url("/slow"), 1);
  EXPECT_FALSE(blocking.ok);
  EXPECT_EQ(blocking.status, 0);
  EXPECT_FALSE(blocking.cancelled);
  // Leaving out the first letter matches both "Timeout" and "timeout".
  EXPECT_NE(blocking.error.find("imeout"), std::string::npos) << blocking.error;

  ASSERT_TRUE(WaitDone(get));
  EXPECT_FALSE(get->Result().ok);
  EXPECT_FALSE(get->Result().cancelled);
  // Running out of time is a failure, not a cancellation, and leaves no partial body.
  EXPECT_TRUE(get->Result().body.empty());
}

TEST_F(HttpTest, DownloadReportsProgressAndWritesTheExactFile) {
  const fs::path dest = dir_ / "ui";
  // Bytes collect in this neighbouring file, and the real name appears only once the download is
  // complete. Code that finds dest can therefore take it as whole.
  const fs::path part = dir_ / "ui.part";
  auto download = qv::Http::Download(Url("/big"), dest.string());

  // The server holds after the first half.
  ASSERT_TRUE(DrainUntil([&] { return download->BytesReceived() >= kBigHalf; }));
  // Equality holds because the server cannot send byte 524,288 before the gate opens.
  EXPECT_EQ(download->BytesReceived(), kBigHalf);
  EXPECT_EQ(download->BytesTotal(), static_cast<std::int64_t>(kBigSize));
  EXPECT_FLOAT_EQ(download->Progress(), 0.5f);
  EXPECT_FALSE(download->IsDone());
  EXPECT_TRUE(fs::exists(part));
  EXPECT_FALSE(fs::exists(dest));

  bigGate_.Open();
  float last = download->Progress();
  bool monotonic = true;
  // Samples the progress after each drain and keeps one flag, so a single step backwards anywhere
  // is remembered until the check below.
  ASSERT_TRUE(DrainUntil([&] {
    float now = download->Progress();
    monotonic = monotonic && now >= last;
    last = now;
    return download->IsDone();
  }));
  EXPECT_TRUE(monotonic);
  const qv::HttpResult& r = download->Result();
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.bytes, kBigSize);
  EXPECT_EQ(r.total, static_cast<std::int64_t>(kBigSize));
  // The content went to the file; a download does not keep a second copy in memory.
  EXPECT_TRUE(r.body.empty());
  EXPECT_EQ(download->Progress(), 1.0f);
  EXPECT_FALSE(fs::exists(part));
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing a megabyte of binary data.
  EXPECT_TRUE(ReadAll(dest) == big_);
}

TEST_F(HttpTest, FailedDownloadLeavesNoFile) {
  const fs::path kept = dir_ / "kept";
  WriteAll(kept, "previous");
  struct Case {
    std::string url;
    fs::path dest;
    int status;
  };
  // A destination that cannot be written gives status 0 even though /picture itself would answer
  // 200. The last case aims a failing URL at a file that already exists.
  const std::vector<Case> cases = {
      {Url("/missing"), dir_ / "a", 404},
      {Url("/error"), dir_ / "b", 500},
      {"http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", dir_ / "c", 0},
      {FileUrl(dir_ / "absent"), dir_ / "d", 0},
      {Url("/picture"), dir_ / "no-such-folder" / "e", 0},
      {Url("/picture"), "", 0},
      {Url("/missing"), kept, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + " -> " + c.dest.string());
    auto download = qv::Http::Download(c.url, c.dest.string());
    ASSERT_TRUE(WaitDone(download));
    EXPECT_FALSE(download->Result().ok);
    EXPECT_FALSE(download->Result().error.empty());
    EXPECT_EQ(download->Result().status, c.status);
    // With an empty destination there is no path to look for.
    if (c.dest.empty()) continue;
    EXPECT_FALSE(fs::exists(c.dest.string() + ".part"));
    if (c.dest == kept) {
      // A failed download leaves an earlier file at the destination as it was.
      EXPECT_EQ(ReadAll(kept), "previous");
    } else {
      EXPECT_FALSE(fs::exists(c.dest));
    }
  }
}

TEST_F(HttpTest, CancelEndsADownloadWithoutAFile) {
  const fs::path dest = dir_ / "ui";
  auto running = qv::Http::Download(Url("/big"), dest.string());
  ASSERT_TRUE(DrainUntil([&] { return running->BytesReceived() >= kBigHalf; }));
  // The server is silent at its gate here, so the cancellation has to take effect without another
  // byte arriving.
  running->Cancel();
  // This one is cancelled straight after it is created, which covers a request that may not have
  // begun its transfer.
  auto early = qv::Http::Download(Url("/picture"), (dir_ / "pic").string());
  early->Cancel();
  for (const auto& d : {running, early}) {
    ASSERT_TRUE(WaitDone(d));
    EXPECT_FALSE(d->Result().ok);
    EXPECT_TRUE(d->Result().cancelled);
    EXPECT_FALSE(fs::exists(d->FilePath()));
    EXPECT_FALSE(fs::exists(d->FilePath() + ".part"));
  }
}

// Without an announced size the fraction never reaches 1; the file is still complete.
TEST_F(HttpTest, DownloadOfUnknownSizeNeverReportsTheWhole) {
  const fs::path dest = dir_ / "chunked";
  auto download = qv::Http::Download(Url("/chunked"), dest.string());
  ASSERT_TRUE(WaitDone(download));
  EXPECT_TRUE(download->Result().ok) << download->Result().error;
  // A total of -1 means that the size was never announced. Progress then stays 0 even after
  // success, so completion has to be read from IsDone.
  EXPECT_EQ(download->Result().total, -1);
  EXPECT_EQ(download->BytesReceived(), picture_.size());
  EXPECT_EQ(download->Progress(), 0.0f);
  EXPECT_TRUE(ReadAll(dest) == picture_);
}

TEST_F(HttpTest, FileUrlsDownloadAndGet) {
  const fs::path source = dir_ / "source.bin";
  const std::string content = Pattern(100000);
  WriteAll(source, content);
  const fs::path dest = dir_ / "dest.bin";
  // A successful download replaces an existing file, in contrast to a failed one, which leaves it
  // alone.
  WriteAll(dest, "old");

  auto download = qv::Http::Download(FileUrl(source), dest.string());
  auto get = qv::Http::Get(FileUrl(source));
  ASSERT_TRUE(WaitDone(download));
  ASSERT_TRUE(WaitDone(get));
  EXPECT_TRUE(download->Result().ok) << download->Result().error;
  EXPECT_EQ(download->Progress(), 1.0f);
  EXPECT_TRUE(ReadAll(dest) == content);
  EXPECT_TRUE(get->Result().ok) << get->Result().error;
  EXPECT_TRUE(get->Result().body == content);
}

TEST_F(HttpTest, GetReturnsTheBodyBytes) {
  auto picture = qv::Http::Get(Url("/picture"));
  auto missing = qv::Http::Get(Url("/missing"));
  auto chunked = qv::Http::Get(Url("/chunked"));
  // All three were started before the first wait, so they may finish in any order.
  for (const auto& r : {picture, missing, chunked}) ASSERT_TRUE(WaitDone(r));
  EXPECT_TRUE(picture->Result().ok);
  EXPECT_EQ(picture->Result().status, 200);
  EXPECT_TRUE(picture->Result().body == picture_);
  EXPECT_EQ(picture->Result().bytes, picture_.size());
  EXPECT_FALSE(missing->Result().ok);
  EXPECT_EQ(missing->Result().status, 404);
  // The body is filled only for a successful answer; the status still tells why it failed.
  EXPECT_TRUE(missing->Result().body.empty());
  EXPECT_TRUE(chunked->Result().body == picture_);

  // A body over the limit is refused, whether announced or not.
  qv::HttpSettings small;
  // Both payloads are 5011 bytes, well over this limit. The chunked one announces no size that
  // could be checked beforehand, so the limit has to hold while its bytes arrive.
  small.maxBodyBytes = 1000;
  qv::Http::Configure(small);
  auto announced = qv::Http::Get(Url("/picture"));
  auto unannounced = qv::Http::Get(Url("/chunked"));
  for (const auto& r : {announced, unannounced}) {
    ASSERT_TRUE(WaitDone(r));
    EXPECT_FALSE(r->Result().ok);
    EXPECT_TRUE(r->Result().body.empty());
    EXPECT_NE(r->Result().error.find("larger"), std::string::npos) << r->Result().error;
  }
}

TEST_F(HttpTest, ShutdownEndsRunningRequestsAndTheWorkerRestarts) {
  const fs::path dest = dir_ / "ui";
  auto download = qv::Http::Download(Url("/big"), dest.string());
  ASSERT_TRUE(DrainUntil([&] { return download->BytesReceived() >= kBigHalf; }));
  qv::Http::Shutdown();
  // A second call with nothing left to stop must do no harm; tear-down depends on this too, as it
  // calls Shutdown once more.
  qv::Http::Shutdown();
  // Shutdown ends the request but only queues its completion. The object changes state on the main
  // thread, in the drain that follows.
  EXPECT_FALSE(download->IsDone());
  qv::MainThread::Drain();
  ASSERT_TRUE(download->IsDone());
  EXPECT_TRUE(download->Result().cancelled);
  EXPECT_FALSE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(dest.string() + ".part"));

  // Shutting down is not final: the next request works again.
  EXPECT_TRUE(qv::Http::HeadBlocking(Url("/found")).ok);
}

// ---- HTTPS with a certificate authority made for the test ----

struct KeyFree {
  // Deleters without state let unique_ptr release OpenSSL objects on every early return, such as a
  // failed ASSERT during set-up.
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

bool AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The context gives the extension code both certificates: "hash" is computed from the subject's
  // key, and "keyid" is taken from the issuer.
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext stores its own copy, so the extension made above still has to be freed here,
  // whether or not the call succeeded. The -1 appends it at the end.
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A CA certificate when issuer is null, else a server certificate for `ip` signed by it.
Cert MakeCertificate(EVP_PKEY* key, const char* commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                     const char* ip) {
  Cert cert(X509_new());
  X509* x = cert.get();
  // The version field counts from zero, so 2 means version 3, the one that allows extensions.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
  // Starting an hour in the past tolerates small clock differences. With the end a day ahead, the
  // certificate is valid for 25 hours in total.
  X509_gmtime_adj(X509_getm_notBefore(x), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x), 86400);
  // Has to come before the extensions, since the subject key identifier is a hash of this key.
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1,
                             -1, 0);
  // Without an issuer the certificate names itself, which makes it a self-signed root.
  X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
  X509* signer = issuer ? issuer : x;
  bool ok = AddExtension(x, signer, NID_subject_key_identifier, "hash");
  if (issuer) {
    // Clients connect by address, so the name they check has to be an IP entry; the common name
    // alone would not do.
    std::string san = std::string("IP:") + ip;
    ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(x, signer, NID_key_usage, "critical,digitalSignature,keyEncipherment") &&
         AddExtension(x, signer, NID_ext_key_usage, "serverAuth") &&
         AddExtension(x, signer, NID_subject_alt_name, san.c_str()) &&
         AddExtension(x, signer, NID_authority_key_identifier, "keyid:always");
  } else {
    ok = ok && AddExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
         AddExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
  }
  // Signing comes last because the signature covers every field and extension set above. The call
  // returns the signature's length, so zero or less is a failure, and returning null frees the
  // unfinished certificate through its owner.
  if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) return nullptr;
  return cert;
}

// Writes the certificate if there is one, otherwise the key without encryption. The caller passes
// exactly one of the two.
bool WritePem(const fs::path& path, X509* cert, EVP_PKEY* key) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = cert ? PEM_write_X509(f, cert) == 1
                 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  // fclose stands first so that it runs even after a failed write, and an error while flushing
  // counts as a failure too.
  return std::fclose(f) == 0 && ok;
}

class HttpsTest : public HttpTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the folder that receives the certificates and
    // keys.
    HttpTest::SetUp();
    Key caKey(EVP_EC_gen("P-256"));
    ASSERT_TRUE(caKey);
    Cert ca = MakeCertificate(caKey.get(), "Test CA", 1, nullptr, nullptr, nullptr);
    ASSERT_TRUE(ca);
    caFile_ = (dir_ / "ca.pem").string();
    ASSERT_TRUE(WritePem(caFile_, ca.get(), nullptr));
    good_ = StartTlsServer(ca.get(), caKey.get(), "127.0.0.1", 2);
    other_ = StartTlsServer(ca.get(), caKey.get(), "127.0.0.2", 3);
    ASSERT_TRUE(good_ && other_);
  }
  void TearDown() override {
    qv::Http::Shutdown();
    // Either pointer may be null if set-up stopped half-way. The client is shut down before the
    // servers, as in the base class, which removes the folder at the very end.
    if (good_) good_->Stop();
    if (other_) other_->Stop();
    HttpTest::TearDown();
  }

  // A TLS server on 127.0.0.1 whose certificate names `certifiedIp`.
  std::unique_ptr<ServerThread> StartTlsServer(X509* ca, EVP_PKEY* caKey, const char* certifiedIp,
                                               long serial) {
    Key key(EVP_EC_gen("P-256"));
    Cert cert = MakeCertificate(key.get(), certifiedIp, serial, ca, caKey, certifiedIp);
    // The serial number keeps the two servers' files apart: server2.pem and server3.pem, each with
    // its .key.
    std::string stem = (dir_ / ("server" + std::to_string(serial))).string();
    if (!key || !cert || !WritePem(stem + ".pem", cert.get(), nullptr) ||
        !WritePem(stem + ".key", nullptr, key.get())) {
      return nullptr;
    }
    auto server = std::make_unique<httplib::SSLServer>((stem + ".pem").c_str(), (stem + ".key").c_str());
    // The constructor loads the certificate and key and cannot return an error, so a mismatch or
    // unreadable file shows up only here.
    if (!server->is_valid()) return nullptr;
    server->Get("/found", [](const httplib::Request&, httplib::Response& res) {
      // The text differs from the plain server's "hello", so a test can tell which one answered.
      res.set_content("tls", "text/plain");
    });
    auto thread = std::make_unique<ServerThread>(std::move(server));
    if (!thread->Start()) return nullptr;
    return thread;
  }

  std::string GoodUrl() const { return "https://127.0.0.1:" + std::to_string(good_->port()) + "/found"; }
  std::string OtherUrl() const { return "https://127.0.0.1:" + std::to_string(other_->port()) + "/found"; }

  std::string caFile_;
  std::unique_ptr<ServerThread> good_;
  std::unique_ptr<ServerThread> other_;
};

TEST_F(HttpsTest, PeerIsVerifiedAgainstTheConfiguredAuthority) {
  // No authority has been configured yet, so the test's own CA is unknown and the request has to
  // fail although the server is running.
  qv::HttpResult untrusted = qv::Http::HeadBlocking(GoodUrl(), 5);
  EXPECT_FALSE(untrusted.ok);
  EXPECT_FALSE(untrusted.error.empty());

  ASSERT_TRUE(qv::Http::SetCaFile(caFile_));
  qv::HttpResult trusted = qv::Http::HeadBlocking(GoodUrl(), 5);
  EXPECT_TRUE(trusted.ok) << trusted.error;
  EXPECT_EQ(trusted.status, 200);
  auto get = qv::Http::Get(GoodUrl());
  ASSERT_TRUE(WaitDone(get));
  EXPECT_EQ(get->Result().body, "tls");

  // Trusted issuer, but the certificate names another address.
  EXPECT_FALSE(qv::Http::HeadBlocking(OtherUrl(), 5).ok);

  // Files that hold no certificate are refused; the setting stays.
  WriteAll(dir_ / "junk.pem", "not a certificate");
  qv::Log::Clear();
  EXPECT_FALSE(qv::Http::SetCaFile((dir_ / "junk.pem").string()));
  EXPECT_FALSE(qv::Http::SetCaFile((dir_ / "absent.pem").string()));
  // One warning for each refused file, the unreadable content and the missing one.
  EXPECT_EQ(qv::Log::Count("CA file", qv::LogLevel::Warning), 2u);
  EXPECT_TRUE(qv::Http::HeadBlocking(GoodUrl(), 5).ok);

  // Trust removed: an open, earlier verified connection is not reused.
  ASSERT_TRUE(qv::Http::SetCaFile(""));
  EXPECT_FALSE(qv::Http::HeadBlocking(GoodUrl(), 5).ok);
}

}  // namespace
