#pragma once
// The transcript line of a launch box that opened: its name and the texts it shows, on one line.
#include <string_view>

#include "engine/object.h"

void ReportLaunchBox(const qv::Object* box, std::string_view name);
