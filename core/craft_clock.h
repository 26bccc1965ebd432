#pragma once
// The running craft against the device clock: the seconds left, the finish-now price in gems and
// the time text. The crafting window and the confirmation box that shows the price both read it.
#include <string>

#include "core/player_records.h"

namespace craft_clock {

// Seconds until the craft is done, from the device's local time (WallClock); below 0 once done.
double SecondsLeft(const CombineItem& craft);
// The gems that finish a craft with `secondsLeft` to go: floor(s / 30 + 1) x 10 in single
// precision, so 10 and 10 more for every full 30 seconds.
int FinishNowPrice(double secondsLeft);
inline int FinishNowPrice(const CombineItem& craft) {
  return FinishNowPrice(SecondsLeft(craft));
}
// "{h}시간 {m}분 {s}초": whole hours (days included), minutes and seconds of the span, in both
// languages; a negative span reads as 0.
std::string TimeText(double seconds);

}  // namespace craft_clock
