/*
 * Opens the reward list under the in-game canvas, using its type name for both template and
 * object, and closes it on a press that TakePress accepts.
 */
#include "modes/battle/wnd_battle_reward_list.h"

#include "hud/hud_util.h"
#include "screen/in_game.h"

void Wnd_Battle_RewardList::Methods(qv::MethodTable<Wnd_Battle_RewardList>& m) {
  m.Add<&Wnd_Battle_RewardList::AZ_OnClickClose>("AZ_OnClickClose");
}

Wnd_Battle_RewardList* Wnd_Battle_RewardList::Open() {
  return qv::screen::Open<Wnd_Battle_RewardList>(qv::screen::Source::Wnd(kTypeName), qv::screen::InGame(),
                                                 kTypeName);
}

void Wnd_Battle_RewardList::AZ_OnClickClose() {
  if (TakePress()) Close();
}
