#pragma once
// Founding a guild, "Wnd_Guild_Create": a name, an emblem and a flag picked from the template's
// panels ("Emnlem_{n}", "Flag_{n}", "Color_{n}" siblings, each with a "Check"), the colour going to
// whichever tab is on. Nothing is sent before the confirmation box's OK.
//
// By name: "AZ_OnClick_EmblemTab", "AZ_OnClick_SelectMark", "AZ_OnClick_SelectBack",
// "AZ_OnClick_SelectColor" (each with its button), "AZ_OnClick_CreateGuild",
// "AZ_Network_ReqCreateGuild" (the box's OK), "AZ_OnClick_Close", "AZ_OnClick_Back" (also the back
// key). Transcript: the kit's window lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "screen/window_kit.h"

class Wnd_GuildCreate : public qv::screen::Window {
  QV_COMPONENT(Wnd_GuildCreate)
 public:
  static void Methods(qv::MethodTable<Wnd_GuildCreate>& m);
  static constexpr std::int64_t kPrice = 100000;
  static constexpr int kNoGoldText = 72091;
  static constexpr int kLengthText = 72092;
  static constexpr int kBlankText = 72093;
  static constexpr int kConfirmText = 72094;
  static constexpr int kBoxKind = 330;

  std::string m_GuildName;
  int m_EmblemIndex = 1;
  int m_FlagIndex = 1;
  int m_EmblemColor = 2445184;
  int m_FlagColor = 10341375;

  void AZ_OnClick_EmblemTab();
  void AZ_OnClick_SelectMark(const qv::Ref<qv::Object>& MarkBtn);
  void AZ_OnClick_SelectBack(const qv::Ref<qv::Object>& FlagBtn);
  void AZ_OnClick_SelectColor(const qv::Ref<qv::Object>& ColorBtn);
  void AZ_OnClick_CreateGuild();
  void AZ_Network_ReqCreateGuild();
  void AZ_OnClick_Close();
  void AZ_OnClick_Back();

  // The refusal text of a name (2 to 8 UTF-16 units, no U+0020), or 0 for a name that may go.
  static int NameRefusal(std::string_view name);

 protected:
  void Woken() override;

 private:
  bool EmblemTabOn() const;
  // Checks the button alone among its siblings named by `pattern`; the number its name ends in, or 0.
  int Pick(qv::Object* button, std::string_view pattern) const;
  // An emblem or flag choice: its picture to the preview, its number to `index`.
  void PickPicture(qv::Object* button, std::string_view pattern, std::string_view picture,
                   const char* preview, int& index);
};
