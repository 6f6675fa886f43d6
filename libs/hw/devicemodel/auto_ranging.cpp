// After each fetched block measurement, channels that range themselves move
// one range up when the signal nears the edge of the range, or one down when
// it would fit well into the next smaller one.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "devicemodel/hw_routines.h"
#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"

namespace korvex::hw {
namespace {

constexpr double kUp = 0.95;
constexpr double kTiny = 1e-12;

// Shares of the span from range minimum to range maximum: up at the top (R)
// and bottom (P), down at the top (Q) and bottom (O); 0 switches one off.
struct Fractions {
  double up = 0;
  double upLow = 0;
  double down = 0;
  double downLow = 0;
};

template <typename T>
struct Thresholds {
  T upHi;
  T upLo;
  T downHi;
  T downLo;
};

// A raw threshold in the sample type; doubles past the type's ends saturate.
template <typename T>
T rawThreshold(double low, double span, double fraction) {
  const double value = low + std::round(fraction * span);
  if (value <= static_cast<double>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
  if (value >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

template <typename T>
Thresholds<T> thresholdsOf(const Fractions& f, double low, double span) {
  if constexpr (std::is_floating_point_v<T>) {
    const auto at = [&](double fraction) { return static_cast<T>(static_cast<T>(low) + static_cast<T>(fraction * span)); };
    return {at(f.up), at(f.upLow), at(f.down), at(f.downLow)};
  } else {
    return {rawThreshold<T>(low, span, f.up), rawThreshold<T>(low, span, f.upLow), rawThreshold<T>(low, span, f.down),
            rawThreshold<T>(low, span, f.downLow)};
  }
}

// +1 up, -1 down, 0 stay.
template <typename T>
int scan(const T* samples, uint64_t count, const Fractions& f, const Thresholds<T>& t) {
  const bool r = f.up >= kTiny;
  const bool p = f.upLow >= kTiny;
  const bool q = f.down >= kTiny;
  const bool o = f.downLow >= kTiny;
  const auto any = [&](auto test) {
    for (uint64_t i = 0; i < count; ++i) {
      if (test(samples[i])) return true;
    }
    return false;
  };
  const auto all = [&](auto test) { return !any([&](T x) { return !test(x); }); };
  if (!p && !o) {
    if (r) {
      if (any([&](T x) { return x >= t.upHi; })) return 1;
      return q && all([&](T x) { return x <= t.downHi; }) ? -1 : 0;
    }
    return all([&](T x) { return x < t.downHi; }) ? -1 : 0;
  }
  if (!p && o && !r && q) return all([&](T x) { return x > t.downLo && x < t.downHi; }) ? -1 : 0;
  if (p && !q && !o) return any([&](T x) { return x <= t.upLo || x >= t.upHi; }) ? 1 : 0;
  if (p && q && o) {
    if (any([&](T x) { return x <= t.upLo || x >= t.upHi; })) return 1;
    return all([&](T x) { return x >= t.downLo && x <= t.downHi; }) ? -1 : 0;
  }
  return 0;
}

template <typename T>
int scanAs(const void* samples, uint64_t count, const Fractions& f, double low, double span) {
  return scan(static_cast<const T*>(samples), count, f, thresholdsOf<T>(f, low, span));
}

int scanRaw(DataRawType type, const void* samples, uint64_t count, const Fractions& f, double low, double span) {
  switch (type) {
    case DataRawType::Int8: return scanAs<int8_t>(samples, count, f, low, span);
    case DataRawType::Int16: return scanAs<int16_t>(samples, count, f, low, span);
    case DataRawType::Int32: return scanAs<int32_t>(samples, count, f, low, span);
    case DataRawType::Int64: return scanAs<int64_t>(samples, count, f, low, span);
    case DataRawType::UInt8: return scanAs<uint8_t>(samples, count, f, low, span);
    case DataRawType::UInt16: return scanAs<uint16_t>(samples, count, f, low, span);
    case DataRawType::UInt32: return scanAs<uint32_t>(samples, count, f, low, span);
    case DataRawType::UInt64: return scanAs<uint64_t>(samples, count, f, low, span);
    case DataRawType::Float32: return scanAs<float>(samples, count, f, low, span);
    case DataRawType::Float64: return scanAs<double>(samples, count, f, low, span);
    default: return 0;
  }
}

Fractions fractionsOf(const std::vector<double>& ranges, uint64_t index, uint64_t lowest, bool bipolar) {
  Fractions f;
  const uint64_t last = ranges.size() - 1;
  if (index < last) {
    f.up = kUp;
    if (bipolar) f.upLow = 1 - kUp;
  }
  if (lowest < index) {
    const double ratio = ranges[index - 1] / ranges[index];
    f.down = bipolar ? 0.5 + 0.4 * ratio : 0.9 * ratio;
    if (bipolar) f.downLow = 1 - f.down;
  }
  return f;
}

}  // namespace

void Oscilloscope::autoRange(void* const* pointers, uint16_t channelCount, uint64_t sampleCount) {
  if (sampleCount == 0) return;
  const auto hardware = hardware_;
  for (uint16_t i = 0; i < channelCount; ++i) {
    OscilloscopeChannel& channel = *channels_[i];
    if (!channel.isEnabled() || !channel.isAutoRangingOn() || !channel.getAutoRangingAtStart() ||
        pointers[i] == nullptr) {
      continue;
    }
    const auto& ranges = channel.getRanges();
    const uint64_t index = channel.settings().rangeIndex;
    if (ranges.empty() || index >= ranges.size()) continue;
    const uint64_t last = ranges.size() - 1;
    // Never below the range that keeps absolute trigger levels reachable.
    const double floor = channel.getTriggerRangeFloor();
    uint64_t lowest = last;
    for (uint64_t k = 0; k < ranges.size(); ++k) {
      if (ranges[k] >= floor) {
        lowest = k;
        break;
      }
    }
    const bool bipolar = !(std::fabs(channel.getDataValueMin()) < kTiny);
    const Fractions fractions = fractionsOf(ranges, index, lowest, bipolar);
    const DataRawType type = hardware->getDataRawType(i);
    double low = 0;
    double span = 0;
    if (type == DataRawType::Float32 || type == DataRawType::Float64) {
      low = channel.getDataValueMin();
      span = channel.getDataValueMax() - low;
    } else {
      low = static_cast<double>(hardware->getDataRawValueMin(i));
      span = static_cast<double>(hardware->getDataRawValueMax(i)) - low;
    }
    const int step = scanRaw(type, pointers[i], sampleCount, fractions, low, span);
    if (step == 0 || (step < 0 && index == 0)) continue;
    const uint64_t target = step > 0 ? index + 1 : index - 1;
    if (target >= lowest && target <= last) channel.setRangeIndex(target);
  }
}

}  // namespace korvex::hw
