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

// Level detection compares integer samples with its thresholds rounded to whole codes: a
// threshold within half a code of a level would round onto it, and a run that began would never
// end (on a logic line of 0 and 1, the middle 0.5 rounds to 0). Both thresholds keep at least a
// quarter of a code inside the levels' extent, rounding to codes between them; false when the
// levels lie less than a code apart.
bool FitThresholdsBetweenCodes(const TTwoLevels& ALevels, double& AMiddle, double& AHysteresis) {
  const double lowest = ALevels.Low + 0.75 * ALevels.Code, highest = ALevels.High - 0.25 * ALevels.Code;
  if (highest < lowest) return false;
  const double lower = std::clamp(AMiddle - AHysteresis / 2, lowest, highest);
  const double upper = std::clamp(AMiddle + AHysteresis / 2, lower, highest);
  AMiddle = (lower + upper) / 2;
  AHysteresis = upper - lower;
  return true;
}

}  // namespace

bool DetectLineLevels(const TKXDataPtr& AInput, double& ALevel, double& AHysteresis, bool AExtentWithoutRange) {
  if (!IsValidBounds(DeclaredFullRange(AInput)) && !AExtentWithoutRange) return false;
  TTwoLevels levels;
  return FindTwoLevels(AInput, levels) &&
         LineLevelsOfTwoLevels(AInput, levels, ALevel, AHysteresis, AExtentWithoutRange);
}

bool LineLevelsOfTwoLevels(const TKXDataPtr& AInput, const TTwoLevels& ALevels, double& ALevel, double& AHysteresis,
                           bool AExtentWithoutRange) {
  TBounds full = DeclaredFullRange(AInput);
  if (!IsValidBounds(full) && !AExtentWithoutRange) return false;
  if (!IsValidBounds(full)) {
    const double margin = (ALevels.Extent.rHigh - ALevels.Extent.rLow) * kExtentMargin;
    full = {ALevels.Extent.rLow - margin, ALevels.Extent.rHigh + margin};
  }
  const double distance = ALevels.High - ALevels.Low;
  double hysteresis =
      std::max(kLeastHysteresis * distance, std::min(kNoiseHysteresis * ALevels.Noise, kMostHysteresis * distance));
  double middle = (ALevels.Low + ALevels.High) / 2;
  if (ALevels.Code > 0 && !FitThresholdsBetweenCodes(ALevels, middle, hysteresis)) return false;
  const double level =
      RoundInRange(full, {ALevels.Low, ALevels.High}, (middle - ALevels.Low) / distance, kLineLevelDigits);
  const double rounded = RoundRangeFraction(full, {0, hysteresis}, 1, kLineLevelDigits);
  if (!std::isfinite(level) || !std::isfinite(rounded)) return false;
  ALevel = level;
  AHysteresis = rounded;
  return true;
}
