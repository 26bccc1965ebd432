/*
 * Keeps one process-wide callback for posted lines; setting it again replaces the earlier one, and
 * while it is empty lines are dropped.
 */
#include "screen/chat_lines.h"

#include <utility>

namespace qv::screen {
namespace {
std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void PostSystemChatLine(const std::string& message) {
  if (Hook()) Hook()(message);
}

void SetSystemChatLineHook(std::function<void(const std::string&)> hook) {
  Hook() = std::move(hook);
}

}  // namespace qv::screen
