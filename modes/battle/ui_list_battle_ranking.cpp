/*
 * Registers an empty method table, so nothing here is callable by name.
 */
#include "modes/battle/ui_list_battle_ranking.h"

void UI_ListBattleRanking::Methods(qv::MethodTable<UI_ListBattleRanking>&) {}
