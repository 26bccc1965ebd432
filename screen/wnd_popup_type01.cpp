/*
 * Runs one general pop-up whose kind, m_PopupType, decides which buttons show and what they do.
 * AZ_SetPopupWndInfo stores the kind with its factors (a number, a string and an object), and the
 * button handlers read them at the press, so filling an open box again changes what its buttons
 * do. Many kinds send a request and Close at once; logging out, leaving a zone and giving up a
 * main quest take the press and go on in a sequence running on the box. The handlers test locked()
 * first, so a press after a taken one does nothing.
 */
#include "screen/wnd_popup_type01.h"

#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "engine/json/json_access.h"
#include "engine/log.h"
#include "engine/ui/graphics.h"
#include "engine/world.h"
#include "net/client_socket.h"
#include "platform/build_settings.h"
#include "platform/platform.h"
#include "screen/box_common.h"
#include "screen/fx_fade_out.h"
#include "screen/in_game.h"
#include "screen/zone_move_fade.h"

namespace {

// Pauses of the sequences below: after the request to leave a ride or form, between two looks at
// the sign-out, and between storing the settings and quitting.
constexpr float kDismountSeconds = 1.0f;
constexpr float kSignOutCheckSeconds = 1.0f;
constexpr float kSignOutQuitSeconds = 0.5f;

ClientSocket& Socket() {
  return *ClientSocket::GetInstance();
}

// A title or text handed by name: a text id, or a text shown as it stands.
std::string TextOf(const qv::Json* v) {
  // An absent value, or one that is neither number nor text, gives an empty string, which then
  // blanks the label instead of leaving the template's text.
  if (!v) return {};
  if (auto id = qv::AsInt(*v)) return boxes::Text(*id);
  if (auto text = qv::AsString(*v)) return *text;
  return {};
}

}  // namespace

void Wnd_Popup_Type01::Methods(qv::MethodTable<Wnd_Popup_Type01>& m) {
  // Messages reach SetInfoByName under the name of the typed setter, with the arguments as named
  // members.
  m.Add<&Wnd_Popup_Type01::SetInfoByName>("AZ_SetPopupWndInfo",
                                          {"kind", "title", "content", "factor", "factorKey"});
  m.Add<&Wnd_Popup_Type01::AZ_OnClick_OK>("AZ_OnClick_OK");
  m.Add<&Wnd_Popup_Type01::AZ_OnClick_Cancel>("AZ_OnClick_Cancel");
  m.Add<&Wnd_Popup_Type01::AZ_OnClick_Cafe>("AZ_OnClick_Cafe");
}

Wnd_Popup_Type01* Wnd_Popup_Type01::Open(int PopupType, const std::string& Title, const std::string& Contents,
                                         int FactorNo, const std::string& FactorStringKey,
                                         qv::Ref<qv::Object> FactorObj, qv::Object* parent) {
  const auto source = qv::screen::Source::Wnd(kTemplate).OrBuiltin(kBuiltin);
  auto* self = qv::screen::Open<Wnd_Popup_Type01>(source, parent, kTemplate);
  // Relies on Woken having bound the labels and buttons by now, as Layout and the texts go through
  // those references.
  if (self) self->AZ_SetPopupWndInfo(PopupType, Title, Contents, FactorNo, FactorStringKey, FactorObj);
  return self;
}

void Wnd_Popup_Type01::Woken() {
  object()->SetLocalScale({1, 1, 1});
  object()->SetLocalPosition({0, 0, 0});
  title_ = Bind<qv::Text>("Contents/Title_Text");
  contents_ = Bind<qv::Text>("Contents/Contents");
  confirm_ = Bind<qv::Object>("Btn_Group/Btn_Confirm");
  cancel_ = Bind<qv::Object>("Btn_Group/Btn_Cancel");
  cafe_ = Bind<qv::Object>("Btn_Group/Btn_Cafe");
  sale_ = Bind<qv::Object>("Btn_Group/Btn_Sale");
}

std::string Wnd_Popup_Type01::LineTexts() const {
  const qv::Text* title = title_.get();
  const qv::Text* contents = contents_.get();
  return std::to_string(m_PopupType) + " " + (title ? title->text() : "") + " | " +
         (contents ? contents->text() : "");
}

void Wnd_Popup_Type01::AZ_SetPopupWndInfo(int PopupType, const std::string& Title,
                                          const std::string& Contents, int FactorNo,
                                          const std::string& FactorStringKey, qv::Ref<qv::Object> FactorObj) {
  m_PopupType = PopupType;
  m_FactorNo = FactorNo;
  m_FactorStringKey = FactorStringKey;
  m_FactorObj = FactorObj;
  // Must follow the assignment of m_PopupType, which it reads.
  Layout();
  if (qv::Text* title = title_.get()) title->SetText(Title);
  if (qv::Text* contents = contents_.get()) contents->SetText(Contents);
  // Set once at opening; set again on an open box, it is a redraw.
  Report();
  Redrawn();
}

void Wnd_Popup_Type01::SetInfoByName(int kind, const qv::Json* title, const qv::Json* content,
                                     std::optional<int> factor, const std::optional<std::string>& factorKey) {
  // A missing factor becomes 0 and a missing key an empty string. No object can be handed over by
  // name, so a GiveUpSubQuest box filled this way sends its requests but updates no row.
  AZ_SetPopupWndInfo(kind, TextOf(title), TextOf(content), factor.value_or(0), factorKey.value_or(""), {});
}

// Sets all four buttons on each call, so a refilled box keeps none from its former kind. Info
// shows Confirm alone, ServerShutdown shows Confirm and Cafe, and QuitApp, like a number outside
// the enum, shows Confirm and Cancel.
void Wnd_Popup_Type01::Layout() {
  const bool okOnly = m_PopupType == static_cast<int>(PopupType::Info) ||
                      m_PopupType == static_cast<int>(PopupType::LeaveZoneOkOnly);
  const bool shutdown = m_PopupType == static_cast<int>(PopupType::ServerShutdown);
  if (qv::Object* sale = sale_.get()) sale->SetActive(false);
  if (qv::Object* confirm = confirm_.get()) confirm->SetActive(true);
  if (qv::Object* cancel = cancel_.get()) cancel->SetActive(!okOnly && !shutdown);
  if (qv::Object* cafe = cafe_.get()) cafe->SetActive(shutdown);
}

void Wnd_Popup_Type01::AZ_Disappear() {
  Close();
}

void Wnd_Popup_Type01::AZ_OnClick_OK() {
  if (locked()) return;
  // The factors change meaning with the kind: m_FactorNo is the character to delete or the quest
  // to give up, while m_FactorStringKey goes into the answer to a party or versus request, the
  // item sale or the guild to join.
  switch (static_cast<PopupType>(m_PopupType)) {
    case PopupType::Info:
    case PopupType::InfoTwoButtons:
      Close();
      return;
    case PopupType::QuitApp:
      // The result is not needed, as locked() was just tested; the call locks the box so that a
      // second tap cannot act again.
      TakePress();
      boxes::QuitApplication();
      Close();
      return;
    case PopupType::DeleteCharacter:
      TakePress();
      if (qv::Object* model = qv::Object::Find("SelectCharModel")) qv::Object::Destroy(model);
      if (qv::Object* mirror = qv::Object::Find("SelectCharModel_Mirror")) qv::Object::Destroy(mirror);
      Socket().ReqDeleteChar(m_FactorNo);
      Close();
      return;
    case PopupType::Logout:
      TakePress();
      // No Close here: the sequence runs on this box and ends by quitting the application.
      StartSequence(AZ_Logout(), "AZ_Logout");
      return;
    case PopupType::LeaveZone:
    case PopupType::LeaveZoneOkOnly:
      TakePress();
      StartSequence(AZ_ExitEventZone(), "AZ_ExitEventZone");
      return;
    case PopupType::PartyRequest:
      TakePress();
      Socket().RespJoinParty(m_FactorStringKey, true);
      Close();
      return;
    case PopupType::VersusRequest:
      TakePress();
      Socket().RespVersus(m_FactorStringKey, true);
      Close();
      return;
    case PopupType::GiveUpMainQuest:
      TakePress();
      StartSequence(AZ_ReqReleaseQuest(), "AZ_ReqReleaseQuest");
      return;
    case PopupType::GiveUpSubQuest: {
      TakePress();
      // The phase is left before the quest is released, and only when one is active.
      if (Global::PhaseIndex > 0) Socket().ReqEnterPhase(0, "");
      Socket().ReqQuestRelease(m_FactorNo, true);
      if (qv::Object* row = m_FactorObj.get()) {
        row->SendMessage("AZ_DestroySubQuestList");
        // The row's five-argument setter is reached by name with its arguments as members.
        qv::Json args = qv::Json::object();
        args["SubQuestID"] = m_FactorNo;
        args["ReceiveQuest"] = false;
        args["IsReqQuestComplete"] = false;
        args["QuestState"] = 0;
        args["QuestCount"] = 0;
        // The reference is read again because the message before may have destroyed the row.
        if (qv::Object* still = m_FactorObj.get())
          still->SendMessage("AZ_SetSubQuestInfo", qv::ShareJson(args));
      }
      Close();
      return;
    }
    case PopupType::SellItem:
      TakePress();
      Socket().ReqItemSell(m_FactorStringKey, 1);
      Close();
      return;
    case PopupType::CreateGuild:
      TakePress();
      // The request is left to the guild window; if that is not there, the box just closes.
      if (qv::Object* w = boxes::OpenInGame("Wnd_Guild_Create")) w->SendMessage("AZ_Network_ReqCreateGuild");
      Close();
      return;
    case PopupType::JoinGuild:
      TakePress();
      if (qv::Object* w = boxes::OpenInGame("Wnd_Guild_Join"))
        w->SendMessage("AZ_Netwrok_ReqGuildJoin", m_FactorStringKey);
      Close();
      return;
    case PopupType::GoldPortalMove:
      TakePress();
      qv::Send(boxes::OpenInGame("Wnd_Map"), "AZ_Confirm_MoveGoldPortal");
      Close();
      return;
    case PopupType::BuyCharacterSlot:
      TakePress();
      if (qv::Object* iap = qv::Object::Find("IAPManager")) {
        qv::Json args = qv::Json::object();
        args["productId"] = "tk_char";
        args["payload"] = "expandcharslot";
        iap->SendMessage("PurchaseProduct", qv::ShareJson(args));
      }
      Close();
      return;
    case PopupType::ServerShutdown:
      TakePress();
      // The box is not closed, so it stays up until the application ends.
      boxes::QuitApplication();
      return;
    case PopupType::UpdateRequired:
      OkOfUpdateRequired();
      return;
  }
  // Any other kind: OK does nothing.
}

bool Wnd_Popup_Type01::OkOfUpdateRequired() {
  const auto& build = qv::platform::BuildSettings::Get();
  const std::string& id = build.applicationIdentifier;
  std::string page;
  // Without the test for an empty id, an unset identifier would match an equally unset live one
  // and pass for the live build.
  if (!id.empty() && id == qv::platform::BuildSettings::Get().liveApplicationIdentifier) {
    page = build.storePageUrl;
  } else if (Global::IsSecondStoreBuild()) {
    page = build.secondStorePageUrl;
  } else {
    return false;  // a build of no store: nothing happens and the box stays
  }
  // Taken only once a page is chosen, so that a build without one leaves the box usable.
  TakePress();
  boxes::QuitApplication();
  boxes::OpenPage(page);
  return true;
}

// Party and versus requests are answered with a refusal, and a required update quits the
// application. Kinds in the default branch, such as DeleteCharacter, close without sending
// anything.
void Wnd_Popup_Type01::AZ_OnClick_Cancel() {
  if (locked()) return;
  switch (static_cast<PopupType>(m_PopupType)) {
    case PopupType::Info:
    case PopupType::LeaveZoneOkOnly:
    case PopupType::ServerShutdown:
      return;  // no Cancel button
    case PopupType::PartyRequest:
      TakePress();
      Socket().RespJoinParty(m_FactorStringKey, false);
      break;
    case PopupType::VersusRequest:
      TakePress();
      Socket().RespVersus(m_FactorStringKey, false);
      break;
    case PopupType::UpdateRequired:
      TakePress();
      boxes::QuitApplication();
      break;
    default:
      break;
  }
  Close();
}

void Wnd_Popup_Type01::AZ_OnClick_Cafe() {
  // The kind is tested as well, since the method can be reached by name while its button is
  // hidden.
  if (locked() || m_PopupType != static_cast<int>(PopupType::ServerShutdown)) return;
  TakePress();
  boxes::QuitApplication();
  boxes::OpenPage(boxes::CommunityPageUrl());
}

qv::Sequence<> Wnd_Popup_Type01::AZ_ExitEventZone() {
  co_await qv::screen::ZoneMoveFade(qv::screen::ZoneMove{});
  // Destroyed directly, with no closing animation once the fade is through.
  qv::Object::Destroy(object());
}

// Gives up the main quest in a fixed order: stop automatic play, leave a ride or form, leave the
// phase, release the quest, ask for the respawn, and close the journal and the box.
qv::Sequence<> Wnd_Popup_Type01::AZ_ReqReleaseQuest() {
  // Automatic play stops at the local character whatever the screen shows; the chat panel and the
  // tracker clear their marks, and draw them from the state when shown again if hidden now.
  if (qv::Object* me = Global::MainCharObject.get()) {
    qv::Send(me, "AZ_CancelAttckCombat");
    qv::Send(me, "AZ_CancelAutoQuest");
  }
  qv::screen::CallInGame("Chatting", "AZ_CancelAutoCombat");
  qv::screen::CallInGame("QuestAndParty/QuestInfo", "AZ_CancelAutoQuest");

  if (PlayerInfo::TransformId > 0) {
    const Table_Transform* forms = TableInfo::Transform();
    const TransformTableInfo* form = forms ? forms->Item(PlayerInfo::TransformId) : nullptr;
    // A form of type "vehicle" is left through ReqRide; another type, or an id the table does not
    // hold, goes through ReqTransform. The wait afterwards is a fixed time, not an answer to the
    // request.
    if (form && form->type == "vehicle") {
      Socket().ReqRide(0);
    } else {
      Socket().ReqTransform(0);
    }
    co_await qv::Seconds(kDismountSeconds);
  }

  // Looked up for its group: in group 7 the release goes out as 7, in group 2 as m_FactorNo. A
  // quest not in the table only logs a warning and is released under its own number.
  const Table_Quest* quests = TableInfo::Quest();
  const QuestInfo* quest = quests ? quests->Item(m_FactorNo) : nullptr;
  if (!quest)
    qv::Log::Warning("Wnd_Popup_N: quest " + std::to_string(m_FactorNo) + " is not in the quest table");
  // Quests of a group above 2 are given up as their group.
  const int release = quest && quest->group > 2 ? quest->group : m_FactorNo;

  if (Global::PhaseIndex > 0) Socket().ReqEnterPhase(0, "");
  Socket().ReqQuestRelease(release, false);
  // Cleared after the test above, which needs the old index; clearing it earlier would skip the
  // request to leave the phase.
  Global::PhaseIndex = 0;
  Global::PhaseQuestID = 0;

  // Searched under the number that was released, so a grouped quest uses its group's position.
  // Without such an object no respawn is requested.
  if (qv::Object* regen = qv::Object::Find("QuestInfo/" + std::to_string(release) + "/RegenPosition"))
    Socket().ReqRegen(regen->position(), false);
  // The journal closes when the quest was given up from it; the leave button gives up without one.
  if (qv::Object* journal = boxes::OpenInGame("Wnd_Quest")) journal->SendMessage("AZ_OnClick_Close");
  Close();
}

qv::Sequence<> Wnd_Popup_Type01::AZ_Logout() {
  using qv::platform::Platform;
  Platform::Social().LogOut();
  // The service is looked up again after every wait: the platform may have been replaced meanwhile.
  while (Platform::Social().IsInitialized() && Platform::Social().IsLoggedIn())
    co_await qv::Seconds(kSignOutCheckSeconds);
  // Reached only when the service is not initialized or no longer reports a login.
  // StoreSettingsRecord takes no arguments, so both fields have to be set before it is called.
  PlayerInfo::UserID.clear();
  PlayerInfo::LoginBy = PlayerInfo::LoginMethod::Guest;
  PlayerInfo::StoreSettingsRecord();
  co_await qv::Seconds(kSignOutQuitSeconds);
  boxes::QuitApplication();
}
