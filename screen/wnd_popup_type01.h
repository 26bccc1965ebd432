#pragma once
// The general message box "Wnd_Popup_N": a title, a text and up to three buttons. Its kind code
// alone decides which buttons show and what OK and Cancel do; the box performs the follow-up itself.
//
// Template "Prefab/Wnd/Wnd_Popup_N" ("ui"): texts "Contents/Title_Text" and "Contents/Contents";
// buttons "Btn_Group/Btn_Confirm" (AZ_OnClick_OK), "Btn_Group/Btn_Cancel" (AZ_OnClick_Cancel),
// "Btn_Group/Btn_Cafe" (AZ_OnClick_Cafe) and "Btn_Group/Btn_Sale" (always hidden); an animator with
// the triggers "Appear" and "Disappear".
//
// The box acts on at most one press: a press that does something (a send, a purchase, closing,
// quitting) makes its buttons not pressable; a press whose kind does nothing changes nothing.
// Destroying the box from outside (the back key) runs no follow-up.
//
// Before the "ui" bundle is downloaded the box comes from the built-in "UI/Wnd_Popup_N" (the login
// scene's quit question), which has no closing animation and so closes at once.
#include <optional>
#include <string>

#include "engine/object.h"
#include "engine/sequence.h"
#include "screen/window_kit.h"

namespace qv {
class Text;
}

enum class PopupType : int {
  Info = 0,
  QuitApp = 1,
  DeleteCharacter = 3,
  Logout = 4,
  LeaveZone = 110,
  LeaveZoneOkOnly = 111,
  PartyRequest = 120,
  VersusRequest = 130,
  GiveUpMainQuest = 210,
  GiveUpSubQuest = 211,
  SellItem = 310,
  CreateGuild = 330,
  JoinGuild = 340,
  GoldPortalMove = 350,
  InfoTwoButtons = 510,
  BuyCharacterSlot = 520,
  ServerShutdown = 998,
  UpdateRequired = 999,
};

class Wnd_Popup_Type01 : public qv::screen::Box {
  QV_COMPONENT(Wnd_Popup_Type01)
 public:
  static void Methods(qv::MethodTable<Wnd_Popup_Type01>& m);

  static constexpr const char* kTemplate = "Wnd_Popup_N";  // "Prefab/Wnd/" + this, also the object name
  static constexpr const char* kBuiltin = "UI/Wnd_Popup_N";

  int m_PopupType = 0;
  int m_FactorNo = 0;
  std::string m_FactorStringKey;
  qv::Ref<qv::Object> m_FactorObj;

  // The opener's steps in one call: creates the box under parent (nullptr: "Canvas_InGame", else the
  // object tagged "Canvas"), names it "Wnd_Popup_N" and sets it. nullptr (one warning) without a
  // template.
  static Wnd_Popup_Type01* Open(int PopupType, const std::string& Title, const std::string& Contents,
                                int FactorNo = 0, const std::string& FactorStringKey = {},
                                qv::Ref<qv::Object> FactorObj = {}, qv::Object* parent = nullptr);

  void AZ_SetPopupWndInfo(int PopupType, const std::string& Title, const std::string& Contents, int FactorNo,
                          const std::string& FactorStringKey, qv::Ref<qv::Object> FactorObj);
  // AZ_SetPopupWndInfo by name, without an object: {"kind", "title", "content", "factor",
  // "factorKey"}; title and content are text ids (numbers) or texts shown as they stand; all but the
  // kind may be left out.
  void SetInfoByName(int kind, const qv::Json* title, const qv::Json* content, std::optional<int> factor,
                     const std::optional<std::string>& factorKey);

  void AZ_OnClick_OK();
  void AZ_OnClick_Cancel();
  void AZ_OnClick_Cafe();
  // The closing: "Disappear" (0.5 s in the layout), then destroyed. The layout's animation events
  // reach it as AZ_OnDisappearMsg, which starts it unless it already runs.
  void AZ_Disappear();
  // Kinds 110 and 111: fade out, then after 1 s ask to go back to the last zone.
  qv::Sequence<> AZ_ExitEventZone();
  // Kind 210: dismount, give the quest up and go back to its regeneration point.
  qv::Sequence<> AZ_ReqReleaseQuest();
  // Kind 4: sign out, forget the account and quit.
  qv::Sequence<> AZ_Logout();

  // locked(): a press that acted has happened and the buttons take no more presses.

 protected:
  void Woken() override;
  std::string LineTexts() const override;

 private:
  void Layout();
  bool OkOfUpdateRequired();

  qv::Ref<qv::Text> title_;
  qv::Ref<qv::Text> contents_;
  qv::Ref<qv::Object> confirm_;
  qv::Ref<qv::Object> cancel_;
  qv::Ref<qv::Object> cafe_;
  qv::Ref<qv::Object> sale_;
};
