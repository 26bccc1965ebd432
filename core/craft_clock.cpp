/*
 * Computes a craft's remaining time, finish-now price and display text.
 */
#include "core/craft_clock.h"

#include <cmath>

#include "engine/clock.h"
#include "engine/text/format.h"

namespace craft_clock {

double SecondsLeft(const CombineItem& craft) {
  return static_cast<double>(qv::MillisBetween(qv::WallClock::NowLocal(), craft.finishTime)) / 1000.0;
}

int FinishNowPrice(double secondsLeft) {
  const float s = static_cast<float>(secondsLeft);
  // Started 30-second steps cost 10 each: 95 s gives floor(4.17) x 10 = 40, and 0 s still costs
  // 10.
  return static_cast<int>(std::floor(s / 30.0f + 1.0f)) * 10;
}

std::string TimeText(double seconds) {
  // Negative time shows as zero.
  const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
  return qv::Format("{0:0}시간 {1:0}분 {2:0}초", {total / 3600, (total / 60) % 60, total % 60});
}

}  // namespace craft_clock
