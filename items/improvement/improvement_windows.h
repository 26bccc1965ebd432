#pragma once
// The item growth windows for their callers (the item handlers, the item slot, the inventory window
// and the item detail actions): the windows of this header, and the registration of all nine. The
// level-up, dismantle, promotion, crafting and trinium windows have headers of their own. Calls by
// name take an item as its record (a MyItemInfoPtr), several values as one JSON object named by the
// parameters, and "AZ_SetItemInfo" without an argument as none.
#include "items/improvement/item_growth_window.h"
#include "items/improvement/wnd_fusion.h"
#include "items/improvement/wnd_intension.h"
#include "items/improvement/wnd_option_change.h"
#include "items/improvement/wnd_result_item.h"

void RegisterImprovementWindows();
