#include "items/register.h"

#include "items/handlers/inventory_handlers.h"
#include "items/handlers/item_result_handlers.h"
#include "items/improvement/improvement_windows.h"

void RegisterItems() {
  inventory_handlers::Register();
  item_result_handlers::Register();
  RegisterImprovementWindows();
}
