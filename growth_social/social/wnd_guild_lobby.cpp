/*
 * Asks for the player's guild on waking and fills the window from the answer. AZ_SetGuildInfo
 * checks the members first, then uses the checked list for the master's name, the count, the rows
 * and the leave button, so that these agree with each other. The player's own rank comes from
 * PlayerInfo::GuildInfo, not from the answer; it decides who may edit and who may leave. Edits and
 * leaving are only sent to the server from here.
 */
#include "growth_social/social/wnd_guild_lobby.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/player_info.h"
#include "engine/log.h"
#include "engine/text/utf.h"
#include "engine/ui/controls.h"
#include "engine/ui/text_controls.h"
#include "growth_social/social/guild_kit.h"
#include "growth_social/social/ui_list_guild_member_entry.h"
#include "hud/hud_util.h"
#include "items/handlers/screen_calls.h"
#include "net/client_socket.h"
#include "net/payload.h"
#include "screen/notice_util.h"

namespace {

using Json = nlohmann::ordered_json;

// A player without guild data is not a master, so callers need no null test of their own.
bool IsMaster() {
  return PlayerInfo::GuildInfo && PlayerInfo::GuildInfo->rank == "master";
}

bool ToggleOn(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  const auto* t = o ? o->GetComponent<qv::Toggle>() : nullptr;
  return t && t->isOn();
}

}  // namespace

void Wnd_GuildLobby::Methods(qv::MethodTable<Wnd_GuildLobby>& m) {
  m.Add<&Wnd_GuildLobby::AZ_SetGuildInfo>("AZ_SetGuildInfo");
  m.Add<&Wnd_GuildLobby::AZ_SetGuildMemberInfoList>("AZ_SetGuildMemberInfoList");
  m.Add<&Wnd_GuildLobby::AZ_OnChangeTab>("AZ_OnChangeTab");
  m.Add<&Wnd_GuildLobby::AZ_OnClickLeave>("AZ_OnClickLeave");
  m.Add<&Wnd_GuildLobby::AZ_OnClickIntroduceEdit>("AZ_OnClickIntroduceEdit");
  m.Add<&Wnd_GuildLobby::AZ_OnClick_GuildJoin>("AZ_OnClick_GuildJoin");
  m.Add<&Wnd_GuildLobby::AZ_OnClick_Close>("AZ_OnClick_Close");
  m.Add<&Wnd_GuildLobby::AZ_OnClick_Back>("AZ_OnClick_Back");
  BaseMethods(m);
}

// The request needs the guild's id, so without guild data nothing is asked. The editing rights are
// set here once and are not revisited when an answer arrives.
void Wnd_GuildLobby::Woken() {
  if (ClientSocket* socket = ClientSocket::GetInstance(); socket && PlayerInfo::GuildInfo)
    socket->ReqGuildInfo(PlayerInfo::GuildInfo->Id);
  const bool master = IsMaster();
  if (qv::Object* input = object()->FindChild(kIntroduce)) {
    if (auto* field = input->GetComponent<qv::InputField>()) {
      field->readOnly = !master;
      field->SetInteractable(master);
    }
  }
  notice_util::SetActive(object(), "Left/Btn_Edit", master);
  screen_calls::QuestCheck("OpenGuild", 0, 0, 1);
}

// A null answer or one that is not an object returns before anything is touched, so the window
// keeps what it showed.
void Wnd_GuildLobby::AZ_SetGuildInfo(const qv::JsonPtr& info) {
  if (!info) return;
  qv::net::Payload g("guildinfo", *info);
  if (!g.ExpectObject()) return;
  qv::Object* self = object();
  guild_kit::SetMarks(self, "Left/Guild_Mark/Guild_Emblem", "Left/Guild_Mark/Guild_Flag", g.Int("emblem"),
                      g.Int64("emblemColor"), g.Int("flag"), g.Int64("flagColor"));
  notice_util::SetText(self, "Left/Guild_Name", g.String("name"));
  // A member is a row with the id, name, rank, class and level its row and its box need; the rest
  // are left out (counted and drawn nowhere).
  Json list = Json::array();
  std::string master;
  for (qv::net::Payload m : g.Rows("members", guild_kit::kMaxMembers)) {
    // The values read and dropped here are checks: a field that cannot be read makes m test false,
    // and the row is skipped below.
    m.String("id");
    const std::string name = m.String("name");
    m.String("rank");
    m.Int("class");
    m.Int("level");
    if (!m) continue;
    // The name comes from the first accepted row, not from its rank, so this counts on the answer
    // listing the master first.
    if (list.empty()) master = name;
    list.push_back(m.json());
  }
  notice_util::SetText(self, "Left/Guild_Master_Name", master);
  notice_util::SetText(self, "Left/Guild_Member_Count", guild_kit::MemberCount(list.size()));
  if (qv::Object* input = self->FindChild(kIntroduce))
    if (auto* field = input->GetComponent<qv::InputField>())
      field->SetTextWithoutNotify(g.OptString("description"));
  // Taken before the list is moved away in the next call, since a moved-from list can no longer be
  // relied on for its size. The leave rule below needs it: with 3 members the master's button is
  // off and a plain member's is on; with 1 it is on for both.
  const std::size_t count = list.size();
  AZ_SetGuildMemberInfoList(qv::ShareJson(std::move(list)));
  // The master leaves only a guild of one.
  const bool mayLeave = !IsMaster() || count == 1;
  if (qv::Object* leave = self->FindChild(kLeave))
    if (auto* button = leave->GetComponent<qv::Button>()) button->SetInteractable(mayLeave);
  Redrawn();
}

// Also callable by name on its own, so it checks the type and applies the cap again. The old rows
// are cleared first: anything but an array leaves the list empty.
void Wnd_GuildLobby::AZ_SetGuildMemberInfoList(const qv::JsonPtr& members) {
  guild_kit::ClearRows(object(), kContent);
  const Json* list = members && members->is_array() ? members.get() : nullptr;
  if (!list) return;
  qv::Object* content = object()->FindChild(kContent);
  const qv::screen::Source source{"ui", "Prefab/Btn/List_Guild_Member_Entry", {}};
  const std::size_t count = std::min(list->size(), guild_kit::kMaxMembers);
  for (std::size_t i = 0; content && i < count; ++i) {
    qv::Object* row = qv::screen::OpenObject(source, content, "List_Guild_Member_Entry");
    if (!row) break;
    // Each row's place comes from its index, so the rows keep the order of the answer.
    row->SetLocalPosition({0, -guild_kit::kRowStep * static_cast<float>(i), 0});
    if (auto* entry = row->GetComponent<UI_ListGuildMemberEntry>())
      entry->AZ_SetGuildMemberInfo(qv::ShareJson((*list)[i]));
  }
}

void Wnd_GuildLobby::AZ_OnChangeTab(bool isOn) {
  // A tab switch can report both the tab going off and the one coming on; only the latter needs
  // work.
  if (!isOn) return;
  qv::Object* self = object();
  // The argument does not say which tab was turned on, so the toggles themselves are asked. If
  // neither is on, the panels stay as they are.
  if (ToggleOn(self, "Right/Top_Tab/Btn_Tab_Member")) {
    notice_util::SetActive(self, "Right/List", true);
    notice_util::SetActive(self, "Right/List_Info_Inven", false);
  } else if (ToggleOn(self, "Right/Top_Tab/Btn_Tab_Info")) {
    notice_util::SetActive(self, "Right/List", false);
    notice_util::SetActive(self, "Right/List_Info_Inven", true);
  }
}

void Wnd_GuildLobby::AZ_OnClickLeave() {
  // Who may leave is expressed by the button's state in AZ_SetGuildInfo; this only sends the
  // request.
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqLeaveGuild();
}

void Wnd_GuildLobby::AZ_OnClickIntroduceEdit() {
  qv::Object* input = object()->FindChild(kIntroduce);
  const auto* field = input ? input->GetComponent<qv::InputField>() : nullptr;
  const std::string text = field ? field->text() : std::string();
  // The limit is exclusive and counted in UTF-16 units, not bytes: 22 Hangul syllables go through
  // although they take 66 bytes, and 23 are refused. A refusal leaves the typed text in the field.
  if (qv::Utf16Length(text) >= kIntroduceUnits) {
    hud_util::Notice(kIntroduceTooLong, 1);
    return;
  }
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqGuildEdit("introduce", text, "");
}

void Wnd_GuildLobby::AZ_OnClick_Close() {
  if (TakePress()) guild_kit::CloseToGame(object());
}

// Unlike closing, going back brings up the menu grid. The window destroys itself last, so nothing
// here uses it afterwards.
void Wnd_GuildLobby::AZ_OnClick_Back() {
  if (!TakePress()) return;
  screen_calls::ShowMenuGrid();
  qv::Object::Destroy(object());
}
