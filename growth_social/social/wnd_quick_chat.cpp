/*
 * Edits and sends the player's quick-chat lines. Woken copies the stored lines into the input
 * fields, sending stores the chosen line before it goes out, and Destroyed stores them all. Lines
 * count from 1 and the array from 0, hence the subtraction at each access.
 */
#include "growth_social/social/wnd_quick_chat.h"

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "engine/text/utf.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/wnd_chat.h"
#include "net/client_socket.h"

namespace {

std::string FieldPath(int line) {
  return "Content/Field_" + std::to_string(line) + "/InputField";
}

}  // namespace

void Wnd_QuickChat::Methods(qv::MethodTable<Wnd_QuickChat>& m) {
  m.Add<&Wnd_QuickChat::AZ_OnClick_SendMsg>("AZ_OnClick_SendMsg");
}

void Wnd_QuickChat::Woken() {
  for (int line = 1; line <= kLines; ++line) {
    // A reference, so a default filled in below becomes part of the settings themselves.
    std::string& entry = Global::OptionQuickChatMsg[static_cast<std::size_t>(line - 1)];
    // The default is stored in the language in force now.
    if (entry.empty()) entry = Texts::Get(kDefaultText);
    qv::Object* field = object()->FindChild(FieldPath(line));
    if (auto* input = field ? field->GetComponent<qv::InputField>() : nullptr)
      input->SetTextWithoutNotify(entry);
  }
}

// When the field is missing the stored text comes back, so Store rewrites the same line instead of
// wiping it.
std::string Wnd_QuickChat::FieldText(int line) const {
  qv::Object* field = object()->FindChild(FieldPath(line));
  auto* input = field ? field->GetComponent<qv::InputField>() : nullptr;
  return input ? qv::Utf16Left(input->text(), kMaxUnits)
               : Global::OptionQuickChatMsg[static_cast<std::size_t>(line - 1)];
}

void Wnd_QuickChat::Store(int line) {
  Global::OptionQuickChatMsg[static_cast<std::size_t>(line - 1)] = FieldText(line);
}

void Wnd_QuickChat::AZ_OnClick_SendMsg(int BtnNo) {
  // Checked before BtnNo becomes an index: 0 would give -1, which is a huge number as std::size_t.
  if (BtnNo < 1 || BtnNo > kLines) {
    qv::Log::Warning("Wnd_QuickChat: no line " + std::to_string(BtnNo));
    return;
  }
  Store(BtnNo);
  // A quick line always goes to the Area type, whatever tab the chat window shows.
  if (ClientSocket* socket = ClientSocket::GetInstance())
    socket->ReqChat(Wnd_Chat::Area, "", Global::OptionQuickChatMsg[static_cast<std::size_t>(BtnNo - 1)]);
}

void Wnd_QuickChat::Destroyed() {
  // Stored before the record is saved, so edits that were not sent are kept too.
  for (int line = 1; line <= kLines; ++line) Store(line);
  PlayerInfo::StoreSettingsRecord();
}
