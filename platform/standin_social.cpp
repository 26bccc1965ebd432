/*
 * Plays out a social log-in and the delivery of a push token. The social calls change initialized_
 * and loggedIn_ only in the work given to Later, so a caller sees the new state once the
 * completion has run, and a log-in can succeed only after Initialize has completed. The push part
 * keeps one current token and hands it to a handler after it registers, and to all handlers after
 * RaiseToken.
 */
#include <utility>

#include "platform/standins.h"

namespace qv::platform {
namespace {
constexpr const char* kSocial = "social";
constexpr const char* kPush = "push";
const char* YesNo(bool b) {
  return b ? "true" : "false";
}
}  // namespace

std::string LoginResult::UserId() const {
  auto it = fields.find("user_id");
  return it == fields.end() ? std::string() : it->second;
}

Async<bool> StandInSocial::Initialize(std::function<void()> done) {
  Record(kSocial, "Initialize", "");
  Async<bool> handle;
  Later([this, handle, done = std::move(done)] {
    initialized_ = true;
    // The "or" keeps a log-in made since an earlier Initialize; plain assignment would drop it
    // when Initialize is called again.
    loggedIn_ = loggedIn_ || settings_.loggedIn;
    Record(kSocial, "Initialize", "", CallKind::Completion, "initialised");
    handle.Complete(true);
    if (done) done();
  });
  return handle;
}

bool StandInSocial::IsInitialized() const {
  Record(kSocial, "IsInitialized", "", CallKind::Query, YesNo(initialized_));
  return initialized_;
}

bool StandInSocial::IsLoggedIn() const {
  bool in = initialized_ && loggedIn_;
  Record(kSocial, "IsLoggedIn", "", CallKind::Query, YesNo(in));
  return in;
}

std::string StandInSocial::AccessTokenUserId() const {
  // Tests the flags directly, since calling IsLoggedIn would add a query entry of its own.
  std::string id = initialized_ && loggedIn_ ? settings_.userId : std::string();
  Record(kSocial, "AccessTokenUserId", "", CallKind::Query, Masked(id));
  return id;
}

Async<LoginResult> StandInSocial::LogInWithReadPermissions(std::vector<std::string> permissions,
                                                           std::function<void(const LoginResult&)> done) {
  std::string args;
  for (const auto& p : permissions) args += (args.empty() ? "" : ", ") + Quoted(p);
  Record(kSocial, "LogInWithReadPermissions", args);
  LoginResult result;
  // Checked at the call, not at completion: a log-in requested right after Initialize, before its
  // completion has run, fails.
  if (!initialized_) {
    result.error = "not initialised";
  } else if (settings_.loginResult == LoginOutcome::Cancelled) {
    result.cancelled = true;
  } else if (settings_.loginResult == LoginOutcome::Error) {
    // Succeeded() takes an empty error to mean no failure, so an empty loginError needs this
    // fallback text or the failed log-in would pass as a success.
    result.error = settings_.loginError.empty() ? std::string("login failed") : settings_.loginError;
  } else {
    result.fields["user_id"] = settings_.userId;
  }
  Async<LoginResult> handle;
  Later([this, handle, result, done = std::move(done)] {
    // Cancelled is tested first because a cancelled result also has an empty error and would
    // otherwise be recorded as a success.
    std::string outcome = result.cancelled        ? std::string("cancelled")
                          : !result.error.empty() ? "error: " + result.error
                                                  : "success user_id=" + Masked(result.UserId());
    if (result.Succeeded()) loggedIn_ = true;
    Record(kSocial, "LogInWithReadPermissions", "", CallKind::Completion, outcome);
    handle.Complete(result);
    if (done) done(handle.Result());
  });
  return handle;
}

// Until the posted work runs, IsLoggedIn and AccessTokenUserId answer as before.
Async<bool> StandInSocial::LogOut() {
  Record(kSocial, "LogOut", "");
  Async<bool> handle;
  Later([this, handle] {
    loggedIn_ = false;
    settings_.loggedIn = false;  // a later Initialize finds no token either
    Record(kSocial, "LogOut", "", CallKind::Completion, "logged out");
    handle.Complete(true);
  });
  return handle;
}

void StandInPush::SubscribeTopic(std::string_view topic) {
  Record(kPush, "SubscribeTopic", Quoted(topic));
  topics_.emplace_back(topic);
}

int StandInPush::AddTokenHandler(std::function<void(const std::string&)> handler) {
  int id = handlers_.Add(std::move(handler));
  Record(kPush, "AddTokenHandler", "", CallKind::Call, std::to_string(id));
  // Only the new handler is called; those added earlier are not handed the token again.
  DeliverLater(id);
  return id;
}

void StandInPush::RemoveTokenHandler(int id) {
  Record(kPush, "RemoveTokenHandler", std::to_string(id));
  handlers_.Remove(id);
}

void StandInPush::RaiseToken(std::string token) {
  token_ = std::move(token);
  DeliverLater(std::nullopt);
}

// Calls one handler when given an id, and all of them when given nullopt.
void StandInPush::DeliverLater(std::optional<int> onlyId) {
  Later([this, onlyId] {
    // Read at delivery, so two RaiseToken calls made before the queue runs deliver the second
    // token twice. The local copy keeps the text steady if a handler calls RaiseToken during the
    // calls.
    std::string token = token_;
    Record(kPush, "Token", "", CallKind::Event, Masked(token));
    if (onlyId) {
      handlers_.CallOne(*onlyId, token);
    } else {
      handlers_.CallAll(token);
    }
  });
}

}  // namespace qv::platform
