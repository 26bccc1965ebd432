#pragma once
// The one list of calls by name that may reach no one in play, each with why. The end-to-end roads
// and the executable's roads fail on any other miss the engine noted (engine/calls.h).
//
// An entry names the method and the target (a path) where "*" matches any run of characters, and
// the reason; a miss matches when all three do.
#include <string>
#include <string_view>
#include <vector>

#include "engine/calls.h"

namespace testsupport {

struct AllowedDrop {
  std::string_view method;
  std::string_view target;
  qv::CallMiss reason;
  std::string_view why;
};

inline constexpr AllowedDrop kAllowedDrops[] = {
    // Windows that are refreshed only while open: each builds itself from the state when it opens.
    {"AZ_SetMails", "Canvas_InGame/Wnd_Mail", qv::CallMiss::ObjectMissing,
     "the mail list fills the mailbox only while it is open; the same reply's new-mail notice does not need "
     "it"},
    {"AZ_CreateEquipUIModel", "Canvas_InGame/Wnd_Equipment", qv::CallMiss::ObjectMissing,
     "the equipment window builds its model when it opens; a zone entry rebuilds only an open one's"},
    {"AZ_SetAchievements", "Canvas_InGame/Wnd_Achievement", qv::CallMiss::ObjectMissing,
     "progress redraws the achievement window only while it is open"},
    {"AZ_ResetItemInfo", "Canvas_InGame/Wnd_ItemDetail_*", qv::CallMiss::ObjectMissing,
     "an item change redraws an item detail only while one is open"},
    {"AZ_OnClick_Close", "Canvas_InGame/Wnd_ItemDetail_Inventory", qv::CallMiss::ObjectMissing,
     "a used item closes the inventory's item detail when one is open"},
    {"*", "Canvas_InGame/Wnd_Costume", qv::CallMiss::ObjectMissing,
     "an item change redraws the costume window only while it is open"},
    {"AZ_SetBattlePoint", "Canvas_InGame/Wnd_Battle", qv::CallMiss::ObjectMissing,
     "battle points redraw the battle window only while it is open"},
    {"AZ_SetMileage", "Canvas_InGame/Wnd_Shop", qv::CallMiss::ObjectMissing,
     "a purchase redraws the shop's mileage only while the shop is open"},
    {"AZ_SetMyHP", "Canvas_InGame/VS_Mode", qv::CallMiss::ObjectMissing,
     "the versus screen exists only on the versus map; the status push tells it wherever it is"},
    {"SetNewIcons", "Canvas_InGame/MenuLink", qv::CallMiss::Inactive,
     "the menu grid recomputes its icons when it opens"},
    // The enhancement and the fusion stand beside the inventory, which the equipment's Back closes
    // with the equipment while either stays open; closing it then finds no inventory to set again.
    {"AZ_SetEnableAllTabs", "Canvas_InGame/Wnd_Inventory", qv::CallMiss::ObjectMissing,
     "closing the fusion gives the inventory its tabs again only while the equipment's Back left it open"},
    {"AZ_SetTapInfo", "Canvas_InGame/Wnd_Inventory", qv::CallMiss::ObjectMissing,
     "closing the enhancement turns the inventory to the item's tab only while the equipment's Back left it "
     "open"},
    {"UncheckItem", "Canvas_InGame", qv::CallMiss::NoAnswer,
     "closing the enhancement unchecks the inventory's rows, and there are none once the equipment's Back "
     "closed the inventory"},
    // A transform's capsule hides the old body once it opens, until the new body is built; a dialog
    // that opens meanwhile (the quest giver's next line) finds it hidden.
    {"AZ_StopAutoMove", "ObjectGroup/MainCharacter", qv::CallMiss::Inactive,
     "the hidden old body moves no more, and the new body starts with automatic movement, combat and quest "
     "stopped"},
    {"AZ_CancelAutoQuest", "ObjectGroup/MainCharacter", qv::CallMiss::Inactive,
     "the hidden old body walks no quest, and the new body starts with automatic quest stopped"},
    // Listeners that answer only where they exist.
    {"OnAttackPoint", "ObjectGroup/*", qv::CallMiss::NoAnswer,
     "a player's hit moment also tells a monster component above the model, and players have none"},
    // Widgets of the in-game screen draw themselves from the state when shown again.
    {"*", "Canvas_InGame/PlayerInfo", qv::CallMiss::Inactive,
     "the player frame draws itself from the player's state when shown; a level-up reaches it typed"},
    {"*", "Canvas_InGame/Wnd_MyGoods", qv::CallMiss::Inactive,
     "the currency bar draws itself from the purse when shown"},
    {"*", "NPCManager", qv::CallMiss::ObjectMissing,
     "the story replay loads without a zone move, so the map's NPC pushes go on while it shows; the zone "
     "entry after it shows the population afresh"},
    {"AZ_SetGoodsInfo", "Canvas_InGame/Wnd_MyGoods", qv::CallMiss::ObjectMissing,
     "a reward's purse push can land while the story replay, a scene without the in-game screen, shows; "
     "the bar draws itself from the purse when the zone is back"},
    {"*", "Canvas_InGame/MainMenu/Potion", qv::CallMiss::InactiveParent,
     "the potion slot draws itself from the worn potion and its stack when shown"},
    {"*", "Canvas_InGame/MainMenu/EnergyPack", qv::CallMiss::InactiveParent,
     "the energy-pack slot draws itself from the worn pack, its stack and its switch when shown"},
    {"*", "Canvas_InGame/MainMenu/Btn_Quick_Vehicle", qv::CallMiss::InactiveParent,
     "the vehicle button draws itself from the worn vehicle when shown"},
    {"SetBuffIcons", "Canvas_InGame/Buff", qv::CallMiss::Inactive,
     "the buff strip draws the player's buffs when shown"},
    {"AZ_EquipSkillIcon", "Canvas_InGame/ActionBtn", qv::CallMiss::Inactive,
     "the skill buttons draw the saved skill slots and level locks when shown"},
    {"AZ_EquipGeneralSkill", "Canvas_InGame/ActionBtn", qv::CallMiss::Inactive,
     "the skill buttons draw the saved skill slots and level locks when shown"},
    {"AZ_ActionBtnLockUnlock", "Canvas_InGame/ActionBtn", qv::CallMiss::Inactive,
     "the skill buttons draw the saved skill slots and level locks when shown"},
    {"AZ_ShowMainMenu", "Canvas_InGame/MainMenu", qv::CallMiss::Inactive,
     "the quick menu draws its new-item badge from the bag when shown"},
    {"AZ_SetTransformInfo", "Canvas_InGame/MechanicInfo", qv::CallMiss::Inactive,
     "the mechanic panel registers the mechanic items carried when shown"},
    {"AZ_CreateMinimapInfo", "Canvas_InGame/Minimap", qv::CallMiss::Inactive,
     "the minimap draws the zone and channel it missed when shown; the mode maps hide it for their whole "
     "stay"},
    {"AZ_CancelAutoQuest", "Canvas_InGame/QuestAndParty/QuestInfo", qv::CallMiss::InactiveParent,
     "the tracker draws its automatic-quest marks from the state when shown"},
    {"AZ_OnAutoCombat", "Canvas_InGame/Chatting", qv::CallMiss::Inactive,
     "hits taken while a window or a mode's result hides the chat panel start no automatic combat: the "
     "player is not at play"},
    {"AZ_CancelAutoCombat", "Canvas_InGame/Chatting", qv::CallMiss::Inactive,
     "the chat panel draws its automatic-combat mark from the state when shown"},
    {"AZ_ClientHPInfo", "Canvas_InGame/UI_PVP_Ranking", qv::CallMiss::Inactive,
     "a blow still in flight when the brawl's result hides its screen counts no more"},
    {"AZ_ClientHPInfo", "Canvas_InGame/VS_Mode", qv::CallMiss::Inactive,
     "a blow still in flight when the duel's result hides its screen counts no more"},
    {"AZ_AI_ON", "ObjectGroup/OtherCharacter", qv::CallMiss::NoAnswer,
     "the mode screens switch every character tagged Object; another player has no fighter of its own to "
     "switch"},
};

// '*' matches any run of characters.
inline bool GlobMatch(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() == '*') {
    for (std::size_t i = 0; i <= text.size(); ++i)
      if (GlobMatch(pattern.substr(1), text.substr(i))) return true;
    return false;
  }
  return !text.empty() && pattern.front() == text.front() && GlobMatch(pattern.substr(1), text.substr(1));
}

inline bool IsAllowedDrop(std::string_view method, std::string_view target, std::string_view reason) {
  for (const AllowedDrop& a : kAllowedDrops)
    if (GlobMatch(a.method, method) && qv::CallMissName(a.reason) == reason && GlobMatch(a.target, target))
      return true;
  return false;
}

// The misses noted so far that no entry allows, one text each.
inline std::vector<std::string> UnexpectedDrops() {
  std::vector<std::string> out;
  for (const qv::DroppedCall& d : qv::DroppedCalls::All())
    if (!IsAllowedDrop(d.method, d.target, qv::CallMissName(d.reason))) out.push_back(d.Text());
  return out;
}

// The same for the executable's transcript lines "STAMP drop METHOD to TARGET: REASON (SITE)".
inline std::vector<std::string> UnexpectedDropLines(const std::string& transcript) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < transcript.size()) {
    std::size_t end = transcript.find('\n', at);
    if (end == std::string::npos) end = transcript.size();
    std::string_view line(transcript.data() + at, end - at);
    at = end + 1;
    const std::size_t kind = line.find_first_not_of(" 0123456789.");
    if (kind == std::string_view::npos || line.substr(kind, 5) != "drop ") continue;
    line.remove_prefix(kind + 5);
    const std::size_t to = line.find(" to ");
    const std::size_t colon = to == std::string_view::npos ? to : line.find(": ", to);
    const std::size_t paren = line.rfind(" (");
    if (colon == std::string_view::npos || paren == std::string_view::npos || paren < colon) {
      out.emplace_back(line);
      continue;
    }
    std::string_view target = line.substr(to + 4, colon - to - 4);
    if (target == "(none)") target = {};
    if (!IsAllowedDrop(line.substr(0, to), target, line.substr(colon + 2, paren - colon - 2)))
      out.emplace_back(line);
  }
  return out;
}

}  // namespace testsupport
