#pragma once
// The social network's sign-in. Completions arrive on the main thread on a later frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/async.h"

namespace qv::platform {

struct LoginResult {
  std::string error;  // empty unless the log-in failed
  bool cancelled = false;
  std::map<std::string, std::string> fields;  // "user_id" on success

  bool Succeeded() const { return error.empty() && !cancelled; }
  // The "user_id" field, or "" when absent.
  std::string UserId() const;
};

class ISocial {
 public:
  virtual ~ISocial() = default;

  // The handle settles true once initialised.
  virtual Async<bool> Initialize(std::function<void()> done = {}) = 0;
  virtual bool IsInitialized() const = 0;
  // False until initialised.
  virtual bool IsLoggedIn() const = 0;
  // The current access token's user id; empty while not logged in.
  virtual std::string AccessTokenUserId() const = 0;
  // Permissions such as "public_profile", "email". The logged-in state changes with the completion.
  virtual Async<LoginResult> LogInWithReadPermissions(std::vector<std::string> permissions,
                                                      std::function<void(const LoginResult&)> done = {}) = 0;
  // The logged-in state changes only on a later frame; the handle settles true then.
  virtual Async<bool> LogOut() = 0;
};

}  // namespace qv::platform
