#include "items/improvement/wnd_combine.h"

#include "core/player_info.h"

void Wnd_Combine::Methods(qv::MethodTable<Wnd_Combine>& m) {
  m.Add<&Wnd_Combine::SetCombineStatus>("SetCombineStatus");
  m.Add<&Wnd_Combine::AZ_SetItemInfo>("AZ_SetItemInfo");
}

void Wnd_Combine::SetCombineStatus() {
  m_Running = PlayerInfo::combineItem.has_value();
}
