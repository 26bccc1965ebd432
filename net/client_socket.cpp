#include "net/client_socket.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "core/global.h"
#include "core/player_info.h"
#include "engine/assets/resources.h"
#include "engine/json/json_access.h"
#include "engine/json/wire.h"
#include "engine/log.h"
#include "engine/text/utf.h"
#include "engine/transcript.h"
#include "engine/world.h"
#include "net/masked_line.h"
#include "net/received_message.h"
#include "net/tcp_link.h"
#include "platform/build_settings.h"
#include "platform/platform.h"

namespace {

ClientSocket* g_client = nullptr;
constexpr double kDefaultHeartbeatInterval = 5.0;
constexpr double kDefaultConnectTimeout = 5.0;
double g_heartbeatInterval = kDefaultHeartbeatInterval;
double g_connectTimeout = kDefaultConnectTimeout;
std::string g_mainServerHost;  // empty: the build's main server
int g_mainServerPort = 0;
std::function<void(std::string_view)> g_writeObserver;
bool g_observerIsLink = false;
// The message whose handlers run now, and its payload.
struct DispatchedPayload {
  std::shared_ptr<const nlohmann::ordered_json> message;
  const nlohmann::ordered_json* data = nullptr;
};
DispatchedPayload g_dispatched;
constexpr int kMainServerSendTimeoutMs = 1000;
// Builders' payloads are shallow; deeper than this the wire writer's own guard applies.
constexpr int kMaxPayloadDepth = 64;

double Now() {
  return qv::Time::realtimeSinceStartup();
}

// Members that carry an account id or a store receipt, by message key; the transcript shows them
// masked (a list of party members whole). The log never carries them at all.
std::vector<std::string_view> SecretMembers(std::string_view type) {
  if (type == "login" || type == "charlist" || type == "createchar" || type == "initchar" ||
      type == "explandcharslot" || type == "accountmove") {
    return {"id"};
  }
  if (type == "storeiap") return {"receipt"};
  if (type == "appear") return {"id"};
  if (type == "reqjoinparty" || type == "respjoinparty") return {"userId", "from"};
  if (type == "removepartymember") return {"memberId"};
  if (type == "updateparty" || type == "partydungeonstate") return {"members"};
  return {};
}

// Messages reach the transcript only while it has a sink. `line` is the message as it went on the
// wire or arrived; secrets in it are masked where they stand.
void TranscriptMessage(std::string_view kind, std::string_view type, const nlohmann::ordered_json& envelope,
                       std::string_view line) {
  if (type == "alive") return;  // every 5 s; it would bury what the player sees
  if (!qv::Transcript::enabled()) return;
  const std::vector<std::string_view> secrets = SecretMembers(type);
  std::optional<std::string> masked(std::in_place, line);
  for (std::string_view secret : secrets) {
    if (masked) masked = qv::net::MaskedLine(*masked, secret);
  }
  if (masked) {
    qv::Transcript::Emit(kind, *masked);
    return;
  }
  // A line the masking cannot read as it stands: the message written anew, masked.
  nlohmann::ordered_json copy = envelope;
  if (auto* data = copy.is_object() ? &copy["data"] : nullptr; data && data->is_object()) {
    for (auto it = data->begin(); it != data->end(); ++it) {
      if (std::find(secrets.begin(), secrets.end(), it.key()) == secrets.end()) continue;
      const std::string text = it->is_string() ? it->get<std::string>() : qv::WireWrite(*it);
      *it = qv::Transcript::Mask(text);
    }
  }
  qv::Transcript::Emit(kind, qv::WireWrite(copy));
}

// The server reads numbers only: a non-finite fractional member goes out as 0, with one warning.
void ZeroNonFinite(nlohmann::ordered_json& value, std::string_view evt, std::string_view name, int depth) {
  if (value.is_number_float()) {
    if (!std::isfinite(value.get<double>())) {
      qv::Log::Warning("net: \"" + std::string(evt) + "\" member \"" + std::string(name) +
                       "\" is not a finite number; 0 is sent");
      value = 0.0;
    }
    return;
  }
  if (depth >= kMaxPayloadDepth) return;
  if (value.is_object()) {
    for (auto it = value.begin(); it != value.end(); ++it) ZeroNonFinite(*it, evt, it.key(), depth + 1);
  } else if (value.is_array()) {
    for (auto& element : value) ZeroNonFinite(element, evt, name, depth + 1);
  }
}

}  // namespace

void ClientSocket::Methods(qv::MethodTable<ClientSocket>& m) {
  m.Add<&ClientSocket::InitSocket>("InitSocket");
  m.Add<&ClientSocket::Reconnect>("Reconnect");
  m.Add<&ClientSocket::CloseSocket>("CloseSocket");
}

ClientSocket::ClientSocket() : queue_(std::make_shared<qv::net::ReceiveQueue>()) {}

ClientSocket::~ClientSocket() {
  CloseSocket();
  if (g_client == this) g_client = nullptr;
}

ClientSocket* ClientSocket::Instance() {
  return g_client && !g_client->destroyed() ? g_client : nullptr;
}

ClientSocket* ClientSocket::GetInstance() {
  if (ClientSocket* existing = Instance()) return existing;
  qv::Object* obj = qv::Object::Create("ClientSocket");
  qv::Object::DontDestroyOnLoad(obj);
  g_client = obj->AddComponent<ClientSocket>();
  return g_client;
}

void ClientSocket::Awake() {
  if (!g_client || g_client->destroyed()) g_client = this;
  // Each low-memory notice releases what nothing refers to any more, as a zone change does.
  lowMemoryHandler_ =
      qv::platform::Platform::Device().AddLowMemoryHandler([] { qv::Resources::UnloadUnused(); });
}

void ClientSocket::OnDestroy() {
  CloseSocket();
  if (lowMemoryHandler_ >= 0) {
    qv::platform::Platform::Device().RemoveLowMemoryHandler(lowMemoryHandler_);
    lowMemoryHandler_ = -1;
  }
  if (g_client == this) g_client = nullptr;
}

void ClientSocket::SetHeartbeatInterval(double seconds) {
  g_heartbeatInterval = seconds > 0 ? seconds : kDefaultHeartbeatInterval;
}
double ClientSocket::HeartbeatInterval() {
  return g_heartbeatInterval;
}
void ClientSocket::SetConnectTimeout(double seconds) {
  g_connectTimeout = seconds > 0 ? seconds : kDefaultConnectTimeout;
}
double ClientSocket::ConnectTimeout() {
  return g_connectTimeout;
}

void ClientSocket::SetMainServer(std::string host, int port) {
  g_mainServerHost = std::move(host);
  g_mainServerPort = port;
}
void ClientSocket::ResetSettings() {
  g_heartbeatInterval = kDefaultHeartbeatInterval;
  g_connectTimeout = kDefaultConnectTimeout;
  g_mainServerHost.clear();
  g_mainServerPort = 0;
  g_writeObserver = {};
  g_observerIsLink = false;
  hooks() = {};
}

std::string ClientSocket::MainServerHost() {
  return g_mainServerHost.empty() ? Global::MainServerAddr() : g_mainServerHost;
}
int ClientSocket::MainServerPort() {
  return g_mainServerHost.empty() ? Global::MainServerPort() : g_mainServerPort;
}

bool ClientSocket::On(std::string_view evt, MessageHandler fn) {
  return MessageCatalog::Register(evt, std::move(fn));
}

// ---- Link ----

void ClientSocket::InitSocket() {
  Open(MainServerHost(), MainServerPort(), kMainServerSendTimeoutMs);
}

bool ClientSocket::Connect(const std::string& addr, int port) {
  return Open(addr, port, 0);
}

void ClientSocket::Reconnect() {
  if (!Global::address.empty()) {
    Connect(Global::address, Global::port);
  } else {
    InitSocket();
  }
}

bool ClientSocket::Open(const std::string& addr, int port, int sendTimeoutMs) {
  CloseSocket();
  std::string error;
  auto link = qv::net::TcpLink::Connect(addr, port, {g_connectTimeout, sendTimeoutMs}, &error);
  if (!link) {
    // A failed connect is an ordinary outcome (the pop-up follows), not a warning.
    qv::Log::Info("net: connect to " + addr + ":" + std::to_string(port) + " failed: " + error);
    SetDisconnected();
    return false;
  }
  link_ = std::move(link);
  return OnConnect();
}

bool ClientSocket::OnConnect() {
  ++generation_;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->generation = generation_;
  }
  lastAliveSend = 0;
  lastAliveReceived = 0;
  beatStarted_ = false;
  beatOutstanding_ = false;
  Global::IsNetworkWeak = false;
  if (!link_->StartReceiving(queue_, generation_)) {
    qv::Log::Warning("Socket BeginReceive Error!");
    CloseSocket();
    SetDisconnected();
    return false;
  }
  if (qv::Object::Find("Canvas_InGame")) {
    // A zone link: (re)initialise the character, exactly as on the first connect.
    ReqInitChar(PlayerInfo::LastCharIndex, PlayerInfo::MapID, PlayerInfo::ChannelID, PlayerInfo::PortalId, 0);
    PlayerInfo::PortalId = 0;
  } else {
    ReqCheckVersion(qv::platform::BuildSettings::Get().version);
    if (PlayerInfo::UserID.empty()) {
      qv::Object* canvas = qv::Object::Find("Canvas_Login");
      if (qv::Object* panel = canvas ? canvas->FindChild("Intro_SelectID") : nullptr) {
        panel->SetActive(true);
        panel->SendMessage("AZ_OnConnected");
      }
    }
  }
  return true;
}

void ClientSocket::CloseSocket() {
  if (!link_) return;
  link_->Close();
  link_.reset();
  lastAliveSend = 0;
  lastAliveReceived = 0;
  beatStarted_ = false;
  beatOutstanding_ = false;
}

bool ClientSocket::isConnected() const {
  return link_ && link_->open();
}

bool ClientSocket::canSend() const {
  return isConnected() || g_observerIsLink;
}

bool ClientSocket::isDisconnected() const {
  return queue_->lost.load();
}

void ClientSocket::SetDisconnected() {
  queue_->lost.store(true);
}

std::size_t ClientSocket::queuedMessages() const {
  std::lock_guard lock(queue_->mutex);
  return queue_->messages.size();
}

void ClientSocket::QueueReceived(Json message) {
  std::lock_guard lock(queue_->mutex);
  queue_->messages.push_back(qv::net::ReceivedMessage{std::move(message), {}, 0});
}

void ClientSocket::SetWriteObserver(std::function<void(std::string_view line)> observer,
                                    bool standsInForLink) {
  g_observerIsLink = observer && standsInForLink;
  g_writeObserver = std::move(observer);
}

// ---- Sending ----

bool ClientSocket::Emit(std::string_view evt) {
  return Emit(evt, Json());
}

bool ClientSocket::Emit(std::string_view evt, Json payload) {
  ZeroNonFinite(payload, evt, "data", 0);
  Json envelope = Json::object();
  envelope["type"] = std::string(evt);
  envelope["data"] = std::move(payload);
  const std::string line = qv::WireWrite(envelope);
  if (!Write(line)) return false;
  TranscriptMessage("send", evt, envelope, line);
  return true;
}

void ClientSocket::WriteSocket(std::string_view line) {
  Write(line);
}

bool ClientSocket::Write(std::string_view line) {
  if (g_writeObserver) g_writeObserver(line);
  if (!isConnected()) return g_observerIsLink;  // dropped: nothing is kept for a later link
  std::string bytes = qv::IsValidUtf8(line) ? std::string(line) : qv::Utf8Sanitize(line);
  bytes += "\r\n";
  std::string error;
  switch (link_->Send(bytes, &error)) {
    case qv::net::TcpLink::SendResult::Sent:
      return true;
    case qv::net::TcpLink::SendResult::Zero:
      CloseSocket();
      SetDisconnected();
      return false;
    case qv::net::TcpLink::SendResult::Failed:
      qv::Log::Warning("Send Error: " + error);
      CloseSocket();
      SetDisconnected();
      return false;
  }
  return false;
}

// ---- Frame step ----

void ClientSocket::Update() {
  ReleaseLostLink();
  if (isDisconnected()) {
    // What arrived before the link was lost is still handled, in order ("shutdown" among it decides
    // which window opens).
    DispatchQueue(false);
    OnDisconnected();
    return;
  }
  if (link_) {
    UpdateSocket();
  } else {
    // Without a link only what was queued by hand; a closed link's last messages wait for the
    // next link's first step.
    DispatchQueue(true);
  }
}

// Only the main thread releases a socket; the receive thread just marks its link lost.
void ClientSocket::ReleaseLostLink() {
  if (link_ && !link_->open()) CloseSocket();
}

void ClientSocket::UpdateSocket() {
  if (!isConnected()) {
    CloseSocket();
    SetDisconnected();
    return;
  }
  DispatchQueue(false);
  Heartbeat();
}

void ClientSocket::DispatchQueue(bool queuedByHandOnly) {
  std::vector<qv::net::ReceivedMessage> batch;
  {
    std::lock_guard lock(queue_->mutex);
    if (!queuedByHandOnly) {
      batch.swap(queue_->messages);
    } else {
      std::vector<qv::net::ReceivedMessage> kept;
      for (auto& entry : queue_->messages) (entry.generation == 0 ? batch : kept).push_back(std::move(entry));
      queue_->messages.swap(kept);
    }
  }
  static const Json kNull;
  for (qv::net::ReceivedMessage& entry : batch) {
    const Json* type = qv::FindMember(entry.message, "type");
    if (!type || !type->is_string()) continue;
    if (!MessageCatalog::HasHandlerSlot(type->get_ref<const std::string&>())) continue;
    // Moved into a shared home, so that handlers passing the payload on share it uncopied.
    const auto message = std::make_shared<const Json>(std::move(entry.message));
    const std::string& key = qv::FindMember(*message, "type")->get_ref<const std::string&>();
    if (entry.text.empty() && qv::Transcript::enabled())
      entry.text = message->dump(-1, ' ', false, Json::error_handler_t::replace);
    TranscriptMessage("recv", key, *message, entry.text);
    const Json* data = qv::FindMember(*message, "data");
    const DispatchedPayload outer = g_dispatched;
    g_dispatched = {message, data};
    try {
      MessageCatalog::Dispatch(*this, key, data ? *data : kNull);
    } catch (const std::exception& e) {
      // A handler that trusted its payload too far: that message is skipped, the batch goes on.
      qv::Log::Warning("net: the handler of \"" + key + "\" failed: " + e.what());
    }
    g_dispatched = outer;
  }
}

qv::JsonPtr ClientSocket::SharePayload(const Json& data) {
  if (g_dispatched.data == &data) return qv::JsonPtr(g_dispatched.message, &data);
  return qv::ShareJson(data);
}

void ClientSocket::Heartbeat() {
  if (!link_) return;  // a handler of this step closed the link; the next connect starts afresh
  const double now = Now();
  if (beatStarted_ && now - lastAliveSend <= g_heartbeatInterval) return;
  if (beatStarted_ && beatOutstanding_) {
    CloseSocket();
    SetDisconnected();
    Global::IsNetworkWeak = true;
    return;
  }
  beatStarted_ = true;
  beatOutstanding_ = true;
  lastAliveSend = now;
  Json payload = Json::object();
  payload["time"] = now;
  Emit("alive", std::move(payload));
}

void ClientSocket::OnAlive(const Json& /*data*/) {
  lastAliveReceived = Now();
  beatOutstanding_ = false;
}

void ClientSocket::OnShutdown(const Json& /*data*/) {
  Global::IsShutDown = true;
}

void ClientSocket::OnDisconnected() {
  if (hooks().openLostLinkWindow) hooks().openLostLinkWindow(Global::IsShutDown);
  queue_->lost.store(false);
}

ClientSocket::Hooks& ClientSocket::hooks() {
  static Hooks h;
  return h;
}
