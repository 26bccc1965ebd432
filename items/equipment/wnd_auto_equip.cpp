/*
 * Shows one offered item and turns a press into a single move request. The item arrives by message
 * as a record, is unpacked by SetItemRecord and kept in m_MyItemInfo, which feeds the name, the
 * icon and the button. Nothing is equipped here: the worn items change when the server answers the
 * request.
 */
#include "items/equipment/wnd_auto_equip.h"

#include "core/global.h"
#include "core/tables/table_info.h"
#include "core/tables/texts.h"
#include "engine/log.h"
#include "items/handlers/screen_calls.h"
#include "items/inventory/ui_item_inven.h"
#include "net/client_socket.h"
#include "screen/notice_util.h"

void Wnd_AutoEquip::Methods(qv::MethodTable<Wnd_AutoEquip>& m) {
  m.Add<&Wnd_AutoEquip::SetItemRecord>("SetItemInfo");
  m.Add<&Wnd_AutoEquip::AZ_OnClickEquip>("AZ_OnClickEquip");
  m.Add<&Wnd_AutoEquip::Disappear>("Disappear");
  m.Add<&Wnd_AutoEquip::OnDisappeared>("OnDisappeared");
}

void Wnd_AutoEquip::SetItemRecord(qv::RecordPtr item) {
  const MyItemInfoPtr* p = item.As<MyItemInfoPtr>();
  if (!p) {
    qv::Log::Warning("Wnd_AutoEquip.SetItemInfo: the argument is not an item record");
    return;
  }
  SetItemInfo(*p);
}

void Wnd_AutoEquip::SetItemInfo(MyItemInfoPtr item) {
  m_MyItemInfo = std::move(item);
  // A null item is kept as well; the button then does nothing, since AZ_OnClickEquip returns on
  // it.
  if (!m_MyItemInfo) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  notice_util::SetText(object(), "ItemName", row ? Texts::Of(row->name) : std::string());
  qv::Object* icon = object()->FindChild("Icon_Slot_1");
  if (auto* widget = icon ? icon->GetComponent<UI_ItemInven>() : nullptr)
    widget->AZ_SetInvenItemInfo(m_MyItemInfo, UI_ItemInven::Offer, 0);
  Redrawn();
}

void Wnd_AutoEquip::Started() {
  Invoke("Disappear", kLifetime);
}

void Wnd_AutoEquip::AZ_OnClickEquip() {
  // TakePress stands last, so a press without an item or during closing does not use it up.
  if (!m_MyItemInfo || closing() || !TakePress()) return;
  const ItemInfo* row = screen_calls::ItemRow(m_MyItemInfo->ID);
  // The range test guards the index into kEquipWireNames; without a usable position nothing is
  // sent, yet the offer still closes.
  if (row && row->equipPos >= 0 && row->equipPos < Global::kEquipPosCount)
    ClientSocket::GetInstance()->ReqItemMove(
        m_MyItemInfo->keyId, "inventory", Global::kEquipWireNames[static_cast<std::size_t>(row->equipPos)]);
  qv::Object::Destroy(object());
}
