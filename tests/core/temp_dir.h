#pragma once
#include "support/temp_dir.h"

namespace core_testing {
using testsupport::TempDir;
using testsupport::WriteFile;
}  // namespace core_testing
