#include "items/improvement/wnd_fusion.h"

void Wnd_Fusion::Methods(qv::MethodTable<Wnd_Fusion>&) {}
