/*
 * Derives display text, lookup keys and values from filled table records; each method works from
 * its own record and arguments alone, so no order of calls is needed.
 */
#include <cmath>
#include <string>

#include "core/tables/item_tables.h"
#include "core/tables/world_tables.h"
#include "engine/text/format.h"

std::string ItemInfo::GetIconName(int sex, int shownGrade) const {
  std::string prefix = sex == 1 ? "HM" : "HW";
  if (cls == 3) {
    prefix += 'E';
  } else if (cls == 2) {
    prefix += 'G';
  } else if (cls == 1) {
    prefix += 'W';
  }
  return qv::Format(icon, prefix, shownGrade);
}

int ItemGradeInfo::MakeKey(int grade, std::string_view itemType, std::string_view subType) {
  // An Armor of grade 5 with a subType other than None gives 5 + 10 + 100 = 115; keys stay
  // distinct only while grades are below 10.
  return grade + (itemType == "Armor" ? 10 : 0) + (subType != "None" ? 100 : 0);
}

int ItemGradeInfo::GetFeedExp(int level) const {
  float exp = static_cast<float>(feedExp) + increaseExp * static_cast<float>(level - 1);
  if (!std::isfinite(exp)) return 0;
  exp = std::floor(exp);
  // As a float the limit rounds to 2147483648, so every value too large for the cast, which would
  // be undefined, stops here.
  if (exp >= 2147483647.0f) return 2147483647;
  if (exp <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(exp);
}

float SetItemInfo::Option::ValueForGrade(int grade) const {
  int index = grade - 3;
  if (index < 0 || index >= static_cast<int>(value.size())) return 0;
  return value[static_cast<std::size_t>(index)];
}

// Binary search: actions must ascend by name in byte order. The pointer returned points into
// actions.
const Actions::Action* Actions::Item(std::string_view name) const {
  std::ptrdiff_t lower = 0;
  std::ptrdiff_t upper = static_cast<std::ptrdiff_t>(actions.size()) - 1;
  while (lower <= upper) {
    std::ptrdiff_t middle = lower + (upper - lower) / 2;
    const Action& a = actions[static_cast<std::size_t>(middle)];
    int c = std::string_view(a.name).compare(name);
    if (c == 0) return &a;
    if (c < 0) {
      lower = middle + 1;
    } else {
      upper = middle - 1;
    }
  }
  return nullptr;
}
