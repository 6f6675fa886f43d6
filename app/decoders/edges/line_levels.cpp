#include "decoders/edges/line_levels.h"

#include "workers/bridges/value_range.h"

#include <cmath>

namespace {

constexpr int32_t kLineLevelBins = 50;
constexpr int32_t kLineLevelDigits = 3;

}  // namespace

bool DetectLineLevels(const TKXDataPtr& AInput, double& ALevel, double& AHysteresis) {
  TBounds full, levels;
  GetDataRanges(AInput, full, levels, kLevelsTwoPeaks, kLineLevelBins);
  for (double bound : {full.rLow, full.rHigh, levels.rLow, levels.rHigh})
    if (!std::isfinite(bound)) return false;
  const double level = RoundInRange(full, levels, 0.5, kLineLevelDigits);
  const double hysteresis = RoundRangeFraction(full, levels, 0.05, kLineLevelDigits);
  if (!std::isfinite(level) || !std::isfinite(hysteresis)) return false;
  ALevel = level;
  AHysteresis = hysteresis;
  return true;
}
