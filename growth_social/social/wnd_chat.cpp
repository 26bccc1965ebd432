/*
 * Incoming lines pass through AZ_OnChatMsg, which normalises the type, bounds the texts, stores
 * the record and only then draws it if its tab is open. The records live outside the window, one
 * queue per type, so a tab change can destroy all rows and rebuild them from the queue through
 * AddChatMsg. m_ChatType links the two directions: it decides which incoming lines are drawn and
 * under which type OnChatMessage sends. NormalType guards the lookups by type, so an unknown
 * number ends up as System instead of outside an array.
 */
#include "growth_social/social/wnd_chat.h"

#include <nlohmann/json.hpp>

#include "character/character_overlays.h"
#include "core/global.h"
#include "core/tables/texts.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/text/culture.h"
#include "engine/text/utf.h"
#include "engine/transcript.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_controls.h"
#include "engine/world.h"
#include "growth_social/ui_chatting.h"
#include "net/client_socket.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"

namespace {

constexpr std::string_view kInputPath = "Bottom/InputBG/InputField";
constexpr std::string_view kContentPath = "ChattingBG/Viewport/Content";
constexpr qv::Vec2 kQuickChatFromWindow{288, -150};

// Built on first use and never deleted, so references into it stay valid until the process ends,
// whatever order other statics are destroyed in.
std::array<std::deque<Wnd_Chat::ChatInfo>, Wnd_Chat::kTypeCount>& Records() {
  static auto* records = new std::array<std::deque<Wnd_Chat::ChatInfo>, Wnd_Chat::kTypeCount>();
  return *records;
}

std::string Title(int type) {
  return Texts::Get(Wnd_Chat::m_ChatTypeId[static_cast<std::size_t>(Wnd_Chat::NormalType(type))]);
}

}  // namespace

void Wnd_Chat::Methods(qv::MethodTable<Wnd_Chat>& m) {
  m.Add<&Wnd_Chat::AZ_OnChatMsg>("AZ_OnChatMsg", {"sender", "type", "alliance", "message"});
  m.Add<&Wnd_Chat::OnChatMessage>("OnChatMessage");
  m.Add<&Wnd_Chat::OnChatTypeChanged>("OnChatTypeChanged");
  m.Add<&Wnd_Chat::OnClickClose>("OnClickClose");
  m.Add<&Wnd_Chat::AZ_OnClick_QuickChat>("AZ_OnClick_QuickChat");
}

const std::deque<Wnd_Chat::ChatInfo>& Wnd_Chat::m_ChatList(int type) {
  return Records()[static_cast<std::size_t>(NormalType(type))];
}

// Empties the records only. Rows already drawn stay on screen until a tab change rebuilds them or
// newer lines push them out.
void Wnd_Chat::ClearChatList() {
  for (auto& list : Records()) list.clear();
}

Wnd_Chat* Wnd_Chat::Find() {
  qv::Object* window = qv::screen::InGame("Wnd_Chat");
  return window ? window->GetComponent<Wnd_Chat>() : nullptr;
}

// Looks the container up once and keeps it; while it is not found, each call tries again. Callers
// must still test for null.
qv::Object* Wnd_Chat::Content() {
  if (!m_ChattingContent) m_ChattingContent = object()->FindChild(kContentPath);
  return m_ChattingContent.get();
}

void Wnd_Chat::Woken() {
  m_InputField = object()->FindChild(kInputPath);
  Content();
  // A tab calls for its type when it is turned on (turning the others off says nothing).
  static constexpr std::string_view kTabs[kTypeCount] = {
      "Tab/Btn_Tab_Area",    "Tab/Btn_Tab_World",    "Tab/Btn_Tab_Guild", "Tab/Btn_Tab_Party",
      "Tab/Btn_Tab_Whisper", "Tab/Btn_Tab_Alliance", "Tab/Btn_Tab_System"};
  // The listeners hold a qv::Ref and test it before calling, rather than keeping a bare this
  // pointer.
  qv::Ref<Wnd_Chat> self(this);
  // kTabs follows the order of ChatType, so i is both the tab's place and its type: 4 is the
  // Whisper tab and Whisper. A changed order in one needs the same change in the other.
  for (int i = 0; i < kTypeCount; ++i) {
    qv::Object* tab = object()->FindChild(kTabs[i]);
    auto* toggle = tab ? tab->GetComponent<qv::Toggle>() : nullptr;
    if (!toggle) continue;
    toggle->onValueChanged.AddListener([self, i](bool on) {
      if (on && self) self->OnChatTypeChanged(i);
    });
  }
}

std::string Wnd_Chat::Bounded(std::string_view text, std::size_t units, std::string_view what) {
  // A UTF-8 text never has more UTF-16 units than bytes.
  if (text.size() <= units) return std::string(text);
  // Bytes alone cannot decide here. With a limit of 2000, a text of 700 Hangul syllables has 2100
  // bytes but only 700 units, so it fails the quick test above and still returns whole.
  const std::size_t length = qv::Utf16Length(text);
  if (length <= units) return std::string(text);
  qv::Log::Warning("chat: " + std::string(what) + " of " + std::to_string(length) + " characters is cut to " +
                   std::to_string(units));
  return qv::Utf16Left(text, units);
}

// The record is stored before anything is shown, so a line for a closed tab, or one that arrives
// while the content is missing, is still there when its tab is next drawn.
void Wnd_Chat::AZ_OnChatMsg(const std::string& sender, int type, int alliance, const std::string& message) {
  Content();
  ChatInfo info;
  info.type = NormalType(type);
  // A System line ignores the sender it came with and takes the system name from the text table.
  // Other names are cut here first, because the bounded name goes into the warning for the message
  // below.
  info.fromId =
      info.type == System ? Texts::Get(kSystemName) : Bounded(sender, kMaxSenderUnits, "a sender name");
  info.alliance = alliance;
  info.message = Bounded(message, kMaxMessageUnits, "a line from " + info.fromId);
  auto& list = Records()[static_cast<std::size_t>(info.type)];
  list.push_back(info);
  // One line is added per call, so removing one is enough: the 101st record pushes out the first.
  if (list.size() > MAX_CHAT_COUNT) list.pop_front();
  if (info.type == m_ChatType) AddChatMsg(info);
  // The ticker is looked for beside this window, under the same parent. It gets the bounded name
  // and message, not the raw arguments.
  if (qv::Object* parent = object()->parent()) {
    if (qv::Object* ticker = parent->FindChild("Chatting")) {
      if (auto* chatting = ticker->GetComponent<UI_Chatting>())
        chatting->AZ_OnChatMsg(info.fromId, info.type, info.message);
    }
  }
  // The first character shown under the speaker's name says it.
  for (qv::Object* o : qv::World::Current()->TagIndex("Object")) {
    auto* ui = o->GetComponent<Character_UI>();
    if (ui && ui->m_CharName == info.fromId) {
      ui->AZ_SetWordBalloonText(info.message);
      break;
    }
  }
}

// Works on a copy so that the type can be normalised without touching the caller's record. It
// never changes Records(), which lets OnChatTypeChanged call it while walking a queue.
void Wnd_Chat::AddChatMsg(const ChatInfo& record) {
  qv::Object* content = Content();
  if (!content) return;
  ChatInfo info = record;
  info.type = NormalType(info.type);
  const qv::screen::Source source{"ui", "Prefab/Chat_Content", {}};
  qv::Object* row = qv::screen::OpenObject(source, content);
  if (!row) return;
  // The new row must be last before the trimming, since the loop takes the front child to be the
  // oldest. The loop also relies on Destroy removing the child from children() at once; otherwise
  // its size would never fall.
  row->SetAsLastSibling();
  // The open tab keeps its newest rows; the oldest goes first.
  while (content->children().size() > MAX_CHAT_COUNT) qv::Object::Destroy(content->children().front());
  notice_util::SetText(row, "ChatMessage/Text", info.message);
  if (info.type == World) notice_util::SetColor(row, "ChatMessage/Text", kWorldMessageColor);
  // The name is chosen again here because this method is public and may be given a System record
  // that did not come through AZ_OnChatMsg.
  const std::string name = info.type == System ? Texts::Get(kSystemName) : info.fromId;
  notice_util::SetText(row, "Type/Name", name);
  if (info.alliance != 0) {
    notice_util::SetActive(row, "Type/Alliance", true);
    notice_util::SetPicture(row, "Type/Alliance",
                            "Icon/Mark/MArk_Alliance_" + std::to_string(info.alliance) + ".png");
  } else {
    notice_util::SetActive(row, "Type/Alliance", false);
  }
  const std::string label = "[" + Title(info.type) + "]";
  notice_util::SetText(row, "Type", label);
  notice_util::SetColor(row, "Type", typeColors[static_cast<std::size_t>(info.type)]);
  notice_util::SetText(row, "Type/Time", qv::FormatDateTime(qv::WallClock::NowLocal(), "t"));
  qv::Transcript::Emit("chat", "Wnd_Chat " + label + " " + name + ": " + info.message);
}

// Does not search for the container itself, so it gives 0 until Content() has found it.
std::size_t Wnd_Chat::RowCount() const {
  const qv::Object* content = m_ChattingContent.get();
  return content ? content->children().size() : 0;
}

void Wnd_Chat::OnChatTypeChanged(int index) {
  // Choosing the open tab again keeps its rows instead of rebuilding them.
  if (index == m_ChatType) return;
  m_ChatType = index;
  if (qv::Object* content = Content()) {
    // A copy of the child list is walked, because destroying rows changes the list itself.
    const std::vector<qv::Object*> rows = content->children();
    for (qv::Object* row : rows) qv::Object::Destroy(row);
    // Only the newest MAX_CHAT_COUNT are kept, so this draws at most one tab's worth.
    if (index >= 0 && index < kTypeCount)
      for (const ChatInfo& info : Records()[static_cast<std::size_t>(index)]) AddChatMsg(info);
  }
  // ShowInputFor normalises the index while the drawing above checks its range: an index of 9
  // would give the System title and no rows.
  ShowInputFor(index);
  Redrawn();
}

// The System tab cannot be written to, so the input and the quick-chat button give way to the
// message object there.
void Wnd_Chat::ShowInputFor(int type) {
  notice_util::SetText(object(), "Title", Title(type));
  const bool system = NormalType(type) == System;
  notice_util::SetActive(object(), "Bottom/InputBG", !system);
  notice_util::SetActive(object(), "Bottom/Btn_Quick_Chat", !system);
  notice_util::SetActive(object(), "Bottom/Message", system);
}

// Reads the labels back instead of working the texts out again, so it reports what the window
// holds and is right only after Showing has filled them.
std::string Wnd_Chat::LineTexts() const {
  return notice_util::GetText(object(), "Title") + " | " + notice_util::GetText(object(), "Date");
}

void Wnd_Chat::Showing() {
  // The culture is set before the date is formatted so that the date follows the chosen language.
  qv::Culture::Set(Global::LanguageNo == 0 ? "ko-KR" : "en-US");
  notice_util::SetText(object(), "Date", qv::FormatDateTime(qv::WallClock::NowLocal(), "d"));
  ShowInputFor(m_ChatType);
}

// Sends under the open tab's type and draws nothing itself; a row appears only when a line arrives
// through AZ_OnChatMsg. The field is emptied without notifying, so clearing it does not set off
// its change listeners.
void Wnd_Chat::OnChatMessage(const std::string& message) {
  if (!m_InputField) m_InputField = object()->FindChild(kInputPath);
  // The builder turns line breaks into blanks and the wire writer escapes the rest.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqChat(m_ChatType, "", message);
  if (qv::Object* field = m_InputField.get())
    if (auto* input = field->GetComponent<qv::InputField>()) input->SetTextWithoutNotify("");
}

// Only hides the window; the open tab, its rows and the records are kept for the next showing.
void Wnd_Chat::OnClickClose() {
  object()->SetActive(false);
}

void Wnd_Chat::AZ_OnClick_QuickChat() {
  // ToggleQuickChat returns null when it closed the window, so only a newly opened one is placed.
  if (qv::Object* window = ToggleQuickChat()) notice_util::SetAnchoredPosition(window, kQuickChatFromWindow);
}

qv::Object* ToggleQuickChat() {
  if (qv::Object* open = qv::Object::Find("Wnd_Quick_Chat")) {
    qv::Object::Destroy(open);
    return nullptr;
  }
  qv::Object* canvas = qv::screen::InGame();
  if (!canvas) return nullptr;
  // The object gets the same name that the search at the top uses; that is how the next press
  // finds it and closes it.
  qv::Object* window =
      qv::screen::OpenObject(qv::screen::Source::Wnd("Wnd_Quick_Chat"), canvas, "Wnd_Quick_Chat",
                             qv::screen::Policy::New, qv::screen::Place::Own);
  if (window) window->SetAsLastSibling();
  return window;
}
