/*
 * Turns presses on a player menu into requests to the server about one target character.
 * AZ_SetOtherCharacter stores a reference first; each handler that sends something resolves it
 * again through Other at the moment of the press and reads the id from the component. A handler
 * hides the menu when it is done, except after a refusal with a notice: there it returns early and
 * the menu stays open.
 */
#include "growth_social/party/ui_popup_menu_user.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "character/character_object.h"
#include "core/global.h"
#include "core/player_info.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/text/format.h"
#include "net/client_socket.h"
#include "screen/ui_notice_group.h"

namespace {

constexpr int kTextNeedQuest = 80626;
constexpr int kTextPartyDuel = 80669;
// Maps where no invitation goes out: the duel, the brawl and the battle arena.
constexpr int kNoInviteMaps[] = {500100, 500200, 500300};

void Notice(const std::string& text) {
  if (UI_NoticeGroup* group = UI_NoticeGroup::Find(UI_NoticeGroup::kNormal))
    group->AZ_SetNoticeInfo(3, text, "", 0, 0, 3.5f, "");
}

}  // namespace

void UI_PopupMenu_User::Methods(qv::MethodTable<UI_PopupMenu_User>& m) {
  m.Add<&UI_PopupMenu_User::AZ_SetOtherCharacter>("AZ_SetOtherCharacter");
  m.Add<&UI_PopupMenu_User::AZ_OnClick_Party>("AZ_OnClick_Party");
  m.Add<&UI_PopupMenu_User::AZ_OnClick_PVP>("AZ_OnClick_PVP");
  m.Add<&UI_PopupMenu_User::AZ_OnClick_State>("AZ_OnClick_State");
  m.Add<&UI_PopupMenu_User::AZ_OnClick_Trade>("AZ_OnClick_Trade");
}

void UI_PopupMenu_User::AZ_SetOtherCharacter(qv::Ref<qv::Object> character) {
  m_OtherCharacter = character;
}

void UI_PopupMenu_User::Hide() {
  object()->SetActive(false);
}

namespace {

// The other player's character component; nullptr once it is gone.
Character_Object* Other(const qv::Ref<qv::Object>& character) {
  // An object without the component gives nullptr too, so callers test one pointer for both cases.
  qv::Object* o = character.get();
  return o ? o->GetComponent<Character_Object>() : nullptr;
}

}  // namespace

void UI_PopupMenu_User::AZ_OnClick_Party() {
  bool reached = false;
  // One quest with an id of at least kFirstPartyQuest is enough: 10020000 counts, 10019999 does
  // not, and an empty list refuses the invitation.
  for (const MyQuestInfo& q : PlayerInfo::QuestList) reached = reached || q.QuestID > kFirstPartyQuest - 1;
  if (!reached) {
    const Table_Quest* table = TableInfo::Quest();
    // The notice still appears when the table or the quest is not found, with an empty name in it.
    const QuestInfo* quest = table ? table->Item(kFirstPartyQuest) : nullptr;
    Notice(qv::Format(Texts::Get(kTextNeedQuest), {quest ? Texts::Of(quest->name) : std::string()}));
    return;
  }
  // Without map information the id is 0, which is not in the list, so the map does not hold the
  // invitation back.
  const int map = Global::mapInfo ? Global::mapInfo->id : 0;
  const bool sends =
      std::find(std::begin(kNoInviteMaps), std::end(kNoInviteMaps), map) == std::end(kNoInviteMaps);
  const Character_Object* other = Other(m_OtherCharacter);
  if (sends && other && !other->m_UserID.empty()) ClientSocket::GetInstance()->ReqJoinParty(other->m_UserID);
  Hide();
}

void UI_PopupMenu_User::AZ_OnClick_PVP() {
  const Character_Object* other = Other(m_OtherCharacter);
  const std::string user = other ? other->m_UserID : std::string();
  // Tested before the request and before Hide, so a party member gets no challenge and the menu
  // stays.
  if (Global::IsPartyMember(user)) {
    Notice(Texts::Get(kTextPartyDuel));
    return;
  }
  if (!user.empty()) ClientSocket::GetInstance()->ReqVersus(user);
  Hide();
}

void UI_PopupMenu_User::AZ_OnClick_State() {
  const Character_Object* other = Other(m_OtherCharacter);
  if (other && !other->m_KeyID.str().empty())
    ClientSocket::GetInstance()->ReqOtherCharInfo(other->m_KeyID.str());
  Hide();
}

void UI_PopupMenu_User::AZ_OnClick_Trade() {
  Hide();
}
