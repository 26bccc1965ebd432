#pragma once
// What the menu grid's badge, the achievement window's tab marks and the progress pushes share:
// which periods hold a claimable row, and the mirror of permanent progress to the platform's game
// service.
#include <array>
#include <string>
#include <string_view>

namespace achievements {

// The four periods, in the order of the window's tabs.
inline constexpr std::array<std::string_view, 4> kPeriods{"day", "week", "month", "permanent"};
// The period's place in kPeriods; -1 for any other text.
int PeriodIndex(std::string_view period);

// Per period: some row not yet claimed has reached its goal. The rows of one (period, type) form a
// ladder in table order; its n-th row is unclaimed while fewer than n rewards were taken. Rows of
// any other period are skipped.
std::array<bool, kPeriods.size()> ClaimableByPeriod();
bool AnyClaimable();

// Mirrors the type's permanent progress to the game service when a local user is signed in there:
// asks for the service's list and, once it arrives, reports each of the type's rows that names a
// service achievement the list holds and has not completed (flagged or at 100 %), as
// min(100, permanent × 100 / goal) with the record as it is then; a goal of 0 or less reports 100
// when permanent > 0 and nothing otherwise. With `clearedScore` the number of the type's reached,
// not completed rows also goes to the build's cleared-achievement leaderboard when above 0.
void ReportPermanent(const std::string& type, bool clearedScore);

}  // namespace achievements
