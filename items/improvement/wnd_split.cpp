#include "items/improvement/wnd_split.h"

void Wnd_Split::Methods(qv::MethodTable<Wnd_Split>&) {}
