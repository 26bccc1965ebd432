#include "items/improvement/wnd_promotion.h"

void Wnd_Promotion::Methods(qv::MethodTable<Wnd_Promotion>&) {}
