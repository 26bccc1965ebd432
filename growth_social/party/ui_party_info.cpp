/*
 * Shows the other members of the party on the in-game screen and runs the panel's small menu. A
 * member list from the server fills the four slots in `Global::partyMembers`, and the rows are
 * then drawn from those slots. The player's own slot gets no row, so a row number is not a slot
 * number; the expel click therefore finds its slot again by the name shown. Leaving and expelling
 * only send requests and do not change the slots themselves.
 */
#include "growth_social/party/ui_party_info.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "engine/transcript.h"
#include "engine/ui/graphics.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/in_game.h"
#include "screen/notice_util.h"
#include "screen/wnd_popup_type01.h"

namespace {

// The player's own entry takes one of these slots too; entries after the fourth are ignored.
constexpr std::size_t kSlots = 4;
constexpr int kTextInvite = 72102;

std::string RowName(int r) {
  return "Member" + std::to_string(r);
}

// Null for an unknown class, in which case the caller leaves the row's picture as it is.
const char* ClassEmblem(int cls) {
  switch (cls) {
    case 1:
      return "Icon/Logo/Emblem_PartyClass_Warrior.png";
    case 2:
      return "Icon/Logo/Emblem_PartyClass_Ghost.png";
    case 3:
      return "Icon/Logo/Emblem_PartyClass_Esper.png";
    default:
      return nullptr;
  }
}

}  // namespace

void UI_PartyInfo::Methods(qv::MethodTable<UI_PartyInfo>& m) {
  m.Add<&UI_PartyInfo::AZ_SetMemberInfo>("AZ_SetMemberInfo");
  m.Add<&UI_PartyInfo::AZ_OnClick_PartyMenu>("AZ_OnClick_PartyMenu");
  m.Add<&UI_PartyInfo::AZ_OnClick_PartyMember>("AZ_OnClick_PartyMember");
  m.Add<&UI_PartyInfo::AZ_OnClick_PartyLeave>("AZ_OnClick_PartyLeave");
  m.Add<&UI_PartyInfo::AZ_OnClick_Another>("AZ_OnClick_Another");
  m.Add<&UI_PartyInfo::AZ_OnClick_RemovePartyMember>("AZ_OnClick_RemovePartyMember");
}

UI_PartyInfo* UI_PartyInfo::Find() {
  qv::Object* panel = qv::screen::InGame("QuestAndParty/PartyInfo");
  return panel ? panel->GetComponent<UI_PartyInfo>() : nullptr;
}

// Gives each empty slot a default record and keeps the filled ones, so it can be called
// repeatedly.
void UI_PartyInfo::FillSlots() {
  for (auto& slot : Global::partyMembers)
    if (!slot) slot = PartyMemeberInfo{};
}

// The share of health from 0 to 1: 150 of 200 gives 0.75 and 250 of 200 is cut to 1. A maximum of
// 0 or less gives an empty bar and avoids the division. The casts come first because dividing the
// integers would drop the fraction.
float UI_PartyInfo::BarFill(int hp, int maxHp) {
  if (maxHp <= 0) return 0;
  return std::clamp(static_cast<float>(hp) / static_cast<float>(maxHp), 0.0f, 1.0f);
}

void UI_PartyInfo::Awake() {
  FillSlots();
}

// Each time the panel is enabled it starts with the menu closed and draws its rows afresh from the
// stored slots.
void UI_PartyInfo::OnEnable() {
  notice_util::SetActive(object(), "PartyMenu", false);
  AZ_SetMemberInfo();
}

// Replaces the whole list, without merging by id. Anything that is not an array counts as an empty
// party.
void UI_PartyInfo::AZ_OnPartyUpdate(const qv::Json& members) {
  FillSlots();
  std::size_t k = 0;
  if (members.is_array()) {
    for (const qv::Json& entry : members) {
      if (k >= kSlots) break;
      qv::net::Payload m("updateparty", entry);
      PartyMemeberInfo info;
      info.UserID = m.String("userId");
      info.Name = m.String("name");
      info.Level = m.Int("level");
      info.HP = m.Int("hp");
      info.MaxHP = m.Int("maxhp");
      info.Cls = m.Int("class");
      info.Zone = m.Int("zone");
      info.Leader = m.Bool("leader");
      Global::partyMembers[k++] = std::move(info);
    }
  }
  // Clears the slots left over from a longer list: after going from four members to two, the last
  // two are emptied here and their rows vanish.
  for (; k < kSlots; ++k) Global::partyMembers[k] = PartyMemeberInfo{};
  AZ_SetMemberInfo();
}

void UI_PartyInfo::AZ_SetMemberInfo() {
  FillSlots();
  qv::Object* self = object();
  // All rows are hidden first, since the loop below only ever shows rows and would leave those of
  // former members standing.
  for (int r = 1; r <= kRows; ++r) notice_util::SetActive(self, RowName(r), false);
  std::string line;
  int r = 1;
  for (const auto& slot : Global::partyMembers) {
    if (r > kRows) break;
    // A level of 0 marks an unused slot. Skipping happens before `r` advances, so the rows have no
    // gaps: slots A, player, B become A in "Member1" and B in "Member2".
    if (!slot || slot->Level == 0 || slot->UserID == PlayerInfo::UserID) continue;
    const std::string row = RowName(r++);
    notice_util::SetActive(self, row, true);
    if (qv::Object* bar = self->FindChild(row + "/Bar"))
      if (auto* image = bar->GetComponent<qv::Image>()) image->SetFillAmount(BarFill(slot->HP, slot->MaxHP));
    if (const char* emblem = ClassEmblem(slot->Cls)) notice_util::SetPicture(self, row + "/Class", emblem);
    notice_util::SetText(self, row + "/Level", std::to_string(slot->Level));
    notice_util::SetText(self, row + "/Name", slot->Name);
    line += (line.empty() ? "" : " | ") + std::to_string(slot->Level) + " " + slot->Name;
  }
  // Keeps the drawn rows as plain text, for example "12 A | 15 B", or "(none)" when no row is
  // shown.
  line_ = line.empty() ? "(none)" : line;
  qv::Transcript::Emit("hud", "PartyInfo: " + line_);
}

// The name appears only in the text; the id travels with the popup as its last argument.
void UI_PartyInfo::AZ_OnReqJoinParty(const std::string& userId, const std::string& ReqUserName) {
  // The request's text is the same in every language.
  Wnd_Popup_Type01::Open(static_cast<int>(PopupType::PartyRequest), Texts::Get(kTextInvite),
                         qv::Format("{0}님이 파티 요청을 했습니다.", {ReqUserName}), 0, userId);
}

void UI_PartyInfo::AZ_OnClick_PartyMenu() {
  qv::Object* self = object();
  qv::Object* menu = self->FindChild("PartyMenu");
  if (!menu) return;
  if (menu->activeSelf()) {
    menu->SetActive(false);
    return;
  }
  // The menu opens only if at least one member row is visible; closing it above needs no such
  // check.
  bool any = false;
  for (int r = 1; r <= kRows; ++r) {
    const qv::Object* row = self->FindChild(RowName(r));
    any = any || (row && row->activeSelf());
  }
  if (any) menu->SetActive(true);
}

// While the menu is open, a press on any member just closes it and forgets the selection, so
// changing to another member takes two presses. `index` is the row number, counted from 1.
void UI_PartyInfo::AZ_OnClick_PartyMember(int index) {
  qv::Object* menu = object()->FindChild("PartyMenu");
  if (!menu) return;
  if (menu->activeSelf()) {
    m_iSelectMenu = -1;
    menu->SetActive(false);
    return;
  }
  if (index < 1 || index > kRows) return;
  m_iSelectMenu = index;
  menu->SetActive(true);
  // The expel button is offered only if the player leads. The first slot marked as leader decides,
  // and an unknown own id never counts as leading.
  bool leads = false;
  for (const auto& slot : Global::partyMembers) {
    if (slot && slot->Leader) {
      leads = !PlayerInfo::UserID.empty() && slot->UserID == PlayerInfo::UserID;
      break;
    }
  }
  notice_util::SetActive(object(), "PartyMenu/Btn_Item_Expel", leads);
}

// The rows stay as they are here, because the slots are not touched by the request.
void UI_PartyInfo::AZ_OnClick_PartyLeave() {
  ClientSocket::GetInstance()->ReqExitParty();
  notice_util::SetActive(object(), "PartyMenu", false);
  m_iSelectMenu = -1;
}

void UI_PartyInfo::AZ_OnClick_Another() {
  notice_util::SetActive(object(), "PartyMenu", false);
}

void UI_PartyInfo::AZ_OnClick_RemovePartyMember() {
  notice_util::SetActive(object(), "PartyMenu", false);
  if (m_iSelectMenu < 1 || m_iSelectMenu > kRows) return;
  // The row number cannot index the slots because the player's own slot has no row, so the name
  // drawn in the row is used for the search.
  const std::string shown = notice_util::GetText(object(), RowName(m_iSelectMenu) + "/Name");
  // Cleared before the search, so a second press without a new selection sends nothing.
  m_iSelectMenu = -1;
  for (const auto& slot : Global::partyMembers) {
    // Unused slots are passed over by their level, so an empty name in the row cannot match one of
    // them.
    if (slot && slot->Level != 0 && slot->Name == shown) {
      ClientSocket::GetInstance()->ReqRemovePartyMember(slot->UserID);
      return;
    }
  }
}
