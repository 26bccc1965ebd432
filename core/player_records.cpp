/*
 * Converts character states to and from the names sent in messages, and gives an item's power by
 * passing its table row and the coefficient table to ItemPower.
 */
#include "core/player_records.h"

#include <array>

#include "core/battle_stats.h"
#include "core/tables/table_info.h"

namespace {

constexpr std::array<const char*, 6> kCharStateNames{"None",          "Idle",        "Combat",
                                                     "TriniumMining", "ProgressBar", "Die"};

}  // namespace

const char* CharStateName(CharState state) {
  // A negative state turns into a huge unsigned index, so the single upper-bound test below
  // catches it too.
  const auto i = static_cast<std::size_t>(state);
  return i < kCharStateNames.size() ? kCharStateNames[i] : kCharStateNames[0];
}

std::optional<CharState> CharStateFromName(std::string_view name) {
  for (std::size_t i = 0; i < kCharStateNames.size(); ++i) {
    if (name == kCharStateNames[i]) return static_cast<CharState>(i);
  }
  return std::nullopt;
}

float MyItemInfo::GetPoint(int plusLevel) const {
  const Table_Item* items = TableInfo::Item();
  const ItemInfo* info = items ? items->Item(ID) : nullptr;
  return ItemPower(*this, info, TableInfo::Coefficient(), plusLevel);
}
