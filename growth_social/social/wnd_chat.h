#pragma once
// Wnd_Chat, the chat window: the fixed child "Wnd_Chat" of "Canvas_InGame", shown and hidden, never
// destroyed while the canvas lives. It keeps every received line in one process-wide list, draws
// the lines of the open tab as rows under "ChattingBG/Viewport/Content", forwards each line to the
// mini chat's ticker and to the speaker's word balloon, and sends the player's lines.
//
// By name: "AZ_OnChatMsg" {sender, type, alliance, message}, "OnChatMessage", "OnChatTypeChanged",
// "OnClickClose", "AZ_OnClick_QuickChat".
//
// Transcript: "chat Wnd_Chat [<title>] <name>: <message>" per row drawn, shown or hidden; "window
// Wnd_Chat shown: <title> | <date>" and "window Wnd_Chat hidden".
#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/value.h"
#include "screen/window_kit.h"

class Wnd_Chat : public qv::screen::Panel {
  QV_COMPONENT(Wnd_Chat)
 public:
  static void Methods(qv::MethodTable<Wnd_Chat>& m);

  // Global.ChatType.
  enum ChatType { Area = 0, World = 1, Guild = 2, Party = 3, Whisper = 4, Alliance = 5, System = 6 };
  static constexpr int kTypeCount = 7;
  static constexpr int kSystemName = 80324;
  static constexpr std::array<int, kTypeCount> m_ChatTypeId = {80154, 80155, 80156, 80149,
                                                               80157, 80651, 80324};
  static constexpr std::array<qv::Color, kTypeCount> typeColors = {
      qv::Color::FromBytes(255, 255, 255), qv::Color::FromBytes(254, 255, 0),
      qv::Color::FromBytes(210, 126, 255), qv::Color::FromBytes(83, 199, 246),
      qv::Color::FromBytes(254, 163, 255), qv::Color::FromBytes(255, 94, 94),
      qv::Color::FromBytes(254, 163, 255)};
  static constexpr qv::Color kWorldMessageColor = qv::Color::FromBytes(81, 240, 128);
  // The newest records kept per type, and the rows the open tab holds.
  static constexpr std::size_t MAX_CHAT_COUNT = 100;
  // What one received line keeps, in UTF-16 units: the input allows 100, the server's notices may
  // run longer; past this the rest is cut so that the records, rows, ticker and balloon stay small.
  static constexpr std::size_t kMaxMessageUnits = 2000;
  static constexpr std::size_t kMaxSenderUnits = 64;
  // The text as the chat keeps it: cut at a character boundary (never inside a UTF-8 sequence or
  // a surrogate pair) to `units`, with one warning naming `what` when anything was cut.
  static std::string Bounded(std::string_view text, std::size_t units, std::string_view what);

  struct ChatInfo {
    std::string fromId;
    int type = 0;
    int alliance = 0;
    std::string message;
  };
  // The records of one type, oldest first (a type outside 0..6 reads the System records).
  static const std::deque<ChatInfo>& m_ChatList(int type);
  static void ClearChatList();
  // A type outside the tables (negative too) is a System line.
  static int NormalType(int type) { return type >= 0 && type < kTypeCount ? type : System; }

  static Wnd_Chat* Find();

  int m_ChatType = 0;

  void AZ_OnChatMsg(const std::string& sender, int type, int alliance, const std::string& message);
  void OnChatMessage(const std::string& message);
  void OnChatTypeChanged(int index);
  void OnClickClose();
  void AZ_OnClick_QuickChat();
  void AddChatMsg(const ChatInfo& info);
  std::size_t RowCount() const;

  void Woken() override;
  void Showing() override;

 private:
  qv::Object* Content();
  void ShowInputFor(int type);
  std::string LineTexts() const override;

  qv::Ref<qv::Object> m_InputField;
  qv::Ref<qv::Object> m_ChattingContent;
};

// The quick-chat buttons of both chat screens: closes an open quick-chat window, else opens
// "Prefab/Wnd/Wnd_Quick_Chat" under the canvas as "Wnd_Quick_Chat", last among its children.
// Returns the opened window (nullptr when it closed one or could not open).
qv::Object* ToggleQuickChat();
