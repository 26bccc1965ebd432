/*
 * Default answers to the growth windows' calls by name: an item record goes on to the virtual
 * AZ_SetItemInfo, and anything else is logged and changes nothing.
 */
#include "items/improvement/item_growth_window.h"

#include "engine/log.h"

void ItemGrowthWindow::AZ_SetItemRecord(qv::RecordPtr item) {
  if (const MyItemInfoPtr* p = item.As<MyItemInfoPtr>()) {
    AZ_SetItemInfo(*p);
  } else {
    qv::Log::Warning(std::string(TypeName()) + ".AZ_SetItemInfo: the argument is not an item record");
  }
}

void ItemGrowthWindow::AZ_OnClick_Close() {
  qv::Object::Destroy(object());
}
