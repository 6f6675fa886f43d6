/*
 * Works out which sample frequencies an instrument's clock can produce and picks the resolution
 * that suits a frequency. SampleClockFor gathers the limits for one mode, resolution and set of
 * enabled channels, and ReachableFrequency moves a request onto that clock. Automatic resolution
 * and the verification of whole lists build on these two. Frequencies are in Hz x 2^24.
 */
#include "instruments/sample_clock.h"

#include "instruments/setting_scales.h"
#include "objectmodel/values/math_errors.h"
#include "signals/settings/scope_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kHertz = int64_t(1) << 24;

// An absent entry for the resolution counts as false.
bool Flag(const QList<bool>& flags, int32_t index) {
  const bool* flag = PerResolution(flags, index);
  return flag && *flag;
}

bool AllEnabledIn(const QList<uint8_t>& channels, uint64_t enabled) {
  // An empty list means no dual rate; without this test it would pass whenever no channel is
  // enabled.
  if (channels.isEmpty()) return false;
  for (int32_t channel = 0; channel < 64; ++channel)
    if (((enabled >> channel) & 1) && !channels.contains(uint8_t(channel))) return false;
  return true;
}

}  // namespace

TSampleClock SampleClockFor(const TScopeLimits& limits, TMeasuringMode mode, int32_t resolutionIndex,
                            int32_t channelCount, uint64_t enabled) {
  TSampleClock clock;
  const int64_t* highest = PerResolution(limits.narSampleFrequencyMax[mode], resolutionIndex);
  clock.highest = highest ? *highest : 0;
  const int32_t enabledCount = std::popcount(enabled);
  const QList<uint8_t>* dualRate = PerResolution(limits.byarDualRateChannels[mode], resolutionIndex);
  // On 4 channels with both any-channel flags set, one enabled channel gets the fourfold rate, two
  // get the double rate and three the plain one. The quad test comes first so that the larger
  // factor wins; the factors are never combined.
  if (Flag(limits.barQuadRateAnyChannel[mode], resolutionIndex) && enabledCount <= channelCount / 4)
    clock.highest *= 4;
  else if ((dualRate && AllEnabledIn(*dualRate, enabled)) ||
           (Flag(limits.barDualRateAnyChannel[mode], resolutionIndex) && enabledCount <= channelCount / 2))
    clock.highest *= 2;
  const uint8_t* shift = PerResolution(limits.byarSampleFrequencyScalerShifts, resolutionIndex);
  // Shifting a 64-bit value by 64 or more is undefined, hence the cap at 63.
  clock.dividend = limits.nMainSampleClockFrequency >> (shift ? std::min<uint8_t>(*shift, 63) : 0);
  // A divider of at least 1 prevents division by zero, and keeping the maximum at or above the
  // minimum is what std::clamp requires.
  clock.dividerMin = std::max<int64_t>(limits.nSampleClockDividerMin, 1);
  clock.dividerMax = std::max(limits.nSampleClockDividerMax, clock.dividerMin);
  if (const QList<int64_t>* exceptions = PerResolution(limits.narSampleFrequencyExceptions, resolutionIndex))
    clock.exceptions = *exceptions;
  return clock;
}

// Limits the request to the highest frequency, then rounds the divider rather than the frequency.
// With a 100 MHz dividend, 30 MHz gives 3.33, so divider 3 and 33.3 MHz: the result can lie above
// the request.
int64_t ReachableFrequency(const TSampleClock& clock, int64_t frequency) {
  frequency = std::max<int64_t>(frequency, 1);
  if (frequency >= clock.highest) frequency = clock.highest;
  if (frequency < 1) return frequency;  // no clock at all
  const double dividend = double(clock.dividend);
  const int64_t divided = RoundToInt64(dividend / double(clock.dividerMin));
  // Exceptions count only above what the smallest divider yields. That divided frequency competes
  // with them, and on a tie the earlier candidate stays.
  if (!clock.exceptions.isEmpty() && frequency > divided) {
    int64_t nearest = divided;
    for (int64_t exception : clock.exceptions)
      if (std::abs(double(exception) - double(frequency)) < std::abs(double(nearest) - double(frequency)))
        nearest = exception;
    return nearest;
  }
  const int64_t divider = std::clamp(RoundHalfAway(dividend / double(frequency)), clock.dividerMin, clock.dividerMax);
  return RoundHalfAway(dividend / double(divider));
}

// Builds a descending list with three steps per decade, usually down to 50 Hz. The leading two
// digits of the highest frequency choose the pattern: 50 MHz gives 50, 25, 10, 5, 2 and 1 MHz and
// so on.
QList<int64_t> SampleFrequencyListCandidates(int64_t highest) {
  if (highest < kHertz) return {highest};  // no decade to step through
  const double logHz = std::log10(double(highest) / kFrequencyScale);
  const double exponent = std::floor(logHz);
  const int64_t mantissa = RoundToInt64(std::pow(10.0, logHz - exponent + 1));
  // The count follows from the decades above 100 Hz: 50 MHz has exponent 7, so 16 steps, and its
  // pattern adds 3 for 19 entries ending at 50 Hz.
  const int64_t steps = 3 * (int64_t(exponent) - 2) + 1;
  QList<int64_t> list;
  auto fill = [&list](const QList<int64_t>& first, int64_t count, auto next) {
    // Past the given start, an entry is a tenth of the one three places earlier, so each start
    // needs at least three values.
    for (int64_t i = 0; i < count; ++i) list.append(i < first.size() ? first[i] : next(list[i - 3]));
  };
  auto tenth = [](int64_t f) { return f / 10; };
  if (mantissa == 10) {
    fill({highest, highest / 2, highest / 4, highest / 10, highest / 20, highest / 50}, steps + 1, tenth);
  } else if (mantissa == 25) {
    fill({highest, RoundToInt64(double(highest) / 2.5), highest / 5, RoundToInt64(double(highest) / 12.5)}, steps + 2,
         tenth);
  } else if (mantissa == 50) {
    fill({highest, highest / 2, highest / 5, highest / 10, highest / 25}, steps + 3, tenth);
  } else {
    // Other leading digits build upwards from 50 Hz and end with the highest itself: 300 Hz gives
    // 50, 100, 200, 300. A step less than 1 Hz below the highest, or beyond it, is replaced by it.
    const QList<int64_t> first{50 * kHertz, 100 * kHertz, 200 * kHertz};
    for (int64_t i = 0; i < steps + 4; ++i) {
      int64_t f = i < 3 ? first[i] : 0;
      // A step beyond the 64-bit range lies beyond the highest frequency too.
      const bool beyond = i >= 3 && __builtin_mul_overflow(list[i - 3], int64_t(10), &f);
      if (beyond || f >= highest - kHertz) {
        list.append(highest);
        break;
      }
      list.append(f);
    }
    std::reverse(list.begin(), list.end());
  }
  // Below 100 Hz the rule gives no entries; the highest frequency is always offered.
  if (list.isEmpty() || list.first() != highest) list.prepend(highest);
  return list;
}

// Needs ascending values, while the candidate list above is descending. The result tells an exact
// hit (S_OK), a value outside the list (S_LIMITED) and a move to a neighbour (1) apart.
HRESULT SnapToList(int64_t& value, const QList<int64_t>& ascending) {
  if (ascending.isEmpty()) {
    value = 0;
    return E_NOTIMPL;
  }
  if (value < ascending.first() || value > ascending.last()) {
    value = value < ascending.first() ? ascending.first() : ascending.last();
    return S_LIMITED;
  }
  const auto upper = std::lower_bound(ascending.begin(), ascending.end(), value);
  if (*upper == value) return S_OK;
  // An entry below exists, because a value equal to the first has already returned. A tie goes up:
  // 150 between 100 and 200 becomes 200.
  const int64_t below = *(upper - 1);
  value = value - below < *upper - value ? below : *upper;
  return 1;
}

namespace {

int32_t ResolutionIndex(const TScopeLimits& limits, int64_t resolution) {
  const qsizetype index = limits.byarResolutions.indexOf(uint8_t(resolution));
  // The search uses only the low 8 bits, so 268 would be found as 12 without the range test.
  // Unknown resolutions use index 0.
  return index < 0 || resolution < 0 || resolution > 255 ? 0 : int32_t(index);
}

}  // namespace

int64_t HighestFrequency(const TClockRequest& request, int64_t resolution) {
  const TSampleClock clock = SampleClockFor(request.limits, request.mode, ResolutionIndex(request.limits, resolution),
                                            request.channelCount, request.enabled);
  // The largest request is cut to the clock's highest and then moved onto a divider or exception,
  // so the answer is a produced frequency and not just the stated limit.
  return ReachableFrequency(clock, std::numeric_limits<int64_t>::max());
}

// Walks the resolutions from last to first and takes the first that reaches the frequency. When
// none does, the one whose highest frequency is closest wins, and ties keep the later list entry.
// The requested resolution remains if no entry qualifies.
int64_t SelectAutoResolution(const TClockRequest& request, int64_t frequency) {
  const TScopeLimits& limits = request.limits;
  if (!(request.resolutionMode & (kResolutionAutoNative | kResolutionAutoAll))) return request.resolution;
  // With both automatic bits set, the native restriction applies.
  const bool nativeOnly = request.resolutionMode & kResolutionAutoNative;
  int64_t closest = request.resolution;
  double closestDistance = std::numeric_limits<double>::infinity();
  for (qsizetype i = limits.byarResolutions.size() - 1; i >= 0; --i) {
    // Entries without an enhanced flag count as native.
    if (nativeOnly && i < limits.barResolutionIsEnhanced.size() && limits.barResolutionIsEnhanced[i]) continue;
    const int64_t resolution = limits.byarResolutions[i];
    const int64_t highest = HighestFrequency(request, resolution);
    if (highest >= frequency) return resolution;
    const double distance = std::abs(double(highest) - double(frequency));
    if (distance < closestDistance) {
      closestDistance = distance;
      closest = resolution;
    }
  }
  return closest;
}

// Changes the list in place and keeps its order and length, so different requests can end up as
// equal entries.
void VerifySampleFrequencies(QList<int64_t>& frequencies, const TClockRequest& request) {
  TSampleClock clock;
  int64_t clockResolution = -1;
  for (int64_t& frequency : frequencies) {
    const int64_t resolution = SelectAutoResolution(request, frequency);
    // The clock is rebuilt only when the chosen resolution changes, as it depends on nothing else
    // that varies within the loop.
    if (resolution != clockResolution) {
      clock = SampleClockFor(request.limits, request.mode, ResolutionIndex(request.limits, resolution),
                             request.channelCount, request.enabled);
      clockResolution = resolution;
    }
    frequency = ReachableFrequency(clock, frequency);
  }
}
