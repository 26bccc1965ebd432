#include "items/improvement/wnd_option_change.h"

void Wnd_OptionChange::Methods(qv::MethodTable<Wnd_OptionChange>& m) {
  m.Add<&Wnd_OptionChange::AZ_ResetItemInfo>("AZ_ResetItemInfo");
}
