/*
 * Writes the message's text to the transcript as it starts, unless empty, then destroys the object
 * after kLifetime seconds.
 */
#include "screen/ui_popup_message.h"

#include <string>

#include "engine/transcript.h"
#include "screen/notice_util.h"

void UI_PopupMessage::Started() {
  const std::string text = notice_util::GetText(object(), "Text");
  if (!text.empty()) qv::Transcript::Emit("notice", text);
  Invoke("DestroyThis", kLifetime);
}

void UI_PopupMessage::DestroyThis() {
  qv::Object::Destroy(object());
}
