/*
 * Changes one guild member's rank, hands the mastership to that member or expels the member. SetUI
 * paints the box from the public fields, so these need their values before Started runs, or SetUI
 * must be called again. A rank choice goes from OnClickRank through ReqMemberRankChange to the
 * server and back into SetUI; the other two commands are sent and close the box.
 */
#include "growth_social/social/wnd_popup_guild_manager.h"

#include "core/player_info.h"
#include "engine/ui/controls.h"
#include "growth_social/social/guild_kit.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

namespace {

// Ties a toggle's path to the rank word that is sent. "master" has no entry: that rank is passed
// on by OnClickMasterChange, not chosen with a toggle.
struct RankToggle {
  const char* path;
  const char* rank;
};
// In the order a choice is looked for.
constexpr RankToggle kToggles[] = {{"Contents/Btn_Group/Btn_Sub_Master", "submaster"},
                                   {"Contents/Btn_Group/Btn_Special", "special"},
                                   {"Contents/Btn_Group/Btn_Normal", "member"},
                                   {"Contents/Btn_Group/Btn_Newbie", "newbie"}};

// Null both when the path is absent and when its object has no toggle, so callers need one check.
qv::Toggle* ToggleAt(qv::Object* root, std::string_view path) {
  qv::Object* o = root->FindChild(path);
  return o ? o->GetComponent<qv::Toggle>() : nullptr;
}

void Edit(std::string_view command, std::string_view param1, std::string_view param2) {
  if (ClientSocket* socket = ClientSocket::GetInstance()) socket->ReqGuildEdit(command, param1, param2);
}

}  // namespace

void Wnd_Popup_Guild_Manager::Methods(qv::MethodTable<Wnd_Popup_Guild_Manager>& m) {
  m.Add<&Wnd_Popup_Guild_Manager::SetUI>("SetUI");
  m.Add<&Wnd_Popup_Guild_Manager::OnClickRank>("OnClickRank");
  m.Add<&Wnd_Popup_Guild_Manager::ReqMemberRankChange>("ReqMemberRankChange");
  m.Add<&Wnd_Popup_Guild_Manager::OnClickMasterChange>("OnClickMasterChange");
  m.Add<&Wnd_Popup_Guild_Manager::OnClickExpel>("OnClickExpel");
  m.Add<&Wnd_Popup_Guild_Manager::OnClickClose>("OnClickClose");
  m.Add<&Wnd_Popup_Guild_Manager::OnDisappearMsg>("OnDisappearMsg");
  BaseMethods(m);
}

void Wnd_Popup_Guild_Manager::Started() {
  SetUI();
}

void Wnd_Popup_Guild_Manager::SetUI() {
  qv::Object* self = object();
  // Depends on the player's own rank; m_rank is the rank of the member shown.
  if (qv::Object* change = self->FindChild("Contents/Btn_Group/Btn_Guild_Master_Change"))
    if (auto* button = change->GetComponent<qv::Button>())
      button->SetInteractable(guild_kit::OwnRank() == "master");
  if (const char* mark = guild_kit::RankMark(m_rank))
    notice_util::SetPicture(self, "Contents/Mark_Guild_Grade", mark);
  // The member's own rank switched on calls OnClickRank, which finds that rank and sends nothing.
  for (const RankToggle& t : kToggles)
    if (m_rank == t.rank)
      if (qv::Toggle* toggle = ToggleAt(self, t.path)) toggle->SetIsOn(true);
  notice_util::SetPicture(self, "Contents/Class_Mark/Class_Emblem", guild_kit::ClassEmblem(m_class));
  notice_util::SetText(self, "Contents/Level", "Lv." + std::to_string(m_level));
  notice_util::SetText(self, "Contents/Name", m_name);
}

// Ignores a toggle going off and looks up which one is on. With m_rank "member" and only the
// special toggle on, the loop stops at "special", which differs, and requests the change.
void Wnd_Popup_Guild_Manager::OnClickRank(bool isOn) {
  if (!isOn) return;
  for (const RankToggle& t : kToggles) {
    const qv::Toggle* toggle = ToggleAt(object(), t.path);
    if (!toggle || !toggle->isOn()) continue;
    if (m_rank != t.rank) ReqMemberRankChange(t.rank);
    return;
  }
}

void Wnd_Popup_Guild_Manager::ReqMemberRankChange(const std::string& rank) {
  Edit("rankchange", m_charId, rank);
  // Must be stored before SetUI, which switches on the toggle of m_rank: the old value would bring
  // the old toggle back. With the new one, the OnClickRank call that follows finds equal ranks and
  // sends nothing.
  m_rank = rank;
  SetUI();
}

void Wnd_Popup_Guild_Manager::OnClickMasterChange() {
  if (!TakePress()) return;
  Edit("masterchange", m_charId, "");
  // Lowered at once; a refusal asks for the guild again.
  if (PlayerInfo::GuildInfo) PlayerInfo::GuildInfo->rank = "submaster";
  Close();
}

void Wnd_Popup_Guild_Manager::OnClickExpel() {
  if (!TakePress()) return;
  // Nothing is removed locally. When the server accepts, OnGuildEdit asks for the guild again and
  // the lobby gets the new member list from that answer.
  Edit("expelmember", m_charId, "");
  Close();
}

void Wnd_Popup_Guild_Manager::OnClickClose() {
  if (TakePress()) Close();
}

void Wnd_Popup_Guild_Manager::OnDisappearMsg() {
  AZ_OnDisappearMsg();
}
