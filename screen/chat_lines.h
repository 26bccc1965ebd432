#pragma once
// The chat window's record sits above the layers that have lines for it (a purchase's system
// line): they post here, and the chat fills the hook from its registration.
#include <functional>
#include <string>

namespace qv::screen {

// A system line for the chat's record; nothing until the chat registered its hook.
void PostSystemChatLine(const std::string& message);
void SetSystemChatLineHook(std::function<void(const std::string&)> hook);

}  // namespace qv::screen
