/*
 * Checks and adjusts single setting values in place and keeps no state between calls. CheckHWValue
 * needs no capability limits: it rejects impossible values and turns a 0 that stands for a default
 * into the real value. MoveUpToList and StreamDataSize fit a value to a list or a maximum, and
 * ApplyUsed edits the two trigger source masks.
 */
#include "instruments/setting_rules.h"

#include "instruments/setting_scales.h"
#include "objectmodel/values/math_errors.h"
#include "signals/settings/scope_settings.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace ss = scope_setting;

namespace {

constexpr int64_t kBlock = 2, kDCV = 1, kInternalClock = 2;
constexpr int64_t kHalfHertz = int64_t(1) << 23;

// The sign test is needed because the lowest int64_t also has a single bit set. 4 passes, 0 and 6
// do not.
bool IsPositiveSingleBit(int64_t value) { return value > 0 && std::has_single_bit(uint64_t(value)); }

// The negated comparison also catches NaN, so whatever does not fit in 64 bits becomes max before
// any rounding. A max below 1 counts as 1.
int64_t Clamped(double samples, int64_t max) {
  if (!(samples < 9.2233720368547758e18)) return std::max<int64_t>(max, 1);
  return std::clamp<int64_t>(RoundToInt64(std::max(samples, 0.0)), 1, std::max<int64_t>(max, 1));
}

}  // namespace

HRESULT CheckHWValue(TSettingIndex setting, int64_t& value, int64_t defaultResolution) {
  auto valid = [](bool ok) { return ok ? S_OK : E_INVALIDARG; };
  switch (setting) {
    case ss::MeasurementCount: return valid(value == -1 || value > 0);
    case ss::CountChange:
    case ss::SampleFrequency:
    case ss::DataSize: return valid(value >= 0);
    case ss::Mode:
      if (value == 0) value = kBlock;
      return valid(value == 1 || value == 2);
    case ss::Coupling:
      if (value == 0) value = kDCV;
      return valid(value >= 1 && value <= 16);
    case ss::Resolution:
      if (value == 0) value = defaultResolution;
      return valid(value >= 0);
    case ss::ClockSource:
      if (value == 0) value = kInternalClock;
      return valid(IsPositiveSingleBit(value));
    case ss::ResolutionMode:
    case ss::ClockOutput: return valid(IsPositiveSingleBit(value));
    case ss::FixedBaseSettings: value &= 3; return S_OK;
    case ss::MeasurementTime:
    case ss::ClockSourceFrequency:
    case ss::ClockOutputFrequency:
    case ss::Bandwidth: return valid(value > 0);
    default: return S_OK;
  }
}

HRESULT MoveUpToList(int64_t& value, const QList<int64_t>& ascending) {
  if (ascending.isEmpty()) return E_NOTIMPL;
  const auto next = std::lower_bound(ascending.begin(), ascending.end(), value);
  // Nothing lies above the last entry: with 10, 20, 50 a 60 becomes 50, while 11 becomes 20.
  if (next == ascending.end()) {
    value = ascending.last();
    return S_LIMITED;
  }
  if (*next == value) return S_OK;
  value = *next;
  return 1;
}

int64_t StreamDataSize(int64_t dataSize, int64_t frequency, std::optional<int64_t> previousFrequency, int64_t max) {
  const double hertz = double(frequency) / kFrequencyScale;
  double samples = double(dataSize);
  if (previousFrequency && *previousFrequency > 0) {
    // 50 samples at 100 Hz become 500 at 1 kHz. One sample at 0.5 Hz would scale to 2000 there;
    // the special case gives 500, half a second.
    samples = dataSize == 1 && *previousFrequency <= kHalfHertz
                  ? hertz / 2
                  : samples * double(frequency) / double(*previousFrequency);
  }
  int64_t result = Clamped(samples, max);
  // Streams deliver at most 40 parts a second.
  if (double(result) < hertz / 40) result = Clamped(hertz / 40, max);
  return result;
}

void ApplyUsed(int64_t& sourceOR, int64_t& sourceAND, int32_t sourceBit, bool used) {
  const int64_t bit = int64_t(uint64_t(1) << (sourceBit & 63));
  if (used) {
    sourceOR |= bit;
  } else {
    sourceOR &= ~bit;
    sourceAND &= ~bit;
  }
}
