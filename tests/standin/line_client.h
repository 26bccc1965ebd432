#pragma once
// A plain blocking loopback client for talking to the stand-in server byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace standin_test {

class LineClient {
 public:
  explicit LineClient(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~LineClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  LineClient(const LineClient&) = delete;
  LineClient& operator=(const LineClient&) = delete;

  bool ok() const { return fd_ >= 0; }

  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // The next line without its "\r\n" or "\n"; nullopt on time-out or when the server closed.
  std::optional<std::string> ReadLine(double seconds = 3.0) { return ReadLineUntil(Deadline(seconds)); }

  // The same by a deadline, for reads that skip lines: the walking bot keeps a link busy, so a
  // time-out per line would never run out.
  std::optional<std::string> ReadLineUntil(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const std::size_t lf = buffer_.find('\n');
      if (lf != std::string::npos) {
        std::string line = buffer_.substr(0, lf);
        buffer_.erase(0, lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      if (!ReadSome(deadline)) return std::nullopt;
    }
  }

  // True when the server closed the link before the time-out (any unread bytes are dropped).
  bool WaitClosed(double seconds = 3.0) {
    const auto deadline = std::chrono::steady_clock::now() + Span(seconds);
    while (ReadSome(deadline)) buffer_.clear();
    return closed_;
  }

  // Reads until nothing arrives for `quietSeconds`; returns everything read.
  std::string Drain(double quietSeconds = 0.2) {
    while (ReadSome(std::chrono::steady_clock::now() + Span(quietSeconds))) {
    }
    std::string out;
    out.swap(buffer_);
    return out;
  }

  // One message {type, data} as a line.
  bool SendMessage(const std::string& type, const nlohmann::ordered_json& data) {
    return Send(nlohmann::ordered_json{{"type", type}, {"data", data}}.dump() + "\n");
  }

  // The data of the next message of that type (others skipped); null when none came in time.
  nlohmann::ordered_json NextOfType(const std::string& type, double seconds = 3.0) {
    const auto deadline = Deadline(seconds);
    for (;;) {
      std::optional<std::string> line = ReadLineUntil(deadline);
      if (!line) return nullptr;
      auto m = nlohmann::ordered_json::parse(*line, nullptr, false);
      if (m.is_object() && m.value("type", "") == type) return m["data"];
    }
  }

  static std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() + Span(seconds);
  }

 private:
  static std::chrono::steady_clock::duration Span(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(seconds));
  }
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (closed_ || fd_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string buffer_;
};

// One link in the demo world speaking messages, reading them in order: a read for one type keeps
// the others it passes for later reads.
struct MessageClient {
  using Json = nlohmann::ordered_json;
  explicit MessageClient(int port) : link(port) {}
  // The next message of that type; null when none came in time.
  Json Next(const std::string& type, double seconds = 3.0) {
    for (auto it = unread.begin(); it != unread.end(); ++it) {
      if ((*it)["type"] == type) {
        Json data = (*it)["data"];
        unread.erase(it);
        return data;
      }
    }
    const auto deadline = LineClient::Deadline(seconds);
    for (;;) {
      std::optional<std::string> line = link.ReadLineUntil(deadline);
      if (!line) return nullptr;
      Json m = Json::parse(*line, nullptr, false);
      if (!m.is_object()) continue;
      if (m.value("type", "") == type) return m["data"];
      unread.push_back(std::move(m));
    }
  }
  // Every message of that type that arrives within `seconds`.
  std::vector<Json> All(const std::string& type, double seconds) {
    std::vector<Json> out;
    for (Json m = Next(type, seconds); !m.is_null(); m = Next(type, seconds)) out.push_back(std::move(m));
    return out;
  }
  void Send(const std::string& type, const Json& data) {
    Json env = Json::object();
    env["type"] = type;
    env["data"] = data;
    link.Send(env.dump() + "\n");
  }
  // Returns once the server has taken every message this link sent before (it answers an "alive"
  // after them), so that a move of its test clock comes after them too.
  bool Sync(double seconds = 3.0) {
    const Json token{{"sync", ++syncs}};
    Send("alive", token);
    for (Json answer = Next("alive", seconds); !answer.is_null(); answer = Next("alive", seconds))
      if (answer == token) return true;
    return false;
  }
  LineClient link;
  std::vector<Json> unread;
  int syncs = 0;
};

}  // namespace standin_test
