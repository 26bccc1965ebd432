/*
 * Emits a transcript line for a window that is shown, hidden or closed, masking the secret in the
 * shown texts first.
 */
#include "launch/window_lines.h"

#include "engine/transcript.h"
#include "engine/ui/widgets.h"

void WindowLines::Shown(const qv::Object* window, std::string_view secret) {
  if (!window) return;
  std::string texts = qv::Widgets::ShownText(window, " | ");
  // An empty search string matches at every position, so masking needs a real secret.
  if (!secret.empty()) {
    const std::string masked = qv::Transcript::Mask(secret);
    // Searching resumes behind the inserted mask, so a mask containing the secret cannot loop
    // forever.
    for (std::size_t at = texts.find(secret); at != std::string::npos;
         at = texts.find(secret, at + masked.size())) {
      texts.replace(at, secret.size(), masked);
    }
  }
  std::string line = window->name() + " shown";
  if (!texts.empty()) line += ": " + texts;
  qv::Transcript::Emit("window", line);
}

void WindowLines::Hidden(std::string_view name) {
  qv::Transcript::Emit("window", std::string(name) + " hidden");
}

void WindowLines::Closed(std::string_view name) {
  qv::Transcript::Emit("window", std::string(name) + " closed");
}
