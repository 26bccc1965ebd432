#pragma once
// The stand-in pictures of the item icons: for every row of the item table, each icon name its
// pattern gives ({0}: "H", "M" or "W" for the sex, the class letter; {1}: grades 1 to 6), as
// "Icon/Item/<name>.png" of the "ui" bundle. A picture the bundle's folder has wins over these.
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/bundle_pack.h"

namespace qv::pack {

// The icon names of one row's pattern for class `cls` (0: every class).
std::vector<std::string> ItemIconNames(const std::string& pattern, int cls);

// The pictures for the table at `itemTable`; nullopt with one warning when it does not read.
std::optional<std::vector<GeneratedFile>> ItemIconPictures(const std::string& itemTable);

}  // namespace qv::pack
