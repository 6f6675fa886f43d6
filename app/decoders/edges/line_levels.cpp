#include "decoders/edges/line_levels.h"

#include "decoders/levels/two_level_search.h"

#include "core/objects/numeric_helpers.h"
#include "workers/bridges/value_range.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kLineLevelDigits = 3;
constexpr double kLeastHysteresis = 0.05;  // of the distance between the levels
// Noise on a slow edge crosses back over a hysteresis of this many standard deviations about
// once in 10^8 sample pairs; more than this share of the distance would leave too little margin
// to the levels themselves.
constexpr double kNoiseHysteresis = 8;
constexpr double kMostHysteresis = 0.6;
constexpr double kExtentMargin = 0.1;

// The declared range in the unit of the data (through a scaled set's gain and offset).
TBounds DeclaredFullRange(const TKXDataPtr& AInput) {
  if (const auto scaled = QueryAs<IKXDataScaled>(AInput)) {
    TBounds full = GetRangedBounds(scaled->GetPlainData());
    const double gain = scaled->GetGain(), offset = scaled->GetOffset();
    full = {full.rLow * gain + offset, full.rHigh * gain + offset};
    if (full.rLow > full.rHigh) std::swap(full.rLow, full.rHigh);
    return full;
  }
  return GetRangedBounds(AInput);
}

}  // namespace

bool DetectLineLevels(const TKXDataPtr& AInput, double& ALevel, double& AHysteresis, bool AExtentWithoutRange) {
  TBounds full = DeclaredFullRange(AInput);
  if (!IsValidBounds(full) && !AExtentWithoutRange) return false;
  TTwoLevels levels;
  if (!FindTwoLevels(AInput, levels)) return false;
  if (!IsValidBounds(full)) {
    const double margin = (levels.Extent.rHigh - levels.Extent.rLow) * kExtentMargin;
    full = {levels.Extent.rLow - margin, levels.Extent.rHigh + margin};
  }
  const double distance = levels.High - levels.Low;
  const double hysteresis =
      std::max(kLeastHysteresis * distance, std::min(kNoiseHysteresis * levels.Noise, kMostHysteresis * distance));
  const double level = RoundInRange(full, {levels.Low, levels.High}, 0.5, kLineLevelDigits);
  const double rounded = RoundRangeFraction(full, {0, hysteresis}, 1, kLineLevelDigits);
  if (!std::isfinite(level) || !std::isfinite(rounded)) return false;
  ALevel = level;
  AHysteresis = rounded;
  return true;
}
