#pragma once
// The quick-chat panel "Wnd_Quick_Chat": five editable chat lines "Content/Field_{n}/InputField",
// each sent by its "Content/Field_{n}/Btn_Send" to the Area type. The lines are the player's
// settings (Global::OptionQuickChatMsg, at most kMaxUnits UTF-16 units each, never a split pair);
// closing by any way stores them and saves the local settings record.
//
// By name: "AZ_OnClick_SendMsg" (the line number 1..5).
#include <cstddef>
#include <string>

#include "engine/object.h"
#include "screen/window_kit.h"

class Wnd_QuickChat : public qv::screen::Window {
  QV_COMPONENT(Wnd_QuickChat)
 public:
  static void Methods(qv::MethodTable<Wnd_QuickChat>& m);
  static constexpr int kLines = 5;
  static constexpr std::size_t kMaxUnits = 20;
  static constexpr int kDefaultText = 80646;

  void AZ_OnClick_SendMsg(int BtnNo);

  void Woken() override;
  void Destroyed() override;

 private:
  std::string FieldText(int line) const;
  void Store(int line);
};
